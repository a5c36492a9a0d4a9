#pragma once
// What the window program sets for the whole application before its first window.

namespace orvella::ui {

// The application's name and version, and one widget style on every desktop so that the fixed
// layout looks as drawn. No display name is set: Qt would append it to every window's caption,
// and the captions are exactly the program's own ("Orvella Telemetry Decoder - OGS", "Info").
void ConfigureApplication();

}  // namespace orvella::ui
