// Sign-up, sign-in and the start-up shortcut.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/app.h"
#include "core/authorisation_process.h"
#include "core/data_manager.h"
#include "core/database_copies.h"
#include "core/database_names.h"
#include "core/file_copy.h"
#include "core/gui.h"
#include "core/installation_import.h"
#include "core/not_a_file.h"
#include "core/saving_failure.h"
#include "core/user_files.h"
#include "platform/checked_file.h"
#include "platform/platform.h"
#include "platform/readable_file.h"
#include "platform/temporary_file.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

// Overwrites the characters of a password before dropping it, so the text does not linger in memory.
void wipe(QString& text) {
    if (text.isDetached()) {
        text.fill(QChar(0));
    }
    text.clear();
}

void wipe(QByteArray& bytes) {
    if (bytes.isDetached()) {
        bytes.fill('\0');
    }
    bytes.clear();
}

// Files as they stood before a step replaced them, to be put back when what the step was for cannot be
// done: the bytes of each file, or that no file stood there (anything else at the name counts as none).
class FilesBefore {
public:
    explicit FilesBefore(const QStringList& paths) {
        for (const QString& path : paths) {
            files_.append({path, inspect_path(path).kind == FileKind::regular
                                     ? read_regular_file(path, json_util::kMaxFileBytes)
                                     : std::nullopt});
        }
    }

    // Writes each file back as it was, and removes the one that was not there. False, the first reason
    // in `error`, when one of them could not be put back.
    bool put_back(QString* error) const {
        bool all = true;
        for (const File& file : files_) {
            QString reason;
            const QFileInfo info(file.path);
            const bool back = file.bytes ? write_whole_file(file.path, *file.bytes, &reason, true)
                                         : file_copy::remove_own_file(info.absolutePath(), info.fileName()) ==
                                               file_copy::Removal::done;
            if (!back && all && error != nullptr) {
                *error = reason.isEmpty() ? QDir::toNativeSeparators(file.path) : reason;
            }
            all = all && back;
        }
        return all;
    }

private:
    struct File {
        QString path;
        std::optional<QByteArray> bytes;
    };
    QList<File> files_;
};

}  // namespace

bool App::copytree(const QString& source, const QString& destination, bool symlinks, const QString& skip_name,
                   QString* error) {
    return InstallationImport::copy_tree(source, destination, symlinks, skip_name, error);
}

// --- sign-up ---------------------------------------------------------------------------------------

