/*
 * Builds the application object and takes it from the first lock to the main window's loop, or to
 * a text saying why the start stopped. The constructor only prepares defaults and build texts;
 * `run` calls `start_process`, whose steps each hand back either nothing or the failure text that
 * `run` shows. Order matters there: the lock comes first, then the message texts, then the checks
 * that only look, and only then the steps that remove, write or create files. The data manager,
 * made while the texts are read, supplies the later messages, and the GUI is made just before the
 * login windows need it. The settings functions further down are used by the start and by the
 * running program alike.
 */
#include "core/app.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cstring>

#include "build_config.h"
#include "core/authorisation_process.h"
#include "core/booking_link.h"
#include "core/damaged_accounts_notice.h"
#include "core/data_manager.h"
#include "core/database_names.h"
#include "core/gui.h"
#include "core/message_box.h"
#include "core/not_a_file.h"
#include "core/time_source.h"
#include "core/user_files.h"
#include "platform/platform.h"
#include "platform/readable_file.h"
#include "sqlite_db_conn/sqlite_user_db.h"

// `settings_` starts with empty defaults because the real ones need `default_language`, which the
// body works out first. The initialisers read `services_`, not the parameter, which has been moved
// from by then.
App::App(AppServices services)
    : services_(std::move(services)),
      booking_link_access(build_config::booking_link_access),
      settings_(QDir(services_.working_folder).filePath("json/settings.json"), {}) {
    QString locale_name = services_.platform.system_locale_name();
    // Only the exact name "de_DE" gives German; "de_AT", for example, starts in English until
    // another language is chosen.
    default_language = locale_name == "de_DE" ? "german" : "english";
    default_settings_dict = build_default_settings();
    // The order is fixed: language, then the defaults that contain it, then the store built on
    // those defaults.
    settings_ = SettingsStore(path("json/settings.json"), default_settings_dict);
    default_booking_link_dict = booking::default_link_dict();
    // With the option off `authorisation` stays null, so code that uses it has to test the pointer
    // first.
    if (sign_option_database_username_encrypted) {
        authorisation = std::make_unique<Authorisation>(services_.platform, "sha512",
                                                        QString::fromUtf8(build_config::username_complement));
    }
    build_privacy_policy_texts();
    license = QString::fromUtf8(build_config::license_text);
    db_name_ending_dict = database_names::ending_dict();
    file_path = services_.program_folder;
}

// Defined here, where the classes held by `unique_ptr` are complete; the header only declares
// them.
App::~App() = default;

void App::load_booking_link_dict() {
    booking_link_dict =
        booking_link_access ? booking::load_link_file(path("json/booking_link.json")) : default_booking_link_dict;
}

// An absolute name comes back unchanged, and nothing here checks that the file exists.
QString App::path(const QString& relative) const { return QDir(services_.working_folder).filePath(relative); }

int App::run() {
    std::optional<QString> failure = start_process();
    if (failure) {
        services_.message_box.show_warning("Tidrello start failed", *failure);
        return 1;
    }
    return 0;
}

