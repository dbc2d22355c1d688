/*
 * Runs the status bar of the main window: times, booking rate, coloured band and symbols, along
 * with automatic minimizing and sleep mode. A tick reader calls auto_update_status_frame, which
 * writes the figures, lets the two automatic actions decide, and paints the band last so that it
 * shows the state they leave behind. Clicks lead to the work-time table or study mode, right
 * clicks to a menu that starts or ends a break. When sleep mode begins, a SleepModeinfo dialog
 * opens and acts on the program through the callbacks in SleepModeActions. Hover flags and the
 * backup flag are shared state that the repaint respects.
 */
#include "gui/window_main/main_window_status.h"
#include "gui/window_main/session_info_rows.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>
#include <algorithm>
#include <exception>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "core/time_source.h"
#include "gui/dialogs.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/second_tick.h"
#include "gui/status_scheme.h"
#include "gui/style_classes/standing_out.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/main_window_reminder.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

namespace {

// A threshold setting in hours; a text that is no number never lets the action fire.
std::optional<double> hours_setting(const App& app, const QString& key, double divisor = 1.0) {
    std::optional<double> value = numbers::from_stored(app.get_setting(key));
    if (!value) {
        return std::nullopt;
    }
    // The divisor brings settings kept in minutes to hours: "30" with 60.0 gives 0.5.
    return *value / divisor;
}

// The result is signed: a from later than to gives a negative value, which stays below any
// positive threshold.
double hours_between(const QDateTime& from, const QDateTime& to) {
    return Clock::float_hourdelta(std::chrono::milliseconds(from.msecsTo(to)));
}

}  // namespace

// The test is made on the formatted time, so a clock that would be listed with 00:00:00 is left
// out. The order is that of the data manager's list.
QList<MainAccountClock*> active_main_clocks(DataManager& data_manager) {
    QList<MainAccountClock*> clocks;
    for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
        if (Clock::str_timedelta(clock->get_total_time_sum()) != "00:00:00") {
            clocks.append(clock);
        }
    }
    return clocks;
}

// Share of the working time that can be booked, in whole percent. It goes by the active clocks, so
// a clock that is not bookable but still reads 00:00:00 does not lower the rate.
BookingRate booking_rate(DataManager& data_manager) {
    BookingRate rate;
    rate.work = data_manager.get_work_time();
    for (MainAccountClock* clock : active_main_clocks(data_manager)) {
        if (clock->get_bookable() == 0) {
            rate.any_not_bookable = true;
            rate.not_bookable += clock->get_total_time_sum();
        }
    }
    // The order of the cases matters: without time on a clock that is not bookable the rate is
    // 100, even when no work is recorded yet. The test for zero work then comes before the
    // division by it.
    if (!rate.any_not_bookable) {
        rate.percent = 100;
    } else if (Clock::str_timedelta(rate.work) == "00:00:00") {
        rate.percent = 0;
    } else {
        // Both counts are cast first, as a division of whole numbers would cut the share to 0.
        // With 8 hours of work and 1 hour not bookable the share is 0.125, and 87.5 is rounded
        // half to even, to 88.
        double share =
            static_cast<double>(rate.not_bookable.count()) / static_cast<double>(rate.work.count());
        rate.percent = static_cast<int>(numbers::round_half_even((1.0 - share) * 100.0, 0));
    }
    return rate;
}

// ================================================================================================
// MainWindowStatusOptionMenu
// ================================================================================================

MainWindowStatusOptionMenu::MainWindowStatusOptionMenu(QWidget* parent, App& app, Gui_Manager& gui_manager)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      container(parent),
      row_menu_(parent, data_manager) {
    refresh();
}

void MainWindowStatusOptionMenu::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    row_menu_.refresh();
}

// Fills the menu without showing it; clearing first keeps repeated calls from doubling the entry.
// popup() hands add_options to the row menu instead.
void MainWindowStatusOptionMenu::build_options() {
    row_menu_.menu()->clear();
    add_options(*row_menu_.menu());
}

