#pragma once
// Start-up settings of the window: the snapshot folder and the snapshot button, as "conf.ini"
// sets them. A program run from its build or unpacked folder keeps its settings and snapshots
// beside it; an installed one (in a folder the user cannot write) reads the user's own
// "conf.ini" and saves snapshots among the user's pictures.

#include <QString>

#include "app/configuration.h"

namespace orvella::ui {

// programFolder holds the program. Its "conf.ini" is read when there is one, else
// "$XDG_CONFIG_HOME/orvella/conf.ini". The default snapshot folder is programFolder when it can
// be written, else PicturesSnapshotFolder().
app::Configuration LoadWindowSettings(const QString& programFolder);

// "Orvella" in the user's pictures folder, where an installed program's snapshots go by default;
// made when the first snapshot is saved.
QString PicturesSnapshotFolder();

// Makes PicturesSnapshotFolder() when imagePath is that folder and it does not exist yet.
void MakePicturesSnapshotFolder(const std::string& imagePath);

// The limits file the window reads: the LIMITS_FILE of the "conf.ini" that LoadWindowSettings
// reads, else "limits.csv" beside that "conf.ini".
QString LimitsFilePath(const QString& programFolder);

// The user's "conf.ini": "orvella/conf.ini" in the user's configuration folder.
QString UserSettingsFile();

}  // namespace orvella::ui
