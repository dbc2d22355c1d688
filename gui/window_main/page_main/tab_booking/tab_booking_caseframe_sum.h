#pragma once

#include "gui/window_main/page_main/tab_booking/tab_booking_record.h"

// A sum view: its rows in one column; the whole view is one selection scope.
class BookingSumView : public BookingView {
public:
    BookingSumView(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab,
                   const QList<BookingSumRow>& rows);
    ~BookingSumView() override;
    void update() override;
    void refresh() override;

    const std::vector<std::unique_ptr<BookingRecordFrame>>& get_record_frame_list() const {
        return record_frame_list;
    }

protected:
    MyFrame* list_frame = nullptr;
    std::vector<std::unique_ptr<BookingRecordFrame>> record_frame_list;
};

// Summed per main account and response text.
class BookingBySum : public BookingSumView {
public:
    BookingBySum(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab);
    void book_time(const RecordView& record) override;
};