// Adds one entry at most. Outside the "normal" state there is none; with no running pause clock it
// is "break"; during a break it is "end_break", provided there is a last active clock to go back
// to.
void MainWindowStatusOptionMenu::add_options(QMenu& menu) {
    if (main_app.get_action_state() != "normal") {
        return;
    }
    InfoClock* pause_clock = data_manager.get_pause_clock();
    if (pause_clock == nullptr || !pause_clock->get_runninig()) {
        menu.addAction(data_manager.language_text("break"), [this] { activate_pause(); });
        return;
    }
    if (AccountClock* clock = data_manager.get_last_active_clock()) {
        menu.addAction(data_manager.language_text("end_break"), [this, clock] { activate_clock(clock); });
    }
}

void MainWindowStatusOptionMenu::popup(const QPoint& global_pos) {
    row_menu_.popup(global_pos, [this](QMenu& menu) { add_options(menu); });
}

void MainWindowStatusOptionMenu::activate_pause() {
    // The capture tab is asked for at the moment of the choice, and without one the choice has no
    // effect.
    if (CaptureTab* capture = gui.capture_tab()) {
        capture->head->activate_pause();
    }
}

void MainWindowStatusOptionMenu::activate_clock(AccountClock* clock) {
    if (CaptureTab* capture = gui.capture_tab()) {
        capture->body->activate_clock_by_clock_instance(clock);
    }
}

// ================================================================================================
// MainWindowStatus
// ================================================================================================

MainWindowStatus::MainWindowStatus(QWidget* container, App& app, Gui_Manager& gui_manager, MainWindow& window)
    : main_app(app), data_manager(gui_manager.data_manager), gui(gui_manager), main_window(window) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame = new MyFrame(container, data_manager);
    main_frame->setObjectName("status_frame");
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(5, 2, 5, 2);
    layout->setSpacing(0);
    // Adds the label to the layout as it creates it, so the order of the calls below is the order
    // on the bar from left to right. A width of 0 sets no minimum.
    auto label = [this, layout](const QString& text, int width_chars, Qt::Alignment anchor) {
        auto* new_label = new MyLabel(main_frame, data_manager, text);
        // Captions and figures keep their widths, but a longer text of a language still shows whole.
        if (width_chars > 0) {
            new_label->set_min_width_chars(width_chars);
        }
        new_label->setAlignment(anchor | Qt::AlignVCenter);
        layout->addWidget(new_label);
        return new_label;
    };
    lbl_study_mode = label(QString::fromUtf8("🎓"), 5, Qt::AlignHCenter);
    lbl_status_text = label(QString(), 0, Qt::AlignLeft);
    // An account's name may be longer than the room the figures leave: it ends in "…" rather than
    // running under them.
    lbl_status_text->set_elide(true);
    // The stretch takes up the free room, which keeps the status text at the left and the figures
    // and symbols at the right.
    layout->addStretch(1);
    lbl_rate_text = label(QString(), 7, Qt::AlignRight);
    lbl_rate = label(QString(), 5, Qt::AlignLeft);
    lbl_work_time_text = label(QString(), 14, Qt::AlignRight);
    lbl_work_time = label(QString(), 8, Qt::AlignLeft);
    lbl_break_time_text = label(QString(), 10, Qt::AlignRight);
    lbl_break_time = label(QString(), 8, Qt::AlignLeft);
    lbl_info = label(QString::fromUtf8("📊"), 5, Qt::AlignHCenter);
    lbl_backup = label(QString::fromUtf8("🗘"), 4, Qt::AlignLeft);
    set_captions();

    backup_ttp = new CreateToolTip(lbl_backup, main_app, -350, 30,
                                   data_manager.language_text("data_are_stored_temporarily"));
    // The symbols have no menu of their own, and their right clicks do not reach the bar either.
    for (MyLabel* symbol : {lbl_study_mode, lbl_info, lbl_backup}) {
        symbol->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    // The way into study mode and the work-time table are reached by keyboard too, and the backup mark
    // tells its tip there as to the pointer.
    reach_by_tab({lbl_study_mode, lbl_info, lbl_backup});
    backup_ttp->show_on_keyboard_focus();
    // The filter goes on the bar and its text labels, so a right click on any of them opens the
    // same menu. A new text label has to be added here and to the list in update_band.
    for (QWidget* widget :
         {static_cast<QWidget*>(main_frame), static_cast<QWidget*>(lbl_status_text),
          static_cast<QWidget*>(lbl_rate_text), static_cast<QWidget*>(lbl_rate),
          static_cast<QWidget*>(lbl_work_time_text), static_cast<QWidget*>(lbl_work_time),
          static_cast<QWidget*>(lbl_break_time_text), static_cast<QWidget*>(lbl_break_time)}) {
        widget->installEventFilter(this);
    }
    QObject::connect(lbl_info, &MyLabel::clicked, this, [this] { info_work_time(); });
    QObject::connect(lbl_study_mode, &MyLabel::clicked, this, [this] { open_study_mode(); });
    HoverHook::watch(
        lbl_info, [this] { info_enter(); }, [this] { info_leave(); });
    HoverHook::watch(
        lbl_study_mode, [this] { study_mode_enter(); }, [this] { study_mode_leave(); });

    // Must exist before a right click arrives, since right_clicked uses it without a test.
    option_menu = std::make_unique<MainWindowStatusOptionMenu>(main_frame, main_app, gui);
    paint_backup_mark();
    tick_reader = gui.second_tick().add_reader(
        main_frame, [this](const QDateTime& utc) { auto_update_status_frame(utc); });
    // A first pass at once, so the bar is filled without waiting for the tick.
    start_auto_update_status_frame();
}

