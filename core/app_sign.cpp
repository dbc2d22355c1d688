// Sign-up, sign-in, the import of an earlier installation and the start-up shortcut.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <system_error>

#include "core/app.h"
#include "core/authorisation_process.h"
#include "core/data_manager.h"
#include "core/file_copy.h"
#include "core/gui.h"
#include "platform/platform.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

const QString kDbFolder = "database";
const QString kDbName = "Tidrello_Database_User";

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

// The absolute path with links and "." / ".." resolved; for a path that does not exist yet, its
// existing parent resolved and the rest appended.
QString canonical(const QString& path) {
    QFileInfo info(path);
    QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty()) {
        return resolved;
    }
    QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty()) {
        return QDir::cleanPath(info.absoluteFilePath());
    }
    return QDir(parent).filePath(info.fileName());
}

// True when the two paths name the same entry or one lies inside the other.
bool paths_overlap(const QString& first, const QString& second) {
    QString a = canonical(first);
    QString b = canonical(second);
    auto inside = [](const QString& inner, const QString& outer) {
        return inner.startsWith(outer.endsWith('/') ? outer : outer + '/');
    };
    return a == b || inside(a, b) || inside(b, a);
}

// Copies a file's bytes through a temporary file that then replaces the target, and gives the copy
// the source's permissions and time stamps.
bool copy_file_replacing(const QString& source, const QString& target) {
    if (!file_copy::copy_atomically(source, target)) {
        return false;
    }
    QFile::setPermissions(target, QFileInfo(source).permissions());
    QFileInfo source_info(source);
    QFile copy(target);
    if (copy.open(QIODevice::ReadOnly)) {
        copy.setFileTime(source_info.lastRead(), QFileDevice::FileAccessTime);
        copy.setFileTime(source_info.lastModified(), QFileDevice::FileModificationTime);
    }
    return true;
}

// The recursive part of copytree; `open_folders` holds the folders being copied, so that a link back
// to one of them cannot make the copy endless.
bool copy_folder_entries(const QString& source, const QString& destination, bool symlinks,
                         const QString& skip_name, QSet<QString>& open_folders) {
    if (!QDir().mkpath(destination)) {
        return false;
    }
    QString canonical_source = canonical(source);
    if (open_folders.contains(canonical_source)) {
        return false;
    }
    open_folders.insert(canonical_source);
    bool ok = true;
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!skip_name.isEmpty() && entry.fileName() == skip_name) {
            continue;
        }
        QString target = QDir(destination).filePath(entry.fileName());
        if (symlinks && entry.isSymLink()) {
            QFile::remove(target);
            ok = QFile::link(entry.symLinkTarget(), target) && ok;
        } else if (entry.isDir()) {
            ok = copy_folder_entries(entry.filePath(), target, symlinks, {}, open_folders) && ok;
        } else {
            ok = copy_file_replacing(entry.filePath(), target) && ok;
        }
    }
    open_folders.remove(canonical_source);
    return ok;
}

}  // namespace

bool App::copytree(const QString& source, const QString& destination, bool symlinks,
                   const QString& skip_name) {
    if (!QFileInfo(source).isDir() || paths_overlap(source, destination)) {
        return false;
    }
    QSet<QString> open_folders;
    return copy_folder_entries(source, destination, symlinks, skip_name, open_folders);
}

// --- sign-up ---------------------------------------------------------------------------------------

