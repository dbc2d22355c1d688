#include <QCursor>
#include <sys/stat.h>

#include <functional>
#include <QGuiApplication>
#include <optional>
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <QFileInfo>

#include "gui/dialogs.h"
#include "gui/edit_dialogs.h"
#include "gui/qt_desktop_services.h"
#include "sqlite_db_conn/statement.h"
#include "support/entry_layouts.h"
#include "support/fake_opener.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "refused_saving.h"
#include "support/workbook_reader.h"
#include "test_data_tab_fixture.h"

namespace {

const QDate kToday(2026, 3, 2);

class DataTabTest : public DataTabFixture {
protected:
    explicit DataTabTest(bool program_tables = false) : DataTabFixture(program_tables) {}
    // Alpha (bookable) with its sub-account Sub, Gamma (not bookable), Ext (books externally).
    void add_accounts() {
        add_main(1, "Alpha", "Projects", 1);
        add_sub(2, 1, "Sub");
        add_main(3, "Gamma", " - ", 0);
        AccountRecord ext = main_record(4, "Ext", " - ", 1);
        ext.external_booking = 1;
        EXPECT_TRUE(db().add_account(ext));
    }
    // The texts of the labels of an open information table, in order.
    static QStringList label_texts(QWidget* window) {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        return texts;
    }
};

TEST_F(DataTabTest, ListsTheTwoMonthsByDayWithWorkTimeAndBookingRate) {
    add_accounts();
    // 2 March: 4.5 unbooked bookable hours among 6: 75 %, unfolded.
    add_record(10, 3, kToday, 1.5);
    add_record(11, 1, kToday, 4.5, 0, "design");
    // 1 March: booked only, on Alpha and its sub-account, in id order after the main account's.
    add_record(12, 2, QDate(2026, 3, 1), 1.0, 1);
    add_record(13, 1, QDate(2026, 3, 1), 2.0, 1);
    // 20 February: the default account and an externally booked record: folded, 0 % bookable... Ext is
    // bookable, so the rate counts its hours.
    add_record(14, 0, QDate(2026, 2, 20), 2.0, 1);
    add_record(15, 4, QDate(2026, 2, 20), 2.0, 1);
    // 1 February: a day of no hours shows no figures; an unbooked bookable record unfolds it.
    add_record(16, 1, QDate(2026, 2, 1), 0.0);
    // Outside the window.
    add_record(17, 1, QDate(2026, 1, 31), 3.0);
    open_data_tab();

    EXPECT_EQ(shown_days(),
              QList<QDate>({kToday, QDate(2026, 3, 1), QDate(2026, 2, 20), QDate(2026, 2, 1)}));
    EXPECT_EQ(row_ids(kToday), QList<int>({11, 10}));
    EXPECT_EQ(row_ids(QDate(2026, 3, 1)), QList<int>({13, 12}));

    struct Day {
        QDate date;
        QString date_text;
        QString work_time;
        QString rate;
        bool unfolded;
    };
    const Day expected[] = {
        {kToday, "02.03.2026   -   monday", "6 hours_abbreviation", "75 %", true},
        {QDate(2026, 3, 1), "01.03.2026   -   sunday", "3 hours_abbreviation", "100 %", false},
        {QDate(2026, 2, 20), "20.02.2026   -   friday", "4 hours_abbreviation", "50 %", false},
        {QDate(2026, 2, 1), "01.02.2026   -   sunday", "", "", true},
    };
    for (const Day& d : expected) {
        DataDayFrame* frame = day(d.date);
        ASSERT_NE(frame, nullptr);
        SCOPED_TRACE(d.date_text.toStdString());
        EXPECT_EQ(frame->date_frame->lbl_date->text(), d.date_text);
        EXPECT_EQ(frame->date_frame->lbl_work_time->text(), d.work_time);
        EXPECT_EQ(frame->date_frame->lbl_booking_rate->text(), d.rate);
        EXPECT_EQ(frame->tree_view, d.unfolded);
        EXPECT_EQ(frame->record_frame_list.front()->main_frame->isVisibleTo(view()->get_main_frame()), d.unfolded);
        QString color = test_color("light", d.unfolded ? "font_color" : "highlight_color_grey");
        EXPECT_EQ(frame->date_frame->lbl_date->text_color().name(), color);
    }

    struct Row {
        int id;
        QString name;
        QString hours;
        QString status;
        QString mark;
        QString mark_color;
    };
    const Row rows[] = {
        {11, "Alpha", "4.5", "not_booked", QString::fromUtf8("\U0001F5D9"), "caution_color_red"},
        {10, "Gamma", "1.5", "not_bookable", "", ""},
        {12, QString::fromUtf8("Alpha   \u2B9E   Sub"), "1", "booked", QString::fromUtf8("\u2713"),
         "highlight_color_green"},
        {14, "without_allocation", "2", "not_bookable", "", ""},
        {15, "Ext", "2", "external_booking", QString::fromUtf8("\u2713"), "highlight_color_green"},
    };
    for (const Row& r : rows) {
        DataRecordFrame* row = record_row(r.id);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_EQ(row->name_text(), r.name) << r.id;
        EXPECT_EQ(row->hours_text(), r.hours) << r.id;
        EXPECT_EQ(row->status_text(), r.status) << r.id;
        EXPECT_EQ(row->status_mark(), r.mark) << r.id;
        if (!r.mark_color.isEmpty()) {
            EXPECT_EQ(row->status_mark_color().name(), test_color("light", r.mark_color)) << r.id;
        }
    }
    EXPECT_EQ(record_row(11)->response_text(), "design");
    // The marker is shown as stored and has no tip.
    EXPECT_EQ(record_row(10)->response_text(), " - ");
    EXPECT_TRUE(record_row(10)->response_tip_text().isEmpty());
    EXPECT_EQ(record_row(12)->account_tip_text(),
              "name: Sub   (main_account: Alpha)\nproject:  -    order:  -    process:  - \ndescription:  - ");
    EXPECT_EQ(record_row(14)->account_tip_text(), "without_allocation");
}

TEST_F(DataTabTest, RateDetailsOffLeaveTheRateEmptyAndTheHeadKeepsItsCaptions) {
    add_accounts();
    add_record(10, 1, kToday, 1.25);
    app->change_settings("booking_rate_details", "off");
    open_data_tab();
    EXPECT_EQ(day(kToday)->date_frame->lbl_work_time->text(), "1.2 hours_abbreviation");
    EXPECT_TRUE(day(kToday)->date_frame->lbl_booking_rate->text().isEmpty());
    switch_language("german");
    EXPECT_EQ(data_tab().head->lbl_hours->text(), "de:hours [de:hours_abbreviation]");
    EXPECT_EQ(data_tab().head->btn_new_record->text(), "de:new_record");
}

TEST_F(DataTabTest, ADayUnderAnHourShowsItsMinutes) {
    struct Case {
        QDate date;
        double hours;
        QString english;
        QString german;
    };
    const Case cases[] = {
        {kToday, 0.05, "3 min", "3 de:min"},
        {QDate(2026, 3, 1), 0.5, "30 min", "30 de:min"},
        {QDate(2026, 2, 27), 0.99, "59 min", "59 de:min"},
        // Rounded to a whole hour, it is an hour.
        {QDate(2026, 2, 26), 0.995, "1 hours_abbreviation", "1 de:hours_abbreviation"},
        {QDate(2026, 2, 25), 1.25, "1.2 hours_abbreviation", "1,2 de:hours_abbreviation"},
    };
    add_accounts();
    int id = 10;
    for (const Case& c : cases) {
        add_record(id++, 1, c.date, c.hours);
    }
    open_data_tab();
    auto check = [&](QString Case::*expected) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.date.toString().toStdString());
            ASSERT_NE(day(c.date), nullptr);
            EXPECT_EQ(day(c.date)->date_frame->lbl_work_time->text(), c.*expected);
        }
    };
    check(&Case::english);
    switch_language("german");
    check(&Case::german);
}