// The reader's lambda holds this, so it is taken out before the object goes; a later tick would
// otherwise call into a destroyed bar.
MainWindowStatus::~MainWindowStatus() { gui.second_tick().remove_reader(tick_reader); }

void MainWindowStatus::set_captions() {
    // The status text gives way to the figures only down to the longest of the bar's own words.
    int widest = 0;
    // The words are measured in the current language and font, so this has to run again after
    // either changes; refresh() sees to that.
    for (const char* key : {"without_allocation", "break", "recording_closed", "locked"}) {
        widest = std::max(widest, lbl_status_text->fontMetrics().horizontalAdvance(data_manager.language_text(key)));
    }
    const QMargins margins = lbl_status_text->contentsMargins();
    // The label's margin counts on both sides, with 2 pixels to spare. A widest word of 60 pixels,
    // a margin of 3 and no contents margins give 60 + 6 + 2 = 68.
    lbl_status_text->setMinimumWidth(widest + 2 * lbl_status_text->margin() + 2 + margins.left() + margins.right());
    lbl_work_time_text->setText(data_manager.language_text("working_time") + ": ");
    lbl_break_time_text->setText(data_manager.language_text("break_time") + ": ");
    lbl_rate_text->setText(main_app.get_setting("booking_rate_details") == "on"
                               ? data_manager.language_text("rate") + ": "
                               : QString());
}

