#pragma once

#include <QFont>
#include <QString>
#include <memory>

#include "core/data_tables.h"

class App;
class DataManager;
class QAbstractButton;
class Gui_Manager;
class GuiRoot;
class MyButton;
class MyCheckbutton;
class MyCombobox;
class MyEntry;
class MyFrame;
class MyLabel;
class QWidget;
class Scroll_Frame;
class CreateToolTip;
class CreateInfo;

// The window of the sign-up and the sign-in: it checks its input, writes the results into the
// application object's exchange fields and closes itself.
class LoginWindow {
public:
    LoginWindow(App& main_app, GuiRoot& root, Gui_Manager& gui, const QString& kind);
    ~LoginWindow();
    LoginWindow(const LoginWindow&) = delete;
    LoginWindow& operator=(const LoginWindow&) = delete;

    void close_window();

    // --- sign-up --------------------------------------------------------------------------------------
    void activate_already_using_tidrello();
    void set_up_db_config_cbox();
    void apply_db_config();
    void sign_up();
    void open_old_tidrello_folder();
    // Tests the three parts of an earlier installation in a folder and shows the marks.
    void check_old_tidrello_folder(const QString& folder);
    void transfer_data();
    void set_accept(bool accepted);
    void show_privacy_policy();
    void show_liecense();
    void update_language(const QString& language_name);

    // --- sign-in --------------------------------------------------------------------------------------
    void sign_in();

    App& main_app;
    GuiRoot& root;
    Gui_Manager& gui;
    DataManager& data_manager;
    QString kind;
    TextTable style_dict;
    TextTable language_dict;
    QString sign_up_state = "new_db";
    int accept = 0;
    bool login_file_found = false;
    bool database_folder_found = false;
    bool settings_file_found = false;
    QString login_file_path;
    QString database_folder_path;
    QString settings_file_path;

    // Widgets that tests and the language switch reach.
    MyFrame* main_frame = nullptr;
    MyLabel* lbl_welcome = nullptr;
    MyLabel* lbl_description = nullptr;
    MyCombobox* language_cbox = nullptr;
    MyLabel* lbl_import_toggle = nullptr;
    MyFrame* new_db_frame = nullptr;
    MyFrame* import_frame = nullptr;
    MyLabel* lbl_db_config = nullptr;
    MyLabel* lbl_db_config_info = nullptr;
    MyLabel* lbl_options = nullptr;
    MyCombobox* db_config_cbox = nullptr;
    MyFrame* password_frame = nullptr;
    MyLabel* lbl_set_password = nullptr;
    MyLabel* lbl_password = nullptr;
    MyLabel* lbl_repeat = nullptr;
    MyEntry* password_entry = nullptr;
    MyEntry* repeat_entry = nullptr;
    MyCheckbutton* accept_check = nullptr;
    MyLabel* lbl_accept = nullptr;
    MyLabel* lbl_privacy_policy = nullptr;
    MyLabel* lbl_license = nullptr;
    MyLabel* lbl_new_db_message = nullptr;
    MyButton* btn_sign_up = nullptr;
    MyLabel* lbl_transfer_data = nullptr;
    MyLabel* lbl_transfer_info = nullptr;
    MyLabel* lbl_old_folder = nullptr;
    MyButton* btn_choose_folder = nullptr;
    MyLabel* lbl_chosen_path = nullptr;
    MyLabel* mark_login = nullptr;
    MyLabel* mark_database = nullptr;
    MyLabel* mark_settings = nullptr;
    MyCheckbutton* accept_check_2 = nullptr;
    MyLabel* lbl_accept_2 = nullptr;
    MyLabel* lbl_privacy_policy_2 = nullptr;
    MyLabel* lbl_license_2 = nullptr;
    MyLabel* lbl_import_message = nullptr;
    MyButton* btn_transfer = nullptr;
    MyLabel* lbl_sign_in_headline = nullptr;
    MyLabel* lbl_password_input = nullptr;
    MyEntry* sign_in_entry = nullptr;
    MyButton* btn_sign_in = nullptr;

private:
    void place_window();
    void make_fonts();
    void create_main_frame();
    void create_sign_up_header(QWidget* parent);
    void create_new_db_form(QWidget* parent);
    void create_import_form(QWidget* parent);
    void create_sign_in_form(QWidget* parent);
    // Tab goes round the controls of the shown form; Return on a button or a link presses it, anywhere
    // else it does what the form's start button does.
    void take_keyboard();
    QAbstractButton* start_button() const;
    // The acceptance row shared by both forms; returns its frame.
    QWidget* create_accept_row(QWidget* parent, MyCheckbutton*& check, MyLabel*& label, MyLabel*& privacy,
                               MyLabel*& licence, int licence_width);
    MyFrame* separator(QWidget* parent);
    void set_mark(MyLabel* mark, bool found);
    void set_texts();
    QString description_text() const;

    QFont bold_font;
    QFont head_font;
    QFont small_font;
    QFont link_font;
    std::unique_ptr<Scroll_Frame> scroll_;
    CreateToolTip* db_config_tip_ = nullptr;
    bool shown_once_ = false;
    CreateToolTip* transfer_info_tip_ = nullptr;
    CreateToolTip* chosen_path_tip_ = nullptr;
    CreateInfo* import_info_ = nullptr;
    bool closed_ = false;
};
