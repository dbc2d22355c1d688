#pragma once

#include <QDate>

#include "gui/window_main/page_main/tab_booking/tab_booking_record.h"

class BookingByDate;
class BookingDayFrame;

// The date of a day: day.month.year and the weekday; greyed while the day is folded, the two colours
// swapped under the pointer; a click folds or unfolds the day.
class BookingDateFrame : public QObject {
public:
    BookingDateFrame(QWidget* container, App& main_app, Gui_Manager& gui, BookingDayFrame& day_frame,
                     const QDate& date);
    void update();
    void refresh();
    QString date_text() const;

    MyLabel* lbl_date = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& main_app;
    DataManager& data_manager;
    BookingDayFrame& day_frame;
    QDate date;
    bool hovered = false;
};

// One day of the view by date: a separator line, the date, the day's rows. A selection scope.
class BookingDayFrame {
public:
    BookingDayFrame(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab,
                    BookingByDate& view, const QList<RecordView>& day_records);
    ~BookingDayFrame();

    void fold_day_records();
    void fold_up_day_records();
    void fold_out_day_records();
    void update();
    void refresh();

    bool get_tree_view() const { return tree_view; }
    QDate get_date_record() const { return date_record; }
    const std::vector<std::unique_ptr<BookingRecordFrame>>& get_record_frame_list() const {
        return record_frame_list;
    }
    BookingDateFrame* get_date_frame() const { return date_frame.get(); }

    MyFrame* main_frame = nullptr;

private:
    DataManager& data_manager;
    MyFrame* separator = nullptr;
    QDate date_record;
    bool tree_view = true;
    std::unique_ptr<BookingDateFrame> date_frame;
    std::vector<std::unique_ptr<BookingRecordFrame>> record_frame_list;
};

// Record by record under their day, the newest day first; each day is a selection scope.
class BookingByDate : public BookingView {
public:
    BookingByDate(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab);
    ~BookingByDate() override;
    void book_time(const RecordView& record) override;
    void update() override;
    void refresh() override;

    const std::vector<std::unique_ptr<BookingDayFrame>>& get_day_frame_list() const { return day_frame_list; }

private:
    std::vector<std::unique_ptr<BookingDayFrame>> day_frame_list;
};
