/*
 * Gives window code types to build against, most of whose inline calls do nothing. InputGate does
 * keep a working count, and the tip classes hold on to their text. The CaseFrameManager and
 * Scroll_Frame constructors and create_scroll_frame are only declared here, so their callers need
 * definitions at link time.
 */
#pragma once
// Stand-ins until the shared widgets land; removed then.
#include <QObject>
#include <QWidget>

#include "gui/style_classes/style_classes.h"

class App;
class Gui_Manager;

class InputGate {
public:
    void set_target(QWidget* w) { target_ = w; }
    void disable() { ++depth_; }
    // Disables nest: after two of them one enable leaves depth 1, still disabled. A surplus enable
    // is ignored, so it cannot cancel a later disable.
    void enable() { if (depth_ > 0) --depth_; }
    bool is_disabled() const { return depth_ > 0; }
private:
    QWidget* target_ = nullptr;
    int depth_ = 0;
};

class CaseFrameManager : public MyFrame {
public:
    CaseFrameManager(QWidget* container, App&, Gui_Manager& gui);
    void show_empty_frame() {}
    void refresh() {}
};

class InfoWindow {
public:
    InfoWindow(App&, Gui_Manager&, QWidget*, const QString&, int, int, bool) {}
};
class ExitSavingWindow {
public:
    ExitSavingWindow(App&, Gui_Manager&, QWidget*) {}
};
#include <QScrollArea>
#include <QVBoxLayout>
class Scroll_Frame {
public:
    Scroll_Frame(App&, Gui_Manager& g);
    MyFrame* create_scroll_frame(QWidget* container);
    Gui_Manager& gui;
};
class CreateToolTip {
public:
    CreateToolTip(QWidget*, DataManager&, int, int, const QString& t, bool) : text(t) {}
    QString text;
};
class CreateInfo {
public:
    CreateInfo(QWidget*, DataManager&, int, int, const QString& t) : text(t) {}
    void scheduleinfo() {}
    void hideinfo() {}
    QString text;
};
