/*
 * Builds and drives the band above the clock rows: the button for a new account, the break switch,
 * the button that closes or starts a recording, and the table head whose labels choose the
 * columns. Button signals and eventFilter lead to the action methods, which change the data
 * manager, the body or the tab and then have the head redrawn. What is drawn follows the app's
 * action state and the tab's time column, both read anew at each redraw. Closing a day runs
 * through end_of_work, whose status string then decides the rows, the title and the quitting rule
 * of the summary window.
 */
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "core/scheduler.h"
#include "core/time_source.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/qt_image_factory.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "gui/window_main/session_info_rows.h"

// Builds widgets first, then their tips, and last runs apply_texts, apply_colors and update,
// because these three reach through the label, column and tip pointers without null checks.
// update_main_head asks capture_tab.body only in the state "endofwork", so only in that state must
// the body exist before the head.
CaptureHead::CaptureHead(QWidget* container, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher,
                         CaptureTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      case_frame_manager(switcher),
      capture_tab(tab),
      pause_clock(data_manager.get_pause_clock()),
      style_dict(data_manager.get_style_dict()) {
    main_frame = new MyFrame(container, data_manager);
    // The container must already have a layout; it is used here without a check.
    container->layout()->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Head band.
    main_head_frame = new MyFrame(main_frame, data_manager);
    layout->addWidget(main_head_frame);
    auto* band = new QHBoxLayout(main_head_frame);
    band->setContentsMargins(10, 10, 10, 10);
    band->setSpacing(10);
    btn_add_clock = new MyButton(main_head_frame, data_manager, QString(), 25);
    band->addWidget(btn_add_clock);
    band->addStretch(1);
    lbl_break_info = new MyLabel(main_head_frame, data_manager, kInfoMark);
    lbl_break_info->set_width_chars(3);
    band->addWidget(lbl_break_info);
    lbl_activate_pause = new MyLabel(main_head_frame, data_manager);
    band->addWidget(lbl_activate_pause);
    lbl_pause = new MyLabel(main_head_frame, data_manager);
    lbl_pause->set_width_chars(5);
    band->addWidget(lbl_pause);
    lbl_empty0 = new MyLabel(main_head_frame, data_manager);
    lbl_empty0->set_width_chars(1);
    band->addWidget(lbl_empty0);
    btn_end_of_work = new MyButton(main_head_frame, data_manager, QString(), 25);
    band->addWidget(btn_end_of_work);
    // With this as the context object Qt ends both connections when the head is destroyed, so the
    // lambdas cannot run on a dead head.
    QObject::connect(btn_add_clock, &QPushButton::clicked, this, [this] { add_new_main_account(); });
    QObject::connect(btn_end_of_work, &QPushButton::clicked, this, [this] { end_of_work_clicked(); });
    // The break switch is a label and has no clicked signal; its clicks and its hover arrive
    // through eventFilter.
    lbl_activate_pause->installEventFilter(this);
    break_info_tip = new CreateToolTip(lbl_break_info, main_app, -300, 30, QString(), true);
    break_info_tip->show_on_keyboard_focus();

    // Table head.
    table_head_frame = new MyFrame(main_frame, data_manager);
    layout->addWidget(table_head_frame);
    auto* table = new QHBoxLayout(table_head_frame);
    table->setContentsMargins(1, 1, 1, 1);
    table->setSpacing(0);
    // Without a title pointer make_column gives a bare frame, which is filled here with the two
    // view switches.
    MyFrame* switches = make_column(table_head_frame, nullptr, 0);
    lbl_full_time = new MyLabel(switches, data_manager, "🕰");
    lbl_full_time->set_width_chars(5);
    lbl_progress = new MyLabel(switches, data_manager, "⏳");
    lbl_progress->set_width_chars(5);
    switches->layout()->addWidget(lbl_full_time);
    switches->layout()->addWidget(lbl_progress);
    table->addWidget(switches);
    MyFrame* name_column = make_column(table_head_frame, &lbl_name_title, 40);
    // With an Ignored horizontal policy the layout pays no heed to the title's size hint, so the
    // column can shrink; the floor that remains is the minimum width set by fit_name_title.
    lbl_name_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The only stretch factor among the columns: spare width goes to the name, and the other
    // columns stay together at the right.
    table->addWidget(name_column, 1);
    response_column = make_column(table_head_frame, &lbl_response_title, 55);
    table->addWidget(response_column);
    time_column = make_column(table_head_frame, &lbl_time_title, 15);
    table->addWidget(time_column);
    correction_column = make_column(table_head_frame, &lbl_correction_title, 25);
    lbl_toggle_correction = new MyLabel(correction_column, data_manager, "+/- ");
    lbl_toggle_correction->set_width_chars(4);
    correction_column->layout()->addWidget(lbl_toggle_correction);
    table->addWidget(correction_column);
    progress_column = make_column(table_head_frame, &lbl_progress_title, 50);
    table->addWidget(progress_column);
    // Ten pixels at the right end, as wide as the lbl_right_margin cell that each clock row ends
    // with.
    auto* strip = new MyLabelPixel(table_head_frame, data_manager);
    strip->set_photo_width(10);
    strip->create_photo();
    table->addWidget(strip);
    // The title is watched for font events only; the other three labels are watched for the
    // pointer.
    for (MyLabel* label : {lbl_name_title, lbl_full_time, lbl_progress, lbl_toggle_correction}) {
        label->installEventFilter(this);
    }
    reach_by_tab({lbl_activate_pause, lbl_full_time, lbl_progress, lbl_toggle_correction});
    // The switches' tips wait a second: the pointer often just passes over them.
    correction_tip = new CreateInfo(lbl_toggle_correction, main_app, -470, 25, QString(), false, 1000);
    full_time_tip = new CreateInfo(lbl_full_time, main_app, 15, 25, QString(), false, 1000);
    progress_tip = new CreateInfo(lbl_progress, main_app, 15, 25, QString(), false, 1000);
    apply_texts();
    apply_colors();
    update();
}

CaptureHead::~CaptureHead() = default;

// Makes one framed column of the table head. A given title pointer receives the new label, so the
// caller's member is usable as soon as the call returns. The title takes the stretch, so whatever
// is added after it, such as the +/- label, stands to its right at its own width.
MyFrame* CaptureHead::make_column(QWidget* parent, MyLabel** title, int width_chars) {
    auto* column = new MyFrame(parent, data_manager);
    column->set_highlight_thickness(1);
    auto* layout = new QHBoxLayout(column);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    if (title != nullptr) {
        *title = new MyLabel(column, data_manager);
        (*title)->set_width_chars(width_chars);
        (*title)->setContentsMargins(10, 4, 0, 4);
        layout->addWidget(*title, 1);
    }
    return column;
}

// Sets the texts that depend on the language alone. The text of btn_end_of_work also depends on
// the action state and is therefore left to update_main_head.
void CaptureHead::apply_texts() {
    btn_add_clock->setText(data_manager.language_text("new_time_account"));
    lbl_pause->setText(data_manager.language_text("break"));
    break_info_tip->text = data_manager.language_text("break_info");
    // The fourteen leading spaces belong to the text that fit_name_title measures, so they count
    // towards the minimum width.
    lbl_name_title->setText(QString(14, ' ') + data_manager.language_text("name"));
    fit_name_title();
    lbl_response_title->setText(data_manager.language_text("response_text"));
    lbl_time_title->setText(data_manager.language_text("working_time"));
    lbl_correction_title->setText(data_manager.language_text("correction"));
    lbl_progress_title->setText(data_manager.language_text("performance_indicators"));
    correction_tip->text = data_manager.language_text("single_times_info");
    full_time_tip->text = data_manager.language_text("total_time_info");
    progress_tip->text = data_manager.language_text("progress_info");
}

// Takes the colours from style_dict, which refresh has to renew before it calls this. The text
// colours of the three switches are not set here, since they depend on the view and come from
// update_table_head.
void CaptureHead::apply_colors() {
    QColor blue = style_color(style_dict, "header_color_blue");
    QColor white = style_color(style_dict, "font_color_white");
    main_head_frame->set_background_color(blue);
    for (MyLabel* label : {lbl_break_info, lbl_activate_pause, lbl_pause, lbl_empty0}) {
        label->set_background_color(blue);
        label->set_text_color(white);
    }
    QColor grey = style_color(style_dict, "highlight_color_grey");
    table_head_frame->set_background_color(grey);
    // The search goes through the whole subtree, so a column added to the table head later gets
    // its colours without a change here.
    for (MyFrame* column : table_head_frame->findChildren<MyFrame*>()) {
        column->set_background_color(style_color(style_dict, "background_color_grey"));
        column->set_highlight_color(grey);
    }
}

void CaptureHead::update() {
    update_main_head();
    update_table_head();
}

// Picks the picture by precedence: a running break wins over the pointer, so hovering changes
// nothing while the break lasts; otherwise on_activate_pause decides between highlighted and off.
// The pause clock is fetched again at each call, and a null clock counts as not running.
void CaptureHead::set_pause_image() {
    pause_clock = data_manager.get_pause_clock();
    if (pause_clock != nullptr && pause_clock->get_runninig()) {
        pause_image = "photo_btn_pause_head";
    } else {
        pause_image = on_activate_pause ? "photo_btn_highlight_head" : "photo_btn_off_head";
    }
    lbl_activate_pause->setPixmap(pixmap_of(data_manager.get_image_dict().value(pause_image)));
}

// Brings the band in line with the action state: "disabled" locks both buttons and returns early,
// every other state unlocks them and chooses the text of the end button. end_of_work_clicked
// branches on the same conditions, so the text and the action behind it have to be changed
// together.
void CaptureHead::update_main_head() {
    set_pause_image();
    QString state = main_app.get_action_state();
    // Until a recording starts the break switch, its information and the table head's switches do
    // nothing: Tab goes past them to what the page asks (the crash backup's question).
    pass_by_tab({lbl_break_info, lbl_activate_pause, lbl_full_time, lbl_progress, lbl_toggle_correction},
                state == "disabled");
    if (state == "disabled") {
        // Disabled with its text unchanged; before the first recording it has none yet.
        if (btn_end_of_work->text().isEmpty()) {
            btn_end_of_work->setText("💾   " + data_manager.language_text("close_recording"));
        }
        btn_end_of_work->setEnabled(false);
        btn_add_clock->setEnabled(false);
        return;
    }
    btn_end_of_work->setEnabled(true);
    btn_add_clock->setEnabled(true);
    // After a failed saving the button offers the saving again: a new recording would reset the clocks
    // that hold the unsaved day.
    if (state == "endofwork" && !capture_tab.body->day_closed_unsaved()) {
        btn_end_of_work->setText(data_manager.language_text("start_new_recording"));
    } else {
        btn_end_of_work->setText("💾   " + data_manager.language_text("close_recording"));
    }
}

// Shows the columns of the current view. "progress" shows the progress column in place of the
// response, time and correction columns; "full_time" and "single_times" show those three and
// differ in the correction title and in the colour of the +/- label.
void CaptureHead::update_table_head() {
    QString view = capture_tab.get_time_column();
    QString key_font = "font_color";
    QString key_grey = "highlight_color_grey";
    response_column->setVisible(view != "progress");
    time_column->setVisible(view != "progress");
    correction_column->setVisible(view != "progress");
    // In "full_time" only the title goes and its column stays, because the column also holds the
    // +/- label that brings the single times back.
    lbl_correction_title->setVisible(view == "single_times");
    progress_column->setVisible(view == "progress");
    lbl_full_time->set_text_color(style_color(style_dict, view == "progress" ? key_grey : key_font));
    lbl_progress->set_text_color(style_color(style_dict, view == "progress" ? key_font : key_grey));
    // In "progress" the +/- label is hidden with its column, so its colour can wait until a time
    // view returns.
    if (view != "progress") {
        lbl_toggle_correction->set_text_color(
            style_color(style_dict, view == "single_times" ? key_font : key_grey));
    }
}

// The style table is fetched first because apply_colors and update_table_head read this member.
// The head's own colours are set after refresh_style_tree so that they have the last word.
void CaptureHead::refresh() {
    style_dict = data_manager.get_style_dict();
    // The tips are pointers to different classes, so the element type of the list has to be
    // spelled out as their common base.
    for (TipBase* tip :
         std::initializer_list<TipBase*>{break_info_tip, correction_tip, full_time_tip, progress_tip}) {
        tip->refresh();
    }
    refresh_style_tree(main_frame);
    apply_texts();
    apply_colors();
    update();
}

void CaptureHead::fit_name_title() {
    // The title gives way to the other columns, but never so far that it vanishes.
    const QMargins margins = lbl_name_title->contentsMargins();
    // Text width in the label's present font plus its margins, 10 on the left and 0 on the right
    // from make_column, plus 2 spare pixels: a text of 120 pixels gives a minimum of 132.
    lbl_name_title->setMinimumWidth(lbl_name_title->fontMetrics().horizontalAdvance(lbl_name_title->text()) +
                                    margins.left() + margins.right() + 2);
}

// Reduces the events to "enter", "leave" and "click" and hands them to the label concerned. Only a
// left click returns true and ends there; enter, leave and everything else, a right press
// included, goes on to the label.
bool CaptureHead::eventFilter(QObject* watched, QEvent* event) {
    // The font a label draws with is settled only when it is polished, and changes with the font size.
    if (watched == lbl_name_title) {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish) {
            fit_name_title();
        }
        return false;
    }
    QString type;
    if (event->type() == QEvent::Enter) {
        type = "enter";
    } else if (event->type() == QEvent::Leave) {
        type = "leave";
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        type = "click";
    } else {
        return false;
    }
    // Only these three switches have a tip handled here; the explanation of the break hangs on
    // lbl_break_info, which has no part in this filter.
    for (const auto& [label, tip] : {std::pair{lbl_toggle_correction, correction_tip},
                                     std::pair{lbl_full_time, full_time_tip}, std::pair{lbl_progress, progress_tip}}) {
        if (watched == label && type == "enter") {
            tip->scheduleinfo();
        } else if (watched == label && type == "leave") {
            tip->hideinfo();
        }
    }
    QString view = capture_tab.get_time_column();
    QString correction = capture_tab.get_correction_column();
    auto color = [this](const QString& key) { return style_color(style_dict, key); };
    if (watched == lbl_activate_pause) {
        if (type == "click") {
            activate_pause();
        } else {
            // The hover is remembered, not just drawn, so that a later set_pause_image, for
            // instance from update_main_head, still shows the highlight while the pointer rests on
            // the switch.
            on_activate_pause = type == "enter";
            set_pause_image();
        }
    } else if (watched == lbl_toggle_correction) {
        if (type == "click") {
            toggle_correction();
        } else if (type == "enter") {
            // Hovering shows the colour that a click would lead to: in "full_time" the grey label
            // takes the font colour, in "single_times" it turns grey. Leaving puts back what
            // update_table_head had set.
            lbl_toggle_correction->set_text_color(
                color(correction == "full_time" ? "font_color" : "highlight_color_grey"));
        } else {
            lbl_toggle_correction->set_text_color(
                color(correction == "full_time" ? "highlight_color_grey" : "font_color"));
        }
    } else if (watched == lbl_full_time) {
        if (type == "click") {
            activate_btn_full_time();
        } else {
            // Both time views count as the active side of this switch, so on leaving it turns grey
            // only in "progress"; lbl_progress below does the reverse.
            lbl_full_time->set_text_color(
                color(type == "enter" || view != "progress" ? "font_color" : "highlight_color_grey"));
        }
    } else if (watched == lbl_progress) {
        if (type == "click") {
            activate_btn_progress();
        } else {
            lbl_progress->set_text_color(
                color(type == "enter" || view == "progress" ? "font_color" : "highlight_color_grey"));
        }
    }
    return type == "click";
}

