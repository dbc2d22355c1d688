/*
 * Builds the list form of the work window, which clings to the left or right edge of a screen and
 * shows either a narrow upright strip or a title bar above a scrolling list of clock rows. The
 * constructor reads the settings, builds both displays, measures the title bar, derives the
 * positions from the screen edge and only then shows one display. A click on a row starts its
 * clock and hands the row to set_active_clock_frame(), which repaints the row that lost its place
 * and then the status colours. Dragging changes only top_y; the horizontal positions come from
 * attach_to().
 */
#include "gui/window_work/work_window_list.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "gui/qt_image_factory.h"
#include "gui/response_tips.h"
#include "gui/status_scheme.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"

namespace {

// Height of the strip in pixels, used both to place it and to clamp its top. The marks take 20 +
// 30 + 30 and the canvas 210 plus two 1 px margins, 292 in all, so taller marks or a taller canvas
// need a larger value here.
constexpr int strip_height = 300;

// The size setting is text: "14" gives 14 points, while "abc", "0" or "-3" fall back to 11,
// because setPointSize() needs a value above zero.
QFont settings_font(const App& main_app, bool bold) {
    QFont font(main_app.get_setting("font_family"));
    bool ok = false;
    int size = main_app.get_setting("font_size").toInt(&ok);
    font.setPointSize(ok && size > 0 ? size : 11);
    font.setBold(bold);
    return font;
}

}  // namespace

// --- status canvas --------------------------------------------------------------------------------------

WorkWindowStatusCanvas::WorkWindowStatusCanvas(QWidget* parent, const QFont& font) : QWidget(parent) {
    setFont(font);
}

// Only stores the values and asks Qt for a repaint; the drawing happens later in paintEvent(), so
// several calls in a row may end in a single paint.
void WorkWindowStatusCanvas::set_status(const QString& text, const QColor& background, const QColor& text_color) {
    text_ = text;
    background_ = background;
    text_color_ = text_color;
    update();
}

void WorkWindowStatusCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.setPen(text_color_);
    painter.setFont(font());
    // Read from bottom to top, starting 190 px down and 15 px in, the line centred on that point.
    painter.translate(15, 190);
    // After this turn the text's x axis points up the strip and its y axis points right. With an
    // ascent of 14 and a descent of 4 the baseline lies 5 px right of x = 15, so the glyphs span x
    // = 6 to 24, centred on 15.
    painter.rotate(-90);
    QFontMetrics metrics(font());
    painter.drawText(QPointF(0, (metrics.ascent() - metrics.descent()) / 2.0), text_);
}

// --- rows -------------------------------------------------------------------------------------------------

