#pragma once

#include <QDateTime>
#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/data_tables.h"
#include "core/scheduler.h"
#include "sqlite_db_conn/records.h"

class App;
class DataManager;
class GuiShell;
class MyFrame;
class MyLabel;
class MyLabelPixel;
class MyTipLabel;
class Scroll_Frame;
class QHBoxLayout;

// ---- input gate -------------------------------------------------------------------------------------

// "Disabling" a root window without greying it: while at least one hold is open, user input to the
// root (mouse, keys, pointer entry, context menus, the window manager's close) is swallowed. Every
// dialog takes one hold and gives it back when it closes, so the root takes input again only when
// the last dialog over it has closed. Wheel events are the wheel router's.
class InputGate : public QObject {
    Q_OBJECT
public:
    explicit InputGate(QObject* parent = nullptr);
    ~InputGate() override;

    // The window whose input is held back: the main window, or the login window while it is open.
    void set_root(QWidget* root);
    QWidget* root() const { return root_; }
    void disable() { ++depth_; }
    // Gives back one hold; never goes below none.
    void enable();
    bool is_disabled() const { return depth_ > 0; }
    int depth() const { return depth_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> root_;
    int depth_ = 0;
};

// Holds a window's keyboard focus back until the user presses a mouse button in it, for a window that
// came up without the user's doing (a dialog a timer opened, a restore from the icon): the window
// manager gives it no focus, so keys typed in another program stay there. The press, or release(),
// lets it take the focus again and activates it. It goes with its window.
class FocusHold : public QObject {
    Q_OBJECT
public:
    explicit FocusHold(QWidget& window);
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};

// Shows a top-level window, back from the minimised state as it was before (maximised, full-screen or
// normal). When the user asked for it, the window may take the keyboard; when a timer brought it, the
// keys stay in the program the user is typing in: the window shows without activation and holds its
// focus back (FocusHold), which it returns (none when the user asked, or when the window has the
// keyboard already). A window manager focuses a window mapped from its icon otherwise.
FocusHold* restore_window(QWidget& window, bool take_focus);

// Shows a top-level window as restore_window does and brings it in front of the others; asked for by
// the user, it takes the keyboard too. A window that does not stay on top anyway stays on top for one
// pass of the event loop first, as window managers that keep programs from taking the focus ignore a
// plain raise; the raise comes after that pass, since a window manager may put a window that leaves
// the top layer under the active one.
FocusHold* bring_to_front(QWidget& window, bool take_focus);

// ---- tips ---------------------------------------------------------------------------------------------

// The top-left corner of a tip: the widget's on screen plus the offset, and, in a text field, plus
// the place of the insertion cursor.
QPoint tip_anchor(const QWidget* widget, int rel_x, int rey_y);
// A borderless topmost window, child of the widget, at the anchor, fitting a bordered tip label.
QWidget* draw_tip_window(QWidget* widget, DataManager& data_manager, const QPoint& anchor,
                         const QString& text, MyTipLabel** label = nullptr);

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
    MyTipLabel* get_label() const { return label; }
    QWidget* get_widget() const { return widget; }
    // For a widget that draws several parts (a painted row's cells): the highlight colours the part
    // the tip belongs to, through this, instead of the widget.
    void set_highlight_hook(std::function<void(const std::optional<QColor>&)> hook) {
        highlight_hook = std::move(hook);
    }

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

// One logged correction of a capture row's clock: `CorrectionEvent` of the clock model.

// The correction summary of a capture row: net minutes and each step; it closes 250 ticks of 10 ms
// after the last step and then logs the net correction.
class CurrentAddedTimeTip : public TipBase {
    Q_OBJECT
public:
    // `append_event` hands the net correction to the row's clock.
    CurrentAddedTimeTip(QWidget* widget, App& main_app, int rel_x, int rey_y,
                        std::function<void(const CorrectionEvent&)> append_event);
    void showresponse(const QString& sign, int minutes);
    void reset_count_down() { count_down = 0; }
    void set_count_down_near_end() { count_down = 220; }
    void hide_count_down();
    void hidetip();
    void dismiss() override;
    bool is_active() const { return active; }
    int get_count_down() const { return count_down; }

protected:
    bool is_response() const override { return true; }

private:
    std::function<void(const CorrectionEvent&)> append_event;
    int count_down = 0;
    bool active = false;
    QString operation_text;
    int added_full_time = 0;
};

// A short confirmation, hidden after 1000 ms.
class CreateToolResponse : public TipBase {
    Q_OBJECT
public:
    CreateToolResponse(QWidget* widget, App& main_app, int rel_x, int rey_y, const QString& text);
    void showresponse();
    QString text;

protected:
    bool is_response() const override { return true; }
};

// A tip that its owner schedules and hides from its own pointer handlers.
class CreateInfo : public TipBase {
    Q_OBJECT
public:
    CreateInfo(QWidget* widget, App& main_app, int rel_x, int rey_y, const QString& text = QString(),
               bool highlight = false, int waittime = 500);
    void scheduleinfo(const std::optional<QString>& info_text = std::nullopt);
    void showinfo();
    void hideinfo();
    QString text;
};

// A small label that copies a text to the clipboard and flashes "copied". The empty-text marker
// " - " is copied as the empty text.
class MyCopyBtn : public QLabel {
    Q_OBJECT
public:
    MyCopyBtn(QWidget* parent, App& main_app, GuiShell& gui, const QString& copy_text);
    void enter_copy();
    void leave_copy();
    void activate_copy();
    void refresh_style();
    CreateToolResponse* get_response() const { return btn_copy_ttp; }