// Starts the break in the states "normal" and "study" only, and gives up when there is no pause
// clock. The account rows are updated as well as the head, and both only after the start, so that
// they show the clocks as the start left them.
void CaptureHead::activate_pause() {
    QString state = main_app.get_action_state();
    pause_clock = data_manager.get_pause_clock();
    if ((state != "normal" && state != "study") || pause_clock == nullptr) {
        return;
    }
    pause_clock->start();
    set_pause_image();
    capture_tab.body->update_main_account_clocks();
    update_main_head();
}

// A new account may also be added after the end of work; any other state, "study" for example,
// gets show_locked_function instead. The hook is optional, and while it is unset the click has no
// effect. The null pointer says that no existing clock serves as a source.
void CaptureHead::add_new_main_account() {
    QString state = main_app.get_action_state();
    if (state == "normal" || state == "endofwork") {
        if (capture_tab.hooks.add_new_account) {
            capture_tab.hooks.add_new_account("new_main", nullptr);
        }
    } else {
        capture_tab.show_locked_function();
    }
}

// A repeated saving takes the same road as the first one, so end_of_work has to cope with a state
// that is already "endofwork". States other than these three fall through without effect.
void CaptureHead::end_of_work_clicked() {
    QString state = main_app.get_action_state();
    if (state == "normal" || state == "study") {
        end_of_work();
    } else if (state == "endofwork") {
        if (capture_tab.body->day_closed_unsaved()) {
            end_of_work();
        } else {
            start_new_recording();
        }
    }
}