namespace work_window_list {

// A heading row with a thin line above the group's name. It has no pointer bindings and takes no
// part in starting clocks.
GroupFrame::GroupFrame(QWidget* container, App& app, Gui_Manager&, const QString& group_name)
    : group(group_name), main_app(app), data_manager(*app.get_data_manager()) {
    main_frame = new MyFrame(container, data_manager);
    create_main_frame();
}

void GroupFrame::create_main_frame() {
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* line = new MyLabelPixel(main_frame, data_manager);
    line->set_photo_height(1);
    line->set_background_color(style_color(data_manager.get_style_dict(), "selected_color_grey"));
    line->setAutoFillBackground(true);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(line);
    lbl_group = new MyLabel(main_frame, data_manager, QString(5, ' ') + group + ":");
    lbl_group->setFont(settings_font(main_app, true));
    lbl_group->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(lbl_group);
}

// One row of the list, tied to one clock by reference, so the clock must outlive the row. The
// button has to exist before update() gives it a picture. A clock that is already running makes
// its row the active one here, while the window is still building its list.
ClockFrame::ClockFrame(QWidget* container, App& app, Gui_Manager&, AccountClock& account_clock,
                       WorkWindowList& window)
    : clock(account_clock), work_window(window), main_app(app), data_manager(*app.get_data_manager()) {
    main_frame = new MyFrame(container, data_manager);
    create_main_frame();
    update();
    if (clock.get_runninig()) {
        work_window.set_active_clock_frame(this);
    }
}

// Starts from the text on the name label and adds a second line for the response text. An empty
// response and the placeholder " - " both leave the name on its own.
QString ClockFrame::tooltip_text() const {
    QString text = lbl_name->text();
    QString response = clock.get_response_text();
    if (!response.isEmpty() && response != " - ") {
        text += "\n" + data_manager.language_text("response_text") + ": " + response;
    }
    return text;
}

void ClockFrame::create_main_frame() {
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lbl_activate_clock = new MyLabel(main_frame, data_manager);
    lbl_activate_clock->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(lbl_activate_clock);
    QString name;
    // Id 0 is the entry for time without allocation and takes its name from the language table,
    // not from the clock. Sub-clocks get an arrow in front to set them apart from the main clock
    // above them.
    if (clock.get_id() == 0) {
        name = data_manager.language_text("without_allocation");
    } else if (clock.get_clock_kind() == "sub") {
        name = " ⮞ " + clock.get_name();
    } else {
        name = clock.get_name();
    }
    lbl_name = new MyLabel(main_frame, data_manager, name);
    // The list is narrow: a long name ends in an ellipsis, the tip shows it whole.
    lbl_name->set_elide(true);
    lbl_name->setContentsMargins(5, 5, 5, 5);
    lbl_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(lbl_name, 1);

    PointerBinding name_binding;
    name_binding.right_press = [this](QMouseEvent* event) { right_clicked(event->globalPosition().toPoint()); };
    name_binding.enter = [this] {
        // The tip is made when the pointer first rests on the name; from then on it binds itself.
        if (name_ttp == nullptr) {
            name_ttp = new CreateToolTip(lbl_name, main_app, -60, 30, tooltip_text());
            // The enter event that creates the tip has already happened, so this first showing has
            // to be scheduled by hand.
            name_ttp->schedule();
        }
    };
    bind_pointer(lbl_name, std::move(name_binding));
    bind_switch(lbl_activate_clock, [this] { account_clock_enter(); }, [this] { account_clock_leave(); },
                [this] { activate_account_clock(); });
}

// The hover flag is set even while the clock runs, though the picture is left alone then. If the
// clock stops under the pointer, update() reads the flag and picks the highlighted button instead
// of the plain one.
void ClockFrame::account_clock_enter() {
    on_activate_clock = true;
    if (!clock.get_runninig()) {
        lbl_activate_clock->setPixmap(pixmap_of(data_manager.get_image_dict().value("photo_btn_highlight")));
        lbl_activate_clock->setProperty("image_key", "photo_btn_highlight");
    }
}

void ClockFrame::account_clock_leave() {
    on_activate_clock = false;
    if (!clock.get_runninig()) {
        lbl_activate_clock->setPixmap(pixmap_of(data_manager.get_image_dict().value("photo_btn_off")));
        lbl_activate_clock->setProperty("image_key", "photo_btn_off");
    }
}

// Starts the clock only in the "normal" action state. The clock is started before the window hears
// of it, because set_active_clock_frame() repaints from the clocks' running state: the former row
// must already find its clock stopped, and this one its clock running.
void ClockFrame::activate_account_clock() {
    if (main_app.get_action_state() != "normal") {
        return;
    }
    clock.start();
    if (work_window.get_active_clock_frame() != this) {
        work_window.set_active_clock_frame(this);
    }
}

// Picks the button from the clock's state: running and bookable gives photo_btn_on, running with
// any bookable value other than 1 gives photo_btn_not_bookable, and a stopped clock follows the
// hover flag. The property image_key records which picture is shown, so it must change together
// with the pixmap.
void ClockFrame::update() {
    QString key;
    if (clock.get_runninig()) {
        key = clock.get_bookable() == 1 ? "photo_btn_on" : "photo_btn_not_bookable";
    } else {
        key = on_activate_clock ? "photo_btn_highlight" : "photo_btn_off";
    }
    lbl_activate_clock->setPixmap(pixmap_of(data_manager.get_image_dict().value(key)));
    lbl_activate_clock->setProperty("image_key", key);
}

// The row without allocation has no account menu, and in the "study" state no row opens one.
void ClockFrame::right_clicked(const QPoint& global_pos) {
    if (main_app.get_action_state() == "study" || clock.get_id() == 0) {
        return;
    }
    work_window.get_option_menu().popup_time_account(global_pos, clock);
}

}  // namespace work_window_list

