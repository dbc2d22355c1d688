/*
 * Builds a horizontal bar window that stays on one screen edge and reacts to dragging, hovering
 * and leaving. A left press stores the pointer's offset, motion moves the bar sideways along
 * y_pos_pinned, and the release pins it again and saves the position. In the dynamic view,
 * entering the status area inserts the strip of clock controls, and leaving the bar starts a timer
 * that takes it out. The strip's visibility is kept in btn_frame_displayed_, while update repaints
 * the areas in the colour of the current status.
 */
#include "gui/window_work/work_window_bar.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <algorithm>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "gui/status_scheme.h"
#include "gui/tips.h"

WorkWindowBar::WorkWindowBar(App& app, Gui_Manager& gui_manager, std::optional<int> x, std::optional<int> y)
    : WorkWindowCbox(app, gui_manager, "ww_bar") {
    read_view_settings("bar_work_window");
    ww_list_attach_pos = main_app.get_setting("list_work_window_attach_pos");
    window()->layout()->setSizeConstraint(QLayout::SetFixedSize);

    bar_layout = create_main_layout(true, [this] { main_enter(); }, [this] { main_leave(); });
    bind_drag(main_frame);
    create_status_frame();
    create_btn_frame();
    create_title_bar_frame();
    if (modus_ == "control_view") {
        show_btn_frame();
    }
    update();
    window()->layout()->activate();
    // pin needs this height for the bottom edge, so it is measured after update has filled the
    // widgets and the layout has been activated, and before the first placement.
    win_height = window()->sizeHint().height();

    bool placed = false;
    if (x && y) {
        ScreenMeasure screen = screen_at(*x, *y);
        if (screen_holds(screen, *x, *y)) {
            // The whole bar stays on that screen.
            int width = window()->sizeHint().width();
            // y only helps to find the screen, since pin works out its own y. On a screen with
            // left 0 and width 1920, a bar 400 wide asked for x 1800 goes to 1520. The inner
            // std::max keeps the upper limit from dropping below the lower one when the bar is
            // wider than the screen, which std::clamp does not allow.
            pin(screen, std::clamp(*x, screen.left, std::max(screen.left, screen.left + screen.width - width)));
            placed = true;
        }
    }
    if (!placed) {
        reset_window_pos();
    }
    show_window();
    save_window_pos();
    main_app.change_settings("work_window_default", "bar_work_window");
    start_opacity_timer();
}

ScreenMeasure WorkWindowBar::screen_at(int x, int y) { return gui.check_screen(x, y, attach_pos_ != "top"); }

void WorkWindowBar::bind_drag(QWidget* widget) {
    PointerBinding binding;
    binding.left_press = [this](QMouseEvent* event) { get_pos(event->globalPosition().toPoint().x()); };
    binding.motion = [this](QMouseEvent* event) { move_window(event->globalPosition().toPoint().x()); };
    binding.left_release = [this](QMouseEvent*) { save_and_adjust_pos(); };
    bind_pointer(widget, std::move(binding));
}