void CaptureHead::end_of_work() {
    // The summary and the stored folding cover every account, also those whose rows were still due.
    capture_tab.body->finish_pending_rows();
    // The state changes before the saving and stays changed when the saving fails; from then on
    // day_closed_unsaved tells the two outcomes apart.
    main_app.set_action_state_end_of_work();
    update();
    capture_tab.body->update();
    QStringList fold_up_list = capture_tab.body->get_fold_up_list();
    QString status;
    // An exception from the saving becomes the status "failed", so the crash backup and the
    // summary below run in that case too.
    try {
        status = data_manager.set_end_of_work(fold_up_list);
    } catch (const std::exception&) {
        status = "failed";
    }
    last_status = status;
    if (status == "failed") {
        // The crash backup takes the stopped clocks' times now rather than at its next turn, so that a
        // crash before the cause is mended loses nothing of the day. Its own failure is the summary's to
        // tell: the database cannot be written.
        capture_tab.body->create_backup(CaptureBody::BackupReport::none);
    }
    // The correction column is stored rather than the time column, because the latter may be
    // "progress" at this moment.
    main_app.change_settings("time_view_capture_tab", capture_tab.get_correction_column());
    // Needed a second time: the button text depends on day_closed_unsaved, and the update further
    // up ran before the saving had an outcome.
    update_main_head();
    info_end_of_work(status);
}

