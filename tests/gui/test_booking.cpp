// The booking tab through its widgets: the three views, selection, marking, copying, the row menu and
// the booking-website links.
#include <sqlite3.h>

#include <QCursor>
#include <QMenu>
#include <QPointer>

#include "core/app.h"
#include "core/booking_link.h"
#include "gui/dialogs.h"
#include "gui/input_gate.h"
#include "gui/qt_desktop_services.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_head.h"
#include "refused_saving.h"
#include "support/fake_opener.h"
#include "test_booking_fixture.h"

namespace {

// The separator a row puts between a main account and its sub-account, so Beta's rows are expected
// under the name "Alpha", arrow, "Beta".
const QString kArrow = QString::fromUtf8("   \u2B9E   ");

// Alpha (1) with its sub-account Beta (2), Gamma (3); Delta (4) is not bookable.
class BookingViews : public BookingFixture {
protected:
    // Five of these records are listed and the rest must stay out of every view. The ids are kept
    // so that a test can ask the database for one record's booked flag, whatever rows the view
    // shows at that moment.
    void SetUp() override {
        add_main(1, "Alpha");
        add_sub(2, 1, "Beta");
        add_main(3, "Gamma");
        add_main(4, "Delta", " - ", 0);
        alpha_t = add_record(1, {2026, 3, 1}, 2, "T");
        beta_t = add_record(2, {2026, 2, 10}, 1.5, "T");
        // Without a text argument the record shows an empty response text, which makes it a row of
        // its own beside Beta's "T" record.
        beta_marker = add_record(2, {2026, 2, 11}, 0.25);
        // "b" goes in before "A" on the same day, which tells the orders apart: the two sum views
        // list "A" first, the date view lists "b" first.
        gamma_b = add_record(3, {2026, 3, 2}, 1, "b");
        gamma_a = add_record(3, {2026, 3, 2}, 3, "A");
        // Outside what is listed: last month but one, booked, not bookable, the default account.
        alpha_old = add_record(1, {2026, 1, 31}, 5, "T");
        add_record(1, {2026, 3, 1}, 4, "T", 1);
        add_record(4, {2026, 3, 1}, 9, "X");
        add_record(0, {2026, 3, 1}, 6, "X");
    }
    int alpha_t = 0, beta_t = 0, beta_marker = 0, gamma_b = 0, gamma_a = 0, alpha_old = 0;
};

TEST_F(BookingViews, EachViewListsTheUnbookedBookableRecordsOfTheTwoMonthsInOrder) {
    BookingTab& tab = open_booking("sum");
    ASSERT_NE(tab.get_body()->case_frame->get_frame<BookingBySum>(), nullptr);
    // Each entry reads name|response text|hours. The sum view adds a sub-account's hours to its
    // main account: Alpha's 2 and Beta's 1.5 under "T" give 3.5. The 5 hours of January and the 4
    // booked hours have the same text but are not counted.
    EXPECT_EQ(row_texts(), (QStringList{"Alpha||0.25", "Alpha|T|3.5", "Gamma|A|3", "Gamma|b|1"}));

    tab.change_booking_kind("sum_subaccounts");
    // The checks come after the flush, because by then the new view must have replaced the old one
    // in the frame, which the null check on BookingBySum relies on.
    flush();
    ASSERT_NE(tab.get_body()->case_frame->get_frame<BookingBySumSubaccounts>(), nullptr);
    EXPECT_EQ(tab.get_body()->case_frame->get_frame<BookingBySum>(), nullptr);
    // The same five records without merging: Alpha's 2 hours and Beta's 1.5 hours under "T" are
    // now separate rows, and the main account comes before its sub-account.
    EXPECT_EQ(row_texts(), (QStringList{"Alpha|T|2", "Alpha" + kArrow + "Beta||0.25", "Alpha" + kArrow + "Beta|T|1.5",
                                        "Gamma|A|3", "Gamma|b|1"}));
    EXPECT_EQ(app->get_setting("booking_kind"), "sum_subaccounts");

    tab.change_booking_kind("date");
    flush();
    auto* view = tab.get_body()->case_frame->get_frame<BookingByDate>();
    ASSERT_NE(view, nullptr);
    // Newest day first. Here each row is one record, so nothing is added up, and the two rows of 2
    // March stand in the order they were entered.
    EXPECT_EQ(row_texts(), (QStringList{"Gamma|b|1", "Gamma|A|3", "Alpha|T|2", "Alpha" + kArrow + "Beta||0.25",
                                        "Alpha" + kArrow + "Beta|T|1.5"}));
    // Collects each day heading with its number of rows, so "02.03.2026   -   monday#2" checks the
    // date, the weekday and the grouping in one string.
    QStringList dates;
    for (const auto& day : view->get_day_frame_list()) {
        dates.append(day->get_date_frame()->lbl_date->text() + "#" +
                     QString::number(day->get_record_frame_list().size()));
    }
    EXPECT_EQ(dates, (QStringList{"02.03.2026   -   monday#2", "01.03.2026   -   sunday#1",
                                  "11.02.2026   -   wednesday#1", "10.02.2026   -   tuesday#1"}));
    // The name's account tip is made when the pointer first comes.
    BookingRecordFrame* sub_row = row_at(3);
    EXPECT_EQ(sub_row->name_tip(), nullptr);
    hover_cell(sub_row, Cell::kName);
    ASSERT_NE(sub_row->name_tip(), nullptr);
    // Beta's tip names its main account in brackets. The " - " values are what the account holds
    // for fields without content.
    EXPECT_EQ(sub_row->name_tip()->text, "name: Beta   (main_account: Alpha)\nproject:  -    order:  -    "
                                         "process:  - \ndescription:  - ");
    hover_cell(sub_row, Cell::kResponseText);
    // The row has an empty response text. Its tip object exists after the hover, but its text is
    // empty.
    EXPECT_EQ(sub_row->response_text_tip()->text, "");
}

TEST_F(BookingViews, JanuaryListsDecemberOfThePreviousYear) {
    // Four records around the edges of a January window: December 2025 and January 2026 belong to
    // it, November 2025 is one month too old, and January 2025 has the right month in the wrong
    // year.
    add_record(1, {2025, 12, 20}, 1, "Dec");
    add_record(1, {2025, 11, 30}, 1, "Nov");
    add_record(1, {2026, 1, 10}, 2, "Jan");
    add_record(1, {2025, 1, 12}, 4, "Jan");
    // Moves the clock back by whole days to 15 January 2026. If today were 2 March 2026, daysTo
    // would give 46 and the shift would be -3974400 seconds. This has to happen before the tab
    // opens, because the view picks its two months while loading.
    time.shift_wall_clock_seconds(-qint64(QDate(2026, 1, 15).daysTo(today)) * 86400);
    open_booking("date");
    // The record of 31 January is listed although the clock stands at the 15th, so the window
    // covers the whole current month and does not end at today. The February and March records of
    // SetUp are outside it.
    EXPECT_EQ(row_texts(), (QStringList{"Alpha|T|5", "Alpha|Jan|2", "Alpha|Dec|1"}));
    booking()->change_booking_kind("sum");
    flush();
    EXPECT_EQ(row_texts(), (QStringList{"Alpha|Dec|1", "Alpha|Jan|2", "Alpha|T|5"}));
}

TEST_F(BookingViews, NoUnbookedHoursGiveAViewWithoutRows) {
    // Books the five listed records in one transaction. alpha_old stays unbooked, so the views
    // must come out empty even though the database still has unbooked hours from January.
    db().run_in_transaction([this] {
        for (int id : {alpha_t, beta_t, beta_marker, gamma_b, gamma_a}) {
            db().set_unbooked_time_booked(id);
        }
    });
    open_booking("sum");
    for (const char* kind : {"sum", "sum_subaccounts", "date"}) {
        booking()->change_booking_kind(kind);
        flush();
        EXPECT_TRUE(rows().isEmpty()) << kind;
        // An empty result is a normal state, so no message window may appear for it.
        EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    }
}

TEST_F(BookingViews, AStoredKindOfNoViewShowsTheSumViewAndStaysUntilAViewIsPicked) {
    BookingTab& tab = open_booking("bogus");
    // The tab falls back to "sum" for what it shows, while the setting keeps the unknown value.
    // Showing a view must not overwrite the setting; a choice by the user does.
    EXPECT_EQ(tab.get_booking_kind(), "sum");
    EXPECT_NE(tab.get_body()->case_frame->get_frame<BookingBySum>(), nullptr);
    EXPECT_EQ(tab.get_head()->booking_view_cbox->currentIndex(), 0);
    EXPECT_EQ(app->get_setting("booking_kind"), "bogus");

    QComboBox* cbox = tab.get_head()->booking_view_cbox;
    cbox->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt sends for a user's choice. The
    // test therefore emits it itself, with the index of the date view.
    emit cbox->activated(2);
    flush();
    EXPECT_EQ(app->get_setting("booking_kind"), "date");
    EXPECT_NE(tab.get_body()->case_frame->get_frame<BookingByDate>(), nullptr);
}

TEST_F(BookingViews, LeavingTheTabDestroysTheViewAndComingBackLoadsAfresh) {
    BookingTab& tab = open_booking("date");
    EXPECT_EQ(rows().size(), 5);
    // The record is booked directly in the database, behind the open view's back. Its absence
    // after the return shows that the tab read the data again and did not bring back the old rows.
    db().set_unbooked_time_booked(gamma_b);
    // The old view is gone after this tab change and the flush, so row pointers taken before it
    // must not be used any more.
    gui_manager->main_window->case_frame->notebook_frame->tab_manager->change_to_tab(0);
    flush();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(tab.get_body()->case_frame->get_frame<BookingByDate>(), nullptr);
    gui_manager->change_to_booking_tab();
    flush();
    // With "b" booked, "A" is the first row left of 2 March.
    EXPECT_EQ(row_texts().first(), "Gamma|A|3");
}

// --- marking -------------------------------------------------------------------------------------------

TEST_F(BookingViews, MarkingASumRowBooksTheMainAccountsRecordsOfThatTextInEveryMonth) {
    // Quiet is a sub-account of Alpha whose one record has the text "T" but lies in January.
    // Booking Alpha's "T" row must leave it alone, because Quiet contributes nothing to the listed
    // sum, whereas the older record of Alpha itself is booked.
    add_sub(5, 1, "Quiet");
    int quiet_old = add_record(5, {2026, 1, 5}, 1, "T");  // no unbooked record in the window
    BookingTab& tab = open_booking("sum");
    // Selects a different row first, so that the empty selection checked after the booking is a
    // real change.
    click_row(row_at(0));
    BookingRecordFrame* row = row_at(1);
    // Makes sure that row 1 is the "T" row before it is booked; the flags below would mean nothing
    // for another row.
    ASSERT_EQ(row->cell_text(Cell::kResponseText), "T");
    click_cell(row, Cell::kBooked);
    EXPECT_EQ(booked_flag(alpha_t), 1);
    EXPECT_EQ(booked_flag(beta_t), 1);
    // The January record is not listed, yet it is booked too: for an account that has an unbooked
    // record in the window, the booking takes the matching text of every month.
    EXPECT_EQ(booked_flag(alpha_old), 1);
    EXPECT_EQ(booked_flag(quiet_old), 0);
    EXPECT_EQ(booked_flag(beta_marker), 0);
    // The button's caption gives way to a check mark, and the button is disabled, so the same row
    // cannot be booked twice.
    EXPECT_EQ(row->cell_text(Cell::kBooked), QString::fromUtf8("\u2713"));
    EXPECT_FALSE(row->booked_button_enabled());
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(row_color(row), style_key_color("highlight_color_grey"));
    // A booked row stays until the reload and takes no clicks.
    click_row(row);
    click_row(row, Qt::ControlModifier);
    EXPECT_TRUE(selected().isEmpty());
    // Booking changes the row in place. All four rows are still there until the reload below drops
    // the booked one.
    EXPECT_EQ(row_texts().size(), 4);

    QTest::mouseClick(tab.get_head()->btn_reload, Qt::LeftButton);
    flush();
    EXPECT_EQ(row_texts(), (QStringList{"Alpha||0.25", "Gamma|A|3", "Gamma|b|1"}));
}

TEST_F(BookingViews, MarkingAnAccountRowOrADayRowBooksExactlyTheRecordsBehindIt) {
    // An older "T" record of Beta, outside the two listed months. An account row books across all
    // months, so this one has to be booked together with beta_t.
    int beta_t_old = add_record(2, {2025, 12, 1}, 1, "T");
    BookingTab& tab = open_booking("sum_subaccounts");
    click_cell(row_at(2), Cell::kBooked);  // Beta, T
    EXPECT_EQ(booked_flag(beta_t), 1);
    EXPECT_EQ(booked_flag(beta_t_old), 1);
    // Alpha's own record has the same text, but in this view it is a row of its own and stays
    // unbooked.
    EXPECT_EQ(booked_flag(alpha_t), 0);

    tab.change_booking_kind("date");
    flush();
    EXPECT_EQ(row_texts(), (QStringList{"Gamma|b|1", "Gamma|A|3", "Alpha|T|2", "Alpha" + kArrow + "Beta||0.25"}));
    // In the date view a row stands for one record: booking Gamma's "A" leaves "b" of the same day
    // and account untouched.
    click_cell(row_at(1), Cell::kBooked);
    EXPECT_EQ(booked_flag(gamma_a), 1);
    EXPECT_EQ(booked_flag(gamma_b), 0);
    tab.reload();
    flush();
    EXPECT_EQ(row_texts(), (QStringList{"Gamma|b|1", "Alpha|T|2", "Alpha" + kArrow + "Beta||0.25"}));
}

TEST_F(BookingViews, ABlankStoredTextIsBookedAsTheEmptyTextItShows) {
    // Three blanks and no characters at all are stored differently but shown alike. Both fall into
    // one row of 2 + 1 = 3 hours, and booking that row has to reach both stored forms; matching on
    // the empty text alone would miss the blanks.
    int blank = add_record(3, {2026, 3, 1}, 2, "   ");
    int empty = add_record(3, {2026, 2, 1}, 1, "");
    BookingTab& tab = open_booking("sum_subaccounts");
    // The first three rows belong to Alpha and Beta, so mid(3) leaves Gamma's rows.
    EXPECT_EQ(row_texts().mid(3), (QStringList{"Gamma||3", "Gamma|A|3", "Gamma|b|1"}));
    click_cell(row_at(3), Cell::kBooked);
    EXPECT_EQ(booked_flag(blank), 1);
    EXPECT_EQ(booked_flag(empty), 1);
    tab.reload();
    flush();
    EXPECT_EQ(row_texts().mid(3), (QStringList{"Gamma|A|3", "Gamma|b|1"}));
}

TEST_F(BookingViews, AFailingDatabaseBooksNothingAndLeavesTheRowAsItWas) {
    BookingTab& tab = open_booking("sum");
    // The sub-account's update fails after the main account's went through.
    db().query([](sqlite3* conn) {
        // The trigger refuses updates of account 2 alone. RAISE(ABORT) takes back just the failing
        // statement and leaves an open transaction alive, so the main account's earlier update
        // disappears only if the booking rolls the whole transaction back.
        ASSERT_EQ(sqlite3_exec(conn,
                               "CREATE TRIGGER refuse BEFORE UPDATE ON passed_times WHEN NEW.accountid = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    });
    BookingRecordFrame* row = row_at(1);
    // The row is selected before the failing click, so the test can see that a failure leaves the
    // selection in place, while a successful booking clears it.
    click_row(row);
    click_cell(row, Cell::kBooked);
    // Zero for Alpha's records is the proof of the rollback: the trigger never refused them.
    EXPECT_EQ(booked_flag(alpha_t), 0);
    EXPECT_EQ(booked_flag(beta_t), 0);
    EXPECT_EQ(booked_flag(alpha_old), 0);
    EXPECT_FALSE(row->get_booked_check());
    EXPECT_TRUE(row->booked_button_enabled());
    EXPECT_EQ(row->cell_text(Cell::kBooked), "booked");
    // The row is still selected, its button is enabled and its caption is unchanged, so the user
    // can simply try again.
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{row}));
    EXPECT_TRUE(info_window_shows("failed"));
    close_dialogs();
    EXPECT_EQ(tab.get_all_record_frame_list().size(), 4);
}

// A "Booked" that the database folder's permission refuses says why beneath its "failed", in the user's
// language, in each view (a record, a main account's sum, a sub-account's sum), and books nothing.
class RefusedBooking : public BookingFixture, public ::testing::WithParamInterface<const char*> {
protected:
    RefusedBooking() : BookingFixture(true) {}
};

TEST_P(RefusedBooking, SaysWhyBeneathItsFailedInEveryView) {
    const QString language = GetParam();
    add_main(1, "Alpha");
    add_sub(2, 1, "Beta");
    const int alpha = add_record(1, {2026, 3, 1}, 2, "T");
    const int beta = add_record(2, {2026, 3, 1}, 1.5, "T");
    use_real_tables("light");
    app->change_settings("language_name", language);
    dm->load_language_dict(language);
    // Hands the text lookup to refused_change_text, so that the expected message is built from the
    // same language table as the one on screen.
    auto text = [this](const char* key) { return dm->language_text(key); };
    // Has to come after load_language_dict, because the lambda reads whichever language is loaded
    // at the time of the call.
    const QString told = refused_change_text(text, db().db_file_path());
    BookingTab& tab = open_booking("date");
    for (const char* kind : {"date", "sum", "sum_subaccounts"}) {
        SCOPED_TRACE(kind);
        tab.change_booking_kind(kind);
        flush();
        BookingRecordFrame* row = row_at(0);
        ASSERT_NE(row, nullptr);
        click_row(row);
        {
            // The folder is closed for this one click. The inner scope ends before the message and
            // the flags are checked, and before the next view is loaded.
            const ClosedFolder closed(path("database"));
            click_cell(row, Cell::kBooked);
        }
        EXPECT_TRUE(info_window_shows(told));
        // The window is closed in each round; otherwise the message of one view could satisfy the
        // check of the next.
        close_dialogs();
        EXPECT_EQ(booked_flag(alpha), 0);
        EXPECT_EQ(booked_flag(beta), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RefusedBooking, ::testing::Values("english", "german"));

// --- selection -----------------------------------------------------------------------------------------

TEST_F(BookingViews, SelectionStaysInOneDayAndFollowsClicksAndCtrlClicks) {
    open_booking("date");
    // These pointers stay good as long as the view is neither changed nor reloaded, which holds
    // for the whole test.
    QList<BookingRecordFrame*> r = rows();  // day 1: r0 r1; day 2: r2; day 3: r3; day 4: r4
    click_row(r[0]);
    click_row(r[1], Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[0], r[1]}));
    EXPECT_EQ(row_color(r[1]), style_key_color("selected_color_grey"));
    // Another day starts a new selection, by click and by Ctrl-click.
    click_row(r[2], Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[2]}));
    EXPECT_EQ(row_color(r[0]), style_key_color("background_color_grey"));
    // r[2] of another day is selected here, so a plain click replaces it. The same click on a row
    // that is the whole selection, as in the next step, clears it.
    click_row(r[0]);
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[0]}));
    click_row(r[0]);
    EXPECT_TRUE(selected().isEmpty());
    // Hover colour only for unselected rows.
    enter(r[3]->main_frame);
    EXPECT_EQ(row_color(r[3]), style_key_color("frame_hover_color_grey"));
    leave(r[3]->main_frame);
    EXPECT_EQ(row_color(r[3]), style_key_color("background_color_grey"));

    // Folding keeps hidden rows selected.
    click_row(r[0]);
    click_row(r[1], Qt::ControlModifier);
    auto* view = booking()->get_body()->case_frame->get_frame<BookingByDate>();
    BookingDayFrame* day = view->get_day_frame_list().front().get();
    // A click on the date folds the day's rows away, and a second click brings them back. The
    // label keeps a different colour while the day is folded.
    QTest::mouseClick(day->get_date_frame()->lbl_date, Qt::LeftButton);
    EXPECT_FALSE(day->get_tree_view());
    EXPECT_TRUE(r[0]->main_frame->isHidden());
    // The two rows are hidden but still count as selected.
    EXPECT_EQ(selected().size(), 2);
    EXPECT_EQ(day->get_date_frame()->lbl_date->text_color().name(), style_key_color("highlight_color_grey"));
    QTest::mouseClick(day->get_date_frame()->lbl_date, Qt::LeftButton);
    EXPECT_FALSE(r[0]->main_frame->isHidden());

    // A press on the empty part of the list clears the selection.
    QWidget* view_frame = view->get_main_frame();
    // Two pixels above the lower edge of the view, where the five rows no longer reach, so the
    // press lands on the frame itself and not on a row.
    QTest::mouseClick(view_frame, Qt::LeftButton, Qt::NoModifier, QPoint(5, view_frame->height() - 2));
    EXPECT_TRUE(selected().isEmpty());
}

