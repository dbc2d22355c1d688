// The work windows with the real widgets: opening and closing through the GUI manager, swaps, starts
// from rows and the combobox, the break, the menus and their gates.
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

#include "core/app.h"
#include "core/clock.h"
#include "test_work_window_fixture.h"

namespace {

// The common start of these tests: accounts exist before a test body runs, and the body then opens
// the day, minimises to get a work window and restores to close it. Clocks and rows are addressed
// by account number, not by position: 0 is the default account, 1 Customer portal, 2 Internal
// meetings, 3 Support hotline, 4 its sub-account Second level, 5 Travel. A test that needs one
// more account adds it as number 6 before open_day().
class WorkWindowTest : public WorkWindowFixture {
protected:
    WorkWindowTest() { add_accounts(); }

    // The top-level work windows on screen.
    int shown_work_windows() const {
        // A widget counts when it is visible, is not the main window, is frameless, holds a
        // MyFrame and bears the window title. The conditions are needed together because Qt lists
        // menus and tool tips among the top-level widgets too.
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget != gui_manager->root.data() &&
                (widget->windowFlags() & Qt::FramelessWindowHint) && widget->findChild<MyFrame*>() != nullptr &&
                widget->windowTitle() == "Tidrello") {
                ++count;
            }
        }
        return count;
    }
    // Asks for the list, then the bar, then the box, and reads the label of the first one that is
    // open. With no work window open the result is an empty string, so a comparison with an
    // expected text fails instead of crashing.
    QString status_text() const {
        if (WorkWindowList* l = list()) return l->lbl_status->text();
        if (WorkWindowBar* b = bar()) return b->lbl_status->text();
        if (WorkWindowBox* x = box()) return x->lbl_status->text();
        return QString();
    }
};

