#pragma once

#include <QList>

#include "core/data_tables.h"

class App;
class DataManager;
class DataTab;
class Gui_Manager;
class MyButton;
class MyFrame;
class MyLabel;
class QWidget;

// The head of the recorded-times tab: the button band (new record, month summary, export) and the
// column header above the rows.
class DataHead {
public:
    DataHead(QWidget* container, App& main_app, Gui_Manager& gui, DataTab& data_tab);

    void create_main_frame(QWidget* container);
    void update();
    void refresh();
    void create_main_head();
    void show_summary();
    void update_main_head();
    void refresh_main_head();
    void create_table_head();
    void update_table_head();
    void refresh_table_head();

    // The hours caption with its unit.
    QString hours_caption() const;

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    DataTab& data_tab;
    MyFrame* main_frame = nullptr;
    MyFrame* main_head_frame = nullptr;
    MyButton* btn_new_record = nullptr;
    MyButton* btn_summary = nullptr;
    MyButton* btn_export = nullptr;
    MyFrame* table_head_frame = nullptr;
    MyLabel* lbl_name = nullptr;
    MyLabel* lbl_response_text = nullptr;
    MyLabel* lbl_hours = nullptr;
    MyLabel* lbl_status = nullptr;

private:
    // A cell of the column header; a width of 0 stretches.
    struct Cell {
        MyFrame* frame = nullptr;
        int width_chars = 0;
        int spacer_chars = 0;
    };
    MyFrame* make_cell(MyLabel** caption, int width_chars, int spacer_chars);
    MyFrame* status_cell = nullptr;
    void size_cell(const Cell& cell);

    TextTable style_dict;
    QList<Cell> cells;
    MyFrame* strip = nullptr;
};
