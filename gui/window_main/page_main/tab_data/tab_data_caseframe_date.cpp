/*
 * Builds the day view: a date head with totals for each day and under it the day's record rows,
 * which can be folded away. DataByDate reads the tab's loaded list when it is built and makes a
 * DataDayFrame per day, which builds its rows, adds up their hours and hands the totals to its
 * DataDateFrame. Clicks go the other way: the head catches them in its event filter and asks the
 * day to fold, and the day sets tree_view, recolours the head and tells the tab. Changed records
 * need a newly built view, since update and refresh work on the existing rows.
 */
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/keyboard_menu.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_data/tab_data_optionmenu.h"
#include "gui/window_main/page_main/tab_data/tab_data_record.h"

namespace {

// In the order of QDate::dayOfWeek, which counts Monday as 1 and Sunday as 7: a Wednesday gives 3
// and so index 2.
const char* const kWeekdayKeys[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};

// Guards the date menu. In other states a right click on the head is taken but does nothing.
bool in_allowed_state(const App& app) {
    QString state = app.get_action_state();
    return state == "normal" || state == "endofwork";
}

}  // namespace

// ================================================================================================
// DataDateFrame
// ================================================================================================

DataDateFrame::DataDateFrame(QWidget* container, App& app, Gui_Manager& gui_manager, DataDayFrame& day,
                             const QDate& date)
    : date_record(date),
      main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      day_frame(day),
      style_dict(data_manager.get_style_dict()) {
    create_main_frame(container);
}

DataDateFrame::~DataDateFrame() = default;

void DataDateFrame::create_main_frame(QWidget* container) {
    main_frame = new MyFrame(container, data_manager);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    separator = new MyFrame(main_frame, data_manager);
    separator->setFixedHeight(1);
    layout->addWidget(separator);
    row_frame = new MyFrame(main_frame, data_manager);
    layout->addWidget(row_frame);
    auto* row = new QHBoxLayout(row_frame);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(10);
    lbl_date = new MyLabel(row_frame, data_manager);
    lbl_date->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_work_time = new MyLabel(row_frame, data_manager);
    lbl_work_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_booking_rate = new MyLabel(row_frame, data_manager);
    lbl_booking_rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(lbl_date);
    row->addWidget(lbl_work_time);
    row->addWidget(lbl_booking_rate);
    row->addStretch(1);
    row_frame->installEventFilter(this);
    for (MyLabel* label : {lbl_date, lbl_work_time, lbl_booking_rate}) {
        // An event filter sees only the events of the object it is installed on, so the labels
        // need it as well as the row around them.
        label->installEventFilter(this);
    }
    // The date is where a click folds the day; the day's figures fold it too, but one stop is enough.
    reach_by_tab({lbl_date});
    // The keyboard way to the menu ends in right_clicked too, so it passes the same state check as
    // the mouse.
    KeyboardMenu::watch(row_frame, [this](const QPoint& place) { right_clicked(place); });
    apply_fonts_and_colors();
    apply_texts();
}

// Runs at construction and on each refresh, because font, size and colours come from settings that
// can change while the view exists. It reads style_dict, which must be up to date by then.
void DataDateFrame::apply_fonts_and_colors() {
    QFont font(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt());
    font.setBold(true);
    for (MyLabel* label : {lbl_date, lbl_work_time, lbl_booking_rate}) {
        label->setFont(font);
    }
    // The widths follow the bold font.
    lbl_date->set_min_width_chars(25);
    lbl_work_time->set_min_width_chars(6);
    lbl_booking_rate->set_min_width_chars(6);
    separator->set_background_color(style_color(style_dict, "highlight_color_grey"));
}

void DataDateFrame::apply_texts() {
    // An invalid date, as a day without records has, returns 0 from dayOfWeek and would index
    // before the table; the weekday stays empty instead.
    QString weekday = date_record.isValid() ? data_manager.language_text(kWeekdayKeys[date_record.dayOfWeek() - 1])
                                            : QString();
    lbl_date->setText(date_record.toString("dd.MM.yyyy") + "   -   " + weekday);
    // The totals are kept as numbers so that they can be written again in a new language. Before
    // the first set call they are unset, and the labels stay blank.
    if (work_time) {
        set_work_time(*work_time);
    }
    if (booking_rate) {
        set_booking_rate(*booking_rate);
    }
}

void DataDateFrame::set_work_time(double hours) {
    work_time = hours;
    const QString language = main_app.get_setting("language_name");
    // Below an hour the tenths of an hour say too little ("0 h" for a few minutes): minutes instead.
    const double minutes = numbers::round_half_even(hours * 60, 0);
    // The rounded minutes decide, not the hours, so that "60 min" never appears. 0.25 hours gives
    // 15 and is shown in minutes; 0.995 hours gives 59.7, rounds to 60 and is shown in hours.
    if (minutes < 60) {
        lbl_work_time->setText(numbers::format_for_language(minutes, 0, language) + " " +
                               data_manager.language_text("min"));
        return;
    }
    lbl_work_time->setText(numbers::format_for_language(hours, 1, language, true) + " " +
                           data_manager.language_text("hours_abbreviation"));
}

