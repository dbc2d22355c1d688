/*
 * Lists the unbooked records grouped under their days and folds a day's rows away when its date is
 * clicked. The view builds a day frame for each entry of the tab's day list, and the day frame
 * builds its date label and its rows, which it registers with the tab. The widgets hang in Qt's
 * parent tree while the objects that steer them sit in unique_ptr lists, so destructors empty
 * those lists before the frames go. update() brings colours in line with the present state;
 * refresh() also takes in a new style, language and font. Both run from the view through the days
 * to the rows.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_date.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/form_keys.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"

// ---- BookingDateFrame -----------------------------------------------------------------------------------

BookingDateFrame::BookingDateFrame(QWidget* container, App& app, Gui_Manager&, BookingDayFrame& day,
                                   const QDate& day_date)
    : main_app(app), data_manager(*app.get_data_manager()), day_frame(day), date(day_date) {
    lbl_date = new MyLabel(container, data_manager, date_text());
    lbl_date->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_date->set_width_chars(30);
    lbl_date->setIndent(3);
    // The date frame is no widget itself: the label's enter, leave and press events reach it
    // through this filter.
    lbl_date->installEventFilter(this);
    // A click folds the day.
    reach_by_tab({lbl_date});
    refresh();
}

QString BookingDateFrame::date_text() const {
    static const char* const weekdays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                           "friday", "saturday", "sunday"};
    // Qt counts weekdays from 1 for Monday to 7 for Sunday, so the index is one less: a Wednesday
    // gives 3 and takes weekdays[2].
    return date.toString("dd.MM.yyyy") + "   -   " + data_manager.language_text(weekdays[date.dayOfWeek() - 1]);
}

// Comparing the two flags acts as an exclusive or: an unfolded day under the pointer gives true !=
// true and turns grey, a folded one under it gives false != true and takes the font colour.
void BookingDateFrame::update() {
    // Unfolded in the font colour, folded in grey; the pointer swaps the two.
    bool unfolded_look = day_frame.get_tree_view() != hovered;
    lbl_date->set_text_color(
        style_color(lbl_date->get_style_dict(), unfolded_look ? "font_color" : "highlight_color_grey"));
}

void BookingDateFrame::refresh() {
    lbl_date->refresh_style();
    QFont font(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt());
    font.setBold(true);
    lbl_date->setFont(font);
    // The weekday's name comes from the language table, so the text is built anew in case the
    // language has changed.
    lbl_date->setText(date_text());
    update();
}

bool BookingDateFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbl_date) {
        if (event->type() == QEvent::Enter) {
            hovered = true;
            update();
        } else if (event->type() == QEvent::Leave) {
            hovered = false;
            update();
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            day_frame.fold_day_records();
            // The press ends here and does not reach the label; enter and leave fall through to
            // the base filter and do.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- BookingDayFrame ------------------------------------------------------------------------------------

BookingDayFrame::BookingDayFrame(QWidget* container, App& app, Gui_Manager& gui, BookingTab& tab,
                                 BookingByDate& view, const QList<RecordView>& day_records)
    : data_manager(*app.get_data_manager()) {
    // The first record gives the day its date, so the list has to hold records of one day.
    date_record = day_records.isEmpty() ? QDate() : day_records.first().date_record;
    main_frame = new MyFrame(container, data_manager);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    separator = new MyFrame(main_frame, data_manager);
    separator->setFixedHeight(2);
    separator->set_highlight_thickness(1);
    layout->addWidget(separator);
    // The date frame asks for get_tree_view() while it is being built. That works because
    // tree_view gets its initial true before this body runs.
    date_frame = std::make_unique<BookingDateFrame>(main_frame, app, gui, *this, date_record);
    layout->addWidget(date_frame->lbl_date);
    record_frame_list.reserve(static_cast<size_t>(day_records.size()));
    for (const RecordView& record : day_records) {
        // The last argument makes this day the selection scope of the row, which keeps "select
        // day" from reaching rows of other days.
        auto row = std::make_unique<BookingRecordFrame>(main_frame, app, gui, tab, view, record, this);
        layout->addWidget(row->main_frame);
        tab.add_record_frame(row.get());
        record_frame_list.push_back(std::move(row));
    }
    separator->set_highlight_color(style_color(separator->get_style_dict(), "highlight_color_grey"));
}

// Each row takes itself off the tab's list and deletes its widget when it is destroyed.
BookingDayFrame::~BookingDayFrame() { record_frame_list.clear(); }

void BookingDayFrame::fold_day_records() {
    if (tree_view) {
        fold_up_day_records();
    } else {
        fold_out_day_records();
    }
}

void BookingDayFrame::fold_up_day_records() {
    // Set before date_frame->update(), which reads the flag back to choose its colour; in the
    // other order the date would keep the colour of the unfolded day.
    tree_view = false;
    date_frame->update();
    for (const auto& row : record_frame_list) {
        // Hidden rows stay in the layout and on the tab's list, so unfolding just shows them again
        // with their state kept.
        row->main_frame->hide();
    }
}

void BookingDayFrame::fold_out_day_records() {
    tree_view = true;
    date_frame->update();
    for (const auto& row : record_frame_list) {
        row->main_frame->show();
    }
}

void BookingDayFrame::update() {
    date_frame->update();
    for (const auto& row : record_frame_list) {
        row->update();
    }
}

void BookingDayFrame::refresh() {
    main_frame->refresh_style();
    separator->refresh_style();
    separator->set_highlight_color(style_color(separator->get_style_dict(), "highlight_color_grey"));
    date_frame->refresh();
    for (const auto& row : record_frame_list) {
        row->refresh();
    }
}

// ---- BookingByDate --------------------------------------------------------------------------------------

BookingByDate::BookingByDate(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab)
    : BookingView(container, app, gui_manager, tab) {
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const DayList& days = booking_tab.get_unbooked_record_dict_list_date_list();
    day_frame_list.reserve(static_cast<size_t>(days.size()));
    for (const QList<RecordView>& day : days) {
        auto frame = std::make_unique<BookingDayFrame>(main_frame, main_app, gui, booking_tab, *this, day);
        layout->addWidget(frame->main_frame);
        day_frame_list.push_back(std::move(frame));
    }
    // Takes the spare height, so that a few days stay at the top instead of spreading over the
    // view.
    layout->addStretch(1);
    update();
}

// The days and their rows go while main_frame still stands; the base destructor deletes it
// afterwards.
BookingByDate::~BookingByDate() { day_frame_list.clear(); }

// Here a row is one record, so its passed id is enough to book it; the sum views go by account and
// response text.
void BookingByDate::book_time(const RecordView& record) { data_manager.set_unbooked_times_by_passed_id(record.passed_id); }

void BookingByDate::update() {
    for (const auto& day : day_frame_list) {
        day->update();
    }
}

void BookingByDate::refresh() {
    // Called ahead of the rows' refresh(), which drops their own measures and asks the view for
    // the button height and the notice width again.
    forget_measures();
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame->refresh_style();
    for (const auto& day : day_frame_list) {
        day->refresh();
    }
}
