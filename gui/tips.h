#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/data_tables.h"
#include "core/scheduler.h"

class App;
class DataManager;
class MyTipLabel;

// The tip windows, what every tip shares, and the tips that show on their own pointer bindings.

// The top-left corner of a tip: the widget's on screen plus the offset, and, in a text field, plus
// the place of the insertion cursor.
QPoint tip_anchor(const QWidget* widget, int rel_x, int rey_y);
// The top-left corner of a tip of `size` that would stand at `wanted`, moved so that the whole tip shows
// within the work area of `widget`'s screen: left from the right edge, and above the widget where the
// bottom edge leaves no room below. A window that runs past the work area keeps its tips beside their
// widgets.
QPoint within_work_area(const QWidget* widget, const QPoint& wanted, const QSize& size);
// A borderless topmost window, child of the widget, fitting a bordered tip label, with its top-left
// corner where `place` puts a window of its size (on screen), within the screen's work area.
QWidget* draw_tip_window(QWidget* widget, DataManager& data_manager,
                         const std::function<QPoint(const QSize&)>& place, const QString& text,
                         MyTipLabel** label = nullptr);

// What the tip classes share. Tip objects are children of their widget: their timers and windows go
// with it.
class TipBase : public QObject {
    Q_OBJECT
public:
    TipBase(QWidget* widget, App& main_app, int rel_x, int rey_y, int waittime);
    ~TipBase() override;

    void unschedule();
    void hidetip();
    // Takes the tip away at once, shown or still waiting: its widget went, a press, a menu or page
    // over it.
    virtual void dismiss();
    // Where the tip shows from its widget across; read at the next showing.
    void set_rel_x(int x) { rel_x = x; }
    int get_rel_x() const { return rel_x; }
    // Re-reads the style and language tables; a shown tip stays as it is.
    virtual void refresh();
    QWidget* get_tip_window() const { return tw; }
    MyTipLabel* get_label() const;
    QWidget* get_widget() const { return widget; }
    // For a widget that draws several parts (a painted row's cells): the highlight colours the part
    // the tip belongs to, through this, instead of the widget.
    void set_highlight_hook(std::function<void(const std::optional<QColor>&)> hook) {
        highlight_hook = std::move(hook);
    }
    // For a widget whose free room depends on the tip's size: the top-left corner, in the widget, of a
    // tip of the given size, in place of the offset.
    void set_placement(std::function<QPoint(const QSize&)> place) { placement = std::move(place); }
    // For a mark that only tells what its row is (the information mark): Tab stops at it (a mark made
    // reachable already keeps its way), and the tip shows while Tab holds the keyboard there as while
    // the pointer rests on it, until neither holds.
    void show_on_keyboard_focus();

protected:
    // A response answers a press (a correction, a copy) and stays over further presses; every other
    // tip is a hover tip, of which one at a time is scheduled or shown.
    virtual bool is_response() const { return false; }
    void draw(const QString& text);
    void start_timer(int ms, std::function<void()> callback);
    // The widget's own pointer bindings, replacing a styled button's hover colouring.
    void bind_pointer();
    virtual void enter() {}
    virtual void leave() {}
    // The keyboard came to the widget: the tip shows as for the pointer, the ring marks the widget.
    virtual void keyboard_enter() { enter(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void highlight_label(bool on);
    void claim();
    void release_if_idle();

    QPointer<QWidget> widget;
    App& main_app;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    int rel_x;
    int rey_y;
    int waittime;
    std::optional<Scheduler::TimerId> id;
    QPointer<QWidget> tw;
    QPointer<MyTipLabel> label;
    bool highlight = false;
    std::optional<QColor> normal_bg;
    std::function<void(const std::optional<QColor>&)> highlight_hook;
    std::function<QPoint(const QSize&)> placement;

private:
    bool with_focus_ = false;
    bool pointed_ = false;
    bool focused_ = false;
};

class CreateToolTip : public TipBase {
    Q_OBJECT
public:
    CreateToolTip(QWidget* widget, App& main_app, int rel_x, int rey_y, const QString& text = QString(),
                  bool highlight = false);
    void schedule();
    void showtip();

    // Owners change the text whenever they like; it is read when the tip shows.
    QString text;

protected:
    void enter() override;
    void leave() override;
    // No highlight under the ring, which shows where the keyboard is.
    void keyboard_enter() override { schedule(); }
};

// A clock's time without corrections, refreshed every 500 ms while shown.
class TimeTip : public TipBase {
    Q_OBJECT
public:
    // `passed_time` gives the clock's time as HH:MM:SS. Without its own pointer handlers the owner
    // calls enter and leave.
    TimeTip(QWidget* widget, App& main_app, int rel_x, int rey_y, std::function<QString()> passed_time,
            const QString& time_column = "without_correction_time", bool highlight = false,
            bool own_pointer_handlers = true);
    void schedule();
    void showtip();
    void update_frame();
    void refresh() override;
    void dismiss() override;
    // The pointer handlers, for an owner that watches the widget itself.
    void enter() override;
    void leave() override;

private:
    std::function<QString()> passed_time;
    QString time_column;
    QString without_correction_time;
    std::optional<Scheduler::TimerId> refresh_id_;
};