using work_window_list::ClockFrame;
using work_window_list::GroupFrame;

// --- the window -----------------------------------------------------------------------------------------

WorkWindowList::WorkWindowList(App& app, Gui_Manager& gui_manager, std::optional<int> x, std::optional<int> y)
    : WorkWindowBase(app, gui_manager, "ww_list"), scroll(app, gui_manager) {
    // The order of these steps matters. The tip offsets depend on attach_pos_, the arrows on the
    // marks depend on bar_attach_pos, and measure() needs the finished title bar. attach_to(),
    // called further down, in turn needs the widths that measure() stores.
    read_view_settings("list_work_window");
    bar_attach_pos = main_app.get_setting("bar_work_window_attach_pos");
    set_strip_offsets();
    run_main_frame();
    measure();

    std::optional<ScreenMeasure> screen;
    // A saved place counts only if both coordinates are there and the edge is a known one. The x
    // value merely helps to find the screen: attach_to() works out the horizontal positions anew,
    // and just y is taken over.
    if (x && y && (attach_pos_ == "right" || attach_pos_ == "left")) {
        ScreenMeasure measured = gui.check_screen(*x, *y);
        if (screen_holds(measured, *x, *y)) {
            screen = measured;
        }
    }
    if (screen) {
        top_y = *y;
        attach_to(*screen);
    } else {
        // Never used, unreadable, or on a screen that is gone: the default place on the screen at the
        // origin.
        reset_window_pos();
    }
    // The top stays where it was asked for, as long as the window's display stays on the screen.
    bool expanded = modus_ == "control_view";
    // The limit depends on the display that opens. On a screen with top 0 and height 1080 the
    // strip may start as low as 1080 - 300 = 780, but the expanded list, 720 high, only as low as
    // 360. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow, when the display is taller than the screen.
    int height = expanded ? expanded_height_ : strip_height;
    ScreenMeasure on = gui.check_screen(expanded_x, top_y);
    top_y = std::clamp(top_y, on.top, std::max(on.top, on.top + on.height - height));

    if (expanded) {
        show_expand_frame();
    } else {
        show_vertical_frame();
    }
    show_window();
    // Saved after the clamp, so the stored position is the one really used and not the one asked
    // for.
    save_window_pos();
    main_app.change_settings("work_window_default", "list_work_window");
    start_opacity_timer();
}

WorkWindowList::~WorkWindowList() = default;

// On the right edge the tips are shifted left, by 80 px for the options mark and the status and by
// 150 px for the other two marks; on the left edge they need no shift. The first call comes before
// the tips exist and only sets the offsets that create_vertical_frame() passes on. Later calls
// move the existing tips, which relies on strip_infos keeping the order options, expand, change.
void WorkWindowList::set_strip_offsets() {
    bool right = attach_pos_ == "right";
    strip_offset_1 = right ? -150 : 0;
    strip_offset_2 = right ? -80 : 0;
    if (strip_infos.size() == 3) {
        strip_infos[0]->set_rel_x(strip_offset_2);
        strip_infos[1]->set_rel_x(strip_offset_1);
        strip_infos[2]->set_rel_x(strip_offset_1);
    }
    if (status_v_ttp != nullptr) {
        status_v_ttp->set_rel_x(strip_offset_2);
    }
}

