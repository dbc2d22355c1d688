/*
 * Prepares a working folder, starts the application on it and builds the GUI manager for GUI
 * tests. The constructor fills the folder with either generated style and language tables or the
 * program's images, then creates the App and runs its start. A test then calls make_gui, and after
 * that may switch style or language, which changes the setting, reloads the table and refreshes
 * the windows. The generated values are computed from their keys, so a test can work out the
 * expected colour or text without reading the files.
 */
#include "test_gui_manager_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "core/json_util.h"

namespace {

// The position of a key decides its colour in test_color, so inserting one in the middle shifts
// the colours of all keys after it.
const QStringList style_keys = {
    "background_color_grey", "font_color",
    "font_color_white",      "font_color_black",
    "btn_color_grey",        "btn_hover_color_grey",
    "highlight_color_grey",  "highlight_color_yellow",
    "highlight_color_green", "caution_color_red",
    "header_color_blue",     "info_color_light_blue",
    "selected_color_grey",   "frame_hover_color_grey",
    "cbox_color_grey",       "titlebar_color",
    "window_border_color",   "recording_color_green",
    "pause_color_orange",
};

// Texts the windows of these tests look up; any other key shows as the key in both languages.
const QStringList language_keys = {
    "week",
    "welcome",
    "tidrello_short_description",
    "info_description_1",
    "info_description_2",
    "import_backup",
    "db_config",
    "options",
    "db_config_info",
    "database_username_encrypted",
    "database_unencrypted",
    "database_password_encrypted",
    "db_config_info_username_encrypted",
    "db_config_info_unencrypted",
    "db_config_info_password_encrypted",
    "set_password",
    "password",
    "repeat",
    "password_input",
    "I_accept",
    "privacy_policy",
    "license",
    "start_tidrello",
    "passwords_len_too_short",
    "passwords_not_same",
    "please_accept_license_privacy_policy",
    "transfer_not_possible",
    "transfer_data",
    "sign_up_transfer_data_info",
    "old_tidrello_folder",
    "record",
    "booking",
    "recorded_times",
    "time_accounts",
    "settings",
    "welcome_to_tidrello",
    "add_start_up_link",
    "add_secondary_back_up",
    "first_steps",
    "info",
    "ok",
    "warning",
    "exit_saving_text",
    "save_and_exit",
    "delete_and_exit",
    "back",
    "loading",
};

// Every key of the delivered language table, so each window of the program finds its texts.
QStringList delivered_language_keys() {
    QStringList keys;
    auto file = json_util::read_file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
    // An unreadable file or one without an "english" table adds no keys, and the caller goes on
    // with its fixed list.
    if (file && file->contains("english")) {
        for (const auto& item : (*file)["english"].items()) {
            // "language_name" must stay out: the caller has already set it to the plain language
            // name, and the key loop would overwrite it, in German with "de:language_name".
            if (!item.key().empty() && item.key() != "language_name") {
                keys.append(QString::fromStdString(item.key()));
            }
        }
    }
    return keys;
}

}  // namespace

// Turns the key's place in style_keys into a colour. "font_color" has index 2: dark gives 34, 36,
// 74, which is #22244a, and light gives 190, 188, 214, which is #bebcd6. A key outside the list
// gets index 0, and any style other than "dark" counts as light.
QString test_color(const QString& style, const QString& key) {
    int index = static_cast<int>(style_keys.indexOf(key)) + 1;
    // Light styles count up from a bright grey, dark ones down from a dark grey: every key differs.
    int base = style == "dark" ? 0x20 : 0xc0;
    int shift = style == "dark" ? index : -index;
    return QColor(base + shift, base + shift * 2 % 60, base + (style == "dark" ? 40 : 20) + index).name();
}

