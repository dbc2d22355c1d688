#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

#include "core/not_a_file.h"

using json_util::to_q;
using json_util::to_std;

SettingsStore::SettingsStore(QString file_path, ordered_json defaults)
    : file_path_(std::move(file_path)), defaults_(std::move(defaults)) {}

bool SettingsStore::load(QString* error, bool create_when_missing) {
    const QString shown = "json/" + QFileInfo(file_path_).fileName();
    // Only a name that is truly free is made anew: a link to a drive not mounted, or a file or folder it may
    // not read, keeps the user's settings, and writing the defaults over it would lose them.
    const PathEntry entry = inspect_path(file_path_);
    if (entry.present() && !entry.readable_file()) {
        if (error) {
            // Without readable settings there is no language to tell it in but the default.
            *error = not_a_file::start_failure(shown, entry).value_or(shown);
        }
        return false;
    }
    if (!entry.present() && !create_when_missing) {
        settings_ = defaults_;
        return true;
    }
    if (!entry.present()) {
        QDir().mkpath(QFileInfo(file_path_).absolutePath());
        settings_ = defaults_;
        if (!write()) {
            if (error) {
                *error = QString("The settings file %1 cannot be written.").arg(file_path_);
            }
            return false;
        }
    }
    QString read_error;
    // A flat map: one level.
    auto value = json_util::read_file(file_path_, &read_error, 1);
    bool flat = value && value->is_object();
    if (flat) {
        for (const auto& item : value->items()) {
            if (!item.value().is_string()) {
                flat = false;
            }
        }
    }
    if (!flat) {
        if (error) {
            // Without readable settings there is no language to tell it in but the default.
            *error = not_a_file::start_failure_at(file_path_, shown)
                         .value_or(QString("The settings file %1 cannot be read. Repair or remove it, then start "
                                           "Tidrello again.")
                                       .arg(shown));
        }
        return false;
    }
    settings_ = std::move(*value);
    return true;
}

QString SettingsStore::get(const QString& key) const {
    std::string k = to_std(key);
    auto def = defaults_.find(k);
    QString fallback = def != defaults_.end() ? to_q(def->get<std::string>()) : QString();
    auto it = settings_.find(k);
    if (it == settings_.end()) {
        return fallback;
    }
    QString stored = to_q(it->get<std::string>());
    if (key == "font_size") {
        return setting_values::nearest_font_size(stored, fallback);
    }
    return stored;
}

void SettingsStore::put(const QString& key, const QString& value) { settings_[to_std(key)] = to_std(value); }

bool SettingsStore::change(const QString& key, const QString& value) {
    std::string k = to_std(key);
    auto it = settings_.find(k);
    std::optional<std::string> before;
    if (it != settings_.end()) {
        before = it->get<std::string>();
        if (*before == to_std(value)) {
            return true;
        }
    }
    put(key, value);
    if (write()) {
        return true;
    }
    // The map stays what the file holds, so that the same change is written when it is asked again.
    if (before) {
        settings_[k] = *before;
    } else {
        settings_.erase(k);
    }
    return false;
}

bool SettingsStore::migrate(const QString& stored_version) {
    using version_text::check_for_update_to_version_str;
    if (check_for_update_to_version_str(stored_version, "1.10.1")) {
        return false;
    }
    if (check_for_update_to_version_str(stored_version, "1.11.0")) {
        put("auto_minimize_mode", "on");
        put("minimize_mode_without_interaction_minutes", "2");
        put("timer_focus_time", "1");
        put("timer_pause_time", "1");
        put("open_booking_website_wait", "on");
        put("open_booking_website_wait_time", "2");
        if (!write()) {
            return false;
        }
    }
    if (check_for_update_to_version_str(stored_version, "1.12.3")) {
        put("auto_minimize_mode", "on");
        put("list_work_window_attach_pos", "right");
        if (!write()) {
            return false;
        }
    }
    bool added = false;
    for (const auto& item : defaults_.items()) {
        if (!settings_.contains(item.key())) {
            settings_[item.key()] = item.value();
            added = true;
        }
    }
    return !added || write();
}

bool SettingsStore::replace_with_defaults() {
    settings_ = defaults_;
    return write();
}

// Durable, as the login file is: a power cut right after a change must not leave the user's settings empty.
bool SettingsStore::write() { return json_util::write_file(file_path_, settings_, nullptr, true); }

namespace setting_values {

const QStringList& font_size_list() {
    static const QStringList sizes = {"8", "9", "10", "11", "12"};
    return sizes;
}

QString nearest_font_size(const QString& stored, const QString& fallback) {
    if (font_size_list().contains(stored)) {
        return stored;
    }
    bool ok = false;
    double size = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(size)) {
        return fallback;
    }
    QString nearest = font_size_list().first();
    for (const QString& offered : font_size_list()) {
        if (std::abs(offered.toDouble() - size) < std::abs(nearest.toDouble() - size)) {
            nearest = offered;
        }
    }
    return nearest;
}

}  // namespace setting_values

namespace version_text {

Version convert_version_str_to_dict(const QString& text) {
    Version version;
    version.full = text;
    QStringList parts = text.split('.');
    int* fields[] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        *fields[i] = parts[i].trimmed().toInt();
    }
    return version;
}

bool check_for_update_to_version_str(const QString& current, const QString& update) {
    Version a = convert_version_str_to_dict(current);
    Version b = convert_version_str_to_dict(update);
    if (a.major != b.major) {
        return a.major < b.major;
    }
    if (a.minor != b.minor) {
        return a.minor < b.minor;
    }
    return a.patch < b.patch;
}

}  // namespace version_text
