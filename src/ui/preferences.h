#pragma once
// The choices the window remembers from one start to the next (menu ticks, the history chart's
// time axis, the connect dialog's fields), all in one file.

#include <QSettings>
#include <QString>
#include <memory>

namespace orvella::ui {

// The user's own preferences, "~/.config/orvella/orvella.conf". Earlier versions kept the
// connect dialog's choices in "~/.config/Orvella/orvella.conf": what the file lacks is taken from
// there, so that nobody loses them; that file itself is left as it is.
std::unique_ptr<QSettings> UserPreferences();

// The preferences in file; without one, the user's own.
inline std::unique_ptr<QSettings> OpenPreferences(const QString& file) {
    if (file.isEmpty())
        return UserPreferences();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace orvella::ui