// The menu holds the pointer while it is open: once an entry is chosen with the pointer over another
// row, the right-clicked row drops its hover colour, so no row next to the selection looks selected as
// well.
TEST_F(BookingViews, AfterAMenuEntryOnlyTheRowUnderThePointerShowsTheHoverColour) {
    open_booking("date");
    QList<BookingRecordFrame*> r = rows();
    // The first row gets its hover colour here and is never sent a leave event, as with a real
    // menu that holds the pointer.
    enter(r[0]->main_frame);
    right_click_row(r[0]);
    ASSERT_TRUE(menu()->isVisible());
    // The pointer has to be moved before the entry is triggered, because its position at that
    // moment decides which row may keep the hover colour.
    QCursor::setPos(r[3]->main_frame->mapToGlobal(QPoint(2, 2)));
    trigger("copie_data");
    enter(r[3]->main_frame);
    click_row(r[3]);
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[3]}));
    // The first row is back to the plain background although no leave event reached it.
    EXPECT_EQ(row_color(r[0]), style_key_color("background_color_grey"));
    EXPECT_EQ(row_color(r[3]), style_key_color("selected_color_grey"));
}

TEST_F(BookingViews, RowMenuSelectsTheDayOrTheViewAndOffersOnlyWhatOneRowAllows) {
    BookingTab& tab = open_booking("date");
    QList<BookingRecordFrame*> r = rows();
    app->set_action_state_normal();
    // Books the second row of the first day, so that "select_day" below has a row to skip.
    click_cell(r[1], Cell::kBooked);
    right_click_row(r[0]);
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[0]}));
    // A bar stands for a separator. The entry for the booking website is missing, as this fixture
    // runs without the links.
    EXPECT_EQ(menu_entries(), (QStringList{"info_about_the_time_account", "|", "select_day", "|", "copie_data"}));
    trigger("select_day");
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[0]}));  // the booked row is passed over

    // The right click selects the fourth row. The Ctrl-click on the fifth, which belongs to
    // another day, then starts over instead of adding to it.
    right_click_row(r[3]);
    click_row(r[4], Qt::ControlModifier);
    right_click_row(r[4]);
    // Days 3 and 4 are two scopes.
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[4]}));

    tab.change_booking_kind("sum");
    flush();
    // The rows of the date view are gone after the change, so the list has to be fetched again
    // before it is used.
    r = rows();
    click_row(r[0]);
    click_row(r[2], Qt::ControlModifier);
    // A right click on a row that is already part of the selection keeps all of it. With two rows
    // selected, the entries meant for a single row are left out.
    right_click_row(r[2]);
    EXPECT_EQ(menu_entries(), (QStringList{"select_all"}));
    trigger("select_all");
    ASSERT_EQ(r.size(), 3);  // Gamma's "A" was booked above
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[0], r[1], r[2]}));

    // Only "normal" and "endofwork" open the menu.
    menu()->hide();
    // All three rows are selected at this point. The plain click reduces them to the one clicked
    // and does not deselect it.
    click_row(r[0]);
    app->set_action_state_study();
    // In this state the right click does nothing at all: it opens no menu and does not move the
    // selection to the second row.
    right_click_row(r[1]);
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{r[0]}));
    EXPECT_FALSE(menu()->isVisible());
    // The booked button works in every state.
    click_cell(r[1], Cell::kBooked);
    EXPECT_TRUE(r[1]->get_booked_check());
}