// Returning true ends the handling of the right click here, so it does not open a second menu
// further up. Other events pass on unchanged.
bool MainWindowStatus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        right_clicked(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Runs a full pass outside the tick, for the start, a refresh and the end of a hover. Such a pass
// also counts for refresh_rate_counter and may set off the automatic actions.
void MainWindowStatus::start_auto_update_status_frame() {
    auto_update_status_frame(main_app.time().now_utc());
}

// The shown times are taken at the tick's own moment, while the automatic actions compare with the
// local time. An exception skips the remaining steps of this pass, and the next tick starts again
// from the top.
void MainWindowStatus::auto_update_status_frame(const QDateTime& utc) {
    try {
        InfoClock* pause_clock = data_manager.get_pause_clock();
        lbl_work_time->setText(Clock::str_timedelta(data_manager.get_work_time_at(utc)));
        lbl_break_time->setText(
            Clock::str_timedelta(pause_clock != nullptr ? pause_clock->get_total_time_at(utc) : Span{0}));
        update_rate();
        QDateTime now = main_app.time().now_local();
        check_auto_minimize(now);
        check_sleep_mode(now);
        update_band();
    } catch (const std::exception& error) {
        // The loop keeps running: a failing read must not stop the status bar or the automatic actions.
        qWarning() << "status loop:" << error.what();
    }
}

// One condition for the mark's colour, the hover and the click, so the mark does not look ready
// while a click does nothing.
bool MainWindowStatus::study_mode_possible() const {
    InfoClock* work_clock = data_manager.get_work_clock();
    return main_app.get_action_state() == "normal" && work_clock != nullptr && work_clock->get_runninig();
}

// With the setting off, both labels are emptied and the counter stands still. Once it is on again
// the caption is back at once, but the figure waits until the counter is due.
void MainWindowStatus::update_rate() {
    if (main_app.get_setting("booking_rate_details") != "on") {
        lbl_rate_text->setText(QString());
        lbl_rate->setText(QString());
        return;
    }
    lbl_rate_text->setText(data_manager.language_text("rate") + ": ");
    // "Reached" and not "equals": while the clock list is empty the counter grows past 3.
    if (!data_manager.get_main_account_clock_list().isEmpty() && refresh_rate_counter >= 3) {
        // From 0, three passes only count up to 3 and the fourth works out the rate again. This
        // spares going through the clocks on each tick, at the price of a figure a few passes old.
        refresh_rate_counter = 0;
        lbl_rate->setText(QString::number(booking_rate(data_manager).percent) + " %");
    } else {
        ++refresh_rate_counter;
    }
}

// Minimizes the main window after a time without interaction. The guards leave it alone while the
// program sleeps, is not in the "normal" state, or has its root window disabled.
void MainWindowStatus::check_auto_minimize(const QDateTime& now) {
    if (main_app.get_setting("auto_minimize_mode") != "on" || gui.get_sleeping() ||
        main_app.get_action_state() != "normal" || !gui.status_main_window ||
        gui.is_main_window_minimized() || gui.get_root_window_disabled()) {
        return;
    }
    // A menu or drop-down of the program stands open (a row menu, a combobox list): the user is in the
    // middle of a choice, which would be lost with the window.
    if (QApplication::activePopupWidget() != nullptr) {
        return;
    }
    std::optional<QDateTime> last = data_manager.get_last_tracked_interaction();
    std::optional<double> threshold =
        hours_setting(main_app, "minimize_mode_without_interaction_minutes", 60.0);
    // Without a recorded interaction or a readable threshold there is nothing to compare, so the
    // window stays open.
    if (!last || !threshold) {
        return;
    }
    // Reaching the limit is enough: with a setting of "30" and the last interaction at 10:00, the
    // window goes at 10:30.
    if (hours_between(*last, now) >= *threshold) {
        gui.minimize_main_window();
    }
}

// Sleep mode needs a running work clock and two limits reached together: a long enough recording
// and a long enough idle time. If one of the four values is missing, nothing happens.
void MainWindowStatus::check_sleep_mode(const QDateTime& now) {
    InfoClock* work_clock = data_manager.get_work_clock();
    if (main_app.get_setting("sleep_mode") != "on" || main_app.get_action_state() != "normal" ||
        work_clock == nullptr || !work_clock->get_runninig()) {
        return;
    }
    std::optional<QDateTime> start = data_manager.get_start_timestamp();
    std::optional<QDateTime> last = data_manager.get_last_tracked_interaction();
    std::optional<double> recording_threshold = hours_setting(main_app, "sleep_mode_recording_period_hours");
    std::optional<double> idle_threshold = hours_setting(main_app, "sleep_mode_without_interaction_hours");
    if (!start || !last || !recording_threshold || !idle_threshold) {
        return;
    }
    InfoClock* pause_clock = data_manager.get_pause_clock();
    // Breaks do not count as recording: a start at 08:00, now 18:00 and 1 hour of breaks give 9
    // hours.
    Span recording = std::chrono::milliseconds(start->msecsTo(now)) -
                     (pause_clock != nullptr ? pause_clock->get_total_time() : Span{0});
    double idle = hours_between(*last, now);
    if (Clock::float_hourdelta(recording) >= *recording_threshold && idle >= *idle_threshold &&
        !gui.get_root_window_disabled()) {
        // Hands over the last interaction rather than the present moment, as that is the point a
        // restore refers to.
        enter_sleep_mode(*last);
    }
}

// The separator stands between date and time: six blanks in the table rows, a single one in the
// button text.
QString MainWindowStatus::stamp_text(const QDateTime& moment, const QString& separator) const {
    return moment.toString("dd.MM.yyyy") + separator + moment.toString("HH:mm") + " " +
           data_manager.language_text("o_clock");
}

void MainWindowStatus::enter_sleep_mode(const QDateTime& last_interaction) {
    // Set before the window is restored: check_auto_minimize holds back while this flag is on, so
    // the next tick does not minimize the window again. The dialog's wake action clears it.
    gui.set_sleeping(true);
    // Back from a work window the user works in, the main window takes its keys, and the sleep-mode
    // window over it with them.
    gui.restore_main_window();
    if (CaptureTab* capture = gui.capture_tab()) {
        capture->head->activate_pause();
    }
    data_manager.set_sleep_mode_timestamp();
    // If the data manager has no timestamp to give, the present local time stands in, so the texts
    // and the difference below always have a moment to work with.
    QDateTime sleep_start = data_manager.get_sleep_mode_timestamp().value_or(main_app.time().now_local());
    // The idle span up to the start of sleep mode, which restore_recording later applies to the
    // clock. From 16:00 to 18:00 it is 2 hours.
    Span time_diff = std::chrono::milliseconds(last_interaction.msecsTo(sleep_start));
    AccountClock* last_active_clock = data_manager.get_last_active_clock();

    auto text = [this](const char* key) { return data_manager.language_text(key); };
    InfoRows rows;
    rows.append({text("sleep_mode"), "#"});
    rows.append({text("auto_activation_pause"), stamp_text(sleep_start, QString(6, ' '))});
    rows.append({text("last_interaction"), stamp_text(last_interaction, QString(6, ' '))});
    rows.append(
        {text("last_active_clock"), last_active_clock != nullptr ? last_active_clock->get_full_name() : ""});
    rows.append({text("next_steps"), "#"});
    // Builds the keys restore_step_1 to restore_step_4 and their partners ending in "_text"; a
    // further step needs both keys in the language table.
    for (int n = 1; n <= 4; ++n) {
        QString key = QString("restore_step_%1").arg(n);
        rows.append({data_manager.language_text(key), data_manager.language_text(key + "_text")});
    }
    QString button = stamp_text(last_interaction, " ") + " " + text("restore");
    // The root window opens the dialog if there is one, otherwise the bar's main window frame. The
    // cast gives both branches the same pointer type.
    QWidget* opener = gui.root ? static_cast<QWidget*>(gui.root.data()) : main_window.main_frame;
    new SleepModeinfo(main_app, gui, opener, rows, 550, 300, last_active_clock, time_diff, last_interaction,
                      button, SleepModeActions::of(gui));
}

void MainWindowStatus::update_band() {
    StatusScheme scheme = status_scheme(main_app, data_manager, StatusNaming::status_full_name);
    // active_clock is renewed in the "work" state alone, so during a break it still holds the
    // clock from before.
    if (scheme.state == "work") {
        active_clock = data_manager.get_active_clock();
    }
    QString color_key = scheme.color_key;
    QString status_text = scheme.text;
    lbl_status_text->setText(status_text);
    QColor band = style_color(style_dict, color_key);
    main_frame->set_background_color(band);
    // The info and study symbols are missing from this list because they may carry their hover
    // colour; they are handled separately below.
    for (MyLabel* label : {lbl_status_text, lbl_rate_text, lbl_rate, lbl_work_time_text, lbl_work_time,
                           lbl_break_time_text, lbl_break_time, lbl_backup}) {
        label->set_background_color(band);
    }
    // The mark's ink is chosen against its background, so it is painted after the band colour has
    // been set.
    paint_backup_mark();
    // While the pointer is on the symbol its hover colour stays; without this test the next tick
    // would paint over it.
    if (!on_info_btn) {
        lbl_info->set_background_color(band);
    }
    if (!on_study_mode_btn) {
        lbl_study_mode->set_background_color(band);
    }
    paint_study_mark();
}

// Stores the state in a flag and not just as a colour, since update_band paints the mark anew on
// each pass and would lose it.
void MainWindowStatus::backup_saved_on() {
    backup_mark_on_ = true;
    paint_backup_mark();
}

void MainWindowStatus::backup_saved_off() {
    backup_mark_on_ = false;
    paint_backup_mark();
}

void MainWindowStatus::paint_backup_mark() {
    // Greyed, the mark still says that no backup is stored yet: it stays readable on every band colour.
    const QColor ink = style_color(style_dict, backup_mark_on_ ? "font_color" : "selected_color_grey");
    // Reads the label's present background, so whoever changes that background has to call this
    // again afterwards.
    lbl_backup->set_text_color(standing_out(ink, lbl_backup->background_color(), kThinStrokeRatio));
}

void MainWindowStatus::paint_study_mark() {
    // Greyed, the mark says that study mode cannot start now; that too must be read on the band.
    const QColor ink = style_color(style_dict, study_mode_possible() ? "font_color" : "selected_color_grey");
    lbl_study_mode->set_text_color(standing_out(ink, lbl_study_mode->background_color(), kThinStrokeRatio));
}

// The tables are reloaded first, as the painting below reads the copies. The backup mark falls
// back to grey until backup_saved_on is called again, and the pass at the end gives the band and
// figures their new look.
void MainWindowStatus::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    backup_ttp->refresh();
    backup_ttp->text = data_manager.language_text("data_are_stored_temporarily");
    refresh_style_tree(main_frame);
    backup_saved_off();
    set_captions();
    option_menu->refresh();
    start_auto_update_status_frame();
}

