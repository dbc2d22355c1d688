#include <algorithm>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QMenu>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTextDocument>
#include <QTabWidget>
#include <functional>
#include <sstream>

#include "gui/focus_ring.h"
#include "gui/form_keys.h"
#include "gui/page_keys.h"
#include "gui/window_main/main_window_reminder.h"
#include "gui/window_main/main_window_status.h"
#include "gui/marks.h"
#include "gui/tips.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts_body.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_data/tab_data_body.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_manager.h"
#include "gui/window_main/page_main/tab_data/tab_data_head.h"
#include "gui/window_main/page_main/tab_data/tab_data_optionmenu.h"
#include "gui/window_main/page_main/tab_data/tab_data_record.h"
#include "contrast.h"
#include "tab_steps.h"
#include "test_booking_fixture.h"

namespace {

// Where the keyboard is: a widget, and inside a row that draws its controls, the control's place.
struct Stop {
    QWidget* widget = nullptr;
    QRect cell;
    bool operator==(const Stop& other) const { return widget == other.widget && cell == other.cell; }
};

std::ostream& operator<<(std::ostream& out, const Stop& stop) {
    if (stop.widget == nullptr) {
        return out << "nothing";
    }
    out << stop.widget->metaObject()->className();
    if (!stop.widget->objectName().isEmpty()) {
        out << " " << stop.widget->objectName().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(stop.widget)) {
        out << " \"" << button->text().toStdString() << "\"";
    }
    if (!stop.cell.isNull()) {
        out << " cell at " << stop.cell.x();
    }
    return out;
}

Stop stop_of(QWidget* widget) { return {widget, {}}; }
Stop stop_of(capture::RowCell* cell) { return {&cell->row(), cell->geometry()}; }
Stop stop_of(BookingRecordFrame* row, BookingRecordWidget::Cell cell) {
    return {row->main_frame, row->main_frame->cell_rect(cell)};
}

// The menu key or Shift+F10 where the keyboard is, as the window system delivers them: a request of
// the keyboard for a context menu, to the widget that has the focus, at the place Qt takes for it there,
// whatever the pointer does. What the request opened, or nullptr.
QWidget* ask_for_menu() {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return nullptr;
    }
    const QPoint at = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    request.ignore();
    QCoreApplication::sendEvent(focused, &request);
    QWidget* opened = QApplication::activePopupWidget();
    // A request that opened a menu is taken: whoever sent it does nothing more with it.
    EXPECT_EQ(request.isAccepted(), opened != nullptr);
    return opened;
}

QStringList entries_of(QWidget* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->isSeparator() ? "|" : action->text());
    }
    return texts;
}

Stop focus_now() {
    QWidget* focused = QApplication::focusWidget();
    if (auto* cells = dynamic_cast<KeyboardCells*>(focused)) {
        return {focused, cells->keyboard_cell_rect()};
    }
    return {focused, {}};
}

class TabKeys : public BookingFixture {
protected:
    TabKeys() : BookingFixture(true) {}

    CaseFrameManagerMW& switcher() { return *gui_manager->main_window->case_frame; }
    TabManager& tabs() { return *gui_manager->main_window->case_frame->notebook_frame->tab_manager; }
    QWidget* window() { return gui_manager->root; }

    // Opens the main window as a start shows it: active, its keys where the start put them.
    void open_shown() {
        open();
        window()->resize(1250, 700);
        window()->show();
        activate_window(window());
        flush();
        QCoreApplication::sendPostedEvents();
    }

    // Opens the main window on a tab, the keyboard nowhere in it yet.
    void open_on(int tab) {
        open_shown();
        tabs().change_to_tab(tab);
        flush();
        QCoreApplication::sendPostedEvents();
        tabs().notebook->setFocus();
    }

    // A key typed by the user, where the keyboard is.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused : window(), key, modifiers);
        QCoreApplication::sendPostedEvents();
    }

    // Where the keyboard goes as Tab is pressed so many times.
    QList<Stop> tabbing(int presses, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QList<Stop> seen;
        for (int i = 0; i < presses; ++i) {
            type(Qt::Key_Tab, modifiers);
            seen.append(focus_now());
        }
        return seen;
    }

    // Tab from the start of the page reaches `expected` in that order, and then the first again;
    // Shift+Tab goes the other way.
    void expect_round(QList<Stop> expected) {
        // After the page: the status bar's way into study mode, its work-time table and its backup mark.
        expected.append({stop_of(gui_manager->main_window->status_frame->lbl_study_mode),
                         stop_of(gui_manager->main_window->status_frame->lbl_info),
                         stop_of(gui_manager->main_window->status_frame->lbl_backup)});
        tabs().notebook->setFocus();
        QList<Stop> round = expected;
        round.append(expected.first());
        EXPECT_EQ(tabbing(round.size()), round);
        const QList<Stop> back(expected.rbegin(), expected.rend());
        EXPECT_EQ(tabbing(back.size(), Qt::ShiftModifier), back);
    }

    PageKeys& keys() { return *tabs().page_keys; }
    MainWindowStatus& status_bar() { return *gui_manager->main_window->status_frame; }

    // Where `stop` stands in the window now.
    QRect place_of(const Stop& stop) {
        const QRect area = stop.cell.isNull() ? stop.widget->rect() : stop.cell;
        return {stop.widget->mapTo(window(), area.topLeft()), area.size()};
    }

    // Every control of the shown tab, the reminders and the status bar that reacts to the mouse's press:
    // buttons, check buttons, comboboxes, entries, labels that act on a click or were made reachable, the
    // information marks whose tip the pointer shows, and each control a painted row draws.
    QList<Stop> mouse_targets() {
        return mouse_targets({tabs().notebook->currentWidget(), gui_manager->main_window->reminder_frame->main_frame,
                              status_bar().main_frame});
    }
    QList<Stop> mouse_targets(const QList<QWidget*>& areas) {
        QList<Stop> targets;
        for (QWidget* area : areas) {
            // Moving the keyboard through a row's controls moves the ring, a child that comes and goes.
            const QList<QWidget*> children = area->findChildren<QWidget*>();
            const QList<QPointer<QWidget>> found(children.begin(), children.end());
            for (const QPointer<QWidget>& guarded : found) {
                QWidget* widget = guarded.data();
                if (widget == nullptr || !widget->isVisible() || !widget->isEnabled() || widget->objectName() == "focus_ring") {
                    continue;
                }
                if (auto* cells = dynamic_cast<KeyboardCells*>(widget)) {
                    if (!cells->has_keyboard_cells()) {
                        continue;
                    }
                    cells->enter_cells(true);
                    do {
                        targets.append({widget, cells->keyboard_cell_rect()});
                    } while (cells->step_cell(true));
                    continue;
                }
                auto* entry = qobject_cast<QLineEdit*>(widget);
                auto* label = qobject_cast<MyLabel*>(widget);
                if (qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr ||
                    (entry != nullptr && !entry->isReadOnly() && qobject_cast<QComboBox*>(entry->parentWidget()) == nullptr) ||
                    (label != nullptr && (label->is_clickable() || takes_tab(label) || label->text() == kInfoMark))) {
                    targets.append(stop_of(widget));
                }
            }
        }
        return targets;
    }

    // Tab from before the page once round all it reaches, back to the first stop; each stop reads after
    // the one before it: further down, or further right beside it.
    // `at`, where given, looks at each stop met while the keyboard is there.
    QList<Stop> walk_round(const std::string& where, const std::function<void(const Stop&)>& at = {}) {
        tabs().notebook->setFocus();
        return walk_on(where, {}, 0, at);
    }
    // The same from where the keyboard is now: `start`, a stop, or nothing yet. A step that goes back up
    // or to the left is a jump; `jumps` may allow some (the turn from a form's first field round to the
    // head above it, the top of a form's second column), beyond them each is a fault.
    QList<Stop> walk_on(const std::string& where, const Stop& start = {}, int jumps = 0,
                        const std::function<void(const Stop&)>& at = {}) {
        QList<Stop> seen;
        if (start.widget != nullptr) {
            seen.append(start);
        }
        QStringList back_steps;
        for (int i = 0; i < 400; ++i) {
            type(Qt::Key_Tab);
            const Stop stop = focus_now();
            if (stop.widget == nullptr || (!seen.isEmpty() && stop == seen.first())) {
                break;
            }
            if (!seen.isEmpty()) {
                const QRect before = place_of(seen.last());
                const QRect now = place_of(stop);
                const int overlap = std::min(before.bottom(), now.bottom()) - std::max(before.top(), now.top()) + 1;
                const bool beside = overlap * 2 >= std::min(before.height(), now.height());
                if (!(beside ? now.left() >= before.left() : now.top() > before.top())) {
                    std::ostringstream step;
                    step << seen.last() << " at " << before.x() << "," << before.y() << " then " << stop << " at "
                         << now.x() << "," << now.y();
                    back_steps.append(QString::fromStdString(step.str()));
                }
            }
            seen.append(stop);
            if (at) {
                std::ostringstream name;
                name << where << ", stop " << seen.size() - 1 << ": " << stop;
                SCOPED_TRACE(name.str());
                at(stop);
            }
        }
        EXPECT_LE(back_steps.size(), jumps) << where << ": " << back_steps.join("; ").toStdString();
        return seen;
    }

    // Tab reaches every control the mouse can use, in the order they stand.
    void expect_walk_reaches_every_target(const std::string& where) {
        const QList<Stop> targets = mouse_targets();
        const QList<Stop> seen = walk_round(where);
        for (const Stop& target : targets) {
            EXPECT_TRUE(seen.contains(target)) << where << ": Tab never reaches " << target;
        }
    }

    // Shows every tab in turn, in both styles, the keyboard before its first control, and looks at it.
    void on_every_tab(const std::function<void(const char* style, int tab_nbr)>& look) {
        for (const char* style : {"light", "dark"}) {
            use_real_tables(style);
            gui_manager->refresh();
            for (int tab_nbr = 0; tab_nbr < 5; ++tab_nbr) {
                tabs().change_to_tab(tab_nbr);
                flush();
                tabs().notebook->setFocus();
                QCoreApplication::sendPostedEvents();
                look(style, tab_nbr);
            }
        }
    }

    // A ring that PageKeys shows now, if any.
    bool page_ring_shown() { return keys().ring() != nullptr && keys().ring()->isVisible(); }
    // Whether anything in the window shows the keyboard's ring now.
    bool any_ring_shown() {
        QWidget* focused = QApplication::focusWidget();
        return page_ring_shown() || (focused != nullptr && shows_keyboard_focus(focused));
    }

    // Types `text` into the accounts tab's search and presses Return on Search, as the user would; the
    // first row listed, or nullptr.
    AccountFrame* search_by_keyboard(AccountsTab& accounts, const QString& text) {
        tab_to(stop_of(accounts.head->search_entry));
        QTest::keyClicks(accounts.head->search_entry, text);
        type(Qt::Key_Tab);
        type(Qt::Key_Return);
        flush();
        EXPECT_NE(accounts.result_list(), nullptr);
        if (accounts.result_list() == nullptr || accounts.result_list()->account_frame_list.empty()) {
            return nullptr;
        }
        return accounts.result_list()->account_frame_list.front().get();
    }

    // Moves the keyboard to `stop` with Tab, as the user would.
    void tab_to(const Stop& stop) {
        tabs().notebook->setFocus();
        for (int i = 0; i < 200 && !(focus_now() == stop); ++i) {
            type(Qt::Key_Tab);
        }
        ASSERT_EQ(focus_now(), stop);
    }
};