void WorkWindowBar::create_status_frame() {
    status_frame = new MyFrame(main_frame, data_manager);
    status_frame->set_highlight_thickness(1);
    auto* layout = new QHBoxLayout(status_frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* empty = new MyLabelPixel(status_frame, data_manager);
    empty->set_photo_height(30);
    lbl_empty = empty;
    layout->addWidget(lbl_empty);
    lbl_status = new MyLabel(status_frame, data_manager);
    lbl_status->set_width_chars(18);
    lbl_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(lbl_status, 1);
    status_ttp = new CreateToolTip(lbl_status, main_app, 50, 30);
    bar_layout->addWidget(status_frame, 1);

    // The spacer takes no part in dragging, and the frame itself gets no right-click menu; both
    // labels do.
    for (QWidget* widget : {static_cast<QWidget*>(status_frame), static_cast<QWidget*>(lbl_empty),
                            static_cast<QWidget*>(lbl_status)}) {
        PointerBinding binding;
        binding.double_click = [this](QMouseEvent*) { status_double_click(); };
        if (widget != lbl_empty) {
            binding.left_press = [this](QMouseEvent* event) { get_pos(event->globalPosition().toPoint().x()); };
            binding.motion = [this](QMouseEvent* event) { move_window(event->globalPosition().toPoint().x()); };
            binding.left_release = [this](QMouseEvent*) { save_and_adjust_pos(); };
        }
        if (widget != status_frame) {
            binding.right_press = [this](QMouseEvent* event) { right_clicked(event->globalPosition().toPoint()); };
        }
        bind_pointer(widget, std::move(binding));
    }
    PointerBinding area;
    area.enter = [this] { status_enter(); };
    bind_pointer(status_frame, std::move(area));
}

void WorkWindowBar::create_btn_frame() {
    btn_frame = new MyFrame(main_frame, data_manager);
    btn_frame->set_highlight_thickness(1);
    auto* layout = new QHBoxLayout(btn_frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    create_clock_controls(btn_frame);
    layout->addSpacing(5);
    layout->addWidget(selectable_account_clock_cbox);
    layout->addSpacing(5);
    layout->addWidget(lbl_activate_account_clock);
    layout->addSpacing(16);
    layout->addWidget(lbl_break);
    layout->addSpacing(5);
    layout->addWidget(lbl_activate_pause);
    layout->addSpacing(16);
    btn_frame->hide();
}

void WorkWindowBar::create_title_bar_frame() {
    title_bar_frame = new MyFrame(main_frame, data_manager);
    auto* layout = new QHBoxLayout(title_bar_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_btn = make_mark(title_bar_frame, ww_list_attach_pos == "right" ? "→" : "←", 5);
    change_work_window_ttp = bind_mark(list_btn, &on_list_btn, "highlight_color_grey", "change_work_window",
                                       [this](const QPoint&) { change_to_list_work_window(); });
    create_marks(title_bar_frame);
    layout->addWidget(list_btn);
    layout->addWidget(expand_btn);
    layout->addWidget(option_button);
    bind_drag(title_bar_frame);
    bar_layout->addWidget(title_bar_frame, 1);
}

void WorkWindowBar::show_btn_frame() {
    if (btn_frame_displayed_) {
        return;
    }
    // Status area, strip, title bar: the strip goes between the two.
    bar_layout->insertWidget(1, btn_frame);
    btn_frame->show();
    btn_frame_displayed_ = true;
}

void WorkWindowBar::hide_btn_frame() {
    if (!btn_frame_displayed_) {
        return;
    }
    // removeWidget only ends the layout's hold on the strip, so it must also be hidden. The widget
    // itself survives and can be inserted again.
    bar_layout->removeWidget(btn_frame);
    btn_frame->hide();
    btn_frame_displayed_ = false;
}

void WorkWindowBar::pin(const ScreenMeasure& screen, int x) {
    if (attach_pos_ == "top") {
        y_pos_pinned = screen.top;
    } else {
        // Example: top 0, height 1080, a bar 34 high and an offset of 40 give y 1006. A missing
        // offset counts as 0.
        y_pos_pinned = screen.top + screen.height - win_height - screen.offset.value_or(0);
    }
    place(x, y_pos_pinned);
}

// Falls back to the top edge of the screen found for point 0, 0 and stores that edge as the
// setting too. The bar's left side, not its middle, lands on the computed x: 960 for left 0 and
// width 1920.
void WorkWindowBar::reset_window_pos() {
    ScreenMeasure screen = gui.check_screen(0, 0);
    int x = static_cast<int>((screen.left + screen.width) / 2.0);
    attach_pos_ = "top";
    main_app.change_settings("bar_work_window_attach_pos", "top");
    pin(screen, x);
    save_window_pos();
}

void WorkWindowBar::set_attach_pos(const QString& edge) {
    main_app.change_settings("bar_work_window_attach_pos", edge);
    // Must be set before the next two calls, as screen_at and pin both read it.
    attach_pos_ = edge;
    ScreenMeasure screen = screen_at(window_pos().x(), window_pos().y());
    pin(screen, window_pos().x());
    save_window_pos();
}

void WorkWindowBar::save_window_pos() { gui.set_bar_work_window_pos(window_pos().x(), window_pos().y()); }

// With the window at x 500 and the pointer at 620, x_win becomes -120; a move to 700 then puts the
// window at 580.
void WorkWindowBar::get_pos(int pointer_x) { x_win = window_pos().x() - pointer_x; }

void WorkWindowBar::move_window(int pointer_x) {
    if (!x_win) {
        return;
    }
    place(pointer_x + *x_win, y_pos_pinned);
    pos_moved = true;
}

void WorkWindowBar::save_and_adjust_pos() {
    // A plain click leaves pos_moved false, so nothing is pinned or saved. After a drag the screen
    // is looked up afresh, since the bar may have reached another one with a different top or
    // bottom edge.
    if (!pos_moved) {
        return;
    }
    ScreenMeasure screen = screen_at(window_pos().x(), window_pos().y());
    pin(screen, window_pos().x());
    save_window_pos();
    pos_moved = false;
}

void WorkWindowBar::show_controls(bool shown) {
    if (shown) {
        show_btn_frame();
    } else {
        hide_btn_frame();
    }
}

void WorkWindowBar::status_enter() {
    if (modus_ == "dynamic_view" && !btn_frame_displayed_) {
        show_btn_frame();
    }
}

void WorkWindowBar::main_enter() {
    data_manager.set_last_tracked_interaction();
    opaque_on_enter();
}

void WorkWindowBar::main_leave() {
    data_manager.set_last_tracked_interaction();
    dim_on_leave();
    if (modus_ == "dynamic_view") {
        // Cancelling first leaves one timer pending at most, so the three seconds count from the
        // latest leave. The callback clears its own handle before it hides the strip, as the timer
        // has then fired.
        cancel(after_func_leave);
        after_func_leave = call_later(3000, [this] {
            after_func_leave.reset();
            hide_btn_frame();
        });
    }
}

void WorkWindowBar::cbox_selected() {
    updt_selectable_account_clock_cblist();
    // Choosing an entry counts as leaving the bar: the strip is kept in view and the three-second
    // countdown starts, even if no leave event follows.
    if (modus_ == "dynamic_view") {
        show_btn_frame();
        main_leave();
    }
}

void WorkWindowBar::update_status_frame(const StatusScheme& scheme) {
    show_status({nullptr, status_frame, lbl_empty}, scheme, status_tip());
}

void WorkWindowBar::update_title_bar(const QColor& state_color) {
    title_bar_frame->set_background_color(state_color);
    color_marks(state_color);
}

void WorkWindowBar::update() {
    updt_selectable_account_clock_cblist();
    StatusScheme scheme = current_status();
    QColor state_color = color(scheme.color_key);
    status_frame->set_highlight_color(state_color);
    btn_frame->set_highlight_color(state_color);
    update_status_frame(scheme);
    update_btn_frame();
    update_title_bar(state_color);
}

void WorkWindowBar::change_to_list_work_window() {
    // The pending callback uses this window, so it has to be cancelled before the window is
    // replaced.
    cancel_after_func_leave();
    // The GUI manager replaces this window: nothing of it is touched after the call.
    gui.bar_work_window_to_list_work_window();
}
