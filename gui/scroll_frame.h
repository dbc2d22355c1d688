#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>

#include "core/data_tables.h"

class App;
class DataManager;
class GuiShell;
class MyCanvas;
class MyFrame;

// A widget that draws comboboxes itself says where they stand: the wheel over one is swallowed as over
// a real combobox.
class DrawnComboboxes {
public:
    virtual bool combobox_at(const QPoint& pos) = 0;

protected:
    ~DrawnComboboxes() = default;
};

// The application's one wheel handler: an event filter on the application that sends every wheel
// event, over any window, to the scroll area created or activated last. Comboboxes swallow the wheel;
// the list of an open combobox keeps it. Touchpads send small deltas, which add up to notches.
class WheelRouter : public QObject {
    Q_OBJECT
public:
    explicit WheelRouter(QObject* parent = nullptr);
    ~WheelRouter() override;

    void set_owner(QAbstractScrollArea* area);
    QAbstractScrollArea* owner() const { return owner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractScrollArea> owner_;
    int pending_delta_ = 0;
};

// 0 when the area's content is shorter than its view, else the step unchanged.
int enable_scroll(const QAbstractScrollArea* area, int step);
// Scrolls the area's vertical view by whole steps of a tenth of the visible height (positive: down).
void scroll_by_units(QAbstractScrollArea* area, int step);

// A vertically scrolling inner frame in a container. Tabs derive from it; dialogs and pages hold one.
class Scroll_Frame {
public:
    Scroll_Frame(App& main_app, GuiShell& gui);
    virtual ~Scroll_Frame() = default;
    Scroll_Frame(const Scroll_Frame&) = delete;
    Scroll_Frame& operator=(const Scroll_Frame&) = delete;

    // Builds the outer frame filling the container (its layout gets it) and returns the inner frame
    // that takes the content; takes over the wheel.
    MyFrame* create_scroll_frame(QWidget* container);
    int enable_scroll(int step) const;
    // Takes over the wheel.
    void activate();
    void refresh_scroll_frame();

    MyFrame* get_scroll_frame() const { return scroll_frame; }
    MyCanvas* get_canvas() const { return my_canvas; }
    MyFrame* get_canvas_container() const { return canvas_container; }
    QScrollArea* get_scroll_area() const { return scroll_area; }

protected:
    App& main_app;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    GuiShell& gui;

    QPointer<MyFrame> scroll_frame;
    QPointer<QScrollArea> scroll_area;
    QPointer<MyCanvas> my_canvas;
    QPointer<MyFrame> canvas_container;
};
