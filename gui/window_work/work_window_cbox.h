#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "gui/style_classes/style_classes.h"
#include "gui/window_work/work_window_option_menu.h"

class AccountClock;
class CreateInfo;
class CreateToolTip;
class MainAccountClock;

// The clock combobox of the bar and the box: its list is built again every time it drops down.
class ClockCombobox : public MyCombobox {
    Q_OBJECT
public:
    using MyCombobox::MyCombobox;
    std::function<void()> before_popup;
    void showPopup() override;
};

// What the bar and the box share: the clock combobox with its start button, the break button, the
// options and open-main-window marks, and the status scheme of the clocks.
class WorkWindowCbox : public WorkWindowBase {
public:
    WorkWindowCbox(App& main_app, Gui_Manager& gui, const QString& ww_kind);

    void activate_pause() override;
    void activate_default();
    void account_clock_enter();
    void account_clock_leave();
    void activate_account_clock();
    void updt_selectable_account_clock_cblist();
    QList<AccountClock*> get_selectable_account_clock_list() const;
    void update_btn_frame();
    void enter_option();
    void leave_option();
    void enter_expand_window();
    void leave_expand_window();
    void end_break_on(AccountClock& clock) override;

    // The combobox pick.
    virtual void cbox_selected() = 0;

    // The frame of the marks, the spacer image beside the status and the frame of the clock controls.
    MyFrame* title_bar_frame = nullptr;
    MyLabel* lbl_empty = nullptr;
    MyFrame* btn_frame = nullptr;
    MainAccountClock* default_clock = nullptr;
    ClockCombobox* selectable_account_clock_cbox = nullptr;
    QString clicked_selectable_account_clock;
    CreateToolTip* selectable_account_clock_cbox_ttp = nullptr;
    QList<AccountClock*> selectable_account_clock_list;
    MyLabel* lbl_activate_account_clock = nullptr;
    bool on_activate_account_clock = false;
    MyLabel* lbl_break = nullptr;
    MyLabel* option_button = nullptr;
    bool on_option_button = false;
    CreateInfo* option_work_window_ttp = nullptr;
    MyLabel* expand_btn = nullptr;
    bool on_expand_button = false;
    CreateInfo* open_main_window_ttp = nullptr;

protected:
    // The combobox, its start button, the `break` label and the break button, all children of parent.
    void create_clock_controls(QWidget* parent);
    // The options and open-main-window marks; their tips stand 30 px right and 25 px below the mark.
    void create_marks(QWidget* parent);
    // A mark with the hover colour, its info tip and a click; a right click opens the small menu.
    CreateInfo* bind_mark(MyLabel* mark, bool* hover, const QString& hover_key, const QString& tip_key,
                          std::function<void(const QPoint&)> on_click);
    // Gives the marks nobody points at the state colour.
    void color_marks(const QColor& state_color);
    // The combobox's tooltip: the chosen clock's name and response text.
    QString cbox_tip_text() const;
    AccountClock* chosen_clock() const;
    // Whether the pointer is over a mark, by mark.
    QList<std::pair<MyLabel*, bool*>> marks;
};