void install_gui_test_tables(const QString& working_folder, const QStringList& extra_keys) {
    ordered_json styles = ordered_json::object();
    for (const char* style : {"light", "dark"}) {
        ordered_json table = ordered_json::object();
        table["name"] = style;
        for (const QString& key : style_keys) {
            table[key.toStdString()] = test_color(style, key).toStdString();
        }
        styles[style] = table;
    }
    ordered_json languages = ordered_json::object();
    for (const char* language : {"english", "german"}) {
        ordered_json table = ordered_json::object();
        QString prefix = QString(language) == "german" ? "de:" : "";
        table[""] = "";
        table["language_name"] = language;
        // The three lists may overlap; a repeated key just gets the same text again.
        QStringList keys = language_keys + extra_keys + delivered_language_keys();
        for (const QString& key : keys) {
            table[key.toStdString()] = (prefix + key).toStdString();
        }
        // The configuration texts map back to their names.
        for (const char* config :
             {"database_username_encrypted", "database_unencrypted", "database_password_encrypted"}) {
            // In German this adds "de:database_unencrypted" with the value "database_unencrypted",
            // so a shown text leads back to its configuration name. In English the prefix is empty
            // and the entry keeps its value.
            table[(prefix + config).toStdString()] = config;
        }
        languages[language] = table;
    }
    QDir(working_folder).mkpath("json");
    json_util::write_file(QDir(working_folder).filePath("json/style.json"), styles);
    json_util::write_file(QDir(working_folder).filePath("json/language.json"), languages);
}

void install_program_images(const QString& working_folder) {
    QDir(working_folder).mkpath("images");
    QString source = QString(TIDRELLO_SOURCE_DIR) + "/images/";
    for (const QString& name : QDir(source).entryList(QDir::Files)) {
        // QFile::copy needs an existing target folder, hence the mkpath above, and it does not
        // replace a file that is already there.
        QFile::copy(source + name, QDir(working_folder).filePath("images/" + name));
    }
}

// Folder contents, link access and image factory are all set before make_app, and on_login is
// replaced before start_process.
GuiFixture::GuiFixture(bool program_tables, bool booking_links) {
    // Without this, Qt would quit the application when a test closes its last window.
    QApplication::setQuitOnLastWindowClosed(false);
    if (booking_links) {
        booking_link_access = true;
    }
    if (program_tables) {
        install_program_images(dir.path());
        image_factory = &program_images;
    } else {
        install_gui_test_tables(dir.path());
    }
    make_app();
    // A start that stops at the sign-up leaves the data facade built: the GUI tests need nothing more.
    gui->on_login = [](const QString&) {};
    app->start_process();
}

// The GUI manager holds references into the App, so it goes first, while the base fixture still
// keeps the App alive. Events still queued then run before the remaining teardown.
GuiFixture::~GuiFixture() {
    gui_manager.reset();
    QApplication::processEvents();
}

// Set tabs before the call, as the pointer is copied into the seams here. Ending the main loop
// only raises a counter that tests can check. On a second call the new manager is built before the
// old one is destroyed, and references to the old one become invalid.
Gui_Manager& GuiFixture::make_gui() {
    Gui_Manager::Seams seams;
    seams.screen = &screen;
    seams.tabs = tabs;
    seams.end_main_loop = [this]() { ++main_loop_ends; };
    gui_manager = std::make_unique<Gui_Manager>(*app, *app->get_data_manager(), seams);
    return *gui_manager;
}

// Needs an earlier make_gui, because gui_manager is empty until then.
void GuiFixture::switch_style(const QString& style_name) {
    app->change_settings("style_name", style_name);
    app->get_data_manager()->load_style_dict(style_name);
    gui_manager->refresh();
}

void GuiFixture::switch_language(const QString& language_name) {
    app->change_settings("language_name", language_name);
    app->get_data_manager()->load_language_dict(language_name);
    app->get_data_manager()->name_default_account();
    app->set_local_format();
    // The refresh comes last so that it runs with the new table, account name and local format in
    // place.
    gui_manager->refresh();
}
