#pragma once

#include <QString>
#include <QStringList>

#include "core/json_util.h"

// The settings map of "json/settings.json": a flat map of texts in file order, written through at
// every change.
class SettingsStore {
public:
    SettingsStore(QString file_path, ordered_json defaults);

    // Creates the file from the defaults when it is missing (without `create_when_missing`, the map is then
    // the defaults and nothing is written), then reads it. False (with the reason in `error`) when the file
    // cannot be read or is not a flat JSON object; the file is then left alone.
    bool load(QString* error = nullptr, bool create_when_missing = true);

    // The stored text; a key the file lacks falls back to its default.
    QString get(const QString& key) const;

    // Stores the value and rewrites the file only when the value differs from the stored one.
    bool change(const QString& key, const QString& value);

    // Brings settings of an older version up to date. False when the version is too old to migrate  or the
    // updated file cannot be written.
    bool migrate(const QString& stored_version);

    // Replaces the file and the map with the defaults in one write (a new sign-up starts from them). False
    // when the file could not be written; it then stays as it was.
    bool replace_with_defaults();

    const ordered_json& map() const { return settings_; }
    const ordered_json& defaults() const { return defaults_; }
    const QString& file_path() const { return file_path_; }

private:
    // Sets a key, appending it at the end when the map lacks it.
    void put(const QString& key, const QString& value);
    bool write();

    QString file_path_;
    ordered_json defaults_;
    ordered_json settings_ = ordered_json::object();
};

namespace setting_values {
// The font sizes the settings page offers, smallest first.
const QStringList& font_size_list();
// A stored font size as the nearest size of the list (the lower one of two as near); a text that is no
// number reads as `fallback`. A hand-edited size far outside the list would draw no readable text.
QString nearest_font_size(const QString& stored, const QString& fallback);
}  // namespace setting_values

namespace version_text {
struct Version {
    QString full;
    int major = 0;
    int minor = 0;
    int patch = 0;
};
Version convert_version_str_to_dict(const QString& text);
// True when `current` is older than `update`.
bool check_for_update_to_version_str(const QString& current, const QString& update);
}  // namespace version_text