    QString copy_text;
    // Runs after each copy (a row selects itself, say).
    std::function<void()> on_copied;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void apply_colors(const QString& text_key);

    App& main_app;
    DataManager& data_manager;
    GuiShell& gui;
    TextTable style_dict;
    CreateToolResponse* btn_copy_ttp;
};

// ---- dialogs --------------------------------------------------------------------------------------------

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
// Focus: a dialog the user opened takes the keyboard at once. One that a timer opened (sleep mode, a
// failed automatic backup) shows without taking it: the user may be typing elsewhere, and a stray
// Return must not choose anything. A click on it, or the window manager's activation, gives it the
// focus on its first focus like any other. Whenever the window under a dialog is activated, the
// newest dialog over it comes to the front and takes the focus.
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
    // The dialog grows to the content of its body: never below its design size, up to the whole of the
    // screen's available area and inside it; only a content larger than that scrolls, with its scroll
    // bar beside it. True when the content shows whole.
    bool fit_to_content(MyFrame* inner);
    // The title's first letter stands above the first letter of `text`, the body's text column,
    // wherever the layout puts it.
    void line_up_title(QWidget* text);
    // Rows of an information table; `copy_marks` honours "=" too. The dialog fits them (fit_to_content).
    void add_info_rows(MyFrame* inner, const InfoRows& rows, bool copy_marks);
    // Shows the dialog and puts the focus on the first focus: the safe button, or the field an editing
    // dialog was opened to fill. It takes the keyboard unless a timer opened it.
    void open();
    // True when a timer opened the dialog, not the user.
    bool opened_unbidden() const { return unbidden_; }
    void set_first_focus(QWidget* field) { first_focus_ = field; }

