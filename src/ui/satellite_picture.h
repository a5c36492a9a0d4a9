#pragma once
// The program's picture and icon: a small satellite with two solar wings over a dark sky, drawn
// in code so that it is sharp at every size.

#include <QIcon>
#include <QPixmap>

namespace orvella::ui {

// The picture at size x size logical pixels.
QPixmap SatellitePicture(int size);

// The window icon, at the sizes desktops ask for.
QIcon ProgramIcon();

}  // namespace orvella::ui
