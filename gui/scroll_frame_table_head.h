#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <utility>

#include "core/data_tables.h"

class App;
class DataManager;
class GuiShell;
class MyCanvas;
class MyFrame;

// A scrolling body under a fixed header row that scrolls sideways with it. The vertical bar (beside
// the header too) and the wheel move only the body; the horizontal bar moves both.
class Scroll_Frame_2 {
public:
    Scroll_Frame_2(App& main_app, GuiShell& gui);
    virtual ~Scroll_Frame_2() = default;
    Scroll_Frame_2(const Scroll_Frame_2&) = delete;
    Scroll_Frame_2& operator=(const Scroll_Frame_2&) = delete;

    // Returns (body inner frame, header inner frame); takes over the wheel.
    std::pair<MyFrame*, MyFrame*> create_scroll_frame(QWidget* container);
    // Moves header and body sideways to the same place.
    void h_scroll(int value);
    int enable_scroll(int step) const;
    void activate();
    void refresh_scroll_frame();
    // Owners set the header's height to the natural height of its content once it is drawn.
    void set_header_height(int pixels);

    QScrollArea* get_body_area() const { return body_area; }
    QScrollArea* get_header_area() const { return header_area; }
    QScrollBar* get_vertical_bar() const { return v_bar; }
    QScrollBar* get_horizontal_bar() const { return h_bar; }

protected:
    App& main_app;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    GuiShell& gui;

    QPointer<MyFrame> scroll_frame;
    QPointer<QScrollArea> header_area;
    QPointer<QScrollArea> body_area;
    QPointer<MyCanvas> my_canvas_2;
    QPointer<MyCanvas> my_canvas;
    QPointer<MyFrame> canvas_container_2;
    QPointer<MyFrame> canvas_container;
    QPointer<QScrollBar> v_bar;
    QPointer<QScrollBar> h_bar;

private:
    void sync_horizontal_range();
};