TEST_F(BookingViews, AccountInformationShowsTheRowsAccount) {
    open_booking("sum_subaccounts");
    app->set_action_state_normal();
    // Row 1 is Beta's empty text, a sub-account row, so the window has to show both the account
    // and its main account.
    right_click_row(row_at(1));
    trigger("info_about_the_time_account");
    QList<InfoDictWindow*> windows = dialogs<InfoDictWindow>();
    ASSERT_EQ(windows.size(), 1);
    QStringList texts;
    // Gathers the text of every label in the window, so the check does not depend on where the
    // window places the values.
    for (QLabel* label : windows.first()->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains("sub_account"));
    EXPECT_TRUE(texts.contains("Alpha"));
    EXPECT_TRUE(texts.contains("Beta"));
    close_dialogs();
}

// --- copying -------------------------------------------------------------------------------------------

TEST_F(BookingViews, CopyIconsCopyTheValueShowTheNoticeAndSelectTheRow) {
    open_booking("sum_subaccounts");
    BookingRecordFrame* marker_row = row_at(1);
    BookingRecordFrame* other = row_at(3);
    // Another row is selected first, to show that a copy icon moves the selection to its own row.
    click_row(other);
    click_cell(marker_row, Cell::kCopyResponseText);
    EXPECT_EQ(clipboard(), "");  // the marker is the empty text
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{marker_row}));
    // A QPointer, because the notice may be deleted when its time is up; the pointer then turns
    // null instead of dangling.
    QPointer<QWidget> notice = marker_row->copy_response(Cell::kCopyResponseText)->get_tip_window();
    ASSERT_FALSE(notice.isNull());
    EXPECT_TRUE(notice->isVisible());
    // The notice lasts exactly one second of the scheduler's time: it is still there after 999 ms
    // and gone after one more.
    scheduler.advance(999);
    EXPECT_FALSE(notice.isNull());
    scheduler.advance(1);
    // Both ways of disappearing count, a deleted window and one that is merely hidden.
    EXPECT_TRUE(notice.isNull() || !notice->isVisible());

    click_cell(marker_row, Cell::kCopyHours);
    EXPECT_EQ(clipboard(), "0.25");
    // A copy icon on the selected row keeps it selected; it does not toggle the way a click on the
    // row does.
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{marker_row}));
    click_cell(other, Cell::kCopyResponseText);
    EXPECT_EQ(clipboard(), "A");

    // A booked row copies but stays unselected.
    click_cell(other, Cell::kBooked);
    // The value is still copied from a booked row, but the row does not become selected again.
    click_cell(other, Cell::kCopyHours);
    EXPECT_EQ(clipboard(), "3");
    EXPECT_TRUE(selected().isEmpty());
}