// ---- the record tab -----------------------------------------------------------------------------------

TEST_F(TabKeys, TheRecordTabIsGoneRoundInReadingOrder) {
    add_main(1, "Alpha");
    add_main(2, "Beta");
    open_on(0);
    CaptureHead& head = *tab->head;
    capture::ClockFrame* alpha = row(1);
    capture::ClockFrame* beta = row(2);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    QList<Stop> expected = {stop_of(head.btn_add_clock),      stop_of(head.lbl_break_info),
                            stop_of(head.lbl_activate_pause), stop_of(head.btn_end_of_work),
                            stop_of(head.lbl_full_time),      stop_of(head.lbl_progress),
                            stop_of(head.lbl_toggle_correction)};
    // Each row: its switch and the four correction buttons of the view of single times; the default
    // account's row stands first.
    capture::ClockFrame* without_allocation = row(dm->get_default_clock()->get_id());
    ASSERT_NE(without_allocation, nullptr);
    for (capture::ClockFrame* r : {without_allocation, alpha, beta}) {
        expected.append({stop_of(r->lbl_activate_clock), stop_of(r->btn_plus), stop_of(r->btn_plus_plus),
                         stop_of(r->btn_minus_minus), stop_of(r->btn_minus)});
    }
    expect_round(expected);
}

// Space and Return act on the control that has the keyboard as a click does.
TEST_F(TabKeys, SpaceAndReturnClickTheRecordTabsSwitches) {
    add_main(1, "Alpha");
    open_on(0);
    capture::ClockFrame* alpha = row(1);
    ASSERT_NE(alpha, nullptr);

    tab_to(stop_of(alpha->lbl_activate_clock));
    type(Qt::Key_Space);
    EXPECT_TRUE(clock(1)->get_runninig());
    tab_to(stop_of(tab->head->lbl_activate_pause));
    type(Qt::Key_Return);
    EXPECT_EQ(tab->head->get_pause_image(), "photo_btn_pause_head");
    EXPECT_FALSE(clock(1)->get_runninig());

    tab_to(stop_of(tab->head->btn_add_clock));
    type(Qt::Key_Return);
    EXPECT_NE(switcher().current_page(), nullptr);
}

// A capture row's menu opens by keyboard from every control of the row, from its switch and correction
// buttons too, which the second mouse button leaves alone: for the row's own account, with the entries a
// right click on the row's name gives, where the control stands rather than where the pointer is. On a
// sub-account's row as on a main account's. The tab's head and a group's head have no menu: nothing opens
// there.
TEST_F(TabKeys, EveryControlOfACaptureRowOpensTheRowsMenuByKeyboard) {
    add_main(1, "Alpha", "Kunden");
    add_sub(3, 1, "Planung");
    add_main(2, "Beta");
    open_on(0);
    capture::ClockFrame* alpha = row(1);
    ASSERT_NE(alpha, nullptr);
    click(alpha->lbl_view_sub_clocks);
    flush();
    capture::ClockFrame* planung = row(3);
    ASSERT_NE(planung, nullptr);
    ASSERT_TRUE(planung->main_frame->isVisible());
    capture::GroupFrame* kunden = group("Kunden");
    ASSERT_NE(kunden, nullptr);
    // What the mouse's menu holds on each row.
    QHash<QWidget*, capture::ClockFrame*> rows;
    QHash<capture::ClockFrame*, QStringList> expected;
    for (capture::ClockFrame* r : {row(dm->get_default_clock()->get_id()), alpha, planung, row(2)}) {
        ASSERT_NE(r, nullptr);
        rows.insert(r->main_frame, r);
        click(r->lbl_name, Qt::RightButton);
        QMenu* menu = r->option_menu->menu();
        ASSERT_TRUE(menu->isVisible());
        expected.insert(r, entries_of(menu));
        menu->hide();
        tab->set_selected_clock_frame_none();
    }
    EXPECT_NE(expected.value(planung), expected.value(alpha));
    const QRect screen = window()->screen()->geometry();

    QSet<capture::ClockFrame*> rows_met;
    bool group_head_met = false;
    const QList<Stop> round = walk_round("capture menus", [&](const Stop& stop) {
        // The round goes on through the reminders and the status bar, whose menu is their own.
        if (!tabs().notebook->currentWidget()->isAncestorOf(stop.widget)) {
            return;
        }
        capture::ClockFrame* r = rows.value(stop.widget);
        // Shift+F10 and the menu key, each pressed where the keyboard is.
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                             std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
            SCOPED_TRACE(key == Qt::Key_Menu ? "menu key" : "Shift+F10");
            type(key, modifiers);
            QWidget* opened = QApplication::activePopupWidget();
            if (r == nullptr) {
                EXPECT_EQ(opened, nullptr);
                group_head_met =
                    group_head_met || stop.widget == kunden->lbl_group || stop.widget == kunden->lbl_group_edit;
                if (opened != nullptr) {
                    opened->hide();
                }
                continue;
            }
            rows_met.insert(r);
            ASSERT_EQ(opened, r->option_menu->menu());
            EXPECT_EQ(entries_of(opened), expected.value(r));
            EXPECT_EQ(dm->get_selected_clock(), &r->clock);
            // At the control: its middle is the menu's corner, unless the screen's edge pushed the menu aside.
            const QPoint place = stop.widget->mapToGlobal(stop.cell.center());
            if (screen.contains(place + QPoint(opened->width(), opened->height()))) {
                EXPECT_EQ(opened->pos(), place);
            }
            opened->hide();
            flush();
            // The keyboard stays where it was.
            EXPECT_EQ(focus_now(), stop);
        }
    });
    EXPECT_GE(round.size(), 10);
    EXPECT_EQ(rows_met.size(), rows.size());
    EXPECT_TRUE(group_head_met);
}

