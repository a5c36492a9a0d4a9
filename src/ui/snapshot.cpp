/*
 * Copies the client area into the hidden picture label with the check box and button hidden, then
 * writes that one image first as a BMP file and then as a PNG file. Each file goes through a
 * QSaveFile, and the status line reports each file saved or the reason one was not.
 */
#include "ui/snapshot.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <optional>

#include "app/snapshot_name.h"

namespace orvella::ui {

namespace {

QString FromLocal(const std::string& path) {
    // QFile::decodeName turns a name in the local 8-bit file-name encoding into a QString.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Writes image to path in format, replacing an existing file only when all was written; the
// reason of a failure, if any.
std::optional<QString> WriteImage(const QImage& image, const QString& path, const char* format) {
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // Cancelling leaves any existing file at path unchanged.
        file.cancelWriting();
        return writer.errorString();
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// Shows the two controls again however the snapshot ends.
class HiddenWhileTaken {
public:
    HiddenWhileTaken(QWidget& check1, QWidget& command1) : m_check1(check1), m_command1(command1) {
        m_check1.hide();
        m_command1.hide();
    }
    // Runs on every return from SaveSnapshot, including after a failed write.
    ~HiddenWhileTaken() {
        m_check1.show();
        m_command1.show();
    }
    HiddenWhileTaken(const HiddenWhileTaken&) = delete;
    HiddenWhileTaken& operator=(const HiddenWhileTaken&) = delete;

private:
    QWidget& m_check1;
    QWidget& m_command1;
};

}  // namespace

void SaveSnapshot(SnapshotControls controls, const std::string& imagePath,
                  const std::string& currentInputPath) {
    const HiddenWhileTaken hidden(controls.Check1, controls.Command1);
    // Lets the hiding take effect on screen before the grab; otherwise the two controls could
    // appear in the picture.
    QCoreApplication::processEvents();
    controls.Picture2.setPixmap(
        controls.Client.grab(QRect(QPoint(0, 0), controls.Picture2.size())));
    // Both files are written from this same image.
    const QImage picture = controls.Picture2.pixmap().toImage();

    const app::SnapshotPaths paths = app::SnapshotPathsFor(imagePath, currentInputPath);
    const QString bitmapPath = FromLocal(paths.Bitmap);
    // A failed BMP ends the snapshot; the PNG is not attempted.
    if (auto error = WriteImage(picture, bitmapPath, "bmp")) {
        controls.Status.SetText(
            QStringLiteral("%1 could not be saved: %2").arg(bitmapPath, *error));
        return;
    }
    // This text is replaced by the PNG's result, so the line ends by reporting the PNG.
    controls.Status.SetText(bitmapPath + QStringLiteral(" saved"));
    const QString pngPath = FromLocal(paths.Png);
    if (auto error = WriteImage(picture, pngPath, "png")) {
        controls.Status.SetText(QStringLiteral("%1 could not be saved: %2").arg(pngPath, *error));
        return;
    }
    controls.Status.SetText(pngPath + QStringLiteral(" converted and saved"));
}

}  // namespace orvella::ui
