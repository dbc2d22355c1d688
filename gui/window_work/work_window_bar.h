#pragma once

#include <optional>

#include "gui/window_work/work_window_cbox.h"

class QBoxLayout;

// The bar work window, pinned to the top or the bottom edge of a screen and slid only sideways: the
// status, in the control view the clock controls, and the marks.
class WorkWindowBar : public WorkWindowCbox {
public:
    WorkWindowBar(App& main_app, Gui_Manager& gui, std::optional<int> x, std::optional<int> y);

    // --- menus and GUI manager ----------------------------------------------------------------------
    void set_attach_pos(const QString& edge) override;
    void save_window_pos() override;
    void reset_window_pos() override;

    void get_pos(int pointer_x);
    void move_window(int pointer_x);
    void save_and_adjust_pos();
    void update() override;
    void main_enter();
    void main_leave();
    void status_enter();
    void cbox_selected() override;
    void show_btn_frame();
    void hide_btn_frame();
    void change_to_list_work_window();

    bool btn_frame_displayed() const { return btn_frame_displayed_; }
    int get_y_pos_pinned() const { return y_pos_pinned; }

    MyFrame* status_frame = nullptr;
    MyLabel* list_btn = nullptr;
    bool on_list_btn = false;
    CreateInfo* change_work_window_ttp = nullptr;

protected:
    bool controls_shown() const override { return btn_frame_displayed_; }
    void show_controls(bool shown) override;

private:
    void create_status_frame();
    void create_btn_frame();
    void create_title_bar_frame();
    void update_status_frame(const StatusScheme& scheme);
    void update_title_bar(const QColor& state_color);
    // Pins the bar to the screen's top or bottom at x.
    void pin(const ScreenMeasure& screen, int x);
    ScreenMeasure screen_at(int x, int y);
    void bind_drag(QWidget* widget);

    QBoxLayout* bar_layout = nullptr;
    QString ww_list_attach_pos;
    bool btn_frame_displayed_ = false;
    int win_height = 0;
    int y_pos_pinned = 0;
    std::optional<int> x_win;
    bool pos_moved = false;
};
