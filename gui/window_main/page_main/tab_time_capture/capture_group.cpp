/*
 * Shows the accounts of the time capture page as groups that fold, each holding account frames
 * that fold in turn over their sub-account rows. Updates and refreshes run downwards from group to
 * account to row, while changes that concern the rest of the page, such as a new order, a folding
 * or a retired frame, are reported to the capture body. Each level keeps its own tree_view flag
 * and refuses to fold up while the times it checks are not zero. The lists of unique pointers own
 * the frames and rows; the other lists only point to them.
 */
#include "gui/window_main/page_main/tab_time_capture/capture_group.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_time_capture/clock_frame.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

namespace capture {

namespace {
const QString kZero = "00:00:00";
// Judged by the formatted text and not by the raw span, so a span that is displayed as 00:00:00
// counts as zero.
bool reads_zero(Span span) { return Clock::str_timedelta(span) == kZero; }
}  // namespace

// ================================================================================================
// MainAccountFrame
// ================================================================================================

MainAccountFrame::MainAccountFrame(QWidget* container, App& app, Gui_Manager& gui_manager, MainAccountClock& clock,
                                   CaptureBody& body, GroupFrame& group_frame)
    : main_app(app), gui(gui_manager), main_account_clock(clock), capture_body(body), group(group_frame) {
    main_frame = new MyFrame(container, *app.get_data_manager());
    layout_ = new QVBoxLayout(main_frame);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The main row goes in first and so takes layout index 0; show_sub_rows relies on this when it
    // expects the sub-account rows from index 1.
    main_clock_frame = add_row(clock);
    for (SubAccountClock* sub : clock.get_sub_clock_list()) {
        ClockFrame* row = add_row(*sub);
        sub_clock_frame_list.append(row);
    }
    tree_view = false;
    // Unfolding first brings the open sub-accounts into view. They are folded away again only if
    // no sub-account has time on it and the expiration flag is not set.
    fold_out_sub_clocks();
    if (reads_zero(clock.get_sub_time_sum()) && !account_date_expiration_or_hours_used_up) {
        fold_up_sub_clocks();
    }
    set_arrow();
}

MainAccountFrame::~MainAccountFrame() = default;

// Puts the row at the end of the layout and hands its ownership to clock_frame_list. The returned
// pointer stays valid when that vector grows, because only the unique pointers move and not the
// rows.
ClockFrame* MainAccountFrame::add_row(AccountClock& clock) {
    auto row = std::make_unique<ClockFrame>(main_frame, main_app, gui, clock, capture_body, *this);
    ClockFrame* raw = row.get();
    layout_->addWidget(raw->main_frame);
    clock_frame_list.push_back(std::move(row));
    return raw;
}

QList<ClockFrame*> MainAccountFrame::get_clock_frame_list() const {
    QList<ClockFrame*> rows;
    for (const auto& row : clock_frame_list) {
        rows.append(row.get());
    }
    return rows;
}

// Compares addresses, not ids or names: the question is whether this very clock object already has
// a row.
bool MainAccountFrame::shows(const AccountClock& clock) const {
    return std::any_of(clock_frame_list.begin(), clock_frame_list.end(),
                       [&clock](const auto& row) { return &row->clock == &clock; });
}

// Also unfolds the account, so a new sub-account that is open is seen at once even if the account
// was folded before.
void MainAccountFrame::create_sub_clock_frame(SubAccountClock& clock) {
    ClockFrame* row = add_row(clock);
    sub_clock_frame_list.append(row);
    fold_out_sub_clocks();
}

void MainAccountFrame::set_arrow() {
    if (!has_sub_clocks()) {
        return;
    }
    main_clock_frame->lbl_view_sub_clocks->setText(tree_view ? "  ⮟" : "  ⮞");
}

void MainAccountFrame::fold_sub_clocks() {
    if (!has_sub_clocks()) {
        return;
    }
    if (tree_view) {
        fold_up_sub_clocks();
    } else {
        fold_out_sub_clocks();
    }
    capture_body.update_work_window_group_main_account_list();
}

// Does nothing while the sub-accounts have time on them, so a sub-account with time is not folded
// out of sight. In that case tree_view and the arrow stay as they are.
void MainAccountFrame::fold_up_sub_clocks() {
    if (!has_sub_clocks() || !reads_zero(main_account_clock.get_sub_time_sum())) {
        return;
    }
    tree_view = false;
    set_arrow();
    for (ClockFrame* row : sub_clock_frame_list) {
        row->main_frame->hide();
    }
}

void MainAccountFrame::fold_out_sub_clocks() {
    if (!has_sub_clocks()) {
        return;
    }
    tree_view = true;
    set_arrow();
    show_sub_rows();
}

void MainAccountFrame::show_sub_rows() {
    // Moving widgets in a layout is costly: only a changed order is laid out again.
    bool in_order = true;
    for (int i = 0; i < sub_clock_frame_list.size(); ++i) {
        // The main row has index 0, so sub-account i belongs at i + 1. A single row elsewhere is
        // enough to have them all laid out again.
        in_order = in_order && layout_->indexOf(sub_clock_frame_list[i]->main_frame) == i + 1;
    }
    // Example: the layout holds main, B, A and the list says A, B. A is taken out and inserted at
    // 1, giving main, A, B; then B is taken out and inserted at 2, where it stays.
    int index = 1;
    for (ClockFrame* row : sub_clock_frame_list) {
        if (!in_order) {
            layout_->removeWidget(row->main_frame);
            layout_->insertWidget(index++, row->main_frame);
        }
        // Rows that are not open are hidden but keep their place in the layout, so the index check
        // above still counts them.
        row->main_frame->setVisible(tree_view && row->clock.get_account_status() == "open");
    }
}

void MainAccountFrame::arrange_sub_accounts() {
    QList<ClockFrame*> sorted = sub_clock_frame_list;
    // Plain string comparison, so upper case sorts before lower case: "Zeta" comes before "alpha".
    // Equal names keep their order, which prevents them from swapping places on repeated calls.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](ClockFrame* a, ClockFrame* b) { return a->clock.get_name() < b->clock.get_name(); });
    if (sorted != sub_clock_frame_list) {
        sub_clock_frame_list = sorted;
        show_sub_rows();
    }
}

// One running clock, main or sub, is enough to answer no. The answer is only advice: close_clocks
// does not ask for it.
bool MainAccountFrame::check_close_clock() const {
    for (const auto& row : clock_frame_list) {
        if (row->clock.get_runninig()) {
            return false;
        }
    }
    return true;
}

void MainAccountFrame::close_clocks() {
    for (const auto& row : clock_frame_list) {
        row->clock.reset_time();
        row->clock.set_status_closed();
    }
}

void MainAccountFrame::mark_deleted() {
    for (const auto& row : clock_frame_list) {
        row->frame_deleted = true;
    }
}

void MainAccountFrame::update() {
    for (const auto& row : clock_frame_list) {
        row->update();
    }
}

void MainAccountFrame::update_clocks() {
    for (const auto& row : clock_frame_list) {
        row->update_clock();
    }
}

// Brings the rows in line with the clock's present sub-accounts: vanished ones leave first, new
// ones are added, then every row is updated and the order and visibility are set. Returns true if
// the account now belongs to another group; the move itself is left to
// GroupFrame::update_clock_properties.
bool MainAccountFrame::update_clock_properties() {
    // Rows of sub-accounts deleted since leave the display; like every retired row they stay alive.
    const QList<SubAccountClock*> subs = main_account_clock.get_sub_clock_list();
    sub_clock_frame_list.removeIf([this, &subs](ClockFrame* row) {
        bool gone = std::none_of(subs.begin(), subs.end(), [row](SubAccountClock* sub) { return &row->clock == sub; });
        if (gone) {
            row->main_frame->hide();
            // Hiding alone would not do: the row would keep its index in the layout, and the
            // positions expected by show_sub_rows would no longer match. The row object itself
            // remains in clock_frame_list.
            layout_->removeWidget(row->main_frame);
        }
        return gone;
    });
    // Sub-accounts added elsewhere since the frame was built get their rows.
    for (SubAccountClock* sub : subs) {
        if (!shows(*sub)) {
            create_sub_clock_frame(*sub);
        }
    }
    for (const auto& row : clock_frame_list) {
        row->update_clock_properties();
    }
    // Needed even if no row came or went, because an update may have changed whether a sub-account
    // is open.
    show_sub_rows();
    return main_account_clock.get_group() != group.get_group_name();
}

void MainAccountFrame::refresh() {
    for (const auto& row : clock_frame_list) {
        row->refresh();
    }
}

// ================================================================================================
// GroupFrame
// ================================================================================================

GroupFrame::GroupFrame(QWidget* container, App& app, Gui_Manager& gui_manager, const QString& name,
                       CaptureBody& body, const QStringList& folded_groups)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      group_name(name),
      capture_body(body),
      style_dict(data_manager.get_style_dict()) {
    // A group starts unfolded unless its name is among the folded ones.
    tree_view = !folded_groups.contains(group_name);
    main_frame = new MyFrame(container, data_manager);
    layout_ = new QVBoxLayout(main_frame);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The group named " - " gets no head. Its head pointers stay null, which is why the other
    // methods test them before use, and its accounts start at layout index 0 instead of 1.
    if (group_name != " - ") {
        group_frame = new MyFrame(main_frame, data_manager);
        auto* head_layout = new QVBoxLayout(group_frame);
        head_layout->setContentsMargins(0, 0, 0, 0);
        head_layout->setSpacing(0);
        separator_frame_1 = new MyFrame(group_frame, data_manager);
        separator_frame_1->setFixedHeight(1);
        head_layout->addWidget(separator_frame_1);
        group_name_frame = new MyFrame(group_frame, data_manager);
        auto* name_layout = new QHBoxLayout(group_name_frame);
        name_layout->setContentsMargins(0, 4, 0, 4);
        name_layout->setSpacing(0);
        lbl_group = new MyLabel(group_name_frame, data_manager, "  " + group_name + "    ");
        lbl_group->setAutoFillBackground(true);
        // A long name ends in "…" rather than widening the window: see hold_name_room.
        lbl_group->set_elide(true);
        lbl_group_edit = new MyLabel(group_name_frame, data_manager, "🖍");
        // Coloured to show or hide it, which a picture from the colour font would ignore.
        lbl_group_edit->set_mark(true);
        lbl_group_edit->set_width_chars(5);
        lbl_group_edit->setAutoFillBackground(true);
        name_layout->addWidget(lbl_group);
        name_layout->addWidget(lbl_group_edit);
        name_layout->addStretch(1);
        head_layout->addWidget(group_name_frame);
        layout_->addWidget(group_frame);
        // Both labels send their events through eventFilter, which handles hovering, focus and
        // clicks for them.
        lbl_group->installEventFilter(this);
        lbl_group_edit->installEventFilter(this);
        reach_by_tab({lbl_group, lbl_group_edit});
        apply_head_style();
    }
}

GroupFrame::~GroupFrame() = default;

void GroupFrame::apply_head_style() {
    if (lbl_group == nullptr) {
        return;
    }
    separator_frame_1->set_background_color(style_color(style_dict, "highlight_color_grey"));
    QFont font(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt());
    font.setBold(true);
    lbl_group->setFont(font);
    // Must follow setFont, since the width is measured with the label's font.
    hold_name_room();
    set_name_color(false);
    // The pencil is hidden by painting it in the background colour. It keeps its width that way,
    // so nothing in the head shifts when it appears.
    lbl_group_edit->set_text_color(style_color(style_dict, "background_color_grey"));
}

void GroupFrame::hold_name_room() {
    // The window's minimum keeps a name whole up to so many characters; a longer one gives way down to
    // that room and ends in "…" there, as account names do.
    constexpr int kNameRoomChars = 40;
    const QMargins margins = lbl_group->contentsMargins();
    const int room = char_width_pixels(lbl_group, kNameRoomChars, margins.left() + margins.right());
    // The smaller width wins. With room for 300 pixels, a name that needs 150 gets a minimum of
    // 150 and is never cut, while one that needs 500 gets 300 and may be shortened down to that.
    lbl_group->setMinimumWidth(std::min(lbl_group->sizeHint().width(), room));
}

void GroupFrame::set_name_color(bool hover) {
    if (lbl_group == nullptr) {
        return;
    }
    bool unfolded = tree_view;
    // Hovering previews the colour the name would have after a click. An unfolded group with time
    // on it keeps its colour, because fold_up_group_clocks would refuse that click.
    if (hover && all_times_zero()) {
        unfolded = !unfolded;
    }
    lbl_group->set_text_color(style_color(style_dict, unfolded ? "font_color" : "highlight_color_grey"));
}

// Focus, enter and leave events only change colours and return false, so the labels still handle
// them. A left click is used up here: on the name it folds the group, on the pencil it starts the
// edit.
bool GroupFrame::eventFilter(QObject* watched, QEvent* event) {
    // The pencil shows while the keyboard is on it too: a ring round nothing tells nothing.
    if (watched == lbl_group_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // When the focus leaves, the pencil stays visible if the mouse is still over it.
        const bool shown = event->type() == QEvent::FocusIn || lbl_group_edit->underMouse();
        lbl_group_edit->set_text_color(style_color(style_dict, shown ? "font_color" : "background_color_grey"));
        return false;
    }
    if (event->type() == QEvent::Enter) {
        if (watched == lbl_group) {
            lbl_group_edit->set_text_color(style_color(style_dict, "highlight_color_grey"));
            set_name_color(true);
        } else if (watched == lbl_group_edit) {
            lbl_group_edit->set_text_color(style_color(style_dict, "font_color"));
        }
    } else if (event->type() == QEvent::Leave) {
        // The reverse case: the mouse leaves, but the pencil must stay visible as long as it has
        // the keyboard focus.
        if (!lbl_group_edit->hasFocus()) {
            lbl_group_edit->set_text_color(style_color(style_dict, "background_color_grey"));
        }
        if (watched == lbl_group) {
            set_name_color(false);
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lbl_group) {
            fold_group_clocks();
        } else {
            activate_group_edit();
        }
        return true;
    }
    return false;
}

QList<MainAccountFrame*> GroupFrame::get_main_account_frame_list() const {
    QList<MainAccountFrame*> frames;
    for (const auto& frame : main_account_frame_list) {
        frames.append(frame.get());
    }
    return frames;
}

QList<MainAccountClock*> GroupFrame::get_main_account_clock_list() const {
    QList<MainAccountClock*> clocks;
    for (const auto& frame : main_account_frame_list) {
        clocks.append(&frame->main_account_clock);
    }
    return clocks;
}

QList<WorkWindowMainAccountEntry> GroupFrame::get_work_window_main_account_list() const {
    QList<WorkWindowMainAccountEntry> entries;
    for (const auto& frame : main_account_frame_list) {
        entries.append({&frame->main_account_clock, frame->tree_view});
    }
    return entries;
}

// Appends the frame without sorting it in; arrange_accounts gives it its proper place. In a folded
// group the new frame starts hidden.
MainAccountFrame* GroupFrame::create_main_account_frame(MainAccountClock& clock) {
    auto frame = std::make_unique<MainAccountFrame>(main_frame, main_app, gui, clock, capture_body, *this);
    MainAccountFrame* raw = frame.get();
    layout_->addWidget(raw->main_frame);
    raw->main_frame->setVisible(tree_view);
    main_account_frame_list.push_back(std::move(frame));
    return raw;
}

// Returns null if the group has no such account, and callers rely on that to ignore ids that are
// not theirs.
MainAccountFrame* GroupFrame::find_frame(int main_id) const {
    for (const auto& frame : main_account_frame_list) {
        if (frame->main_account_clock.get_id() == main_id) {
            return frame.get();
        }
    }
    return nullptr;
}

// True for a group without accounts as well, so an empty group can be folded.
bool GroupFrame::all_times_zero() const {
    return std::all_of(main_account_frame_list.begin(), main_account_frame_list.end(),
                       [](const auto& frame) { return reads_zero(frame->main_account_clock.get_total_time_sum()); });
}

// Sorts the accounts and their sub-accounts, moves widgets only where the order has changed, and
// then applies the fold state again. In action states other than the two named here it leaves
// everything as it is.
void GroupFrame::arrange_accounts() {
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return;
    }
    auto key = [](const MainAccountClock& c) {
        // Fields are compared from left to right, and the id decides only if the four texts are
        // equal. It is compared as text, so "10" comes before "9".
        return std::make_tuple(c.get_project_label(), c.get_order_label(), c.get_process_label(), c.get_name(),
                               QString::number(c.get_id()));
    };
    std::stable_sort(main_account_frame_list.begin(), main_account_frame_list.end(),
                     [&key](const auto& a, const auto& b) {
                         // The account with id 0 goes to the top whatever its labels say; the key
                         // is compared only when neither or both have that id.
                         bool a_default = a->main_account_clock.get_id() == 0;
                         bool b_default = b->main_account_clock.get_id() == 0;
                         if (a_default != b_default) {
                             return a_default;
                         }
                         return key(a->main_account_clock) < key(b->main_account_clock);
                     });
    // A head occupies layout index 0, so the first account is expected at 1; without a head it is
    // expected at 0.
    int offset = group_frame != nullptr ? 1 : 0;
    bool in_order = true;
    for (size_t i = 0; i < main_account_frame_list.size(); ++i) {
        in_order = in_order && layout_->indexOf(main_account_frame_list[i]->main_frame) == static_cast<int>(i) + offset;
    }
    if (!in_order) {
        for (const auto& frame : main_account_frame_list) {
            layout_->removeWidget(frame->main_frame);
        }
        // All frames are out of the layout by now, so appending them in list order gives the
        // sorted sequence, with the head still first.
        for (const auto& frame : main_account_frame_list) {
            layout_->addWidget(frame->main_frame);
        }
    }
    for (const auto& frame : main_account_frame_list) {
        frame->arrange_sub_accounts();
    }
    if (tree_view) {
        fold_out_group_clocks();
    } else {
        fold_up_group_clocks();
    }
    // fold_up_group_clocks returns early while there is time on the group, so this call makes sure
    // that the work window learns the new order in that case too.
    capture_body.update_work_window_group_main_account_list();
}

