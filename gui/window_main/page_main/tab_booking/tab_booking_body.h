#pragma once

#include <QPointer>

#include "core/data_tables.h"

class App;
class DataManager;
class Gui_Manager;
class BookingTab;
class CaseFrameManagerTB;
class MyFrame;
class QWidget;

// The frame in the tab's scroll area that holds the content switcher.
class BookingBody {
public:
    BookingBody(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab);
    void refresh();

    MyFrame* main_frame = nullptr;
    CaseFrameManagerTB* case_frame = nullptr;

private:
    DataManager& data_manager;
};