TEST_F(BookingViews, AFieldPressedIntoBecomesASelectableLabelAndTheRowKeepsItsMenu) {
    open_booking("sum_subaccounts");
    app->set_action_state_normal();
    BookingRecordFrame* row = row_at(4);  // Gamma, b
    // Before the first press there is no label: the row draws its fields itself and makes a label
    // for a field when it is pressed into.
    EXPECT_EQ(row->main_frame->field_label(Cell::kResponseText), nullptr);
    // Lets pending layout requests run first, so that the cell's rectangle is final when the press
    // position is taken from it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect cell = row->main_frame->cell_rect(Cell::kResponseText);
    // The press goes to the row's frame, because the label does not exist yet. The release goes to
    // the label that this press has created.
    QTest::mousePress(row->main_frame, Qt::LeftButton, Qt::NoModifier, cell.center());
    MyLabel* field = row->main_frame->field_label(Cell::kResponseText);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "b");
    // The label covers exactly the cell that was drawn.
    EXPECT_EQ(field->geometry(), cell);
    EXPECT_TRUE(field->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(field->isVisible());
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Selecting text is not selecting the row; a right press on the field opens the row's menu.
    EXPECT_TRUE(selected().isEmpty());
    QTest::mousePress(field, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(selected(), (QList<BookingRecordFrame*>{row}));
    EXPECT_TRUE(menu()->isVisible());
    menu()->hide();
    // The other fields stay drawn.
    EXPECT_EQ(row->main_frame->field_label(Cell::kHours), nullptr);
    // The pressed field is the one label in the row; a label for any other field would raise this
    // count.
    EXPECT_EQ(row->main_frame->findChildren<QLabel*>().size(), 1);
}

class BookingClipboard : public BookingFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BookingClipboard, CombinedAndSingleCopiesInTheInterfaceLanguage) {
    const QString language = GetParam();
    const bool german = language == "german";
    AccountRecord with_code = main_record(1, "Coded");
    // Only the first account has a response code. The second shows what the copies look like when
    // that part is empty.
    with_code.response_code = "C-17";
    ASSERT_TRUE(db().add_account(with_code));
    add_main(2, "Plain");
    // The five records cover the combinations: with and without text, with and without code, hours
    // that need a thousands separator, and a text outside ASCII. Four are of today and one of
    // yesterday, which fixes the row order in the date view.
    add_record(1, today, 2.25, "Review/1");
    add_record(1, today, 7.5);
    add_record(2, today, 1234.5678, "T");
    add_record(2, today, 0.1236);
    add_record(2, today.addDays(-1), 8, "Ölwechsel");
    open_booking("date");
    if (german) {
        // The tab is opened in English and switched afterwards, then reloaded, so the German run
        // also covers a change of language while the tab is open.
        switch_language("german");
        booking()->reload();
        flush();
    }
    app->set_action_state_normal();
    struct Expect {
        const char* combined;
        const char* code;
        const char* text;
        const char* hours;
    };
    // The combined copy joins text, hours and code with two underscores and leaves out empty parts
    // together with their separator: 7.5 hours without text but with code C-17 give "7.5__C-17".
    // Hours are rounded as shown, 1234.5678 to "1,234.57" and 0.1236 to "0.124".
    const QList<Expect> english = {{"Review/1__2.25__C-17", "C-17", "Review/1", "2.25"},
                                   {"7.5__C-17", "C-17", "", "7.5"},
                                   {"T__1,234.57", "", "T", "1,234.57"},
                                   {"0.124", "", "", "0.124"},
                                   {"Ölwechsel__8", "", "Ölwechsel", "8"}};
    // The same rows with the German signs: a comma for the decimals and a point for the thousands.
    const QList<Expect> deutsch = {{"Review/1__2,25__C-17", "C-17", "Review/1", "2,25"},
                                   {"7,5__C-17", "C-17", "", "7,5"},
                                   {"T__1.234,57", "", "T", "1.234,57"},
                                   {"0,124", "", "", "0,124"},
                                   {"Ölwechsel__8", "", "Ölwechsel", "8"}};
    const QList<Expect>& expected = german ? deutsch : english;
    // Stops here when the number of rows differs, because the loop below uses the index of one
    // list for the other.
    ASSERT_EQ(rows().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        BookingRecordFrame* row = row_at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(row->cell_text(Cell::kHours), QString::fromUtf8(expected[i].hours));
        EXPECT_EQ(row->cell_text(Cell::kResponseCode), QString::fromUtf8(expected[i].code));
        right_click_row(row);
        // Menu entries are found by the text they show, which carries the "de:" prefix in German.
        trigger(german ? "de:copie_data" : "copie_data");
        EXPECT_EQ(clipboard(), QString::fromUtf8(expected[i].combined));
        click_cell(row, Cell::kCopyResponseCode);
        // The clipboard holds the combined text before this click. For an account without code it
        // has to become empty, so copying an empty value must still overwrite what was there.
        EXPECT_EQ(clipboard(), QString::fromUtf8(expected[i].code));
        click_cell(row, Cell::kCopyResponseText);
        EXPECT_EQ(clipboard(), QString::fromUtf8(expected[i].text));
        click_cell(row, Cell::kCopyHours);
        EXPECT_EQ(clipboard(), QString::fromUtf8(expected[i].hours));
    }
    // The hours caption keeps its unit after the language changed.
    EXPECT_EQ(booking()->get_head()->captions[3]->text(),
              german ? "de:hours [de:hours_abbreviation]" : "hours [hours_abbreviation]");
}

