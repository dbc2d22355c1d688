#include "gui/dialog_frame.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "gui/dialog_size.h"
#include "gui/event_watch.h"
#include "gui/form_keys.h"
#include "gui/gui_shell.h"
#include "gui/key_press.h"
#include "gui/response_tips.h"
#include "gui/scroll_frame.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_front.h"

namespace {

// The space between a dialog's frame and its texts: the title's and the message's alike.
constexpr int kTextMargin = 5;

// The work area of the screen a dialog over `opener` stands on; none without a screen.
std::optional<QRect> work_area(const QWidget* opener) {
    if (const QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen()) {
        return screen->availableGeometry();
    }
    return std::nullopt;
}

// The room a dialog over `opener` may grow into, frame included (growth_cap). A content larger than
// that scrolls.
QSize growth_cap(const QWidget* opener, QSize size) {
    const std::optional<QRect> area = work_area(opener);
    return area ? growth_cap(area->size()) : size;
}

// A wrapping label in a grid gets squeezed to its narrowest form: it asks for its widest line, up to
// where it wraps.
void wrap_at(QLabel* label, int wrap) {
    int natural = 0;
    for (const QString& line : label->text().split('\n')) {
        natural = std::max(natural, label->fontMetrics().horizontalAdvance(line));
    }
    natural += label->contentsMargins().left() + label->contentsMargins().right() + 2;
    label->setMinimumWidth(std::min(natural, wrap));
    label->setMaximumWidth(wrap);
}

}  // namespace

int DialogFrame::scaled(int design_pixels, const QString& geometry_factor) {
    double factor = numbers::from_stored(geometry_factor).value_or(1.0);
    return static_cast<int>(numbers::round_half_even(design_pixels * factor, 0));
}

DialogFrame::DialogFrame(App& app, GuiShell& gui_shell, QWidget* opener, int design_w, int design_h)
    : QWidget(opener, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      main_app(app),
      gui(gui_shell),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()),
      widget(opener) {
    QString factor = main_app.get_setting("geometry_factor");
    // Never beyond what its screen's work area allows: a design larger than that scrolls its content.
    const QSize designed(scaled(design_w, factor), scaled(design_h, factor));
    const QSize size = designed.boundedTo(growth_cap(opener, designed));
    w = size.width();
    h = size.height();
    design_w_ = w;
    design_h_ = h;
    int x = 0;
    int y = 0;
    if (opener != nullptr) {
        QPoint origin = opener->mapToGlobal(QPoint(0, 0));
        x = static_cast<int>(std::trunc(origin.x() + opener->width() / 2.0 - w / 2.0));
        y = static_cast<int>(std::trunc(origin.y() + opener->height() / 2.0 - h / 2.0));
    }
    gui.disable_main_window();
    setFixedSize(w, h);
    move(x, y);
    scroll = std::make_unique<Scroll_Frame>(main_app, gui);
}

DialogFrame::~DialogFrame() {
    // A dialog that goes with its opener (rows rebuilt under it) was never closed: its hold on the
    // main window would otherwise stay for the rest of the run.
    if (!closed_) {
        gui.release_main_window_hold();
    }
}