TEST_F(WorkWindowTest, MinimisingOpensTheKindTheSettingsNameAndRestoringDestroysIt) {
    open_day();
    for (const QString kind : {"list_work_window", "bar_work_window"}) {
        // The setting has to be in place before minimise(), since opening picks the kind from it.
        app->change_settings("work_window_default", kind);
        minimise();
        ASSERT_NE(work_window(), nullptr) << kind.toStdString();
        EXPECT_EQ(kind == "list_work_window", list() != nullptr);
        EXPECT_EQ(kind == "bar_work_window", bar() != nullptr);
        // A QPointer turns null when its object is destroyed. It must be taken while the window is
        // open, so that the check after restore() can tell a destroyed window from a merely hidden
        // one.
        QPointer<QWidget> widget = work_window_widget();
        ASSERT_TRUE(widget);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
        // Off the task bar, which lists the minimised main window already.
        EXPECT_EQ(widget->windowType(), Qt::Tool);
        // Staying on top must not cost the window its keyboard focus, so the flag that refuses
        // focus has to be absent.
        EXPECT_FALSE(widget->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        EXPECT_EQ(widget->parentWidget(), nullptr);
        // The window opens opaque. Dimming is a later scheduler step, and no time has been
        // advanced here.
        EXPECT_DOUBLE_EQ(widget->windowOpacity(), 1.0);
        EXPECT_EQ(shown_work_windows(), 1);
        // The window records itself as the one to open next time.
        EXPECT_EQ(app->get_setting("work_window_default"), kind);

        restore();
        EXPECT_EQ(work_window(), nullptr);
        EXPECT_FALSE(widget) << "the window's widgets are gone";
        EXPECT_EQ(shown_work_windows(), 0);
    }
}

TEST_F(WorkWindowTest, AfterALiveLanguageSwitchTheBoxNamesTheDefaultAccountInTheNewLanguage) {
    open_day();
    // The language changes after the day is open, so texts already built in the old language would
    // show up in the box opened below.
    apply_language_on_settings_tab("german");
    minimise();
    ASSERT_NE(list(), nullptr);
    list()->option_clicked(QPoint(10, 10));
    choose(list()->get_option_menu().menu(), "detach_window");
    ASSERT_NE(box(), nullptr);
    QStringList items;
    for (int i = 0; i < box()->selectable_account_clock_cbox->count(); ++i) {
        items.append(box()->selectable_account_clock_cbox->itemText(i));
    }
    EXPECT_TRUE(items.contains("de:without_allocation")) << items.join("|").toStdString();
    // QStringList::contains compares whole entries, so "de:without_allocation" does not count as a
    // match here and the check finds just an untranslated leftover.
    EXPECT_FALSE(items.contains("without_allocation"));
}

TEST_F(WorkWindowTest, EverySwapKeepsTheRunningClockAndOnlyOneWindowShows) {
    open_day();
    click(row(1)->lbl_activate_clock);
    ASSERT_EQ(running_account(), clock(1));
    minimise();
    ASSERT_NE(list(), nullptr);

    // One swap: the action that leaves the present window and the test that the expected one is
    // open. The lambdas call list(), bar() and box() when they run, because a swap replaces the
    // window and a pointer fetched beforehand would point to the old one.
    struct Step {
        const char* name;
        std::function<void()> swap;
        std::function<bool()> now_open;
    };
    // The steps form a chain and cannot be reordered: list, bar, list, box, list, bar, box, bar,
    // where a step starts from the window its predecessor left. The box is entered once from the
    // list and once from the bar, and ww_kind_original decides which of them attaching brings
    // back.
    const Step steps[] = {
        {"list to bar", [&] { press(list()->lbl_change); }, [&] { return bar() != nullptr; }},
        {"bar to list", [&] { press(bar()->list_btn); }, [&] { return list() != nullptr; }},
        {"list to box",
         [&] {
             list()->option_clicked(QPoint(10, 10));
             choose(list()->get_option_menu().menu(), "detach_window");
         },
         [&] { return box() != nullptr && box()->ww_kind_original == "ww_list"; }},
        {"box to list", [&] { press(box()->attach_btn); }, [&] { return list() != nullptr; }},
        {"list to bar (strip)", [&] { press(list()->lbl_change_v); }, [&] { return bar() != nullptr; }},
        {"bar to box",
         [&] {
             bar()->option_clicked(QPoint(10, 10));
             choose(bar()->get_option_menu().menu(), "detach_window");
         },
         [&] { return box() != nullptr && box()->ww_kind_original == "ww_bar"; }},
        {"box to bar",
         [&] {
             // Attaching is tried through the menu here and through the box's button earlier in
             // the chain; both have to lead back to the original kind.
             box()->option_clicked(QPoint(10, 10));
             choose(box()->get_option_menu().menu(), "attach_window");
         },
         [&] { return bar() != nullptr; }},
    };
    for (const Step& step : steps) {
        step.swap();
        // Objects released with deleteLater() live until this event is delivered. Delivering it
        // here removes the replaced window before the checks, so a later step cannot be answered
        // by a leftover.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An assertion, not an expectation: if a swap fails, the next step would call through a
        // null window.
        ASSERT_TRUE(step.now_open()) << step.name;
        EXPECT_EQ(running_account(), clock(1)) << step.name;
        EXPECT_EQ(status_text(), " Customer portal") << step.name;
        EXPECT_EQ(shown_work_windows(), 1) << step.name;
    }
    restore();
    EXPECT_EQ(row(1)->get_activation_image(), "photo_btn_on");
}

TEST_F(WorkWindowTest, ARowClickStartsItsAccountAndTheCaptureTabShowsItAfterRestore) {
    open_day();
    click(row(1)->lbl_activate_clock);
    minimise();
    ASSERT_NE(list(), nullptr);
    // Rows: the group " - " without caption (default account first), then the named groups.
    QStringList names;
    for (const auto& r : list()->account_clock_frames()) {
        names.append(r->lbl_name->text());
    }
    // The order follows the groups, not the account numbers: by number the rows read 0, 3, 4, 2,
    // 1, 5. A sub-account comes directly after its main account and carries an arrow in front of
    // its name.
    EXPECT_EQ(names, QStringList({"without_allocation", "Support hotline", " ⮞ Second level",
                                  "Internal meetings", "Customer portal", "Travel"}));
    QStringList captions;
    for (const auto& g : list()->group_frames()) {
        captions.append(g->lbl_group->text());
    }
    // There are three groups but two captions, as the group " - " gets no caption frame. The
    // leading spaces and the colon are part of the label's text.
    EXPECT_EQ(captions, QStringList({"     Admin:", "     Projects:"}));
    EXPECT_EQ(list()->get_active_clock_frame(), list_row(1)) << "the running clock's row is active from the start";
    EXPECT_EQ(image_key(list_row(1)->lbl_activate_clock), "photo_btn_on");

    // list_row() takes the account number: account 2 is the fourth row on screen, yet it is
    // reached as 2. Starting it must also stop account 1, since one account runs at a time.
    press(list_row(2)->lbl_activate_clock);
    EXPECT_EQ(running_account(), clock(2));
    // A running account that is not bookable has an image of its own in place of photo_btn_on.
    // Once stopped it shows the same photo_btn_off as the others, which the checks after restore()
    // rely on.
    EXPECT_EQ(image_key(list_row(2)->lbl_activate_clock), "photo_btn_not_bookable");
    EXPECT_EQ(image_key(list_row(1)->lbl_activate_clock), "photo_btn_off");
    EXPECT_EQ(list()->lbl_status->text(), " Internal meetings");
    // The canvas gets the bare name, while the label's text begins with a space as padding.
    EXPECT_EQ(list()->status_canvas->status_text(), "Internal meetings");
    EXPECT_EQ(list()->titlebar_frame->background_color(), QColor(test_color("light", "recording_color_green")));

    // A sub-account names its main account in brackets.
    press(list_row(4)->lbl_activate_clock);
    EXPECT_EQ(list()->lbl_status->text(), " Second level (Support hotline)");

    restore();
    EXPECT_EQ(row(4)->get_activation_image(), "photo_btn_on");
    // Accounts 1 and 2 were started and stopped around the work window, so the capture tab must
    // have taken over the stops as well as the last start.
    EXPECT_EQ(row(2)->get_activation_image(), "photo_btn_off");
    EXPECT_EQ(row(1)->get_activation_image(), "photo_btn_off");
}

// The second press of a double click is one more click on a control: on a row's start button it starts
// the account and then, as every click on the running account's button does, stamps the interaction.
TEST_F(WorkWindowTest, TheSecondPressOfADoubleClickOnAStartButtonIsOneMoreClick) {
    open_day();
    minimise();
    ASSERT_NE(list_row(1), nullptr);
    double_click_at(list_row(1)->lbl_activate_clock, QPoint(2, 2), [&] {
        EXPECT_EQ(running_account(), clock(1));
        EXPECT_EQ(dm->get_last_tracked_interaction(), time.now_local());
    });
    // Account 1 must still run after both presses. If the button toggled, the second press would
    // stop what the first one started.
    EXPECT_EQ(running_account(), clock(1));
    EXPECT_EQ(dm->get_last_tracked_interaction(), time.now_local());
}

TEST_F(WorkWindowTest, ALongNameEndsInAnEllipsisAndItsTipShowsItWhole) {
    const QString name = "Customer portal with a rather long project name for the new release";
    add_main(6, name, "Projects");
    open_day();
    minimise();
    ASSERT_NE(list(), nullptr);
    // Delivers the pending layout events, so the labels have their final width before the
    // shortened text is measured against it.
    QCoreApplication::sendPostedEvents();
    for (const auto& r : list()->account_clock_frames()) {
        // text() keeps the full name although shown_text() is cut, so the row can be found by its
        // whole name.
        if (r->lbl_name->text() != name) {
            continue;
        }
        EXPECT_TRUE(r->lbl_name->shown_text().endsWith("…")) << r->lbl_name->shown_text().toStdString();
        // The width is taken with the ellipsis included: the shortened text as drawn has to fit
        // into the label's contents.
        EXPECT_LE(r->lbl_name->fontMetrics().horizontalAdvance(r->lbl_name->shown_text()),
                  r->lbl_name->contentsRect().width());
        enter(r->lbl_name);
        // The tip opens after a delay on the test's scheduler, so time has to pass before name_ttp
        // exists.
        scheduler.advance(1000);
        ASSERT_NE(r->name_ttp, nullptr);
        // The tip may go on after the name, so just its beginning is compared.
        EXPECT_TRUE(r->name_ttp->text.startsWith(name));
        return;
    }
    ADD_FAILURE() << "no row for the long name";
}

TEST_F(WorkWindowTest, RowsFollowTheFoldsAndGatesOfTheStates) {
    // Opens the day with folds in place, unlike the plain open_day() of the tests above, which
    // shows all six accounts.
    open_day(true);
    minimise();
    ASSERT_NE(list(), nullptr);
    // Folded groups and sub-accounts show nothing.
    QStringList names;
    for (const auto& r : list()->account_clock_frames()) {
        names.append(r->lbl_name->text());
    }
    EXPECT_EQ(names, QStringList({"without_allocation", "Support hotline"}));
    // A folded named group loses its caption along with its rows, so no group frame remains.
    EXPECT_TRUE(list()->group_frames().empty());

    // Hover shows the highlight on an idle button, a running one keeps its image.
    enter(list_row(3)->lbl_activate_clock);
    EXPECT_EQ(image_key(list_row(3)->lbl_activate_clock), "photo_btn_highlight");
    leave(list_row(3)->lbl_activate_clock);
    EXPECT_EQ(image_key(list_row(3)->lbl_activate_clock), "photo_btn_off");

    // In study mode and at the end of work a click starts nothing.
    AccountClock* running = running_account();
    for (const char* state : {"study", "endofwork"}) {
        if (QString(state) == "study") {
            app->set_action_state_study();
        } else {
            app->set_action_state_end_of_work();
        }
        press(list_row(3)->lbl_activate_clock);
        EXPECT_EQ(running_account(), running) << state;
    }
    // The same click on the same row now works, which shows that the state blocked it before and
    // not the row.
    app->set_action_state_normal();
    press(list_row(3)->lbl_activate_clock);
    EXPECT_EQ(running_account(), clock(3));
    // A click on the running row only stamps an interaction.
    press(list_row(3)->lbl_activate_clock);
    EXPECT_EQ(running_account(), clock(3));
}

TEST_F(WorkWindowTest, AComboboxChoiceStartsThatAccountAndTheCaptureTabShowsIt) {
    open_day();
    click(row(1)->lbl_activate_clock);
    app->change_settings("work_window_default", "bar_work_window");
    // The control view is the one that displays the button frame, which the checks on the combobox
    // and its start button need.
    app->change_settings("bar_work_window_modus", "control_view");
    minimise();
    WorkWindowBar* b = bar();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->btn_frame_displayed());
    ClockCombobox* cbox = b->selectable_account_clock_cbox;
    // The running clock first, then the flattened groups without it.
    QStringList items;
    for (int i = 0; i < cbox->count(); ++i) {
        items.append(cbox->itemText(i));
    }
    // Six entries for six accounts: the running clock moves to the front and is not repeated in
    // its group. A sub-account is written as main account, arrow, own name, because the flat list
    // has no rows to indent.
    EXPECT_EQ(items, QStringList({"Customer portal", "without_allocation", "Support hotline",
                                  "Support hotline   ⮞   Second level", "Internal meetings", "Travel"}));
    EXPECT_EQ(image_key(b->lbl_activate_account_clock), "photo_btn_on");

    int travel = items.indexOf("Travel");
    cbox->setCurrentIndex(travel);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand. The index, 5 for Travel, is valid for both calls because the items were
    // copied in order.
    emit cbox->activated(travel);
    // The pick stands first until it is started; opening the list again keeps it there.
    EXPECT_EQ(cbox->currentText(), "Travel");
    cbox->before_popup();
    EXPECT_EQ(cbox->itemText(0), "Travel");
    // Choosing an entry starts nothing by itself; account 1 runs on until the start button is
    // pressed.
    EXPECT_EQ(running_account(), clock(1));
    press(b->lbl_activate_account_clock);
    EXPECT_EQ(running_account(), clock(5));
    EXPECT_EQ(b->lbl_status->text(), " Travel");
    EXPECT_EQ(image_key(b->lbl_activate_account_clock), "photo_btn_on");

    restore();
    EXPECT_EQ(row(5)->get_activation_image(), "photo_btn_on");
    EXPECT_EQ(row(1)->get_activation_image(), "photo_btn_off");
}