// Every control of a capture row that Tab stops at shows something: the keyboard never rests on a blank.
// A running sub-account's row, whose templates are its main account's, draws its template mark in the
// row's own colour while the mark offers nothing; Tab passes it by until a new text is typed, which the
// mark then offers, and shows.
TEST_F(TabKeys, EveryStopOfACaptureRowShowsSomething) {
    AccountRecord alpha = main_record(1, "Alpha");
    alpha.response_texts = "Review;Tests";
    ASSERT_TRUE(db().add_account(alpha));
    add_sub(3, 1, "Planung");
    open_on(0);
    click(row(1)->lbl_view_sub_clocks);
    flush();
    capture::ClockFrame* planung = row(3);
    ASSERT_NE(planung, nullptr);
    click(planung->lbl_activate_clock);
    flush();
    ASSERT_TRUE(clock(3)->get_runninig());
    ASSERT_EQ(planung->get_response_text_lbl_state(), "cbox");
    // The stops of a whole round, each a row's control checked for what it shows with the ring away: a
    // blank is one colour throughout.
    auto round = [this] {
        return walk_round("capture stops", [this](const Stop& stop) {
            if (stop.cell.isNull()) {
                return;
            }
            tabs().notebook->setFocus();
            const QImage shown = stop.widget->grab(stop.cell).toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    colours.insert(shown.pixel(x, y));
                }
            }
            EXPECT_GT(colours.size(), 1) << "a blank stop";
            tab_to(stop);
        });
    };
    EXPECT_FALSE(round().contains(stop_of(planung->btn_add_response_texts)));

    MyCombobox* text = planung->open_response_text_cbox();
    text->lineEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(text->lineEdit(), "Neu");
    ASSERT_TRUE(planung->template_offered());
    planung->close_response_text_cbox(true);
    flush();
    EXPECT_TRUE(round().contains(stop_of(planung->btn_add_response_texts)));
}

// The panel of an unfinished recording offers its three choices to the keyboard, and Return takes one.
TEST_F(TabKeys, TheUnfinishedRecordingsPanelIsReachedAndAnswered) {
    add_main(1, "Alpha");
    add_backup_row(1, 1.5);
    open_on(0);
    const QList<MyButton*> buttons = tab->body->get_backup_buttons();
    ASSERT_EQ(buttons.size(), 3);
    tabs().notebook->setFocus();
    const QList<Stop> seen = tabbing(12);
    for (MyButton* button : buttons) {
        EXPECT_TRUE(seen.contains(stop_of(button))) << stop_of(button);
    }
    tab_to(stop_of(buttons[0]));
    type(Qt::Key_Return);
    EXPECT_EQ(tab->body->get_backup_request_frame(), nullptr);
}

// While the panel waits for its answer, the head's switches and the break's information mark do
// nothing: Tab begins at the panel's choices and passes them by. After the choice no ring and no tip
// stay where nothing has the keys, and the next Tab goes to the page's first control.
TEST_F(TabKeys, ThePanelsChoicesComeFirstAndLeaveNoRingOrTipBehind) {
    add_main(1, "Alpha");
    add_backup_row(1, 1.5);
    open_on(0);
    CaptureHead& head = *tab->head;
    const QList<MyButton*> buttons = tab->body->get_backup_buttons();
    ASSERT_EQ(buttons.size(), 3);
    tabs().notebook->setFocus();
    const QList<Stop> seen = tabbing(12);
    EXPECT_EQ(seen.mid(0, 3), (QList<Stop>{stop_of(buttons[0]), stop_of(buttons[1]), stop_of(buttons[2])}));
    for (QWidget* idle : std::initializer_list<QWidget*>{head.lbl_break_info, head.lbl_activate_pause,
                                                         head.lbl_full_time, head.lbl_progress,
                                                         head.lbl_toggle_correction}) {
        EXPECT_FALSE(seen.contains(stop_of(idle))) << stop_of(idle);
    }
    tab_to(stop_of(buttons[0]));
    type(Qt::Key_Return);
    flush();
    ASSERT_EQ(tab->body->get_backup_request_frame(), nullptr);
    ASSERT_EQ(app->get_action_state(), "normal");
    // Long enough for any tip to have come up.
    scheduler.advance(2000);
    // The keys wait at the page, which draws no ring.
    EXPECT_EQ(QApplication::focusWidget(), tabs().notebook->currentWidget());
    EXPECT_FALSE(page_ring_shown());
    for (QWidget* widget : window()->findChildren<QWidget*>()) {
        EXPECT_FALSE(dynamic_cast<FocusRing*>(widget) != nullptr && widget->isVisible());
    }
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(shown->isVisible() && shown->windowType() == Qt::ToolTip);
    }
    type(Qt::Key_Tab);
    EXPECT_EQ(focus_now(), stop_of(head.btn_add_clock));
    // The recording runs: the head's switches are stops again.
    const QList<Stop> running = tabbing(6);
    EXPECT_TRUE(running.contains(stop_of(head.lbl_break_info)));
    EXPECT_TRUE(running.contains(stop_of(head.lbl_full_time)));
}

// ---- the booking tab ----------------------------------------------------------------------------------

TEST_F(TabKeys, TheBookingTabReachesTheViewChooserReloadAndEveryRowsButtons) {
    add_main(1, "Alpha");
    const QDate today = time.now_local().date();
    add_record(1, today.addDays(-1), 2.0, "Review");
    app->change_settings("booking_kind", "sum");
    open_on(1);
    BookingTab& view = *booking();
    ASSERT_EQ(rows().size(), 1);
    BookingRecordFrame* first = row_at(0);
    using C = BookingRecordWidget::Cell;
    expect_round({stop_of(view.get_head()->lbl_info), stop_of(view.get_head()->booking_view_cbox),
                  stop_of(view.get_head()->btn_reload),
                  stop_of(first, C::kCopyResponseCode), stop_of(first, C::kCopyResponseText),
                  stop_of(first, C::kCopyHours), stop_of(first, C::kBooked)});

    // Down on the view chooser changes the view.
    tab_to(stop_of(view.get_head()->booking_view_cbox));
    const QString before = view.get_head()->booking_view_cbox->currentText();
    type(Qt::Key_Down);
    EXPECT_NE(view.get_head()->booking_view_cbox->currentText(), before);
}

