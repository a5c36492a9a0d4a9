/*
 * The stem ends at the last "." after the last "/", so "/a.b/c" with ".csv" gives "/a.b/c.csv";
 * only "/" counts as a separator.
 */
#include "app/export_path.h"

namespace orvella::app {

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    const std::size_t separator = path.find_last_of('/');
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.find_last_of('.');
    const std::size_t stemEnd =
        (dot == std::string_view::npos || dot < nameStart) ? path.size() : dot;
    std::string result(path.substr(0, stemEnd));
    result += extension;
    return result;
}

}  // namespace orvella::app
