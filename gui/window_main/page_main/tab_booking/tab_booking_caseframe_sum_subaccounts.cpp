/*
 * Shows unbooked times with subaccounts kept apart from their main account, and books a row by
 * account id and response text. Layout, updating and refreshing come from the sum view it derives
 * from.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum_subaccounts.h"

#include "core/data_manager.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"

BookingBySumSubaccounts::BookingBySumSubaccounts(QWidget* container, App& app, Gui_Manager& gui_manager,
                                                 BookingTab& tab)
    : BookingSumView(container, app, gui_manager, tab, tab.get_unbooked_record_dict_list_sum_subaccounts_list()) {}

void BookingBySumSubaccounts::book_time(const RecordView& record) {
    data_manager.set_unbooked_times_sum_by_account_id(record.account_id, record.response_text);
}
