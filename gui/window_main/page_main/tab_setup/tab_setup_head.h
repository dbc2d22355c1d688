/*
 * Declares the settings header, which builds its widgets once and afterwards only rewrites their
 * texts and colours. The functions that compose the window texts are separate from those that show
 * them, so a text can be read without opening a window.
 */
#pragma once

#include "core/data_tables.h"

class App;
class CaseFrameManagerMW;
class DataManager;
class Gui_Manager;
class MyButton;
class MyFrame;
class MyLabel;
class SetupTab;
class QWidget;

// The bar above the settings form: the version, the database configuration and four buttons that
// open information windows.
class SetupHead {
public:
    SetupHead(QWidget* container, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager,
              SetupTab& setup_tab);

    void create_main_frame(QWidget* container);
    void update();
    void refresh();
    void create_main_head();
    void update_main_head();
    void show_release_notes();
    void show_your_data();
    void show_tips();
    void show_about();
    void refresh_main_head();

    // The texts of the information windows.
    QString release_notes_text() const;
    QString tips_text() const;
    QString about_text() const;
    QString your_data_text() const;

    App& main_app;
    // Must stay declared above the two tables at the end of the class: members are initialised in
    // declaration order, and both tables are read from it.
    DataManager& data_manager;
    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    SetupTab& setup_tab;
    MyFrame* main_frame = nullptr;
    MyLabel* lbl_version = nullptr;
    MyLabel* lbl_db_config = nullptr;
    MyButton* btn_release_notes = nullptr;
    MyButton* btn_tips = nullptr;
    MyButton* btn_about = nullptr;
    MyButton* btn_your_data = nullptr;

private:
    QString version_text() const;
    QString config_text() const;
    void show_info(const QString& text, int w, int h);

    TextTable style_dict;
    TextTable language_dict;
};
