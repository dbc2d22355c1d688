/*
 * Lays out summed unbooked times as one column of rows. The base class turns each sum into a
 * record with record_of_sum(), so that sums and single records share one row class; a subclass
 * chooses the list and tells in book_time() how the summed times are found again.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum.h"

#include <QVBoxLayout>

#include "core/data_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"

BookingSumView::BookingSumView(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab,
                               const QList<BookingSumRow>& rows)
    : BookingView(container, app, gui_manager, tab) {
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_frame = new MyFrame(main_frame, data_manager);
    auto* list_layout = new QVBoxLayout(list_frame);
    list_layout->setContentsMargins(0, 0, 0, 0);
    list_layout->setSpacing(0);
    layout->addWidget(list_frame);
    layout->addStretch(1);
    record_frame_list.reserve(static_cast<size_t>(rows.size()));
    for (const BookingSumRow& row : rows) {
        auto frame = std::make_unique<BookingRecordFrame>(list_frame, main_app, gui, booking_tab, *this,
                                                          record_of_sum(row), this);
        list_layout->addWidget(frame->main_frame);
        // The tab gets a plain pointer, which stays valid when the unique_ptr moves into the list
        // below; the row withdraws it in its destructor.
        booking_tab.add_record_frame(frame.get());
        record_frame_list.push_back(std::move(frame));
    }
    update();
}

BookingSumView::~BookingSumView() { record_frame_list.clear(); }

void BookingSumView::update() {
    for (const auto& row : record_frame_list) {
        row->update();
    }
}

void BookingSumView::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame->refresh_style();
    list_frame->refresh_style();
    for (const auto& row : record_frame_list) {
        row->refresh();
    }
}

// The list is read while the base is being built, so the tab must have its sums ready by then.
BookingBySum::BookingBySum(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab)
    : BookingSumView(container, app, gui_manager, tab, tab.get_unbooked_record_dict_list_sum_list()) {}

// A sum carries no passed id of its own, so the main account and the response text identify the
// times behind it.
void BookingBySum::book_time(const RecordView& record) {
    data_manager.set_unbooked_times_sum_by_main_id(record.main_id, record.response_text);
}