void GroupFrame::fold_group_clocks() {
    if (tree_view) {
        fold_up_group_clocks();
    } else {
        fold_out_group_clocks();
    }
}

// Refused while any account of the group has time on it; tree_view, the colour and the frames then
// stay unchanged.
void GroupFrame::fold_up_group_clocks() {
    if (!all_times_zero()) {
        return;
    }
    tree_view = false;
    if (lbl_group != nullptr) {
        lbl_group->set_text_color(style_color(style_dict, "highlight_color_grey"));
    }
    for (const auto& frame : main_account_frame_list) {
        frame->main_frame->hide();
    }
    capture_body.update_work_window_group_main_account_list();
}

void GroupFrame::fold_out_group_clocks() {
    tree_view = true;
    if (lbl_group != nullptr) {
        lbl_group->set_text_color(style_color(style_dict, "font_color"));
    }
    // Only the outer frame of each account is shown, so sub-accounts that were folded stay folded.
    for (const auto& frame : main_account_frame_list) {
        frame->main_frame->show();
    }
    capture_body.update_work_window_group_main_account_list();
}

bool GroupFrame::check_close_main_account_frame(int main_id) const {
    MainAccountFrame* frame = find_frame(main_id);
    return frame != nullptr && frame->check_close_clock();
}

// Takes the frame out of this group without destroying it: ownership moves out of the list before
// the entry is erased and then passes to the capture body. The erase invalidates the iterator, so
// the method returns right after the first match.
void GroupFrame::retire(int main_id) {
    for (auto it = main_account_frame_list.begin(); it != main_account_frame_list.end(); ++it) {
        if ((*it)->main_account_clock.get_id() == main_id) {
            std::unique_ptr<MainAccountFrame> frame = std::move(*it);
            main_account_frame_list.erase(it);
            frame->mark_deleted();
            frame->main_frame->hide();
            layout_->removeWidget(frame->main_frame);
            capture_body.retire(std::move(frame));
            return;
        }
    }
}