// The first step that returns a text ends the start, and the steps after it do not run. A new step
// that changes files belongs below the checks that only look.
std::optional<QString> App::start_process() {
    if (only_task) {
        // When the lock is taken this returns without reading any texts, so the call to
        // `read_start_texts` below is still needed to create `data_manager`.
        if (std::optional<QString> refused = check_only_task()) {
            return refused;
        }
    }
    // Every message from here on is in the settings' language.
    QString error;
    if (!read_start_texts(&error)) {
        return error;
    }
    // Before anything writes: the settings load, the migration and a sign-up all change files.
    if (std::optional<QString> refused = unreadable_start_entry()) {
        return refused;
    }
    if (std::optional<QString> refused = missing_database_with_copies()) {
        return refused;
    }
    if (std::optional<QString> refused = unreachable_database_folder()) {
        return refused;
    }
    if (std::optional<QString> refused = unwritable_database_entry()) {
        return refused;
    }
    // The first step that deletes anything, so it stands after the checks that judge the folder as
    // it was found.
    if (std::optional<QString> refused = remove_leftovers_of_cut_short_writes()) {
        return refused;
    }
    // The settings were already read once for the messages, without writing; this second load may
    // write the file.
    if (!load_settings(&error)) {
        return error;
    }
    // Kept before anything stores the new version: `check_updates` migrates from this value, and
    // `get_start_version` goes on returning it after the setting has changed.
    start_version = get_setting("version");
    version_update = check_for_update_to_version_str(start_version, app_version);
    if (version_update && !check_updates()) {
        return data_manager->language_text("start_update_failed");
    }
    QDir().mkpath(path(database_names::folder()));
    load_booking_link_dict();

    // A folder or a link to a drive not mounted stands in the database's place too: no sign-up over it.
    // The folder was seen to be one it can enter and list, so a name that is not there is not there.
    bool database_exists = false;
    // Either configuration's file counts, so a login file that names the other type leads to a
    // sign-in failure and not to a sign-up.
    for (const QString& ending : database_names::endings()) {
        database_exists = database_exists || inspect_path(path(database_names::file(ending))).present();
    }
    // Sign-in learns the database type from "login.json", so a database without that file cannot
    // be opened.
    if (database_exists && !inspect_path(path("login.json")).present()) {
        return data_manager->language_text("start_login_file_missing");
    }

    // Both login windows run through `gui`, so it must exist before sign-up and sign-in. Until
    // here a failed settings write is told in a message box.
    gui = services_.make_gui(*this);

    if (!database_exists) {
        auto [ok, text] = sign_up_process();
        if (!ok) {
            return text;
        }
    }
    // Runs after a successful sign-up or import as well, and opens the database by the login file
    // that now stands.
    auto [ok, text] = sign_in_process();
    if (!ok) {
        return text;
    }
    // Reached only once sign-in has succeeded, so a start that stops earlier does not record the
    // new version here.
    if (version_update) {
        change_settings("version", app_version);
    }
    system_start_time = system_start_check();
    if (!data_manager->start_data_management()) {
        // Without knowing whether a crash backup waits, a recording could overwrite it.
        return data_manager->language_text("start_no_db_access");
    }
    tell_damaged_accounts();
    gui->run_main_window();
    return std::nullopt;
}

std::optional<QString> App::remove_leftovers_of_cut_short_writes() {
    for (const StayingEntry& entry : user_files::remove_leftovers(services_.working_folder)) {
        // The first foreign entry ends the start; entries after it in the list are not named.
        if (entry.foreign()) {
            return not_a_file::leftover_failure(entry, start_texts());
        }
        // Only room is lost; the next write of its file tries again and tells why it cannot.
        qWarning() << "a leftover of an unfinished write stays:" << entry.path << std::strerror(entry.error);
    }
    return std::nullopt;
}

// May run twice in one start, first for a refused lock and then for the start itself; an existing
// `data_manager` means the reading is done. When the folder or the settings cannot be read it
// stays null, and then `start_texts` must not be used.
bool App::read_start_texts(QString* error) {
    if (!data_manager) {
        // Nothing can be read in a folder that cannot be looked into; without the settings and the language
        // file that are in it, it is said in the build's own words.
        if (std::optional<QString> closed = not_a_file::folder_failure("json", inspect_path(path("json")))) {
            if (error != nullptr) {
                *error = *closed;
            }
            return false;
        }
        // `false` keeps this load from writing, since another instance may hold the lock at this
        // point.
        if (!settings_.load(error, false)) {
            return false;
        }
        // Comes after the settings, because the language table is chosen by the language they
        // name.
        data_manager = std::make_unique<DataManager>(*this);
    }
    if (!data_manager->tables_ok()) {
        if (error != nullptr) {
            *error = data_manager->get_tables_error();
        }
        return false;
    }
    return true;
}

