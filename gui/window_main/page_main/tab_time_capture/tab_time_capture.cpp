/*
 * Runs the time-capture tab: a head and a body share one data manager and one selected row, and
 * the tab passes updates, column changes and style refreshes on to them. The body turns the
 * registry's main accounts into group frames with rows, the first batch at once and the rest in
 * timed steps. Code that needs a particular row, such as activating or adding an account, first
 * has the waiting rows built. Recording starts either with a fresh load or from the crash backup
 * that the panel offers, then activates the default account and starts a backup that repeats every
 * three minutes. Removed rows and groups are moved to retired lists instead of being destroyed on
 * the spot.
 */
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

#include <QApplication>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <QDebug>
#include <exception>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/scheduler.h"
#include "core/time_source.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/tab_time_capture/capture_group.h"
#include "gui/window_main/page_main/tab_time_capture/clock_frame.h"

using capture::ClockFrame;
using capture::GroupFrame;
using capture::MainAccountFrame;

// ================================================================================================
// CaptureTab
// ================================================================================================

CaptureTab::CaptureTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : NotebookTab(frame, app, gui_manager, switcher) {
    time_column = main_app.get_setting("time_view_capture_tab");
    // Any stored value other than "full_time", an unset one included, falls back to
    // "single_times", so the column is one of two known views from here on.
    if (time_column != "full_time") {
        time_column = "single_times";
    }
    correction_column = time_column;
    create_main_frame();
    // The head band of the notebook tabs gives way to the capture head.
    head_label->hide();
    head_frame->layout()->setContentsMargins(0, 0, 0, 0);
    option_menu = std::make_unique<capture::CaptureOptionMenu>(main_frame, main_app, gui, *this);
    head = std::make_unique<CaptureHead>(head_frame, main_app, gui, case_frame_manager, *this);
    body = std::make_unique<CaptureBody>(body_frame, main_app, gui, *this);
    // A press on the canvas clears the selection. The connection has main_frame as its context, so
    // it ends with that frame.
    QObject::connect(get_canvas(), &MyCanvas::pressed, main_frame,
                     [this] { set_selected_clock_frame_none(); });
    head->update();
}

CaptureTab::~CaptureTab() {
    // Rows point to the head and the body: the body goes first.
    body.reset();
    head.reset();
}

QString CaptureTab::headline() const { return data_manager.language_text("record"); }

void CaptureTab::update() {
    head->update();
    body->update();
}

void CaptureTab::refresh() {
    NotebookTab::refresh();
    // Hidden again after the base class's refresh, so that the band stays away whatever that
    // refresh does to it.
    head_label->hide();
    option_menu->refresh();
    head->refresh();
    body->refresh();
}

void CaptureTab::update_clock_properties() { body->update_clock_properties(); }

// The data manager and the pointer both change before any row redraws, so the old and the new row
// each see the new selection in their update. Selecting the selected row again updates it once,
// not twice.
void CaptureTab::set_selected_clock_frame(ClockFrame* frame) {
    data_manager.set_selected_clock(&frame->clock);
    ClockFrame* previous = selected_clock_frame;
    selected_clock_frame = frame;
    if (previous != nullptr && previous != frame) {
        previous->update();
    }
    frame->update();
}

void CaptureTab::set_selected_clock_frame_none() {
    data_manager.set_selected_clock_none();
    ClockFrame* previous = selected_clock_frame;
    // Cleared before the old row updates, which would otherwise still find itself selected. With
    // nothing selected, only the data manager is told.
    selected_clock_frame = nullptr;
    if (previous != nullptr) {
        previous->update();
    }
}

// Changes the shown column alone; the correction column keeps its view.
void CaptureTab::change_time_column(const QString& view) {
    time_column = view;
    update();
}

// Choosing a correction column also shows it, so both views are equal afterwards. A later
// change_time_column can part them again.
void CaptureTab::change_correction_column(const QString& view) {
    correction_column = view;
    time_column = view;
    update();
}

