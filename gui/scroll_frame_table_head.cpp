/*
 * Builds a table view from two scroll areas, a header above a body, whose own bars are hidden and
 * driven by two separate bars. Vertical movement is exchanged between the body and the vertical
 * bar; horizontal movement goes from the horizontal bar to both areas. The wheel router gets only
 * the body, so the header stays in place when the wheel turns. create_scroll_frame() has to run
 * before h_scroll(), which uses the widgets without checking them.
 */
#include "gui/scroll_frame_table_head.h"

#include <QGridLayout>
#include <QLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_shell.h"
#include "gui/scroll_frame.h"
#include "gui/style_classes/style_classes.h"

// Only fetches the tables and references; the widgets come with create_scroll_frame(). The tables
// are held by value, so refresh_scroll_frame() has to fetch them again.
Scroll_Frame_2::Scroll_Frame_2(App& app, GuiShell& gui_shell)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()),
      gui(gui_shell) {}

namespace {

// Switching the bars off only hides them: they still hold the range and value that the outer bars
// are connected to.
QScrollArea* make_area(QWidget* parent, MyCanvas* canvas, MyFrame* inner) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable so that the inner frame fills a wide view, but never narrower than its content.
    area->setWidgetResizable(true);
    // The viewport is set before the widget, as setWidget() attaches the inner frame to the
    // viewport in place at that moment.
    area->setViewport(canvas);
    canvas->watch_viewport_presses();
    area->setWidget(inner);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return area;
}

}  // namespace

std::pair<MyFrame*, MyFrame*> Scroll_Frame_2::create_scroll_frame(QWidget* container) {
    scroll_frame = new MyFrame(container, data_manager);
    if (container->layout() != nullptr) {
        container->layout()->addWidget(scroll_frame);
    }
    auto* grid = new QGridLayout(scroll_frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    my_canvas_2 = new MyCanvas(nullptr, data_manager);
    canvas_container_2 = new MyFrame(nullptr, data_manager);
    header_area = make_area(scroll_frame, my_canvas_2, canvas_container_2);
    // A starting height that holds until set_header_height() replaces it.
    header_area->setFixedHeight(50);

    my_canvas = new MyCanvas(nullptr, data_manager);
    canvas_container = new MyFrame(nullptr, data_manager);
    body_area = make_area(scroll_frame, my_canvas, canvas_container);

    v_bar = new QScrollBar(Qt::Vertical, scroll_frame);
    h_bar = new QScrollBar(Qt::Horizontal, scroll_frame);
    grid->addWidget(header_area, 0, 0);
    grid->addWidget(body_area, 1, 0);
    // Spans the header and body rows in the second column, so both areas share the first column
    // and have the same width.
    grid->addWidget(v_bar, 0, 1, 2, 1);
    grid->addWidget(h_bar, 2, 0);
    // The body row takes all spare height.
    grid->setRowStretch(1, 1);

    // The vertical bar mirrors the body's own (hidden) bar.
    QScrollBar* body_v = body_area->verticalScrollBar();
    // The value is connected both ways without looping, because QScrollBar emits valueChanged only
    // when the value really changes. The range goes one way, from the body, which alone knows its
    // content.
    QObject::connect(body_v, &QScrollBar::rangeChanged, v_bar, &QScrollBar::setRange);
    QObject::connect(body_v, &QScrollBar::valueChanged, v_bar, &QScrollBar::setValue);
    QObject::connect(v_bar, &QScrollBar::valueChanged, body_v, &QScrollBar::setValue);
    // The page step sizes the handle in proportion to the visible part. The lambdas here capture
    // this, so the object must live as long as these widgets can emit.
    QObject::connect(body_v, &QScrollBar::rangeChanged, v_bar,
                     [this](int, int) { v_bar->setPageStep(body_area->viewport()->height()); });
    // The horizontal bar drives both areas; either area's range widens it.
    for (QScrollArea* area : {header_area.data(), body_area.data()}) {
        QObject::connect(area->horizontalScrollBar(), &QScrollBar::rangeChanged, h_bar,
                         [this](int, int) { sync_horizontal_range(); });
    }
    QObject::connect(h_bar, &QScrollBar::valueChanged, h_bar, [this](int value) { h_scroll(value); });

    gui.wheel_router().set_owner(body_area);
    // The body's inner frame comes first, the header's second.
    return {canvas_container, canvas_container_2};
}

// Takes the larger maximum, so the wider content can be scrolled to its end: 120 for the header
// and 200 for the body give 0 to 200. Each area clamps a value beyond its own maximum.
void Scroll_Frame_2::sync_horizontal_range() {
    int maximum = std::max(header_area->horizontalScrollBar()->maximum(), body_area->horizontalScrollBar()->maximum());
    h_bar->setRange(0, maximum);
    h_bar->setPageStep(body_area->viewport()->width());
}

void Scroll_Frame_2::h_scroll(int value) {
    header_area->horizontalScrollBar()->setValue(value);
    body_area->horizontalScrollBar()->setValue(value);
}

// The :: selects the free function, which the member of the same name would otherwise hide. Only
// the body's height counts.
int Scroll_Frame_2::enable_scroll(int step) const { return ::enable_scroll(body_area, step); }

void Scroll_Frame_2::activate() {
    // Once the body is destroyed, the router keeps the owner it has.
    if (body_area) {
        gui.wheel_router().set_owner(body_area);
    }
}

void Scroll_Frame_2::set_header_height(int pixels) {
    if (header_area) {
        header_area->setFixedHeight(pixels);
    }
}

void Scroll_Frame_2::refresh_scroll_frame() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    for (StyledWidget* widget : std::initializer_list<StyledWidget*>{scroll_frame, my_canvas_2, my_canvas,
                                                                     canvas_container_2, canvas_container}) {
        // Null before the frame is built, or after Qt has deleted a widget.
        if (widget != nullptr) {
            widget->refresh_style();
        }
    }
}