void App::tell_damaged_accounts() {
    SqlUserDataManager& db = data_manager->get_user_db();
    DamageFindings findings;
    // The three queries stand or fall together: if the last one throws, the findings of the first
    // two are not shown either.
    try {
        findings.orphans = db.get_sub_accounts_without_main_account();
        findings.records = db.get_records_without_account();
        findings.backup = db.get_backup_without_clock();
    } catch (const std::exception& error) {
        // Only the notice is lost: the lists show what they can either way.
        qWarning() << "checking the accounts:" << error.what();
        return;
    }
    if (findings.empty()) {
        return;
    }
    const DamagedAccountsNotice notice(start_texts(), get_setting("language_name"));
    services_.message_box.show_info("Tidrello", notice.text(findings));
}

// A taken lock lets the start go on. The other results are told apart as a second instance,
// something else standing at the lock file's name, and, for whatever is left, a folder that cannot
// be written.
std::optional<QString> App::check_only_task() {
    const InstanceLock lock = services_.platform.lock_single_instance(services_.working_folder);
    if (lock == InstanceLock::taken) {
        return std::nullopt;
    }
    // Read only, as every start does before its checks. Without a readable settings or language file the
    // refusal must still be told, in the build's own words.
    const bool texts = read_start_texts();
    if (lock == InstanceLock::held_elsewhere) {
        // The user sees two boxes in this case: this one, and then the one `run` shows with the
        // returned text.
        services_.message_box.show_warning("No access",
                                        texts ? data_manager->language_text("start_already_running")
                                              : QString("An Tidrello application is already running."));
        return texts ? data_manager->language_text("start_not_only_task") : QString("not only task");
    }
    if (lock == InstanceLock::lock_not_a_file) {
        const QString lock_file = path(instance_lock_name);
        const QString shown = QDir::toNativeSeparators(lock_file);
        if (texts) {
            return not_a_file::lock_failure_at(lock_file, shown, start_texts());
        }
        return not_a_file::lock_failure_at(lock_file, shown);
    }
    // Not a second instance: telling the user so would send them looking for a program that is not
    // running.
    const QString folder = QDir::toNativeSeparators(services_.working_folder);
    return texts ? data_manager->language_text("start_folder_not_writable").arg(folder)
                 : QString(
                       "Tidrello cannot write to its folder %1. Please make sure that the folder can be "
                       "written and that the disk is not full.")
                       .arg(folder);
}

// Gives the time the system came up, but only for an uptime of at least six minutes and less than
// a day. An uptime of 7,200,000 ms is 7200 s or 120 minutes, so the result is two hours before
// now.
std::optional<QDateTime> App::system_start_check() const {
    qint64 seconds = services_.time.uptime_ms() / 1000;
    if (seconds >= 86400) {
        return std::nullopt;
    }
    qint64 minutes = seconds / 60;
    // Whole minutes are compared: 359 s gives 5 and no value, 360 s gives 6 and a value.
    if (minutes <= 5) {
        return std::nullopt;
    }
    return services_.time.now_local().addSecs(-seconds);
}

// --- settings -----------------------------------------------------------------------------------

bool App::load_settings(QString* error) {
    if (!settings_.load(error)) {
        return false;
    }
    // Needs the loaded settings, since without an argument the language comes from
    // `language_name`.
    set_local_format();
    return true;
}

QString App::get_setting(const QString& key) const { return settings_.get(key); }

bool App::change_settings(const QString& key, const QString& value) {
    if (settings_.change(key, value)) {
        // A successful write ends the run of failures, so the next failure is told again.
        settings_write_failing = false;
        return true;
    }
    // The store keeps the value its file holds.
    tell_settings_write_failed();
    return false;
}

// The returned function holds `this` and reads `data_manager` at each call. It must not outlive
// the application object, and `read_start_texts` must have created the manager before it is
// called.
std::function<QString(const QString&)> App::start_texts() const {
    return [this](const QString& key) { return data_manager->language_text(key); };
}