TEST_F(WorkWindowTest, TheBreakButtonStartsTheBreakAndTheSmallMenuEndsIt) {
    open_day();
    for (const QString kind : {"list_work_window", "bar_work_window", "box"}) {
        // Gives the break an account to return to. From the second round on account 1 is running
        // already, resumed by the end of the previous break, and the click leaves it running.
        click(row(1)->lbl_activate_clock);
        // No setting opens a box directly, so its round opens the bar and detaches it.
        app->change_settings("work_window_default", kind == "box" ? "bar_work_window" : kind);
        app->change_settings("bar_work_window_modus", "control_view");
        minimise();
        if (kind == "box") {
            bar()->option_clicked(QPoint(5, 5));
            choose(bar()->get_option_menu().menu(), "detach_window");
            ASSERT_NE(box(), nullptr);
        }
        auto* base = dynamic_cast<WorkWindowBase*>(work_window());
        // The list has its own pause label, while the bar and the box are both reached through
        // WorkWindowCbox. The base class offers the menus and the click handlers that the rest of
        // the round uses.
        MyLabel* pause_button = list() != nullptr ? list()->lbl_activate_pause
                                                  : dynamic_cast<WorkWindowCbox*>(base)->lbl_activate_pause;
        WorkWindowOptionMenu& menu = base->get_option_menu();

        base->right_clicked(QPoint(5, 5));
        // The padding belongs to the entry's text, eight spaces on both sides of "break" and four
        // on both sides of "end_break". choose() below has to be given the same padded text.
        EXPECT_EQ(entries(menu.menu()), QStringList({QString(8, ' ') + "break" + QString(8, ' ')}));
        press(pause_button);
        EXPECT_TRUE(dm->get_pause_clock()->get_runninig()) << kind.toStdString();
        // The break takes the place of the running account, so no account runs until it ends.
        EXPECT_EQ(running_account(), nullptr);
        EXPECT_EQ(image_key(pause_button), "photo_btn_pause");
        EXPECT_EQ(status_text(), " break");
        // Pressing it again changes nothing.
        press(pause_button);
        EXPECT_TRUE(dm->get_pause_clock()->get_runninig());

        base->right_clicked(QPoint(5, 5));
        EXPECT_EQ(entries(menu.menu()), QStringList({QString(4, ' ') + "end_break" + QString(4, ' ')}));
        choose(menu.menu(), QString(4, ' ') + "end_break" + QString(4, ' '));
        EXPECT_FALSE(dm->get_pause_clock()->get_runninig()) << kind.toStdString();
        // Ending the break resumes the account that ran before it, without a click on any row.
        EXPECT_EQ(running_account(), clock(1)) << kind.toStdString();
        EXPECT_EQ(status_text(), " Customer portal") << kind.toStdString();
        EXPECT_EQ(image_key(pause_button), "photo_btn_off");
        restore();
        EXPECT_EQ(tab->head->get_pause_image(), "photo_btn_off_head") << kind.toStdString();
    }
}