void DataDateFrame::set_booking_rate(double percent) {
    // Kept for apply_texts, which formats it again after a change of language.
    booking_rate = percent;
    lbl_booking_rate->setText(
        numbers::format_for_language(percent, 0, main_app.get_setting("language_name"), true) + " %");
}

void DataDateFrame::set_label_color(const QColor& color) {
    for (MyLabel* label : {lbl_date, lbl_work_time, lbl_booking_rate}) {
        label->set_text_color(color);
    }
}

void DataDateFrame::update() {
    QColor unfolded = style_color(style_dict, "font_color");
    QColor folded = style_color(style_dict, "highlight_color_grey");
    // Hovering shows the colour the head would have after a click. Unfolded and not hovered: true
    // != false, the normal font colour. Unfolded and hovered: true != true is false, so grey.
    // Folded and hovered: normal again.
    bool shown_unfolded = day_frame.tree_view != hovered;
    set_label_color(shown_unfolded ? unfolded : folded);
}

void DataDateFrame::right_clicked(const QPoint& global_pos) {
    if (!in_allowed_state(main_app)) {
        return;
    }
    DataTab& tab = day_frame.data_tab;
    // The date menu concerns the view as a whole, so selected rows are dropped before it opens,
    // and it gets the DataByDate rather than this single day.
    tab.reset_clicked_record_frame_list();
    tab.option_menu().popup_date_frame(global_pos, day_frame.data_category);
}

void DataDateFrame::refresh() {
    // The table is a copy held by this object. It must be fetched anew before the steps below,
    // which take their colours from it.
    style_dict = data_manager.get_style_dict();
    refresh_style_tree(main_frame);
    apply_fonts_and_colors();
    apply_texts();
    update();
}

// Returning true ends the handling of a press here: a left press on a label, or a right press
// anywhere on the head. A left press beside the labels is not taken and travels on.
bool DataDateFrame::eventFilter(QObject* watched, QEvent* event) {
    bool on_label = watched == lbl_date || watched == lbl_work_time || watched == lbl_booking_rate;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && on_label) {
            // The pointer is still over the label after the click, so hovered stays true and the
            // colour turns to the preview of the next click.
            day_frame.fold_day_records();
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            right_clicked(mouse->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::Enter:
        // Only the labels count as hovered, because only they fold the day on a click.
        if (on_label) {
            hovered = true;
            update();
        }
        break;
    case QEvent::Leave:
        if (on_label) {
            hovered = false;
            update();
        }
        break;
    default:
        break;
    }
    return false;
}

// ================================================================================================
// DataDayFrame
// ================================================================================================

DataDayFrame::DataDayFrame(QWidget* container, App& app, Gui_Manager& gui_manager, DataTab& tab,
                           DataByDate& category, const QList<RecordView>& records)
    : date_record(records.isEmpty() ? QDate() : records.first().date_record),
      day_record_list(records),
      data_category(category),
      data_tab(tab),
      main_app(app),
      gui(gui_manager) {
    // For an empty record list date_record is an invalid date, which the head and the fold lookup
    // have to cope with.
    create_main_frame(container);
}

// Rows hold references to this day and go first, while its other members still exist. The widget
// main_frame is not deleted here; it belongs to its Qt parent.
DataDayFrame::~DataDayFrame() {
    record_frame_list.clear();
    date_frame.reset();
}

// Builds the head and then the rows, adding up the totals in the same loop, so the head gets its
// figures only after the last row. The fold comes last because it acts on the finished row list.
void DataDayFrame::create_main_frame(QWidget* container) {
    DataManager& data_manager = *main_app.get_data_manager();
    main_frame = new MyFrame(container, data_manager);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    date_frame = std::make_unique<DataDateFrame>(main_frame, main_app, gui, *this, date_record);
    layout->addWidget(date_frame->main_frame);

    double work_time = 0;
    double bookable_time = 0;
    bool unfold = false;
    record_frame_list.reserve(static_cast<size_t>(day_record_list.size()));
    for (const RecordView& record : day_record_list) {
        auto row = std::make_unique<DataRecordFrame>(main_frame, main_app, gui, data_tab, data_category, record, *this);
        // Built hidden: the fold decides below, and a hidden row is not laid out.
        row->main_frame->setVisible(false);
        layout->addWidget(row->main_frame);
        record_frame_list.push_back(std::move(row));
        work_time += record.hours;
        // Only the value 1 adds to the bookable hours, while the test below takes any value other
        // than 0. A record with another value can therefore unfold the day without raising its
        // booking rate.
        if (record.bookable == 1) {
            bookable_time += record.hours;
        }
        // One record that is not booked yet and not marked as unbookable is enough to unfold the
        // day, so open work is visible.
        if (record.booked == 0 && record.bookable != 0) {
            unfold = true;
        }
    }
    // The tests avoid a division by zero. Three hours with bookable 1 and one hour with 0 give 3 /
    // 4 * 100 = 75 percent.
    double booking_rate = work_time != 0 && bookable_time != 0 ? bookable_time / work_time * 100 : 0;
    // A day whose hours add up to zero gets no figures at all; both labels stay blank.
    if (work_time != 0) {
        date_frame->set_work_time(work_time);
        if (main_app.get_setting("booking_rate_details") == "on") {
            date_frame->set_booking_rate(booking_rate);
        }
    }
    // What the user chose for this date wins over the rule from the records. The fold calls below
    // do not store anything, so an automatic fold is never mistaken for a choice.
    unfold = data_tab.chosen_fold(date_record).value_or(unfold);
    if (unfold) {
        fold_out_day_records();
    } else {
        fold_up_day_records();
    }
}

