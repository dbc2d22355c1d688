#pragma once

#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum.h"

// Summed per account (main or sub) and response text.
class BookingBySumSubaccounts : public BookingSumView {
public:
    BookingBySumSubaccounts(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab);
    void book_time(const RecordView& record) override;
};