void CaptureTab::open_account_page(const QString& mode) {
    AccountClock* clock = data_manager.get_selected_clock();
    // Only a main account other than the default one (id 0) can be the source of a new page. A sub
    // account, the default account or no selection makes the call do nothing, without a message.
    if (clock == nullptr || clock->get_clock_kind() != "main" || clock->get_id() == 0) {
        return;
    }
    if (hooks.add_new_account) {
        hooks.add_new_account(mode, clock);
    }
}

void CaptureTab::create_sub_account() { open_account_page("new_sub"); }

void CaptureTab::duplicate_main_account() { open_account_page("duplicate_main_account"); }

QWidget* CaptureTab::dialog_opener() const { return main_frame; }

void CaptureTab::show_locked_function() {
    new InfoWindow(main_app, gui, dialog_opener(), data_manager.language_text("locked_function"), 350, 200);
}

// ================================================================================================
// CaptureBody
// ================================================================================================

CaptureBody::CaptureBody(MyFrame* container, App& app, Gui_Manager& gui_manager, CaptureTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      capture_tab(tab),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    // A widget can have only one layout, so one that the container already has is used again.
    auto* container_layout =
        container->layout() != nullptr ? container->layout() : new QVBoxLayout(container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    main_frame = new MyFrame(container, data_manager);
    container_layout->addWidget(main_frame);
    layout_ = new QVBoxLayout(main_frame);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The stretch stays the last item: groups are inserted before it and so gather at the top,
    // with the spare room below them.
    layout_->addStretch(1);
    if (data_manager.get_backup_found()) {
        create_backup_rebuild_request();
    } else {
        // Only a flag is set here; the constructor itself loads no clocks. When a backup was found
        // the flag is left alone and the panel's buttons decide how recording starts.
        gui.start_recording = true;
    }
}

CaptureBody::~CaptureBody() {
    // Both timed calls hold a pointer to this body, so they are cancelled before its members go.
    if (after_func) {
        main_app.scheduler().cancel(*after_func);
    }
    if (pending_rows_func) {
        main_app.scheduler().cancel(*pending_rows_func);
    }
    // Rows first: their frames point into the groups.
    retired_frames.clear();
    group_frame_list.clear();
    retired_groups.clear();
}

// With load_clocks the clocks are read, the panel goes and the rows are built. Without it the rows
// already there stay, and only the state, the default clock, the start time and the backup cycle
// begin anew. False means that loading failed and nothing after it ran.
bool CaptureBody::start_recording(bool load_clocks, bool load_back_up) {
    if (load_clocks) {
        try {
            data_manager.load_open_clocks(load_back_up);
        } catch (const std::exception& error) {
            // Nothing starts: no capture and no backup cycle, so the crash backup stays as it is, and the
            // panel, when shown, stays for another try.
            qWarning() << "loading the clocks:" << error.what();
            show_failure("recording_start_failed");
            return false;
        }
        remove_backup_request_frame();
    }
    data_manager.set_backup_found_false();
    // Comes before the rows are built: arrange_groups does nothing unless the state is "normal" or
    // "endofwork", so in another state new groups would be left unsorted and missing from the work
    // window's list.
    main_app.set_action_state_normal();
    if (load_clocks) {
        create_recording_frames();
    }
    // Looks for the default account (id 0) while other rows may still be waiting;
    // build_missing_rows puts the group this account brings in at the front for that reason.
    for (const auto& group : group_frame_list) {
        if (MainAccountFrame* frame = group->find_frame(0)) {
            frame->main_clock_frame->activate_clock();
        }
    }
    // Set even when the default account is missing: the status bar counts from it.
    data_manager.set_start_timestamp();
    start_auto_backup();
    if (load_clocks && main_app.get_system_start_time()) {
        add_system_start_reminder();
    }
    capture_tab.head->update();
    return true;
}

void CaptureBody::show_failure(const QString& language_key) {
    new InfoWindow(main_app, gui, capture_tab.dialog_opener(), data_manager.language_text(language_key), 450,
                   250);
}

void CaptureBody::add_system_start_reminder() {
    std::optional<QDateTime> start = data_manager.get_start_timestamp();
    std::optional<QDateTime> system_start = main_app.get_system_start_time();
    if (!start || !system_start) {
        return;
    }
    // Time from the system's start to the recording's start, never below zero. A system start at
    // 08:00:00 and a recording start at 08:05:00 give 300000 ms; a system start that lies after
    // the recording start gives 0.
    Span span = std::chrono::milliseconds(std::max<qint64>(0, system_start->msecsTo(*start)));
    if (capture_tab.hooks.add_reminder_frame) {
        capture_tab.hooks.add_reminder_frame("system_start_info_1", Clock::str_timedelta(span),
                                             "system_start_info_2");
    }
}

namespace {

// A large recording shows its first rows at once and builds the others in steps from the event
// loop: a row is some thirty widgets, and hundreds of them would keep the window from showing.
constexpr int kAccountsShownAtOnce = 40;
constexpr int kAccountsPerStep = 40;
// Long enough for the window system's events in between, so the window paints and answers while
// the rows come.
constexpr int kStepPauseMs = 30;

}  // namespace

void CaptureBody::create_recording_frames() {
    build_missing_rows(kAccountsShownAtOnce);
    schedule_missing_rows();
    capture_tab.head->update();
}

// Looks only in the group the clock names now. A clock whose row still stands in another group
// therefore counts as having no row.
bool CaptureBody::has_frame(const MainAccountClock& clock) const {
    GroupFrame* group = find_group(clock.get_group());
    return group != nullptr && group->find_frame(clock.get_id()) != nullptr;
}

// Builds rows for accounts that have none, group by group, until the budget is used up. A negative
// budget means no limit. Calling it again is harmless to rows already there, as they are skipped.
void CaptureBody::build_missing_rows(int account_budget) {
    // Worked out from the registry each time, so that groups renamed or accounts added meanwhile
    // still get their rows in the group they now belong to.
    QStringList names;
    for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
        // Each group is listed once, and only when at least one of its accounts lacks a row.
        if (has_frame(*clock) || names.contains(clock->get_group())) {
            continue;
        }
        if (clock->get_id() == 0) {
            // In front, so that the default account's row comes with the first step, where
            // start_recording looks for it right after the build.
            names.prepend(clock->get_group());
        } else {
            names.append(clock->get_group());
        }
    }
    int built = 0;
    // Read once for the step: one database operation per group cost a large recording a tenth of a second.
    std::optional<QStringList> folded_groups;
    for (const QString& name : names) {
        // The budget is checked between groups, never inside one, so a step can go over it. With a
        // budget of 40 and three new groups of 30 accounts, the second group still starts at 30
        // built, and the step ends with 60 rows; the third waits for the next step.
        if (account_budget >= 0 && built >= account_budget) {
            break;
        }
        GroupFrame* group = find_group(name);
        if (group == nullptr) {
            if (!folded_groups) {
                folded_groups = data_manager.get_fold_up_groups_list();
            }
            group = create_group_frame(name, *folded_groups);
            // create_group_frame has already built a row for every account of the group, so the
            // count is taken from the finished group and the loop below is not needed.
            built += static_cast<int>(group->get_main_account_frame_list().size());
            continue;
        }
        // The group is there but incomplete, for instance after an account was added meanwhile:
        // only the missing rows are made, and the group is arranged once after them.
        for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
            if (clock->get_group() == name && group->find_frame(clock->get_id()) == nullptr) {
                group->create_main_account_frame(*clock);
                ++built;
            }
        }
        group->arrange_accounts();
    }
}

