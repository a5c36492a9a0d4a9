#pragma once
// The settings file "conf.ini" beside the program: where snapshots go and whether the snapshot
// button is offered. Lines end at CR LF, LF or CR; "#" in the first column starts a comment; a
// setting is "key = value" split at the first "=", both trimmed of blanks. Keys and the
// SCREENSHOT value are compared without regard to case; the IMAGE_PATH value keeps its case,
// since file names here are case-sensitive.

#include <string>
#include <string_view>

namespace orvella::app {

struct Configuration {
    // Prefix of the snapshot file names: a folder with its trailing separator, or empty (the
    // current folder).
    std::string ImagePath;
    bool ShowSnapshotButton = true;
};

// The settings after the lines of text are applied, in order, to settings.
Configuration ApplyConfigurationText(std::string_view text, Configuration settings);

// Reads the file at path and applies it to settings; a missing or unreadable file changes
// nothing. The file may be UTF-8 or Windows-1252.
Configuration LoadConfiguration(const std::string& path, Configuration settings);

// folder with the platform's separator at its end; an empty folder stays empty.
std::string WithTrailingSeparator(std::string folder);

}  // namespace orvella::app
