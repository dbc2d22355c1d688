/*
 * Switches the booking tab's content between the sum views and the view by date. A call builds a
 * new view and moves its ownership into show_new_frame(), which returns a plain pointer to it. The
 * view constructors read the tab's record lists at once, so those lists must be up to date before
 * the call.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_manager.h"

#include "gui/gui_manager.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_date.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum_subaccounts.h"

CaseFrameManagerTB::CaseFrameManagerTB(QWidget* container, App& app, Gui_Manager& gui, BookingTab& tab)
    : CaseFrameManager(container, app, gui), gui_manager(gui), booking_tab(tab) {}

BookingBySum* CaseFrameManagerTB::show_booking_by_sum() {
    return show_new_frame(std::make_unique<BookingBySum>(this, main_app, gui_manager, booking_tab));
}

BookingBySumSubaccounts* CaseFrameManagerTB::show_booking_by_sum_subaccounts() {
    return show_new_frame(std::make_unique<BookingBySumSubaccounts>(this, main_app, gui_manager, booking_tab));
}

BookingByDate* CaseFrameManagerTB::show_booking_by_date() {
    return show_new_frame(std::make_unique<BookingByDate>(this, main_app, gui_manager, booking_tab));
}