// Books one more building step if any account lacks a row. Each step calls this again when it
// ends, so the chain goes on until the registry is covered and then stops by itself.
void CaptureBody::schedule_missing_rows() {
    pending_rows_func.reset();
    bool missing = false;
    for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
        missing = missing || !has_frame(*clock);
    }
    if (!missing) {
        return;
    }
    pending_rows_func = main_app.scheduler().call_later(main_frame, kStepPauseMs, [this] {
        // This call is already running, so its handle is dropped first; an empty handle means that
        // nothing is waiting and nothing can be cancelled.
        pending_rows_func.reset();
        try {
            build_missing_rows(kAccountsPerStep);
            capture_tab.head->update();
        } catch (const std::exception&) {
            // The rows built so far stay; the next step tries the rest.
        }
        schedule_missing_rows();
    });
}

// Builds all waiting rows now, for callers that must find a particular group or row. It costs next
// to nothing when no step is waiting. The step is cancelled first, so it does not run again after
// the work is done.
void CaptureBody::finish_pending_rows() {
    if (!pending_rows_func) {
        return;
    }
    main_app.scheduler().cancel(*pending_rows_func);
    pending_rows_func.reset();
    build_missing_rows(-1);
    capture_tab.head->update();
}

GroupFrame* CaptureBody::create_group_frame(const QString& group_name, const QStringList& folded_groups) {
    auto group = std::make_unique<GroupFrame>(main_frame, main_app, gui, group_name, *this, folded_groups);
    GroupFrame* raw = group.get();
    // The number of groups so far is the index just behind the last group and before the closing
    // stretch. arrange_groups moves the frame to its sorted place afterwards.
    layout_->insertWidget(static_cast<int>(group_frame_list.size()), raw->main_frame);
    group_frame_list.push_back(std::move(group));
    // Rows built inside a hidden frame are polished and laid out once, when the frame shows, instead
    // of once per widget: this is most of the time a large recording takes to appear.
    raw->main_frame->hide();
    for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
        if (clock->get_group() == group_name) {
            raw->create_main_account_frame(*clock);
        }
    }
    raw->arrange_accounts();
    // A layout shows a new child of a shown frame only later, from the event loop.
    raw->main_frame->show();
    // Sorting moves the owning pointers in the list, not the groups themselves, so raw still
    // points to the same group when it is returned.
    arrange_groups();
    return raw;
}