INSTANTIATE_TEST_SUITE_P(Languages, BookingClipboard, ::testing::Values("english", "german"));

// --- links ---------------------------------------------------------------------------------------------

class BookingLinks : public BookingFixture {
protected:
    // The second argument is what sets this fixture apart from BookingViews, where the links are
    // off and the head has no button for them.
    BookingLinks() : BookingFixture(false, true) {}
    void use_links(const QString& first_piece) {
        ordered_json links = booking::default_link_dict();
        links["booking_url_1"] = first_piece.toStdString();
        links["booking_url_4"] = "&h=";
        links["booking_url_5"] = "&t=";
        json_util::write_file(path("json/booking_link.json"), links);
        app->load_booking_link_dict();
    }
    void add_five_rows() {
        AccountRecord coded = main_record(1, "Alpha");
        coded.response_code = "C 1";
        ASSERT_TRUE(db().add_account(coded));
        add_sub(2, 1, "Beta");
        // Gives one row per day, newest first, alternating between Alpha and Beta: row 0 is Alpha
        // with 1 hour, row 1 is Beta with 1.5, and so on up to row 4, Alpha with 3. Row number,
        // task number and i are therefore the same.
        for (int i = 0; i < 5; ++i) {
            add_record(i % 2 == 0 ? 1 : 2, today.addDays(-i), 1 + i * 0.5, QString("Task %1").arg(i));
        }
    }
};

