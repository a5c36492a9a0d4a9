/*
 * Shows Qt's multi-selection open dialog over m_parent, starting in its default folder, and turns
 * an empty selection, which cancelling gives, into nullopt.
 */
#include "ui/file_chooser.h"

#include <QFileDialog>

namespace orvella::ui {

std::optional<QStringList> DialogFileChooser::ChooseFiles(const QString& caption,
                                                          const QString& filter) {
    QStringList files = QFileDialog::getOpenFileNames(m_parent, caption, QString(), filter);
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

}  // namespace orvella::ui