std::pair<bool, QString> App::sign_up_process() {
    QFile::remove(path("login.json"));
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
    settings_.remove_file();
    default_settings_dict = build_default_settings();
    settings_ = SettingsStore(path("json/settings.json"), default_settings_dict);
    load_settings();
    change_settings("language_name", default_language);
    set_local_format(default_language);
    if (!sign_up_user_input_successful) {
        wipe(sign_up_dict.sign_up_password);
        return {false, "sign up failed"};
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
    if (!offered) {
        wipe(password);
        return {false, "can't create database"};
    }

    ordered_json login = ordered_json::object();
    login["user_db_config"] = config.toStdString();
    login["user_str_format"] = "l";
    if (!json_util::write_file(path("login.json"), login)) {
        wipe(password);
        return {false, "can't create database"};
    }

    bool created = data_manager->get_user_db().create_db(
        config, kDbFolder, kDbName, db_name_ending_dict.value(config), std::move(password));
    wipe(password);
    if (!created) {
        return {false, "can't create database"};
    }
    if (get_setting("create_start_up_link") == "on") {
        remove_start_up_link();
        set_start_up_link();
    }
    return {true, ""};
}

std::pair<bool, QString> App::import_earlier_installation() {
    const QString login_source = old_tidrello_path_dict.login_file_path;
    const QString database_source = old_tidrello_path_dict.database_folder_path;
    const QString settings_source = old_tidrello_path_dict.settings_file_path;
    // Everything is checked before anything is copied. An earlier installation that is this working
    // folder, or lies inside it or around it, would copy files onto themselves.
    if (!QFileInfo(login_source).isFile() || !QFileInfo(database_source).isDir() ||
        !QFileInfo(settings_source).isFile()) {
        return {false, "sign up failed"};
    }
    for (const QString& source : {login_source, database_source, settings_source}) {
        if (paths_overlap(source, services_.working_folder)) {
            return {false, "sign up failed"};
        }
    }

    // The shortcut goes first: removing it changes the setting `startup_folder`, and that write must
    // land on the current settings file, not on the one copied below.
    remove_start_up_link();
    if (sign_up_auto_stratup_link == "on") {
        set_start_up_link();
    }

    bool ok = copy_file_replacing(login_source, path("login.json"));
    ok = ok && copytree(database_source, path(kDbFolder), false, "previous version");
    ok =
        ok && QDir().mkpath(path("json")) && copy_file_replacing(settings_source, path("json/settings.json"));
    if (!ok) {
        // Without its login file a half-copied installation is a fresh sign-up at the next start.
        QFile::remove(path("login.json"));
        return {false, "sign up failed"};
    }
    return {false, QString::fromUtf8("Um die Anmeldung abzuschließen, starte Tidrello erneut.\n"
                                     "To complete the registration, start Tidrello again.")};
}

// --- sign-in ---------------------------------------------------------------------------------------

std::pair<bool, QString> App::sign_in_process() {
    // A flat object: one level.
    auto login = json_util::read_file(path("login.json"), nullptr, 1);
    auto member = [&login](const char* key) {
        return login && login->is_object() && login->contains(key) && (*login)[key].is_string()
                   ? QString::fromStdString((*login)[key].get<std::string>())
                   : QString();
    };
    const QString config = member("user_db_config");
    // A damaged login file is named as such: it is not the database's fault.
    if (!db_name_ending_dict.contains(config)) {
        return {false, QString("The login file login.json cannot be read or names no known database "
                               "configuration. Put back a copy of it, then start Tidrello again.")};
    }
    if (config == "database_unencrypted" && !sign_option_database_unencrypted) {
        return {false, "no permission, database unencrypted not supported"};
    }
    if (config == "database_password_encrypted" && !sign_option_database_password_encrypted) {
        return {false, "no permission, database password encrypted not supported"};
    }
    if (config == "database_username_encrypted" && !sign_option_database_username_encrypted) {
        return {false, "no permission, database username encrypted not supported"};
    }
    if (!db_name_ending_dict.contains(config) ||
        !QFileInfo::exists(path(kDbFolder + "/" + kDbName + db_name_ending_dict.value(config)))) {
        return {false, "wrong database type"};
    }

    QByteArray password;
    if (config == "database_username_encrypted") {
        if (!authorisation) {
            return {false, "no db access"};
        }
        password = authorisation->create_user_db_password(member("user_str_format")).toUtf8();
    } else if (config == "database_password_encrypted") {
        sign_in_user_input_successful = false;
        gui->run_login_window("sign_in");
        if (!sign_in_user_input_successful) {
            wipe(sign_in_password);
            return {false, "no valid sign in"};
        }
        password = sign_in_password.toUtf8();
        wipe(sign_in_password);
    }

    bool opened = data_manager->get_user_db().start_db(
        config, kDbFolder, kDbName, db_name_ending_dict.value(config), std::move(password));
    wipe(password);
    if (!opened) {
        QString failure = data_manager->get_user_db().get_start_failure();
        return {false, failure.isEmpty() ? QString("no db access") : failure};
    }
    return {true, ""};
}

// --- start-up shortcut -------------------------------------------------------------------------------

App::LinkPlace App::start_up_link_place() const {
    return {services_.platform.start_up_folder(), "startup_folder", app_name + "_Link"};
}

App::LinkPlace App::desktop_link_place() const {
    return {services_.platform.desktop_folder(), "desktop_folder", app_name + desktop_link_extension};
}

QString App::find_link_folder(const LinkPlace& place) const {
    auto real_folder = [](const QString& path) {
        QFileInfo info(path);
        return !path.isEmpty() && info.isDir() && !info.isSymLink();
    };
    if (real_folder(place.standard_folder)) {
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