TEST_F(DataTabTest, NoRecordsGiveAnEmptyViewAndNoSummary) {
    add_accounts();
    add_record(10, 1, QDate(2025, 12, 31), 1.0);
    open_data_tab();
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->day_frame_list.empty());
    data_tab().head->btn_summary->click();
    EXPECT_TRUE(dialogs<InfoDictWindow>().isEmpty());
}

TEST_F(DataTabTest, FoldingByTheDateAndTheDateMenu) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    add_record(11, 1, QDate(2026, 3, 1), 1.0, 1);
    open_data_tab();
    DataDayFrame* today = day(kToday);
    click_row(10);
    press(today->date_frame->lbl_date, Qt::LeftButton);
    EXPECT_FALSE(today->tree_view);
    EXPECT_FALSE(record_row(10)->main_frame->isVisibleTo(view()->get_main_frame()));
    // Folding keeps the row selected.
    EXPECT_EQ(selected_ids(), QList<int>({10}));
    press(today->date_frame->lbl_work_time, Qt::LeftButton);
    EXPECT_TRUE(today->tree_view);
    EXPECT_EQ(record_row(10)->background_color().name(), test_color("light", "selected_color_grey"));

    // The date menu clears the selection and folds or unfolds every day.
    press(today->date_frame->row_frame, Qt::RightButton);
    EXPECT_TRUE(selected_ids().isEmpty());
    EXPECT_EQ(menu_texts(), QStringList({"show_all", "hide_all"}));
    press(today->date_frame->row_frame, Qt::RightButton);
    choose_entry("show_all");
    EXPECT_TRUE(day(QDate(2026, 3, 1))->tree_view);
    press(today->date_frame->lbl_date, Qt::RightButton);
    choose_entry("hide_all");
    EXPECT_FALSE(day(QDate(2026, 3, 1))->tree_view);
    EXPECT_FALSE(today->tree_view);
}

