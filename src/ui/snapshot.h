#pragma once
// The window snapshot of the "S" button: the client area as shown, without the check box and the
// button itself, saved as a BMP and then as a PNG file in the snapshot folder. Both files are
// written by the program; the status line reports each file written, or why it was not.

#include <QLabel>
#include <QWidget>
#include <string>

#include "ui/status_line.h"

namespace orvella::ui {

struct SnapshotControls {
    QWidget& Client;    // the area copied
    QWidget& Check1;    // hidden while the picture is taken
    QWidget& Command1;  // hidden while the picture is taken
    QLabel& Picture2;   // the hidden buffer that holds the picture
    StatusLine& Status;
};

void SaveSnapshot(SnapshotControls controls, const std::string& imagePath,
                  const std::string& currentInputPath);

}  // namespace orvella::ui