MyFrame* DialogFrame::run_main_frame(const QString& title, const QList<DialogButton>& buttons,
                                     std::function<void()> close_action) {
    auto* window_layout = new QVBoxLayout(this);
    window_layout->setContentsMargins(0, 0, 0, 0);
    main_frame = new MyFrame(this, data_manager);
    main_frame->set_highlight_thickness(1);
    main_frame->set_highlight_color(widget_color);
    window_layout->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    title_bar = new MyFrame(main_frame, data_manager);
    title_bar->set_background_color(widget_color);
    auto* title_layout = new QHBoxLayout(title_bar);
    title_layout_ = title_layout;
    // A body with a column of text moves the title over its first letter (line_up_title).
    title_layout->setContentsMargins(kTextMargin, 0, 0, 0);
    title_layout->setSpacing(0);
    title_label = new MyLabelPixel(title_bar, data_manager, title);
    title_label->set_photo_height(30);
    title_label->set_background_color(widget_color);
    title_label->set_text_color(title_fcolor);
    close_label = new MyLabelPixel(title_bar, data_manager, "      X      ");
    close_label->set_photo_height(30);
    close_label->set_background_color(widget_color);
    close_action_ = close_action;
    QObject::connect(close_label, &MyLabel::clicked, this, [close_action] { close_action(); });
    // The window manager's close (Alt+F4, a task bar's close) is the close label too.
    new CloseWatch(this, [this] {
        if (!closed_) {
            close_action_();
        }
    });
    title_layout->addWidget(title_label);
    title_layout->addStretch(1);
    title_layout->addWidget(close_label);
    title_bar->installEventFilter(this);
    title_label->installEventFilter(this);
    close_label->installEventFilter(this);
    layout->addWidget(title_bar);

    auto* body = new MyFrame(main_frame, data_manager);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body, 1);
    MyFrame* inner = scroll->create_scroll_frame(body);
    // A dialog is sized to its content: a scroll bar shows only for a content taller than the screen
    // allows, where it is needed.
    scroll->get_scroll_area()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    button_bar = new MyFrame(main_frame, data_manager);
    button_bar->set_background_color(style_color(style_dict, "btn_color_grey"));
    auto* bar_layout = new QHBoxLayout(button_bar);
    bar_layout->setContentsMargins(5, 5, 5, 5);
    bar_layout->setSpacing(10);
    auto add_button = [&](const DialogButton& entry) {
        auto* button = new MyButton(button_bar, data_manager, entry.text, entry.width_chars);
        QObject::connect(button, &QPushButton::clicked, this, [action = entry.action] { action(); });
        buttons_.append(button);
        if (entry.safe) {
            first_focus_ = button;
        }
        if (entry.default_button) {
            default_button_ = button;
        }
        return button;
    };
    for (const DialogButton& entry : buttons) {
        if (entry.left) {
            bar_layout->addWidget(add_button(entry));
        }
    }
    bar_layout->addStretch(1);
    // The first listed stands rightmost.
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        if (!it->left) {
            bar_layout->addWidget(add_button(*it));
        }
    }
    layout->addWidget(button_bar);
    return inner;
}

MyFrame* DialogFrame::run_editing_frame(const QString& title_key, std::function<void()> apply) {
    widget_color = style_color(style_dict, "info_color_light_blue");
    title_fcolor = style_color(style_dict, "font_color");
    auto back = [this] { close_plain(); };
    return run_main_frame(data_manager.language_text(title_key),
                          {{data_manager.language_text("apply"), 20, std::move(apply), false, false, true},
                           {data_manager.language_text("back"), 8, back, false, true}},
                          back);
}