TEST_F(WorkWindowTest, EndingTheBreakResumesAClockThatNoControlShows) {
    open_day(true);
    // Travel's group is folded: neither a list row nor a combobox entry shows it.
    click(row(5)->lbl_activate_clock);
    for (const QString kind : {"list_work_window", "bar_work_window"}) {
        app->change_settings("work_window_default", kind);
        minimise();
        auto* base = dynamic_cast<WorkWindowBase*>(work_window());
        // Starts the break directly instead of through the button, as this test is about how it
        // ends.
        base->activate_pause();
        ASSERT_TRUE(dm->get_pause_clock()->get_runninig());
        base->right_clicked(QPoint(5, 5));
        choose(base->get_option_menu().menu(), QString(4, ' ') + "end_break" + QString(4, ' '));
        // Account 5 has no row or entry in this window, so resuming it cannot depend on finding a
        // control for it.
        EXPECT_EQ(running_account(), clock(5)) << kind.toStdString();
        restore();
    }
    // The default account resumes through its own start.
    click(row(0)->lbl_activate_clock);
    app->change_settings("work_window_default", "bar_work_window");
    minimise();
    bar()->activate_pause();
    bar()->right_clicked(QPoint(5, 5));
    choose(bar()->get_option_menu().menu(), QString(4, ' ') + "end_break" + QString(4, ' '));
    EXPECT_EQ(running_account(), clock(0));
    EXPECT_EQ(bar()->lbl_status->text(), " without_allocation");
}

