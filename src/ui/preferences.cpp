/*
 * Opens the user's preferences store and, when an older store under the differently cased
 * organisation name is a separate file that exists, copies into the new store each key it lacks,
 * without changing the older file.
 */
#include "ui/preferences.h"

#include <QFileInfo>

namespace orvella::ui {

namespace {

// One folder whatever the case: the organisation name is the folder's name.
const QString Organisation = QStringLiteral("orvella");
const QString EarlierOrganisation = QStringLiteral("Orvella");
const QString Application = QStringLiteral("orvella");

}  // namespace

std::unique_ptr<QSettings> UserPreferences() {
    auto settings = std::make_unique<QSettings>(Organisation, Application);
    const QSettings earlier(EarlierOrganisation, Application);
    // When both names lead to one file, as on a file system that ignores case, or no older file
    // exists, there is nothing to copy.
    if (earlier.fileName() == settings->fileName() || !QFileInfo::exists(earlier.fileName()))
        return settings;
    for (const QString& key : earlier.allKeys()) {
        // Keys already in the new store win; older values only fill gaps.
        if (!settings->contains(key))
            settings->setValue(key, earlier.value(key));
    }
    return settings;
}

}  // namespace orvella::ui