TEST_F(BookingLinks, TheHeadButtonOpensOneLinkPerUnbookedRowWithThePauseBetween) {
    add_five_rows();
    use_links("https://book.example/?c=");
    // The setting is in seconds and held as text; "1.5" becomes the 1500 ms used below.
    app->change_settings("open_booking_website_wait_time", "1.5");
    BookingTab& tab = open_booking("date");
    ASSERT_NE(tab.get_head()->btn_booking_website, nullptr);
    // Books both rows of Beta, so links are expected for rows 0, 2 and 4 alone, with 1, 2 and 3
    // hours.
    click_cell(row_at(1), Cell::kBooked);
    click_cell(row_at(3), Cell::kBooked);
    QTest::mouseClick(tab.get_head()->btn_booking_website, Qt::LeftButton);
    // The first link opens with the click itself, before any pause. The blanks in code and text
    // are percent-encoded.
    EXPECT_EQ(desktop.urls, QStringList{"https://book.example/?c=C%201&h=1&t=Task%200"});
    EXPECT_TRUE(tab.links_running());
    // While links are still to come, the gate keeps the window from taking input, so the rows
    // cannot change under the running series.
    EXPECT_TRUE(gui_manager->input_gate().is_disabled());
    scheduler.advance(1499);
    EXPECT_EQ(desktop.urls.size(), 1);
    scheduler.advance(1);
    EXPECT_EQ(desktop.urls.size(), 2);
    EXPECT_EQ(desktop.urls[1], "https://book.example/?c=C%201&h=2&t=Task%202");
    scheduler.advance(1500);
    EXPECT_EQ(desktop.urls.size(), 3);
    EXPECT_TRUE(tab.links_running());  // the pause follows the last link too
    // Three links with a pause after each take 4500 ms in all, and only then is the input given
    // back.
    scheduler.advance(1500);
    EXPECT_FALSE(tab.links_running());
    EXPECT_FALSE(gui_manager->input_gate().is_disabled());
    EXPECT_EQ(desktop.urls[2], "https://book.example/?c=C%201&h=3&t=Task%204");
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
}

TEST_F(BookingLinks, RefusedLinksAreListedAndNotOpened) {
    add_five_rows();
    // A first piece that makes the link's scheme javascript. Such a link must be refused and shown
    // in a message, and never be handed to the desktop.
    use_links("javascript:alert(1)//");
    // Without the waiting time there is no pause to step through, so the message is expected right
    // after the entry is chosen.
    app->change_settings("open_booking_website_wait", "off");
    open_booking("date");
    app->set_action_state_normal();
    right_click_row(row_at(1));
    EXPECT_EQ(menu_entries(), (QStringList{"info_about_the_time_account", "|", "select_day", "|", "copie_data",
                                           "booking_website"}));
    trigger("booking_website");
    EXPECT_TRUE(desktop.urls.isEmpty());
    // Row 1 is Beta with 1.5 hours. Either decimal sign is accepted; the comma appears as %2C
    // because the values are percent-encoded.
    EXPECT_TRUE(info_window_shows("failed:\n\nBeta -> Alpha: javascript:alert(1)//C%201&h=1%2C5&t=Task%201") ||
                info_window_shows("Beta -> Alpha: javascript:alert(1)//C%201&h=1.5&t=Task%201"));
    // At most one lock may be held while the message is open, and none once it is closed. A lock
    // left over from the links would keep the window disabled.
    EXPECT_FALSE(gui_manager->input_gate().depth() > 1);
    close_dialogs();
    EXPECT_FALSE(gui_manager->input_gate().is_disabled());
}

