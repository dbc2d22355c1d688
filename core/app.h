#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/database_copies.h"
#include "core/json_util.h"
#include "core/settings.h"
#include "platform/path_entry.h"

class TimeSource;
class Scheduler;
class Random;
class Platform;
class MessageBox;
class ImageFactory;
class DesktopServices;
class Gui;
class DataManager;
class Authorisation;
class App;

// The services the program runs on; main.cpp wires the real ones, tests the fakes.
struct AppServices {
    TimeSource& time;
    Scheduler& scheduler;
    Random& random;
    Platform& platform;
    // Shows boxes while no window of ours is open.
    MessageBox& message_box;
    ImageFactory* image_factory = nullptr;
    DesktopServices* desktop = nullptr;
    // Builds the GUI manager once the data facade exists.
    std::function<std::unique_ptr<Gui>(App&)> make_gui;
    // All relative file names are resolved against this folder.
    QString working_folder;
    // Where the executable lies: shortcuts, export folders.
    QString program_folder;
};

// The application object: build profile, settings, action state and the start-up sequence.
class App {
public:
    explicit App(AppServices services);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the start-up sequence and, when it succeeds, the main window's loop. A failed start shows its
    // text in a box titled "Tidrello start failed". Returns the process's exit code.
    int run();

    // Each step of the start; no value when the main loop ended normally, else the failure text.
    std::optional<QString> start_process();

    // --- getters -------------------------------------------------------------------------------
    DataManager* get_data_manager() const { return data_manager.get(); }
    Gui* get_gui() const { return gui.get(); }
    QString get_name() const { return app_name; }
    QString get_app_version() const { return app_version; }
    QString get_start_version() const { return start_version; }
    bool get_version_update() const { return version_update; }
    bool get_new_sign_up() const { return new_sign_up; }
    std::optional<QDateTime> get_system_start_time() const { return system_start_time; }
    QString get_filepath() const { return file_path; }
    const QMap<QString, QString>& get_privacy_policy_dict() const { return privacy_policy_dict; }
    QString get_license() const { return license; }
    const ordered_json& get_booking_link_dict() const { return booking_link_dict; }
    bool get_booking_link_access() const { return booking_link_access; }
    // With booking links: writes "json/booking_link.json" with the defaults when it is missing and reads
    // it; without: the defaults, and no file is touched. The start runs it once.
    void load_booking_link_dict();
    // Replaces the build flag for booking-website links (tests of the links); before the start.
    void set_booking_link_access(bool on) { booking_link_access = on; }
    bool get_sign_option_database_unencrypted() const { return sign_option_database_unencrypted; }
    bool get_sign_option_database_password_encrypted() const { return sign_option_database_password_encrypted; }
    bool get_sign_option_database_username_encrypted() const { return sign_option_database_username_encrypted; }
    QString get_customization_name() const { return customization_name; }
    bool get_manage_desktop_link() const { return manage_desktop_link; }
    QString get_desktop_link_extension() const { return desktop_link_extension; }
    bool get_simplify_passed_times_on() const { return simplify_passed_times_on; }
    QString get_default_language() const { return default_language; }
    const QMap<QString, QString>& get_db_name_ending_dict() const { return db_name_ending_dict; }

    // --- services --------------------------------------------------------------------------------
    TimeSource& time() const { return services_.time; }
    Scheduler& scheduler() const { return services_.scheduler; }
    Random& random() const { return services_.random; }
    Platform& platform() const { return services_.platform; }
    MessageBox& message_box() const { return services_.message_box; }
    ImageFactory* image_factory() const { return services_.image_factory; }
    DesktopServices* desktop() const { return services_.desktop; }
    // A file name relative to the working folder, made absolute.
    QString path(const QString& relative) const;
    const QString& working_folder() const { return services_.working_folder; }