TEST_F(TabKeys, ReturnOnABookingRowsButtonBooksIt) {
    add_main(1, "Alpha");
    const int record = add_record(1, time.now_local().date().addDays(-1), 2.0, "Review");
    app->change_settings("booking_kind", "date");
    open_on(1);
    ASSERT_EQ(rows().size(), 1);
    tab_to(stop_of(row_at(0), BookingRecordWidget::kBooked));
    type(Qt::Key_Return);
    EXPECT_EQ(booked_flag(record), 1);
}

// The rows of the other tabs open the menu their right click opens on the keyboard's request too, from
// each of their stops: a booking row's buttons, a recorded time and its day, an account and its status.
TEST_F(TabKeys, TheOtherTabsRowsOpenTheirMenuOnTheKeyboardsRequest) {
    add_main(1, "Alpha");
    add_record(1, time.now_local().date().addDays(-1), 2.0, "Review");
    app->change_settings("booking_kind", "sum");
    open_on(1);
    auto opens_at = [this](const Stop& stop, QMenu* menu) {
        tab_to(stop);
        EXPECT_EQ(ask_for_menu(), menu) << stop;
        menu->hide();
        flush();
    };
    ASSERT_EQ(rows().size(), 1);
    using C = BookingRecordWidget::Cell;
    for (C cell : {C::kCopyResponseCode, C::kCopyResponseText, C::kCopyHours, C::kBooked}) {
        opens_at(stop_of(row_at(0), cell), booking()->get_option_menu()->menu());
    }

    tabs().change_to_tab(2);
    flush();
    DataTab& data = *tabs().data_tab;
    DataByDate* days = data.data_body->case_frame->get_frame<DataByDate>();
    ASSERT_NE(days, nullptr);
    ASSERT_EQ(days->day_frame_list.size(), 1u);
    DataDayFrame& day = *days->day_frame_list.front();
    opens_at(stop_of(day.date_frame->lbl_date), data.option_menu().menu());
    QWidget* record = day.record_frame_list.front()->main_frame.data();
    if (!record->isVisible()) {
        type(Qt::Key_Space);
        flush();
    }
    opens_at(Stop{record, record->rect()}, data.option_menu().menu());

    tabs().change_to_tab(3);
    flush();
    AccountsTab& accounts = *tabs().accounts_tab;
    AccountFrame* alpha = search_by_keyboard(accounts, "Alpha");
    ASSERT_NE(alpha, nullptr);
    opens_at(stop_of(alpha->main_frame), accounts.option_menu().row_menu().menu());
    opens_at(stop_of(alpha->btn_status), accounts.option_menu().row_menu().menu());
}

// ---- the recorded-times, accounts and settings tabs --------------------------------------------------

TEST_F(TabKeys, TheRecordedTimesTabReachesItsButtons) {
    add_main(1, "Alpha");
    open_on(2);
    DataHead& head = *tabs().data_tab->head;
    expect_round({stop_of(head.btn_new_record), stop_of(head.btn_summary), stop_of(head.btn_export)});
    tab_to(stop_of(head.btn_new_record));
    type(Qt::Key_Space);
    EXPECT_NE(switcher().current_page(), nullptr);
}

// A stored record is a row the mouse selects and opens a menu on: the keyboard does both, Space as the
// first button and the menu key (or Shift+F10) as the second.
TEST_F(TabKeys, TheRecordedTimesRowsAreSelectedAndOpenTheirMenuByKeyboard) {
    add_main(1, "Alpha");
    add_record(1, time.now_local().date().addDays(-1), 2.0, "Review");
    open_on(2);
    DataTab& data = *tabs().data_tab;
    DataByDate* view = data.data_body->case_frame->get_frame<DataByDate>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->day_frame_list.size(), 1u);
    DataDayFrame& day = *view->day_frame_list.front();
    ASSERT_EQ(day.record_frame_list.size(), 1u);
    DataRecordFrame* record = day.record_frame_list.front().get();
    DataHead& head = *data.head;
    MyLabel* date = day.date_frame->lbl_date;
    QWidget* row = record->main_frame.data();
    // A folded day shows its date only; Space on the date unfolds it, as a click does.
    if (!row->isVisible()) {
        expect_round({stop_of(head.btn_new_record), stop_of(head.btn_summary), stop_of(head.btn_export),
                      stop_of(date)});
        tab_to(stop_of(date));
        type(Qt::Key_Space);
        flush();
    }
    ASSERT_TRUE(row->isVisible());
    expect_round({stop_of(head.btn_new_record), stop_of(head.btn_summary), stop_of(head.btn_export),
                  stop_of(date), Stop{row, row->rect()}});
    tab_to(Stop{row, row->rect()});
    type(Qt::Key_Space);
    EXPECT_EQ(data.get_clicked_record_frame_list(), QList<DataRecordFrame*>{record});
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        type(key, modifiers);
        QMenu* menu = data.option_menu().menu();
        ASSERT_NE(menu, nullptr) << key;
        EXPECT_TRUE(menu->isVisible()) << key;
        menu->close();
        flush();
    }
}

TEST_F(TabKeys, TheAccountsTabReachesItsHeadAndEveryRow) {
    add_main(1, "Alpha");
    open_on(3);
    AccountsTab& accounts = *tabs().accounts_tab;
    AccountsHead& head = *accounts.head;
    expect_round({stop_of(head.search_cbox), stop_of(head.search_entry), stop_of(head.btn_search),
                  stop_of(head.btn_import)});
    // Return on Search lists the accounts, whose rows then take the keyboard too.
    AccountFrame* alpha = search_by_keyboard(accounts, "Alpha");
    ASSERT_NE(alpha, nullptr);
    expect_round({stop_of(head.search_cbox), stop_of(head.search_entry), stop_of(head.btn_search),
                  stop_of(head.btn_import), stop_of(alpha->main_frame), stop_of(alpha->btn_status)});
    // Space on a row chooses it, as a click does.
    tab_to(stop_of(alpha->main_frame));
    type(Qt::Key_Space);
    EXPECT_EQ(accounts.get_clicked_account_frame_list(), QList<AccountFrame*>{alpha});
}

// A sub-account's status cell shows nothing and does nothing: Tab goes from the sub-account's row on,
// with no ring round the empty cell.
TEST_F(TabKeys, ASubAccountsEmptyStatusCellIsNoStop) {
    add_main(1, "Alpha");
    add_sub(2, 1, "Planning");
    open_on(3);
    AccountsTab& accounts = *tabs().accounts_tab;
    AccountsHead& head = *accounts.head;
    ASSERT_NE(search_by_keyboard(accounts, "a"), nullptr);
    ASSERT_EQ(accounts.result_list()->account_frame_list.size(), 2u);
    AccountFrame* alpha = accounts.result_list()->account_frame_list.front().get();
    AccountFrame* planning = accounts.result_list()->account_frame_list.back().get();
    ASSERT_TRUE(alpha->is_main());
    ASSERT_FALSE(planning->is_main());
    ASSERT_TRUE(planning->btn_status->text().isEmpty());
    expect_round({stop_of(head.search_cbox), stop_of(head.search_entry), stop_of(head.btn_search),
                  stop_of(head.btn_import), stop_of(alpha->main_frame), stop_of(alpha->btn_status),
                  stop_of(planning->main_frame)});
}

// Every row's chooser is reached, in the order the rows stand; a row's apply button is reached once
// there is something to apply.
TEST_F(TabKeys, TheSettingsTabReachesEveryRow) {
    open_on(4);
    SetupTab& setup = *tabs().setup_tab;
    tabs().notebook->setFocus();
    const QList<Stop> seen = tabbing(120);
    qsizetype previous = -1;
    for (const auto& choice : setup.get_body()->get_choice_rows()) {
        SCOPED_TRACE(choice->definition.setting.toStdString());
        const qsizetype at = seen.indexOf(stop_of(choice->cbox));
        EXPECT_GT(at, previous);
        previous = at;
    }
    // Down on the style row chooses the other style; Tab then reaches its apply button, and Space applies.
    ChoiceRow* style = setup.get_body()->choice_row("style_name");
    ASSERT_NE(style, nullptr);
    tab_to(stop_of(style->cbox));
    const QString before = app->get_setting("style_name");
    type(Qt::Key_Down);
    if (style->cbox->currentIndex() == 0 || !style->btn_apply->isEnabled()) {
        type(Qt::Key_Up);
    }
    type(Qt::Key_Tab);
    EXPECT_EQ(focus_now(), stop_of(style->btn_apply));
    type(Qt::Key_Space);
    EXPECT_NE(app->get_setting("style_name"), before);
}

