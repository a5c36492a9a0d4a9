/*
 * Both export commands share one path: each public function prepares its data with the decimal
 * sign usable in an export and hands a writer callback to Export. Export derives the target from
 * the current input path and the extension, refuses a target that is one of the run's inputs, and
 * writes through an atomic sink. It then turns the outcome into status text, and the decimal-sign
 * note is added only to a success.
 */
#include "ui/menu_exports.h"

#include <QFile>
#include <functional>

#include "app/export_path.h"
#include "app/exports.h"
#include "app/input_guard.h"
#include "app/output_sink.h"

namespace orvella::ui {

namespace {

constexpr auto NoInputFile = "no input file";

QString FromLocal(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Writes through an atomic sink to the input path with extension; the status text of the result,
// with note added to a success.
QString Export(const model::AppState& state, const std::vector<std::string>& runInputs,
               std::string_view extension, const std::function<void(app::OutputSink&)>& write,
               const QString& note) {
    // An empty current input path means nothing was loaded, so no file is touched.
    if (state.CurrentInputPath.empty())
        return QString::fromLatin1(NoInputFile);
    const std::string path = app::ReplaceExtension(state.CurrentInputPath, extension);
    // When the target path equals one of the run's inputs, the text InputAtTargetText builds
    // becomes the status and nothing is written.
    if (const auto input = app::InputAtTarget(path, runInputs))
        return FromLocal(app::InputAtTargetText(path, *input));
    const QString shownPath = FromLocal(path);
    app::AtomicFileSink sink(path);
    // The writer runs only if the sink opened; Commit's error then takes the place of the empty
    // one, so a failure to open and a failure to commit both end in the same "could not be
    // written" text.
    std::optional<std::string> error = sink.OpenError();
    if (!error) {
        write(sink);
        error = sink.Commit();
    }
    if (error) {
        return QStringLiteral("%1 could not be written: %2")
            .arg(shownPath, QString::fromStdString(*error));
    }
    return shownPath + QStringLiteral(" has been written") + note;
}

// Said after an export whose decimal sign had to be replaced.
QString DecimalSignNote(std::string_view decimalSign) {
    // An empty note when the sign passes into the export unchanged; otherwise the warning follows
    // the success text in parentheses.
    if (app::ExportDecimalSign(decimalSign) == decimalSign)
        return {};
    return QStringLiteral(" (%1)").arg(
        QString::fromStdString(app::DecimalSignWarning(decimalSign)));
}

}  // namespace

QString WriteCsvFile(const model::AppState& state, std::string_view decimalSign,
                     const std::vector<std::string>& runInputs) {
    // Converted once, before the callback that captures it by reference; Export calls the callback
    // while exportSign is still alive.
    const std::string exportSign = app::ExportDecimalSign(decimalSign);
    return Export(
        state, runInputs, ".csv",
        [&](app::OutputSink& sink) { app::WriteCsv(state.Store, exportSign, sink); },
        DecimalSignNote(decimalSign));
}

QString WriteTlmFile(const model::AppState& state,
                     const std::array<std::string, model::ParameterCount>& valueTexts,
                     std::string_view decimalSign, const std::vector<std::string>& runInputs) {
    std::array<std::string, model::ParameterCount> exportTexts;
    // Each cell text is rewritten with the export's sign before the report is written, so the
    // report never carries a sign that the CSV export would have replaced.
    for (std::size_t i = 0; i < valueTexts.size(); ++i)
        exportTexts[i] = app::WithExportDecimalSign(valueTexts[i], decimalSign);
    return Export(
        state, runInputs, ".tlm",
        [&](app::OutputSink& sink) { app::WriteReport(exportTexts, sink); },
        DecimalSignNote(decimalSign));
}

}  // namespace orvella::ui
