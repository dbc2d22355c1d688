#include "core/record_input.h"
#include "gui/focus_ring.h"
#include "mark_pixels.h"
#include "support/foreign_connection.h"
#include "support/sqlite_faults.h"
#include "tab_steps.h"
#include "test_data_tab_fixture.h"

namespace {

const QDate kToday(2026, 3, 2);

class RecordPage : public DataTabFixture {
protected:
    explicit RecordPage(bool program_tables = false) : DataTabFixture(program_tables) {}
    void add_accounts() {
        AccountRecord alpha = main_record(1, "Alpha", "Projects", 1);
        alpha.response_texts = "design;review";
        EXPECT_TRUE(db().add_account(alpha));
        add_sub(2, 1, "Sub");
        add_main(3, "Gamma", " - ", 0);
        AccountRecord ext = main_record(4, "Ext", " - ", 0);
        ext.external_booking = 1;
        EXPECT_TRUE(db().add_account(ext));
    }
    static QStringList items(const QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i) {
            list.append(box->itemText(i));
        }
        return list;
    }
    // Chooses an account as the user does: the choice runs the account's rules.
    void choose_account(int index) {
        form().account_cbox->setCurrentIndex(index);
        emit form().account_cbox->activated(index);
    }
    int account_index(const QString& full_name) { return form().account_cbox->findText(full_name); }
    QString finish() {
        form().btn_finish->click();
        QString message = record_page() != nullptr ? form().lbl_message->text() : QString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return message;
    }
    PassedTimeRecord stored_record(int passed_id) {
        for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
            if (row.passedid == passed_id) {
                return {row.passedid,        row.accountid, row.date_record.year(), row.date_record.month(),
                        row.date_record.day(), row.hours,   row.booked,             row.response_text.value_or("")};
            }
        }
        return {};
    }
};

// ---- keyboard ---------------------------------------------------------------------------------------------

// The page opens with the keyboard in its first field, the account; Tab goes round every field and
// button in the order they stand, a switched-off field passed by.
TEST_F(RecordPage, OpensInTheAccountAndTabGoesRoundTheFieldsAndButtons) {
    add_accounts();
    open_data_tab();
    activate_window(gui_manager->root);
    data_tab().head->btn_new_record->click();
    ASSERT_NE(record_page(), nullptr);
    CreateEditRecordBody& f = form();
    EXPECT_EQ(QApplication::focusWidget(), f.account_cbox);
    QWidget* back = record_page()->get_head()->band.btn_back;
    choose_account(account_index("Alpha"));
    // A row's information mark comes before its field.
    QList<QWidget*> expected =
        with_marks({f.account_cbox, f.date_cbox, f.hours_entry, f.status_cbox, f.response_cbox, f.btn_finish, back});
    EXPECT_GE(expected.size(), 7 + 2);
    expected.append(expected.first());
    EXPECT_EQ(tab_steps(expected.first(), expected.size() - 1), expected);
    choose_account(account_index("Gamma"));
    ASSERT_FALSE(f.status_cbox->isEnabled());
    QList<QWidget*> past_status = with_marks({f.hours_entry, f.status_cbox, f.response_cbox});
    EXPECT_FALSE(past_status.contains(f.status_cbox));
    EXPECT_EQ(tab_steps(f.hours_entry, past_status.size() - 1), past_status);
}

// Opened by the mouse, the page shows the ring round its first field, the account, where the arrow
// keys change the account: as the account page shows it round its Name.
TEST_F(RecordPage, OpenedByTheMouseItRingsTheAccountWhereTheArrowsGo) {
    add_accounts();
    open_data_tab();
    QWidget* window = gui_manager->root;
    activate_window(window);
    QTest::mouseClick(data_tab().head->btn_new_record, Qt::LeftButton);
    ASSERT_NE(record_page(), nullptr);
    QCoreApplication::processEvents();
    CreateEditRecordBody& f = form();
    ASSERT_EQ(QApplication::focusWidget(), f.account_cbox);
    EXPECT_TRUE(shows_keyboard_focus(f.account_cbox));
    const QRect field(f.account_cbox->mapTo(window, QPoint(0, 0)), f.account_cbox->size());
    bool ringed = false;
    for (QWidget* ring : window->findChildren<QWidget*>()) {
        ringed |= dynamic_cast<FocusRing*>(ring) != nullptr && ring->isVisible() &&
                  QRect(ring->mapTo(window, QPoint(0, 0)), ring->size()).contains(field);
    }
    EXPECT_TRUE(ringed);
}