// The information marks of the settings tell their words to the keyboard too: Tab stops at every mark
// the page shows, in its place before its row's chooser, and the mark's tip shows while the keyboard is
// there and goes when it moves on.
TEST_F(TabKeys, TheSettingsTabsInformationMarksShowTheirTipsOnTab) {
    open_on(4);
    SetupTab& setup = *tabs().setup_tab;
    tabs().notebook->setFocus();
    const QList<Stop> seen = tabbing(160);
    int marks = 0;
    for (MyLabel* label : setup.get_body()->main_frame->findChildren<MyLabel*>()) {
        if (label->text() == kInfoMark && label->isVisibleTo(window())) {
            ++marks;
            EXPECT_TRUE(seen.contains(stop_of(label))) << marks;
        }
    }
    EXPECT_GE(marks, 5);
    int rows_with_tips = 0;
    for (const auto& choice : setup.get_body()->get_choice_rows()) {
        if (choice->info_tip == nullptr) {
            continue;
        }
        ++rows_with_tips;
        SCOPED_TRACE(choice->definition.setting.toStdString());
        EXPECT_LT(seen.indexOf(stop_of(choice->lbl_info)), seen.indexOf(stop_of(choice->cbox)));
        tabs().notebook->setFocus();
        const QImage rest = choice->lbl_info->grab().toImage();
        tab_to(stop_of(choice->lbl_info));
        // The ring runs round the mark as drawn, not through it.
        const QImage ringed = choice->lbl_info->grab().toImage();
        QRect ink;
        QRect ring;
        for (int y = 0; y < rest.height(); ++y) {
            for (int x = 0; x < rest.width(); ++x) {
                if (rest.pixel(x, y) != rest.pixel(rest.width() - 1, 0)) {
                    ink |= QRect(x, y, 1, 1);
                }
                if (rest.pixel(x, y) != ringed.pixel(x, y)) {
                    ring |= QRect(x, y, 1, 1);
                }
            }
        }
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_LE(ring.left(), ink.left());
        EXPECT_GT(ring.right(), ink.right());
        EXPECT_LE(ring.top(), ink.top());
        EXPECT_GE(ring.bottom(), ink.bottom());
        scheduler.advance(500);
        ASSERT_NE(choice->info_tip->get_tip_window(), nullptr);
        EXPECT_TRUE(choice->info_tip->get_tip_window()->isVisible());
        ASSERT_NE(choice->info_tip->get_label(), nullptr);
        EXPECT_EQ(choice->info_tip->get_label()->text(), choice->info_tip->text);
        type(Qt::Key_Tab);
        EXPECT_NE(focus_now(), stop_of(choice->lbl_info));
        EXPECT_EQ(choice->info_tip->get_tip_window(), nullptr);
    }
    EXPECT_GT(rows_with_tips, 0);
}

// ---- between the tabs, and the ring ------------------------------------------------------------------

// Tab never leaves the keyboard out of sight: the view scrolls to the control it reached, there and back.
TEST_F(TabKeys, TheViewScrollsToTheControlTabReached) {
    open_on(4);
    window()->resize(900, 320);
    flush();
    auto in_sight = [] {
        QWidget* focused = QApplication::focusWidget();
        for (QWidget* up = focused != nullptr ? focused->parentWidget() : nullptr; up != nullptr;
             up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                const QRect shown(focused->mapTo(area->viewport(), QPoint(0, 0)), focused->size());
                return area->viewport()->rect().contains(shown);
            }
        }
        // Outside every view: nothing scrolls it away.
        return focused != nullptr;
    };
    tabs().notebook->setFocus();
    // Shift+Tab from before the page goes to its last control, at the foot of the page.
    type(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(in_sight());
    type(Qt::Key_Tab);
    EXPECT_TRUE(in_sight());
    for (int step = 0; step < 6; ++step) {
        type(Qt::Key_Tab);
        EXPECT_TRUE(in_sight()) << step;
    }
}

TEST_F(TabKeys, CtrlTabChangesTheTab) {
    open_on(0);
    const std::pair<Qt::KeyboardModifiers, QList<int>> cases[] = {
        {Qt::ControlModifier, {1, 2, 3, 4, 0}},
        {Qt::ControlModifier | Qt::ShiftModifier, {4, 3, 2, 1, 0}},
    };
    for (const auto& [modifiers, expected] : cases) {
        QList<int> seen;
        for (int i = 0; i < expected.size(); ++i) {
            type(Qt::Key_Tab, modifiers);
            seen.append(tabs().get_active_tab_nbr());
        }
        EXPECT_EQ(seen, expected);
    }
    // After the change, Tab goes to the new tab's first control.
    type(Qt::Key_Tab, Qt::ControlModifier);
    type(Qt::Key_Tab);
    EXPECT_EQ(focus_now(), stop_of(tabs().booking_tab->get_head()->lbl_info));
}

// At a start, and after a click on any tab, no ring frames the list that took the focus; the first Tab
// rings what it reached.
TEST_F(TabKeys, NoRingShowsUntilTheKeyboardIsUsed) {
    add_main(1, "Alpha");
    add_record(1, time.now_local().date().addDays(-1), 2.0, "Review");
    open_shown();
    EXPECT_FALSE(any_ring_shown()) << "at the start";
    QTabBar* bar = tabs().notebook->tabBar();
    for (int tab_nbr : {1, 2, 3, 4, 0}) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab_nbr).center());
        flush();
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(tabs().notebook->currentIndex(), tab_nbr);
        EXPECT_FALSE(any_ring_shown()) << "after a click on tab " << tab_nbr;
        type(Qt::Key_Tab);
        EXPECT_TRUE(any_ring_shown()) << "after a Tab on tab " << tab_nbr;
    }
    // A click leaves the keyboard's ring; the next key brings it back.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_FALSE(any_ring_shown());
}

// ---- ways into a tab ----------------------------------------------------------------------------------

enum class WayIn { kClick, kCtrlTab, kClickAfterTab, kClickAfterEscape, kClickAfterADialog };

std::ostream& operator<<(std::ostream& out, WayIn way) {
    switch (way) {
        case WayIn::kClick:
            return out << "click";
        case WayIn::kCtrlTab:
            return out << "CtrlTab";
        case WayIn::kClickAfterTab:
            return out << "clickAfterTab";
        case WayIn::kClickAfterEscape:
            return out << "clickAfterEscape";
        case WayIn::kClickAfterADialog:
            return out << "clickAfterADialog";
    }
    return out;
}

