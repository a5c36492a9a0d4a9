/*
 * Sets the process-wide application name, version and Fusion style through QApplication's static
 * setters.
 */
#include "ui/application_setup.h"

#include <QApplication>
#include <QStyleFactory>

namespace orvella::ui {

void ConfigureApplication() {
    QApplication::setApplicationName(QStringLiteral("orvella"));
    QApplication::setApplicationVersion(QStringLiteral("0.3"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

}  // namespace orvella::ui
