#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/data_tables.h"
#include "core/scheduler.h"
#include "gui/scroll_frame.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/page_head_band.h"

class App;
class CreateToolTip;
class DataManager;
class Gui_Manager;
class MyButton;
class MyCombobox;
class MyFrame;
class MyLabel;
class StudyMode;

// The band above the study page: back (which also quits a running study) and the title.
class StudyModeHead {
public:
    StudyModeHead(QWidget* container, App& main_app, Gui_Manager& gui, StudyMode& page);

    void update();
    void refresh();

    App& main_app;
    DataManager& data_manager;
    StudyMode& page;
    PageHeadBand band;
};

// The choosers, the note and the timer panel with its countdown and buttons.
class StudyModeBody : public Scroll_Frame {
public:
    StudyModeBody(QWidget* container, App& main_app, Gui_Manager& gui, StudyMode& page);
    ~StudyModeBody() override;

    // Colours and enabling from the action state and the clocks.
    void update();
    // Cancels a pending tick and runs one at once, which schedules the next.
    void start_auto_update_timer_frame();
    // One last refresh, and no further ticks.
    void end_auto_update_timer_frame();
    void auto_update_timer_frame();
    void cancel_tick();
    void updt_focus_time_cblist();
    void updt_pause_time_cblist();
    void refresh();

    QString get_focus_time() const;
    QString get_pause_time() const;
    bool loop_running() const { return after_func.has_value(); }

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    StudyMode& page;
    std::optional<Scheduler::TimerId> after_func;

    MyFrame* main_frame = nullptr;
    MyLabel* lbl_note = nullptr;
    MyLabel* lbl_note_text = nullptr;
    MyLabel* lbl_focus = nullptr;
    MyCombobox* cbox_focus = nullptr;
    MyLabel* lbl_focus_unit = nullptr;
    MyLabel* lbl_break = nullptr;
    MyCombobox* cbox_break = nullptr;
    MyLabel* lbl_break_unit = nullptr;
    MyFrame* timer_panel = nullptr;
    MyLabel* lbl_countdown = nullptr;
    MyLabel* lbl_info_mark = nullptr;
    MyLabel* lbl_minimize_note = nullptr;
    MyButton* btn_quit = nullptr;
    MyButton* btn_study = nullptr;
    MyButton* btn_add = nullptr;
    CreateToolTip* info_mark_tip = nullptr;

private:
    void create_main_frame(QWidget* container);
    void fill_duration_list(MyCombobox* box);
    void show_minimize_note(const QString& text);
    QColor panel_color() const;
};

// The focus and break countdown on top of the running recording. From the start of a countdown until
// the user quits it or leaves the page, the program is in action state "study".
class StudyMode : public MainWindowPage {
public:
    static const QStringList duration_choices;

    StudyMode(CaseFrameManagerMW& case_frame_manager, Gui_Manager& gui, App& main_app);
    ~StudyMode() override;

    QWidget* page_frame() const override;
    void refresh() override;
    void leave() override;

    void start_switch_study_state();
    void end_study_state();
    void add_5_min();
    void start_timer(const QString& sign, int minutes);
    void reset_timer();
    void start_minimize();
    void start_unminimize();
    void back();
    void update();

    StudyModeHead* get_head() const { return head.get(); }
    StudyModeBody* get_body() const { return body.get(); }

    App& main_app;
    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    DataManager& data_manager;
    int secs_to_minimize = 15;
    bool ready_to_minimize = false;
    bool ready_to_unminimize = true;

private:
    // Ends a running study state without repainting: quit, back, and every other way off the page.
    void stop_study_state(bool last_refresh);

    MyFrame* frame = nullptr;
    std::unique_ptr<StudyModeHead> head;
    std::unique_ptr<StudyModeBody> body;
};