TEST_F(DataTabTest, SelectionFollowsClicksWithinOneDay) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    add_record(11, 3, kToday, 1.0);
    add_record(12, 4, kToday, 1.0);
    add_record(20, 1, QDate(2026, 3, 1), 1.0);
    add_record(21, 3, QDate(2026, 3, 1), 1.0);
    open_data_tab();

    click_row(10);
    EXPECT_EQ(selected_ids(), QList<int>({10}));
    // A second click on the only selected row deselects it.
    click_row(10);
    EXPECT_TRUE(selected_ids().isEmpty());
    click_row(12);
    click_row(10, Qt::ControlModifier);
    click_row(11, Qt::ControlModifier);
    EXPECT_EQ(selected_ids(), QList<int>({12, 10, 11}));
    click_row(10, Qt::ControlModifier);
    EXPECT_EQ(selected_ids(), QList<int>({12, 11}));
    EXPECT_EQ(record_row(10)->background_color().name(), test_color("light", "background_color_grey"));
    // A click among several leaves the row alone.
    click_row(11);
    EXPECT_EQ(selected_ids(), QList<int>({11}));
    // A Control-click on another day starts a selection there.
    click_row(20, Qt::ControlModifier);
    EXPECT_EQ(selected_ids(), QList<int>({20}));
    EXPECT_EQ(data_tab().get_current_record_scope(), day(QDate(2026, 3, 1)));

    // A right click outside the selection starts one in that row's day, so a later Control-click in the
    // first day starts anew instead of mixing days.
    click_row(10);
    EXPECT_EQ(row_menu(21), QStringList({"info_about_the_time_account", "edit", "delete", "select_day",
                                         "change_date"}));
    EXPECT_EQ(selected_ids(), QList<int>({21}));
    EXPECT_EQ(data_tab().get_current_record_scope(), day(QDate(2026, 3, 1)));
    click_row(11, Qt::ControlModifier);
    EXPECT_EQ(selected_ids(), QList<int>({11}));

    // Select the day: every row of the first selected row's day, in display order.
    click_row(12);
    row_menu_entry(12, "select_day");
    EXPECT_EQ(selected_ids(), QList<int>({10, 11, 12}));
    EXPECT_EQ(row_menu(11), QStringList({"select_day", "change_date", "delete"}));
    // A click on the empty part of the list clears it.
    press(data_tab().get_canvas_container(), Qt::LeftButton);
    EXPECT_TRUE(selected_ids().isEmpty());
    for (int id : {10, 11, 12}) {
        EXPECT_EQ(record_row(id)->background_color().name(), test_color("light", "background_color_grey"));
    }
}

// The menu holds the pointer while it is open: once an entry is chosen with the pointer over another
// row, the right-clicked row drops its hover colour.
TEST_F(DataTabTest, AfterAMenuEntryOnlyTheRowUnderThePointerShowsTheHoverColour) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    add_record(11, 3, kToday, 1.0);
    open_data_tab();
    enter(record_row(10)->main_frame);
    press(record_row(10)->main_frame, Qt::RightButton);
    ASSERT_TRUE(data_tab().option_menu().menu()->isVisible());
    QCursor::setPos(record_row(11)->main_frame->mapToGlobal(QPoint(5, 5)));
    choose_entry("select_day");
    EXPECT_EQ(selected_ids(), QList<int>({10, 11}));
    enter(record_row(11)->main_frame);
    // The empty part of the list clears the selection: each row shows where the pointer is.
    press(data_tab().get_canvas_container(), Qt::LeftButton);
    EXPECT_EQ(record_row(10)->background_color().name(), test_color("light", "background_color_grey"));
    EXPECT_EQ(record_row(11)->background_color().name(), test_color("light", "frame_hover_color_grey"));
}

TEST_F(DataTabTest, HoverColoursTheRowAndTipsAreMadeOnlyOnHover) {
    add_accounts();
    add_record(10, 2, kToday, 1.0, 0, "review");
    open_data_tab();
    DataRecordFrame* row = record_row(10);
    EXPECT_EQ(row->account_tip(), nullptr);
    EXPECT_EQ(row->response_tip(), nullptr);
    enter(row->main_frame);
    EXPECT_EQ(row->background_color().name(), test_color("light", "frame_hover_color_grey"));
    QPoint on_name = row->main_frame->name_rect().center();
    QMouseEvent move(QEvent::MouseMove, on_name, row->main_frame->mapToGlobal(on_name), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row->main_frame, &move);
    ASSERT_NE(row->account_tip(), nullptr);
    scheduler.advance(500);
    ASSERT_NE(row->account_tip()->get_tip_window(), nullptr);
    EXPECT_TRUE(row->account_tip()->get_label()->text().startsWith("name: Sub   (main_account: Alpha)"));
    leave(row->main_frame);
    EXPECT_EQ(row->account_tip()->get_tip_window(), nullptr);
    EXPECT_EQ(row->background_color().name(), test_color("light", "background_color_grey"));
    EXPECT_EQ(row->response_tip(), nullptr);
}