void DialogFrame::add_text_body(MyFrame* inner, const QString& text) {
    // Every message keeps the same space to the frame.
    constexpr int padding = kTextMargin;
    // Measured as shown: the style's scroll bar and fonts apply from the polish on.
    ensurePolished();
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(padding, padding, padding, padding);
    auto* label = new MyLabel(inner, data_manager, text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapped at the dialog's width less 20 px, or narrower where the space around the text leaves
    // less, and where a text too tall for the screen needs the room of the scroll bar that then
    // shows. The label asks for the height of all its lines: a wrapping label given only its preferred
    // height loses the lines below it.
    const int frame = 2 * main_frame->highlight_thickness();
    auto wrap_in = [&](int width) { return std::max(1, std::min(width - 20, width - frame - 2 * padding)); };
    int wrap = wrap_in(w);
    const int chrome = title_bar->sizeHint().height() + button_bar->sizeHint().height() + frame + 2 * padding;
    const QSize cap = growth_cap(widget, QSize(w, h));
    auto whole_at = [&](int at) { return chrome + label->heightForWidth(at) <= cap.height(); };
    if (!whole_at(wrap)) {
        // Wider before it scrolls, as far as the screen has width: just as wide as shows it whole.
        wrap = least_that_fits(wrap, std::max(wrap, wrap_in(cap.width())), whole_at);
        if (!whole_at(wrap)) {
            const int bar = scroll->get_scroll_area()->verticalScrollBar()->sizeHint().width();
            wrap = std::max(1, std::min(wrap, cap.width() - frame - bar - 2 * padding));
        }
    }
    label->setFixedWidth(wrap);
    label->setFixedHeight(label->heightForWidth(wrap));
    layout->addWidget(label, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    fit_to_content(inner);
    line_up_title(label);
}

DialogSize DialogFrame::content_fit(MyFrame* inner) {
    // Measured as shown: the style's fonts and metrics apply from the polish on.
    ensurePolished();
    DialogMeasures measures;
    measures.design = QSize(design_w_, design_h_);
    measures.cap = growth_cap(widget, measures.design);
    measures.frame = 2 * main_frame->highlight_thickness();
    measures.chrome = title_bar->sizeHint().height() + button_bar->sizeHint().height() + measures.frame;
    measures.content_w = inner->minimumSizeHint().width() + measures.frame;
    measures.layout_w = layout()->minimumSize().width();
    measures.scroll_bar = scroll->get_scroll_area()->verticalScrollBar()->sizeHint().width();
    return dialog_size(measures, [inner](int inner_width) {
        return inner->hasHeightForWidth() ? inner->heightForWidth(inner_width) : inner->sizeHint().height();
    });
}

bool DialogFrame::fit_to_content(MyFrame* inner) {
    const DialogSize fit = content_fit(inner);
    const int needed_w = fit.size.width();
    const int needed_h = fit.size.height();
    if (needed_w != w || needed_h != h) {
        // Grown about the centre it had, and kept on the screen.
        QRect geometry(QPoint(0, 0), QSize(needed_w, needed_h));
        geometry.moveCenter(QRect(pos(), QSize(w, h)).center());
        if (const std::optional<QRect> area = work_area(widget)) {
            geometry = kept_inside(geometry, *area);
        }
        w = needed_w;
        h = needed_h;
        setFixedSize(w, h);
        move(geometry.topLeft());
    }
    return fit.whole;
}

void DialogFrame::line_up_title(QWidget* text) {
    title_guide_ = text;
    text->installEventFilter(this);
    place_title();
}

void DialogFrame::place_title() {
    if (!title_guide_ || title_layout_ == nullptr) {
        return;
    }
    int text_left = title_guide_->mapTo(this, title_guide_->contentsRect().topLeft()).x();
    if (auto* label = qobject_cast<QLabel*>(title_guide_.data())) {
        text_left += label->margin();
    }
    // The title label is as wide as its text, which starts at its left edge.
    const int margin = std::max(0, text_left - title_bar->mapTo(this, QPoint(0, 0)).x());
    if (title_layout_->contentsMargins().left() != margin) {
        title_layout_->setContentsMargins(margin, 0, 0, 0);
    }
}

void DialogFrame::add_info_rows(MyFrame* inner, const InfoRows& rows, bool copy_marks) {
    auto* outer = new QVBoxLayout(inner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    QFont heading(main_app.get_setting("font_family"));
    heading.setPointSize(main_app.get_setting("font_size").toInt());
    heading.setBold(true);
    auto cell = [](QWidget* widget) {
        widget->setContentsMargins(5, 5, 5, 5);
        return widget;
    };
    QList<MyLabel*> labels;
    QList<MyLabel*> values;
    for (int r = 0; r < rows.size(); ++r) {
        const auto& [key, raw_value] = rows[r];
        QString value = raw_value;
        bool copy = false;
        auto* name = new MyLabel(inner, data_manager, key + ": ");
        if (value.startsWith('#')) {
            name->setFont(heading);
            value.remove(0, 1);
        } else if (copy_marks && value.startsWith('=')) {
            value.remove(0, 1);
            copy = true;
        }
        auto* value_label = new MyLabel(inner, data_manager, value);
        for (MyLabel* label : {name, value_label}) {
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            cell(label);
        }
        wrap_at(name, static_cast<int>(w / 2.5));
        wrap_at(value_label, w / 2);
        labels.append(name);
        values.append(value_label);
        grid->addWidget(name, r, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value_label, r, 1, Qt::AlignLeft | Qt::AlignTop);
        if (copy) {
            grid->addWidget(cell(new MyCopyBtn(inner, main_app, gui, value)), r, 2,
                            Qt::AlignLeft | Qt::AlignTop);
        }
    }
    outer->addLayout(grid);
    outer->addStretch(1);
    grid->setColumnStretch(3, 1);
    if (!fit_to_content(inner)) {
        // Taller than the screen: the table first takes more of the width the screen has, its values
        // first, then its labels. Each column wraps later, just so much later that the table shows
        // whole, or as far as the screen is wide, so that fewer rows need a second line.
        const int frame = 2 * main_frame->highlight_thickness();
        const int bar = scroll->get_scroll_area()->verticalScrollBar()->sizeHint().width();
        for (const QList<MyLabel*>& column : {values, labels}) {
            const int room = std::max(
                0, growth_cap(widget, QSize(w, h)).width() - frame - bar - inner->minimumSizeHint().width());
            QList<int> wraps;
            for (MyLabel* label : column) {
                wraps.append(label->maximumWidth());
            }
            auto widen = [&](int extra) {
                for (qsizetype i = 0; i < column.size(); ++i) {
                    wrap_at(column[i], wraps[i] + extra);
                }
                // The grid measures its cells anew only when told: the next layout pass would come too
                // late.
                grid->invalidate();
            };
            widen(least_that_fits(0, room, [&](int extra) {
                widen(extra);
                return content_fit(inner).whole;
            }));
            if (content_fit(inner).whole) {
                break;
            }
        }
        fit_to_content(inner);
    }
    if (QLayoutItem* first = grid->itemAtPosition(0, 0)) {
        line_up_title(first->widget());
    }
}

void DialogFrame::open() {
    keep_within_work_area();
    order_tab_focus();
    opening_ = ++openings_;
    if (widget) {
        root_window_ = widget->window();
        root_window_->installEventFilter(this);
    }
    // Asked for, or opened over the window the user works in, the keyboard goes to the dialog: the
    // window below takes none while it is open. Opened by a timer while the user is in another
    // program, a key typed there stays there.
    unbidden_ = main_app.scheduler().running_callback() && !(root_window_ && has_keys_over(*root_window_));
    focus_hold_ = bring_to_front(*this, !unbidden_, main_app.scheduler());
    // In a window that is not active this only marks where the focus goes once it is.
    if (first_focus_) {
        first_focus_->setFocus(Qt::OtherFocusReason);
    }
}

void DialogFrame::keep_within_work_area() {
    // Also a dialog that kept its design size beside an opener near the screen's edge.
    if (const std::optional<QRect> area = work_area(widget)) {
        const int window_top = widget ? widget->window()->geometry().top() : area->top();
        move(dialog_place(QRect(pos(), QSize(w, h)), *area, window_top).topLeft());
    }
}

bool DialogFrame::is_newest_over_root() const {
    if (!root_window_) {
        return false;
    }
    for (const DialogFrame* other : root_window_->findChildren<DialogFrame*>()) {
        if (other != this && !other->closed_ && other->isVisible() && other->root_window_ == root_window_ &&
            other->opening_ > opening_) {
            return false;
        }
    }
    return true;
}

void DialogFrame::come_to_front() {
    if (closed_ || !isVisible()) {
        return;
    }
    if (focus_hold_) {
        focus_hold_->release();
    }
    raise();
    activateWindow();
}

void DialogFrame::order_tab_focus() {
    // Every choice is reached with Tab: the fields in the order they stand, then the buttons.
    QList<QWidget*> order = keyboard_stops(this);
    order.removeIf([this](QWidget* stop) { return buttons_.contains(stop); });
    for (QWidget* field : order) {
        auto* combobox = qobject_cast<QComboBox*>(field);
        if (qobject_cast<QLineEdit*>(field) != nullptr || (combobox != nullptr && combobox->isEditable())) {
            // Return reaches the dialog before the field: an editable combobox would otherwise swap
            // the typed text for a list entry that differs only in case.
            single_line_fields_.append(field);
            field->installEventFilter(this);
        }
    }
    for (QWidget* button : buttons_) {
        button->setFocusPolicy(Qt::StrongFocus);
        order.append(button);
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void DialogFrame::keyPressEvent(QKeyEvent* event) {
    // Keys the focused widget did not use come here.
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            if (close_action_ && !closed_) {
                close_action_();
            }
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->isAutoRepeat()) {
                event->accept();
                return;
            }
            if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
                button != nullptr && isAncestorOf(button) && button->isEnabled()) {
                event->accept();
                button->click();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void DialogFrame::close_plain() {
    if (closed_) {
        return;
    }
    closed_ = true;
    gui.enable_main_window();
    gui.activate_current_tab();
    finish();
}

void DialogFrame::close_login() {
    if (closed_) {
        return;
    }
    closed_ = true;
    gui.enable_login_window();
    finish();
}

void DialogFrame::close_to_booking() {
    if (closed_) {
        return;
    }
    closed_ = true;
    gui.enable_main_window();
    gui.change_to_booking_tab();
    finish();
}

void DialogFrame::close_quitting(const QString& last_words) {
    if (closed_) {
        return;
    }
    closed_ = true;
    if (last_words.isEmpty()) {
        gui.end_main_loop();
    } else {
        gui.end_main_loop_telling(last_words);
    }
}

void DialogFrame::finish() {
    // The keys go back to the window under the dialog (and from there to the newest dialog still open
    // over it), not to whatever the window manager picks once the dialog is gone: another program.
    // A dialog without the keys leaves them where they are.
    if (isActiveWindow() && root_window_ && root_window_ != this && root_window_->isVisible()) {
        root_window_->activateWindow();
    }
    hide();
    deleteLater();
}

bool DialogFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_guide_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place_title();
        return false;
    }
    if (watched == root_window_ && watched != this) {
        // The user came back to the window under the dialog (a click on it, the task bar): the dialog
        // comes up, so that its keys work again. After the activation has been handled, so that the
        // window manager's focus change does not undo it.
        if (event->type() == QEvent::WindowActivate && is_newest_over_root()) {
            QMetaObject::invokeMethod(this, &DialogFrame::come_to_front, Qt::QueuedConnection);
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && single_line_fields_.contains(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (is_return(*key) && key->isAutoRepeat()) {
            // Nor does the field make anything of a held Return.
            return true;
        }
        if (is_plain_return(*key) && default_button_ && default_button_->isEnabled()) {
            default_button_->click();
            return true;
        }
        return false;
    }
    if (watched == close_label) {
        if (event->type() == QEvent::Enter) {
            close_label->set_background_color(style_color(style_dict, "caution_color_red"));
        } else if (event->type() == QEvent::Leave) {
            close_label->set_background_color(widget_color);
        }
        return false;
    }
    if (watched != title_bar && watched != title_label) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            get_pos(mouse->globalPosition().toPoint());
            dragging_ = true;
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        dragging_ = false;
    } else if (event->type() == QEvent::MouseMove) {
        // Only a press on the title starts a drag: a motion that began on the close label (and
        // reaches the title bar as its parent) moves nothing.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging_ && (mouse->buttons() & Qt::LeftButton)) {
            move_window(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return false;
}

void DialogFrame::get_pos(const QPoint& global_pointer) {
    x_win = pos().x() - global_pointer.x();
    y_win = pos().y() - global_pointer.y();
}

void DialogFrame::move_window(const QPoint& global_pointer) { move(global_pointer + QPoint(x_win, y_win)); }
