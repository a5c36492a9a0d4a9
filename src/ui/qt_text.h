#pragma once
// The conversions between the core's UTF-8 texts and the window's QStrings that several parts of
// the window need.

#include <QString>
#include <string_view>

namespace orvella::ui {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// The catalogue pads names with blanks for the fixed-width report; captions and legends drop them.
inline QString WithoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

}  // namespace orvella::ui
