#include "ui/menu_exports.h"

#include <QFile>
#include <functional>

#include "app/export_path.h"
#include "app/exports.h"
#include "app/output_sink.h"

namespace orvella::ui {

namespace {

constexpr auto NoInputFile = "no input file";

// Writes through an atomic sink to the input path with extension; the status text of the result.
QString Export(const model::AppState& state, std::string_view extension,
               const std::function<void(app::OutputSink&)>& write) {
    if (state.CurrentInputPath.empty())
        return QString::fromLatin1(NoInputFile);
    const std::string path = app::ReplaceExtension(state.CurrentInputPath, extension);
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(path));
    app::AtomicFileSink sink(path);
    std::optional<std::string> error = sink.OpenError();
    if (!error) {
        write(sink);
        error = sink.Commit();
    }
    if (error) {
        return QStringLiteral("%1 could not be written: %2")
            .arg(shownPath, QString::fromStdString(*error));
    }
    return shownPath + QStringLiteral(" has been written");
}

}  // namespace

QString WriteCsvFile(const model::AppState& state, std::string_view decimalSign) {
    return Export(state, ".csv",
                  [&](app::OutputSink& sink) { app::WriteCsv(state.Store, decimalSign, sink); });
}

QString WriteTlmFile(const model::AppState& state,
                     const std::array<std::string, model::ParameterCount>& valueTexts) {
    return Export(state, ".tlm",
                  [&](app::OutputSink& sink) { app::WriteReport(valueTexts, sink); });
}

}  // namespace orvella::ui
