#pragma once

#include "core/data_tables.h"

class App;
class DataManager;
class Gui_Manager;
class MainWindow;
class MyFrame;
class QWidget;

// The reminder area at the bottom of the main window, above the status bar. Its rows stand above a
// yellow separator strip.
class MainWindowReminder {
public:
    MainWindowReminder(QWidget* container, App& main_app, Gui_Manager& gui, MainWindow& main_window);

    void refresh();

    App& main_app;
    Gui_Manager& gui;
    MainWindow& main_window;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    MyFrame* main_frame = nullptr;
    MyFrame* separator_strip = nullptr;

private:
    void apply_colors();
};
