#pragma once

#include <QPoint>
#include <optional>

#include "core/data_views.h"
#include "gui/list_selection.h"

class App;
class DataByDate;
class DataManager;
class DataTab;
class Gui_Manager;
class QMenu;
class QWidget;

// The row menu and the date-header menu of the recorded-times tab: one menu for the tab, its entries
// built anew at every opening from the selection at the click.
class DataOptionMenu {
public:
    DataOptionMenu(QWidget* container, App& main_app, Gui_Manager& gui, DataTab& data_tab);

    void build_options(QMenu& menu);
    void build_options_date_frame(QMenu& menu, DataByDate& data_category);
    void popup(const QPoint& global_pos);
    void popup_date_frame(const QPoint& global_pos, DataByDate& data_category);
    void refresh();
    void select_all();
    void ask_delete_record();
    // Several selected records: one confirmation, then all of them in one step.
    void ask_delete_records();
    void edit_record();
    void show_all(DataByDate& data_category);
    void hide_all(DataByDate& data_category);
    void change_date();
    void show_clock_info();

    QMenu* menu() const { return row_menu.menu(); }
    // The record of the single selected row when the row menu was last built.
    std::optional<RecordView> record_dict;

private:
    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    DataTab& data_tab;
    RowMenu row_menu;
};