// Return in a field saves the record as the finish button does, a typed response text included;
// Escape goes back without storing.
TEST_F(RecordPage, ReturnSavesAndEscapeGoesBack) {
    add_accounts();
    open_data_tab();
    activate_window(gui_manager->root);
    struct Case {
        const char* field;
        const char* response;
        QString stored_response;
    };
    const Case cases[] = {{"hours", "design", "design"}, {"response", "pairing", "pairing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        data_tab().head->btn_new_record->click();
        ASSERT_NE(record_page(), nullptr);
        choose_account(account_index("Alpha"));
        CreateEditRecordBody& f = form();
        tab_steps(f.response_cbox, 0);
        f.response_cbox->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), c.response);
        tab_steps(f.hours_entry, 0);
        QTest::keyClicks(QApplication::focusWidget(), "1.5");
        if (QString(c.field) == "response") {
            tab_steps(f.response_cbox, 0);
        }
        const int before = stored().size();
        press_key(Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(record_page(), nullptr);
        ASSERT_EQ(stored().size(), before + 1);
        const PassedTimeRecord record = stored_record(stored().lastKey());
        EXPECT_DOUBLE_EQ(record.hours, 1.5);
        EXPECT_EQ(record.response_text, c.stored_response);
    }
    // A refusal keeps the page, as the button does.
    data_tab().head->btn_new_record->click();
    tab_steps(form().hours_entry, 0);
    QTest::keyClicks(QApplication::focusWidget(), "-1");
    press_key(Qt::Key_Return);
    ASSERT_NE(record_page(), nullptr);
    EXPECT_EQ(form().lbl_message->text(), "nbr_for_hour_fields");

    const int before = stored().size();
    press_key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(record_page(), nullptr);
    EXPECT_EQ(stored().size(), before);
}

