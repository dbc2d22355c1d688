/*
 * Builds a small free-moving window with a title bar above the clock controls. A left press stores
 * the pointer's offset on both axes, motion moves the window by it, and the release hands the
 * position to the GUI manager under the kind named in ww_kind_original. The same string decides
 * which window attach_ww asks for, so a value other than "ww_list" or "ww_bar" makes saving and
 * attaching do nothing. update refreshes the clock list first and then paints frames, title bar
 * and controls.
 */
#include "gui/window_work/work_window_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "gui/status_scheme.h"

WorkWindowBox::WorkWindowBox(App& app, Gui_Manager& gui_manager, std::optional<int> x, std::optional<int> y,
                             const QString& origin)
    : WorkWindowCbox(app, gui_manager, "ww_box"), ww_kind_original(origin) {
    window()->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The box never dims: the pointer only counts as an interaction.
    auto interaction = [this] { data_manager.set_last_tracked_interaction(); };
    QBoxLayout* layout = create_main_layout(false, interaction, interaction);
    create_title_bar_frame();
    layout->addWidget(title_bar_frame);
    create_btn_frame();
    layout->addWidget(btn_frame);
    update();
    // The layout is activated after update, so that the size hint read by move_inside reflects the
    // filled widgets.
    window()->layout()->activate();

    bool placed = false;
    if (x && y) {
        ScreenMeasure screen = gui.check_screen(*x, *y);
        if (screen_holds(screen, *x, *y)) {
            move_inside(screen, *x, *y);
            placed = true;
        }
    }
    if (!placed) {
        reset_window_pos();
    }
    show_window();
}

void WorkWindowBox::move_inside(const ScreenMeasure& screen, int x, int y) {
    QSize size = window()->sizeHint();
    // On a screen from 0 to 1920, a box 300 wide asked for x 1800 is put at 1620. If the box is
    // larger than the screen, std::max makes both limits equal, and the box starts at the screen's
    // left or top edge.
    place(std::clamp(x, screen.left, std::max(screen.left, screen.left + screen.width - size.width())),
          std::clamp(y, screen.top, std::max(screen.top, screen.top + screen.height - size.height())));
}

void WorkWindowBox::create_title_bar_frame() {
    StatusParts parts = create_title_bar(50, 30);
    title_bar_frame = parts.bar;
    name_frame = parts.status_frame;
    lbl_empty = parts.spacer;

    attach_btn = make_mark(title_bar_frame, "📌", 5);
    attach_work_window_ttp = bind_mark(attach_btn, &on_attach_btn, "highlight_color_grey", "attach_window",
                                       [this](const QPoint&) { attach_ww(); });
    create_marks(title_bar_frame);
    for (MyLabel* mark : {attach_btn, expand_btn, option_button}) {
        parts.marks->addWidget(mark);
    }

    // Dragging works on the title bar and the status label, the menu on the status label and the
    // spacer; the marks handle their own clicks.
    for (QWidget* widget : {static_cast<QWidget*>(title_bar_frame), static_cast<QWidget*>(lbl_status)}) {
        PointerBinding binding;
        binding.left_press = [this](QMouseEvent* event) { get_pos(event->globalPosition().toPoint()); };
        binding.motion = [this](QMouseEvent* event) { move_window(event->globalPosition().toPoint()); };
        binding.left_release = [this](QMouseEvent*) { save_pos(); };
        // Double-clicks do nothing on the box, and reach nothing behind it.
        binding.double_click = [](QMouseEvent*) {};
        bind_pointer(widget, std::move(binding));
    }
    for (QWidget* widget : {static_cast<QWidget*>(lbl_status), static_cast<QWidget*>(lbl_empty)}) {
        PointerBinding binding;
        binding.right_press = [this](QMouseEvent* event) { right_clicked(event->globalPosition().toPoint()); };
        bind_pointer(widget, std::move(binding));
    }
}

void WorkWindowBox::create_btn_frame() {
    btn_frame = new MyFrame(main_frame, data_manager);
    btn_frame->set_highlight_thickness(1);
    auto* grid = new QGridLayout(btn_frame);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(5);
    // Has to run before the widgets are placed, because it creates them.
    create_clock_controls(btn_frame);
    grid->addWidget(lbl_break, 0, 0);
    grid->addWidget(lbl_activate_pause, 0, 1);
    grid->addWidget(selectable_account_clock_cbox, 1, 0);
    grid->addWidget(lbl_activate_account_clock, 1, 1);
}

void WorkWindowBox::reset_window_pos() {
    ScreenMeasure screen = gui.check_screen(0, 0);
    // A 1920 by 1080 screen at 0, 0 gives the point 1600, 900. move_inside pulls it back when the
    // box would not fit there.
    move_inside(screen, static_cast<int>((screen.left + screen.width) / 1.2),
                static_cast<int>((screen.top + screen.height) / 1.2));
}

void WorkWindowBox::get_pos(const QPoint& pointer) {
    x_win = window_pos().x() - pointer.x();
    y_win = window_pos().y() - pointer.y();
}

void WorkWindowBox::move_window(const QPoint& pointer) {
    // Both offsets are set together by get_pos; until the first press, motion does nothing.
    if (!x_win || !y_win) {
        return;
    }
    place(pointer.x() + *x_win, pointer.y() + *y_win);
}

// Runs at every left release, moved or not, and writes to the position of the window kind the box
// came from, not to one of its own.
void WorkWindowBox::save_pos() {
    if (ww_kind_original == "ww_list") {
        gui.set_list_work_window_pos(window_pos().x(), window_pos().y());
    } else if (ww_kind_original == "ww_bar") {
        gui.set_bar_work_window_pos(window_pos().x(), window_pos().y());
    }
}

void WorkWindowBox::attach_ww() {
    cancel_after_func_leave();
    // The GUI manager replaces this window: nothing of it is touched after the call.
    if (ww_kind_original == "ww_list") {
        gui.box_work_window_to_list_work_window();
    } else if (ww_kind_original == "ww_bar") {
        gui.box_work_window_to_bar_work_window();
    }
}

// The rebuild puts the chosen clock first and repaints the button; the box has no strip to fold in
// or out.
void WorkWindowBox::cbox_selected() { updt_selectable_account_clock_cblist(); }

void WorkWindowBox::update_title_bar(const StatusScheme& scheme) {
    show_status({title_bar_frame, name_frame, lbl_empty}, scheme, text("right_click"));
    color_marks(color(scheme.color_key));
}

void WorkWindowBox::update() {
    updt_selectable_account_clock_cblist();
    StatusScheme scheme = current_status();
    QColor state_color = color(scheme.color_key);
    name_frame->set_highlight_color(state_color);
    btn_frame->set_highlight_color(state_color);
    update_title_bar(scheme);
    update_btn_frame();
}
