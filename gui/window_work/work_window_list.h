#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "gui/scroll_frame.h"
#include "gui/window_work/work_window_option_menu.h"

class AccountClock;
class CreateInfo;
class CreateToolTip;
class MyFrame;
class MyLabel;
class MyLabelPixel;
class QBoxLayout;
class WorkWindowList;

// The strip's status: the text written from bottom to top on the status colour.
class WorkWindowStatusCanvas : public QWidget {
    Q_OBJECT
public:
    WorkWindowStatusCanvas(QWidget* parent, const QFont& font);
    void set_status(const QString& text, const QColor& background, const QColor& text_color);
    QString status_text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor background_;
    QColor text_color_;
};

// The rows of the list work window. They have namesakes in the capture tab; the namespace keeps
// them apart.
namespace work_window_list {

// A caption over the accounts of one named group.
class GroupFrame {
public:
    GroupFrame(QWidget* container, App& main_app, Gui_Manager& gui, const QString& group);
    void create_main_frame();
    void update() {}
    void refresh() {}

    QString group;
    MyFrame* main_frame = nullptr;
    MyLabel* lbl_group = nullptr;

private:
    App& main_app;
    DataManager& data_manager;
};

// One account clock: a start button and the name, a click starting the clock.
class ClockFrame {
public:
    ClockFrame(QWidget* container, App& main_app, Gui_Manager& gui, AccountClock& clock,
               WorkWindowList& work_window);
    void create_main_frame();
    void account_clock_enter();
    void account_clock_leave();
    void activate_account_clock();
    void update();
    void refresh() {}
    void right_clicked(const QPoint& global_pos);
    // The name and, when the clock has one, its response text: fixed when the row is built.
    QString tooltip_text() const;

    AccountClock& clock;
    WorkWindowList& work_window;
    MyFrame* main_frame = nullptr;
    MyLabel* lbl_activate_clock = nullptr;
    MyLabel* lbl_name = nullptr;
    // Made when the pointer first rests on the name.
    CreateToolTip* name_ttp = nullptr;
    bool on_activate_clock = false;

private:
    App& main_app;
    DataManager& data_manager;
};

}  // namespace work_window_list

// The list work window at the right or left screen edge: a strip with the status written upwards, or
// a title bar over a list with the break and one row per shown group and account.
class WorkWindowList : public WorkWindowBase {
public:
    WorkWindowList(App& main_app, Gui_Manager& gui, std::optional<int> x, std::optional<int> y);
    ~WorkWindowList() override;

    // --- menus and GUI manager ----------------------------------------------------------------------
    void set_attach_pos(const QString& edge) override;
    void save_window_pos() override;
    void reset_window_pos() override;
    void activate_pause() override;
    void end_break_on(AccountClock& clock) override;

    void show_expand_frame();
    void show_vertical_frame();
    void update() override;
    void main_enter();
    void main_leave();
    void canvas_enter();
    void get_pos(int pointer_y);
    void move_window(int pointer_y);
    void save_and_adjust_pos();
    void change_to_bar_work_window();

    void set_active_clock_frame(work_window_list::ClockFrame* frame);
    work_window_list::ClockFrame* get_active_clock_frame() const { return active_clock_frame; }
    const std::vector<std::unique_ptr<work_window_list::ClockFrame>>& account_clock_frames() const {
        return account_clock_frame_list;
    }
    const std::vector<std::unique_ptr<work_window_list::GroupFrame>>& group_frames() const {
        return group_frame_list;
    }
    bool expand_frame_displayed() const { return expand_frame_displayed_; }
    int strip_width() const { return strip_width_; }
    int expanded_width() const { return expanded_width_; }
    int expanded_height() const { return expanded_height_; }

    // Widgets the tests and the menus reach.
    MyFrame* vertical_frame = nullptr;
    MyFrame* titlebar_frame = nullptr;
    MyFrame* list_frame = nullptr;
    MyLabel* lbl_option_v = nullptr;
    MyLabel* lbl_expand_v = nullptr;
    MyLabel* lbl_change_v = nullptr;
    MyFrame* status_frame_v = nullptr;
    WorkWindowStatusCanvas* status_canvas = nullptr;
    MyFrame* status_frame = nullptr;
    MyLabel* lbl_spacer = nullptr;
    MyLabel* lbl_change = nullptr;
    MyLabel* lbl_expand = nullptr;
    MyLabel* lbl_option = nullptr;
    MyLabel* lbl_pause = nullptr;
    CreateToolTip* status_v_ttp = nullptr;
    std::vector<CreateInfo*> strip_infos;

protected:
    bool controls_shown() const override { return expand_frame_displayed_; }
    void show_controls(bool shown) override;

private:
    void run_main_frame();
    void create_vertical_frame();
    void create_titlebar_frame();
    void create_btn_frame();
    void measure();
    // Edge x and both left x values for the edge on the screen; the expanded height from its height.
    void attach_to(const ScreenMeasure& screen);
    void set_strip_offsets();
    // Shows the current display again, at the current place.
    void show_current_display();
    void bind_button(MyLabel* button, bool* hover, const QString& hover_key, CreateInfo* info);

    Scroll_Frame scroll;
    QBoxLayout* content_layout = nullptr;
    QString bar_attach_pos;
    bool expand_frame_displayed_ = false;
    // False until the first display shows.
    bool displayed_ = false;
    int edge_x = 0;
    int strip_x = 0;
    int expanded_x = 0;
    int top_y = 0;
    int strip_width_ = 0;
    int expanded_width_ = 0;
    int expanded_height_ = 0;
    std::optional<int> drag_offset;
    bool pos_moved = false;
    int strip_offset_1 = -150;
    int strip_offset_2 = -80;
    bool on_option = false, on_expand = false, on_change = false;
    bool on_option_v = false, on_expand_v = false, on_change_v = false;
    work_window_list::ClockFrame* active_clock_frame = nullptr;
    std::vector<std::unique_ptr<work_window_list::ClockFrame>> account_clock_frame_list;
    std::vector<std::unique_ptr<work_window_list::GroupFrame>> group_frame_list;
};
