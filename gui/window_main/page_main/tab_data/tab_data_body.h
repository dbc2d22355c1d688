#pragma once

#include "core/data_tables.h"

class App;
class DataManager;
class DataTab;
class Gui_Manager;
class CaseFrameManagerTD;
class MyFrame;
class QWidget;

// The body of the recorded-times tab: the frame in the scroll area that holds the content switcher.
class DataBody {
public:
    DataBody(QWidget* container, App& main_app, Gui_Manager& gui, DataTab& data_tab);

    void create_main_frame(QWidget* container);
    void refresh();

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    DataTab& data_tab;
    MyFrame* main_frame = nullptr;
    CaseFrameManagerTD* case_frame = nullptr;
};