// The response text's cell keeps its distance from the row's right edge: once the row was widened, its tip
// shows from where the cell stands now.
TEST_F(DataTabTest, ATipFollowsItsCellWhenTheRowWasResized) {
    add_accounts();
    add_record(10, 2, kToday, 1.0, 0, "review");
    open_data_tab();
    DataRecordFrame* row = record_row(10);
    DataRecordWidget* widget = row->main_frame;
    auto rest_on_response = [&] {
        QPoint at = widget->response_rect().center();
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    };
    enter(widget);
    rest_on_response();
    ASSERT_NE(row->response_tip(), nullptr);
    EXPECT_EQ(row->response_tip()->get_rel_x(), widget->response_rect().x() + 30);
    leave(widget);
    const int old_x = widget->response_rect().x();
    widget->resize(widget->width() + 200, widget->height());
    ASSERT_NE(widget->response_rect().x(), old_x);
    enter(widget);
    rest_on_response();
    EXPECT_EQ(row->response_tip()->get_rel_x(), widget->response_rect().x() + 30);
    scheduler.advance(500);
    ASSERT_NE(row->response_tip()->get_tip_window(), nullptr);
    EXPECT_EQ(row->response_tip()->get_label()->text(), "review");
}

TEST_F(DataTabTest, DeletingOneRecordASelectionAndADay) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    add_record(11, 3, kToday, 2.0);
    add_record(12, 4, kToday, 3.0);
    add_record(20, 1, QDate(2026, 3, 1), 1.0);
    add_record(21, 3, QDate(2026, 3, 1), 1.0);
    add_record(30, 1, QDate(2026, 2, 3), 1.0);
    open_data_tab();
    auto alpha = [this] {
        for (MainAccountClock* c : dm->get_main_account_clock_list()) {
            if (c->get_id() == 1) {
                return c->get_sum_db_passed_times();
            }
        }
        return -1.0;
    };
    double alpha_before = alpha();

    // One record: "no" keeps it, "delete_record" deletes exactly it.
    row_menu_entry(10, "delete");
    press_dialog_button(only_dialog<DeleteRecordWarning>(), "no");
    EXPECT_TRUE(stored().contains(10));
    row_menu_entry(10, "delete");
    press_dialog_button(only_dialog<DeleteRecordWarning>(), "delete_record");
    EXPECT_EQ(stored().keys(), QList<int>({11, 12, 20, 21, 30}));
    EXPECT_EQ(row_ids(kToday), QList<int>({11, 12}));
    EXPECT_TRUE(selected_ids().isEmpty());
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
    // The clocks read their accounts again.
    EXPECT_DOUBLE_EQ(alpha(), alpha_before - 1.0);

    // A selection of two.
    click_row(20);
    click_row(21, Qt::ControlModifier);
    row_menu_entry(21, "delete");
    press_dialog_button(only_dialog<DeleteRecordWarning>(), "delete_record");
    EXPECT_EQ(stored().keys(), QList<int>({11, 12, 30}));
    // The day that became empty is gone.
    EXPECT_EQ(shown_days(), QList<QDate>({kToday, QDate(2026, 2, 3)}));

    // A whole day.
    click_row(11);
    row_menu_entry(11, "select_day");
    row_menu_entry(12, "delete");
    press_dialog_button(only_dialog<DeleteRecordWarning>(), "delete_record");
    EXPECT_EQ(stored().keys(), QList<int>({30}));
    EXPECT_EQ(shown_days(), QList<QDate>({QDate(2026, 2, 3)}));
}

TEST_F(DataTabTest, MovingRecordsThroughTheRowMenu) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    add_record(11, 3, kToday, 2.0);
    add_record(20, 1, QDate(2026, 3, 1), 1.0);
    open_data_tab();

    // One record, to a day in the list.
    row_menu_entry(20, "change_date");
    EditDataDate* dialog = only_dialog<EditDataDate>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_date_cbox()->itemText(0), "01.03.2026");
    dialog->get_date_cbox()->setCurrentText("15.02.2026");
    press_dialog_button(dialog, "apply");
    EXPECT_EQ(stored().value(20), QDate(2026, 2, 15));
    EXPECT_EQ(shown_days(), QList<QDate>({kToday, QDate(2026, 2, 15)}));

    // A whole day at once, out of the two months: the records leave the list.
    click_row(10);
    row_menu_entry(10, "select_day");
    row_menu_entry(11, "change_date");
    dialog = only_dialog<EditDataDate>();
    ASSERT_NE(dialog, nullptr);
    dialog->get_date_cbox()->setCurrentText("31.12.2025");
    press_dialog_button(dialog, "apply");
    EXPECT_EQ(stored().value(10), QDate(2025, 12, 31));
    EXPECT_EQ(stored().value(11), QDate(2025, 12, 31));
    EXPECT_EQ(shown_days(), QList<QDate>({QDate(2026, 2, 15)}));
}

