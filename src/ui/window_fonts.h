#pragma once
// The fonts of the windows. The window was drawn for a narrow 8-point dialog font that Linux
// desktops lack; a condensed sans serif in pixel sizes keeps every name and value inside its
// fixed box whatever the desktop's font settings, and scales with the screen on high-DPI screens.

#include <QFont>

namespace orvella::ui {

struct WindowFonts {
    QFont Dialog;          // labels, buttons, tabs, menus
    QFont Cell;            // the value cells and other text boxes
    QFont FrameCaption;    // bold captions of the frames
    QFont HistoryCaption;  // the bold caption above the history chart
    QFont Fixed;           // the list boxes of pressures and I-V points
    QFont AboutTitle;      // the program's name in the about box
};

const WindowFonts& Fonts();

}  // namespace orvella::ui
