// Sign-up and sign-in of the start-up sequence.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app.h"
#include "core/gui.h"

std::pair<bool, QString> App::sign_up_process() {
    QFile::remove(path("login.json"));
    sign_up_dict = SignUpDict{};
    old_tidrello_path_dict = OldTidrelloPathDict{};
    sign_up_import_data = false;
    sign_up_user_input_successful = false;
    gui->run_login_window("sign_up");

    new_sign_up = true;
    settings_.remove_file();
    default_settings_dict = build_default_settings();
    settings_ = SettingsStore(path("json/settings.json"), default_settings_dict);
    load_settings();
    change_settings("language_name", default_language);
    set_local_format(default_language);
    if (!sign_up_user_input_successful) {
        return {false, "sign up failed"};
    }
    return {false, "can't create database"};
}

std::pair<bool, QString> App::sign_in_process() {
    auto login = json_util::read_file(path("login.json"));
    QString config = login && login->is_object() && login->contains("user_db_config") &&
                             (*login)["user_db_config"].is_string()
                         ? QString::fromStdString((*login)["user_db_config"].get<std::string>())
                         : QString();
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
        !QFileInfo::exists(path("database/Tidrello_Database_User" + db_name_ending_dict.value(config)))) {
        return {false, "wrong database type"};
    }
    return {false, "no db access"};
}