// Both displays go into the same layout and are hidden and shown in turn. update() comes last so
// that it finds every frame and mark in place.
void WorkWindowList::run_main_frame() {
    content_layout = create_main_layout(false, [this] { main_enter(); }, [this] { main_leave(); });
    create_vertical_frame();
    create_titlebar_frame();
    create_btn_frame();
    update();
}

// Gives a mark its hover, tip and click. The click is chosen by comparing the label with the
// members, so these must be assigned before the call; a label that is neither an options nor an
// expand mark changes to the bar. The hover pointer is kept in the bindings and must stay valid as
// long as they can fire.
void WorkWindowList::bind_button(MyLabel* button, bool* hover, const QString& hover_key, CreateInfo* info) {
    PointerBinding binding;
    binding.enter = [this, button, hover, hover_key, info] { mark_enter(button, hover, hover_key, info); };
    binding.leave = [this, hover, info] { mark_leave(hover, info); };
    binding.right_press = [this](QMouseEvent* event) { right_clicked(event->globalPosition().toPoint()); };
    if (button == lbl_option || button == lbl_option_v) {
        binding.left_press = [this](QMouseEvent* event) { option_clicked(event->globalPosition().toPoint()); };
    } else if (button == lbl_expand || button == lbl_expand_v) {
        binding.left_press = [this](QMouseEvent*) { expand_to_main_window(); };
    } else {
        binding.left_press = [this](QMouseEvent*) { change_to_bar_work_window(); };
    }
    bind_pointer(button, std::move(binding));
}

