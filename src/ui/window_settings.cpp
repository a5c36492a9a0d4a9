#include "ui/window_settings.h"

#include <QDir>
#include <QFile>

namespace orvella::ui {

app::Configuration LoadWindowSettings(const QString& programFolder) {
    const std::string folder =
        QFile::encodeName(QDir::toNativeSeparators(programFolder)).toStdString();
    app::Configuration defaults{app::WithTrailingSeparator(folder), true};
    const QString confPath = QDir(programFolder).filePath(QStringLiteral("conf.ini"));
    return app::LoadConfiguration(QFile::encodeName(confPath).toStdString(), std::move(defaults));
}

}  // namespace orvella::ui