TEST_F(RecordPage, AddsARecordThatShowsUnderItsDay) {
    add_accounts();
    open_data_tab();
    data_tab().head->btn_new_record->click();
    ASSERT_NE(record_page(), nullptr);
    EXPECT_EQ(record_page()->get_head()->band.lbl_title->text(), "new_record");
    CreateEditRecordBody& f = form();
    EXPECT_EQ(f.btn_finish->text(), "add");
    // Every open account, the default account first, sub-accounts under their main account's name.
    QStringList accounts = items(f.account_cbox);
    EXPECT_TRUE(accounts.contains(QString::fromUtf8("Alpha   \u2B9E   Sub")));
    // Today back to the first of February.
    QStringList dates = items(f.date_cbox);
    ASSERT_EQ(dates.size(), 30);
    EXPECT_EQ(dates.first(), "02.03.2026");
    EXPECT_EQ(dates.last(), "01.02.2026");
    // The first account is the default account: no response text, no booking.
    EXPECT_EQ(items(f.status_cbox), QStringList({"not_bookable"}));
    EXPECT_FALSE(f.status_cbox->isEnabled());
    EXPECT_FALSE(f.response_cbox->isEnabled());

    choose_account(account_index(QString::fromUtf8("Alpha   \u2B9E   Sub")));
    EXPECT_EQ(items(f.status_cbox), QStringList({"booked", "not_booked"}));
    EXPECT_EQ(f.status_cbox->currentText(), "not_booked");
    EXPECT_TRUE(f.response_cbox->isEnabled());
    EXPECT_EQ(items(f.response_cbox), QStringList({"design", "review"}));
    EXPECT_EQ(f.response_cbox->currentText(), "design");
    f.date_cbox->setCurrentText("27.02.2026");
    f.hours_entry->setText("1.5");
    f.status_cbox->setCurrentText("booked");
    f.response_cbox->setEditText("pairing");
    EXPECT_EQ(finish(), "");

    EXPECT_EQ(record_page(), nullptr);
    QMap<int, QDate> records = stored();
    ASSERT_EQ(records.size(), 1);
    int id = records.firstKey();
    EXPECT_EQ(stored_record(id), (PassedTimeRecord{id, 2, 2026, 2, 27, 1.5, 1, "pairing"}));
    // The tab lists it under its day, and the clocks know the hours.
    EXPECT_EQ(row_ids(QDate(2026, 2, 27)), QList<int>({id}));
    EXPECT_EQ(record_row(id)->hours_text(), "1.5");
    bool found = false;
    for (MainAccountClock* c : dm->get_main_account_clock_list()) {
        for (SubAccountClock* s : c->get_sub_clock_list()) {
            if (s->get_id() == 2) {
                EXPECT_DOUBLE_EQ(s->get_sum_db_passed_times(), 1.5);
                found = true;
            }
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(RecordPage, AfterALiveLanguageSwitchTheDefaultAccountIsListedInTheNewLanguage) {
    add_accounts();
    open_data_tab();
    apply_language_on_settings_tab("german");
    data_tab().head->btn_new_record->click();
    ASSERT_NE(record_page(), nullptr);
    EXPECT_EQ(form().account_cbox->itemText(0), "de:without_allocation");
}

TEST_F(RecordPage, AccountRulesForStatusAndResponseText) {
    add_accounts();
    open_data_tab();
    struct Case {
        QString account;
        QStringList status;
        bool status_enabled;
        bool response_enabled;
        PassedTimeRecord stored;
    };
    // Typed hours, blank response text and status as each account allows them.
    const Case cases[] = {
        {"Gamma", {"not_bookable"}, false, true, {0, 3, 2026, 3, 2, 0, 0, " - "}},
        {"Ext", {"booked"}, false, true, {0, 4, 2026, 3, 2, 0, 1, " - "}},
    };
    for (const Case& c : cases) {
        data_tab().head->btn_new_record->click();
        CreateEditRecordBody& form_now = form();
        choose_account(account_index(c.account));
        EXPECT_EQ(items(form_now.status_cbox), c.status) << c.account.toStdString();
        EXPECT_EQ(form_now.status_cbox->isEnabled(), c.status_enabled);
        EXPECT_EQ(form_now.response_cbox->isEnabled(), c.response_enabled);
        form_now.hours_entry->setText("0");
        form_now.response_cbox->setEditText("   ");
        int before = stored().size();
        EXPECT_EQ(finish(), "") << c.account.toStdString();
        ASSERT_EQ(stored().size(), before + 1);
        int id = stored().lastKey();
        PassedTimeRecord expected = c.stored;
        expected.passed_id = id;
        EXPECT_EQ(stored_record(id), expected) << c.account.toStdString();
    }
    // The default account stores the marker.
    data_tab().head->btn_new_record->click();
    choose_account(0);
    form().hours_entry->setText("2");
    EXPECT_EQ(finish(), "");
    EXPECT_EQ(stored_record(stored().lastKey()).response_text, " - ");
    EXPECT_EQ(stored_record(stored().lastKey()).account_id, 0);
}

TEST_F(RecordPage, RefusedInputGivesItsMessageAndChangesNothing) {
    add_accounts();
    open_data_tab();
    data_tab().head->btn_new_record->click();
    choose_account(account_index("Alpha"));
    struct Case {
        QString hours;
        QString response;
        QString message;
    };
    const Case cases[] = {
        {"", "ok", "nbr_for_hour_fields"},
        {"abc", "ok", "nbr_for_hour_fields"},
        {"nan", "ok", "nbr_for_hour_fields"},
        {"inf", "ok", "nbr_for_hour_fields"},
        {"-1", "ok", "nbr_for_hour_fields"},
        // Bounded as an hours budget is.
        {"1000001", "ok", "nbr_for_hour_fields"},
        // Read strictly in English: a misplaced grouping comma is no number.
        {"1,5", "ok", "nbr_for_hour_fields"},
        // The hours message wins over the character message.
        {"-2", "a/b", "nbr_for_hour_fields"},
        {"1", "a;b", "response_text_not_allowed_characters"},
        {"1", "#1", "response_text_not_allowed_characters"},
        {"1", "x=y", "response_text_not_allowed_characters"},
        {"1", "a/b", "response_text_not_allowed_characters"},
    };
    for (const Case& c : cases) {
        form().hours_entry->setText(c.hours);
        form().response_cbox->setEditText(c.response);
        EXPECT_EQ(finish(), c.message) << c.hours.toStdString() << " " << c.response.toStdString();
        ASSERT_NE(record_page(), nullptr);
        // The form keeps what was typed.
        EXPECT_EQ(form().hours_entry->text(), c.hours);
        EXPECT_EQ(form().response_cbox->currentText(), c.response);
    }
    EXPECT_TRUE(stored().isEmpty());
    // Going back stores nothing either.
    record_page()->get_head()->band.btn_back->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(record_page(), nullptr);
    EXPECT_TRUE(stored().isEmpty());
}

// A database that refuses the record: the page stays open with what was typed and says so.
TEST_F(RecordPage, ADatabaseThatRefusesTheRecordLeavesTheFormAsTyped) {
    add_accounts();
    open_data_tab();
    data_tab().head->btn_new_record->click();
    choose_account(account_index("Alpha"));
    form().hours_entry->setText("1.5");
    form().response_cbox->setEditText("review");
    ForeignConnection(path("database/Tidrello_Database_User.db")).exec("DROP TABLE passed_times");
    // With its reason beneath (the test tables show the keys).
    EXPECT_EQ(finish(), "failed\nsaving_could_not_write");
    ASSERT_NE(record_page(), nullptr);
    EXPECT_EQ(form().hours_entry->text(), "1.5");
    EXPECT_EQ(form().response_cbox->currentText(), "review");
}

TEST(RecordInput, HoursAreReadInTheInterfaceLanguage) {
    struct Case {
        QString language;
        QString typed;
        std::optional<double> hours;
    };
    const Case cases[] = {
        {"english", "1.5", 1.5},   {"english", "1,234.5", 1234.5}, {"english", "1,5", std::nullopt},
        {"german", "1,5", 1.5},    {"german", "1.234,5", 1234.5},  {"german", "1.5", std::nullopt},
        {"german", " 2 ", 2.0},    {"english", "1e2", 100.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record_input::parse_hours(c.typed, c.language), c.hours)
            << c.language.toStdString() << " " << c.typed.toStdString();
    }
}

TEST_F(RecordPage, EditsEveryFieldOfAStoredRecord) {
    add_accounts();
    add_record(10, 1, QDate(2026, 3, 1), 2.25, 1, "design");
    open_data_tab();
    row_menu_entry(10, "edit");
    ASSERT_NE(record_page(), nullptr);
    CreateEditRecordBody& f = form();
    EXPECT_EQ(record_page()->get_head()->band.lbl_title->text(), "edit_record");
    EXPECT_EQ(f.btn_finish->text(), "complete_editing");
    // The record's own account and date first; its hours, status and text as stored.
    EXPECT_EQ(f.account_cbox->currentText(), "Alpha");
    EXPECT_EQ(f.account_cbox->currentIndex(), 0);
    EXPECT_EQ(items(f.date_cbox).first(), "01.03.2026");
    EXPECT_EQ(items(f.date_cbox).size(), 31);
    EXPECT_EQ(f.hours_entry->text(), "2.25");
    EXPECT_EQ(f.status_cbox->currentText(), "booked");
    EXPECT_EQ(f.response_cbox->currentText(), "design");
    ASSERT_NE(f.lbl_booked_note, nullptr);
    EXPECT_EQ(f.lbl_booked_note->text(), "time_already_booked");

    choose_account(account_index("Ext"));
    // Ext is not bookable but books externally.
    EXPECT_EQ(items(f.status_cbox), QStringList({"booked"}));
    choose_account(account_index(QString::fromUtf8("Alpha   \u2B9E   Sub")));
    f.date_cbox->setCurrentText("10.02.2026");
    f.hours_entry->setText("3");
    f.status_cbox->setCurrentText("not_booked");
    f.response_cbox->setEditText("review ");
    EXPECT_EQ(finish(), "");
    EXPECT_EQ(stored_record(10), (PassedTimeRecord{10, 2, 2026, 2, 10, 3.0, 0, "review "}));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(row_ids(QDate(2026, 2, 10)), QList<int>({10}));
    EXPECT_TRUE(row_ids(QDate(2026, 3, 1)).isEmpty());
}

TEST_F(RecordPage, EditingKeepsTheStoredHoursUnlessTheirTextChanges) {
    struct Case {
        const char* language;
        const char* typed;  // nothing: the field as the page filled it
        double stored;
    };
    // The field shows the stored 1234.5678 rounded; only a changed text may change the hours.
    const Case cases[] = {
        {"english", nullptr, 1234.5678},
        {"german", nullptr, 1234.5678},
        {"english", "1234.57", 1234.57},
        {"german", "1.234,5", 1234.5},
    };
    add_accounts();
    open_data_tab();
    for (const Case& c : cases) {
        add_record(10, 1, QDate(2026, 3, 1), 1234.5678, 1, "design");
        switch_language(c.language);
        data_tab().reload();
        row_menu_entry(10, dm->language_text("edit"));
        ASSERT_NE(record_page(), nullptr);
        EXPECT_EQ(form().hours_entry->text(), c.language == QString("german") ? "1.234,57" : "1,234.57");
        if (c.typed != nullptr) {
            form().hours_entry->setText(c.typed);
        }
        form().response_cbox->setEditText("review");
        EXPECT_EQ(finish(), "");
        EXPECT_EQ(stored_record(10), (PassedTimeRecord{10, 1, 2026, 3, 1, c.stored, 1, "review"}))
            << c.language << " " << (c.typed != nullptr ? c.typed : "untouched");
        db().delete_passed_time_by_passed_id(10);
    }
}

TEST_F(RecordPage, EditingARecordOfAClosedAccountKeepsIt) {
    add_accounts();
    AccountRecord closed = main_record(5, "Closed", " - ", 1);
    closed.status = "closed";
    EXPECT_TRUE(db().add_account(closed));
    add_record(10, 5, kToday, 1.0);
    open_data_tab();
    row_menu_entry(10, "edit");
    CreateEditRecordBody& f = form();
    EXPECT_EQ(f.account_cbox->itemText(0), "Closed");
    EXPECT_EQ(items(f.account_cbox).count("Closed"), 1);
    EXPECT_EQ(f.status_cbox->currentText(), "not_booked");
    EXPECT_EQ(f.lbl_booked_note, nullptr);
    f.hours_entry->setText("4");
    EXPECT_EQ(finish(), "");
    EXPECT_EQ(stored_record(10).account_id, 5);
    EXPECT_DOUBLE_EQ(stored_record(10).hours, 4.0);
}

TEST_F(RecordPage, TwoAccountsOfOneNameStoreOnTheChosenOne) {
    add_main(1, "Same", "A", 1);
    add_main(2, "Same", "B", 1);
    open_data_tab();
    data_tab().head->btn_new_record->click();
    QStringList accounts = items(form().account_cbox);
    ASSERT_EQ(accounts.count("Same"), 2);
    int first = static_cast<int>(accounts.indexOf("Same"));
    // The group order puts account 1 (group A) first.
    choose_account(first);
    form().hours_entry->setText("1");
    EXPECT_EQ(finish(), "");
    EXPECT_EQ(stored_record(stored().lastKey()).account_id, 1);

    data_tab().head->btn_new_record->click();
    choose_account(static_cast<int>(items(form().account_cbox).lastIndexOf("Same")));
    form().hours_entry->setText("2");
    EXPECT_EQ(finish(), "");
    EXPECT_EQ(stored_record(stored().lastKey()).account_id, 2);
}

// The page in the program's own texts.
class RecordPageTexts : public RecordPage {
protected:
    RecordPageTexts() : RecordPage(true) {}
};

// The arrows beside the page's comboboxes have one colour, whether their field can be changed for the
// chosen account or not, and the eye finds each of them on the page: its strokes stand out by 3 : 1, in
// both styles.
TEST_F(RecordPageTexts, ArrowsHaveOneColourThatStandsOutOnThePage) {
    add_accounts();
    use_real_tables("light");
    open_data_tab();
    data_tab().head->btn_new_record->click();
    ASSERT_NE(record_page(), nullptr);
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        // The default account, whose status and text are fixed, then a sub-account, which has both.
        for (int account : {0, account_index(QString::fromUtf8("Alpha   \u2B9E   Sub"))}) {
            SCOPED_TRACE(std::string(style) + " account " + std::to_string(account));
            choose_account(account);
            CreateEditRecordBody& f = form();
            const QColor colour = f.account_marker->text_color();
            for (MyLabel* arrow : {f.account_marker, f.date_marker, f.status_marker, f.response_marker}) {
                EXPECT_EQ(arrow->text_color().name(), colour.name());
                EXPECT_GE(strongest_contrast(arrow->grab().toImage(), arrow->contentsRect(),
                                             arrow->background_color()),
                          3.0);
            }
        }
    }
}

// The longest messages of the page, in German at the largest font size, wrap within the window.
TEST_F(RecordPageTexts, MessagesWrapWithinTheWindowAtTheLargestFont) {
    add_accounts();
    add_record(10, 1, kToday, 1.0, 1);
    use_real_tables("light");
    app->change_settings("font_size", "12");
    open_data_tab();
    switch_language("german");
    data_tab().head->btn_new_record->click();
    ASSERT_NE(record_page(), nullptr);
    form().hours_entry->setText("-1");
    form().btn_finish->click();
    ASSERT_EQ(form().lbl_message->text(), dm->language_text("nbr_for_hour_fields"));
    EXPECT_TRUE(shows_whole_on_the_page(form().lbl_message));
    if (!shots_folder().isEmpty()) {
        shoot_main_window(shots_folder(), "record_hours_message_german_12.png");
        EXPECT_TRUE(shows_whole_on_the_page(form().lbl_message));
    }
    record_page()->back();
    data_tab().reload();
    row_menu_entry(10, dm->language_text("edit"));
    ASSERT_NE(form().lbl_booked_note, nullptr);
    EXPECT_TRUE(shows_whole_on_the_page(form().lbl_booked_note));
}

// A record whose account row is missing opens with that account, named by its number, as its own; it
// stays there when saved until another account is chosen.
TEST_F(RecordPageTexts, ARecordOfAMissingAccountIsEditedUnderItsNumber) {
    add_accounts();
    add_record(10, 9, kToday, 1.0);
    use_real_tables("light");
    open_data_tab();
    const QString missing = dm->language_text("missing_account").arg(9);
    ASSERT_EQ(missing, "Missing account (number 9)");
    row_menu_entry(10, dm->language_text("edit"));
    ASSERT_NE(record_page(), nullptr);
    EXPECT_EQ(form().account_cbox->currentIndex(), 0);
    EXPECT_EQ(form().account_cbox->currentText(), missing);
    EXPECT_EQ(items(form().account_cbox).count(missing), 1);
    form().hours_entry->setText("4");
    EXPECT_EQ(finish(), "");
    EXPECT_EQ(stored_record(10).account_id, 9);
    EXPECT_DOUBLE_EQ(stored_record(10).hours, 4.0);

    data_tab().reload();
    row_menu_entry(10, dm->language_text("edit"));
    ASSERT_NE(record_page(), nullptr);
    choose_account(account_index("Alpha"));
    EXPECT_EQ(finish(), "");
    EXPECT_EQ(stored_record(10).account_id, 1);
    EXPECT_DOUBLE_EQ(stored_record(10).hours, 4.0);
}

// A record of a sub-account whose main account was lost (a damaged or hand-edited database): the page's
// account box names it as the list does, the missing main account by its stand-in before the arrow.
TEST_F(RecordPageTexts, ARecordOfASubAccountWithoutItsMainShowsTheListsName) {
    add_main(9, "Lost", " - ", 1);
    add_sub(5, 9, "Task 0.1");
    add_record(10, 5, kToday, 1.0);
    ForeignConnection(path("database/Tidrello_Database_User.db")).exec("DELETE FROM accounts WHERE accountid = 9");
    open_data_tab();
    ASSERT_NE(record_row(10), nullptr);
    const QString listed = record_row(10)->name_text();
    EXPECT_EQ(listed, QString::fromUtf8("Missing account (number 9)   \u2B9E   Task 0.1"));
    row_menu_entry(10, dm->language_text("edit"));
    ASSERT_NE(record_page(), nullptr);
    EXPECT_EQ(form().account_cbox->currentText(), listed);
    // Where the open accounts list it again further down, under the same name.
    for (const QString& item : items(form().account_cbox)) {
        if (item.endsWith("Task 0.1")) {
            EXPECT_EQ(item, listed);
        }
    }
}

TEST(RecordInput, DateListsFollowTheCalendar) {
    // 10 January runs back to 1 December of the year before.
    QStringList january = record_input::date_list(QDate(2026, 1, 10));
    EXPECT_EQ(january.size(), 41);
    EXPECT_EQ(january.first(), "10.01.2026");
    EXPECT_EQ(january.last(), "01.12.2025");
    // A leap year's February is offered whole.
    QStringList march = record_input::date_list(QDate(2028, 3, 1), QDate(2028, 2, 29));
    EXPECT_EQ(march.first(), "29.02.2028");
    EXPECT_EQ(march.size(), 1 + 1 + 29);
    for (const char* refused : {"31.04.2026", "29.02.2026", "01.03.26", "01.13.2026", ""}) {
        EXPECT_FALSE(record_input::parse_date(refused)) << refused;
    }
    EXPECT_EQ(record_input::parse_date("29.02.2028"), QDate(2028, 2, 29));
    EXPECT_EQ(record_input::parse_date("1.3.2026"), QDate(2026, 3, 1));
}

TEST_F(RecordPage, RestylesInPlace) {
    add_accounts();
    open_data_tab();
    data_tab().head->btn_new_record->click();
    // The hours field, which every new record needs, shows its yellow frame on the page in both styles.
    auto frame_shows = [this](const char* style) {
        MyEntry* hours = form().hours_entry;
        QImage image = hours->grab().toImage();
        const QColor yellow = QColor::fromString(test_color(style, "highlight_color_yellow"));
        const int w = image.width(), h = image.height();
        for (QPoint at : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)}) {
            EXPECT_EQ(QColor(image.pixel(at)), yellow) << style << " at " << at.x() << "," << at.y();
        }
        EXPECT_NE(yellow.name(), test_color(style, "background_color_grey"));
    };
    frame_shows("light");
    switch_style("dark");
    ASSERT_NE(record_page(), nullptr);
    frame_shows("dark");
    EXPECT_EQ(record_page()->get_head()->band.main_frame->background_color().name(),
              test_color("dark", "header_color_blue"));
}

}  // namespace