GroupFrame* CaptureBody::find_group(const QString& group_name) const {
    for (const auto& group : group_frame_list) {
        if (group->get_group_name() == group_name) {
            return group.get();
        }
    }
    return nullptr;
}

QList<GroupFrame*> CaptureBody::get_group_frame_list() const {
    QList<GroupFrame*> groups;
    for (const auto& group : group_frame_list) {
        groups.append(group.get());
    }
    return groups;
}

void CaptureBody::arrange_groups() {
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return;
    }
    // The group named " - " comes first, the others follow by character code, capitals before
    // small letters: " - ", "Zoo", "apple", since "Z" is 90 and "a" is 97.
    std::stable_sort(group_frame_list.begin(), group_frame_list.end(), [](const auto& a, const auto& b) {
        bool a_none = a->get_group_name() == " - ";
        bool b_none = b->get_group_name() == " - ";
        if (a_none != b_none) {
            return a_none;
        }
        // Plain character-code order, no locale collation.
        return a->get_group_name() < b->get_group_name();
    });
    relayout_groups();
    update_work_window_group_main_account_list();
}

void CaptureBody::relayout_groups() {
    bool in_order = true;
    for (size_t i = 0; i < group_frame_list.size(); ++i) {
        // Group i of the list must be item i of the layout. When all of them match, the layout is
        // left untouched and no new layout pass is caused.
        in_order = in_order && layout_->indexOf(group_frame_list[i]->main_frame) == static_cast<int>(i);
    }
    if (in_order) {
        return;
    }
    // All groups are taken out before any is put back, so inserting at 0, 1, 2 and so on gives the
    // list's order, with the stretch behind them. removeWidget neither hides nor deletes a frame.
    for (const auto& group : group_frame_list) {
        layout_->removeWidget(group->main_frame);
    }
    int index = 0;
    for (const auto& group : group_frame_list) {
        layout_->insertWidget(index++, group->main_frame);
    }
}