TEST_F(DataTabTest, SeveralRecordsMoveOrGoAllOrNone) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    add_record(11, 3, kToday, 2.0);
    add_record(12, 4, kToday, 3.0);
    open_data_tab();
    // The database refuses the last record of the selection.
    db().query([](sqlite3* conn) {
        Statement(conn,
                  "CREATE TRIGGER refuse_update BEFORE UPDATE ON passed_times WHEN old.passedid = 12 BEGIN "
                  "SELECT RAISE(ABORT, 'refused'); END")
            .run();
        Statement(conn,
                  "CREATE TRIGGER refuse_delete BEFORE DELETE ON passed_times WHEN old.passedid = 12 BEGIN "
                  "SELECT RAISE(ABORT, 'refused'); END")
            .run();
    });
    click_row(10);
    row_menu_entry(10, "select_day");
    row_menu_entry(10, "change_date");
    EditDataDate* dialog = only_dialog<EditDataDate>();
    ASSERT_NE(dialog, nullptr);
    dialog->get_date_cbox()->setCurrentText("01.03.2026");
    press_dialog_button(dialog, "apply");
    EXPECT_EQ(stored(), (QMap<int, QDate>{{10, kToday}, {11, kToday}, {12, kToday}}));
    // The refusal is said where the date was typed, with its reason beneath (the test tables show the
    // keys); the rows stay, selected as they were.
    ASSERT_EQ(only_dialog<EditDataDate>(), dialog);
    EXPECT_EQ(dialog->get_error_text(), "failed\nsaving_could_not_write");
    EXPECT_EQ(row_ids(kToday), QList<int>({10, 11, 12}));
    EXPECT_EQ(selected_ids(), QList<int>({10, 11, 12}));
    press_dialog_button(dialog, "back");

    row_menu_entry(10, "delete");
    press_dialog_button(only_dialog<DeleteRecordWarning>(), "delete_record");
    EXPECT_EQ(stored().keys(), QList<int>({10, 11, 12}));
    EXPECT_EQ(row_ids(kToday), QList<int>({10, 11, 12}));
    // As the booking tab does: a window says it failed, and the selection stays.
    EXPECT_TRUE(info_window_shows("failed"));
    EXPECT_TRUE(gui_manager->get_root_window_disabled());
    EXPECT_EQ(selected_ids(), QList<int>({10, 11, 12}));
    close_dialogs();
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
}

TEST_F(DataTabTest, AccountInformationOfTheRowMenu) {
    add_accounts();
    AccountRecord alpha = db().get_account_details(1);
    alpha.project_label = "P-1";
    alpha.response_code = "RC";
    alpha.date_expiration = QDate(2027, 4, 30);
    alpha.available_hours = 12.5;
    // The sub-account takes its main account's shared fields.
    dm->update_account(alpha);
    add_record(10, 2, kToday, 1.0);
    add_record(11, 0, kToday, 1.0);
    add_record(12, 3, kToday, 1.0);
    open_data_tab();

    row_menu_entry(10, "info_about_the_time_account");
    InfoDictWindow* window = only_dialog<InfoDictWindow>();
    ASSERT_NE(window, nullptr);
    QStringList texts = label_texts(window);
    for (const char* expected : {"type: ", "sub_account", "main_account: ", "Alpha", "name: ", "Sub", "project: ",
                                 "P-1", "response_code: ", "RC", "expiration_date: ", "30.04.2027",
                                 "available_hours: ", "12.5 hours_abbreviation"}) {
        EXPECT_TRUE(texts.contains(expected)) << expected;
    }
    window->close_window();

    // The default account: type, name, group and bookable only.
    row_menu_entry(11, "info_about_the_time_account");
    window = only_dialog<InfoDictWindow>();
    ASSERT_NE(window, nullptr);
    texts = label_texts(window);
    EXPECT_TRUE(texts.contains("without_allocation"));
    for (const char* absent : {"project: ", "expiration_date: ", "external_booking: ", "response_code: "}) {
        EXPECT_FALSE(texts.contains(absent)) << absent;
    }
    window->close_window();

    // A non-bookable account: no external booking, no response code; no expiry date shows " - ".
    row_menu_entry(12, "info_about_the_time_account");
    window = only_dialog<InfoDictWindow>();
    ASSERT_NE(window, nullptr);
    texts = label_texts(window);
    EXPECT_FALSE(texts.contains("external_booking: "));
    EXPECT_TRUE(texts.contains("expiration_date: "));
    EXPECT_TRUE(texts.contains(" - "));
    window->close_window();
}

TEST_F(DataTabTest, MenusAndNewRecordAreLockedOutsideRecording) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    open_data_tab();
    // Study mode refuses like every state but recording and the closed day.
    app->set_action_state_study();
    data_tab().head->btn_new_record->click();
    EXPECT_TRUE(info_window_shows("locked_function"));
    EXPECT_EQ(record_page(), nullptr);
    close_dialogs();
    press(record_row(10)->main_frame, Qt::RightButton);
    EXPECT_FALSE(data_tab().option_menu().menu()->isVisible());
    EXPECT_TRUE(selected_ids().isEmpty());
    // Clicking still selects.
    click_row(10);
    EXPECT_EQ(selected_ids(), QList<int>({10}));
}