std::pair<bool, QString> App::sign_up_process() {
    // Nothing is changed before the sign-up is complete: the login file and the settings are replaced
    // only together with a new database. A start that came here for an installation it could not see
    // whole would otherwise have lost them by the time the window closed.
    sign_up_dict = SignUpDict{};
    old_tidrello_path_dict = OldTidrelloPathDict{};
    sign_up_import_data = false;
    sign_up_user_input_successful = false;
    gui->run_login_window("sign_up");

    if (sign_up_import_data) {
        wipe(sign_up_dict.sign_up_password);
        return import_earlier_installation();
    }

    new_sign_up = true;
    set_local_format(default_language);
    // The start's further messages follow the language just chosen.
    data_manager->load_language_dict(default_language);
    if (!sign_up_user_input_successful) {
        wipe(sign_up_dict.sign_up_password);
        return {false, data_manager->language_text("start_sign_up_failed")};
    }

    const QString config = sign_up_dict.sign_up_db_config;
    bool offered = (config == "database_unencrypted" && sign_option_database_unencrypted) ||
                   (config == "database_password_encrypted" && sign_option_database_password_encrypted) ||
                   (config == "database_username_encrypted" && sign_option_database_username_encrypted);
    QByteArray password;
    if (config == "database_password_encrypted") {
        password = sign_up_dict.sign_up_password.toUtf8();
    } else if (config == "database_username_encrypted" && authorisation) {
        password = authorisation->create_user_db_password(sign_up_dict.sign_up_str_format).toUtf8();
    }
    wipe(sign_up_dict.sign_up_password);
    const QString not_created = data_manager->language_text("start_database_not_created");
    if (!offered) {
        wipe(password);
        return {false, not_created};
    }

    SqlUserDataManager& db = data_manager->get_user_db();
    ordered_json login = ordered_json::object();
    login["user_db_config"] = config.toStdString();
    login["user_str_format"] = "l";
    bool login_written = true;
    std::optional<FilesBefore> replaced;
    auto write_login_and_settings = [&] {
        replaced.emplace(QStringList{path("login.json"), path("json/settings.json")});
        login_written = json_util::write_file(path("login.json"), login, nullptr, true);
        if (!login_written) {
            return false;
        }
        db.file_step();
        default_settings_dict = build_default_settings();
        settings_ = SettingsStore(path("json/settings.json"), default_settings_dict);
        // The defaults carry the language chosen in the window.
        if (!settings_.replace_with_defaults()) {
            tell_settings_write_failed();
        }
        return true;
    };
    // The login file and the settings are written while the new database still has its temporary name,
    // and the database takes its own name last: a start that finds no database signs up again, and one
    // that finds it finds its login file, whatever ended this sign-up in between.
    const bool created = db.create_db(config, database_names::folder(), database_names::name(),
                                      db_name_ending_dict.value(config), std::move(password), {},
                                      write_login_and_settings);
    wipe(password);
    if (!login_written) {
        return {false, data_manager->language_text("start_login_file_not_written")
                           .arg(QDir::toNativeSeparators(services_.working_folder))};
    }
    if (!created) {
        // The login file and the settings go with the database they were written for, so that the folder
        // is as it was before the sign-up.
        QString not_put_back;
        const bool put_back = !replaced || replaced->put_back(&not_put_back);
        const SqlUserDataManager::StartFailure& failure = db.get_start_failure();
        if (failure.kind == SqlUserDataManager::StartFailure::Kind::unreadable) {
            return {false, database_file_failure(failure.unreadable_path, failure.entry)};
        }
        const std::optional<DbError>& creation_error = db.get_creation_error();
        if (!creation_error) {
            return {false, not_created};
        }
        auto text = [this](const QString& key) { return data_manager->language_text(key); };
        const QString folder = QDir::toNativeSeparators(path(database_names::folder()));
        const QString reason = SavingFailure::of(*creation_error, db.db_file_path()).reason_text(text);
        const QString told =
            put_back ? text("start_database_not_created_reason").arg(folder, reason)
                     : text("start_database_not_created_sign_up_kept").arg(folder, reason, not_put_back);
        return {false, not_created + "\n" + told};
    }
    if (get_setting("create_start_up_link") == "on") {
        remove_start_up_link();
        set_start_up_link();
    }
    return {true, ""};
}

std::pair<bool, QString> App::import_earlier_installation() {
    const InstallationImport import(services_.working_folder,
                                    [this](const QString& key) { return data_manager->language_text(key); });
    // The shortcut goes before the settings are replaced: removing it changes the setting
    // `startup_folder`, and that write must land on the current settings file, not on the copied one.
    return import.run({old_tidrello_path_dict.login_file_path, old_tidrello_path_dict.database_folder_path,
                       old_tidrello_path_dict.settings_file_path},
                      [this] {
                          remove_start_up_link();
                          if (sign_up_auto_stratup_link == "on") {
                              set_start_up_link();
                          }
                      });
}

// --- sign-in ---------------------------------------------------------------------------------------

QString App::login_member(const char* key) const {
    // A flat object: one level.
    auto login = json_util::read_file(path("login.json"), nullptr, 1);
    return login && login->is_object() && login->contains(key) && (*login)[key].is_string()
               ? QString::fromStdString((*login)[key].get<std::string>())
               : QString();
}

