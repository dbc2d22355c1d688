#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "core/data_manager.h"
#include "core/data_tables.h"

class App;
class DataManager;
class Gui_Manager;
class CaptureBody;
class MyFrame;
class MyLabel;
class QVBoxLayout;

namespace capture {

class ClockFrame;
class GroupFrame;

// One open main account of the capture tab: its row, then its sub-account rows, which fold away while
// they hold no time.
class MainAccountFrame {
public:
    MainAccountFrame(QWidget* container, App& main_app, Gui_Manager& gui, MainAccountClock& main_account_clock,
                     CaptureBody& capture_body, GroupFrame& group);
    ~MainAccountFrame();

    QList<ClockFrame*> get_clock_frame_list() const;
    void create_sub_clock_frame(SubAccountClock& clock);
    // True when one of the frame's rows stands for the clock.
    bool shows(const AccountClock& clock) const;
    void fold_sub_clocks();
    void fold_up_sub_clocks();
    void fold_out_sub_clocks();
    void arrange_sub_accounts();
    bool check_close_clock() const;
    void close_clocks();
    // Marks every row gone, so that no tick of the frame runs again.
    void mark_deleted();
    void update();
    void update_clocks();
    // True when the account moved to another group (the frame is then taken out of its group).
    bool update_clock_properties();
    void refresh();
    bool has_sub_clocks() const { return !sub_clock_frame_list.isEmpty(); }

    App& main_app;
    Gui_Manager& gui;
    MainAccountClock& main_account_clock;
    CaptureBody& capture_body;
    GroupFrame& group;
    MyFrame* main_frame = nullptr;
    ClockFrame* main_clock_frame = nullptr;
    std::vector<std::unique_ptr<ClockFrame>> clock_frame_list;
    QList<ClockFrame*> sub_clock_frame_list;
    bool tree_view = true;
    bool account_date_expiration_or_hours_used_up = false;

private:
    ClockFrame* add_row(AccountClock& clock);
    // Shows the open sub rows below the main row in their display order.
    void show_sub_rows();
    void set_arrow();
    QVBoxLayout* layout_ = nullptr;
};

// One account group of the capture tab: a head with the name (a click folds) and the rename pencil,
// then its main accounts in a fixed order. The group " - " has no head.
class GroupFrame : public QObject {
public:
    // Starts folded when `folded_groups` (the stored list) names it.
    GroupFrame(QWidget* container, App& main_app, Gui_Manager& gui, const QString& group_name,
               CaptureBody& capture_body, const QStringList& folded_groups);
    ~GroupFrame() override;

    QString get_group_name() const { return group_name; }
    bool get_tree_view() const { return tree_view; }
    QList<MainAccountFrame*> get_main_account_frame_list() const;
    QList<MainAccountClock*> get_main_account_clock_list() const;
    QList<WorkWindowMainAccountEntry> get_work_window_main_account_list() const;
    MainAccountFrame* create_main_account_frame(MainAccountClock& clock);
    MainAccountFrame* find_frame(int main_id) const;
    void arrange_accounts();
    void fold_group_clocks();
    void fold_up_group_clocks();
    void fold_out_group_clocks();
    bool check_close_main_account_frame(int main_id) const;
    void close_main_account_frame(int main_id);
    void delete_main_account_frame(int main_id);
    void add_sub_account_frame(int main_id, SubAccountClock& clock);
    void activate_group_edit();
    bool all_times_zero() const;
    bool is_empty() const { return main_account_frame_list.empty(); }
    void update();
    void update_clocks();
    void update_clock_properties();
    void refresh();

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    QString group_name;
    CaptureBody& capture_body;
    bool tree_view = true;
    MyFrame* main_frame = nullptr;
    MyFrame* group_frame = nullptr;
    MyFrame* separator_frame_1 = nullptr;
    MyFrame* group_name_frame = nullptr;
    MyLabel* lbl_group = nullptr;
    MyLabel* lbl_group_edit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the frame out of the list and hands it to the body, which keeps it hidden for the run.
    void retire(int main_id);
    void apply_head_style();
    // The name's share of the window's minimum width, in the font it shows in now.
    void hold_name_room();
    void set_name_color(bool hover);

    TextTable style_dict;
    QVBoxLayout* layout_ = nullptr;
    std::vector<std::unique_ptr<MainAccountFrame>> main_account_frame_list;
};

}  // namespace capture
