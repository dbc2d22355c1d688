/*
 * Holds what the bar and the box share: the combobox of account clocks, the buttons that start a
 * clock or a break, and the clickable marks. The list is rebuilt from the data manager's groups,
 * one clock is moved to the front, and the front entry is selected; chosen_clock then maps the
 * shown name back to a clock. The buttons' actions call the subclass's update to repaint. A
 * subclass must call create_clock_controls before anything that refreshes the list, because the
 * refresh writes to the combobox.
 */
#include "gui/window_work/work_window_cbox.h"

#include <QMouseEvent>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "gui/response_tips.h"
#include "gui/tips.h"

void ClockCombobox::showPopup() {
    // The hook runs before the base class opens the list, so the popup already shows the rebuilt
    // entries.
    if (before_popup) {
        before_popup();
    }
    MyCombobox::showPopup();
}

WorkWindowCbox::WorkWindowCbox(App& app, Gui_Manager& gui_manager, const QString& kind)
    : WorkWindowBase(app, gui_manager, kind) {
    default_clock = data_manager.get_default_clock();
}

void WorkWindowCbox::create_clock_controls(QWidget* parent) {
    selectable_account_clock_cbox = new ClockCombobox(parent, 26);
    selectable_account_clock_cbox->setEditable(false);
    selectable_account_clock_cbox->before_popup = [this] { updt_selectable_account_clock_cblist(); };
    // activated fires on a user's choice and not on setCurrentIndex, so rebuilding the list does
    // not come back here. The name is saved before cbox_selected, whose rebuild clears the
    // combobox.
    QObject::connect(selectable_account_clock_cbox, &QComboBox::activated, window(), [this](int index) {
        clicked_selectable_account_clock = selectable_account_clock_cbox->itemText(index);
        cbox_selected();
    });
    selectable_account_clock_cbox_ttp = new CreateToolTip(selectable_account_clock_cbox, main_app, 0, 30);

    lbl_activate_account_clock = new MyLabel(parent, data_manager);
    set_image(lbl_activate_account_clock, "photo_btn_off");
    bind_switch(
        lbl_activate_account_clock, [this] { account_clock_enter(); }, [this] { account_clock_leave(); },
        [this] { activate_account_clock(); });

    lbl_break = new MyLabel(parent, data_manager, text("break"));
    create_pause_button(parent);
}

// The hover flag is kept by address, in the callbacks and in marks, so it must live as long as the
// mark; the callers pass members of the window.
CreateInfo* WorkWindowCbox::bind_mark(MyLabel* mark, bool* hover, const QString& hover_key,
                                      const QString& tip_key, std::function<void(const QPoint&)> on_click) {
    auto* info = new CreateInfo(mark, main_app, 30, 25, text(tip_key));
    PointerBinding binding;
    binding.enter = [this, mark, hover, hover_key, info] { mark_enter(mark, hover, hover_key, info); };
    binding.leave = [this, hover, info] { mark_leave(hover, info); };
    binding.left_press = [on_click = std::move(on_click)](QMouseEvent* event) {
        on_click(event->globalPosition().toPoint());
    };
    binding.right_press = [this](QMouseEvent* event) { right_clicked(event->globalPosition().toPoint()); };
    bind_pointer(mark, std::move(binding));
    marks.append({mark, hover});
    return info;
}

void WorkWindowCbox::create_marks(QWidget* parent) {
    expand_btn = make_mark(parent, "⌂", 5);
    open_main_window_ttp = bind_mark(expand_btn, &on_expand_button, "highlight_color_grey", "open_main_window",
                                     [this](const QPoint&) { expand_to_main_window(); });
    option_button = make_mark(parent, "⁝", 3);
    option_work_window_ttp = bind_mark(option_button, &on_option_button, "header_color_blue", "options",
                                       [this](const QPoint& at) { option_clicked(at); });
}

void WorkWindowCbox::color_marks(const QColor& state_color) {
    for (const auto& [mark, hover] : marks) {
        // A mark under the pointer is left out, as it would otherwise lose its hover colour at a
        // repaint.
        if (!*hover) {
            mark->set_background_color(state_color);
        }
    }
}

// Flattens the groups into one list and moves one clock to the front. A main account without a
// clock is skipped along with its sub-accounts; sub-clocks join if they are to be shown and their
// status is "open".
QList<AccountClock*> WorkWindowCbox::get_selectable_account_clock_list() const {
    QList<AccountClock*> flat;
    for (const WorkWindowGroupEntry& group : data_manager.get_work_window_group_main_account_list()) {
        for (const WorkWindowMainAccountEntry& main : group.main_accounts) {
            if (main.clock == nullptr) {
                continue;
            }
            flat.append(main.clock);
            if (main.show_sub_clocks) {
                for (SubAccountClock* sub : main.clock->get_sub_clock_list()) {
                    if (sub->get_account_status() == "open") {
                        flat.append(sub);
                    }
                }
            }
        }
    }
    AccountClock* last_selected = nullptr;
    for (AccountClock* clock : flat) {
        if (clock->get_status_full_name() == clicked_selectable_account_clock) {
            last_selected = clock;
            break;
        }
    }
    auto first_then_rest = [&flat](AccountClock* first) {
        QList<AccountClock*> result{first};
        for (AccountClock* clock : flat) {
            if (clock != first) {
                result.append(clock);
            }
        }
        return result;
    };
    bool breaking = pause_clock != nullptr && pause_clock->get_runninig();
    if (!breaking && main_app.get_action_state() == "normal") {
        // With A, B, C listed and B active, a last choice of C gives C, A, B, while no choice, or
        // a name no longer listed, gives B, A, C. The cast yields null for an active clock that is
        // not an account clock; without a last choice the order then stays as it is.
        auto* active = dynamic_cast<AccountClock*>(data_manager.get_active_clock());
        if (last_selected != nullptr && last_selected != active) {
            return first_then_rest(last_selected);
        }
        // The running clock stands first even when its group is folded in the capture tab.
        return active != nullptr ? first_then_rest(active) : flat;
    }
    // During a break or outside the "normal" state the active clock gets no precedence: only the
    // last choice moves up.
    return last_selected != nullptr ? first_then_rest(last_selected) : flat;
}

