#pragma once

#include <QPoint>
#include <memory>

#include "core/data_tables.h"

class App;
class DataManager;
class Gui_Manager;
class BookingTab;
class BookingRecordFrame;
class QMenu;
class QWidget;
class RowMenu;

// The one row menu of the booking tab, rebuilt at every opening from the tab's selection.
class BookingOptionMenu {
public:
    BookingOptionMenu(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab);
    ~BookingOptionMenu();

    void build_options(QMenu& menu);
    void popup(const QPoint& global_pos);
    void refresh();
    void select_all();
    void copie_data();
    void show_clock_info();
    QMenu* menu() const;

private:
    BookingRecordFrame* first_selected() const;

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    BookingTab& booking_tab;
    std::unique_ptr<RowMenu> row_menu;
};
