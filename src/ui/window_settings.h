#pragma once
// Start-up settings of the window: the snapshot folder, by default the program's folder, and the
// snapshot button, both as "conf.ini" beside the program sets them.

#include <QString>

#include "app/configuration.h"

namespace orvella::ui {

// programFolder holds the program and its "conf.ini".
app::Configuration LoadWindowSettings(const QString& programFolder);

}  // namespace orvella::ui