// Closes the clocks before the frame is retired, while the group can still reach them through it.
// Whether a clock is running is not checked here; check_close_main_account_frame answers that
// beforehand.
void GroupFrame::close_main_account_frame(int main_id) {
    MainAccountFrame* frame = find_frame(main_id);
    if (frame == nullptr) {
        return;
    }
    frame->close_clocks();
    data_manager.close_main_account_clock(&frame->main_account_clock);
    retire(main_id);
}

// Removes only the display and leaves the clock alone, which is why update_clock_properties can
// also use it to move an account to another group.
void GroupFrame::delete_main_account_frame(int main_id) {
    if (find_frame(main_id) == nullptr) {
        return;
    }
    retire(main_id);
    capture_body.update_work_window_group_main_account_list();
}

void GroupFrame::add_sub_account_frame(int main_id, SubAccountClock& clock) {
    // A frame built after the clock was added (an import updates the clocks first) already has its row.
    if (MainAccountFrame* frame = find_frame(main_id); frame != nullptr && !frame->shows(clock)) {
        frame->create_sub_clock_frame(clock);
    }
}

// Renaming is open only in the states normal and endofwork; otherwise the locked notice appears.
// The hook may be unset, and then the click has no effect.
void GroupFrame::activate_group_edit() {
    QString state = main_app.get_action_state();
    if (state == "normal" || state == "endofwork") {
        if (capture_body.capture_tab.hooks.edit_group_name) {
            capture_body.capture_tab.hooks.edit_group_name(group_name);
        }
    } else {
        capture_body.capture_tab.show_locked_function();
    }
}