    // --- settings --------------------------------------------------------------------------------
    bool load_settings(QString* error = nullptr);
    QString get_setting(const QString& key) const;
    // Stores the value and writes the settings file. False when the file could not be written: the store
    // then keeps the value its file holds, and the user is told (once until a write succeeds again).
    bool change_settings(const QString& key, const QString& value);
    bool check_updates();
    void set_local_format(const std::optional<QString>& language_name = std::nullopt);
    static bool check_for_update_to_version_str(const QString& current, const QString& update);
    const ordered_json& get_default_settings_dict() const { return default_settings_dict; }
    const ordered_json& get_settings_dict() const { return settings_.map(); }

    // --- action state ----------------------------------------------------------------------------
    QString get_action_state() const { return action_state; }
    void set_action_state_normal() { action_state = "normal"; }
    void set_action_state_end_of_work() { action_state = "endofwork"; }
    void set_action_state_study() { action_state = "study"; }

    // --- start-up steps ------------------------------------------------------------------------------
    // Takes the single-instance lock; no value when it was taken, else the start's failure text (after
    // the "No access" box for a second instance).
    std::optional<QString> check_only_task();
    std::optional<QDateTime> system_start_check() const;
    std::pair<bool, QString> sign_up_process();
    std::pair<bool, QString> sign_in_process();

    // Copies every entry of `source` into `destination` (created when missing): files with their time
    // stamps, replacing files of the same name; folders with everything they hold. An entry named
    // `skip_name` at the top level is left out. With `symlinks` a link is copied as a link, otherwise
    // what it points to. False when the two folders are the same or one lies inside the other (nothing
    // is copied then), or when an entry could not be copied: the copy stops there, and `error` says
    // which entry and why.
    bool copytree(const QString& source, const QString& destination, bool symlinks = false,
                  const QString& skip_name = {}, QString* error = nullptr);

    // --- start-up and desktop shortcuts -------------------------------------------------------------
    // Where a shortcut goes: the system's folder, else a folder the user chose by hand (a setting).
    struct LinkPlace {
        QString standard_folder;
        QString setting;  // "startup_folder" or "desktop_folder"
        QString name;     // file name without extension
        // The system reads only its own folder: a missing one is made rather than another chosen.
        bool make_standard_folder = false;
    };
    LinkPlace start_up_link_place() const;
    LinkPlace desktop_link_place() const;
    // The folder for the shortcut, or the empty text when neither folder is a real directory (a symbolic
    // link or a file standing in its place is refused). A standard folder that is to be made counts while
    // nothing stands in its place; it may then not exist yet.
    QString find_link_folder(const LinkPlace& place) const;
    QString link_file(const LinkPlace& place) const;
    bool link_exists(const LinkPlace& place) const;
    enum class LinkResult { written, present, no_folder, no_program, failed };
    LinkResult set_link(const LinkPlace& place);
    // True when a shortcut was there and is gone; the hand-chosen folder is forgotten in any case.
    bool remove_link(const LinkPlace& place);

    // The start-up folder found as above, else the empty text.
    QString get_start_up_link() const;
    // A missing folder, a missing executable or a failing shortcut service leave the shortcut absent;
    // the result tells which.
    LinkResult set_start_up_link();
    bool remove_start_up_link();