TEST_F(DataTabTest, MonthSummaryOfTheHead) {
    add_accounts();
    add_record(10, 1, kToday, 3.0, 1);
    add_record(11, 2, kToday, 1.0);
    add_record(12, 3, QDate(2026, 2, 10), 2.0);
    open_data_tab();
    data_tab().head->btn_summary->click();
    InfoDictWindow* window = only_dialog<InfoDictWindow>();
    ASSERT_NE(window, nullptr);
    QStringList texts = label_texts(window);
    for (const char* expected : {"2026-03: ", " Alpha: ", "100 %    4 h", "2026-02: ", "  Gamma: ", "info: ",
                                 "archiv_info", " booked: ", "75 %"}) {
        EXPECT_TRUE(texts.contains(expected)) << expected;
    }
}

// ---- export ------------------------------------------------------------------------------------------------

// On the program's own tables: the sheet names are the language's texts.
class DataTabExport : public DataTabTest {
protected:
    DataTabExport() : DataTabTest(true) { use_real_tables("light"); }
    QString export_folder() const { return app->get_filepath() + "/TIME_DATA_REPORT_EXPORT"; }
    QString exported() const { return export_folder() + "/Export_Tidrello_2026_03_02.xlsx"; }
    // "Reason: ..." of the reason `key` at `place`, as the box tells it beneath the export's words.
    QString reason(const char* key, const QString& place) const {
        return dm->language_text("failure_reason").arg(dm->language_text(key).arg(QDir::toNativeSeparators(place)));
    }
};

// The column captions in the program's own texts: the German hours caption is longer than the column.
TEST_F(DataTabExport, TheHeadShowsEveryCaptionWholeInBothLanguages) {
    open_data_tab();
    for (const QString language : {"english", "german"}) {
        switch_language(language);
        QCoreApplication::sendPostedEvents();
        DataHead* head = data_tab().head.get();
        for (MyLabel* caption : {head->lbl_name, head->lbl_response_text, head->lbl_hours, head->lbl_status}) {
            EXPECT_GE(caption->contentsRect().width(), caption->fontMetrics().horizontalAdvance(caption->text()))
                << language.toStdString() << ": " << caption->text().toStdString();
        }
    }
}

TEST_F(DataTabExport, TheWorkbookSumsEqualTheTabsFigures) {
    add_accounts();
    add_record(10, 1, kToday, 4.5);
    add_record(11, 3, kToday, 1.5);
    add_record(12, 2, QDate(2026, 3, 1), 1.25, 1);
    add_record(13, 1, QDate(2026, 3, 1), 2.0, 1);
    open_data_tab();
    QDir().mkpath(app->get_filepath());
    data_tab().head->btn_export->click();
    ASSERT_TRUE(QFileInfo::exists(exported()));
    EXPECT_EQ(desktop.folders, QStringList({export_folder()}));
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
    EXPECT_TRUE(message_box.boxes.isEmpty());

    ordered_json book = read_workbook(exported());
    ASSERT_EQ(book["sheets"].size(), 6u);
    // The rate sheet: one row per day with booked and not booked hours and their sum.
    const ordered_json& rate = book["sheets"][1]["rows"];
    std::vector<std::string> header;
    for (const auto& cell : rate[0]) {
        header.push_back(cell.is_string() ? cell.get<std::string>() : "");
    }
    auto column = [&](const std::string& name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    QMap<QString, double> sums;
    for (size_t r = 1; r < rate.size(); ++r) {
        sums.insert(QString::fromStdString(rate[r][column("date")].get<std::string>()),
                    rate[r][column("Sum [h]")].get<double>());
    }
    for (const auto& frame : view()->day_frame_list) {
        QString date = frame->date_record.toString(Qt::ISODate);
        ASSERT_TRUE(sums.contains(date)) << date.toStdString();
        EXPECT_DOUBLE_EQ(*frame->date_frame->work_time, sums.value(date)) << date.toStdString();
    }
    // The overview holds every record with its hours.
    double overview_sum = 0;
    const ordered_json& overview = book["sheets"][0]["rows"];
    for (size_t r = 1; r < overview.size(); ++r) {
        overview_sum += overview[r][15].get<double>();
    }
    EXPECT_DOUBLE_EQ(overview_sum, 4.5 + 1.5 + 1.25 + 2.0);
}

// The workbook takes seconds for a large table: the wait cursor shows while it is written (the export
// reads the clock for the file's name then) and is gone again before the folder or a message opens,
// also when the write fails.
TEST_F(DataTabExport, TheWorkbookIsWrittenUnderTheWaitCursor) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    open_data_tab();
    QDir().mkpath(app->get_filepath());
    auto cursor = [] {
        const QCursor* shown = QGuiApplication::overrideCursor();
        return shown != nullptr ? std::optional<Qt::CursorShape>(shown->shape()) : std::nullopt;
    };
    QList<std::optional<Qt::CursorShape>> while_working;
    time.on_now_local = [&] { while_working.append(cursor()); };
    const struct {
        const char* name;
        bool write_fails;
    } cases[] = {{"written", false}, {"refused", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(exported());
        if (c.write_fails) {
            // A folder stands where the file goes.
            QDir().mkpath(exported());
        }
        while_working.clear();
        data_tab().head->btn_export->click();
        EXPECT_TRUE(while_working.contains(Qt::WaitCursor));
        EXPECT_EQ(cursor(), std::nullopt);
        EXPECT_EQ(message_box.boxes.size(), c.write_fails ? 1 : 0);
    }
    time.on_now_local = nullptr;
}

TEST_F(DataTabExport, WithNoRecordsItSaysSoAndOpensNothing) {
    add_accounts();
    open_data_tab();
    QDir().mkpath(app->get_filepath());
    data_tab().head->btn_export->click();
    EXPECT_TRUE(info_window_shows(dm->language_text("export_no_records")));
    EXPECT_FALSE(QFileInfo::exists(exported()));
    EXPECT_TRUE(desktop.folders.isEmpty());
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    close_dialogs();
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
}

// A desktop without a file manager: the workbook is written whole, only its folder cannot be shown.
TEST_F(DataTabExport, AWrittenWorkbookWhoseFolderCannotBeShownSaysWhereItIs) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    open_data_tab();
    QDir().mkpath(app->get_filepath());
    desktop.folders_open = false;
    for (const QString language : {"english", "german"}) {
        SCOPED_TRACE(language.toStdString());
        switch_language(language);
        QFile::remove(exported());
        data_tab().head->btn_export->click();
        EXPECT_TRUE(QFileInfo::exists(exported()));
        EXPECT_TRUE(message_box.boxes.isEmpty());
        EXPECT_TRUE(info_window_shows(dm->language_text("export_folder_not_opened") + "\n\n" +
                                      "Export_Tidrello_2026_03_02.xlsx\n" + export_folder()));
        EXPECT_FALSE(gui_manager->is_main_window_minimized());
        close_dialogs();
        EXPECT_FALSE(gui_manager->get_root_window_disabled());
    }
    // With a file manager the folder is shown and the window goes, as before.
    desktop.folders_open = true;
    data_tab().head->btn_export->click();
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
}

