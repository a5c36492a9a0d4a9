#pragma once
// How a load run asks the user for its input files. The window uses the Qt file dialog; tests put
// a chooser of their own in its place.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace orvella::ui {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen files in the dialog's order, or nothing when the user cancelled. filter holds
    // entries such as "Log Files (*.kss);;All Files (*)", the first one offered.
    virtual std::optional<QStringList> ChooseFiles(const QString& caption,
                                                   const QString& filter) = 0;
};

// A file-open dialog with multiple selection.
class DialogFileChooser : public FileChooser {
public:
    explicit DialogFileChooser(QWidget* parent) : m_parent(parent) {}
    std::optional<QStringList> ChooseFiles(const QString& caption, const QString& filter) override;

private:
    QWidget* m_parent;
};

}  // namespace orvella::ui