void MainWindowStatus::info_enter() {
    on_info_btn = true;
    lbl_info->set_background_color(style_color(style_dict, "selected_color_grey"));
}

void MainWindowStatus::info_leave() {
    // Cleared before the pass, because update_band gives the symbol its band colour back only when
    // the flag is off.
    on_info_btn = false;
    start_auto_update_status_frame();
}

void MainWindowStatus::study_mode_enter() {
    // The flag is set even when study mode cannot start; the symbol then keeps its present
    // background until the pointer leaves.
    on_study_mode_btn = true;
    if (study_mode_possible()) {
        lbl_study_mode->set_background_color(style_color(style_dict, "selected_color_grey"));
        // The grey background has replaced the band colour, so the ink has to be chosen again to
        // stay readable.
        paint_study_mark();
    }
}

void MainWindowStatus::study_mode_leave() {
    on_study_mode_btn = false;
    start_auto_update_status_frame();
}

void MainWindowStatus::open_study_mode() {
    // The condition is tested again at the click, as the state may have changed since the mark was
    // painted. The callback may be unset, and calling an empty std::function would throw.
    if (study_mode_possible() && open_study_mode_page) {
        open_study_mode_page();
    }
}

void MainWindowStatus::right_clicked(const QPoint& global_pos) { option_menu->popup(global_pos); }