// The links go to the desktop's own xdg-open. Those it could not open are listed once every answer has
// come; until then the window takes no input.
TEST_F(BookingLinks, LinksTheDesktopCouldNotOpenAreListedOnceEveryAnswerHasCome) {
    add_five_rows();
    use_links("https://book.example/?c=");
    app->change_settings("open_booking_website_wait", "off");
    BookingTab& tab = open_booking("date");
    click_cell(row_at(1), Cell::kBooked);
    click_cell(row_at(3), Cell::kBooked);
    // Stands in the place of xdg-open for this test and records the links it was handed.
    FakeOpener opener(4);
    QtDesktopServices system_desktop(scheduler);
    // From here on the fixture's desktop passes links to an object that lives in this test body,
    // so the pointer must be cleared before the test ends.
    desktop.real = &system_desktop;
    QTest::mouseClick(tab.get_head()->btn_booking_website, Qt::LeftButton);
    // Even with the pause switched off the series counts as running, because the answers of the
    // opener are still to come.
    EXPECT_TRUE(tab.links_running());
    EXPECT_TRUE(gui_manager->input_gate().is_disabled());
    // The answers come from real processes and not from the scheduler, so the test has to wait for
    // all three before it looks at the result.
    ASSERT_TRUE(wait_for_answers(desktop, 3));
    EXPECT_EQ(opener.handed().size(), 3);
    EXPECT_FALSE(tab.links_running());
    EXPECT_TRUE(info_window_shows("failed:\n"));
    EXPECT_TRUE(info_window_shows("https://book.example/?c=C%201&h=1&t=Task%200"));
    EXPECT_TRUE(info_window_shows("https://book.example/?c=C%201&h=3&t=Task%204"));
    close_dialogs();
    EXPECT_FALSE(gui_manager->input_gate().is_disabled());
    // The fixture outlives system_desktop, which is destroyed at the end of this body; the pointer
    // must not be left behind.
    desktop.real = nullptr;
}

TEST_F(BookingLinks, WithoutAFirstPieceThereIsNoButtonAndNoEntry) {
    add_five_rows();
    BookingTab& tab = open_booking("sum");
    // Links are enabled in this fixture, but use_links was not called. Without a first piece the
    // button is missing, and so is the "booking_website" entry of the row menu.
    EXPECT_EQ(tab.get_head()->btn_booking_website, nullptr);
    app->set_action_state_normal();
    right_click_row(row_at(0));
    EXPECT_EQ(menu_entries(), (QStringList{"info_about_the_time_account", "|", "select_all", "|", "copie_data"}));
}

TEST_F(BookingViews, WithoutTheBuildFlagTheLinksDoNothing) {
    BookingTab& tab = open_booking("sum");
    EXPECT_EQ(tab.get_head()->btn_booking_website, nullptr);
    click_row(row_at(0));
    // Calls the function directly, since there is no button to press. It must open nothing, and
    // the link file must not have been created.
    tab.open_booking_website(true);
    EXPECT_TRUE(desktop.urls.isEmpty());
    EXPECT_FALSE(QFile::exists(path("json/booking_link.json")));
}

// --- refresh -------------------------------------------------------------------------------------------

TEST_F(BookingViews, StyleChangeRecoloursRowsAndKeepsTheirState) {
    open_booking("date");
    BookingRecordFrame* booked = row_at(0);
    // Sets up one row of each state, booked, selected and plain, and each has to get its own
    // colour in the new style.
    click_cell(booked, Cell::kBooked);
    click_row(row_at(1));
    switch_style("dark");
    // The pointer taken before the switch is still used here: the rows are recoloured in place and
    // not built anew, which is how they keep their state.
    EXPECT_EQ(row_color(booked), style_key_color("highlight_color_grey"));
    EXPECT_EQ(row_color(row_at(1)), style_key_color("selected_color_grey"));
    EXPECT_EQ(row_color(row_at(2)), style_key_color("background_color_grey"));
    EXPECT_EQ(booked->cell_text(Cell::kBooked), QString::fromUtf8("\u2713"));
    switch_language("german");
    // The caption of an unbooked row's button follows the language, while the check mark of a
    // booked row must not be replaced by it.
    EXPECT_EQ(row_at(1)->cell_text(Cell::kBooked), "de:booked");
    EXPECT_EQ(booked->cell_text(Cell::kBooked), QString::fromUtf8("\u2713"));
    auto* view = booking()->get_body()->case_frame->get_frame<BookingByDate>();
    // Only the weekday is translated; the date itself looks the same in both languages.
    EXPECT_EQ(view->get_day_frame_list().front()->get_date_frame()->lbl_date->text(),
              "02.03.2026   -   de:monday");
    EXPECT_EQ(booking()->get_head()->booking_view_cbox->currentText(), "de:book_by_date");
}

// The "copied" notice of every copy icon shows beside the icon clicked and stands clear of every control
// of the rows: the fields, the copy icons and the booked buttons of its own row and of the rows above and
// below, at each font size and in each language, in the default window and at the rows' least width.
class CopiedNotice : public BookingFixture,
                     public ::testing::WithParamInterface<std::tuple<const char*, int>> {
protected:
    CopiedNotice() : BookingFixture(true) {}
};

TEST_P(CopiedNotice, CoversNoControl) {
    const auto [language, size] = GetParam();
    add_main(1, "Customer portal");
    add_main(2, "Support hotline");
    add_main(3, "Travel");
    add_record(1, today, 2.5, "Design review");
    add_record(2, today, 1.25, "Ticket 4711");
    add_record(3, today, 1234.5);
    use_real_tables("light");
    app->change_settings("language_name", language);
    dm->load_language_dict(language);
    app->change_settings("font_size", QString::number(size));
    open_booking("sum");
    app->set_action_state_normal();
    QCoreApplication::sendPostedEvents();
    const int default_width = gui_manager->root->width();
    // A width of 100 is below what the window allows. Qt limits a resize to the minimum size, so
    // this round runs at the least width.
    for (int width : {default_width, 100}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        gui_manager->root->resize(width, gui_manager->root->height());
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(rows().size(), 3);
        for (BookingRecordFrame* row : rows()) {
            for (Cell copy : {Cell::kCopyResponseCode, Cell::kCopyResponseText, Cell::kCopyHours}) {
                SCOPED_TRACE(row->display_name().toStdString() + " icon " + std::to_string(copy));
                click_cell(row, copy);
                QWidget* notice = row->copy_response(copy)->get_tip_window();
                ASSERT_NE(notice, nullptr);
                ASSERT_TRUE(notice->isVisible());
                const QRect shown = notice->geometry();
                // Beside the icon clicked, in its row: a few pixels of ground between them at most.
                const QRect icon = row->main_frame->cell_rect(copy);
                // The notice is a window of its own and its geometry is in screen coordinates, so
                // the icon's cell has to be mapped to the screen before the two are compared.
                const QRect icon_on_screen(row->main_frame->mapToGlobal(icon.topLeft()), icon.size());
                // The notice may stand on either side of the icon. QRect's right() is the last
                // pixel inside, so with an icon ending at 100 and a notice starting at 101 the gap
                // is 1: they touch without overlapping. The limits below therefore allow zero to
                // five free pixels.
                const int gap = shown.left() > icon_on_screen.right() ? shown.left() - icon_on_screen.right()
                                                                      : icon_on_screen.left() - shown.right();
                EXPECT_GE(gap, 1);
                EXPECT_LE(gap, 6);
                // Together these two checks demand that notice and icon share some height, so the
                // notice cannot slip into the row above or below.
                EXPECT_GE(shown.bottom(), icon_on_screen.top());
                EXPECT_LE(shown.top(), icon_on_screen.bottom());
                for (BookingRecordFrame* other : rows()) {
                    // Goes through every cell of every row, including the clicked row and the icon
                    // itself, and skips those that are not controls; the notice may cover those.
                    for (int c = Cell::kNoCell + 1; c < Cell::kCellCount; ++c) {
                        if (!BookingRecordWidget::is_control(static_cast<Cell>(c))) {
                            continue;
                        }
                        const QRect cell = other->main_frame->cell_rect(static_cast<Cell>(c));
                        const QRect on_screen(other->main_frame->mapToGlobal(cell.topLeft()), cell.size());
                        EXPECT_FALSE(shown.intersects(on_screen))
                            << "over cell " << c << " of " << other->display_name().toStdString();
                    }
                }
                // Lets the notice run out its second, so that the next icon is checked with its
                // own notice alone.
                scheduler.advance(1000);
            }
        }
    }
}