// Hands over the groups that are folded out, in display order. It has to run again whenever groups
// or their accounts change, because the data manager gets a finished list and not a view of this
// one.
void CaptureBody::update_work_window_group_main_account_list() {
    WorkWindowGroupList list;
    for (const auto& group : group_frame_list) {
        if (group->get_tree_view()) {
            list.append({group->get_group_name(), group->get_work_window_main_account_list()});
        }
    }
    data_manager.set_work_window_group_main_account_list(list);
}

// Unfolds what hides the clock's row and lets the row activate itself. False comes back for a null
// clock, for a missing group, account or sub row, or when the row itself refuses.
bool CaptureBody::activate_clock_by_clock_instance(AccountClock* clock) {
    finish_pending_rows();
    if (clock == nullptr) {
        return false;
    }
    bool sub = clock->get_clock_kind() == "sub";
    // A sub clock is shown in the group of its main account, so the group is asked of that account
    // and not of the sub clock.
    QString group_name =
        sub ? static_cast<SubAccountClock*>(clock)->get_main_account_clock().get_group() : clock->get_group();
    GroupFrame* group = find_group(group_name);
    if (group == nullptr) {
        return false;
    }
    group->fold_out_group_clocks();
    MainAccountFrame* frame = group->find_frame(clock->get_main_id());
    if (frame == nullptr) {
        return false;
    }
    if (!sub) {
        return frame->main_clock_frame->activate_clock();
    }
    frame->fold_out_sub_clocks();
    for (ClockFrame* row : frame->sub_clock_frame_list) {
        if (row->clock.get_id() == clock->get_id()) {
            return row->activate_clock();
        }
    }
    return false;
}

void CaptureBody::add_main_account_frame(const QString& group_name, MainAccountClock* clock) {
    finish_pending_rows();
    if (clock == nullptr) {
        return;
    }
    GroupFrame* group = find_group(group_name);
    if (group != nullptr) {
        // finish_pending_rows may just have built this row, as it works from the same registry;
        // the check prevents a second one.
        if (group->find_frame(clock->get_id()) == nullptr) {
            group->create_main_account_frame(*clock);
            group->arrange_accounts();
        }
    } else {
        // The new group fills itself from the data manager's list and not from the clock given
        // here, so the clock must be registered before this call to get its row.
        group = create_group_frame(group_name, data_manager.get_fold_up_groups_list());
    }
    group->fold_out_group_clocks();
}

void CaptureBody::add_sub_account_frame(const QString& group_name, int main_id, SubAccountClock* clock) {
    finish_pending_rows();
    GroupFrame* group = find_group(group_name);
    if (group == nullptr || clock == nullptr) {
        return;
    }
    group->add_sub_account_frame(main_id, *clock);
    group->arrange_accounts();
}

bool CaptureBody::check_close_main_account_frame(const QString& group_name, int main_id) const {
    GroupFrame* group = find_group(group_name);
    return group != nullptr && group->check_close_main_account_frame(main_id);
}