// A record whose saving could not be confirmed (another program put a FIFO at the journal's name as the commit
// ended) reached the file; the user leaves the page and enters the same record on a new one, which stores it
// as a record of its own rather than taking it for the first page's try.
TEST_F(RecordPage, ANewPageAfterASavingThatCouldNotBeConfirmedStoresItsOwnRecord) {
    add_accounts();
    open_data_tab();
    activate_window(gui_manager->root);
    auto enter_the_record = [&] {
        data_tab().head->btn_new_record->click();
        ASSERT_NE(record_page(), nullptr);
        choose_account(account_index("Alpha"));
        form().hours_entry->setText("1.5");
    };
    const int before = stored().size();
    enter_the_record();
    QString said;
    {
        const SqliteFault replaced(SqliteFault::Kind::journal_replaced_by_fifo);
        said = finish();
        ASSERT_TRUE(replaced.came());
    }
    EXPECT_TRUE(said.startsWith("could_not_be_confirmed")) << said.toStdString();
    ASSERT_TRUE(QFile::remove(db().db_file_path() + "-journal"));
    EXPECT_EQ(stored().size(), before + 1);
    press_key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(record_page(), nullptr);

    enter_the_record();
    EXPECT_EQ(finish(), QString());
    EXPECT_EQ(stored().size(), before + 2);
}
