#include "gui/window_main/page_main/tab_booking/tab_booking.h"

#include "core/data_manager.h"
#include "gui/gui_manager.h"

BookingTab::BookingTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : SwitchedNotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
}

QString BookingTab::headline() const { return data_manager.language_text("booking"); }