void WorkWindowList::create_vertical_frame() {
    vertical_frame = new MyFrame(main_frame, data_manager);
    vertical_frame->set_background_color(color("titlebar_color"));
    auto* layout = new QVBoxLayout(vertical_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The arrow shows where the bar attaches: "top" gives the upward one, every other value the
    // downward one.
    QString arrow = bar_attach_pos == "top" ? "↑" : "↓";
    lbl_option_v = make_mark(vertical_frame, "…", 0);
    lbl_option_v->setFixedSize(30, 20);
    lbl_expand_v = make_mark(vertical_frame, "⌂", 0);
    lbl_expand_v->setFixedSize(30, 30);
    lbl_change_v = make_mark(vertical_frame, arrow, 0);
    lbl_change_v->setFixedSize(30, 30);
    for (MyLabel* mark : {lbl_option_v, lbl_expand_v, lbl_change_v}) {
        layout->addWidget(mark, 0, Qt::AlignHCenter);
    }
    auto* info_option = new CreateInfo(lbl_option_v, main_app, strip_offset_2, 40, text("options"));
    auto* info_expand = new CreateInfo(lbl_expand_v, main_app, strip_offset_1, 40, text("open_main_window"));
    auto* info_change = new CreateInfo(lbl_change_v, main_app, strip_offset_1, 40, text("change_work_window"));
    strip_infos = {info_option, info_expand, info_change};
    bind_button(lbl_option_v, &on_option_v, "header_color_blue", info_option);
    bind_button(lbl_expand_v, &on_expand_v, "highlight_color_grey", info_expand);
    bind_button(lbl_change_v, &on_change_v, "highlight_color_grey", info_change);

    status_frame_v = new MyFrame(vertical_frame, data_manager);
    status_frame_v->set_highlight_thickness(1);
    auto* status_layout = new QVBoxLayout(status_frame_v);
    status_layout->setContentsMargins(1, 1, 1, 1);
    status_canvas = new WorkWindowStatusCanvas(status_frame_v, settings_font(main_app, false));
    // The text starts 190 px down and runs upwards, so this height leaves 20 px below its start. A
    // lower canvas would cut off the beginning of the text.
    status_canvas->setFixedHeight(210);
    status_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    status_layout->addWidget(status_canvas);
    layout->addWidget(status_frame_v);
    layout->addStretch(1);
    // In the dynamic view the strip gives way to the expanded list as soon as the pointer enters
    // the canvas, so no tip is made. status_v_ttp is then not set here, and set_strip_offsets()
    // checks it before use.
    if (modus_ != "dynamic_view") {
        QString tip = main_app.get_action_state() == "study" ? QString()
                                                              : text("right_click") + "\n" + text("double_click");
        status_v_ttp = new CreateToolTip(status_frame_v, main_app, strip_offset_2, 150, tip);
    }
    PointerBinding canvas_binding;
    // The canvas handles the whole drag: the press stores the offset, motion moves the window and
    // the release settles it on a screen. Only the y coordinate is passed on, which keeps the
    // window on its edge.
    canvas_binding.enter = [this] { canvas_enter(); };
    canvas_binding.left_press = [this](QMouseEvent* event) { get_pos(event->globalPosition().toPoint().y()); };
    canvas_binding.motion = [this](QMouseEvent* event) { move_window(event->globalPosition().toPoint().y()); };
    canvas_binding.left_release = [this](QMouseEvent*) { save_and_adjust_pos(); };
    canvas_binding.double_click = [this](QMouseEvent*) { status_double_click(); };
    canvas_binding.right_press = [this](QMouseEvent* event) { right_clicked(event->globalPosition().toPoint()); };
    bind_pointer(status_canvas, std::move(canvas_binding));
    vertical_frame->hide();
    content_layout->addWidget(vertical_frame);
}

void WorkWindowList::create_titlebar_frame() {
    StatusParts parts = create_title_bar(0, 40);
    titlebar_frame = parts.bar;
    status_frame = parts.status_frame;
    lbl_spacer = parts.spacer;

    lbl_change = make_mark(titlebar_frame, bar_attach_pos == "top" ? "↑" : "↓", 5);
    lbl_expand = make_mark(titlebar_frame, "⌂", 5);
    lbl_option = make_mark(titlebar_frame, "⁝", 3);
    for (MyLabel* mark : {lbl_change, lbl_expand, lbl_option}) {
        parts.marks->addWidget(mark);
    }
    bind_button(lbl_change, &on_change, "highlight_color_grey",
                new CreateInfo(lbl_change, main_app, -150, 40, text("change_work_window")));
    bind_button(lbl_expand, &on_expand, "highlight_color_grey",
                new CreateInfo(lbl_expand, main_app, -150, 40, text("open_main_window")));
    bind_button(lbl_option, &on_option, "header_color_blue",
                new CreateInfo(lbl_option, main_app, -70, 40, text("options")));

    // The label and the spacer share the double click and the right click, but only the label can
    // be dragged.
    for (QWidget* widget : {static_cast<QWidget*>(lbl_status), static_cast<QWidget*>(lbl_spacer)}) {
        PointerBinding binding;
        binding.double_click = [this](QMouseEvent*) { status_double_click(); };
        binding.right_press = [this](QMouseEvent* event) { right_clicked(event->globalPosition().toPoint()); };
        if (widget == lbl_status) {
            binding.left_press = [this](QMouseEvent* event) { get_pos(event->globalPosition().toPoint().y()); };
            binding.motion = [this](QMouseEvent* event) { move_window(event->globalPosition().toPoint().y()); };
            binding.left_release = [this](QMouseEvent*) { save_and_adjust_pos(); };
        }
        bind_pointer(widget, std::move(binding));
    }
    titlebar_frame->hide();
    content_layout->addWidget(titlebar_frame);
}

void WorkWindowList::create_btn_frame() {
    list_frame = new MyFrame(main_frame, data_manager);
    list_frame->set_highlight_thickness(1);
    auto* frame_layout = new QVBoxLayout(list_frame);
    frame_layout->setContentsMargins(1, 1, 1, 1);
    MyFrame* content = scroll.create_scroll_frame(list_frame);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* pause_row = new MyFrame(content, data_manager);
    auto* pause_layout = new QHBoxLayout(pause_row);
    pause_layout->setContentsMargins(0, 0, 0, 0);
    pause_layout->setSpacing(0);
    create_pause_button(pause_row);
    lbl_activate_pause->setContentsMargins(5, 5, 5, 5);
    pause_layout->addWidget(lbl_activate_pause);
    lbl_pause = new MyLabel(pause_row, data_manager, text("break"));
    lbl_pause->setContentsMargins(5, 5, 5, 5);
    pause_layout->addWidget(lbl_pause, 1);
    layout->addWidget(pause_row);
    auto* line = new MyLabelPixel(content, data_manager);
    line->set_photo_height(1);
    line->set_background_color(color("selected_color_grey"));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(line);

    // The groups as the capture tab showed them unfolded when the window opened.
    const WorkWindowGroupList groups = data_manager.get_work_window_group_main_account_list();
    // The list is filled once, when the window is built. A group named " - " gets no heading, yet
    // its accounts are still listed. For example, a named group with one main clock and sub-clocks
    // "open", "closed" and "open" gives a heading and three rows, provided that show_sub_clocks is
    // set.
    for (const WorkWindowGroupEntry& entry : groups) {
        if (entry.group != " - " && !entry.main_accounts.empty()) {
            auto group = std::make_unique<GroupFrame>(content, main_app, gui, entry.group);
            layout->addWidget(group->main_frame);
            group_frame_list.push_back(std::move(group));
        }
        for (const WorkWindowMainAccountEntry& main : entry.main_accounts) {
            if (main.clock == nullptr) {
                continue;
            }
            QList<AccountClock*> clocks{main.clock};
            if (main.show_sub_clocks) {
                for (SubAccountClock* sub : main.clock->get_sub_clock_list()) {
                    if (sub->get_account_status() == "open") {
                        clocks.append(sub);
                    }
                }
            }
            for (AccountClock* clock : clocks) {
                // Rows are held by unique_ptr because their bindings and active_clock_frame keep
                // the row's address. Stored by value, rows would move when the container grows and
                // leave those pointers dangling.
                auto row = std::make_unique<ClockFrame>(content, main_app, gui, *clock, *this);
                layout->addWidget(row->main_frame);
                account_clock_frame_list.push_back(std::move(row));
            }
        }
    }
    // Takes up the spare height, so that a short list stays at the top instead of spreading its
    // rows.
    layout->addStretch(1);
    frame_layout->addWidget(scroll.get_scroll_frame());
    list_frame->hide();
    content_layout->addWidget(list_frame, 1);
}

// Takes the natural size of the title bar alone, with the other two frames hidden so that they do
// not count. The strip is as wide as the title bar is high: a bar of 300 by 40 gives a strip 40
// wide and an expanded window 300 wide. The layout is activated first, so the size hint reflects
// what has just been shown and hidden.
void WorkWindowList::measure() {
    vertical_frame->hide();
    list_frame->hide();
    titlebar_frame->show();
    window()->layout()->activate();
    QSize natural = window()->sizeHint();
    strip_width_ = natural.height();
    expanded_width_ = natural.width();
    titlebar_frame->hide();
}

// Derives the horizontal positions from the edge, so both displays touch it. For a screen with
// left 1920 and width 1920, attached right, the edge is 3840: a strip 40 wide starts at 3800 and a
// list 300 wide at 3540. On the left edge both start at 1920. The list's height is two thirds of
// the screen's, cut to whole pixels, so 1000 gives 666. It changes nothing on the screen itself; a
// caller has to place the window afterwards.
void WorkWindowList::attach_to(const ScreenMeasure& screen) {
    edge_x = attach_pos_ == "right" ? screen.left + screen.width : screen.left;
    strip_x = attach_pos_ == "right" ? edge_x - strip_width_ : edge_x;
    expanded_x = attach_pos_ == "right" ? edge_x - expanded_width_ : edge_x;
    expanded_height_ = static_cast<int>(screen.height / 1.5);
}

void WorkWindowList::show_expand_frame() {
    // Returns early only if this display is really on the screen. While displayed_ is false the
    // frames are switched and placed whatever the other flag says, which the first showing and
    // show_current_display() rely on.
    if (displayed_ && expand_frame_displayed_) {
        return;
    }
    vertical_frame->hide();
    titlebar_frame->show();
    list_frame->show();
    place(expanded_x, top_y, expanded_width_, expanded_height_);
    expand_frame_displayed_ = true;
    displayed_ = true;
}

void WorkWindowList::show_vertical_frame() {
    if (displayed_ && !expand_frame_displayed_) {
        return;
    }
    titlebar_frame->hide();
    list_frame->hide();
    vertical_frame->show();
    place(strip_x, top_y, strip_width_, strip_height);
    expand_frame_displayed_ = false;
    displayed_ = true;
}

void WorkWindowList::show_current_display() {
    if (!displayed_) {
        return;
    }
    // Clearing the flag gets past the early return in the two show methods, so the same display is
    // placed again with the current position and size. If nothing has been shown yet, the method
    // leaves that to the first showing.
    displayed_ = false;
    if (expand_frame_displayed_) {
        show_expand_frame();
    } else {
        show_vertical_frame();
    }
}

void WorkWindowList::show_controls(bool shown) {
    if (shown == expand_frame_displayed_) {
        return;
    }
    if (shown) {
        show_expand_frame();
    } else {
        show_vertical_frame();
    }
}

void WorkWindowList::main_enter() {
    // Coming back to the expanded list within the delay keeps it open.
    if (expand_frame_displayed_ && after_func_leave) {
        cancel(after_func_leave);
    }
    data_manager.set_last_tracked_interaction();
    opaque_on_enter();
}

void WorkWindowList::main_leave() {
    if (modus_ == "dynamic_view") {
        // Only one collapse may be pending, so each leave restarts the delay: leaving at 0 s and
        // again at 2 s folds the list at 5 s, not at 3 s.
        cancel(after_func_leave);
        after_func_leave = call_later(3000, [this] {
            // The timer has fired, so its handle is dropped; otherwise main_enter() would take it
            // for a collapse still to come.
            after_func_leave.reset();
            show_vertical_frame();
        });
    }
    data_manager.set_last_tracked_interaction();
    dim_on_leave();
}

void WorkWindowList::canvas_enter() {
    if (!expand_frame_displayed_ && modus_ == "dynamic_view") {
        show_expand_frame();
    }
}

// Goes back to the right edge of the screen at the origin, in the settings as well as in the
// member. The top becomes a tenth of the screen's lower bound, 108 for top 0 and height 1080. The
// constructor also uses this when it has no usable position; a window already on display is moved
// at once.
void WorkWindowList::reset_window_pos() {
    ScreenMeasure screen = gui.check_screen(0, 0);
    main_app.change_settings("list_work_window_attach_pos", "right");
    attach_pos_ = "right";
    set_strip_offsets();
    top_y = static_cast<int>((screen.top + screen.height) / 10.0);
    attach_to(screen);
    show_current_display();
    save_window_pos();
}

void WorkWindowList::set_attach_pos(const QString& edge) {
    main_app.change_settings("list_work_window_attach_pos", edge);
    // The screen is looked up with the old expanded_x, before the edge changes, so the window
    // stays on its screen and only switches sides.
    ScreenMeasure screen = gui.check_screen(expanded_x, top_y);
    attach_pos_ = edge;
    attach_to(screen);
    set_strip_offsets();
    show_current_display();
    save_window_pos();
}

// Stores the x of the expanded display even while the strip is shown, so the saved value does not
// depend on which one is visible.
void WorkWindowList::save_window_pos() { gui.set_list_work_window_pos(expanded_x, top_y); }

// Keeps the distance from the pointer to the window's top. With the window at 200 and the pointer
// at 350 the offset is -150, so moving the pointer to 400 puts the top at 250 and the window does
// not jump to the pointer.
void WorkWindowList::get_pos(int pointer_y) {
    if (window() != nullptr) {
        drag_offset = window_pos().y() - pointer_y;
    }
}

void WorkWindowList::move_window(int pointer_y) {
    if (!drag_offset || window() == nullptr) {
        return;
    }
    top_y = pointer_y + *drag_offset;
    place(expand_frame_displayed_ ? expanded_x : strip_x, top_y);
    pos_moved = true;
}

void WorkWindowList::save_and_adjust_pos() {
    // A press and release without motion ends here, so a plain click neither places the window
    // again nor saves anything.
    if (!pos_moved || window() == nullptr) {
        return;
    }
    top_y = window_pos().y();
    ScreenMeasure screen = gui.check_screen(expanded_x, top_y);
    // The edge is worked out again only if it differs from the one in use. Dragged from a screen
    // whose right edge is 1920 to one below it that ends at 2560, the window moves over to 2560.
    if ((attach_pos_ == "right" && screen.left + screen.width != edge_x) ||
        (attach_pos_ != "right" && screen.left != edge_x)) {
        attach_to(screen);
    }
    pos_moved = false;
    show_current_display();
    save_window_pos();
}

// Brings the status colour and text to both displays, whether visible or not, so switching between
// them needs no refresh. The null checks matter because a row with a running clock gets here
// through set_active_clock_frame() while the list is still being built. Marks under the pointer
// keep their hover colour, and of the rows only the active one is repainted.
void WorkWindowList::update() {
    StatusScheme scheme = current_status();
    QColor status_color = color(scheme.color_key);
    for (MyFrame* frame : {status_frame_v, status_frame, list_frame}) {
        if (frame != nullptr) {
            frame->set_highlight_color(status_color);
        }
    }
    if (status_canvas != nullptr) {
        status_canvas->set_status(scheme.text, status_color, color("font_color"));
    }
    if (titlebar_frame != nullptr) {
        show_status({titlebar_frame, status_frame, lbl_spacer}, scheme, status_tip());
    }
    const std::pair<MyLabel*, bool> buttons[] = {{lbl_option, on_option},     {lbl_expand, on_expand},
                                                 {lbl_change, on_change},     {lbl_option_v, on_option_v},
                                                 {lbl_expand_v, on_expand_v}, {lbl_change_v, on_change_v}};
    for (const auto& [button, hover] : buttons) {
        if (button != nullptr && !hover) {
            button->set_background_color(status_color);
        }
    }
    if (vertical_frame != nullptr) {
        vertical_frame->set_background_color(status_color);
    }
    if (active_clock_frame != nullptr) {
        active_clock_frame->update();
    }
    if (lbl_activate_pause != nullptr) {
        show_pause_button();
    }
}

void WorkWindowList::activate_pause() {
    if (main_app.get_action_state() != "normal" || pause_clock == nullptr) {
        return;
    }
    pause_clock->start();
    set_image(lbl_activate_pause, "photo_btn_pause");
    // With no active row left, the former one is repainted from its clock's state, and update()
    // then refreshes the window and the pause button.
    set_active_clock_frame(nullptr);
}

void WorkWindowList::end_break_on(AccountClock& clock) {
    for (const auto& row : account_clock_frame_list) {
        // Compares addresses, so the row must refer to the very same clock object and not merely
        // to one with an equal id or name.
        if (&row->clock == &clock) {
            row->activate_account_clock();
            return;
        }
    }
    // Its group or its sub-accounts are folded in the capture tab: no row shows it.
    clock.start();
    set_active_clock_frame(nullptr);
}

// The new row is stored before any repaint, because update() refreshes only the row in
// active_clock_frame. The former row therefore needs its own call, or it would go on showing a
// running clock. Null means that no row stands for the running clock, as during a break.
void WorkWindowList::set_active_clock_frame(ClockFrame* frame) {
    ClockFrame* previous = active_clock_frame;
    active_clock_frame = frame;
    if (previous != nullptr && previous != frame) {
        previous->update();
    }
    update();
}

void WorkWindowList::change_to_bar_work_window() {
    // The pending collapse holds a pointer to this object, so it has to be cancelled before the
    // window is replaced.
    cancel(after_func_leave);
    // The GUI manager replaces this window: nothing of it is touched after the call.
    gui.list_work_window_to_bar_work_window();
}