void GroupFrame::update() {
    for (const auto& frame : main_account_frame_list) {
        frame->update();
    }
}

void GroupFrame::update_clocks() {
    for (const auto& frame : main_account_frame_list) {
        frame->update_clocks();
    }
}

void GroupFrame::update_clock_properties() {
    // A snapshot: moving a frame takes it out of the list being walked.
    QList<MainAccountFrame*> frames = get_main_account_frame_list();
    for (MainAccountFrame* frame : frames) {
        if (frame->update_clock_properties()) {
            MainAccountClock* clock = &frame->main_account_clock;
            // The id is read first, then the new group gets its own frame for the same clock, and
            // only then does the old frame leave this group. The clock passes from one frame to
            // the other and is not copied.
            int id = clock->get_id();
            capture_body.add_main_account_frame(clock->get_group(), clock);
            delete_main_account_frame(id);
        }
    }
    arrange_accounts();
}

void GroupFrame::refresh() {
    // Has to be reloaded before apply_head_style, which takes its colours from this table. The
    // font is read from the settings there, so a new font size arrives the same way.
    style_dict = data_manager.get_style_dict();
    if (group_frame != nullptr) {
        refresh_style_tree(group_frame);
    }
    apply_head_style();
    for (const auto& frame : main_account_frame_list) {
        frame->refresh();
    }
}

}  // namespace capture
