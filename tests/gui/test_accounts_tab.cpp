/*
 * Drives the accounts tab through its own widgets and compares the list, the dialogs, the database
 * and the capture tab with each other. The fixture stores its accounts first, open() then builds
 * the window, and a test enters the tab, searches, and acts on rows by mouse presses or menu
 * entries. After an action that changes accounts, flush() comes before the checks. The exchange
 * tests add files written and read through the tab, where an import runs only once the scheduler
 * is advanced. Fixtures built without the program's tables see text keys in place of texts, so
 * many expectations name keys.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>

#include "core/account_exchange.h"
#include "core/account_input.h"
#include "gui/dialogs.h"
#include "gui/edit_dialogs.h"
#include "gui/painted_row.h"
#include "mark_pixels.h"
#include "support/entry_layouts.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "test_accounts_tab_fixture.h"

namespace {

// Accounts of every kind the search tells apart:
//   " - ":   1 Alpha (bookable, external, RC1, templates) with sub-account 5 Sub_ab
//   "Other": 6 delta% (bookable, budget and expiration date)
//   "Team":  4 Gamma (closed, project P1x), 2 Beta (not bookable) with sub-account 3 Beta_sub_x
class AccountsTabTest : public AccountsTabFixture {
protected:
    explicit AccountsTabTest(bool program_tables = false) : AccountsTabFixture(program_tables) {
        AccountRecord alpha = main_record(1, "Alpha", " - ", 1);
        alpha.project_label = "P1";
        alpha.response_code = "RC1";
        alpha.response_texts = "plan;review";
        alpha.external_booking = 1;
        // Failures are reported with EXPECT because the fatal ASSERT macros return from their
        // function and cannot be used in a constructor.
        EXPECT_TRUE(db().add_account(alpha));
        AccountRecord beta = main_record(2, "Beta", "Team", 0);
        beta.project_label = "P2";
        beta.order_label = "Ord";
        beta.process_label = "Proc";
        EXPECT_TRUE(db().add_account(beta));
        add_sub(3, 2, "Beta_sub_x");
        AccountRecord gamma = main_record(4, "Gamma", "Team", 1);
        gamma.project_label = "P1x";
        gamma.status = "closed";
        EXPECT_TRUE(db().add_account(gamma));
        add_sub(5, 1, "Sub_ab");
        AccountRecord delta = main_record(6, "delta%", "Other", 1);
        delta.response_code = "XY";
        delta.available_hours = 1234.5;
        delta.date_expiration = QDate(2027, 6, 30);
        delta.description_text = "About delta";
        EXPECT_TRUE(db().add_account(delta));
    }
    // Each call books one record under a new number. The account id is passed on as it is, so a
    // test can also book hours for an id that has no account, as the import tests do with 7.
    void add_hours(int account_id, double hours) {
        EXPECT_TRUE(db().add_passed_times({db().get_new_passedid(), account_id, 2026, 12, 1, hours, 0, " - "}));
    }
    // A sub-account whose main account (999) is missing, or whose main id names an account that is no
    // main account, made of a copy of the account `like`, its status included.
    void add_orphan(int id, int like, const QString& name, int main_id = 999) {
        // The sum of hours and the main account's name were read for the copied account and would
        // be wrong for the new one, so both are cleared. Kind, group and status stay as copied, so
        // a copy of 5 is again an open sub-account.
        AccountRecord orphan = db().get_account_details(like);
        orphan.sum_passed_times.reset();
        orphan.main_name.reset();
        orphan.account_id = id;
        orphan.main_id = main_id;
        orphan.name = name;
        EXPECT_TRUE(db().add_account(orphan));
    }
};

TEST_F(AccountsTabTest, EachSearchKindFindsItsAccountsInTreeOrder) {
    open();
    enter_tab();
    EXPECT_EQ(list(), nullptr);
    struct Case {
        const char* kind;
        const char* input;
        QList<int> ids;
        QStringList headers;
    };
    // The ids are in list order: the accounts of " - " come first and have no header, then Other,
    // then Team with 4 before 2. Each sub-account follows its main account even when only one of
    // the two matches. For example "a%b" fits Sub_ab and Beta_sub_x, which brings in 1 and 2 as
    // well, while Alpha, Gamma and delta% have no "b" after an "a". An empty group text finds the
    // accounts of " - ", which a typed "-" does not.
    const Case cases[] = {
        // A name match brings the whole family; LIKE ignores ASCII case; "%" matches any run.
        {"name", "sub", {1, 5, 2, 3}, {"Team"}},
        {"name", "ALPHA", {1, 5}, {}},
        {"name", "a%b", {1, 5, 2, 3}, {"Team"}},
        {"group", "Te", {4, 2, 3}, {"Team"}},
        {"group", "", {1, 5}, {}},
        {"group", "-", {}, {}},
        {"project", "P1", {1, 5, 4}, {"Team"}},
        {"order", "Ord", {2, 3}, {"Team"}},
        {"process", "Proc", {2, 3}, {"Team"}},
        {"response_code", "XY", {6}, {"Other"}},
        {"response_text_templates", "review", {1, 5}, {}},
        {"open", "", {1, 5, 6, 2, 3}, {"Other", "Team"}},
        {"closed", "", {4}, {"Team"}},
        {"bookable", "", {1, 5, 6, 4}, {"Other", "Team"}},
        {"not_bookable", "", {2, 3}, {"Team"}},
        {"external_booking", "", {1, 5}, {}},
        {"all", "", {1, 5, 6, 4, 2, 3}, {"Other", "Team"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.input);
        search(c.kind, c.input);
        ASSERT_NE(list(), nullptr);
        EXPECT_EQ(listed(), c.ids);
        EXPECT_EQ(headers(), c.headers);
        // The search kinds are looked up by the index of the combo box, so the entries of the box
        // and search_kinds() must keep the same order.
        EXPECT_EQ(at().get_last_modus(), AccountsHead::search_kinds()[at().head->search_cbox->currentIndex()].second);
        // The fixed kinds show their describing text in a disabled entry.
        bool fixed = AccountsHead::is_fixed_kind(at().get_last_modus());
        EXPECT_EQ(at().head->search_entry->isEnabled(), !fixed);
        if (fixed) {
            // The shown text is the key made of the kind and a fixed ending, so "closed" gives
            // "closed_time_accounts".
            EXPECT_EQ(at().head->search_entry->text(), QString(c.kind) + "_time_accounts");
        }
    }
}

TEST_F(AccountsTabTest, TheChosenKindStaysWhenTheListOpensAgainAndOnReturn) {
    open();
    enter_tab();
    search("closed");
    MyCombobox* box = at().head->search_cbox;
    // Opening and closing the list without a choice must neither change the kind nor enable the
    // entry again. The search button pressed afterwards has to find the closed account 4 once
    // more.
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(box->currentText(), "closed");
    EXPECT_FALSE(at().head->search_entry->isEnabled());
    QTest::mouseClick(at().head->btn_search, Qt::LeftButton);
    flush();
    EXPECT_EQ(listed(), QList<int>({4}));

    // Leaving puts the list away; coming back repeats the search and shows the stored state.
    leave_tab();
    EXPECT_EQ(list(), nullptr);
    // The status is changed in the database behind the tab's back. The empty list after the return
    // therefore proves that the search for closed accounts was run again and that the old rows
    // were not just shown anew.
    ASSERT_NO_FATAL_FAILURE(db().account_set_open(4));
    enter_tab();
    EXPECT_EQ(listed(), QList<int>());
    EXPECT_EQ(at().get_last_modus(), "closed");
}

TEST_F(AccountsTabTest, AnEmptyTextSearchForgetsTheLastSearch) {
    open();
    enter_tab();
    search("name", "Alpha");
    EXPECT_EQ(listed(), QList<int>({1, 5}));
    // For the name an empty text removes the list and the remembered kind. That differs from the
    // group search, where an empty text is a search of its own.
    search("name", "");
    EXPECT_EQ(list(), nullptr);
    EXPECT_TRUE(at().get_last_modus().isEmpty());
    leave_tab();
    enter_tab();
    EXPECT_EQ(list(), nullptr);
}

TEST_F(AccountsTabTest, RowsShowTheirAccountAndSubAccountsOnlyTheirOwnCells) {
    open();
    enter_tab();
    search("all");
    AccountFrame* main = list_row(6);
    AccountFrame* sub = list_row(3);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sub, nullptr);
    // Reads the cells 0 to 11 of a row, the status cell included, so that a whole row can be
    // compared at once and a shifted column shows up.
    auto texts = [](AccountFrame* row) {
        QStringList list;
        for (int cell = 0; cell < 12; ++cell) {
            list.append(row->cell_text(cell));
        }
        return list;
    };
    // Labels without a value read " - ", the date is written day first and the hours get a
    // thousands separator and one decimal: 1234.5 becomes "1,234.5" followed by the unit.
    EXPECT_EQ(texts(main), QStringList({QString::fromUtf8("🔲"), "delta%", " - ", " - ", " - ", "About delta", "yes",
                                        "no", "XY", " - ", "30.06.2027", "1,234.5 hours_abbreviation"}));
    EXPECT_EQ(texts(list_row(4))[0], QString::fromUtf8("⬛"));
    EXPECT_EQ(texts(list_row(1))[10], " - ");
    EXPECT_EQ(texts(list_row(1))[11], " - ");
    const QString mark = QString::fromUtf8("⮞") + "   ";
    // A sub-account fills only its name, description and template cells. The others are empty
    // strings and not " - ", which would mean a value that is not set.
    EXPECT_EQ(texts(sub), QStringList({"", mark + "Beta_sub_x", "", "", "", " - ", "", "", "", mark + "main_response_texts",
                                       "", ""}));
    // A sub-account's status cell has no tip and does nothing.
    enter(sub->btn_status);
    EXPECT_EQ(sub->btn_status_ttp, nullptr);
    press(sub->btn_status, Qt::LeftButton);
    EXPECT_TRUE(dialogs<CloseAccountWarning>().isEmpty());
    // The tip of a main account's status cell is made on the first hover.
    EXPECT_EQ(main->btn_status_ttp, nullptr);
    enter(main->btn_status);
    ASSERT_NE(main->btn_status_ttp, nullptr);
    EXPECT_EQ(main->btn_status_ttp->text, "close");
    leave(main->btn_status);
}

// Every caption stands over its column: the centres of caption and cell meet within a few pixels, at
// every column, however far right it lies.
TEST_F(AccountsTabTest, CaptionsStandOverTheirColumns) {
    open();
    gui_manager->root->resize(1600, 800);
    // The font the head was built with is not the one it ends with: the font size is applied to the
    // whole program after the main window exists.
    const QFont built_with = QApplication::font();
    QFont font = built_with;
    font.setPointSize(font.pointSize() + 4);
    QApplication::setFont(font);
    QCoreApplication::sendPostedEvents();
    // The application font belongs to the whole process and would carry over into later tests. The
    // destructor puts it back also when one of the ASSERT lines below leaves the test early.
    struct RestoreFont {
        QFont font;
        ~RestoreFont() { QApplication::setFont(font); }
    } restore_font{built_with};
    enter_tab();
    search("all");
    // Layout requests are posted, not carried out at once. They have to be delivered before
    // positions are read, or the rectangles would be those from before the layout.
    QCoreApplication::sendPostedEvents();
    AccountFrame* row = list_row(6);
    ASSERT_NE(row, nullptr);
    const QList<MyLabel*>& captions = at().table_head->captions;
    ASSERT_EQ(captions.size(), 12);
    for (int i = 0; i < captions.size(); ++i) {
        QWidget* top = gui_manager->root;
        // Caption and cell have different parents, so their own coordinates cannot be compared.
        // Both centres are mapped to the root window first.
        int caption_centre = captions[i]->mapTo(top, captions[i]->rect().center()).x();
        int cell_centre = row->main_frame->mapTo(top, row->cell_rect(i).center()).x();
        EXPECT_NEAR(caption_centre, cell_centre, 4) << "column " << i << " " << captions[i]->text().toStdString();
    }
}

TEST_F(AccountsTabTest, ClickCtrlClickRightClickAndTheEmptyAreaSelect) {
    open();
    enter_tab();
    search("all");
    press_cell(list_row(1), 1, Qt::LeftButton);
    EXPECT_EQ(selected(), QList<int>({1}));
    EXPECT_EQ(list_row(1)->main_frame->background_color(), QColor(test_color("light", "selected_color_grey")));
    // A second plain click on the selected row takes the selection back, whichever cell it hits:
    // the first click was in cell 1, this one is in cell 3.
    press_cell(list_row(1), 3, Qt::LeftButton);
    EXPECT_EQ(selected(), QList<int>());
    EXPECT_EQ(list_row(1)->main_frame->background_color(), QColor(test_color("light", "background_color_grey")));
    // Ctrl+click on the row background, a value cell and the status cell.
    press(list_row(6)->main_frame, Qt::LeftButton, Qt::ControlModifier);
    press_cell(list_row(2), 5, Qt::LeftButton, Qt::ControlModifier);
    press(list_row(4)->btn_status, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(dialogs<CloseAccountWarning>().isEmpty());
    // The selection keeps the order of the clicks, 6, 2, 4, and not the order of the list, which
    // is 6, 4, 2. The export writes its accounts in this order.
    EXPECT_EQ(selected(), QList<int>({6, 2, 4}));
    // With several rows selected the menu offers only what applies to them together. The right
    // click on row 2, which is already selected, must leave the selection as it is, as the next
    // line checks.
    EXPECT_EQ(menu_entries(2), QStringList({"export_time_accounts", "|", "select_all"}));
    EXPECT_EQ(selected(), QList<int>({6, 2, 4}));
    press_cell(list_row(2), 5, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), QList<int>({6, 4}));
    QWidget* canvas = list()->get_main_frame();
    // A point three pixels above the lower edge of the canvas meets the empty area only as long as
    // the rows end above it. The click is meant for the canvas itself, which clears the selection.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, canvas->height() - 3));
    EXPECT_EQ(selected(), QList<int>());

    choose_entry(5, "select_all");
    EXPECT_EQ(selected(), listed());
    // Sub-accounts only: nothing to export.
    press_cell(list_row(5), 1, Qt::LeftButton);
    press_cell(list_row(3), 1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(menu_entries(3), QStringList({"select_all"}));
    // Outside the states for account actions the right click does nothing.
    app->set_action_state_study();
    press_cell(list_row(1), 1, Qt::RightButton);
    // The press was on row 1, so a selection that is still 5 and 3 shows that it was ignored
    // before it could select anything.
    EXPECT_EQ(selected(), QList<int>({5, 3}));
    EXPECT_FALSE(at().option_menu().row_menu().menu()->isVisible());
}

TEST_F(AccountsTabTest, RowMenuOffersWhatTheAccountAllows) {
    open();
    enter_tab();
    search("all");
    // The entry between the separators follows the status: the closed account 4 is offered
    // "open_up", the open account 2 "close". Sub-account 3 gets neither of them and no export
    // entry.
    EXPECT_EQ(menu_entries(4), QStringList({"info_about_the_time_account", "|", "edit", "delete", "open_up", "|",
                                            "export_time_account", "|", "select_all"}));
    EXPECT_EQ(menu_entries(2), QStringList({"info_about_the_time_account", "|", "edit", "delete", "close", "|",
                                            "export_time_account", "|", "select_all"}));
    EXPECT_EQ(menu_entries(3), QStringList({"info_about_the_time_account", "|", "edit", "delete", "|", "select_all"}));
    // Deleting an open account only explains; a sub-account, which has no closing of its own, is told
    // that its main account has to be closed first.
    const struct {
        int id;
        const char* answer;
    } open_accounts[] = {{2, "edit_delete_info_text"}, {3, "edit_delete_sub_info_text"}};
    for (const auto& c : open_accounts) {
        SCOPED_TRACE(c.id);
        choose_entry(c.id, "delete");
        EXPECT_TRUE(info_window_shows(c.answer));
        EXPECT_EQ(dialogs<InfoWindow>().size(), 1);
        EXPECT_TRUE(dialogs<DeleteAccountWarning>().isEmpty());
        close_dialogs();
    }
}

TEST_F(AccountsTabTest, InformationWindowListsTheAccountsFields) {
    open();
    enter_tab();
    search("all");
    // Collects the labels of every information window that is open. Each window therefore has to
    // be closed before the next one is read, or the texts of the earlier one would be found again.
    auto labels = [this] {
        QStringList texts;
        for (InfoDictWindow* window : dialogs<InfoDictWindow>()) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                texts.append(label->text());
            }
        }
        return texts.join("|");
    };
    choose_entry(2, "info_about_the_time_account");
    QString not_bookable = labels();
    EXPECT_TRUE(not_bookable.contains("main_account"));
    EXPECT_TRUE(not_bookable.contains("Team"));
    // Beta is not bookable, so the fields that concern booking must be left out altogether. Alpha
    // is bookable and shows them below.
    EXPECT_FALSE(not_bookable.contains("external_booking"));
    EXPECT_FALSE(not_bookable.contains("response_code"));
    close_dialogs();
    choose_entry(1, "info_about_the_time_account");
    QString bookable = labels();
    EXPECT_TRUE(bookable.contains("external_booking"));
    EXPECT_TRUE(bookable.contains("RC1"));
    close_dialogs();
    choose_entry(3, "info_about_the_time_account");
    QString sub = labels();
    EXPECT_TRUE(sub.contains("sub_account"));
    EXPECT_TRUE(sub.contains("Beta"));
    close_dialogs();
}

TEST_F(AccountsTabTest, ClosingAndReopeningThroughTheStatusCellMovesTheCaptureRows) {
    open();
    ASSERT_NE(group("Team"), nullptr);
    enter_tab();
    search("all");
    press(list_row(2)->btn_status, Qt::LeftButton);
    CloseAccountWarning* warning = only_dialog<CloseAccountWarning>();
    ASSERT_NE(warning, nullptr);
    warning->close_account();
    flush();
    EXPECT_EQ(status_of(2), "closed");
    EXPECT_EQ(status_of(3), "closed");
    // Account 4 was closed from the start, so 2 was the last open account in Team. With it closed
    // the group has nothing left to show and disappears from the capture tab and the work windows.
    EXPECT_EQ(group("Team"), nullptr);
    EXPECT_FALSE(work_window_groups().contains("Team"));
    EXPECT_EQ(list_row(2)->btn_status->text(), QString::fromUtf8("⬛"));
    EXPECT_EQ(list_row(2)->status_text(), "closed");
    // A dialog that has been answered must leave the main window enabled, or it would take no
    // further input.
    EXPECT_FALSE(gui_manager->get_root_window_disabled());

    // A closed main account reopens at once, its sub-accounts with it.
    press(list_row(2)->btn_status, Qt::LeftButton);
    EXPECT_TRUE(dialogs<CloseAccountWarning>().isEmpty());
    EXPECT_EQ(status_of(2), "open");
    EXPECT_EQ(status_of(3), "open");
    ASSERT_NE(group("Team"), nullptr);
    EXPECT_NE(sub_row("Team", 2, 3), nullptr);
    EXPECT_TRUE(work_window_groups().contains("Team"));
    EXPECT_EQ(list_row(2)->btn_status->text(), QString::fromUtf8("🔲"));
    // Counts the clocks of account 2, as reopening has to bring back exactly one. A second clock
    // for the same account would not show in the checks of the rows above.
    int clocks_of_2 = 0;
    for (MainAccountClock* c : dm->get_main_account_clock_list()) {
        clocks_of_2 += c->get_id() == 2 ? 1 : 0;
    }
    EXPECT_EQ(clocks_of_2, 1);

    // The closed account 4 reopens from the menu.
    choose_entry(4, "open_up");
    EXPECT_EQ(status_of(4), "open");
    ASSERT_NE(group("Team"), nullptr);
    EXPECT_NE(group("Team")->find_frame(4), nullptr);
}

TEST_F(AccountsTabTest, AnAccountWhoseSubAccountRunsIsNotClosed) {
    open();
    MainAccountClock* alpha = nullptr;
    for (MainAccountClock* c : dm->get_main_account_clock_list()) {
        if (c->get_id() == 1) {
            alpha = c;
        }
    }
    ASSERT_NE(alpha, nullptr);
    // Account 1 has 5 as its only sub-account, so the first clock in the list is that of 5. It is
    // the sub-account that runs here, not the main account to be closed.
    ASSERT_TRUE(tab->body->activate_clock_by_clock_instance(alpha->get_sub_clock_list().front()));
    enter_tab();
    search("name", "Alpha");
    // The running sub-account must block the closing both in the state that open() leaves and
    // after the end of work has been set.
    for (bool end_of_work : {false, true}) {
        if (end_of_work) {
            app->set_action_state_end_of_work();
        }
        choose_entry(1, "close");
        CloseAccountWarning* warning = only_dialog<CloseAccountWarning>();
        ASSERT_NE(warning, nullptr);
        // The warning opens in spite of the running clock. Only the confirmation is refused, so a
        // check made before the dialog opened would not be enough.
        warning->close_account();
        flush();
        EXPECT_TRUE(info_window_shows("account_closing_denied"));
        EXPECT_EQ(status_of(1), "open");
        EXPECT_NE(row(1), nullptr);
        close_dialogs();
    }
}

TEST_F(AccountsTabTest, LockedStatesRefuseTheTabsActions) {
    open();
    enter_tab();
    search("all");
    app->set_action_state_study();
    press(list_row(4)->btn_status, Qt::LeftButton);
    EXPECT_TRUE(info_window_shows("locked_function"));
    EXPECT_EQ(status_of(4), "closed");
    close_dialogs();
    // Searching still works in this state; only actions that change accounts are refused. The
    // group search brings up the Team header, whose pencil is pressed next.
    search("group", "Team");
    press(list()->group_frame_list.front()->lbl_edit, Qt::LeftButton);
    EXPECT_TRUE(info_window_shows("locked_function"));
    EXPECT_TRUE(dialogs<EditGroupName>().isEmpty());
    close_dialogs();
    int before = stored_accounts();
    // The refusal comes with the click itself: the scheduler is not advanced here, so no import
    // can be waiting behind the message.
    QTest::mouseClick(at().head->btn_import, Qt::LeftButton);
    EXPECT_TRUE(info_window_shows("locked_function"));
    EXPECT_EQ(stored_accounts(), before);
    close_dialogs();
}

TEST_F(AccountsTabTest, DeletingAClosedAccountTakesItsRecordsAndBackupRows) {
    add_sub(7, 4, "Gamma_sub");
    ASSERT_NO_FATAL_FAILURE(db().account_set_closed(7));
    add_hours(4, 2.0);
    add_hours(7, 1.5);
    open();
    add_backup_row(4, 0.5);
    enter_tab();
    search("group", "Team");
    EXPECT_EQ(listed(), QList<int>({4, 7, 2, 3}));

    // A sub-account with moving: its hours go to its main account.
    choose_entry(7, "delete");
    DeleteAccountWarning* warning = only_dialog<DeleteAccountWarning>();
    ASSERT_NE(warning, nullptr);
    warning->transfer_delete_account();
    flush();
    EXPECT_EQ(listed(), QList<int>({4, 2, 3}));
    // Account 4 had 2.0 hours of its own and takes over the 1.5 hours of sub-account 7, which
    // makes 3.5.
    EXPECT_DOUBLE_EQ(account(4).sum_passed_times.value_or(0), 3.5);

    choose_entry(4, "delete");
    warning = only_dialog<DeleteAccountWarning>();
    ASSERT_NE(warning, nullptr);
    warning->delete_account();
    flush();
    EXPECT_EQ(listed(), QList<int>({2, 3}));
    // Reading the details of an id without a record throws, so the exception is the proof that the
    // account is gone. The backup rows are checked apart from it, since they are stored for an
    // account id of their own.
    EXPECT_THROW(account(4), DbError);
    EXPECT_FALSE(db().get_backup_account_id_list().contains(4));
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
}

// The transfer would give the times to a main account that is missing: the dialog does not offer it.
TEST_F(AccountsTabTest, DeletingASubAccountWithoutItsMainAccountOffersNoTransfer) {
    add_sub(7, 4, "Gamma_sub");
    add_orphan(8, 7, "Orphan_sub");
    add_hours(8, 1.5);
    open();
    enter_tab();
    search("name", "_sub");
    // Each case names the account, the number of buttons and the text expected. Sub-account 7 has
    // main account 4, which can take its times, so there are three buttons. Account 8 names 999,
    // which does not exist, so the button for the transfer is missing and two remain.
    for (auto [id, buttons, body] :
         {std::tuple{7, 3, "delete_time_account_text_2"}, {8, 2, "delete_time_account_text_3"}}) {
        choose_entry(id, "delete");
        DeleteAccountWarning* warning = only_dialog<DeleteAccountWarning>();
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->get_buttons().size(), buttons) << id;
        bool shows_body = false;
        for (QLabel* label : warning->findChildren<QLabel*>()) {
            shows_body = shows_body || label->text() == dm->language_text(body);
        }
        EXPECT_TRUE(shows_body) << id;
        warning->return_window();
        flush();
    }
    choose_entry(8, "delete");
    only_dialog<DeleteAccountWarning>()->delete_account();
    flush();
    EXPECT_THROW(account(8), DbError);
    // The 1.5 hours of account 8 were the only booking in this test, so an empty list means they
    // were deleted with the account.
    EXPECT_TRUE(db().get_passed_times_with_accounts().isEmpty());
}

// A sub-account closes with its main account. One whose main account is missing has none to close
// with: it closes on its own, under the gate of every closing, and then it can be deleted.
TEST_F(AccountsTabTest, ASubAccountWithoutItsMainAccountClosesOnItsOwnAndIsThenDeleted) {
    add_orphan(8, 5, "Orphan");
    ASSERT_EQ(status_of(8), "open");
    add_hours(8, 1.5);
    open();
    enter_tab();
    search("name", "Orphan");
    auto body_shows = [](QWidget* dialog, const QString& text) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == text) {
                return true;
            }
        }
        return false;
    };
    // Unlike a sub-account under its main account, this one is offered "close". An export entry is
    // still missing, as for other sub-accounts.
    EXPECT_EQ(menu_entries(8), QStringList({"info_about_the_time_account", "|", "edit", "delete", "close",
                                            "|", "select_all"}));
    choose_entry(8, "delete");
    EXPECT_TRUE(info_window_shows("edit_delete_sub_without_main_info_text"));
    EXPECT_TRUE(dialogs<DeleteAccountWarning>().isEmpty());
    close_dialogs();

    // Outside the states that close accounts the closing is refused, as for a main account.
    choose_entry(8, "close");
    CloseAccountWarning* warning = only_dialog<CloseAccountWarning>();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(body_shows(warning, "close_sub_account_without_main_text"));
    // The state changes while the dialog is already open. The refusal that follows shows that the
    // state is checked at the confirmation and not only when the dialog is opened.
    app->set_action_state_study();
    warning->close_account();
    flush();
    EXPECT_TRUE(info_window_shows("account_closing_denied"));
    EXPECT_EQ(status_of(8), "open");
    close_dialogs();
    app->set_action_state_normal();

    choose_entry(8, "close");
    ASSERT_NE(only_dialog<CloseAccountWarning>(), nullptr);
    only_dialog<CloseAccountWarning>()->close_account();
    flush();
    EXPECT_EQ(status_of(8), "closed");
    // Account 8 was copied from 5, which belongs to 1. Both must stay open, since the closing
    // concerns 8 alone.
    EXPECT_EQ(status_of(1), "open");
    EXPECT_EQ(status_of(5), "open");
    // Once closed, the account is offered neither "close" nor "open_up", so from here its way
    // leads only to deletion.
    EXPECT_EQ(menu_entries(8),
              QStringList({"info_about_the_time_account", "|", "edit", "delete", "|", "select_all"}));

    choose_entry(8, "delete");
    DeleteAccountWarning* deleting = only_dialog<DeleteAccountWarning>();
    ASSERT_NE(deleting, nullptr);
    EXPECT_TRUE(body_shows(deleting, "delete_time_account_text_3"));
    EXPECT_EQ(deleting->get_buttons().size(), 2);
    deleting->delete_account();
    flush();
    EXPECT_THROW(account(8), DbError);
    EXPECT_TRUE(db().get_sub_accounts_without_main_account().isEmpty());
    EXPECT_TRUE(listed().isEmpty());
}

// A main id that names another sub-account names no main account to close with either.
TEST_F(AccountsTabTest, ASubAccountUnderASubAccountClosesOnItsOwnAndIsThenDeleted) {
    // The main id 5 exists, so a check that merely looks for a record with that id would pass.
    // What counts is that 5 is itself a sub-account.
    add_orphan(8, 5, "Stray", 5);
    add_hours(8, 0.5);
    open();
    enter_tab();
    search("name", "Stray");
    EXPECT_EQ(menu_entries(8), QStringList({"info_about_the_time_account", "|", "edit", "delete", "close",
                                            "|", "select_all"}));
    choose_entry(8, "close");
    ASSERT_NE(only_dialog<CloseAccountWarning>(), nullptr);
    only_dialog<CloseAccountWarning>()->close_account();
    flush();
    EXPECT_EQ(status_of(8), "closed");
    EXPECT_EQ(status_of(5), "open");
    EXPECT_EQ(status_of(1), "open");

    choose_entry(8, "delete");
    DeleteAccountWarning* deleting = only_dialog<DeleteAccountWarning>();
    ASSERT_NE(deleting, nullptr);
    // Its records have no main account to go to.
    EXPECT_EQ(deleting->get_buttons().size(), 2);
    deleting->delete_account();
    flush();
    EXPECT_THROW(account(8), DbError);
    EXPECT_NO_THROW(account(5));
    // The 0.5 hours of account 8 were the only booking. An empty list shows that they were deleted
    // with it and not handed to 5, the account its main id names.
    EXPECT_TRUE(db().get_passed_times_with_accounts().isEmpty());
}

TEST_F(AccountsTabTest, DeletingAClosedSubAccountOfAnOpenMainAccountDropsItsClock) {
    add_sub(8, 1, "Old_sub");
    // Closes the sub-account alone and leaves its main account open. Being closed is what makes
    // "delete" lead to the warning and not to the explanation an open account gets.
    ASSERT_NO_FATAL_FAILURE(db().account_set_closed(8));
    open();
    auto sub_ids = [this] {
        QList<int> ids;
        for (MainAccountClock* c : dm->get_main_account_clock_list()) {
            if (c->get_id() == 1) {
                for (SubAccountClock* sub : c->get_sub_clock_list()) {
                    ids.append(sub->get_id());
                }
            }
        }
        return ids;
    };
    // A closed sub-account still has a clock while its main account is open. That is why deleting
    // it has to remove something from the clock list as well as from the database.
    EXPECT_TRUE(sub_ids().contains(8));
    enter_tab();
    search("name", "Alpha");
    choose_entry(8, "delete");
    DeleteAccountWarning* warning = only_dialog<DeleteAccountWarning>();
    ASSERT_NE(warning, nullptr);
    warning->delete_account();
    flush();
    EXPECT_FALSE(sub_ids().contains(8));
    EXPECT_EQ(sub_row(" - ", 1, 8), nullptr);
    EXPECT_EQ(listed(), QList<int>({1, 5}));
    // The clocks reload without the account (a later reload would fail on it otherwise).
    dm->update_clocks();
    EXPECT_NE(row(1), nullptr);
}

TEST_F(AccountsTabTest, EditOpensTheAccountPageForMainAndSubAccounts) {
    open();
    enter_tab();
    search("all");
    // The same menu entry leads to two forms, chosen by the kind of the account: 2 is a main
    // account and opens "edit_main", 3 is a sub-account and opens "edit_sub".
    choose_entry(2, "edit");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->modus, "edit_main");
    EXPECT_EQ(form().name_entry->text(), "Beta");
    page()->get_head()->btn_back->click();
    flush();
    enter_tab();
    search("all");
    choose_entry(3, "edit");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->modus, "edit_sub");
    EXPECT_EQ(form().name_entry->text(), "Beta_sub_x");
}

TEST_F(AccountsTabTest, RenamingAGroupThroughThePencilFollowsTheRememberedSearch) {
    open();
    enter_tab();
    search("group", "Team");
    ASSERT_EQ(headers(), QStringList({"Team"}));
    // A borrowed pointer: the frame belongs to the smart pointer in group_frame_list. It is not
    // used after the new name is saved, since the list may be built again then.
    accounts::GroupFrame* header = list()->group_frame_list.front().get();
    // The pencil shows only near the pointer.
    EXPECT_EQ(header->lbl_edit->text_color(), QColor(test_color("light", "background_color_grey")));
    enter(header->lbl_group_name);
    EXPECT_EQ(header->lbl_edit->text_color(), QColor(test_color("light", "highlight_color_grey")));
    // The pencil goes through three colours: that of the background while the pointer is
    // elsewhere, grey while it is on the group's name, and the font colour on the pencil itself.
    enter(header->lbl_edit);
    EXPECT_EQ(header->lbl_edit->text_color(), QColor(test_color("light", "font_color")));
    leave(header->lbl_edit);
    press(header->lbl_edit, Qt::LeftButton);
    EditGroupName* dialog = only_dialog<EditGroupName>();
    ASSERT_NE(dialog, nullptr);
    dialog->get_group_cbox()->setCurrentText("Crew");
    dialog->save_group_name();
    flush();
    // The new name must reach every account of the group, so the closed account 4 and the
    // sub-account 3 are checked along with 2.
    for (int id : {2, 3, 4}) {
        EXPECT_EQ(account(id).group, "Crew") << id;
    }
    EXPECT_EQ(headers(), QStringList({"Crew"}));
    EXPECT_EQ(listed(), QList<int>({4, 2, 3}));
    // The search that led here was for "Team", which no longer names a group. The remembered text
    // has to change with the name, or repeating the search would find nothing.
    EXPECT_EQ(at().get_last_search_input(), "Crew");
    EXPECT_EQ(at().head->search_entry->text(), "Crew");
    EXPECT_NE(group("Crew"), nullptr);
    EXPECT_EQ(group("Team"), nullptr);
    EXPECT_TRUE(work_window_groups().contains("Crew"));
}

// The tab in the program's own texts and colours, which tell the states apart.
class AccountsTabColours : public AccountsTabFixture {
protected:
    AccountsTabColours() : AccountsTabFixture(true) { add_main(1, "Beta", "Team"); }
};

// The group pencils of the capture tab and of the accounts list are drawn as the capture rows' pencils
// are, from the mark font in one colour, so that their colour alone shows their state: grey while the
// pointer is on the group's name, the font colour on the pencil itself. In both styles.
TEST_F(AccountsTabColours, TheGroupPencilsAreTheMarkFontsPencilInTheirColourAlone) {
    use_real_tables("light");
    open();
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        leave_tab();
        const TextTable& colours = dm->get_style_dict();
        capture::GroupFrame* capture_group = group("Team");
        ASSERT_NE(capture_group, nullptr);
        enter_tab();
        // With the program's own tables the kind has to be given by its displayed name. The tests
        // without these tables pass the key itself, because there key and text are the same.
        search(dm->language_text("group"), "Team");
        ASSERT_EQ(headers(), QStringList({"Team"}));
        accounts::GroupFrame* list_group = list()->group_frame_list.front().get();
        // The frames are looked up again in every pass, after the style has been switched, so that
        // no pointer from the previous style is used.
        const struct {
            const char* where;
            MyLabel* name;
            MyLabel* pencil;
        } pencils[] = {{"capture tab", capture_group->lbl_group, capture_group->lbl_group_edit},
                       {"accounts list", list_group->lbl_group_name, list_group->lbl_edit}};
        for (const auto& p : pencils) {
            SCOPED_TRACE(std::string(style) + " " + p.where);
            // The name is left before the pencil is entered, as a real pointer does it. The font
            // colour must therefore come from entering the pencil and cannot be left over from the
            // name.
            enter(p.name);
            EXPECT_LE(distance_from_drawn_mark(p.pencil, style_color(colours, "highlight_color_grey")), 6);
            leave(p.name);
            enter(p.pencil);
            EXPECT_LE(distance_from_drawn_mark(p.pencil, style_color(colours, "font_color")), 6);
            leave(p.pencil);
        }
    }
}

TEST_F(AccountsTabTest, ALanguageChangeRelabelsTheTabAndKeepsTheLastSearch) {
    open();
    enter_tab();
    search("closed");
    switch_language("german");
    flush();
    // In the test tables a German text is "de:" and the key, so the prefix shows that a label was
    // written again after the change.
    EXPECT_EQ(at().table_head->captions.front()->text(), "de:status");
    EXPECT_EQ(at().head->btn_search->text(), "de:search");
    // The chosen kind stays, named in the new language.
    EXPECT_EQ(at().head->search_cbox->currentText(), "de:closed");
    EXPECT_FALSE(at().head->search_entry->isEnabled());
    EXPECT_EQ(at().head->search_entry->text(), "de:closed_time_accounts");
    // The remembered kind is the key and not the displayed text. It stays "closed" while the box
    // shows "de:closed", which is what lets the search outlive a change of language.
    EXPECT_EQ(at().get_last_modus(), "closed");
    ASSERT_NE(list_row(4), nullptr);
    EXPECT_EQ(list_row(4)->cell_text(6), "de:yes");
    enter(list_row(4)->btn_status);
    EXPECT_EQ(list_row(4)->btn_status_ttp->text, "de:open_up");
    leave(list_row(4)->btn_status);
    switch_style("dark");
    EXPECT_EQ(list_row(4)->main_frame->background_color(), QColor(test_color("dark", "background_color_grey")));
    EXPECT_EQ(at().head->main_frame->background_color(), QColor(test_color("dark", "header_color_blue")));
}

// A row draws its text cells itself: each text stands in its own column, inside the column's padding, in
// the style's colours, under the hover and selection background; the status label covers column 0.
TEST_F(AccountsTabTest, DrawnRowsKeepEachTextInItsColumnAndFollowHoverSelectionAndStyle) {
    AccountRecord wide = main_record(7, "Wide", " - ", 1);
    // Both texts are far longer than their columns can hold, so that the cutting and the padding
    // can be checked further down.
    wide.description_text = QString(120, QChar('W'));
    wide.project_label = QString(200, QChar('M'));
    EXPECT_TRUE(db().add_account(wide));
    open();
    enter_tab();
    search("all");
    // The list is laid out as the event loop does it once the rows stand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    AccountFrame* row = list_row(7);
    AccountFrame* sub = list_row(5);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->main_frame->height(), row->main_frame->height());
    EXPECT_EQ(row->btn_status->geometry(), row->cell_rect(0));
    // QRect::right() is the last pixel inside the rectangle, so one is added to compare it with a
    // width. The same holds for the columns below: the next one begins at the right edge of its
    // neighbour plus one.
    EXPECT_GE(row->main_frame->width(), row->cell_rect(11).right() + 1);
    // The columns follow each other without gap or overlap.
    for (int cell = 1; cell < 12; ++cell) {
        EXPECT_EQ(row->cell_rect(cell).left(), row->cell_rect(cell - 1).right() + 1) << cell;
    }

    // Counts the pixels of an area that differ from the row's background. The area is given in the
    // coordinates of the row, and both loops include the last pixel, because bottom() and right()
    // still belong to a QRect. Reading the image with these coordinates relies on a device pixel
    // ratio of 1.
    auto inked = [](AccountFrame* r, const QRect& area) {
        const QImage image = r->main_frame->grab().toImage();
        const QColor background = r->main_frame->background_color();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += image.pixelColor(x, y) != background ? 1 : 0;
            }
        }
        return count;
    };
    for (AccountFrame* r : {row, sub}) {
        for (int cell = 1; cell < 12; ++cell) {
            SCOPED_TRACE(QString("row %1 cell %2").arg(r->account_id()).arg(cell).toStdString());
            // Works in both directions: a cell with text must leave ink, and a cell whose text is
            // empty must leave none. This also catches a neighbour's text running into an empty
            // cell.
            EXPECT_EQ(inked(r, r->cell_rect(cell)) > 0, !r->cell_text(cell).isEmpty());
        }
    }
    // The description (left-aligned, 20 px of padding) and the project label (centred, 3 px) are far
    // wider than their columns: each stops at its padding, so that it cannot be read on into the
    // neighbour's text.
    // Each ends in "…" where it is cut, as the row draws it: the ink in the column is exactly that of
    // the shortened text.
    const struct {
        int cell;
        int padding;
        Qt::Alignment alignment;
    } wide_cells[] = {{5, 20, Qt::AlignLeft | Qt::AlignVCenter}, {2, 3, Qt::AlignCenter}};
    for (const auto& c : wide_cells) {
        SCOPED_TRACE(c.cell);
        const QRect cell = row->cell_rect(c.cell);
        EXPECT_GT(inked(row, cell.adjusted(c.padding, 0, -c.padding, 0)), 0);
        EXPECT_EQ(inked(row, QRect(cell.left(), 0, c.padding, cell.height())), 0);
        // Covers the right padding. For a cell from pixel 100 to 299 with 20 pixels of padding,
        // right() + 1 - 20 gives 280, and a width of 20 then reaches exactly to 299.
        EXPECT_EQ(inked(row, QRect(cell.right() + 1 - c.padding, 0, c.padding, cell.height())), 0);

        const QString shown = row->main_frame->shown_text(c.cell);
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8("…"))) << shown.toStdString();
        // Without its last character, the "…", the shown text must be the beginning of the full
        // one. The cut may only drop the end.
        EXPECT_TRUE(row->cell_text(c.cell).startsWith(shown.chopped(1)));
        const QRect room = row->main_frame->text_room(c.cell);
        EXPECT_EQ(room, cell.adjusted(c.padding, 0, -c.padding, 0));
        const QImage drawn = row->main_frame->grab(room).toImage();
        // Comparing two QImages also compares size and format, so the expected picture takes both
        // from the grabbed one. A new QImage has undefined pixels and has to be filled before
        // anything is drawn on it.
        QImage expected(drawn.size(), drawn.format());
        expected.fill(row->main_frame->background_color());
        QPainter painter(&expected);
        painter.setFont(row->main_frame->font());
        painter.setPen(QColor(test_color("light", "font_color")));
        draw_text_line(painter, QRect(QPoint(0, 0), room.size()), c.alignment, shown);
        // The painter has to be finished before its image is compared.
        painter.end();
        EXPECT_EQ(drawn, expected);
    }

    // The darkest ink of the name is the style's font colour, not the background.
    auto ink_of = [](AccountFrame* r, int cell) {
        // Finds the pixel farthest from the background, adding up the differences in red, green
        // and blue: (40, 40, 40) on (240, 240, 240) has a distance of 600. Smoothed edges lie
        // between the two colours, so the farthest pixel comes closest to the colour of the pen. A
        // cell without ink gives back the background itself.
        const QImage image = r->main_frame->grab().toImage();
        const QColor background = r->main_frame->background_color();
        QColor strongest = background;
        int distance = 0;
        const QRect area = r->cell_rect(cell);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                QColor c = image.pixelColor(x, y);
                int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                        std::abs(c.blue() - background.blue());
                if (d > distance) {
                    distance = d;
                    strongest = c;
                }
            }
        }
        return strongest;
    };
    // Smoothing may keep even the strongest pixel from being exactly the font colour. So the
    // question is only which of two colours is nearer, and an equal distance counts as no.
    auto nearer_to = [](const QColor& c, const QColor& a, const QColor& b) {
        auto d = [](const QColor& x, const QColor& y) {
            return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
        };
        return d(c, a) < d(c, b);
    };
    EXPECT_TRUE(nearer_to(ink_of(row, 1), QColor(test_color("light", "font_color")),
                          QColor(test_color("light", "background_color_grey"))));

    // Selection and hover colour the whole row, under every cell.
    auto blank_pixel = [](AccountFrame* r) {
        // A pixel close to the lower right corner of the name cell, where the short names used
        // here leave the background visible. Reading it from the grabbed picture checks what is
        // drawn, not only what colour is set.
        const QRect name = r->cell_rect(1);
        return r->main_frame->grab().toImage().pixelColor(name.right() - 2, name.bottom() - 1);
    };
    // The click is in cell 3 but the pixel is read in cell 1, so the selection colour must reach
    // beyond the cell that was hit.
    press_cell(row, 3, Qt::LeftButton);
    EXPECT_EQ(blank_pixel(row), QColor(test_color("light", "selected_color_grey")));
    enter(sub->main_frame);
    EXPECT_EQ(blank_pixel(sub), QColor(test_color("light", "frame_hover_color_grey")));
    leave(sub->main_frame);
    EXPECT_EQ(blank_pixel(sub), QColor(test_color("light", "background_color_grey")));

    switch_style("dark");
    EXPECT_EQ(blank_pixel(sub), QColor(test_color("dark", "background_color_grey")));
    EXPECT_TRUE(nearer_to(ink_of(sub, 1), QColor(test_color("dark", "font_color")),
                          QColor(test_color("dark", "background_color_grey"))));
}

// ---- exchange file ----------------------------------------------------------------------------------

class AccountsExchange : public AccountsTabTest {
protected:
    explicit AccountsExchange(bool program_tables = false) : AccountsTabTest(program_tables) {}
    QString export_folder() { return QDir(app->get_filepath()).filePath("TIME_ACCOUNT_EXPORT"); }
    // Builds the group name from the date and the name of the file without its ending, for example
    // "Import_05.03.2026_two" for two.json. The date comes from the program's own clock, so that
    // test and program agree on the day.
    QString import_group(const QString& file_base) {
        return "Import_" + app->time().now_local().date().toString("dd.MM.yyyy") + "_" + file_base;
    }
    // Goes through a whole import: the path is laid down as the answer of the file chooser, the
    // click asks for it, and the import itself runs when the scheduler is advanced. Without that
    // step nothing would be stored yet. The tab has to be entered first, since the button belongs
    // to it. An empty path stands for a chooser that was cancelled.
    void import(const QString& path) {
        desktop.chosen_file = path;
        QTest::mouseClick(at().head->btn_import, Qt::LeftButton);
        scheduler.advance(0);
        flush();
    }
};

// The chooser must be gone from the screen before a long import: the import waits for the event loop
// to run once, under the wait cursor, which is restored after it, also when the file is refused.
TEST_F(AccountsExchange, TheImportRunsAfterTheChooserUnderTheWaitCursor) {
    open();
    enter_tab();
    const QString good = dir.filePath("one.json");
    write_bytes(good, QByteArray::fromStdString(account_exchange::export_text(
                          {account_exchange::account_object(db().get_account_details(1))})));
    const QString refused = dir.filePath("refused.json");
    write_bytes(refused, "no json");
    const int before = stored_accounts();
    // The numbers are totals, not increments: the good file adds one account, and the refused one
    // after it has to leave that total unchanged. The paths are held by reference and belong to
    // the strings above.
    const struct {
        const QString& path;
        int stored_after;
        bool refused;
    } cases[] = {{good, before + 1, false}, {refused, before + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const int stored_before = stored_accounts();
        desktop.chosen_file = c.path;
        QTest::mouseClick(at().head->btn_import, Qt::LeftButton);
        // Right after the click nothing may have happened yet: no account is stored and no window
        // is open. Only the wait cursor is already set.
        EXPECT_EQ(stored_accounts(), stored_before);
        EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        scheduler.advance(0);
        flush();
        // Override cursors are stacked in Qt. A null here means that each one set was also taken
        // back, for the refused file as well.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(stored_accounts(), c.stored_after);
        EXPECT_EQ(info_window_shows("import_time_accounts_failed"), c.refused);
        close_dialogs();
    }
}

// The import runs a moment after the user chose the file, yet it is the user's: what it tells, a refusal
// or the note that it imported nothing, opens as the answer to the choice and takes the keys at once (no
// cue to the window manager to keep the focus elsewhere), so that Return closes it.
TEST_F(AccountsExchange, TheImportsRefusalAndNotesTakeTheKeys) {
    open();
    enter_tab();
    const struct {
        const char* file;
        const char* bytes;
        const char* told;  // the key of the text the window shows
    } answers[] = {
        {"refused.json", "no json", "import_reason_not_json"},
        {"empty.json", "{}", "import_no_time_accounts"},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.file);
        const QString path = dir.filePath(a.file);
        write_bytes(path, a.bytes);
        import(path);
        QCoreApplication::processEvents();
        InfoWindow* answer = only_dialog<InfoWindow>();
        ASSERT_NE(answer, nullptr);
        EXPECT_TRUE(info_window_shows(a.told));
        // Closing the window deletes it and would leave the plain pointer dangling. The QPointer
        // turns null instead, and that is what the check after the key press reads.
        QPointer<InfoWindow> shown = answer;
        EXPECT_FALSE(answer->testAttribute(Qt::WA_ShowWithoutActivating));
        ASSERT_NE(answer->windowHandle(), nullptr);
        EXPECT_FALSE(answer->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_EQ(QApplication::activeWindow(), answer);
        ASSERT_EQ(answer->get_buttons().size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), answer->get_buttons().front());
        ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
        // The key goes to the window that has the focus and not straight to the button, so the
        // button gets it only if the focus really lies there.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        flush();
        EXPECT_TRUE(shown.isNull());
        EXPECT_FALSE(gui_manager->get_root_window_disabled());
    }
}

TEST_F(AccountsExchange, AnExportImportedAgainReproducesEveryField) {
    AccountRecord rich = db().get_account_details(6);
    rich.response_texts = QString::fromUtf8("Prüfung;Büro");
    rich.name = QString::fromUtf8("Ärger");
    ASSERT_TRUE(db().update_main_account(rich));
    open();
    enter_tab();
    search("all");
    // Selection order is export order: two main accounts, a sub-account, a closed main account.
    press_cell(list_row(1), 1, Qt::LeftButton);
    press_cell(list_row(5), 1, Qt::LeftButton, Qt::ControlModifier);
    press_cell(list_row(6), 1, Qt::LeftButton, Qt::ControlModifier);
    press_cell(list_row(4), 1, Qt::LeftButton, Qt::ControlModifier);
    choose_entry(4, "export_time_accounts");
    // The files are numbered, and the first export into an empty folder gets a 1.
    const QString file = QDir(export_folder()).filePath("Tidrello_TA_1.json");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(desktop.folders.contains(export_folder()));
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
    QByteArray bytes = read_bytes(file);
    EXPECT_TRUE(bytes.startsWith("{\"0\": {\"account_id\": 1, \"main_id\": 1, \"main_name\": \"Alpha\""));
    EXPECT_TRUE(bytes.contains("\"name\": \"\\u00c4rger\""));

    const QList<int> originals = {1, 5, 6, 4};
    // Read before the import, because the new accounts are numbered from here in the order of the
    // file: 1 becomes first_new, 5 becomes first_new + 1, 6 becomes first_new + 2 and 4 becomes
    // first_new + 3.
    const int first_new = db().get_new_accountid();
    import(file);
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    const QString new_group = import_group("Tidrello_TA_1");
    // A main account whose name is taken gets the next free number, so Alpha comes back as
    // Alpha_2. The sub-account keeps its name, although the original Sub_ab still exists.
    const QStringList new_names = {"Alpha_2", "Sub_ab", QString::fromUtf8("Ärger_2"), "Gamma_2"};
    for (int i = 0; i < originals.size(); ++i) {
        SCOPED_TRACE(i);
        AccountRecord before = account(originals[i]);
        AccountRecord after = account(first_new + i);
        EXPECT_EQ(after.name, new_names[i]);
        EXPECT_EQ(after.account_kind, before.account_kind);
        // A main account names itself as its main account. The one sub-account in the file belongs
        // to the first account, so its main id has to follow that account to the new number.
        EXPECT_EQ(after.main_id, before.account_kind == 1 ? first_new + i : first_new);
        EXPECT_EQ(after.group, new_group);
        // The fields are walked through pointers to members. A field added to the record is not
        // compared until it is entered in one of these lists.
        for (auto field : {&AccountRecord::description_text, &AccountRecord::project_label,
                           &AccountRecord::order_label, &AccountRecord::process_label,
                           &AccountRecord::response_code, &AccountRecord::response_texts, &AccountRecord::status}) {
            EXPECT_EQ(after.*field, before.*field);
        }
        for (auto flag : {&AccountRecord::response_texts_main, &AccountRecord::external_booking,
                          &AccountRecord::bookable}) {
            EXPECT_EQ(after.*flag, before.*flag);
        }
        EXPECT_EQ(after.date_expiration, before.date_expiration);
        EXPECT_DOUBLE_EQ(after.available_hours, before.available_hours);
        // The hours stay with the original accounts and the copies start at 0. The fallback of -1
        // makes a missing sum fail instead of passing for zero.
        EXPECT_DOUBLE_EQ(after.sum_passed_times.value_or(-1), 0);
    }
    // The tab shows the new group; the capture tab and the work windows have its open accounts.
    EXPECT_EQ(at().head->search_cbox->currentText(), "group");
    EXPECT_EQ(at().head->search_entry->text(), new_group);
    EXPECT_EQ(headers(), QStringList({new_group}));
    EXPECT_EQ(listed().size(), 4);
    ASSERT_NE(group(new_group), nullptr);
    EXPECT_NE(group(new_group)->find_frame(first_new), nullptr);
    EXPECT_NE(sub_row(new_group, first_new, first_new + 1), nullptr);
    EXPECT_NE(group(new_group)->find_frame(first_new + 2), nullptr);
    // The copy of account 4 is closed like its original, so it is in the list of the tab but has
    // no row in the capture tab.
    EXPECT_EQ(group(new_group)->find_frame(first_new + 3), nullptr);
    EXPECT_TRUE(work_window_groups().contains(new_group));

    // The same file again, the same day: the same group, the next free names.
    import(file);
    // The first import used the four numbers up to first_new + 3, so the second begins at
    // first_new + 4. Alpha and Alpha_2 are both taken by now, which leaves Alpha_3. The group then
    // holds 4 + 4 = 8 accounts.
    EXPECT_EQ(account(first_new + 4).name, "Alpha_3");
    EXPECT_EQ(account(first_new + 4).group, new_group);
    EXPECT_EQ(listed().size(), 8);
}

TEST_F(AccountsExchange, ExportLeavesOutSubAccountsWithoutTheirMainAccount) {
    open();
    enter_tab();
    search("all");
    press_cell(list_row(1), 1, Qt::LeftButton);
    press_cell(list_row(3), 1, Qt::LeftButton, Qt::ControlModifier);
    // Account 3 belongs to 2, which is not selected. It is left out and the user is told, while
    // account 1 is still written.
    choose_entry(3, "export_time_accounts");
    EXPECT_TRUE(info_window_shows("export_sub_time_accounts_failed"));
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    ordered_json written = *json_util::read_file(QDir(export_folder()).filePath("Tidrello_TA_1.json"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written["0"]["account_id"], 1);
    close_dialogs();

    // A sub-account clicked before its main account is written first; such a file is refused.
    press_cell(list_row(3), 1, Qt::LeftButton);
    press_cell(list_row(2), 1, Qt::LeftButton, Qt::ControlModifier);
    choose_entry(2, "export_time_accounts");
    // This export succeeded and minimized the main window, which has to come back before the
    // import is started from it.
    gui_manager->pop_up_main_window();
    const QString second = QDir(export_folder()).filePath("Tidrello_TA_2.json");
    ASSERT_TRUE(QFile::exists(second));
    int before = stored_accounts();
    import(second);
    EXPECT_TRUE(info_window_shows("import_time_accounts_failed"));
    EXPECT_EQ(stored_accounts(), before);
    close_dialogs();
}

// A main account may hold as long a name as the account page takes. Imported where that name is taken, it
// is numbered within the same length, so that the numbered account leaves through its own export and
// enters again, with its sub-account, however often the file goes round.
TEST_F(AccountsExchange, ANameAsLongAsTheFieldHoldsGoesRoundAgainAndAgain) {
    const int longest = account_input::longest_text;
    AccountRecord alpha = db().get_account_details(1);
    alpha.name = QString(longest, 'L');
    ASSERT_TRUE(db().update_main_account(alpha));
    open();
    enter_tab();
    search("all");
    int main_id = 1;
    int sub_id = 5;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        press_cell(list_row(main_id), 1, Qt::LeftButton);
        press_cell(list_row(sub_id), 1, Qt::LeftButton, Qt::ControlModifier);
        choose_entry(main_id, "export_time_accounts");
        const QString file = QDir(export_folder()).filePath(QString("Tidrello_TA_%1.json").arg(round));
        ASSERT_TRUE(QFile::exists(file));
        const int first_new = db().get_new_accountid();
        import(file);
        EXPECT_FALSE(info_window_shows("import_time_accounts_failed"));
        // The ending "_2" needs two characters, so the name gives up its last two letters and
        // keeps its length. In the second round the name ending in "_2" is taken itself and
        // becomes one ending in "_3", with the same number of letters before it.
        EXPECT_EQ(account(first_new).name, QString(longest - 2, 'L') + "_" + QString::number(round + 1));
        EXPECT_EQ(account(first_new + 1).name, "Sub_ab");
        EXPECT_EQ(account(first_new + 1).main_id, first_new);
        close_dialogs();
        // The import leaves the tab showing the new group, so the next round finds the rows of the
        // new accounts without another search.
        main_id = first_new;
        sub_id = first_new + 1;
    }
}

// A desktop without a file manager: the file is written whole, only its folder cannot be shown.
TEST_F(AccountsExchange, AWrittenFileWhoseFolderCannotBeShownSaysWhereItIs) {
    open();
    enter_tab();
    search("all");
    desktop.folders_open = false;
    choose_entry(1, "export_time_account");
    const QString file = QDir(export_folder()).filePath("Tidrello_TA_1.json");
    ASSERT_TRUE(json_util::read_file(file).has_value());
    // The export itself succeeded, so the box used for failed exports must stay away. The
    // information window names the file and its folder on lines of their own instead.
    EXPECT_TRUE(message_box.boxes.isEmpty());
    EXPECT_TRUE(info_window_shows("export_folder_not_opened\n\nTidrello_TA_1.json\n" + export_folder()));
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    close_dialogs();
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
}

TEST_F(AccountsExchange, ARowReReadAfterReopeningIsWrittenFromItsDetailRecord) {
    open();
    enter_tab();
    search("all");
    press(list_row(4)->btn_status, Qt::LeftButton);
    choose_entry(4, "export_time_account");
    ordered_json written = *json_util::read_file(QDir(export_folder()).filePath("Tidrello_TA_1.json"));
    const ordered_json& object = written["0"];
    // ordered_json keeps the keys in the order of the file. Here "account_kind" comes second,
    // while a row that still holds its record from the search writes "main_id" second, as the
    // bytes in the round-trip test show. Reopening the account replaced that record with one read
    // singly.
    EXPECT_EQ(object.begin().key(), "account_id");
    EXPECT_EQ(std::next(object.begin()).key(), "account_kind");
    EXPECT_EQ(object["status"], "open");
    EXPECT_TRUE(object.contains("sum_passed_times"));
}

TEST_F(AccountsExchange, RefusedFilesStoreNothing) {
    open();
    enter_tab();
    const int before = stored_accounts();
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // An object with nothing but spaces between its braces, ten bytes over the limit. A smaller
    // file of this form would only be reported as having no accounts, so the message must come
    // from the size.
    QByteArray big(account_exchange::max_file_bytes + 10, ' ');
    big[0] = '{';
    big[big.size() - 1] = '}';
    // The case of the bad account matters most: the first account is complete and could be stored,
    // the second has only its kind. Nothing at all may be stored, so the whole file has to be
    // checked before the first write or the write undone. In the last case the value under "0" is
    // an array of 1001 empty arrays where an object is needed.
    const Case cases[] = {
        {"not JSON", "no json", "import_time_accounts_failed"},
        {"no account", "{}", "import_no_time_accounts"},
        {"too large", big, "import_file_too_large"},
        {"a bad account after a good one",
         "{\"0\": {\"account_id\": 1, \"main_id\": 1, \"account_kind\": 1, \"name\": \"Fine\", "
         "\"description_text\": \"\", \"project_label\": \"\", \"order_label\": \"\", \"process_label\": "
         "\"\", "
         "\"response_code\": \"\", \"response_texts_main\": 1, \"response_texts\": \"\", "
         "\"external_booking\": 0, "
         "\"status\": \"open\", \"bookable\": 0, \"date_expiration\": \"\", \"available_hours\": 0.0}, "
         "\"1\": {\"account_kind\": 1}}",
         "import_time_accounts_failed"},
        {"an account of empty arrays", "{\"0\": [" + QByteArray("[],").repeated(1000) + "[]]}",
         "import_reason_account_not_object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString path = dir.filePath("bad.json");
        write_bytes(path, c.bytes);
        import(path);
        EXPECT_TRUE(info_window_shows(c.message));
        EXPECT_EQ(stored_accounts(), before);
        EXPECT_EQ(group(import_group("bad")), nullptr);
        close_dialogs();
    }
    // Cancelling the chooser.
    import(QString());
    // A cancelled chooser gives an empty path, which is answered with the same message as a file
    // that cannot be used.
    EXPECT_TRUE(info_window_shows("import_time_accounts_failed"));
    close_dialogs();
    EXPECT_EQ(stored_accounts(), before);
}

// Account ids travel as int: a file whose accounts would take ids past the top of that range is refused
// whole and stores nothing; one that just fits takes the top id itself.
TEST_F(AccountsExchange, AFileOfMoreAccountsThanIdsAreLeftStoresNothing) {
    constexpr int top = std::numeric_limits<int>::max();
    // Puts the highest id two below the top, which leaves exactly two: top - 1 and top. Three
    // accounts would need one more than an int can hold, two accounts just fit.
    EXPECT_TRUE(db().add_account(main_record(top - 2, "Near the top")));
    open();
    enter_tab();
    const ordered_json main = account_exchange::account_object(db().get_account_details(1));
    const ordered_json sub = account_exchange::account_object(db().get_account_details(5));
    const ordered_json other = account_exchange::account_object(db().get_account_details(6));
    const int before = stored_accounts();
    const QString three = dir.filePath("three.json");
    write_bytes(three, QByteArray::fromStdString(account_exchange::export_text({main, sub, other})));
    import(three);
    EXPECT_TRUE(info_window_shows("account_ids_exhausted"));
    EXPECT_EQ(stored_accounts(), before);
    EXPECT_EQ(group(import_group("three")), nullptr);
    close_dialogs();

    const QString two = dir.filePath("two.json");
    write_bytes(two, QByteArray::fromStdString(account_exchange::export_text({main, sub})));
    import(two);
    // No window means that nothing was refused. The main account takes top - 1 and the sub-account
    // the top id itself.
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    EXPECT_EQ(stored_accounts(), before + 2);
    EXPECT_EQ(account(top - 1).name, "Alpha_2");
    EXPECT_EQ(account(top).name, "Sub_ab");
    EXPECT_EQ(account(top).main_id, top - 1);
    EXPECT_NE(group(import_group("two")), nullptr);

    // At the top no further account fits at all.
    import(two);
    // The highest id is in use now, so the same file that fitted a moment ago is refused as a
    // whole.
    EXPECT_TRUE(info_window_shows("account_ids_exhausted"));
    EXPECT_EQ(stored_accounts(), before + 2);
    close_dialogs();
}

// The import numbers its accounts above every number that a row of a missing account names, and its
// id-range check counts those numbers too.
TEST_F(AccountsExchange, AnImportLeavesTheNumbersOfMissingAccountsToTheirRows) {
    constexpr int top = std::numeric_limits<int>::max();
    // The highest account is 6, so these hours belong to an account that does not exist. The id
    // has to be left free, or a new account would inherit them.
    add_hours(7, 2.5);
    open();
    enter_tab();
    // The crash backup names an account deleted behind the program's back.
    EXPECT_TRUE(db().add_backup({db().get_new_backupid(), 9, 2026, 3, 1, 0.5, 0, " - "}));
    const ordered_json main = account_exchange::account_object(db().get_account_details(1));
    const ordered_json sub = account_exchange::account_object(db().get_account_details(5));
    const QString two = dir.filePath("two.json");
    write_bytes(two, QByteArray::fromStdString(account_exchange::export_text({main, sub})));
    import(two);
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    // The numbers in use are 6 for an account, 7 in the booked hours and 9 in the backup. The
    // import therefore begins at 10, and the sub-account gets 11.
    EXPECT_EQ(account(10).name, "Alpha_2");
    EXPECT_EQ(account(11).main_id, 10);
    EXPECT_EQ(account(10).sum_passed_times, 0.0);
    // The hours of the missing account 7 are still listed as one record of 2.5 hours, and the new
    // account 10 starts with none.
    EXPECT_EQ(db().get_records_without_account(), (QList<RecordsWithoutAccount>{{"7", 1, 2.5}}));

    // With hours booked for top - 1 only the top id is left, but the file has two accounts. It
    // must be refused although the accounts themselves have far lower numbers.
    add_hours(top - 1, 1);
    const int before = stored_accounts();
    import(two);
    EXPECT_TRUE(info_window_shows("account_ids_exhausted"));
    EXPECT_EQ(stored_accounts(), before);
    close_dialogs();
}

// The window's import checks the texts like the account editor: a comma in a description is taken; a
// reserved character in a name refuses the whole file, says which account and why, and changes nothing.
TEST_F(AccountsExchange, TheImportChecksTextsLikeTheAccountEditor) {
    open();
    enter_tab();
    ordered_json main = account_exchange::account_object(db().get_account_details(1));
    // The new name is still free, so the account is stored as "Reviews" without a number.
    main["name"] = "Reviews";
    main["description_text"] = "Design, review and tests";
    ordered_json sub = account_exchange::account_object(db().get_account_details(5));
    const QString commas = dir.filePath("commas.json");
    write_bytes(commas, QByteArray::fromStdString(account_exchange::export_text({main, sub})));
    const int first_new = db().get_new_accountid();
    import(commas);
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    EXPECT_EQ(account(first_new).name, "Reviews");
    EXPECT_EQ(account(first_new).description_text, "Design, review and tests");
    EXPECT_EQ(account(first_new + 1).main_id, first_new);
    EXPECT_NE(group(import_group("commas")), nullptr);

    const int before = stored_accounts();
    const QStringList groups_before = work_window_groups();
    main["name"] = "Kept";
    ordered_json reserved = main;
    // The second account gets an id of its own, so that its name is what sets it apart from the
    // valid first one.
    reserved["account_id"] = 2;
    reserved["name"] = "=Alpha #1";
    const QString file = dir.filePath("reserved.json");
    write_bytes(file, QByteArray::fromStdString(account_exchange::export_text({main, reserved})));
    import(file);
    EXPECT_TRUE(info_window_shows("import_time_accounts_failed"));
    EXPECT_TRUE(info_window_shows("import_refused_named_account"));
    // The window has to hold all three texts: that the import failed, which account caused it, and
    // the reason.
    EXPECT_TRUE(info_window_shows("account_text_not_allowed_characters"));
    EXPECT_EQ(stored_accounts(), before);
    EXPECT_EQ(group(import_group("reserved")), nullptr);
    EXPECT_EQ(work_window_groups(), groups_before);
    // The search bar still shows the group of the earlier import, so the refused file did not
    // start a search either.
    EXPECT_EQ(at().head->search_entry->text(), import_group("commas"));
    close_dialogs();
}

TEST_F(AccountsExchange, AnOpenSubAccountOfAClosedMainAccountWaitsForTheReopening) {
    open();
    enter_tab();
    QString path = dir.filePath("closed main.json");
    ordered_json main = account_exchange::account_object(db().get_account_details(4));
    main["status"] = "closed";
    // The sub-account is made from a copy of the main account, so that all fields are present.
    // Only its own id, its kind, its main id, its name and its status are changed afterwards.
    ordered_json sub = main;
    sub["account_id"] = 99;
    sub["account_kind"] = 0;
    sub["main_id"] = 4;
    sub["name"] = "Waiting";
    sub["status"] = "open";
    write_bytes(path, QByteArray::fromStdString(account_exchange::export_text({main, sub})));
    const int first_new = db().get_new_accountid();
    import(path);
    const QString new_group = import_group("closed main");
    EXPECT_EQ(account(first_new).status, "closed");
    EXPECT_EQ(account(first_new + 1).status, "open");
    // The sub-account is open, but without an open main account there is no row for it to stand
    // under, so the group does not appear in the capture tab.
    EXPECT_EQ(group(new_group), nullptr);
    EXPECT_EQ(listed(), QList<int>({first_new, first_new + 1}));
    // Reopening the main account is enough: the group appears, with the sub-account that was open
    // all along in its place.
    press(list_row(first_new)->btn_status, Qt::LeftButton);
    ASSERT_NE(group(new_group), nullptr);
    EXPECT_NE(sub_row(new_group, first_new, first_new + 1), nullptr);
}

// An export whose folder or file cannot be written, and an import whose accounts cannot be stored, tell
// why beneath their own words, in the user's language. Used to be: their words alone, the reason in the
// log only.
class AccountsExchangeTexts : public AccountsExchange {
protected:
    AccountsExchangeTexts() : AccountsExchange(true) {}
    // Runs before the destructors of the base classes, so that folders left without write
    // permission can be removed with the rest. This also covers a test that ended early.
    ~AccountsExchangeTexts() override { restore_rights(dir.path()); }
    QString text(const QString& key) { return dm->language_text(key); }
    // Puts the expected message together from the inside out: the place goes into the text of the
    // reason, the result into the general sentence about reasons, and that follows the words after
    // an empty line. The place is written with the separators of the platform.
    QString beneath(const QString& words, const char* key, const QString& place) {
        return words + "\n\n" + text("failure_reason").arg(text(key).arg(QDir::toNativeSeparators(place)));
    }
    // Makes the folder if needed and takes the write permission from everyone: 0555 leaves reading
    // and entering. A failed ASSERT in here ends only this function, not the test that called it.
    static void read_only(const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
};

TEST_F(AccountsExchangeTexts, AFailedExportOrImportTellsWhyBeneathItsWords) {
    open();
    enter_tab();
    const QString program = app->get_filepath();
    const QString not_made = "The Export folder can not be created";
    const QString not_written = "The Json document could not be exported";
    const QString file = dir.filePath("one.json");
    write_bytes(file, QByteArray::fromStdString(account_exchange::export_text(
                          {account_exchange::account_object(db().get_account_details(1))})));
    // Both start empty. A case fills the one it needs just before the action, and reset() ends its
    // effect right after it, so that it does not reach the checks.
    std::optional<OrdinaryUser> user;
    std::optional<FileSizeLimit> full_disk;
    for (const QString language : {"english", "german"}) {
        switch_language(language);
        search(text("all"));
        // The table is built anew for each language, because the expected messages are put
        // together from the texts of the language chosen just before.
        const struct {
            const char* what;
            std::function<void()> prepare;
            QString told;
        } exports[] = {
            {"the export folder may not be written",
             [&] {
                 read_only(export_folder());
                 user.emplace();
             },
             beneath(not_written, "saving_reason_no_permission", export_folder())},
            {"the program folder may not be written",
             [&] {
                 read_only(program);
                 user.emplace();
             },
             beneath(not_made, "saving_reason_no_permission", program)},
            {"the disk is full",
             [&] {
                 // The export folder is made beforehand, so that the limit meets the writing of
                 // the file and not the making of the folder.
                 ASSERT_TRUE(QDir().mkpath(export_folder()));
                 full_disk.emplace(0);
             },
             beneath(not_written, "saving_reason_disk_full", export_folder())},
        };
        for (const auto& c : exports) {
            SCOPED_TRACE(language.toStdString() + ": " + c.what);
            c.prepare();
            message_box.boxes.clear();
            choose_entry(1, text("export_time_account"));
            // Everything a case has set up is undone before the first check. The removal of the
            // program folder at the end of the pass needs the permissions back as well.
            full_disk.reset();
            user.reset();
            restore_rights(dir.path());
            ASSERT_EQ(message_box.boxes.size(), 1);
            EXPECT_EQ(message_box.boxes[0].title, "Faild");
            EXPECT_EQ(message_box.boxes[0].text.toStdString(), c.told.toStdString());
            EXPECT_FALSE(QFileInfo::exists(QDir(export_folder()).filePath("Tidrello_TA_1.json")));
            EXPECT_FALSE(gui_manager->get_root_window_disabled());
            // The next case starts without an export folder. Otherwise the case of the protected
            // program folder would find one already made and would not fail at making it.
            QDir(program).removeRecursively();
        }

        SCOPED_TRACE(language.toStdString() + ": the database folder may not be written");
        const int before = stored_accounts();
        // Here the file can be read, but the accounts cannot be stored, so the reason has to name
        // the database folder and not the place of the file.
        read_only(path("database"));
        user.emplace();
        import(file);
        user.reset();
        restore_rights(dir.path());
        EXPECT_TRUE(info_window_shows(
            beneath(text("import_time_accounts_failed"), "saving_reason_no_permission", path("database"))));
        EXPECT_EQ(stored_accounts(), before);
        close_dialogs();
    }
}

}  // namespace

// A font size or a language applied on the settings tab keeps the chosen kind and the typed text of the
// search bar, beside the list of the last search.
class AccountsTabApplied : public AccountsTabFixture {
protected:
    AccountsTabApplied() : AccountsTabFixture(true) { use_real_tables("light"); }
};

TEST_F(AccountsTabApplied, TheSearchBarKeepsItsKindAndTextAcrossAFontSizeOrALanguage) {
    add_main(1, "Alpha", "Team");
    add_main(3, "Beta", "Crew");
    open();
    enter_tab();
    MyCombobox* box = at().head->search_cbox;
    const int group_kind = 1;
    box->setCurrentIndex(group_kind);
    // setCurrentIndex() does not emit activated(), which Qt sends only when the user chooses an
    // entry. It is emitted by hand so that the tab reacts as it does to a real choice.
    emit box->activated(group_kind);
    QTest::keyClicks(at().head->search_entry, "Tea");
    QTest::mouseClick(at().head->btn_search, Qt::LeftButton);
    flush();
    ASSERT_EQ(listed(), QList<int>({1}));
    // The two settings are applied one after the other in the same window, so the second pass
    // starts from what the first has left. The typed "Tea" finds the group Team and not Crew, so
    // account 1 is the only one expected each time.
    for (const auto& [setting, value] : {std::pair<QString, QString>{"font_size", "12"}, {"language_name", "german"}}) {
        SCOPED_TRACE(value.toStdString());
        tabs().change_to_tab(4);
        apply_on_settings_tab(setting, value);
        enter_tab();
        // Fetched again after the setting was applied, since the old pointer may belong to a head
        // that has been replaced.
        box = at().head->search_cbox;
        EXPECT_EQ(box->currentIndex(), group_kind);
        EXPECT_EQ(box->currentText(), dm->language_text("group"));
        EXPECT_TRUE(at().head->search_entry->isEnabled());
        EXPECT_EQ(at().head->search_entry->text(), "Tea");
        EXPECT_EQ(listed(), QList<int>({1}));
    }
    // A fixed kind shows its describing text in the new language.
    box->setCurrentIndex(12);
    // This kind is only chosen and no search is started with it. It must still be there after the
    // change, so the bar has to keep its own state and not just that of the last search.
    emit box->activated(12);
    tabs().change_to_tab(4);
    apply_on_settings_tab("language_name", "english");
    enter_tab();
    EXPECT_EQ(at().head->search_cbox->currentIndex(), 12);
    EXPECT_EQ(at().head->search_entry->text(), dm->language_text("all_time_accounts"));
    EXPECT_FALSE(at().head->search_entry->isEnabled());
}