// The clocks are reset and updated in the data manager before the rows read them again and the
// body starts recording. This method does not ask about an unsaved day; end_of_work_clicked does
// so before it calls.
void CaptureHead::start_new_recording() {
    data_manager.deep_reset_clocks();
    data_manager.update_clocks();
    capture_tab.update_clock_properties();
    capture_tab.body->start_recording(false);
    capture_tab.body->update();
}

namespace {

// The text with each path of the failure in it wrapped at its separators only: within a name, and right after
// a leading separator, a word joiner holds the characters together; after every other separator a zero-width
// space lets the line break.
QString shown_paths_break_at_separators(QString text, const SavingFailure& failure) {
    const QChar joiner(0x2060);
    const QChar may_break(0x200B);
    for (const QString& path : {failure.file, failure.place}) {
        // The paths are looked for in native form. The file comes first: once joiners stand
        // between its characters, a place that is its folder is no longer found inside it, only
        // where the text names the place by itself.
        const QString shown = QDir::toNativeSeparators(path);
        // A path of one character has no joint to treat, and an empty one would count as contained
        // in any text.
        if (shown.size() < 2 || !text.contains(shown)) {
            continue;
        }
        QString wrapped;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            wrapped += shown[i];
            if (i + 1 < shown.size()) {
                // With "/" as the separator, "/ab/c" gets joiners after the first "/", after "a"
                // and after "b", and a zero-width space after the second "/"; the last character
                // gets nothing. So the line can break only between "/ab/" and "c".
                wrapped += shown[i] == QDir::separator() && i > 0 ? may_break : joiner;
            }
        }
        text.replace(shown, wrapped);
    }
    return text;
}

}  // namespace