// The entries of the full menu for each kind, edge and view; "-" is a separator.
TEST_F(WorkWindowTest, TheFullMenuOffersWhatTheWindowKindEdgeAndViewAllow) {
    open_day();
    // The settings a window opens with and the menu texts expected from it, in order. The box
    // leaves edge, view and opacity empty because its menu has no entries for them.
    struct Case {
        QString kind;
        QString edge;
        QString view;
        QString opacity;
        QStringList expected;
    };
    const QString opacity_on = "dynamic_opacity deactivate";
    const QString opacity_off = "dynamic_opacity activate";
    // At the bar's lower edge the blocks stand in reverse, with "hide" last, while the views
    // inside their block keep their order. The present view is left out of the choice, except that
    // the dynamic view stays listed and is marked "(active)". The opacity entry names what a click
    // would do: with the setting "on" it reads "deactivate".
    const Case cases[] = {
        {"bar", "top", "control_view", "on",
         {"hide", "-", "info_view", "dynamic_view", "-", opacity_on, "-", "reset_all_windows", "detach_window",
          "ww_down"}},
        {"bar", "down", "control_view", "on",
         {"ww_up", "detach_window", "reset_all_windows", "-", opacity_on, "-", "info_view", "dynamic_view", "-",
          "hide"}},
        {"bar", "top", "dynamic_view", "off",
         {"hide", "-", "control_view", "info_view", "dynamic_view (active)", "-", opacity_off, "-",
          "reset_all_windows", "detach_window", "ww_down"}},
        {"list", "right", "info_view", "off",
         {"hide", "-", "control_view", "dynamic_view", "-", opacity_off, "-", "reset_all_windows", "detach_window",
          "ww_left"}},
        {"list", "left", "control_view", "on",
         {"hide", "-", "info_view", "dynamic_view", "-", opacity_on, "-", "reset_all_windows", "detach_window",
          "ww_right"}},
        {"box", "", "", "", {"hide", "-", "reset_all_windows", "attach_window"}},
    };
    for (const Case& c : cases) {
        QString kind = c.kind == "list" ? "list" : "bar";
        app->change_settings("work_window_default", kind + "_work_window");
        if (c.kind != "box") {
            app->change_settings(kind + "_work_window_attach_pos", c.edge);
            app->change_settings(kind + "_work_window_modus", c.view);
            app->change_settings(kind + "_work_window_dynamic_opacity", c.opacity);
        } else {
            // Settings carry over from case to case, so the box sets the edge of the bar it comes
            // from instead of relying on the rows before it.
            app->change_settings("bar_work_window_attach_pos", "top");
        }
        minimise();
        if (c.kind == "box") {
            bar()->option_clicked(QPoint(5, 5));
            choose(bar()->get_option_menu().menu(), "detach_window");
        }
        auto* base = dynamic_cast<WorkWindowBase*>(work_window());
        ASSERT_NE(base, nullptr);
        base->option_clicked(QPoint(5, 5));
        EXPECT_EQ(entries(base->get_option_menu().menu()), c.expected)
            << c.kind.toStdString() << " " << c.edge.toStdString() << " " << c.view.toStdString();
        // Closes the window, so that the next case opens a new one with its own settings.
        restore();
    }
}