// Gathers the rows of the work-time table from top to bottom: session, recorded times, analysis,
// notifications. Sections without content leave out their heading too.
InfoRows MainWindowStatus::work_time_rows() {
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    InfoClock* pause_clock = data_manager.get_pause_clock();
    Span break_total = pause_clock != nullptr ? pause_clock->get_total_time() : Span{0};

    InfoRows rows;
    session_info_rows::append_session_start(rows, main_app, data_manager);
    std::optional<QDateTime> start = data_manager.get_start_timestamp();
    std::optional<QDateTime> end = data_manager.get_end_timestamp();
    if (end) {
        rows.append({text("recording_closed"), session_info_rows::time_of_day(data_manager, *end)});
    }
    rows.append({text("data"), text("save_info")});
    session_info_rows::append_restored_times(rows, data_manager);
    QList<MainAccountClock*> active = active_main_clocks(data_manager);
    if (!active.isEmpty()) {
        rows.append({text("recorded_times"), "#"});
        for (MainAccountClock* clock : active) {
            rows.append({clock->get_name(), Clock::str_timedelta(clock->get_total_time_sum())});
        }
    }
    rows.append({text("analysis"), "#"});
    Span period{0};
    if (start) {
        // A closed recording is measured up to its end, so the period stops growing; an open one
        // runs up to now.
        QDateTime until = end.value_or(main_app.time().now_local());
        // From 08:00 to 17:00 with 1 hour of breaks the period is 8 hours. It is held at zero
        // should the breaks exceed the span, and without a start it stays zero.
        period = std::max(Span{0}, std::chrono::milliseconds(start->msecsTo(until)) - break_total);
    }
    rows.append({text("recording_period"), Clock::str_timedelta(period)});
    BookingRate rate = booking_rate(data_manager);
    rows.append({text("working_time"), Clock::str_timedelta(rate.work)});
    if (!data_manager.get_main_account_clock_list().isEmpty()) {
        // 8 hours of work with 1 hour not bookable leave 7 hours. The lower limit keeps the row
        // from showing a negative time.
        Span bookable = rate.any_not_bookable ? std::max(Span{0}, rate.work - rate.not_bookable) : rate.work;
        rows.append({text("bookable_time"), Clock::str_timedelta(bookable)});
        rows.append({text("rate"), QString::number(rate.percent) + " %   "});
    }
    QStringList notes;
    // The reminder area may not exist, in which case the table simply has no notifications.
    if (main_window.reminder_frame != nullptr) {
        notes = main_window.reminder_frame->get_reminder_notes_list();
    }
    if (!notes.isEmpty()) {
        rows.append({text("notifications"), "#"});
        for (int i = 0; i < notes.size(); ++i) {
            rows.append({QString::number(i + 1), notes[i]});
        }
    }
    return rows;
}