std::optional<QString> App::unreadable_start_entry() {
    if (std::optional<QString> login =
            not_a_file::start_failure_at(path("login.json"), "login.json", start_texts())) {
        return login;
    }
    const QString folder = path(database_names::folder());
    const PathEntry entry = inspect_path(folder);
    // A link that leads nowhere is told with what it means for the data behind it: see
    // unreachable_database_folder.
    if (entry.kind == FileKind::dangling_link) {
        return std::nullopt;
    }
    return not_a_file::folder_failure(QDir::toNativeSeparators(folder), entry, start_texts());
}

QString App::database_file_failure(const QString& file, const PathEntry& entry) const {
    const QString shown = QDir::toNativeSeparators(file);
    const bool companion = database_names::is_sqlite_companion(file);
    // The database file itself keeps the words of the database's own texts.
    if (!companion && entry.kind == FileKind::dangling_link) {
        return data_manager->language_text("database_file_link_missing")
            .arg(shown, QDir::toNativeSeparators(entry.target));
    }
    if (!companion && entry.kind == FileKind::folder) {
        return data_manager->language_text("database_file_is_folder").arg(shown);
    }
    const std::optional<QString> failure = companion ? not_a_file::companion_failure(shown, entry, start_texts())
                                                     : not_a_file::start_failure(shown, entry, start_texts());
    return failure.value_or(data_manager->language_text("start_no_db_access"));
}

QString App::journals_note(const QString& key, const QString& live_file,
                           const std::function<QString(const QString&)>& shown) const {
    QStringList journals = user_files::journals_beside(live_file);
    if (journals.isEmpty()) {
        return {};
    }
    for (QString& journal : journals) {
        journal = shown(journal);
    }
    return " " + data_manager->language_text(key).arg(journals.join(", "));
}

std::optional<QString> App::missing_database_with_copies() {
    const std::optional<user_files::MissingDatabase> missing = user_files::find_missing_database(
        services_.working_folder, db_name_ending_dict.value(login_member("user_db_config")));
    if (!missing) {
        return std::nullopt;
    }
    auto text = [this](const char* key) { return data_manager->language_text(key); };
    auto native = [](const QString& file) { return QDir::toNativeSeparators(file); };
    // A plain copy is checked as the start checks the live file. An encrypted one cannot be read before
    // the password is given: only its form is checked, and it is named as checked so far.
    const QString plain = db_name_ending_dict.value("database_unencrypted");
    const DatabaseCopies plain_copies(services_.working_folder, "database_unencrypted", std::nullopt);
    const DatabaseCopies containers(services_.working_folder, "database_password_encrypted", std::nullopt);
    QStringList named;
    // The copies are listed later one first, so the first that passes is the one to go on with.
    QString to_restore;
    bool restore_form_only = false;
    bool damaged_only = false;
    for (const user_files::MissingDatabase::Copy& copy : missing->copies) {
        const bool of_missing = copy.ending == missing->ending;
        if (copy.entry.kind == FileKind::dangling_link) {
            named.append(text("database_copy_link_missing").arg(native(copy.path), native(copy.entry.target)));
            continue;
        }
        if (copy.entry.kind == FileKind::folder) {
            named.append(text("database_copy_is_folder").arg(native(copy.path)));
            continue;
        }
        if (!copy.entry.readable_file()) {
            named.append(native(copy.path));
            continue;
        }
        const DatabaseCopies::Check check = (copy.ending == plain ? plain_copies : containers).check(copy.path);
        switch (check) {
        case DatabaseCopies::Check::not_whole:
        case DatabaseCopies::Check::not_checked:
            named.append(copy_with_its_check(native(copy.path), check));
            damaged_only = damaged_only || of_missing;
            continue;
        case DatabaseCopies::Check::whole:
        case DatabaseCopies::Check::form_whole:
            named.append(copy_with_its_check(native(copy.path), check));
            if (to_restore.isEmpty() && of_missing) {
                to_restore = native(copy.path);
                restore_form_only = check == DatabaseCopies::Check::form_whole;
            }
            continue;
        }
    }
    const QString live_path = path(database_names::file(missing->ending));
    const QString live = native(live_path);
    // A journal left without its file would be written into the copy put in its place.
    const QString journals = journals_note("database_journal_beside_missing", live_path, native);
    if (to_restore.isEmpty()) {
        return text(damaged_only ? "database_missing_copies_damaged" : "database_missing_copies_unreachable")
                   .arg(live, named.join(", ")) +
               journals;
    }
    const QString unchecked =
        restore_form_only ? " " + text("database_missing_copy_password_check").arg(to_restore, live) : QString();
    return text("database_missing_copies_exist").arg(live, named.join(", "), to_restore) + unchecked + journals;
}