TEST_F(WorkWindowTest, NoMenuOpensInStudyModeAndTheSmallMenuIsEmptyAtTheEndOfWork) {
    open_day();
    click(row(1)->lbl_activate_clock);
    minimise();
    WorkWindowList* l = list();
    ASSERT_NE(l, nullptr);
    app->set_action_state_end_of_work();
    l->right_clicked(QPoint(5, 5));
    // At the end of work there is neither a break to start nor one to end. The menu stays empty,
    // and an empty menu must not pop up.
    EXPECT_TRUE(l->get_option_menu().menu()->actions().isEmpty());
    EXPECT_FALSE(l->get_option_menu().menu()->isVisible());

    app->set_action_state_study();
    l->option_clicked(QPoint(5, 5));
    l->right_clicked(QPoint(5, 5));
    // The row has a context menu of its own, which the study mode has to block as well as the two
    // of the window.
    list_row(1)->right_clicked(QPoint(5, 5));
    EXPECT_TRUE(l->get_option_menu().menu()->actions().isEmpty());
    // Double-clicks change no view in study mode either.
    bool expanded = l->expand_frame_displayed();
    double_click(l->lbl_status);
    EXPECT_EQ(l->expand_frame_displayed(), expanded);
}

TEST_F(WorkWindowTest, TheTimeAccountMenuCopiesTheReferenceDataButNotForTheDefaultAccount) {
    AccountRecord labelled = main_record(6, "Labelled");
    labelled.project_label = "P-1";
    // " - " marks a field without a value. The copied text must hold an empty string for it, as
    // order_no and confirmation_no show.
    labelled.order_label = " - ";
    labelled.response_code = " - ";
    labelled.process_label = QString::fromUtf8("Ä7");
    ASSERT_TRUE(db().add_account(labelled));
    open_day();
    minimise();
    ASSERT_NE(list(), nullptr);
    QMenu* menu = list()->get_option_menu().menu();

    list_row(0)->right_clicked(QPoint(5, 5));
    EXPECT_TRUE(menu->actions().isEmpty()) << "the default account has no reference data";
    list_row(6)->right_clicked(QPoint(5, 5));
    EXPECT_EQ(entries(menu), QStringList({"copy_reference_data"}));
    // A known old text makes sure that the comparison below sees what the menu entry copied and
    // not something left on the clipboard.
    QGuiApplication::clipboard()->setText("old");
    choose(menu, "copy_reference_data");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              R"({"project_no": "P-1", "order_no": "", "operation_no": "\u00c47", "confirmation_no": ""})");
}

