#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/app.h"
#include "core/data_tables.h"

class CreateToolTip;
class DataManager;
class Gui_Manager;
class MyButton;
class MyCombobox;
class MyFrame;
class MyLabel;
class QGridLayout;
class QVBoxLayout;
class SetupBody;
class SetupTab;

// One value a choice row offers: the text shown in the list and the form in which it is stored.
struct ChoiceOption {
    QString text;
    QString value;
};

// A row that picks one value from a fixed list and stores it through an apply button, which is shown
// only once the picked value differs from the stored one. The list keeps each option's stored form
// beside its text, so a pick is never read back from a text of another language or number notation.
class ChoiceRow {
public:
    struct Definition {
        QString label_key;
        QString label_suffix;
        QString info_key;  // empty: no explanation mark
        QString setting;
        std::function<QList<ChoiceOption>()> options;
        // The stored value compared with a pick; by default the setting.
        std::function<QString()> stored;
        // Stored value and option value mean the same (numbers compare as numbers).
        bool numeric = false;
        // Runs after the value is stored: the appearance rows apply it at once.
        std::function<void()> after_apply;
        // The value is fixed by the build: the row shows it and cannot change it.
        bool locked = false;
    };

    ChoiceRow(SetupBody& body, QGridLayout* grid, int row, Definition definition);

    // Sets the value list and preselects the stored value.
    void fill();
    // Compares the pick with the stored value and sets up the apply button.
    void check();
    // Stores the pick (and applies it where that is live), then checks again.
    void apply();
    void hide_apply();
    // The language texts again; the list keeps its pick, re-texted in the current language.
    void refresh();
    QString picked_value() const;

    MyLabel* lbl_info = nullptr;
    MyLabel* lbl_name = nullptr;
    MyCombobox* cbox = nullptr;
    MyButton* btn_apply = nullptr;
    CreateToolTip* info_tip = nullptr;
    const Definition definition;

private:
    QString stored_value() const;
    bool same(const QString& a, const QString& b) const;
    void select_value(const QString& value);

    SetupBody& body;
    QGridLayout* grid;
    int row;
};

// The form of the settings tab: eight sections of rows in a scrolling frame.
class SetupBody {
public:
    SetupBody(MyFrame* container, App& main_app, Gui_Manager& gui, SetupTab& setup_tab);
    ~SetupBody();

    void create_main_frame();

    // Appearance, applied at once to the whole main window.
    void set_style();
    void set_font_size();
    void set_language();

    // Shortcuts: the start-up shortcut, and the desktop shortcut where the build manages it.
    QString get_start_up_link() const;
    QString choose_start_up_folder();
    void set_start_up_link();
    void remove_start_up_link();
    void show_start_up_directory();
    void update_start_up_link_status();
    QString get_desktop_link() const;
    QString choose_desktop_folder();
    void set_desktop_link();
    void remove_desktop_link();
    void show_desktop_directory();
    void update_desktop_link_status();

    void show_tidrello_directory();
    void show_second_back_up_directory();
    void choose_second_back_up_folder();
    void remove_back_up_folder();
    void refresh_back_up_folder_path();
    void open_url(int link_number);
    void delete_database();

    void reload_settings();
    void refresh();

    ChoiceRow* choice_row(const QString& setting) const;
    const std::vector<std::unique_ptr<ChoiceRow>>& get_choice_rows() const { return choice_rows; }

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    SetupTab& setup_tab;
    MyFrame* main_frame = nullptr;
    QStringList style_list;
    QStringList language_list;

    // The rows that act instead of storing a choice.
    struct LinkRow {
        App::LinkPlace (App::*place)() const;
        QString manual_key;
        QString picker_title_key;
        MyLabel* lbl_name = nullptr;
        MyLabel* lbl_status = nullptr;
        MyButton* btn_folder = nullptr;
        MyButton* btn_add = nullptr;
        MyButton* btn_remove = nullptr;
        CreateToolTip* folder_tip = nullptr;
        QGridLayout* grid = nullptr;
        int row = 0;
    };
    LinkRow start_up_row;
    LinkRow desktop_row;
    MyLabel* lbl_program_status = nullptr;
    MyButton* btn_program_folder = nullptr;
    MyLabel* lbl_back_up_status = nullptr;
    MyButton* btn_back_up_folder = nullptr;
    MyButton* btn_back_up_choose = nullptr;
    MyButton* btn_back_up_remove = nullptr;
    CreateToolTip* back_up_folder_tip = nullptr;
    struct WebRow {
        int number = 0;
        MyLabel* lbl_name = nullptr;
        MyButton* btn_open = nullptr;
    };
    QList<WebRow> web_rows;
    MyButton* btn_delete = nullptr;

private:
    struct Section {
        QString key;
        MyLabel* head = nullptr;
        QGridLayout* grid = nullptr;
    };
    QGridLayout* add_section(QVBoxLayout* column, const QString& key);
    MyLabel* info_mark(QGridLayout* grid, int row, const QString& tip_key);
    MyLabel* name_label(QGridLayout* grid, int row, const QString& text, int width = 25);
    MyButton* button(QGridLayout* grid, int row, int column, const QString& text, int width,
                     std::function<void()> command);
    void add_choice(QGridLayout* grid, int row, ChoiceRow::Definition definition);
    void build_link_row(LinkRow& link, QGridLayout* grid, int row, const QString& label_key);
    void link_add(LinkRow& link);
    void link_remove(LinkRow& link);
    void link_show(LinkRow& link);
    void link_status(LinkRow& link);
    QString link_choose_folder(LinkRow& link);
    void set_mark(MyLabel* mark, const QString& symbol, const char* color_key);
    void info(const QString& text, int w, int h);
    void minimize_main_window();
    // Minimises the main window once the file manager has the folder open.
    void open_folder_then_minimize(const QString& folder);
    QList<ChoiceOption> on_off() const;
    QList<ChoiceOption> numbers_list(const QList<double>& values) const;

    TextTable style_dict;
    TextTable language_dict;
    QList<Section> sections;
    QList<MyFrame*> separators;
    std::vector<std::unique_ptr<ChoiceRow>> choice_rows;
    QList<std::pair<CreateToolTip*, QString>> info_tips;
    QList<std::pair<MyLabel*, QString>> retexts;
};
