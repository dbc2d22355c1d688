#pragma once

#include "core/data_tables.h"

class App;
class DataManager;
class Gui_Manager;
class MainWindow;
class MyFrame;
class MyLabel;
class QWidget;

// The status bar along the bottom edge of the main window.
class MainWindowStatus {
public:
    MainWindowStatus(QWidget* container, App& main_app, Gui_Manager& gui, MainWindow& main_window);

    void refresh();

    App& main_app;
    Gui_Manager& gui;
    MainWindow& main_window;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    MyFrame* main_frame = nullptr;

private:
    void apply_colors();
    MyLabel* spacer_ = nullptr;
};
