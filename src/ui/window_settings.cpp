/*
 * Works out where the window's settings and snapshots live. A "conf.ini" beside the program wins
 * over the user's own, and the program folder takes snapshots only when it is a writable
 * directory; otherwise snapshots go to a folder among the user's pictures. Paths leave Qt as
 * local-encoded std::string for the app:: functions and come back through QFile::decodeName.
 */
#include "ui/window_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvella::ui {

namespace {

// Native separators plus a trailing separator, the form LoadWindowSettings stores and
// MakePicturesSnapshotFolder compares against.
std::string LocalFolderPrefix(const QString& folder) {
    return app::WithTrailingSeparator(
        QFile::encodeName(QDir::toNativeSeparators(folder)).toStdString());
}

QString SettingsFile(const QString& programFolder) {
    const QString besideProgram = QDir(programFolder).filePath(QStringLiteral("conf.ini"));
    // Only the file's presence decides here; its writability is not checked.
    return QFileInfo::exists(besideProgram) ? besideProgram : UserSettingsFile();
}

QString DefaultSnapshotFolder(const QString& programFolder) {
    const QFileInfo folder(programFolder);
    return folder.isDir() && folder.isWritable() ? programFolder : PicturesSnapshotFolder();
}

}  // namespace

QString LimitsFilePath(const QString& programFolder) {
    return QFile::decodeName(
        app::LimitsFilePath(QFile::encodeName(SettingsFile(programFolder)).toStdString()).c_str());
}

QString PicturesSnapshotFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
        .filePath(QStringLiteral("Orvella"));
}

QString UserSettingsFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("orvella/conf.ini"));
}

void MakePicturesSnapshotFolder(const std::string& imagePath) {
    // Both sides are in the same prefix form, so a folder the user chose is never made here.
    if (imagePath == LocalFolderPrefix(PicturesSnapshotFolder()))
        QDir().mkpath(PicturesSnapshotFolder());
}

app::Configuration LoadWindowSettings(const QString& programFolder) {
    app::Configuration defaults{LocalFolderPrefix(DefaultSnapshotFolder(programFolder)), true};
    return app::LoadConfiguration(QFile::encodeName(SettingsFile(programFolder)).toStdString(),
                                  std::move(defaults));
}

}  // namespace orvella::ui