// A tab is opened in one of the ways a user takes, from a new start: a click on it, Ctrl+Tab from the
// tab before it, or a click after a Tab, an Escape or a dialog closed by Escape on another tab. The keys
// then stand where the user sees them or where nothing takes them: in the accounts tab's search field
// when a click opened it, else before the page's first control, with no ring and no tip. A typed key and
// Space do nothing unseen there, and Tab goes to the page's first control (from the search field, on to
// Search), which shows its ring, and an information mark its tip.
class WaysIntoATab : public TabKeys, public testing::WithParamInterface<std::tuple<WayIn, int>> {
protected:
    void click_tab(int tab_nbr) {
        QTabBar* bar = tabs().notebook->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab_nbr).center());
        flush();
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(tabs().notebook->currentIndex(), tab_nbr);
    }
    // Where the keys wait before the page: the notebook, which hands them on to its tab bar.
    QWidget* before_the_page() {
        QWidget* notebook = tabs().notebook;
        return notebook->focusProxy() != nullptr ? notebook->focusProxy() : notebook;
    }
    // The first control of the shown page that Tab can go to now.
    QWidget* first_stop_of_the_page() {
        QWidget* page = tabs().notebook->currentWidget();
        for (QWidget* stop : keys().stops()) {
            auto* cells = dynamic_cast<KeyboardCells*>(stop);
            if (page->isAncestorOf(stop) && stop->isEnabled() && stop->isVisible() &&
                (cells == nullptr || cells->has_keyboard_cells())) {
                return stop;
            }
        }
        return nullptr;
    }
    // A control of the page, the reminders or the status bar shows the keyboard's ring.
    bool ring_on_the_page() {
        QWidget* focused = QApplication::focusWidget();
        return page_ring_shown() || (focused != nullptr && focused != before_the_page() && shows_keyboard_focus(focused));
    }
    static bool tip_shown() {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
            return window->isVisible() && window->windowType() == Qt::ToolTip;
        });
    }
    // Nothing the user sees changes as `key` is typed, and the keys stay where they are.
    void expect_nothing_happens_on(Qt::Key key) {
        const Stop before = focus_now();
        // What the page still had to lay out is done first.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        const QImage picture = window()->grab().toImage();
        type(key);
        flush();
        EXPECT_EQ(window()->grab().toImage(), picture);
        scheduler.advance(1000);
        EXPECT_EQ(focus_now(), before);
        EXPECT_TRUE(tabs().notebook->isVisible()) << "a page opened over the tabs";
        EXPECT_TRUE(dialogs<DialogFrame>().isEmpty()) << "a dialog opened";
        EXPECT_FALSE(tip_shown());
    }
};