// Builds the summary as pairs of label and value; a "#" as the value stands where a new section
// opens. It changes nothing and reads the outcome flags that the data manager holds, so it has to
// run after set_end_of_work.
InfoRows CaptureHead::end_of_work_rows(const QString& status) const {
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    auto language = [this](const QString& key) { return data_manager.language_text(key); };
    const QString cross = "🗙 ";
    InfoRows rows;
    rows.append({text("database"), "#"});
    const std::optional<SavingFailure>& failure = data_manager.get_saving_failure();
    QString saving = "✓";
    if (status == "failed") {
        saving = cross + (failure ? shown_paths_break_at_separators(failure->text(language), *failure)
                                  : text("failed"));
    }
    rows.append({text("saving_process"), saving});
    // Steps after the stored day that failed; the day itself is saved.
    if (data_manager.get_simplification_failed()) {
        rows.append({text("compression_of_data"), cross + text("failed")});
    }
    // A damaged database replaced no copy, neither here nor in the second backup folder.
    const bool damaged = data_manager.get_database_damaged();
    if (damaged) {
        rows.append({text("database_copies"), cross + text("database_damaged_copies_kept")});
    } else if (data_manager.get_rotation_failed()) {
        rows.append({text("database_copies"), cross + text("failed")});
    }
    // Without a chosen folder there was no second backup to fail, whatever became of the day.
    const QString back_up_folder = main_app.get_setting("sec_back_up_path");
    const bool no_folder = status == "no_back_up_folder" || (status == "failed" && back_up_folder.isEmpty());
    const std::optional<SavingFailure>& copy_failure = data_manager.get_second_back_up_failure();
    // The first case that fits wins: done, no folder, damaged database, a known reason, plain
    // failure. A failed day without a chosen folder thus reads "no_folder" even when the database
    // is damaged. The folder and the reason go through one arg call with two arguments, so a "%1"
    // inside the folder's name is not taken for a place to fill.
    QString second = status == "second_back_up_done" ? "✓"
                     : no_folder                     ? cross + text("no_folder")
                     : damaged                       ? cross + text("database_damaged_copies_kept")
                     : copy_failure                  ? cross + text("back_up_2_failed_in")
                                                              .arg(QDir::toNativeSeparators(back_up_folder),
                                                                   copy_failure->reason_text(language))
                                                     : cross + text("failed");
    rows.append({text("back_up_2"), second});
    session_info_rows::append_session_start(rows, main_app, data_manager);
    std::optional<QDateTime> start = data_manager.get_start_timestamp();
    std::optional<QDateTime> end = data_manager.get_end_timestamp();
    rows.append(
        {text("recording_closed"), end ? session_info_rows::time_of_day(data_manager, *end) : QString()});
    // Under a "NOT saved" title the times are not saved on closing: they wait for the next saving.
    rows.append({text("data"), status == "failed" ? text("save_info_kept").arg(text("close_recording"))
                                                  : text("save_info")});
    session_info_rows::append_restored_times(rows, data_manager);
    // One row per account with time, even when two accounts share a name or a name equals a label.
    QList<MainAccountClock*> with_time;
    for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
        // The comparison uses the printed form, so an account whose sum would read 00:00:00 gets
        // no row.
        if (Clock::str_timedelta(clock->get_total_time_sum()) != "00:00:00") {
            with_time.append(clock);
        }
    }
    if (!with_time.isEmpty()) {
        rows.append({text("recorded_times"), "#"});
    }
    Span not_bookable{0};
    bool any_not_bookable = false;
    for (MainAccountClock* clock : with_time) {
        QString name = clock->get_id() == 0 ? text("without_allocation") : clock->get_name();
        Span sum = clock->get_total_time_sum();
        rows.append({name, Clock::str_timedelta(sum)});
        if (clock->get_bookable() == 0) {
            any_not_bookable = true;
            not_bookable += sum;
        }
    }
    rows.append({text("analysis"), "#"});
    Span period{0};
    if (start && end) {
        // From start to end less the break: 08:00 to 16:30 with a break of 30 minutes gives
        // 08:00:00. A negative result, as after the system time was set back, is raised to zero
        // below.
        period = std::chrono::milliseconds(start->msecsTo(*end)) -
                 (pause_clock != nullptr ? pause_clock->get_total_time() : Span{0});
        period = std::max(period, Span{0});
    }
    rows.append({text("recording_period"), Clock::str_timedelta(period)});
    Span work = data_manager.get_work_time();
    rows.append({text("working_time"), Clock::str_timedelta(work)});
    if (any_not_bookable) {
        double rate = 0;
        // A working time that prints as zero leaves the rate at 0 and keeps the division below
        // from a zero divisor.
        if (Clock::str_timedelta(work) != "00:00:00") {
            // The share of working time that is bookable: 2 hours not bookable out of 8 give (1 -
            // 0.25) * 100, shown as 75 %.
            rate =
                (1.0 - static_cast<double>(not_bookable.count()) / static_cast<double>(work.count())) * 100.0;
        }
        rows.append({text("rate"), numbers::fixed_c(numbers::round_half_even(rate, 0), 0) + " %   "});
    }
    QStringList notes;
    if (capture_tab.hooks.get_reminder_notes_list) {
        notes = capture_tab.hooks.get_reminder_notes_list();
    }
    if (!notes.isEmpty()) {
        rows.append({text("notifications"), "#"});
        for (int i = 0; i < notes.size(); ++i) {
            rows.append({QString::number(i + 1), notes[i]});
        }
    }
    return rows;
}