void CaptureBody::close_main_account_frame(const QString& group_name, int main_id) {
    if (GroupFrame* group = find_group(group_name)) {
        // The selection is dropped while the row still exists; otherwise the tab would keep
        // pointing to a row that has been closed.
        if (ClockFrame* selected = capture_tab.get_selected_clock_frame();
            selected != nullptr && selected->main_account_frame.main_account_clock.get_id() == main_id) {
            capture_tab.set_selected_clock_frame_none();
        }
        group->close_main_account_frame(main_id);
        if (group->is_empty()) {
            auto it = std::find_if(group_frame_list.begin(), group_frame_list.end(),
                                   [group](const auto& g) { return g.get() == group; });
            group->main_frame->hide();
            layout_->removeWidget(group->main_frame);
            // Moved out before the erase, which would otherwise destroy the group here, while code
            // called from one of its frames may still be running.
            retired_groups.push_back(std::move(*it));
            group_frame_list.erase(it);
        }
    }
    update_work_window_group_main_account_list();
    create_backup();
}

bool CaptureBody::check_close_account(const QString& group_name, int main_id) {
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return false;
    }
    // A day closed but not saved keeps every account's time for the next saving: closing would drop it.
    if (day_closed_unsaved()) {
        return false;
    }
    // Without this, an account whose row is still waiting would be refused just because its group
    // or row cannot be found.
    finish_pending_rows();
    return check_close_main_account_frame(group_name, main_id);
}

bool CaptureBody::close_account(const QString& group_name, int main_id) {
    // Checked again at the moment of closing, since the state may have changed after an earlier
    // check. The message below tells an unsaved day apart from every other refusal.
    if (!check_close_account(group_name, main_id)) {
        QWidget* opener = gui.main_window != nullptr ? gui.main_window->main_frame : capture_tab.dialog_opener();
        const char* why = day_closed_unsaved() ? "account_closing_denied_unsaved" : "account_closing_denied";
        new InfoWindow(main_app, gui, opener, data_manager.language_text(why), 450, 200);
        return false;
    }
    close_main_account_frame(group_name, main_id);
    return true;
}

// Takes over a removed row and keeps it alive instead of destroying it at once. If the selected
// row belongs to this account, main or sub, the selection is cleared first.
void CaptureBody::retire(std::unique_ptr<MainAccountFrame> frame) {
    if (ClockFrame* selected = capture_tab.get_selected_clock_frame();
        selected != nullptr && &selected->main_account_frame == frame.get()) {
        capture_tab.set_selected_clock_frame_none();
    }
    retired_frames.push_back(std::move(frame));
}

QStringList CaptureBody::get_fold_up_list() const {
    QStringList names;
    for (const auto& group : group_frame_list) {
        if (!group->get_tree_view()) {
            names.append(group->get_group_name());
        }
    }
    // A group whose rows are not built yet keeps the folding it was stored with.
    if (pending_rows_func) {
        const QStringList stored = data_manager.get_fold_up_groups_list();
        // Goes through the accounts, so a group comes up once for each of them; the last condition
        // adds it only once. A stored folded group of 12 accounts without a frame yet gives one
        // name. Left out, it would be backed up as folded out.
        for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
            const QString& name = clock->get_group();
            if (find_group(name) == nullptr && stored.contains(name) && !names.contains(name)) {
                names.append(name);
            }
        }
    }
    return names;
}

void CaptureBody::update() {
    for (const auto& group : group_frame_list) {
        group->update();
    }
}

void CaptureBody::update_main_account_clocks() {
    for (const auto& group : group_frame_list) {
        group->update_clocks();
    }
}

void CaptureBody::update_clock_properties() {
    // A copy of the pointers, so the loop is not upset if a group's update adds a frame to
    // group_frame_list.
    QList<GroupFrame*> groups = get_group_frame_list();
    for (GroupFrame* group : groups) {
        group->update_clock_properties();
    }
    // Groups left without main accounts leave the display.
    for (auto it = group_frame_list.begin(); it != group_frame_list.end();) {
        if ((*it)->is_empty()) {
            (*it)->main_frame->hide();
            layout_->removeWidget((*it)->main_frame);
            retired_groups.push_back(std::move(*it));
            // erase returns the group after the removed one, so the iterator moves on only in the
            // other branch; moving it here too would skip a group.
            it = group_frame_list.erase(it);
        } else {
            ++it;
        }
    }
    update_work_window_group_main_account_list();
}

