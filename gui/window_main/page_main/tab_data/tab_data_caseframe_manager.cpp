/*
 * Switches the tab's content to the day view: show_data_by_date builds a new DataByDate and gives
 * its ownership to show_new_frame, returning the plain pointer.
 */
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_manager.h"

#include "gui/gui_manager.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"

CaseFrameManagerTD::CaseFrameManagerTD(QWidget* container, App& app, Gui_Manager& gui, DataTab& tab)
    : CaseFrameManager(container, app, gui), gui_manager(gui), data_tab(tab) {}

DataByDate* CaseFrameManagerTD::show_data_by_date() {
    return show_new_frame(std::make_unique<DataByDate>(this, main_app, gui_manager, data_tab));
}