// The folder goes to the desktop's own xdg-open, and the window goes on meanwhile. One that ends non-zero
// has opened nothing: the window stays, with the words that say where the file is. One that ends with 0
// has: the window goes.
TEST_F(DataTabExport, WhatTheDesktopsOpenerCouldNotOpenIsToldAndTheWindowStays) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    open_data_tab();
    QDir().mkpath(app->get_filepath());
    FakeOpener opener(4);
    QtDesktopServices system_desktop(scheduler);
    desktop.real = &system_desktop;
    data_tab().head->btn_export->click();
    ASSERT_TRUE(wait_for_answers(desktop, 1));
    EXPECT_TRUE(QFileInfo::exists(exported()));
    EXPECT_TRUE(info_window_shows(dm->language_text("export_folder_not_opened") + "\n\n" +
                                  "Export_Tidrello_2026_03_02.xlsx\n" + export_folder()));
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    close_dialogs();

    opener.set_exit_status(0);
    QFile::remove(exported());
    data_tab().head->btn_export->click();
    ASSERT_TRUE(wait_for_answers(desktop, 2));
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
    EXPECT_EQ(opener.handed(), QStringList({export_folder(), export_folder()}));
    desktop.real = nullptr;
}

TEST_F(DataTabExport, AFailedWriteIsReportedAndLeavesTheWindowUsable) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    open_data_tab();
    QDir().mkpath(app->get_filepath());
    // The folder cannot be made: a file stands in its place.
    write_bytes(export_folder(), "x");
    data_tab().head->btn_export->click();
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].title, "Faild");
    EXPECT_EQ(message_box.boxes[0].text, "The Export folder can not be created\n\n" +
                                             reason("saving_reason_not_a_folder", export_folder()));
    EXPECT_FALSE(gui_manager->get_root_window_disabled());

    // The workbook cannot be written: a folder stands where the file goes.
    QFile::remove(export_folder());
    QDir().mkpath(exported());
    data_tab().head->btn_export->click();
    ASSERT_EQ(message_box.boxes.size(), 2);
    EXPECT_EQ(message_box.boxes[1].text,
              "The Excel document could not be exported\n\n" +
                  dm->language_text("failure_reason")
                      .arg(dm->language_text("saving_reason_not_a_file")
                               .arg(exported(), dm->language_text("file_kind_folder"))));
    EXPECT_TRUE(desktop.folders.isEmpty());
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(export_folder()).entryList(QDir::Files), QStringList());
}