    // --- exchange fields with the login window --------------------------------------------------
    struct SignUpDict {
        QString sign_up_db_config;
        QString sign_up_str_format = "l";
        QString sign_up_password;
    };
    struct OldTidrelloPathDict {
        QString login_file_path;
        QString database_folder_path;
        QString settings_file_path;
    };
    SignUpDict sign_up_dict;
    OldTidrelloPathDict old_tidrello_path_dict;
    bool sign_up_import_data = false;
    bool sign_up_user_input_successful = false;
    QString sign_in_password;
    bool sign_in_user_input_successful = false;
    // The login window sets the language chosen at sign-up here.
    QString default_language;

private:
    ordered_json build_default_settings() const;
    // Tells the user that the settings could not be written, once until a write succeeds again.
    void tell_settings_write_failed();
    // The import of an earlier installation chosen in the sign-up window.
    std::pair<bool, QString> import_earlier_installation();
    void build_privacy_policy_texts();
    // A text member of "login.json"; empty when the file, the member or its text is missing.
    QString login_member(const char* key) const;
    // Reads the settings without writing them and the language table of their language, once, for the
    // start's messages: the checks before the settings are loaded may stop the start, and then no file
    // may have changed. False (the reason in `error`) when either file cannot be read.
    bool read_start_texts(QString* error = nullptr);
    // The start's texts in the language of the settings.
    std::function<QString(const QString&)> start_texts() const;
    // When "login.json", or the folder "database", stands but cannot be read or looked into (a FIFO, a
    // link to nothing, a permission missing): the text that stops the start, naming it, before anything
    // writes. Only a folder it can enter and list, and that holds no database file, is a first start.
    std::optional<QString> unreadable_start_entry();
    // The text for a file the database opens where something else stands, or that cannot be read: the
    // database file itself, or SQLite's journal beside it.
    QString database_file_failure(const QString& file, const PathEntry& entry) const;
    // The sentence naming SQLite's journals that stand beside `live_file`, as `shown` gives each, under the
    // text `key`; empty when none stands.
    QString journals_note(const QString& key, const QString& live_file,
                          const std::function<QString(const QString&)>& shown) const;
    // When no live database file stands but an end-of-work copy of either configuration does: the text
    // that stops the start, since a sign-up would delete the login file and reset the settings, and the
    // new empty database would soon be rotated over both copies.
    std::optional<QString> missing_database_with_copies();
    // When "database" is a link to a folder that cannot be reached, or to one without a database file
    // while the login file is there (a drive's bare mount point): the text that stops the start, for the
    // same reasons, and since a new database there would vanish once the drive is mounted again.
    std::optional<QString> unreachable_database_folder();
    // A new database stands under its temporary name, left by a sign-up that ended before it took its
    // own name.
    bool sign_up_left_database() const;
    // When the folder "database" or a live database file in it can be read but not written (a permission
    // missing, a drive mounted read-only): the text that stops the start, naming it, before anything
    // writes. A day recorded there could never be saved.
    std::optional<QString> unwritable_database_entry();
    // Removes what writes cut short left (user_files::remove_leftovers); when something that is not the
    // program's own stands at one of those names, the text that stops the start, naming it: every later
    // write of its file would fail there.
    std::optional<QString> remove_leftovers_of_cut_short_writes();
    // The text naming why the user database did not open, in the settings' language; `password` is the
    // one the database was opened with.
    QString database_start_failure(const QByteArray& password);
    // The text for a database file `file` that opens but is damaged, `reason` being what the check found:
    // the copies that can take its place, and what to do so that the records it still holds are kept.
    QString damaged_database_notice(const QString& file, const QString& reason, const QByteArray& password);
    // A copy's name `shown` with what its check found, where that is not a whole copy.
    QString copy_with_its_check(const QString& shown, DatabaseCopies::Check check) const;
    // Names, once at the start, the sub-accounts whose main account is missing and the records whose
    // account is missing, with their count and hours: the lists show them under their own or a stand-in
    // name, and the user can repair the database.
    void tell_damaged_accounts();

    AppServices services_;

    // Build profile of this build.
    const QString app_name = "Tidrello";
    const QString app_version = "1.12.4";
    const QString customization_name;
    const bool manage_desktop_link = false;
    const QString desktop_link_extension;
    const bool sign_option_database_unencrypted = true;
    const bool sign_option_database_password_encrypted = true;
    const bool sign_option_database_username_encrypted = false;
    const bool simplify_passed_times_on = false;
    bool booking_link_access;
    const QString sign_up_auto_stratup_link = "off";
    const bool only_task = true;

    ordered_json default_settings_dict;
    SettingsStore settings_;
    ordered_json default_booking_link_dict;
    ordered_json booking_link_dict;
    QMap<QString, QString> db_name_ending_dict;
    QMap<QString, QString> privacy_policy_dict;
    QString license;
    QString start_version;
    bool version_update = false;
    bool new_sign_up = false;
    QString action_state = "disabled";
    bool settings_write_failing = false;
    std::optional<QDateTime> system_start_time;
    QString file_path;

    std::unique_ptr<Authorisation> authorisation;
    std::unique_ptr<DataManager> data_manager;
    std::unique_ptr<Gui> gui;
};
