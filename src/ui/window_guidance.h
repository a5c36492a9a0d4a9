#pragma once
// What makes the window's controls discoverable and reachable from the keyboard: tool tips on the
// terse buttons and selectors, parameter names that select like their round buttons, and a Tab
// order that stays on the controls the user can see.

#include <functional>

#include <QWidget>

#include "ui/parameter_rows.h"

namespace orvella::ui {

// select runs with a parameter index when its name is clicked.
void AddGuidance(QWidget& client, ParameterRows& rows, std::function<void(int)> select);

// Takes every control that lies outside client's area (the rows no page shows, the file list)
// out of the Tab order.
void KeepTabOrderInside(QWidget& client);

}  // namespace orvella::ui