// Only the "disabled" state blocks the table. The rows are gathered once at the click, and an
// exception while reading them is logged instead of leaving the click handler.
void MainWindowStatus::info_work_time() {
    if (main_app.get_action_state() == "disabled") {
        return;
    }
    try {
        QWidget* opener = gui.root ? static_cast<QWidget*>(gui.root.data()) : main_window.main_frame;
        new InfoDictWindow(main_app, gui, opener, work_time_rows(), 550, 300);
    } catch (const std::exception& error) {
        qWarning() << "work-time information:" << error.what();
    }
}

// ================================================================================================
// SleepModeinfo
// ================================================================================================

SleepModeActions SleepModeActions::of(Gui_Manager& gui) {
    // The callbacks hold gui by reference, so it must outlive the dialog. They look up the capture
    // tab when they run, not now, since the tab may have come or gone while the dialog stood open.
    SleepModeActions actions;
    actions.wake = [&gui] { gui.set_sleeping(false); };
    actions.restart = [&gui](AccountClock* clock) {
        if (CaptureTab* capture = gui.capture_tab()) {
            capture->body->activate_clock_by_clock_instance(clock);
        }
    };
    actions.repaint = [&gui] {
        if (CaptureTab* capture = gui.capture_tab()) {
            capture->body->update();
        }
    };
    return actions;
}

SleepModeinfo::SleepModeinfo(App& app, GuiShell& gui_shell, QWidget* opener, const InfoRows& rows,
                             int design_w, int design_h, AccountClock* clock, Span time_diff,
                             const QDateTime& last_interaction, const QString& button_text,
                             SleepModeActions sleep_actions)
    : DialogFrame(app, gui_shell, opener, design_w, design_h),
      actions(std::move(sleep_actions)),
      text_dict(rows),
      last_active_clock(clock),
      restore_time_diff(time_diff),
      last_tracked_interaction(last_interaction),
      restore_btn_text(button_text) {
    widget_color = style_color(style_dict, "highlight_color_yellow");
    title_fcolor = style_color(style_dict, "font_color_black");
    // OK, the restore button and the frame's own close handler all end in close_window, so the
    // program does not stay asleep once the dialog is gone.
    MyFrame* inner = run_main_frame("Tidrello   " + data_manager.language_text("sleep_mode"),
                                    {{data_manager.language_text("ok"), 8, [this] { close_window(); }, false, true},
                                     {restore_btn_text, 40, [this] { restore_recording(); }}},
                                    [this] { close_window(); });
    add_info_rows(inner, text_dict, false);
    open();
}

// Wakes the program before the dialog closes. An unset action is passed over, so the dialog also
// works without callbacks.
void SleepModeinfo::close_window() {
    if (actions.wake) {
        actions.wake();
    }
    close_plain();
}

// Corrects the last active clock by the idle span and starts it again. Without such a clock just
// the repaint and the closing remain.
void SleepModeinfo::restore_recording() {
    try {
        if (last_active_clock != nullptr) {
            // Parts of a second are cut off before the change to minutes: 7230.8 seconds become
            // 7230, which is 120.5 minutes.
            long long seconds = std::chrono::duration_cast<std::chrono::seconds>(restore_time_diff).count();
            // If the clock refuses the correction, it is not restarted and neither the correction
            // entry nor the interaction pair is written, so the records match what was done.
            if (last_active_clock->add_time("-", static_cast<double>(seconds) / 60.0)) {
                QDateTime now = main_app.time().now_local();
                // Written after add_time and before the restart, so the entry holds the corrected
                // total.
                last_active_clock->append_recording_correction_dict_list(
                    {now, "restored", QString(), Clock::str_timedelta(last_active_clock->get_total_time()),
                     QString()});
                if (actions.restart) {
                    actions.restart(last_active_clock);
                }
                data_manager.append_last_tracked_interaction_list_list({now, last_tracked_interaction});
            }
        }
        if (actions.repaint) {
            actions.repaint();
        }
    } catch (const std::exception& error) {
        qWarning() << "sleep-mode restore:" << error.what();
    }
    // Stands outside the try block: the dialog closes and the program wakes even when the restore
    // failed.
    close_window();
}