void WorkWindowCbox::updt_selectable_account_clock_cblist() {
    // Stored before the combobox is filled, since update_btn_frame at the end looks the chosen
    // name up in this list.
    selectable_account_clock_list = get_selectable_account_clock_list();
    QStringList names;
    for (AccountClock* clock : selectable_account_clock_list) {
        names.append(clock->get_status_full_name());
    }
    selectable_account_clock_cbox->clear();
    selectable_account_clock_cbox->addItems(names);
    if (!names.isEmpty()) {
        selectable_account_clock_cbox->setCurrentIndex(0);
        // The front entry becomes the last choice for the next rebuild. With an empty list the old
        // name is kept, so it can match again later.
        clicked_selectable_account_clock = names.first();
    }
    update_btn_frame();
}

AccountClock* WorkWindowCbox::chosen_clock() const {
    const QString name = selectable_account_clock_cbox->currentText();
    if (name.isEmpty()) {
        return nullptr;
    }
    // Clocks are matched by the text shown; if two had the same full name, the first in the list
    // would be taken.
    for (AccountClock* clock : selectable_account_clock_list) {
        if (clock->get_status_full_name() == name) {
            return clock;
        }
    }
    return nullptr;
}

QString WorkWindowCbox::cbox_tip_text() const {
    QString tip = selectable_account_clock_cbox->currentText();
    if (AccountClock* clock = chosen_clock()) {
        QString response = clock->get_response_text();
        // The text " - " counts as no response, like an empty one, and adds no second line to the
        // tip.
        if (!response.isEmpty() && response != " - ") {
            tip += "\n" + text("response_text") + ": " + response;
        }
    }
    return tip;
}

void WorkWindowCbox::update_btn_frame() {
    selectable_account_clock_cbox_ttp->text = cbox_tip_text();
    show_pause_button();
    // The pause button above is refreshed even without clocks; the clock button then keeps its
    // last image.
    if (selectable_account_clock_list.isEmpty()) {
        return;
    }
    AccountClock* clock = chosen_clock();
    if (clock != nullptr && clock->get_runninig()) {
        set_image(lbl_activate_account_clock, clock->get_bookable() == 1 ? "photo_btn_on" : "photo_btn_not_bookable");
    } else {
        set_image(lbl_activate_account_clock, on_activate_account_clock ? "photo_btn_highlight" : "photo_btn_off");
    }
}

void WorkWindowCbox::activate_pause() {
    if (main_app.get_action_state() != "normal" || pause_clock == nullptr) {
        return;
    }
    pause_clock->start();
    set_image(lbl_activate_pause, "photo_btn_pause");
    update();
}

void WorkWindowCbox::activate_default() {
    if (main_app.get_action_state() != "normal" || default_clock == nullptr) {
        return;
    }
    default_clock->start();
    update();
}

void WorkWindowCbox::activate_account_clock() {
    if (main_app.get_action_state() != "normal") {
        return;
    }
    AccountClock* clock = chosen_clock();
    if (clock == nullptr) {
        return;
    }
    clock->start();
    update();
}

void WorkWindowCbox::end_break_on(AccountClock& clock) {
    // Id 0 is routed to the default clock, which is not looked up in the list.
    if (clock.get_id() == 0) {
        activate_default();
        return;
    }
    bool listed = false;
    for (AccountClock* offered : get_selectable_account_clock_list()) {
        listed = listed || offered == &clock;
    }
    if (!listed) {
        // Folded in the capture tab: the combobox cannot show it, the clock starts all the same.
        clock.start();
        update();
        return;
    }
    // cbox_selected rebuilds the list with this name in front and selected, so
    // activate_account_clock then finds the clock through chosen_clock. Setting the name
    // afterwards would start whichever clock was shown before.
    clicked_selectable_account_clock = clock.get_status_full_name();
    cbox_selected();
    activate_account_clock();
}

void WorkWindowCbox::account_clock_enter() {
    on_activate_account_clock = true;
    auto* active = dynamic_cast<AccountClock*>(data_manager.get_active_clock());
    QString active_name = active != nullptr ? active->get_status_full_name() : QString();
    // When the combobox shows the active clock the image stays, so hovering does not cover its
    // running state.
    if (selectable_account_clock_cbox->currentText() != active_name) {
        set_image(lbl_activate_account_clock, "photo_btn_highlight");
    }
}

void WorkWindowCbox::account_clock_leave() {
    on_activate_account_clock = false;
    auto* active = dynamic_cast<AccountClock*>(data_manager.get_active_clock());
    QString active_name = active != nullptr ? active->get_status_full_name() : QString();
    if (selectable_account_clock_cbox->currentText() != active_name) {
        set_image(lbl_activate_account_clock, "photo_btn_off");
    }
}

void WorkWindowCbox::enter_option() {
    mark_enter(option_button, &on_option_button, "header_color_blue", option_work_window_ttp);
}

void WorkWindowCbox::leave_option() { mark_leave(&on_option_button, option_work_window_ttp); }

void WorkWindowCbox::enter_expand_window() {
    mark_enter(expand_btn, &on_expand_button, "highlight_color_grey", open_main_window_ttp);
}

void WorkWindowCbox::leave_expand_window() { mark_leave(&on_expand_button, open_main_window_ttp); }