void CaptureHead::info_end_of_work(const QString& status) {
    // The main window is the opener where it exists; otherwise the tab names one.
    QWidget* opener = gui.root ? static_cast<QWidget*>(gui.root.data()) : capture_tab.dialog_opener();
    // A day that is not saved is not left behind by quitting: its times go to the crash backup first, and
    // the program stays open when they cannot.
    const bool saved = status != "failed";
    std::function<bool()> before_quitting;
    if (!saved) {
        // Evaluated when the user quits, not now: if the times have been saved by then, no backup
        // is needed and quitting goes on; otherwise the backup has to succeed.
        before_quitting = [this] {
            return data_manager.get_times_saved() ||
                   capture_tab.body->create_backup(CaptureBody::BackupReport::every_failure);
        };
    }
    const std::optional<SavingFailure>& failure = data_manager.get_saving_failure();
    // A failed status without a recorded failure gets the plain "not saved" title; "not confirmed"
    // needs a failure that is marked unconfirmed.
    const char* title = saved                            ? "recording_closed_saved"
                        : failure && failure->unconfirmed ? "recording_closed_not_confirmed"
                                                          : "recording_closed_not_saved";
    summary_window = new Endofworkinfo(main_app, gui, opener, end_of_work_rows(status), 550, 300, title,
                                       std::move(before_quitting));
}

// Switches between "full_time" and "single_times". The head is redrawn after the change because
// update_table_head reads the choice back from the tab.
void CaptureHead::toggle_correction() {
    if (main_app.get_action_state() == "disabled") {
        return;
    }
    capture_tab.change_correction_column(capture_tab.get_correction_column() == "full_time" ? "single_times"
                                                                                            : "full_time");
    update_table_head();
}

void CaptureHead::activate_btn_full_time() {
    if (main_app.get_action_state() == "disabled") {
        return;
    }
    // Leaving "progress" returns to the time view used before it: if the correction column was
    // "single_times", that is the view that comes back.
    capture_tab.change_time_column(capture_tab.get_correction_column());
    update_table_head();
}

void CaptureHead::activate_btn_progress() {
    if (main_app.get_action_state() == "disabled") {
        return;
    }
    capture_tab.change_time_column("progress");
    update_table_head();
}
