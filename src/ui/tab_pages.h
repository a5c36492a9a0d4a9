#pragma once
// The seven pages of the tab control SSTab1, each built by its own builder from the layout
// tables: the frames with their parameter rows, and the page's own controls.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "ui/frame_box.h"
#include "ui/parameter_rows.h"
#include "ui/plots/chart_adapter.h"
#include "ui/plots/drawing_area.h"
#include "ui/tab_control.h"

namespace orvella::ui {

// The "OBC" page: the elapsed time since boot, under the rows of the "Status" frame.
struct ObcPageControls {
    QLabel* Label3 = nullptr;
    QLineEdit* Text3 = nullptr;
};

// The "T3µPS" page: the plenum pressure list, its "do" button and the pressure chart, and the
// note beside the button naming the frame the pressures come from when it is not the one shown.
struct PropulsionPageControls {
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;
    ChartAdapter* MSChart2 = nullptr;
    QLabel* Source = nullptr;
};

// The "IV curve" page: the list of points, its button, the three drawing areas and the note of
// the frame the curve comes from.
struct IvCurvePageControls {
    QListWidget* List2 = nullptr;
    QPushButton* Command3 = nullptr;
    DrawingArea* Picture1 = nullptr;
    DrawingArea* Picture3 = nullptr;
    DrawingArea* Picture4 = nullptr;
    QLabel* Source = nullptr;
};

struct TabPages {
    TabControl* SSTab1 = nullptr;
    ObcPageControls Obc;
    PropulsionPageControls Propulsion;
    IvCurvePageControls IvCurve;
};

// Builds SSTab1 on client with all seven pages; rows gets the rows of every frame.
TabPages BuildTabPages(QWidget& client, ParameterRows& rows);

// Creates the rows that lie in no frame, right of the visible client area.
void BuildOutsideRows(QWidget& client, ParameterRows& rows);

// Gives widget its object name and the place that the layout table lists for it.
void PlaceControl(QWidget& widget, std::string_view name);

}  // namespace orvella::ui