// A folder or file that cannot be written is told with the reason beneath the box's own words, in the
// user's language. Used to be: the box's words alone, the reason in the log only.
TEST_F(DataTabExport, AFailedExportTellsWhyBeneathItsWords) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    open_data_tab();
    const QString program = app->get_filepath();
    const QString not_made = "The Export folder can not be created\n\n";
    const QString not_written = "The Excel document could not be exported\n\n";
    std::optional<OrdinaryUser> user;
    std::optional<FileSizeLimit> full_disk;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString told;
    };
    for (const QString language : {"english", "german"}) {
        switch_language(language);
        const Case cases[] = {
            {"the program folder is missing", [] {}, not_made + reason("saving_reason_missing_folder", program)},
            {"the export folder may not be written",
             [&] {
                 ASSERT_TRUE(QDir().mkpath(export_folder()));
                 ASSERT_EQ(::chmod(QFile::encodeName(export_folder()).constData(), 0555), 0);
                 user.emplace();
             },
             not_written + reason("saving_reason_no_permission", export_folder())},
            {"the program folder may not be written",
             [&] {
                 ASSERT_TRUE(QDir().mkpath(program));
                 ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0555), 0);
                 user.emplace();
             },
             not_made + reason("saving_reason_no_permission", program)},
            {"the disk is full",
             [&] {
                 ASSERT_TRUE(QDir().mkpath(export_folder()));
                 full_disk.emplace(0);
             },
             not_written + reason("saving_reason_disk_full", export_folder())},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(language.toStdString() + ": " + c.what);
            c.prepare();
            message_box.boxes.clear();
            data_tab().head->btn_export->click();
            full_disk.reset();
            user.reset();
            restore_rights(dir.path());
            ASSERT_EQ(message_box.boxes.size(), 1);
            EXPECT_EQ(message_box.boxes[0].title, "Faild");
            EXPECT_EQ(message_box.boxes[0].text.toStdString(), c.told.toStdString());
            EXPECT_FALSE(QFileInfo::exists(exported()));
            EXPECT_FALSE(gui_manager->get_root_window_disabled());
            QDir(program).removeRecursively();
        }
    }
}

// A delete, a move and a record page's save that the database folder's permission refuses each say why
// beneath their "failed", in the user's language, and store nothing.
class RefusedRecordChanges : public DataTabTest, public ::testing::WithParamInterface<const char*> {
protected:
    RefusedRecordChanges() : DataTabTest(true) {}
};

TEST_P(RefusedRecordChanges, EachSaysWhyBeneathItsFailed) {
    const QString language = GetParam();
    add_main(1, "Customer portal", "Projects");
    add_record(1, 1, kToday, 3.5, 0, "Design");
    use_real_tables("light");
    app->change_settings("language_name", language);
    dm->load_language_dict(language);
    open_data_tab();
    auto text = [this](const char* key) { return dm->language_text(key); };
    const QString told = refused_change_text(text, db().db_file_path());
    {
        const ClosedFolder closed(path("database"));
        row_menu_entry(1, text("delete"));
        press_dialog_button(only_dialog<DeleteRecordWarning>(), text("delete_record"));
        EXPECT_TRUE(info_window_shows(told));
        close_dialogs();

        row_menu_entry(1, text("change_date"));
        EditDataDate* move = only_dialog<EditDataDate>();
        ASSERT_NE(move, nullptr);
        move->get_date_cbox()->setCurrentText("01.03.2026");
        press_dialog_button(move, text("apply"));
        EXPECT_EQ(move->get_error_text().toStdString(), told.toStdString());
        press_dialog_button(move, text("back"));

        data_tab().head->btn_new_record->click();
        form().hours_entry->setText("2");
        form().btn_finish->click();
        EXPECT_EQ(form().lbl_message->text().toStdString(), told.toStdString());
    }
    EXPECT_EQ(stored(), (QMap<int, QDate>{{1, kToday}}));
}

INSTANTIATE_TEST_SUITE_P(Languages, RefusedRecordChanges, ::testing::Values("english", "german"));

}  // namespace

// A day the user folded or unfolded shows so again after a font size or a language was applied on the
// settings tab, which builds the view anew; the other days fold by their records as before.
TEST_F(DataTabExport, FoldedAndUnfoldedDaysStaySoAcrossAFontSizeOrALanguageApplied) {
    add_accounts();
    add_record(10, 1, kToday, 1.0);
    add_record(11, 1, QDate(2026, 3, 1), 1.0, 1);
    add_record(12, 1, QDate(2026, 2, 20), 1.0, 1);
    open_data_tab();
    ASSERT_TRUE(day(kToday)->tree_view);
    ASSERT_FALSE(day(QDate(2026, 3, 1))->tree_view);
    press(day(kToday)->date_frame->lbl_date, Qt::LeftButton);
    press(day(QDate(2026, 3, 1))->date_frame->lbl_date, Qt::LeftButton);
    for (const auto& [setting, value] : {std::pair<QString, QString>{"font_size", "12"}, {"language_name", "german"}}) {
        SCOPED_TRACE(value.toStdString());
        tabs().change_to_tab(4);
        apply_on_settings_tab(setting, value);
        tabs().change_to_tab(2);
        ASSERT_NE(day(kToday), nullptr);
        EXPECT_FALSE(day(kToday)->tree_view);
        EXPECT_FALSE(day(kToday)->record_frame_list.front()->main_frame->isVisibleTo(view()->get_main_frame()));
        EXPECT_TRUE(day(QDate(2026, 3, 1))->tree_view);
        EXPECT_FALSE(day(QDate(2026, 2, 20))->tree_view);
    }
}