TEST_F(WorkWindowTest, AWindowClosedWhileItsMenuIsOpenTakesItsMenuAndTimersWithIt) {
    open_day();
    // Dynamic opacity and dynamic view are both on, so that leaving the window gives it delayed
    // work to do at the moment it is closed.
    app->change_settings("list_work_window_dynamic_opacity", "on");
    app->change_settings("list_work_window_modus", "dynamic_view");
    minimise();
    WorkWindowList* l = list();
    ASSERT_NE(l, nullptr);
    l->main_leave();  // a collapse is pending, and the opacity step
    l->option_clicked(QPoint(5, 5));
    // Held by QPointer, since the menu is destroyed by restore() and a plain pointer could not be
    // checked afterwards.
    QPointer<QMenu> menu = l->get_option_menu().menu();
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* hide_entry = menu->actions().first();
    ASSERT_EQ(hide_entry->text(), "hide");

    restore();
    EXPECT_FALSE(menu) << "the menu went with the window";
    // Nothing of the window runs any more.
    scheduler.advance(5000);
    EXPECT_EQ(work_window(), nullptr);

    // The hide entry closes the window but leaves the main window minimised; the restore later finds
    // nothing to close.
    minimise();
    list()->option_clicked(QPoint(5, 5));
    choose(list()->get_option_menu().menu(), "hide");
    EXPECT_EQ(shown_work_windows(), 0);
    // status_main_window is false while the main window is minimised, and hiding the work window
    // must not change that.
    EXPECT_FALSE(gui_manager->status_main_window);
    scheduler.advance(5000);
    restore();
    EXPECT_TRUE(gui_manager->status_main_window);
}

}  // namespace