// The pointers are borrowed: the day keeps ownership, and they end with it at the latest.
QList<DataRecordFrame*> DataDayFrame::get_record_frame_list() const {
    QList<DataRecordFrame*> rows;
    rows.reserve(static_cast<qsizetype>(record_frame_list.size()));
    for (const auto& row : record_frame_list) {
        rows.append(row.get());
    }
    return rows;
}

void DataDayFrame::fold_day_records() {
    if (tree_view) {
        fold_up_day_records();
    } else {
        fold_out_day_records();
    }
    // Stored after the toggle, so tree_view already holds the new state. This is the path for a
    // click on the head.
    data_tab.choose_fold(date_record, tree_view);
}

void DataDayFrame::fold_up_day_records() {
    // Without rows there is nothing to fold, and tree_view keeps its value.
    if (record_frame_list.empty()) {
        return;
    }
    tree_view = false;
    // The head takes its colour from tree_view, so the flag must be set before this call.
    date_frame->update();
    for (const auto& row : record_frame_list) {
        row->main_frame->setVisible(false);
    }
}

void DataDayFrame::fold_out_day_records() {
    if (record_frame_list.empty()) {
        return;
    }
    tree_view = true;
    date_frame->update();
    for (const auto& row : record_frame_list) {
        row->main_frame->setVisible(true);
    }
}

void DataDayFrame::update() {
    date_frame->update();
    for (const auto& row : record_frame_list) {
        row->update();
    }
}

void DataDayFrame::refresh() {
    main_frame->refresh_style();
    date_frame->refresh();
    for (const auto& row : record_frame_list) {
        row->refresh();
    }
}

// ================================================================================================
// DataByDate
// ================================================================================================

DataByDate::DataByDate(QWidget* container, App& app, Gui_Manager& gui_manager, DataTab& tab)
    : data_tab(tab), main_app(app), data_manager(*app.get_data_manager()), gui(gui_manager) {
    create_main_frame(container);
}

DataByDate::~DataByDate() {
    // The day objects go before the widgets, because they hold plain pointers into the tree that
    // main_frame owns.
    day_frame_list.clear();
    // The QPointer is null if a Qt parent has already deleted the frame; deleting null does
    // nothing, so the frame is not freed twice.
    delete main_frame.data();
}

void DataByDate::create_main_frame(QWidget* container) {
    main_frame = new MyFrame(container, data_manager);
    auto* outer = new QVBoxLayout(main_frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    inner_frame = new MyFrame(main_frame, data_manager);
    outer->addWidget(inner_frame);
    // The stretch takes the spare height, so a few days stay at the top instead of spreading over
    // the page.
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(inner_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const DayList& days = data_tab.get_record_dict_list_date_list();
    day_frame_list.reserve(static_cast<size_t>(days.size()));
    for (const QList<RecordView>& day : days) {
        // Rows and head keep references to their day frame. Holding it by unique_ptr keeps its
        // address fixed while the vector is filled. The day also copies its list of records, so
        // the tab may replace its own list later.
        auto frame = std::make_unique<DataDayFrame>(inner_frame, main_app, gui, data_tab, *this, day);
        layout->addWidget(frame->main_frame);
        day_frame_list.push_back(std::move(frame));
    }
    update();
}

void DataByDate::expand_all_date_frames() {
    for (const auto& day : day_frame_list) {
        // Calls the unfolding directly, since fold_day_records toggles and would close the days
        // that are already open.
        day->fold_out_day_records();
        // Stored day by day, so a view built anew opens the same days; dates outside this view
        // keep their own entry or have none.
        data_tab.choose_fold(day->date_record, true);
    }
}

void DataByDate::collapse_all_date_frames() {
    for (const auto& day : day_frame_list) {
        day->fold_up_day_records();
        data_tab.choose_fold(day->date_record, false);
    }
}

void DataByDate::update() {
    for (const auto& day : day_frame_list) {
        day->update();
    }
}

void DataByDate::refresh() {
    if (main_frame) {
        main_frame->refresh_style();
        inner_frame->refresh_style();
    }
    for (const auto& day : day_frame_list) {
        day->refresh();
    }
    // Comes after the refresh, so that heads and rows are coloured from the styles just read.
    update();
}
