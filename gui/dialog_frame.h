#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/data_tables.h"
#include "gui/dialog_size.h"

class App;
class DataManager;
class FocusHold;
class GuiShell;
class MyFrame;
class MyLabelPixel;
class QHBoxLayout;
class Scroll_Frame;

// An information table: (label, value) pairs in the order the opener added them.
using InfoRows = QList<QPair<QString, QString>>;

struct DialogButton {
    QString text;
    int width_chars = 8;
    std::function<void()> action;
    // Stands at the left edge instead of among the buttons from the right.
    bool left = false;
    // The choice that changes nothing: it has the focus when the dialog opens, so that a Return typed
    // by reflex does no harm.
    bool safe = false;
    // The dialog's default: Return in one of its single-line fields presses it.
    bool default_button = false;
};

// The common frame of the dialogs: borderless, topmost, centred on its opener, dragged by its own
// title bar. A dialog never blocks: it builds and shows itself and returns; its buttons do the work;
// it deletes itself when it closes.
//
// Keys: Escape does what the close label does (never an action); Return presses the button that has
// the focus, or in a single-line field the default button; Tab goes through the body's fields and then
// the buttons from left to right.
//
// Focus: a dialog the user opened takes the keyboard at once, and so does one a timer opened over the
// window the user works in (sleep mode over the active main window). One that a timer opened while
// the user is in another program (sleep mode, a failed automatic backup) shows without taking it: a
// stray Return typed there must not choose anything. A click on it, or the window manager's
// activation, gives it the focus on its first focus like any other. Whenever the window under a
// dialog is activated, the newest dialog over it comes to the front and takes the focus. A dialog that
// closes with the keys gives them back to the window under it.
//
// Closing: the window manager's close (Alt+F4, a title bar's or a task bar's close) does what the close
// label does; every way of closing gives the main window back.
class DialogFrame : public QWidget {
    Q_OBJECT
public:
    ~DialogFrame() override;

    void get_pos(const QPoint& global_pointer);
    void move_window(const QPoint& global_pointer);

    int get_w() const { return w; }
    int get_h() const { return h; }
    MyFrame* get_title_bar() const { return title_bar; }
    MyLabelPixel* get_close_label() const { return close_label; }
    MyLabelPixel* get_title_label() const { return title_label; }
    QList<QWidget*> get_buttons() const { return buttons_; }
    Scroll_Frame* get_scroll() const { return scroll.get(); }

    // The size a design size has on this screen: times the setting `geometry_factor`, half to even.
    static int scaled(int design_pixels, const QString& geometry_factor);

protected:
    DialogFrame(App& main_app, GuiShell& gui, QWidget* opener, int design_w, int design_h);

    // Builds the frame: title bar with title and close label, button bar, and the body's scroll
    // area; returns the inner frame that takes the content.
    MyFrame* run_main_frame(const QString& title, const QList<DialogButton>& buttons,
                            std::function<void()> close_action);
    // The frame of the editing dialogs: light blue, with `apply` and `back`; `back` and the close label
    // close the dialog.
    MyFrame* run_editing_frame(const QString& title_key, std::function<void()> apply);
    // A wrapped text body with space to the frame; the dialog fits it (fit_to_content).
    void add_text_body(MyFrame* inner, const QString& text);
    // The dialog grows to the content of its body: never below its design size, up to the cap its
    // screen's work area sets (growth_cap) and inside that area; only a content larger than that
    // scrolls, with its scroll bar beside it. True when the content shows whole.
    bool fit_to_content(MyFrame* inner);
    // The size fit_to_content gives the dialog, measured and not yet taken.
    DialogSize content_fit(MyFrame* inner);
    // The title's first letter stands above the first letter of `text`, the body's text column,
    // wherever the layout puts it.
    void line_up_title(QWidget* text);
    // Rows of an information table; `copy_marks` honours "=" too. The dialog fits them (fit_to_content).
    void add_info_rows(MyFrame* inner, const InfoRows& rows, bool copy_marks);
    // Shows the dialog and puts the focus on the first focus: the safe button, or the field an editing
    // dialog was opened to fill. It takes the keyboard unless a timer opened it.
    void open();
    // True when a timer opened the dialog while the user was in another program.
    bool opened_unbidden() const { return unbidden_; }
    void set_first_focus(QWidget* field) { first_focus_ = field; }

    // The closing steps; each dialog closes once.
    void close_plain();
    void close_login();
    void close_to_booking();
    // `last_words`, when given, are shown in a box once the main window is gone.
    void close_quitting(const QString& last_words = {});
    void finish();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    App& main_app;
    GuiShell& gui;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    QPointer<QWidget> widget;
    int w;
    int h;
    // The size designed for this screen's factor: the least the dialog is.
    int design_w_;
    int design_h_;
    QColor widget_color;
    QColor title_fcolor;
    std::unique_ptr<Scroll_Frame> scroll;
    MyFrame* main_frame = nullptr;
    MyFrame* title_bar = nullptr;
    MyLabelPixel* close_label = nullptr;
    MyLabelPixel* title_label = nullptr;
    MyFrame* button_bar = nullptr;
    int x_win = 0;
    int y_win = 0;

private:
    // The body's fields, then the buttons as they stand from left to right.
    void order_tab_focus();
    // The dialog lies inside the work area of its screen, below the title bar of the window it stands
    // over where there is room (dialog_place).
    void keep_within_work_area();
    // The newest dialog still open over the same window.
    bool is_newest_over_root() const;
    void come_to_front();
    void place_title();

    QList<QWidget*> buttons_;
    QPointer<QAbstractButton> default_button_;
    QList<QObject*> single_line_fields_;
    QPointer<FocusHold> focus_hold_;
    std::function<void()> close_action_;
    QPointer<QWidget> first_focus_;
    QPointer<QWidget> title_guide_;
    QHBoxLayout* title_layout_ = nullptr;
    // The window the dialog stands over, watched for its activation.
    QPointer<QWidget> root_window_;
    // Dialogs opened earlier have smaller numbers.
    quint64 opening_ = 0;
    inline static quint64 openings_ = 0;
    bool unbidden_ = false;
    bool closed_ = false;
    bool dragging_ = false;
};
