#pragma once

#include "gui/gui_caseframe_manager.h"

class BookingTab;
class BookingBySum;
class BookingBySumSubaccounts;
class BookingByDate;
class Gui_Manager;

// The booking tab's content switcher: the empty and the loading frame, or one freshly built view.
class CaseFrameManagerTB : public CaseFrameManager {
    Q_OBJECT
public:
    CaseFrameManagerTB(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab);

    BookingBySum* show_booking_by_sum();
    BookingBySumSubaccounts* show_booking_by_sum_subaccounts();
    BookingByDate* show_booking_by_date();

private:
    Gui_Manager& gui_manager;
    BookingTab& booking_tab;
};
