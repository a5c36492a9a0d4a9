#pragma once
// The choices the window remembers from one start to the next (menu ticks, the history chart's
// time axis), all in one file.

#include <QSettings>
#include <QString>
#include <memory>

namespace orvella::ui {

// The preferences in file; without one, the user's own ("~/.config/orvella/orvella.conf").
inline std::unique_ptr<QSettings> OpenPreferences(const QString& file) {
    if (file.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("orvella"), QStringLiteral("orvella"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace orvella::ui