    // The closing steps; each dialog closes once.
    void close_plain();
    void close_login();
    void close_to_booking();
    void close_quitting();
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

class InfoWindow : public DialogFrame {
    Q_OBJECT
public:
    InfoWindow(App& main_app, GuiShell& gui, QWidget* opener, const QString& text, int w, int h,
               bool highlight = false, bool login_window = false);
    void close_window();

private:
    QString text;
    bool highlight_window;
    bool login_window;
};

class InfoDictWindow : public DialogFrame {
    Q_OBJECT
public:
    InfoDictWindow(App& main_app, GuiShell& gui, QWidget* opener, const InfoRows& text_dict, int w, int h);
    void close_window();

private:
    InfoRows text_dict;
};

// Closing the main window with unsaved time: save a backup and quit, delete the backup and quit, or
// go back.
class ExitSavingWindow : public DialogFrame {
    Q_OBJECT
public:
    // `delete_backup` empties the crash-backup table; `create_backup` writes a fresh crash backup and
    // says whether it could.
    ExitSavingWindow(App& main_app, GuiShell& gui, QWidget* opener, std::function<void()> delete_backup,
                     std::function<bool()> create_backup);
    void close_window();
    void back_up_and_close();
    void return_window();

private:
    std::function<void()> delete_backup;
    std::function<bool()> create_backup;
};

// The confirmations take their action from the opener: the tab's own operation with everything that
// follows it (for a deleted record: the tab's delete_record, the clocks' update, the capture tab's
// update_clock_properties).
class DeleteRecordWarning : public DialogFrame {
    Q_OBJECT
public:
    DeleteRecordWarning(App& main_app, GuiShell& gui, QWidget* opener,
                        std::function<void()> delete_record_action);
    void delete_record();
    void return_window();

private:
    std::function<void()> delete_record_action;
};

class DeleteAccountWarning : public DialogFrame {
    Q_OBJECT
public:
    // `delete_action` gets the transfer flag: a sub-account's records go to its main account first. The
    // transfer is offered only for a sub-account whose main account exists to take the times.
    DeleteAccountWarning(App& main_app, GuiShell& gui, QWidget* opener, bool sub_account,
                         std::function<void(bool transfer)> delete_action, bool main_account_exists = true);
    void delete_account();
    void transfer_delete_account();
    void return_window();

private:
    std::function<void(bool)> delete_action;
};

class CloseAccountWarning : public DialogFrame {
    Q_OBJECT
public:
    // `question`: the text to ask; by default the one for a main account in the current action state.
    CloseAccountWarning(App& main_app, GuiShell& gui, QWidget* opener, std::function<void()> close_action,
                        const QString& question = {});
    void close_account();
    void return_window();

private:
    std::function<void()> close_action;
};

// The end-of-work summary.
class Endofworkinfo : public DialogFrame {
    Q_OBJECT
public:
    // `saved`: whether the day was saved, which the title says. `before_quitting` runs when the program is
    // closed from here and keeps it open when it answers false.
    Endofworkinfo(App& main_app, GuiShell& gui, QWidget* opener, const InfoRows& text_dict, int w, int h,
                  bool saved = true, std::function<bool()> before_quitting = {});
    void close_window();
    void close_window_go_to_booking();
    void close_tidrello();

private:
    InfoRows text_dict;
    std::function<bool()> before_quitting;
};

// ---- editing dialogs --------------------------------------------------------------------------------------

class SqlUserDataManager;
class MyEntry;
class MyCombobox;
struct RecordView;

// Deletes all of the user's data and ends the program. The database files go first: while one of
// them remains, the login file stays too, so that the next start still finds the data. Files that
// could not be deleted are listed in a box.
class DeleteDatabase : public DialogFrame {
    Q_OBJECT
public:
    DeleteDatabase(App& main_app, GuiShell& gui, QWidget* opener);
    void delete_database();
    void return_window();
    // The folder that holds the start-up shortcut, or the empty text.
    QString get_start_up_link() const;
    void remove_start_up_link();
    // The entries, absolute, that the last try left; a link, or an entry behind a linked folder, is
    // followed by " → " and where it leads.
    QStringList get_failed_files() const { return failed_files; }

private:
    QStringList failed_files;
};

// Renames a group of accounts, or merges it into another. `after_rename` gets the group's new name and
// brings the windows that show the groups up to date.
class EditGroupName : public DialogFrame {
    Q_OBJECT
public:
    EditGroupName(App& main_app, GuiShell& gui, QWidget* opener, const QString& group_name,
                  std::function<void(const QString& new_name)> after_rename);
    void save_group_name();
    // No value when no text holds a reserved character, else the `group_not_allowed_characters` text.
    static std::optional<QString> check_characters(const QStringList& texts, const DataManager& data_manager);
    void get_all_group_names();
    void return_window();
    MyCombobox* get_group_cbox() const { return group_cbox; }
    QString get_error_text() const;

private:
    QString current_group_name;
    std::function<void(const QString&)> after_rename;
    MyCombobox* group_cbox = nullptr;
    MyLabel* lbl_error_info = nullptr;
};

// Moves the selected records of one day to another date. `after_move` reloads the recorded-times tab.
class EditDataDate : public DialogFrame {
    Q_OBJECT
public:
    EditDataDate(App& main_app, GuiShell& gui, QWidget* opener, const QList<RecordView>& record_list,
                 std::function<void()> after_move);
    // A text that is no date, or a move that failed, is said in the error label; the dialog stays open
    // and the records stay where they were.
    void save_new_date();
    void return_window();
    MyCombobox* get_date_cbox() const { return date_cbox; }
    QString get_error_text() const;
    // A date typed as day.month.year; no value for anything else.
    static std::optional<QDate> parse_date(const QString& text);

private:
    QList<RecordId> passed_ids;
    std::function<void()> after_move;
    MyCombobox* date_cbox = nullptr;
    MyLabel* lbl_error_info = nullptr;
};

// Sets a main account's hours budget by way of the hours that are to remain. `after_change` lets the
// clocks and the capture rows re-read the account.
class EditRemainingTime : public DialogFrame {
    Q_OBJECT
public:
    EditRemainingTime(App& main_app, GuiShell& gui, QWidget* opener, MainAccountClock& clock,
                      std::function<void()> after_change);
    void preview();
    // No value when the text is fine, else the error text.
    std::optional<QString> check_input(const QString& text);
    double calc_new_available_hours(double new_remaining_hours) const;
    void save_new_available_hours();
    void return_window();

    double get_hours_used() const { return hours_used; }
    double get_hours_left() const { return hours_left; }
    MyEntry* get_entry() const { return entry; }
    QString get_result_text() const;
    QString get_error_text() const;
    // The value texts of the first block, top to bottom.
    QStringList get_value_texts() const;

private:
    // The new budget typed, or the error text.
    std::optional<double> read_entry(QString* error);

    MainAccountClock& clock;
    std::function<void()> after_change;
    double hours_used = 0;
    double hours_left = 0;
    MyEntry* entry = nullptr;
    MyLabel* lbl_new_available_hours_text = nullptr;
    MyLabel* lbl_error_info = nullptr;
    QList<MyLabel*> value_labels;
};
