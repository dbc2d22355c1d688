/*
 * Runs a focus and break countdown on top of a recording already in progress. The countdown is the
 * difference of two clocks, one holding the set duration and one counting the elapsed time, and a
 * tick each second redraws it, minimises the window early on and brings it back near the end. The
 * page owns the state changes and calls the body to start or stop ticking; the buttons call back
 * into the page. The app's action state "study" decides what head and body show, so a redraw has
 * to follow each change of it.
 */
#include "gui/window_main/page_study_mode/page_study_mode.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

namespace {

// Accepts null, so callers can pass a recording clock straight from the data manager when none
// exists.
bool clock_running(const Clock* clock) { return clock != nullptr && clock->get_runninig(); }

// The row joins the column before it is filled, so the column's layout owns it and callers need
// not delete it.
QHBoxLayout* add_row(QVBoxLayout* column) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(10, 2, 10, 2);
    row->setSpacing(5);
    column->addLayout(row);
    return row;
}

// Every button of the page is a use of the program, which automatic minimising and sleep mode measure
// from; the stamp comes first, since both act again as soon as a button has quit the study state.
void on_click(QPushButton* button, QObject* context, DataManager& data_manager, std::function<void()> action) {
    // The connection ends with the context object. The data manager is captured by reference and
    // must outlive the button.
    QObject::connect(button, &QPushButton::clicked, context, [&data_manager, action = std::move(action)] {
        data_manager.set_last_tracked_interaction();
        action();
    });
}

}  // namespace

// ================================================================================================
// StudyModeHead
// ================================================================================================

StudyModeHead::StudyModeHead(QWidget* container, App& app, Gui_Manager&, StudyMode& study_page)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      page(study_page),
      band(container, data_manager, data_manager.language_text("back"), 20,
           data_manager.language_text("study_mode")) {
    // The page is still being constructed here and has no body yet; the reference is only stored,
    // and used once the button is clicked.
    on_click(band.btn_back, band.main_frame, data_manager, [this] { page.back(); });
    update();
}

void StudyModeHead::update() {
    if (main_app.get_action_state() == "study") {
        // A single "&" would mark the next letter as a keyboard mnemonic instead of showing.
        band.btn_back->setText(data_manager.language_text("quit") + " && " + data_manager.language_text("back"));
    } else {
        band.btn_back->setText(data_manager.language_text("back"));
    }
}

void StudyModeHead::refresh() {
    band.lbl_title->setText(data_manager.language_text("study_mode"));
    band.refresh();
    // The back button's text depends on the action state, so update sets it in the new language.
    update();
}

// ================================================================================================
// StudyModeBody
// ================================================================================================

StudyModeBody::StudyModeBody(QWidget* container, App& app, Gui_Manager& gui_manager, StudyMode& study_page)
    : Scroll_Frame(app, gui_manager),
      main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      page(study_page) {
    create_main_frame(container);
}

// The pending tick captures this object, so it must not fire after the body is gone.
StudyModeBody::~StudyModeBody() { cancel_tick(); }

void StudyModeBody::cancel_tick() {
    if (after_func) {
        main_app.scheduler().cancel(*after_func);
        after_func.reset();
    }
}