void CaptureBody::refresh() {
    // Both are renewed first, because the panel's refresh below takes its colours from style_dict.
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame->refresh_style();
    for (const auto& group : group_frame_list) {
        group->refresh();
    }
    if (backup_request_frame != nullptr) {
        refresh_backup_rebuild_request();
    }
}

// ---- automatic crash backup -------------------------------------------------------------------------

bool CaptureBody::day_closed_unsaved() const {
    return main_app.get_action_state() == "endofwork" && !data_manager.get_times_saved();
}

void CaptureBody::start_auto_backup() {
    // A second start would otherwise leave two backup chains running side by side. The first
    // backup is made at once, not after the first pause.
    if (after_func) {
        main_app.scheduler().cancel(*after_func);
        after_func.reset();
    }
    auto_backup();
}

void CaptureBody::auto_backup() {
    // The next run is due whatever this one meets: a failing backup must not end the protection.
    after_func = main_app.scheduler().call_later(main_frame, 3 * 60000, [this] { auto_backup(); });
    create_backup();
}

// False means a failure only. When nothing was written but the data manager reports no failure,
// the result is still true, just without the saved mark.
bool CaptureBody::create_backup(BackupReport report) {
    bool written = false;
    bool failed = false;
    try {
        written = data_manager.capture_backup(get_fold_up_list());
        failed = !written && data_manager.get_last_backup_failed();
    } catch (const std::exception& error) {
        qWarning() << "crash backup:" << error.what();
        failed = true;
    }
    if (failed) {
        // A database that cannot be written stays so: one window per run says it, not one every three
        // minutes.
        if (report == BackupReport::every_failure ||
            (report == BackupReport::first_of_run && !backup_failure_shown)) {
            backup_failure_shown = true;
            show_failure("backup_write_failed");
        }
        return false;
    }
    if (written) {
        backup_saved_on();
        // The saved mark goes out again after 3000 ms.
        main_app.scheduler().call_later(main_frame, 3000, [this] { backup_saved_off(); });
    }
    return true;
}

void CaptureBody::backup_saved_on() {
    backup_mark_on_ = true;
    if (capture_tab.hooks.backup_saved_on) {
        capture_tab.hooks.backup_saved_on();
    }
}

void CaptureBody::backup_saved_off() {
    backup_mark_on_ = false;
    if (capture_tab.hooks.backup_saved_off) {
        capture_tab.hooks.backup_saved_off();
    }
}

// ---- crash-backup panel ---------------------------------------------------------------------------------

void CaptureBody::create_backup_rebuild_request() {
    backup_request_frame = new MyFrame(main_frame, data_manager);
    layout_->insertWidget(0, backup_request_frame, 1);
    auto* grid = new QGridLayout(backup_request_frame);
    for (int i = 0; i < 3; ++i) {
        // Stretch factors of 1, 4 and 1 in both directions keep the box centred and give it about
        // 4/6 of the room to share out.
        grid->setRowStretch(i, i == 1 ? 4 : 1);
        grid->setColumnStretch(i, i == 1 ? 4 : 1);
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row != 1 || column != 1) {
                auto* empty = new MyLabel(backup_request_frame, data_manager);
                empty->setContentsMargins(5, 5, 5, 5);
                grid->addWidget(empty, row, column);
            }
        }
    }
    backup_box = new MyFrame(backup_request_frame, data_manager);
    backup_box->set_highlight_thickness(2);
    grid->addWidget(backup_box, 1, 1);
    auto* box_layout = new QVBoxLayout(backup_box);
    box_layout->setContentsMargins(2, 2, 2, 2);
    box_layout->setSpacing(0);
    backup_title = new MyLabel(backup_box, data_manager);
    backup_title->set_width_chars(45);
    backup_title->setAutoFillBackground(true);
    backup_title->setContentsMargins(5, 5, 5, 5);
    box_layout->addWidget(backup_title);
    backup_text = new MyLabel(backup_box, data_manager);
    backup_text->setWordWrap(true);
    backup_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    backup_text->setContentsMargins(5, 5, 5, 5);
    box_layout->addWidget(backup_text, 1);
    // The order counts: refresh_backup_rebuild_request sets the button texts by index, 0 to
    // restore, 1 to save and start, 2 to start anew. A change here needs the same change there.
    const std::function<void()> actions[] = {[this] { restore_recording(); },
                                             [this] { save_and_start_new_recording(); },
                                             [this] { start_new_recording_from_panel(); }};
    for (const auto& action : actions) {
        auto* button = new MyButton(backup_box, data_manager, QString(), 45);
        // The action is captured by value, since the array ends with this function while the
        // buttons live on.
        QObject::connect(button, &QPushButton::clicked, backup_box, [action] { action(); });
        auto* holder = new QHBoxLayout();
        holder->setContentsMargins(5, 5, 5, 5);
        holder->addWidget(button);
        box_layout->addLayout(holder);
        backup_buttons.append(button);
    }
    // Texts and colours are set only there, so building the panel and changing the language or
    // style take the same path.
    refresh_backup_rebuild_request();
}