QString App::copy_with_its_check(const QString& shown, DatabaseCopies::Check check) const {
    switch (check) {
    case DatabaseCopies::Check::whole:
        break;
    case DatabaseCopies::Check::not_whole:
        return data_manager->language_text("database_copy_damaged").arg(shown);
    case DatabaseCopies::Check::not_checked:
        return data_manager->language_text("database_copy_not_checked").arg(shown);
    case DatabaseCopies::Check::form_whole:
        return data_manager->language_text("database_copy_form_checked").arg(shown);
    }
    return shown;
}

QString App::damaged_database_notice(const QString& file, const QString& reason, const QByteArray& password) {
    const QDir working(services_.working_folder);
    auto shown = [&working](const QString& file) { return working.relativeFilePath(file); };
    auto text = [this](const char* key) { return data_manager->language_text(key); };
    // The copies are named as the ones to go on with, so each is checked as the live file was: a copy
    // that is empty or damaged itself, copied over the live file, would lose what that still holds.
    SqlUserDataManager& db = data_manager->get_user_db();
    const DatabaseCopies checked(services_.working_folder, db.get_db_config(), password);
    QStringList whole;
    QStringList not_checked;
    QStringList failed;
    for (const DatabaseCopies::Copy& copy : checked.copies(db.get_db_name_ending())) {
        if (copy.check == DatabaseCopies::Check::whole) {
            whole.append(shown(copy.path));
        } else {
            if (copy.check == DatabaseCopies::Check::not_checked) {
                not_checked.append(shown(copy.path));
            }
            failed.append(copy_with_its_check(shown(copy.path), copy.check));
        }
    }
    // The damaged file still holds the records: the advice never has it thrown away. With a whole copy it
    // is kept aside for that copy; without one it is kept aside for a new start, and so are the copies
    // that failed, for while one of them stands, the start asks for the missing file instead.
    QString notice;
    if (!whole.isEmpty()) {
        notice = text("database_file_damaged_copies").arg(file, whole.join(", "), whole.first());
        if (!not_checked.isEmpty()) {
            notice += " " + text("database_copies_not_checked").arg(not_checked.join(", "));
        }
    } else {
        notice = text("database_file_damaged").arg(file);
        if (!failed.isEmpty()) {
            notice += " " + text("database_file_damaged_failed_copies").arg(failed.join(", "));
        }
    }
    notice += journals_note("database_journal_beside_damaged", path(file), shown);
    // What the check found is for whoever looks deeper: on a line of its own, after the advice.
    return notice + "\n\n" + text("database_damage_found").arg(reason.simplified());
}