TEST_P(WaysIntoATab, KeysStandWhereTheUserSeesThemOrWhereNothingTakesThem) {
    const auto [way, tab_nbr] = GetParam();
    add_main(1, "Project Alpha", "Customers");
    add_main(2, "Project Beta", "Customers");
    add_record(1, time.now_local().date().addDays(-1), 2.0, "Review");
    app->change_settings("booking_kind", "sum");
    open_shown();

    // The tab the user comes from.
    const int from = way == WayIn::kCtrlTab ? (tab_nbr + 4) % 5 : (tab_nbr == 0 ? 1 : 0);
    if (from != tabs().notebook->currentIndex()) {
        click_tab(from);
    }
    switch (way) {
        case WayIn::kClickAfterTab:
            type(Qt::Key_Tab);
            type(Qt::Key_Tab);
            ASSERT_TRUE(tabs().notebook->currentWidget()->isAncestorOf(QApplication::focusWidget()));
            break;
        case WayIn::kClickAfterEscape:
            type(Qt::Key_Escape);
            break;
        case WayIn::kClickAfterADialog: {
            // The work-time table, closed by Escape: it gives the keys back to the main window.
            click(status_bar().lbl_info);
            QCoreApplication::processEvents();
            ASSERT_EQ(dialogs<InfoDictWindow>().size(), 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            flush();
            QCoreApplication::processEvents();
            ASSERT_TRUE(dialogs<InfoDictWindow>().isEmpty());
            activate_window(window());
            break;
        }
        default:
            break;
    }
    if (way == WayIn::kCtrlTab) {
        type(Qt::Key_Tab, Qt::ControlModifier);
        flush();
    } else {
        click_tab(tab_nbr);
    }
    ASSERT_EQ(tabs().notebook->currentIndex(), tab_nbr);
    scheduler.advance(1000);

    AccountsHead& search = *tabs().accounts_tab->head;
    const bool in_search = tab_nbr == 3 && way != WayIn::kCtrlTab;
    EXPECT_EQ(QApplication::focusWidget(), in_search ? static_cast<QWidget*>(search.search_entry) : before_the_page());
    EXPECT_FALSE(ring_on_the_page());
    EXPECT_FALSE(tip_shown());

    QWidget* after_tab = nullptr;
    if (in_search) {
        // The typed name goes into the field, and Return lists what it finds.
        QTest::keyClicks(search.search_entry, "Project");
        EXPECT_EQ(search.search_entry->text(), "Project");
        EXPECT_EQ(search.search_cbox->currentIndex(), 0);
        type(Qt::Key_Return);
        flush();
        ASSERT_NE(tabs().accounts_tab->result_list(), nullptr);
        EXPECT_EQ(tabs().accounts_tab->result_list()->account_frame_list.size(), 2U);
        EXPECT_EQ(QApplication::focusWidget(), search.search_entry);
        type(Qt::Key_Space);
        EXPECT_EQ(search.search_entry->text(), "Project ");
        after_tab = search.btn_search;
    } else {
        expect_nothing_happens_on(Qt::Key_P);
        expect_nothing_happens_on(Qt::Key_Space);
        after_tab = first_stop_of_the_page();
    }
    ASSERT_NE(after_tab, nullptr);
    type(Qt::Key_Tab);
    EXPECT_EQ(focus_now().widget, after_tab);
    EXPECT_TRUE(any_ring_shown());
    scheduler.advance(600);
    auto* label = qobject_cast<QLabel*>(after_tab);
    EXPECT_EQ(tip_shown(), label != nullptr && label->text() == kInfoMark);
}

// At a start the keys wait before the capture page as after a click on its tab: no control of the
// window, the status bar's marks included, takes them unseen.
TEST_F(WaysIntoATab, AtAStartTheKeysWaitBeforeThePage) {
    add_main(1, "Project Alpha");
    open_shown();
    EXPECT_EQ(QApplication::focusWidget(), before_the_page());
    expect_nothing_happens_on(Qt::Key_P);
    expect_nothing_happens_on(Qt::Key_Space);
    type(Qt::Key_Tab);
    EXPECT_EQ(focus_now().widget, first_stop_of_the_page());
    EXPECT_TRUE(any_ring_shown());
}

std::string way_and_tab(const testing::TestParamInfo<std::tuple<WayIn, int>>& info) {
    static const char* const names[] = {"Capture", "Booking", "RecordedTimes", "Accounts", "Settings"};
    std::ostringstream name;
    name << std::get<0>(info.param) << names[std::get<1>(info.param)];
    return name.str();
}

INSTANTIATE_TEST_SUITE_P(WaysAndTabs, WaysIntoATab,
                         testing::Combine(testing::Values(WayIn::kClick, WayIn::kCtrlTab, WayIn::kClickAfterTab,
                                                          WayIn::kClickAfterEscape, WayIn::kClickAfterADialog),
                                          testing::Range(0, 5)),
                         way_and_tab);

// Tab follows the capture rows as they are drawn, not as they were made: groups stand by name, a
// sub-account under its main account; and again after a fold.
TEST_F(TabKeys, TheCaptureTabIsGoneRoundAsItsRowsStand) {
    add_main(1, "Projekt Alpha", "Kunden");
    add_main(2, "Wartung", "Intern");
    add_sub(3, 1, "Planung");
    open_on(0);
    capture::GroupFrame* kunden = group("Kunden");
    capture::GroupFrame* intern = group("Intern");
    ASSERT_NE(kunden, nullptr);
    ASSERT_NE(intern, nullptr);
    capture::ClockFrame* alpha = row(1);
    capture::ClockFrame* wartung = row(2);
    capture::ClockFrame* planung = row(3);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(wartung, nullptr);
    ASSERT_NE(planung, nullptr);
    ASSERT_LT(intern->lbl_group->mapTo(window(), QPoint()).y(), kunden->lbl_group->mapTo(window(), QPoint()).y());
    if (!planung->lbl_activate_clock->row().isVisible()) {
        for (capture::MainAccountFrame* frame : kunden->get_main_account_frame_list()) {
            if (frame->main_clock_frame == alpha) {
                frame->fold_out_sub_clocks();
            }
        }
        flush();
    }
    ASSERT_TRUE(planung->lbl_activate_clock->row().isVisible());
    const QList<Stop> seen = walk_round("capture");
    const QList<Stop> in_order = {stop_of(intern->lbl_group), stop_of(wartung->lbl_activate_clock),
                                  stop_of(kunden->lbl_group), stop_of(alpha->lbl_activate_clock),
                                  stop_of(planung->lbl_activate_clock)};
    qsizetype previous = -1;
    for (const Stop& stop : in_order) {
        const qsizetype at = seen.indexOf(stop);
        EXPECT_GT(at, previous) << stop;
        previous = at;
    }
    // Folded, Intern's rows are gone from the round; unfolded, they come back in their place.
    intern->fold_up_group_clocks();
    flush();
    EXPECT_FALSE(walk_round("folded").contains(stop_of(wartung->lbl_activate_clock)));
    intern->fold_out_group_clocks();
    flush();
    const QList<Stop> again = walk_round("unfolded");
    EXPECT_LT(again.indexOf(stop_of(wartung->lbl_activate_clock)), again.indexOf(stop_of(kunden->lbl_group)));
    EXPECT_GE(again.indexOf(stop_of(wartung->lbl_activate_clock)), 0);
}

// The stops are gathered once for a page that stays as it is: a held Tab does not walk the window again.
TEST_F(TabKeys, ATabPressGathersTheStopsOnlyAfterThePageChanged) {
    add_main(1, "Alpha", "Kunden");
    add_main(2, "Beta", "Intern");
    open_on(0);
    type(Qt::Key_Tab);
    const int gathered = keys().gatherings();
    for (int i = 0; i < 10; ++i) {
        type(Qt::Key_Tab);
        type(Qt::Key_Backtab, Qt::ShiftModifier);
    }
    EXPECT_EQ(keys().gatherings(), gathered);
    // A folded group changes what Tab reaches: the next press gathers again.
    group("Intern")->fold_up_group_clocks();
    flush();
    type(Qt::Key_Tab);
    EXPECT_EQ(keys().gatherings(), gathered + 1);
    EXPECT_FALSE(keys().stops().contains(&row(2)->lbl_activate_clock->row()));
}

// The way into study mode, the work-time table and a reminder's close are reached by Tab after the page,
// in the order they stand, and Space or Return acts on them as a click does.
TEST_F(TabKeys, TheReminderAndTheStatusBarAreReachedAfterThePage) {
    add_main(1, "Alpha");
    open_on(0);
    MainWindowReminder& reminders = *gui_manager->main_window->reminder_frame;
    reminders.add_reminder_frame("booking_reminder");
    flush();
    QCoreApplication::sendPostedEvents();
    const QList<MyLabel*> closes = reminders.main_frame->findChildren<MyLabel*>();
    MyLabel* close = nullptr;
    for (MyLabel* label : closes) {
        if (label->isVisible() && label->is_clickable()) {
            close = label;
        }
    }
    ASSERT_NE(close, nullptr);
    const QList<Stop> seen = walk_round("with a reminder");
    const qsizetype last_of_page = seen.indexOf(stop_of(row(1)->lbl_activate_clock));
    const qsizetype at_close = seen.indexOf(stop_of(close));
    const qsizetype at_study = seen.indexOf(stop_of(status_bar().lbl_study_mode));
    const qsizetype at_info = seen.indexOf(stop_of(status_bar().lbl_info));
    const qsizetype at_backup = seen.indexOf(stop_of(status_bar().lbl_backup));
    EXPECT_GE(last_of_page, 0);
    EXPECT_GT(at_close, last_of_page);
    EXPECT_GT(at_study, at_close);
    EXPECT_GT(at_info, at_study);
    EXPECT_GT(at_backup, at_info);
    EXPECT_EQ(at_backup, seen.size() - 1);

    // The backup mark tells what it tells the pointer while Tab holds the keys there.
    tab_to(stop_of(status_bar().lbl_backup));
    EXPECT_TRUE(shows_keyboard_focus(status_bar().lbl_backup));
    scheduler.advance(500);
    ASSERT_NE(status_bar().backup_ttp->get_tip_window(), nullptr);
    EXPECT_EQ(status_bar().backup_ttp->get_label()->text(), status_bar().backup_ttp->text);
    type(Qt::Key_Tab);
    EXPECT_EQ(status_bar().backup_ttp->get_tip_window(), nullptr);

    // Space closes the reminder.
    tab_to(stop_of(close));
    type(Qt::Key_Space);
    flush();
    EXPECT_FALSE(close->isVisible());
    // Return on the 🎓 opens study mode while the recording runs.
    tab_to(stop_of(status_bar().lbl_study_mode));
    EXPECT_TRUE(shows_keyboard_focus(status_bar().lbl_study_mode));
    type(Qt::Key_Return);
    flush();
    EXPECT_EQ(switcher().current_page_kind(), "study");
}

// A long accounts list keeps no text document per row for the keyboard: its status cells are labels
// that Tab reaches without a focus policy.
TEST_F(TabKeys, TheAccountsRowsStatusCellsKeepNoTextDocument) {
    add_main(1, "Alpha");
    add_main(2, "Beta");
    open_on(3);
    AccountsTab& accounts = *tabs().accounts_tab;
    tab_to(stop_of(accounts.head->search_entry));
    QTest::keyClicks(accounts.head->search_entry, "a");
    type(Qt::Key_Tab);
    type(Qt::Key_Return);
    flush();
    ASSERT_NE(accounts.result_list(), nullptr);
    ASSERT_EQ(accounts.result_list()->account_frame_list.size(), 2u);
    AccountFrame* beta = accounts.result_list()->account_frame_list.back().get();
    EXPECT_TRUE(beta->btn_status->findChildren<QTextDocument*>().isEmpty());
    // Still reached, and Space still acts on it.
    tab_to(stop_of(beta->btn_status));
}

// Every control the mouse can use on every tab, the reminders and the status bar is reached by Tab,
// in the order they stand, in both styles.
TEST_F(TabKeys, TabReachesEveryControlTheMouseCanUseInTheOrderTheyStand) {
    use_real_tables("light");
    add_main(1, "Projekt Alpha", "Kunden");
    add_main(2, "Wartung", "Intern");
    add_sub(3, 1, "Planung");
    add_record(1, time.now_local().date().addDays(-1), 2.0, "Review");
    app->change_settings("booking_kind", "date");
    open_on(0);
    gui_manager->main_window->reminder_frame->add_reminder_frame("booking_reminder");
    on_every_tab([this](const char* style, int tab_nbr) {
        if (tab_nbr == 3) {
            // The accounts tab lists its rows after a search.
            tab_to(stop_of(tabs().accounts_tab->head->btn_search));
            type(Qt::Key_Return);
            flush();
        }
        expect_walk_reaches_every_target(std::string(style) + " tab " + std::to_string(tab_nbr));
    });
}

// The break switch stands on the blue band, where the light style's font colour reaches only 2.3 : 1:
// its ring takes a colour that stands out there.
TEST_F(TabKeys, TheRingOnTheBlueBandStandsOutWhereTheFontColourWouldNot) {
    use_real_tables("light");
    add_main(1, "Alpha");
    open_on(0);
    gui_manager->refresh();
    flush();
    MyLabel* pause = tab->head->lbl_activate_pause;
    const QColor band = pause->background_color();
    ASSERT_LT(contrast_ratio(style_color(dm->get_style_dict(), "font_color"), band), 3.0);
    tabs().notebook->setFocus();
    QCoreApplication::sendPostedEvents();
    const QImage before = pause->grab().toImage();
    tab_to(stop_of(pause));
    QCoreApplication::sendPostedEvents();
    const QImage after = pause->grab().toImage();
    // Every pixel the ring drew stands out against the band it runs along.
    EXPECT_GT(pixel_change(before, after, after.rect()).changed, 0);
    EXPECT_GE(weakest_against_ground(before, after, after.rect(), band), 3.0);
}

// A row that paints its own ground (a running capture row, a booked booking row) gets a ring over each
// of its controls that closes round the control and stands out at 3 : 1 against the ground the row
// painted there, whose colour the row tells the ring: in both styles.
TEST_F(TabKeys, TheRingOnAPaintedRowStandsOutAgainstWhatTheRowPaints) {
    add_main(1, "Alpha");
    app->change_settings("booking_kind", "date");
    open_on(0);
    auto expect_rings = [this](const std::string& where, const QList<Stop>& stops) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(where);
            ASSERT_FALSE(stop.cell.isEmpty()) << stop;
            tabs().notebook->setFocus();
            QCoreApplication::sendPostedEvents();
            const QImage before = stop.widget->grab(stop.cell).toImage();
            tab_to(stop);
            QCoreApplication::sendPostedEvents();
            const QImage after = stop.widget->grab(stop.cell).toImage();
            // The corner of the control's place shows the ground the row painted there.
            const QColor ground = ring_ground(stop.widget);
            EXPECT_EQ(before.pixelColor(0, 0), ground) << stop;
            EXPECT_TRUE(changes_all_round(before, after, before.rect(), 0.5, 3.0)) << stop;
            EXPECT_GT(pixel_change(before, after, after.rect()).changed, 0) << stop;
            EXPECT_GE(weakest_against_ground(before, after, after.rect(), ground), 3.0) << stop;
        }
    };
    int days_back = 1;
    for (const char* style : {"light", "dark"}) {
        use_real_tables(style);
        gui_manager->refresh();
        tabs().change_to_tab(0);
        flush();
        capture::ClockFrame* alpha = row(1);
        ASSERT_NE(alpha, nullptr);
        if (!clock(1)->get_runninig()) {
            click(alpha->lbl_activate_clock);
            flush();
        }
        ASSERT_TRUE(clock(1)->get_runninig());
        expect_rings(std::string(style) + " running capture row",
                     {stop_of(alpha->lbl_activate_clock), stop_of(alpha->btn_plus), stop_of(alpha->btn_minus)});

        // A record not booked yet, booked by the keyboard: the view lists booked records until it reloads.
        add_record(1, time.now_local().date().addDays(-days_back++), 2.0, "Review");
        tabs().change_to_tab(1);
        flush();
        ASSERT_EQ(rows().size(), 1);
        tab_to(stop_of(row_at(0), BookingRecordWidget::kBooked));
        type(Qt::Key_Return);
        flush();
        ASSERT_TRUE(row_at(0)->get_booked_check());
        QList<Stop> booked;
        tabs().notebook->setFocus();
        for (const Stop& stop : tabbing(12)) {
            if (stop.widget == row_at(0)->main_frame && !booked.contains(stop)) {
                booked.append(stop);
            }
        }
        ASSERT_FALSE(booked.isEmpty());
        expect_rings(std::string(style) + " booked booking row", booked);
    }
}

