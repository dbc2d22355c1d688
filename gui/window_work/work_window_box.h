#pragma once

#include <optional>

#include "gui/window_work/work_window_cbox.h"

// The box work window, detached from a bar or a list and moved freely; attached back, it turns into
// the kind it came from.
class WorkWindowBox : public WorkWindowCbox {
public:
    WorkWindowBox(App& main_app, Gui_Manager& gui, std::optional<int> x, std::optional<int> y,
                  const QString& ww_kind_original);

    void attach_ww() override;
    void reset_window_pos() override;
    void update() override;
    void cbox_selected() override;
    void get_pos(const QPoint& pointer);
    void move_window(const QPoint& pointer);
    void save_pos();

    const QString ww_kind_original;
    // The status area of the title bar.
    MyFrame* name_frame = nullptr;
    MyLabel* attach_btn = nullptr;
    bool on_attach_btn = false;
    CreateInfo* attach_work_window_ttp = nullptr;

private:
    void create_title_bar_frame();
    void create_btn_frame();
    void update_title_bar(const StatusScheme& scheme);
    // Puts the top-left corner at the point, keeping the whole box on the screen.
    void move_inside(const ScreenMeasure& screen, int x, int y);

    std::optional<int> x_win;
    std::optional<int> y_win;
};