std::optional<QString> App::unreachable_database_folder() {
    const std::optional<user_files::LinkedDatabaseFolder> linked =
        user_files::find_unreachable_database_folder(services_.working_folder);
    if (!linked) {
        return std::nullopt;
    }
    const QString folder = QDir::toNativeSeparators(linked->path);
    const QString target = QDir::toNativeSeparators(linked->target);
    if (!linked->target_is_folder) {
        return data_manager->language_text("database_folder_link_missing").arg(folder, target);
    }
    // A linked folder without a database file is a first start only while no login file says there was
    // a database; any login file counts, since a sign-up would replace it. A new database that a sign-up
    // left there under its temporary name says that the sign-up reached the folder and wrote the login
    // file, but ended before the database took its name: it is signed up again.
    if (!inspect_path(path("login.json")).present() || sign_up_left_database()) {
        return std::nullopt;
    }
    return data_manager->language_text("database_folder_link_empty").arg(folder, target);
}

bool App::sign_up_left_database() const {
    const QStringList& endings = database_names::endings();
    return std::any_of(endings.cbegin(), endings.cend(), [this](const QString& ending) {
        return inspect_path(temporary_file_name(path(database_names::file(ending)))).kind ==
               FileKind::regular;
    });
}

std::optional<QString> App::unwritable_database_entry() {
    QStringList entries{path(database_names::folder())};
    for (const QString& ending : database_names::endings()) {
        entries.append(path(database_names::file(ending)));
    }
    for (const QString& entry : entries) {
        if (std::optional<QString> refused =
                not_a_file::write_failure(QDir::toNativeSeparators(entry), inspect_path(entry), start_texts())) {
            return refused;
        }
    }
    return std::nullopt;
}

QString App::database_start_failure(const QByteArray& password) {
    using Kind = SqlUserDataManager::StartFailure::Kind;
    const SqlUserDataManager::StartFailure& failure = data_manager->get_user_db().get_start_failure();
    switch (failure.kind) {
    case Kind::damaged:
        return damaged_database_notice(failure.file, failure.reason, password);
    case Kind::damaged_or_wrong_password:
        return data_manager->language_text("database_password_or_damaged").arg(failure.file);
    case Kind::unreadable:
        return database_file_failure(failure.unreadable_path, failure.entry);
    case Kind::none:
        break;
    }
    return data_manager->language_text("start_no_db_access");
}

std::pair<bool, QString> App::sign_in_process() {
    const QString config = login_member("user_db_config");
    // A damaged login file is named as such: it is not the database's fault.
    if (!db_name_ending_dict.contains(config)) {
        if (std::optional<QString> special =
                not_a_file::start_failure_at(path("login.json"), "login.json", start_texts())) {
            return {false, *special};
        }
        return {false, data_manager->language_text("start_login_file_damaged")};
    }
    if (config == "database_unencrypted" && !sign_option_database_unencrypted) {
        return {false, data_manager->language_text("start_no_permission_unencrypted")};
    }
    if (config == "database_password_encrypted" && !sign_option_database_password_encrypted) {
        return {false, data_manager->language_text("start_no_permission_password_encrypted")};
    }
    if (config == "database_username_encrypted" && !sign_option_database_username_encrypted) {
        return {false, data_manager->language_text("start_no_permission_username_encrypted")};
    }
    const QString ending = db_name_ending_dict.value(config);
    const QString live = path(database_names::file(ending));
    if (!inspect_path(live).present()) {
        // The start signs up only while neither live file stands, so the other configuration's stands.
        for (const QString& other : database_names::endings()) {
            const QString there = path(database_names::file(other));
            if (other != ending && inspect_path(there).present()) {
                return {false, data_manager->language_text("start_wrong_database_type_other_file")
                                   .arg(QDir::toNativeSeparators(live), QDir::toNativeSeparators(there))};
            }
        }
        return {false, data_manager->language_text("start_wrong_database_type")};
    }
    // Named for what they are before a password is asked for: none of them is a damaged file.
    if (std::optional<UnreadableFile> unreadable =
            SqlManager::unreadable_file(live, config != "database_unencrypted")) {
        return {false, database_file_failure(unreadable->path, unreadable->entry)};
    }

    QByteArray password;
    if (config == "database_username_encrypted") {
        if (!authorisation) {
            return {false, data_manager->language_text("start_no_db_access")};
        }
        password = authorisation->create_user_db_password(login_member("user_str_format")).toUtf8();
    } else if (config == "database_password_encrypted") {
        sign_in_user_input_successful = false;
        gui->run_login_window("sign_in");
        if (!sign_in_user_input_successful) {
            wipe(sign_in_password);
            return {false, data_manager->language_text("start_no_valid_sign_in")};
        }
        password = sign_in_password.toUtf8();
        wipe(sign_in_password);
    }

    // The password stays until the failure is told: the copies named there are read with it.
    bool opened = data_manager->get_user_db().start_db(config, database_names::folder(),
                                                       database_names::name(), ending, QByteArray(password));
    const QString failure = opened ? QString() : database_start_failure(password);
    wipe(password);
    if (!opened) {
        return {false, failure};
    }
    return {true, ""};
}