// The account page, the record page and study mode are forms: Tab goes round each of them, reaching
// every control the mouse can use there, in the order they stand.
TEST_F(TabKeys, TabReachesEveryControlOfTheAccountRecordAndStudyPages) {
    use_real_tables("light");
    add_main(1, "Projekt Alpha", "Kunden");
    open_on(0);
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"account", [this] { tab->head->btn_add_clock->click(); }},
        {"record", [this] { tabs().data_tab->head->btn_new_record->click(); }},
        {"study", [this] { emit status_bar().lbl_study_mode->clicked(); }},
    };
    for (const char* style : {"light", "dark"}) {
        use_real_tables(style);
        gui_manager->refresh();
        for (const auto& [kind, open_page] : openers) {
            switcher().show_notebook_frame();
            tabs().change_to_tab(kind == std::string("record") ? 2 : 0);
            flush();
            open_page();
            flush();
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(switcher().current_page_kind(), kind);
            QWidget* page = switcher().current_page()->page_frame();
            const std::string where = std::string(style) + " " + kind + " page";
            const QList<Stop> targets = mouse_targets({page});
            QWidget* first = QApplication::focusWidget();
            ASSERT_NE(first, nullptr) << where;
            if (!page->isAncestorOf(first)) {
                type(Qt::Key_Tab);
            }
            // The form starts in its first field, below the head's way back; the account page's fields
            // go down the left column, then down the right.
            const QList<Stop> seen = walk_on(where, focus_now(), kind == std::string("account") ? 2 : 1);
            for (const Stop& target : targets) {
                EXPECT_TRUE(seen.contains(target)) << where << ": Tab never reaches " << target;
            }
        }
    }
}

// Every Tab step on every tab shows where the keyboard went: pixels change, and the ring closes round
// the control, or round the control a row draws, in both styles.
TEST_F(TabKeys, EveryStepShowsARingTheEyeSees) {
    use_real_tables("light");
    add_main(1, "Alpha");
    add_record(1, time.now_local().date().addDays(-1), 2.0, "Review");
    app->change_settings("booking_kind", "date");
    open_on(0);
    on_every_tab([this](const char* style, int tab_nbr) {
        QImage before = window()->grab().toImage();
        for (int step = 0; step < 12; ++step) {
            type(Qt::Key_Tab);
            const Stop stop = focus_now();
            ASSERT_NE(stop.widget, nullptr);
            const QRect area = stop.cell.isNull() ? stop.widget->rect() : stop.cell;
            const QRect in_window(stop.widget->mapTo(window(), area.topLeft()), area.size());
            std::ostringstream where;
            where << style << " tab " << tab_nbr << " step " << step << " " << stop << " at "
                  << in_window.x() << "," << in_window.y() << " " << in_window.width() << "x"
                  << in_window.height();
            SCOPED_TRACE(where.str());
            const QImage after = window()->grab().toImage();
            const PixelChange change = pixel_change(before, after, window()->rect());
            EXPECT_GT(change.changed, 0);
            if (qobject_cast<QLineEdit*>(stop.widget) == nullptr) {
                // A combobox's ring stands just outside its field.
                const QRect ringed = in_window.adjusted(-3, -3, 3, 3);
                EXPECT_TRUE(changes_all_round(before, after, ringed));
                // The ring stands out at 3 : 1 against what lay under it, on whatever ground it runs.
                EXPECT_TRUE(changes_all_round(before, after, ringed, 0.25, 3.0));
            }
            before = after;
        }
    });
}

}  // namespace

// Pictures of a focused control on every tab for a look by eye, at the size of a laptop's screen, in
// both styles and at 8 and 12 pt: written only when TIDRELLO_SHOTS_DIR names a folder.
TEST_F(TabKeys, PicturesOfTheFocusOnEveryTab) {
    const QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    use_real_tables("light");
    add_main(1, "Customer portal", "Projects");
    add_main(2, "Support hotline", "Projects");
    add_record(1, time.now_local().date().addDays(-1), 2.5, "Design review");
    app->change_settings("booking_kind", "sum");
    open_on(0);
    // How many Tabs bring the keyboard to a control worth seeing on each tab.
    const int presses[] = {7, 4, 2, 5, 3};
    for (const char* style : {"light", "dark"}) {
        for (const char* size : {"8", "12"}) {
            use_real_tables(style);
            app->change_settings("font_size", size);
            gui_manager->refresh();
            window()->resize(1366, 768);
            for (int tab_nbr = 0; tab_nbr < 5; ++tab_nbr) {
                tabs().change_to_tab(tab_nbr);
                flush();
                tabs().notebook->setFocus();
                for (int i = 0; i < presses[tab_nbr]; ++i) {
                    type(Qt::Key_Tab);
                }
                QCoreApplication::sendPostedEvents();
                window()->grab().save(QString("%1/keys_tab%2_%3_%4pt.png").arg(folder).arg(tab_nbr).arg(style, size));
            }
        }
    }
}
