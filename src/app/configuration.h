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

// The settings file the window and the command line read: conf.ini in programFolder when it is
// there, else userSettingsFile (the user's configuration folder's orvella/conf.ini).
std::string SettingsFilePath(const std::string& programFolder, const std::string& userSettingsFile);
// The user's orvella/conf.ini: under $XDG_CONFIG_HOME, else under $HOME/.config, as Qt's
// GenericConfigLocation has it; empty when neither is set.
std::string UserSettingsFilePath();

// The value of LIMITS_FILE in the settings text (its case kept), or empty without the key.
std::string LimitsFileSetting(std::string_view text);
// The limits file of the settings file at settingsFile: its LIMITS_FILE, a relative one taken from
// the settings file's folder; without the key (or the file), limits.csv beside it.
std::string LimitsFilePath(const std::string& settingsFile);

// folder with the platform's separator at its end; an empty folder stays empty.
std::string WithTrailingSeparator(std::string folder);

}  // namespace orvella::app