namespace {

// The options mark keeps its hover colour after its menu only while the pointer stands on it: the menu
// held the pointer, so the mark heard nothing of it going.
TEST_F(WorkWindowTest, AfterItsMenuTheOptionsMarkIsHighlightedOnlyUnderThePointer) {
    open_day();
    app->change_settings("list_work_window_modus", "control_view");
    minimise();
    WorkWindowList* l = list();
    MyLabel* mark = l->lbl_option;
    QMenu* menu = l->get_option_menu().menu();
    const QColor hover(test_color("light", "header_color_blue"));
    const QColor state = l->titlebar_frame->background_color();
    // Guards the test itself: if both colours were equal, the checks below could not tell a
    // highlighted mark from a plain one.
    ASSERT_NE(state, hover);

    for (bool pointer_stays : {true, false}) {
        SCOPED_TRACE(pointer_stays ? "the pointer stays on the mark" : "the pointer moved off the mark");
        // Moves the cursor as well as sending the enter event. The event colours the mark, while
        // the cursor's position has to be right when the menu closes.
        QCursor::setPos(mark->mapToGlobal(QPoint(2, 2)));
        enter(mark);
        press(mark);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(mark->background_color(), hover);
        if (!pointer_stays) {
            // Moves the cursor without sending the mark a leave event, which is the situation
            // while a menu holds the pointer.
            QCursor::setPos(l->lbl_status->mapToGlobal(QPoint(2, 2)));
        }
        menu->hide();
        EXPECT_EQ(mark->background_color(), pointer_stays ? hover : state);
    }
}

TEST_F(WorkWindowTest, ViewsSwitchByDoubleClickAndTheDynamicViewFollowsThePointer) {
    open_day();
    app->change_settings("list_work_window_modus", "control_view");
    minimise();
    WorkWindowList* l = list();
    ASSERT_TRUE(l->expand_frame_displayed());
    double_click(l->lbl_status);
    EXPECT_FALSE(l->expand_frame_displayed());
    // A double click also stores the new view, so the next work window opens in it.
    EXPECT_EQ(app->get_setting("list_work_window_modus"), "info_view");
    double_click(l->status_canvas);
    EXPECT_TRUE(l->expand_frame_displayed());
    EXPECT_EQ(app->get_setting("list_work_window_modus"), "control_view");

    // The dynamic view: the strip, expanded by the pointer on the status, collapsed 3 s after leaving
    // unless the pointer comes back first; double-clicks do nothing there.
    l->option_clicked(QPoint(5, 5));
    choose(l->get_option_menu().menu(), "dynamic_view");
    EXPECT_EQ(app->get_setting("list_work_window_modus"), "dynamic_view");
    // Reopening makes the window start from the stored dynamic view, which begins collapsed. The
    // old pointer is invalid after restore(), so l is fetched again.
    restore();
    minimise();
    l = list();
    EXPECT_FALSE(l->expand_frame_displayed());
    enter(l->lbl_option_v);
    EXPECT_FALSE(l->expand_frame_displayed()) << "the strip's buttons do not expand it";
    enter(l->status_canvas);
    EXPECT_TRUE(l->expand_frame_displayed());
    double_click(l->lbl_status);
    EXPECT_TRUE(l->expand_frame_displayed());
    l->main_leave();
    // 2900 ms is just short of the 3 s limit. With the next 1000 ms the total since leaving is
    // 3900 ms, so a collapse that main_enter() had not called off would have happened by then.
    scheduler.advance(2900);
    l->main_enter();
    scheduler.advance(1000);
    EXPECT_TRUE(l->expand_frame_displayed()) << "coming back in time keeps it expanded";
    // Leaving again starts a full new wait; the time from the first leave does not count towards
    // it.
    l->main_leave();
    scheduler.advance(3000);
    EXPECT_FALSE(l->expand_frame_displayed());
    restore();

    // The bar: the strip shows in the control view; in the dynamic view it hides 3 s after leaving
    // even when the pointer came back, and shows again when the pointer enters the status.
    app->change_settings("work_window_default", "bar_work_window");
    // The info view opens the bar without its strip, so the double click below has something to
    // bring out.
    app->change_settings("bar_work_window_modus", "info_view");
    minimise();
    WorkWindowBar* b = bar();
    EXPECT_FALSE(b->btn_frame_displayed());
    double_click(b->lbl_status);
    EXPECT_TRUE(b->btn_frame_displayed());
    EXPECT_EQ(app->get_setting("bar_work_window_modus"), "control_view");
    b->option_clicked(QPoint(5, 5));
    choose(b->get_option_menu().menu(), "dynamic_view");
    b->main_leave();
    b->main_enter();
    scheduler.advance(3000);
    EXPECT_FALSE(b->btn_frame_displayed());
    enter(b->status_frame);
    EXPECT_TRUE(b->btn_frame_displayed());
    // The strip stays because double clicks do not switch views in the dynamic view; in the
    // control view the same click would hide it.
    double_click(b->lbl_status);
    EXPECT_TRUE(b->btn_frame_displayed());
}

TEST_F(WorkWindowTest, DynamicOpacityDimsAfterOpeningAndFollowsThePointer) {
    open_day();
    // The dynamic opacity setting a window opens with and the opacity it should have once the
    // opening delay is over, 1.0 where it does not dim.
    struct Case {
        QString kind;
        QString setting;
        double dimmed;
    };
    // The list is opaque by default, the bar dims to 80 %.
    for (const Case& c : {Case{"list", "off", 1.0}, Case{"list", "on", 0.8}, Case{"bar", "on", 0.8},
                          Case{"bar", "off", 1.0}}) {
        app->change_settings("work_window_default", c.kind + "_work_window");
        app->change_settings(c.kind + "_work_window_dynamic_opacity", c.setting);
        minimise();
        auto* base = dynamic_cast<WorkWindowBase*>(work_window());
        EXPECT_DOUBLE_EQ(base->opacity(), 1.0);
        // Pins the delay from both sides: after 299 ms the window is still opaque, and the one
        // further millisecond to 300 ms dims it.
        scheduler.advance(299);
        EXPECT_DOUBLE_EQ(base->opacity(), 1.0);
        scheduler.advance(1);
        EXPECT_DOUBLE_EQ(base->opacity(), c.dimmed) << c.kind.toStdString() << " " << c.setting.toStdString();
        // No time is advanced between these checks, so entering and leaving have to take effect at
        // once, unlike the first dimming after opening.
        enter(base->window());
        EXPECT_DOUBLE_EQ(base->opacity(), 1.0);
        leave(base->window());
        EXPECT_DOUBLE_EQ(base->opacity(), c.dimmed);
        // The menu flips the setting and the opacity at once.
        base->option_clicked(QPoint(5, 5));
        choose(base->get_option_menu().menu(),
               c.setting == "on" ? "dynamic_opacity deactivate" : "dynamic_opacity activate");
        EXPECT_EQ(app->get_setting(c.kind + "_work_window_dynamic_opacity"), c.setting == "on" ? "off" : "on");
        // The pointer has left the window, so switching the setting on dims to 0.8 immediately,
        // and switching it off returns to 1.0.
        EXPECT_DOUBLE_EQ(base->opacity(), c.setting == "on" ? 1.0 : 0.8);
        restore();
    }
    // A box never dims.
    app->change_settings("work_window_default", "bar_work_window");
    minimise();
    bar()->option_clicked(QPoint(5, 5));
    choose(bar()->get_option_menu().menu(), "detach_window");
    scheduler.advance(1000);
    leave(box()->window());
    EXPECT_DOUBLE_EQ(box()->opacity(), 1.0);
}

}  // namespace