// Needs an existing panel with its three buttons; refresh asks for that before it calls.
void CaptureBody::refresh_backup_rebuild_request() {
    refresh_style_tree(backup_request_frame);
    QColor yellow = style_color(style_dict, "highlight_color_yellow");
    backup_box->set_highlight_color(yellow);
    backup_title->set_background_color(yellow);
    backup_title->set_text_color(style_color(style_dict, "font_color_black"));
    backup_title->setText(data_manager.language_text("backup_found"));
    backup_text->setText(data_manager.language_text("backup_info_text"));
    backup_buttons[0]->setText(data_manager.language_text("restore_recording"));
    backup_buttons[1]->setText(data_manager.language_text("save_and_start_new_recording"));
    backup_buttons[2]->setText(data_manager.language_text("start_new_recording"));
}

void CaptureBody::remove_backup_request_frame() {
    if (backup_request_frame == nullptr) {
        return;
    }
    // The keys were on the panel's button: they wait at the page, before its first control. Left to
    // the toolkit, they would go on to the next control of the window, whose ring and tip would show
    // over the head where no one asked for them.
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && backup_request_frame->isAncestorOf(focused)) {
        capture_tab.page_frame->setFocus(Qt::OtherFocusReason);
    }
    backup_request_frame->hide();
    layout_->removeWidget(backup_request_frame);
    // The click that got here runs inside one of the panel's buttons.
    backup_request_frame->deleteLater();
    // deleteLater leaves the panel alive until the event loop takes over, but the pointers are
    // cleared now, so that a refresh no longer reaches into it and a second call returns at once.
    backup_request_frame = nullptr;
    backup_box = nullptr;
    backup_title = nullptr;
    backup_text = nullptr;
    backup_buttons.clear();
}

void CaptureBody::restore_recording() { start_recording(true, true); }

void CaptureBody::save_and_start_new_recording() {
    // A failing store keeps the panel and the rows: nothing of the crashed day is lost.
    QString not_confirmed;
    // The old recording is stored before a new one starts. On failure, an empty not_confirmed
    // gives the general message; otherwise its own text is shown.
    if (!data_manager.save_backup_to_db(&not_confirmed)) {
        if (not_confirmed.isEmpty()) {
            show_failure("backup_store_failed");
        } else {
            new InfoWindow(main_app, gui, capture_tab.dialog_opener(), not_confirmed, 450, 250);
        }
        return;
    }
    start_recording(true);
}

// Starts as save_and_start_new_recording does after its save, but without storing the backup
// first.
void CaptureBody::start_new_recording_from_panel() { start_recording(true); }