void App::tell_settings_write_failed() {
    // Told once per run of failures, not at every write of a series.
    if (!settings_write_failing) {
        settings_write_failing = true;
        // A write can fail before the language table is there, so the English sentence stands in
        // for it.
        QString text = data_manager && data_manager->tables_ok()
                           ? data_manager->language_text("settings_write_failed")
                           : QString("The settings could not be saved.");
        if (gui) {
            gui->show_failure(text);
        } else {
            services_.message_box.show_info("Tidrello", text);
        }
    }
}

// Relies on `start_version`, which `start_process` sets just before.
bool App::check_updates() { return settings_.migrate(start_version); }

bool App::check_for_update_to_version_str(const QString& current, const QString& update) {
    return version_text::check_for_update_to_version_str(current, update);
}

// Sign-up passes the language just chosen, because the stored settings still hold the earlier one
// at that moment. Any name other than "german" gives the US English formats.
void App::set_local_format(const std::optional<QString>& language_name) {
    QString language = language_name ? *language_name : get_setting("language_name");
    bool german = language == "german";
    // Best effort: machines often lack these locales, and no number in the program depends on them.
    services_.platform.set_process_locale(german ? "de_DE.UTF-8" : "en_US.UTF-8");
    QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany)
                               : QLocale(QLocale::English, QLocale::UnitedStates));
}

// Runs in the constructor and again at sign-up, after the login window may have changed
// `default_language`, so the new settings file carries the chosen language. Every value is a text,
// numbers and switches included: "11", "on", "None". Code that reads a setting has to convert it
// itself.
ordered_json App::build_default_settings() const {
    ordered_json d = ordered_json::object();
    // `toStdString` gives UTF-8, the encoding the JSON library expects of its strings.
    auto set = [&d](const char* key, const QString& value) { d[key] = value.toStdString(); };
    set("style_name", "light");
    set("language_name", default_language);
    set("work_window_default", "list_work_window");
    set("list_work_window_modus", "control_view");
    set("list_work_window_pos_x", "None");
    set("list_work_window_pos_y", "None");
    set("bar_work_window_modus", "info_view");
    set("bar_work_window_pos_x", "None");
    set("bar_work_window_pos_y", "None");
    set("font_size", "11");
    set("font_family", "Segoe UI");
    set("project_label_map", "project_no");
    set("order_label_map", "order_no");
    set("process_label_map", "operation_no");
    set("response_code_map", "confirmation_no");
    set("version", app_version);
    set("list_work_window_x", "None");
    set("list_work_window_y", "None");
    set("bar_work_window_x", "None");
    set("bar_work_window_y", "None");
    set("bar_work_window_attach_pos", "top");
    set("geometry_factor", "1.1");
    set("time_view_capture_tab", "single_times");
    set("booking_rate_details", "on");
    set("sleep_mode", "on");
    set("sleep_mode_recording_period_hours", "8.0");
    set("sleep_mode_without_interaction_hours", "2.0");
    set("sec_back_up_path", "");
    set("list_work_window_dynamic_opacity", "off");
    set("bar_work_window_dynamic_opacity", "on");
    set("dynamic_opacity", "80.0");
    set("web_link_1_name", "Tidrello on GitHub");
    set("web_link_1_url", "https://github.com/tidrello/tidrello");
    set("web_link_2_name", "Tidrello website");
    set("web_link_2_url", "https://tidrello.org");
    set("desktop_folder", "");
    set("startup_folder", "");
    set("web_link_3_name", "");
    set("web_link_3_url", "");
    set("web_link_4_name", "");
    set("web_link_4_url", "");
    set("simplify_after_two_month", "on");
    set("booking_kind", "sum");
    set("create_start_up_link", sign_up_auto_stratup_link);
    set("auto_minimize_mode", "on");
    set("minimize_mode_without_interaction_minutes", "2");
    set("timer_focus_time", "25");
    set("timer_pause_time", "5");
    set("open_booking_website_wait", "on");
    set("open_booking_website_wait_time", "2");
    set("list_work_window_attach_pos", "right");
    return d;
}