// --- start-up shortcut -------------------------------------------------------------------------------

App::LinkPlace App::start_up_link_place() const {
    return {services_.platform.start_up_folder(), "startup_folder", app_name + "_Link", true};
}

App::LinkPlace App::desktop_link_place() const {
    return {services_.platform.desktop_folder(), "desktop_folder", app_name + desktop_link_extension, false};
}

QString App::find_link_folder(const LinkPlace& place) const {
    auto real_folder = [](const QString& path) {
        QFileInfo info(path);
        return !path.isEmpty() && info.isDir() && !info.isSymLink();
    };
    // The session reads its own folder through a link as well (dotfile managers make it one), so a link
    // to a folder is that folder; a link to anything else is refused like a file.
    if (!place.standard_folder.isEmpty() && QFileInfo(place.standard_folder).isDir()) {
        return place.standard_folder;
    }
    const QFileInfo standard(place.standard_folder);
    if (place.make_standard_folder && !place.standard_folder.isEmpty() && !standard.exists() &&
        !standard.isSymLink()) {
        return place.standard_folder;
    }
    QString chosen = get_setting(place.setting);
    return real_folder(chosen) ? chosen : QString();
}

QString App::link_file(const LinkPlace& place) const {
    QString folder = find_link_folder(place);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(place.name + services_.platform.shortcut_extension());
}

bool App::link_exists(const LinkPlace& place) const {
    QString file = link_file(place);
    return !file.isEmpty() && QFileInfo::exists(file);
}

App::LinkResult App::set_link(const LinkPlace& place) {
    QString folder = find_link_folder(place);
    if (folder.isEmpty()) {
        return LinkResult::no_folder;
    }
    if (link_exists(place)) {
        return LinkResult::present;
    }
    QDir program(file_path);
    QString executable = program.filePath(services_.platform.executable_name());
    if (!QFileInfo(executable).isFile()) {
        return LinkResult::no_program;
    }
    if (!QDir().mkpath(folder)) {
        return LinkResult::failed;
    }
    Shortcut shortcut{folder,
                      place.name,
                      executable,
                      app_name + " - Link",
                      program.filePath("Logo.ico"),
                      program.absolutePath()};
    return services_.platform.make_shortcut(shortcut) ? LinkResult::written : LinkResult::failed;
}

bool App::remove_link(const LinkPlace& place) {
    QString folder = find_link_folder(place);
    if (folder.isEmpty()) {
        return false;
    }
    bool removed = false;
    const QString link = link_file(place);
    // Earlier builds wrote the extension twice.
    for (const QString& file : {link, link + services_.platform.shortcut_extension()}) {
        if (QFileInfo::exists(file) && QFile::remove(file)) {
            removed = true;
        }
    }
    change_settings(place.setting, "");
    return removed;
}

QString App::get_start_up_link() const { return find_link_folder(start_up_link_place()); }

bool App::remove_start_up_link() { return remove_link(start_up_link_place()); }

App::LinkResult App::set_start_up_link() { return set_link(start_up_link_place()); }