void StudyModeBody::create_main_frame(QWidget* container) {
    main_frame = create_scroll_frame(container);
    auto* column = new QVBoxLayout(main_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto text = [this](const QString& key) { return data_manager.language_text(key); };
    // A width of 0 leaves the label without a fixed width in characters, as the wrapping note text
    // and the spacer lines need.
    auto label = [this](const QString& content, int width, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        auto* l = new MyLabel(main_frame, data_manager, content);
        if (width > 0) {
            l->set_width_chars(width);
        }
        l->setAlignment(align);
        return l;
    };

    column->addWidget(label("", 0));

    QHBoxLayout* note_row = add_row(column);
    lbl_note = label(text("note") + ":", 12);
    lbl_note_text = label(text("info_study_mode"), 0);
    lbl_note_text->setWordWrap(true);
    note_row->addWidget(lbl_note);
    note_row->addWidget(lbl_note_text, 1);

    // The widget pointers are taken by reference, so one lambda fills the members of both the
    // focus and the break row.
    auto chooser_row = [&](const QString& key, MyLabel*& caption, MyCombobox*& box, MyLabel*& unit,
                           const QString& value) {
        QHBoxLayout* row = add_row(column);
        caption = label(text(key) + ":", 12);
        box = new MyCombobox(main_frame, 5);
        box->setEditable(false);
        fill_duration_list(box);
        // The box is not editable, so a value can only be selected if the list already holds it;
        // hence the filling first. A stored "25" is found, while a stored "7" would leave the
        // first entry, "1", selected.
        box->setCurrentText(value);
        unit = label(text("min"), 5);
        row->addWidget(caption);
        row->addWidget(box);
        row->addWidget(unit);
        row->addStretch(1);
    };
    chooser_row("focus_time", lbl_focus, cbox_focus, lbl_focus_unit, main_app.get_setting("timer_focus_time"));
    chooser_row("break_time", lbl_break, cbox_break, lbl_break_unit, main_app.get_setting("timer_pause_time"));

    column->addWidget(label("", 0));

    timer_panel = new MyFrame(main_frame, data_manager);
    column->addWidget(timer_panel);
    column->addStretch(1);
    auto* panel = new QVBoxLayout(timer_panel);
    panel->setContentsMargins(0, 10, 0, 10);
    panel->setSpacing(5);

    // The countdown is 30 points larger than the user's font: a setting of 10 gives 40. A setting
    // that is no number counts as 0 and gives 30.
    QFont countdown_font(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt() + 30);
    countdown_font.setBold(true);
    lbl_countdown = new MyLabel(timer_panel, data_manager, "00:00:00");
    lbl_countdown->setFont(countdown_font);
    lbl_countdown->setAlignment(Qt::AlignCenter);
    panel->addWidget(lbl_countdown);

    auto* note_line = new QHBoxLayout();
    note_line->addStretch(1);
    lbl_info_mark = new MyLabel(timer_panel, data_manager, "");
    lbl_info_mark->set_width_chars(3);
    lbl_info_mark->hide();
    lbl_minimize_note = new MyLabel(timer_panel, data_manager, "");
    note_line->addWidget(lbl_info_mark);
    note_line->addWidget(lbl_minimize_note);
    note_line->addStretch(1);
    panel->addLayout(note_line);
    info_mark_tip = new CreateToolTip(lbl_info_mark, main_app, 0, 30, "", true);
    info_mark_tip->show_on_keyboard_focus();

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btn_quit = new MyButton(timer_panel, data_manager, text("quit"), 20);
    btn_study = new MyButton(timer_panel, data_manager, text("start"), 12);
    QFont study_font(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt() + 5);
    btn_study->setFont(study_font);
    btn_add = new MyButton(timer_panel, data_manager, "+5 " + text("minutes"), 20);
    btn_quit->setEnabled(false);
    btn_add->setEnabled(false);
    for (MyButton* button : {btn_quit, btn_study, btn_add}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    panel->addLayout(buttons);
    on_click(btn_quit, main_frame, data_manager, [this] { page.end_study_state(); });
    on_click(btn_study, main_frame, data_manager, [this] { page.start_switch_study_state(); });
    on_click(btn_add, main_frame, data_manager, [this] { page.add_5_min(); });

    // Needs every widget made above, and reads the state from the app and the clocks, not from the
    // page, which is not complete yet.
    update();
}

void StudyModeBody::fill_duration_list(MyCombobox* box) {
    // Clearing the box also clears its text, so the choice is remembered first. On the first
    // filling it is empty and the selection stays on the first entry.
    QString current = box->currentText();
    box->clear();
    box->addItems(StudyMode::duration_choices);
    if (!current.isEmpty()) {
        box->setCurrentText(current);
    }
}

void StudyModeBody::updt_focus_time_cblist() { fill_duration_list(cbox_focus); }
void StudyModeBody::updt_pause_time_cblist() { fill_duration_list(cbox_break); }

QString StudyModeBody::get_focus_time() const { return cbox_focus->currentText(); }
QString StudyModeBody::get_pause_time() const { return cbox_break->currentText(); }

// The work clock is asked before the pause clock, the same precedence as in update. Outside the
// study state, or when neither clock runs, the panel is blue.
QColor StudyModeBody::panel_color() const {
    const TextTable& style = data_manager.get_style_dict();
    if (main_app.get_action_state() == "study") {
        if (clock_running(data_manager.get_work_clock())) {
            return style_color(style, "recording_color_green");
        }
        if (clock_running(data_manager.get_pause_clock())) {
            return style_color(style, "pause_color_orange");
        }
    }
    return style_color(style, "info_color_light_blue");
}

void StudyModeBody::update() {
    const TextTable& style = data_manager.get_style_dict();
    bool study = main_app.get_action_state() == "study";
    bool work = study && clock_running(data_manager.get_work_clock());
    // At most one of work and pause is true, which the choices of text and colour below rely on.
    bool pause = study && !work && clock_running(data_manager.get_pause_clock());
    QColor panel = panel_color();
    QColor text_color = style_color(style, work || pause ? "font_color" : "font_color_black");
    timer_panel->set_background_color(panel);
    // The labels have their own background, so they must follow the panel's colour or they would
    // stand out as boxes.
    for (MyLabel* l : {lbl_countdown, lbl_info_mark, lbl_minimize_note}) {
        l->set_background_color(panel);
    }
    // The information mark keeps its own colour.
    for (MyLabel* l : {lbl_countdown, lbl_minimize_note}) {
        // This also replaces the red of an expired countdown. If the time is still up, the next
        // tick sets the red again.
        l->set_text_color(text_color);
    }
    // The button names what a click leads to, not what is going on: while work is recorded it
    // offers the break, during a break the focus time.
    btn_study->setText(data_manager.language_text(work ? "break" : pause ? "focus" : "start"));
    btn_quit->setEnabled(study);
    btn_add->setEnabled(study);
    // The durations are locked during study because each switch between focus and break reads them
    // again from the boxes.
    cbox_focus->setEnabled(!study);
    cbox_break->setEnabled(!study);
    QPalette palette = cbox_focus->palette();
    // Setting a role without a colour group covers the disabled state too, so the grey shows on
    // the locked boxes.
    palette.setColor(QPalette::Text, style_color(style, study ? "highlight_color_grey" : "font_color"));
    palette.setColor(QPalette::ButtonText, style_color(style, study ? "highlight_color_grey" : "font_color"));
    cbox_focus->setPalette(palette);
    cbox_break->setPalette(palette);
    QColor grey = style_color(style, "highlight_color_grey");
    lbl_note->set_text_color(grey);
    lbl_note_text->set_text_color(grey);
}

void StudyModeBody::start_auto_update_timer_frame() {
    // Drops a tick still waiting, so there is one chain of ticks. Two chains would count
    // secs_to_minimize down twice as fast.
    cancel_tick();
    auto_update_timer_frame();
}

void StudyModeBody::end_auto_update_timer_frame() {
    // Runs one full tick to show the reset clocks, then cancels the follow-up that this tick has
    // scheduled. Being a full tick, it can also bring the window back while ready_to_unminimize is
    // set.
    start_auto_update_timer_frame();
    cancel_tick();
}

void StudyModeBody::show_minimize_note(const QString& note) {
    lbl_minimize_note->setText(note);
    if (note.isEmpty()) {
        lbl_info_mark->set_info_mark(false);
        lbl_info_mark->hide();
        info_mark_tip->text.clear();
        // A tip that is open at this moment would otherwise stay on screen after its mark has
        // gone.
        info_mark_tip->hidetip();
    } else {
        lbl_info_mark->set_info_mark(true);
        lbl_info_mark->show();
        info_mark_tip->text = data_manager.language_text("note_to_minimize_3");
    }
}

void StudyModeBody::auto_update_timer_frame() {
    // Every entry from the event loop keeps the running day, whatever the clocks report.
    try {
        InfoClock* run = data_manager.get_timer_run_clock();
        InfoClock* fixed = data_manager.get_timer_static_clock();
        // The static clock holds the set duration and the run clock the time used: 25 minutes set
        // and 10 used leave 15. Adding 5 minutes raises the first to 30 and leaves 20.
        Span remaining = fixed->get_total_time() - run->get_total_time();
        bool running = run->get_runninig();
        // The number is shown before it is lowered. The first tick comes at once and shows 15, the
        // one 14 seconds later shows 1, and the next finds 0 and minimises the window, about 15
        // seconds after the start.
        if (running && page.secs_to_minimize > 0 && page.ready_to_minimize) {
            show_minimize_note(data_manager.language_text("note_to_minimize_1") + " " +
                               QString::number(page.secs_to_minimize) + " " +
                               data_manager.language_text("note_to_minimize_2"));
            page.secs_to_minimize -= 1;
        } else if (running && page.secs_to_minimize == 0 && page.ready_to_minimize) {
            page.start_minimize();
            show_minimize_note("");
        } else {
            show_minimize_note("");
        }
        // Brings the window back shortly before the end. With the shortest choice of 1 minute, it
        // is minimised with about 45 seconds left and returns at 15.
        if (remaining <= std::chrono::seconds(15) && page.ready_to_unminimize) {
            page.start_unminimize();
        }
        // A tick can come late and find less than nothing left, so the remainder is set to zero
        // for display. The study state and the recording go on, and later ticks come through here
        // again until the user switches, adds time or quits.
        if (remaining <= Span{0}) {
            page.reset_timer();
            remaining = Span{0};
            lbl_countdown->set_text_color(style_color(data_manager.get_style_dict(), "caution_color_red"));
        }
        lbl_countdown->setText(Clock::str_timedelta(remaining));
    } catch (const std::exception& error) {
        qWarning("study countdown: %s", error.what());
    }
    // Scheduled outside the try block, so a tick that failed is logged and the next one still
    // comes. The callback first forgets its own used-up timer id, leaving cancel_tick with nothing
    // but pending ones.
    after_func = main_app.scheduler().call_later(main_frame, 1000, [this] {
        after_func.reset();
        auto_update_timer_frame();
    });
}

void StudyModeBody::refresh() {
    auto text = [this](const QString& key) { return data_manager.language_text(key); };
    refresh_style_tree(main_frame);
    refresh_scroll_frame();
    lbl_note->setText(text("note") + ":");
    lbl_note_text->setText(text("info_study_mode"));
    lbl_focus->setText(text("focus_time") + ":");
    lbl_break->setText(text("break_time") + ":");
    lbl_focus_unit->setText(text("min"));
    lbl_break_unit->setText(text("min"));
    btn_quit->setText(text("quit"));
    btn_add->setText("+5 " + text("minutes"));
    info_mark_tip->refresh();
    // Comes last for what depends on the state: the study button's text, the colours and the
    // locked boxes.
    update();
}

// ================================================================================================
// StudyMode
// ================================================================================================

const QStringList StudyMode::duration_choices = {"1",  "3",  "5",  "10", "15", "20", "25", "30", "35",
                                                 "40", "45", "50", "55", "60", "75", "90", "120"};

StudyMode::StudyMode(CaseFrameManagerMW& switcher, Gui_Manager& gui_manager, App& app)
    : main_app(app),
      gui(gui_manager),
      case_frame_manager(switcher),
      data_manager(*app.get_data_manager()) {
    frame = new MyFrame(&case_frame_manager, data_manager);
    frame->setObjectName("study_mode");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head = std::make_unique<StudyModeHead>(frame, main_app, gui, *this);
    auto* body_container = new MyFrame(frame, data_manager);
    auto* body_layout = new QVBoxLayout(body_container);
    body_layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_container, 1);
    // Must exist before the key handling below, which collects the frame's keyboard stops and
    // reads the focus box at once; only the study button is looked up later.
    body = std::make_unique<StudyModeBody>(body_container, main_app, gui, *this);
    // The page is used as a form: Tab goes round the back button, the durations and the timer's buttons;
    // Return presses the focused button, elsewhere the study button; Escape goes back as the back button.
    new FormKeys(
        frame, keyboard_stops(frame), body->cbox_focus, [this] { return body->btn_study; }, [this] { back(); });
    refresh();
}

// The widgets go with the page's frame, which the page switcher deletes first: only the clocks and the
// state are touched here.
StudyMode::~StudyMode() { stop_study_state(false); }

QWidget* StudyMode::page_frame() const { return frame; }

void StudyMode::refresh() {
    frame->refresh_style();
    head->refresh();
    body->refresh();
}

// Leaves the widgets as they are, without a last tick or a redraw.
void StudyMode::leave() { stop_study_state(false); }

void StudyMode::update() {
    head->update();
    body->update();
}

void StudyMode::start_switch_study_state() {
    try {
        InfoClock* work = data_manager.get_work_clock();
        InfoClock* pause = data_manager.get_pause_clock();
        QString state = main_app.get_action_state();
        CaptureTab* capture = gui.capture_tab();
        if (state == "normal") {
            // Study time needs a running recording, either work or break. Without one nothing has
            // changed yet, so the early return also skips the redraw.
            if (!clock_running(work) && !clock_running(pause)) {
                return;
            }
            main_app.set_action_state_study();
            // The chosen durations are kept as settings, from which the boxes are filled when the
            // page is built again.
            main_app.change_settings("timer_focus_time", body->get_focus_time());
            main_app.change_settings("timer_pause_time", body->get_pause_time());
            reset_timer();
            // The first stretch follows what is being recorded: with 25 and 5 chosen, a running
            // work clock starts 25 minutes and a running break 5.
            start_timer("+", (clock_running(work) ? body->get_focus_time() : body->get_pause_time()).toInt());
        } else if (state == "study") {
            // If neither clock runs in the study state, no branch applies and only the redraw
            // below takes place.
            if (clock_running(work)) {
                if (capture != nullptr) {
                    capture->head->activate_pause();
                }
                reset_timer();
                start_timer("+", body->get_pause_time().toInt());
            } else if (clock_running(pause)) {
                AccountClock* last = data_manager.get_last_active_clock();
                // The order matters: the clock is activated only if there is one and the capture
                // tab exists. If that fails, the return comes before the reset, so the break's
                // countdown goes on.
                if (last == nullptr || capture == nullptr || !capture->body->activate_clock_by_clock_instance(last)) {
                    return;
                }
                reset_timer();
                start_timer("+", body->get_focus_time().toInt());
            }
        }
    } catch (const std::exception& error) {
        qWarning("study mode: %s", error.what());
    }
    // Also reached after an exception, so the page shows whatever state was reached by then.
    update();
}

void StudyMode::end_study_state() {
    stop_study_state(true);
    update();
}

void StudyMode::stop_study_state(bool last_refresh) {
    // Makes repeated calls harmless: after the first one the state is "normal" and nothing more is
    // done.
    if (main_app.get_action_state() != "study") {
        return;
    }
    // The clocks are reset before the last tick, which would otherwise show the time that was
    // left. Only the countdown's clocks are touched; the recording itself goes on.
    reset_timer();
    if (last_refresh) {
        body->end_auto_update_timer_frame();
    } else {
        body->cancel_tick();
    }
    main_app.set_action_state_normal();
}

void StudyMode::add_5_min() {
    if (main_app.get_action_state() != "study") {
        return;
    }
    // There is no reset before it, so the minutes are added to what is left. After an expired
    // countdown, whose clocks the tick has reset, it is a new stretch of 5 minutes.
    start_timer("+", 5);
    update();
}

// Adds to the static clock instead of setting it, so a new stretch needs reset_timer first. Each
// call also starts the wait before minimising afresh.
void StudyMode::start_timer(const QString& sign, int minutes) {
    if (main_app.get_setting("auto_minimize_mode") == "on") {
        secs_to_minimize = 15;
        ready_to_minimize = true;
    }
    // Set whatever the minimise setting says, so the window also comes up near the end if the user
    // has minimised it by hand.
    ready_to_unminimize = true;
    // The duration must be in place before ticking starts: the first tick runs at once and would
    // take an empty static clock for an expired countdown.
    data_manager.get_timer_static_clock()->add_time(sign, minutes);
    data_manager.get_timer_run_clock()->start();
    body->start_auto_update_timer_frame();
}

void StudyMode::reset_timer() {
    InfoClock* run = data_manager.get_timer_run_clock();
    run->stop();
    // Both clocks are reset together because the countdown is their difference; resetting the run
    // clock alone would give the full duration again.
    data_manager.get_timer_static_clock()->deep_reset();
    run->deep_reset();
}

void StudyMode::start_minimize() {
    gui.minimize_main_window();
    // Cleared after the call, so if minimising throws, the next tick tries again.
    ready_to_minimize = false;
}

void StudyMode::start_unminimize() {
    gui.pop_up_main_window();
    // Without this the window would be brought to the front every second from 15 seconds before
    // the end. The next start_timer sets it again.
    ready_to_unminimize = false;
}

void StudyMode::back() {
    // The study state ends before the page changes, so no tick goes on behind the notebook and its
    // tab is activated in the "normal" state.
    stop_study_state(false);
    case_frame_manager.show_notebook_frame();
    gui.activate_current_tab();
}
