#pragma once
// The about box "Info": the program's name, version and date, its picture and who made it. It is
// modeless and has no owner; there is never more than one.

#include <QPointer>
#include <QWidget>

namespace orvella::ui {

class AboutBox : public QWidget {
    Q_OBJECT
public:
    inline static const QString VersionText = QStringLiteral("Version 0.3    (18 March 2021)");

    AboutBox();

    // Shows the about box held in box, creating it when there is none, and brings it forward.
    static void ShowSingle(QPointer<AboutBox>& box);
};

}  // namespace orvella::ui