// The booking rows share what the other cells leave between the account's name and the response text
// by what they hold, on both screens, at the least and the largest font, in both languages: what fits
// shows whole, the caption over the texts is never cut, and neither keeps room it does not fill while
// the other is cut.
class BookingColumns : public BookingFixture, public ::testing::WithParamInterface<int> {
protected:
    BookingColumns() : BookingFixture(true) {
        const int width = GetParam();
        // The screen size is set in the constructor, before a test opens the tab, because the
        // window is laid out for it.
        screen.screen = {0, 0, width, width == 1920 ? 1080 : 768, std::nullopt};
    }
    // Name and text room of a row, as drawn.
    static int room(BookingRecordFrame* row, Cell cell) { return row->main_frame->cell_rect(cell).width(); }
    // Compares the drawn widths with the widths of the texts. It needs a settled layout, so the
    // caller runs the posted events first. The caption is checked on its own; the name and text
    // columns are checked against each other.
    void check(const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(rows().isEmpty());
        MyLabel* caption = booking()->get_head()->captions[2];
        EXPECT_GE(caption->contentsRect().width() - 2 * caption->margin(),
                  caption->fontMetrics().horizontalAdvance(caption->text()));
        const QFontMetrics metrics = rows().front()->main_frame->fontMetrics();
        // Half the width of an "x", rounded down. With an "x" of 7 pixels the indent is 3, and the
        // padding below comes to 4 + 6 + 1 = 11.
        const int indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        // A field draws its text inside its box and an indent.
        const int text_padding = 4 + 2 * indent + 1;
        // The widths start from the captions, so a column whose rows hold only short texts is
        // still allowed the width of its heading.
        int widest_name = metrics.horizontalAdvance(dm->language_text("name"));
        int widest_text = metrics.horizontalAdvance(dm->language_text("response_text"));
        for (BookingRecordFrame* row : rows()) {
            widest_name = std::max(widest_name, metrics.horizontalAdvance(row->display_name()));
            widest_text = std::max(widest_text, metrics.horizontalAdvance(row->cell_text(Cell::kResponseText)));
        }
        BookingRecordFrame* first = rows().front();
        // Asks whether both columns could show everything if the room were shared well. With rooms
        // of 200 and 300 and needs of 180, 290 and 11 it is 500 against 481, so nothing may be cut
        // in any row. The first row stands for all, as the columns line up.
        const bool fits = room(first, Cell::kName) + room(first, Cell::kResponseText) >=
                          widest_name + widest_text + text_padding;
        for (BookingRecordFrame* row : rows()) {
            const bool name_cut = metrics.horizontalAdvance(row->display_name()) > room(row, Cell::kName);
            const bool text_cut =
                metrics.horizontalAdvance(row->cell_text(Cell::kResponseText)) + text_padding > room(row, Cell::kResponseText);
            if (fits) {
                EXPECT_FALSE(name_cut) << row->display_name().toStdString();
                EXPECT_FALSE(text_cut) << row->cell_text(Cell::kResponseText).toStdString();
            }
            // If a name is cut, the text column may not be wider than its widest content,
            // otherwise it would hold room that the name needs. One pixel is allowed for rounding.
            if (name_cut) {
                EXPECT_LE(room(row, Cell::kResponseText), widest_text + text_padding + 1);
            }
            // The same rule the other way round: while a text is cut, the name column may hold no
            // spare room.
            if (text_cut) {
                EXPECT_LE(room(row, Cell::kName), widest_name + 1);
            }
        }
    }
};

TEST_P(BookingColumns, NamesAndTextsShareTheRowByWhatTheyHold) {
    add_main(1, "Projekt Alpha");
    add_sub(2, 1, "Planung");
    // A long name and, below, a response text of three repeated sentences sit in the same row, so
    // the two columns compete for the room.
    add_main(3, "Support hotline of the customer portal for the whole region");
    add_record(2, today, 2.5, "Design review");
    add_record(1, today, 1.25, "Ticket 4711");
    add_record(3, today, 1.0, QString("A response text far longer than its field could be. ").repeated(3));
    use_real_tables("light");
    open_booking("date");
    app->set_action_state_normal();
    for (int points : {8, 12}) {
        for (const char* language : {"english", "german"}) {
            app->change_settings("font_size", QString::number(points));
            // The font size is changed in the setting and in the running interface; the refresh
            // after the language switch then lays the rows out again.
            gui_manager->myttk->set_defaultFont_size(points);
            switch_language(language);
            gui_manager->refresh();
            QCoreApplication::sendPostedEvents();
            const std::string where = std::to_string(points) + " pt, " + language;
            check(where);
            // The size is remembered and restored after the narrow check, so that the next
            // language or font size starts from the normal window again.
            const QSize before = gui_manager->root->size();
            gui_manager->root->resize(gui_manager->root->minimumWidth(), before.height());
            QCoreApplication::sendPostedEvents();
            check(where + ", narrowest window");
            gui_manager->root->resize(before);
            QCoreApplication::sendPostedEvents();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BookingColumns, ::testing::Values(1366, 1920));

// Range leaves out its end, so the sizes are 8 to 12. With two languages that makes ten runs.
INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, CopiedNotice,
                         ::testing::Combine(::testing::Values("english", "german"), ::testing::Range(8, 13)));

}  // namespace
