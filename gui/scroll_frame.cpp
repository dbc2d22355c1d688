/*
 * Steers the wheel of the whole application to one scroll area and builds the frames that scroll.
 * WheelRouter sees the events first, drops or passes on those over comboboxes and turns the rest
 * into whole steps for its current owner. The two free functions decide whether an area may scroll
 * and move it. Scroll_Frame builds an area and registers it as the owner, both on creation and on
 * activate(), so the last one registered gets the wheel.
 */
#include "gui/scroll_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_shell.h"
#include "gui/style_classes/style_classes.h"

// ---- WheelRouter ----------------------------------------------------------------------------------

WheelRouter::WheelRouter(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

// qApp is null once the application object is gone, and there is then no filter to remove.
WheelRouter::~WheelRouter() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

// Dropping the partial notch keeps a movement begun over one area from shifting the next.
void WheelRouter::set_owner(QAbstractScrollArea* area) {
    owner_ = area;
    pending_delta_ = 0;
}

// Returning true ends the event here, and false lets Qt deliver it as usual. Wheel events
// addressed to something other than a QWidget, such as a QWindow, pass through.
bool WheelRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    // The list of an open combobox scrolls itself.
    if (widget->window()->windowType() == Qt::Popup) {
        return false;
    }
    auto* wheel = static_cast<QWheelEvent*>(event);
    // The event may reach a child of a combobox, so the parents are searched too, up to and
    // including the window. The global position is mapped into each candidate because the event's
    // own position is relative to the watched widget.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) != nullptr) {
            return true;
        }
        if (auto* drawn = dynamic_cast<DrawnComboboxes*>(w);
            drawn != nullptr && drawn->combobox_at(w->mapFromGlobal(wheel->globalPosition()).toPoint())) {
            return true;
        }
        if (w->isWindow()) {
            break;
        }
    }
    wheel->accept();
    if (!owner_) {
        // An area destroyed while it owns the wheel: the turn does nothing.
        return true;
    }
    int delta = wheel->angleDelta().y();
    // A change of direction discards the opposite remainder, so the new movement does not first
    // have to work it off.
    if ((delta > 0 && pending_delta_ < 0) || (delta < 0 && pending_delta_ > 0)) {
        pending_delta_ = 0;
    }
    pending_delta_ += delta;
    // 120 is one notch. Three deltas of 40 give one step of -1, which is upwards; a single delta
    // of 300 gives -2 and leaves 60. Division truncates towards zero, so -150 gives +1 and leaves
    // -30.
    int step = -(pending_delta_ / 120);
    pending_delta_ %= 120;
    scroll_by_units(owner_, ::enable_scroll(owner_, step));
    return true;
}

int enable_scroll(const QAbstractScrollArea* area, int step) {
    if (area == nullptr) {
        return 0;
    }
    // The scrollable height is the bar's maximum plus the view, for example 500 + 400 = 900. A
    // QScrollArea with a widget uses that widget's real height instead.
    int content_height = area->verticalScrollBar()->maximum() + area->viewport()->height();
    if (auto* scroll = qobject_cast<const QScrollArea*>(area); scroll != nullptr && scroll->widget() != nullptr) {
        content_height = scroll->widget()->height();
    }
    return content_height < area->viewport()->height() ? 0 : step;
}

void scroll_by_units(QAbstractScrollArea* area, int step) {
    if (area == nullptr || step == 0) {
        return;
    }
    QScrollBar* bar = area->verticalScrollBar();
    // A view 400 pixels high moves 40 pixels a step. The bar clamps the value, so a step past
    // either end stops there.
    bar->setValue(bar->value() + step * (area->viewport()->height() / 10));
}

// ---- Scroll_Frame ---------------------------------------------------------------------------------

Scroll_Frame::Scroll_Frame(App& app, GuiShell& gui_shell)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()),
      gui(gui_shell) {}

MyFrame* Scroll_Frame::create_scroll_frame(QWidget* container) {
    scroll_frame = new MyFrame(container, data_manager);
    if (container->layout() != nullptr) {
        container->layout()->addWidget(scroll_frame);
    }
    auto* layout = new QHBoxLayout(scroll_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    scroll_area = new QScrollArea(scroll_frame);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always present keeps the content width unchanged when the content outgrows the
    // view.
    scroll_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_area->setWidgetResizable(true);
    my_canvas = new MyCanvas(nullptr, data_manager);
    my_canvas->setFocusPolicy(Qt::NoFocus);
    // The canvas must go in before setWidget(), which makes the content a child of the current
    // viewport; setViewport() deletes the viewport it replaces. The area takes ownership of both,
    // hence their null parents.
    scroll_area->setViewport(my_canvas);
    my_canvas->watch_viewport_presses();
    canvas_container = new MyFrame(nullptr, data_manager);
    scroll_area->setWidget(canvas_container);
    layout->addWidget(scroll_area);

    gui.wheel_router().set_owner(scroll_area);
    return canvas_container;
}

int Scroll_Frame::enable_scroll(int step) const { return ::enable_scroll(scroll_area, step); }

void Scroll_Frame::activate() {
    if (scroll_area) {
        gui.wheel_router().set_owner(scroll_area);
    }
}

void Scroll_Frame::refresh_scroll_frame() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    // The pointers are null before create_scroll_frame() and after Qt has destroyed the widgets.
    for (StyledWidget* widget : std::initializer_list<StyledWidget*>{scroll_frame, my_canvas, canvas_container}) {
        if (widget != nullptr) {
            widget->refresh_style();
        }
    }
}
