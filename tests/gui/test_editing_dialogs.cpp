/*
 * Drives the dialogs that rename an account group, move time records to another day, change an
 * hours budget and delete the user's data, and compares each dialog's state with what ends up in
 * the database or on disk. One fixture fills a small database. The tests then open a dialog
 * through a hook of the tab or by its constructor, type into it and save or leave it. The deletion
 * tests build on that fixture with files on disk and check which of them stay and what the closing
 * message box says. Dialogs are deleted through Qt's deferred deletion, so a test that opens
 * several one after another calls flush() between them.
 */
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QLabel>

#include "core/app.h"
#include "core/data_views.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/edit_dialogs.h"
#include "gui/qt_message_box.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "gui/window_main/main_window.h"
#include "support/foreign_connection.h"
#include "test_capture_fixture.h"

namespace {

// Makes the parent folders first, so the path can also turn a file name into a folder:
// "x.db/inside" gives a folder "x.db". That needs the name to be free, because mkpath cannot
// replace an existing file.
void touch(const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    write_bytes(file, "x");
}

}  // namespace

// Accounts 1, 2 and the closed 6 are in group "Zeta", account 3 is in "alpha". Account 1 has a
// budget of 40 hours and two records. The expected figures and group names in the tests below
// follow from this set, so a change here changes them as well.
class EditingDialogs : public CaptureFixture {
protected:
    EditingDialogs() {
        AccountRecord alpha = main_record(1, "Alpha", "Zeta");
        alpha.available_hours = 40;
        // EXPECT rather than ASSERT, because ASSERT contains a return statement that does not
        // compile in a constructor.
        EXPECT_TRUE(db().add_account(alpha));
        add_main(2, "Beta", "Zeta");
        add_main(3, "Gamma", "alpha");
        add_main(6, "Old", "Zeta");
        // Closed only after it was added, so its row is in the database with group "Zeta" while
        // the capture tab has no row for it. The renaming tests use it to show that the write
        // reaches beyond what the window shows.
        db().account_set_closed(6);
        // The two records add up to 10.0 + 2.3 = 12.3 hours used, which leaves 40 - 12.3 = 27.7 of
        // the budget.
        add_record(1, {2026, 2, 10}, 10.0);
        add_record(1, {2026, 3, 1}, 2.3);
    }
    // Left empty because these tests need tab->hooks to open the real dialogs, which only_dialog()
    // then looks for.
    void install_hooks(CaptureTab&) override {}

    // Takes a new id for each call, so two calls for the same account and day give two rows
    // instead of one changed row.
    void add_record(int account_id, const QDate& day, double hours) {
        EXPECT_TRUE(db().add_passed_times(
            {db().get_new_passedid(), account_id, day.year(), day.month(), day.day(), hours, 0, " - "}));
    }
    // Reads the database and not the window, so a rename counts only once it is written. The
    // window's side is checked separately through clock() and group().
    QString stored_group(int account_id) { return db().get_account_details(account_id).group; }
    // Every stored record as the recorded-times tab hands it to the dialogs.
    QList<RecordView> all_record_views() {
        QList<RecordView> records;
        for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
            // Only the id and the day are set and the rest of the view keeps its defaults. That is
            // enough for EditDataDate in these tests.
            RecordView view;
            view.passed_id = row.passedid;
            view.date_record = row.date_record;
            records.append(view);
        }
        return records;
    }
    // One entry for each record, not for each distinct day, in the order of the query. Two of
    // these lists can therefore be compared directly to show that no record moved.
    QStringList stored_days() {
        QStringList days;
        for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
            days.append(row.date_record.toString());
        }
        return days;
    }
    // Returns null for no dialog and also for two or more, so the callers' ASSERT_NE catches a
    // dialog that did not open as well as one left over from an earlier step.
    template <typename T>
    T* only_dialog() {
        QList<T*> found = dialogs<T>();
        return found.size() == 1 ? found.first() : nullptr;
    }
    // Carries out pending deleteLater() calls at once. No event loop runs in most of these tests,
    // and processEvents() alone does not deliver such deletions, so a QPointer to a closed dialog
    // turns null only after this call.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// ---- renaming a group ----------------------------------------------------------------------------------

TEST_F(EditingDialogs, RenamingAGroupWritesEveryAccountAndMovesTheCaptureRows) {
    open();
    struct Case {
        QString from;
        QString typed;
        bool accepted;
        QString stored;
    };
    // The cases build on each other: each "from" is the group that the case before it left stored,
    // Zeta, then "x;y", then "  padded ", so their order matters. Comma, #, = and / are refused,
    // while a semicolon and outer blanks are kept as typed. An empty name is stored as " - ".
    const Case cases[] = {
        {"Zeta", "Zeta", true, "Zeta"},   {"Zeta", "a,b", false, "Zeta"},
        {"Zeta", "x#y", false, "Zeta"},   {"Zeta", "x=y", false, "Zeta"},
        {"Zeta", "x/z", false, "Zeta"},   {"Zeta", "x;y", true, "x;y"},
        {"x;y", "  padded ", true, "  padded "},
        {"  padded ", "", true, " - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        tab->hooks.edit_group_name(c.from);
        EditGroupName* dialog = only_dialog<EditGroupName>();
        ASSERT_NE(dialog, nullptr);
        // The main window is locked while the dialog is open. The accepted cases below check that
        // saving unlocks it again.
        EXPECT_TRUE(gui_manager->get_root_window_disabled());
        EXPECT_EQ(dialog->get_group_cbox()->currentText(), c.from);
        dialog->get_group_cbox()->setCurrentText(c.typed);
        dialog->save_group_name();
        // Checked for refused names too, where the stored group must still be the old one for all
        // three accounts.
        EXPECT_EQ(stored_group(1), c.stored);
        EXPECT_EQ(stored_group(2), c.stored);
        // Closed accounts move with the open ones.
        EXPECT_EQ(stored_group(6), c.stored);
        if (c.accepted) {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_FALSE(gui_manager->get_root_window_disabled());
            EXPECT_NE(group(c.stored), nullptr);
            EXPECT_EQ(clock(1)->get_group(), c.stored);
            EXPECT_TRUE(work_window_groups().contains(c.stored));
            // When the name was saved unchanged, the old group is also the new one and must still
            // be there, so its absence is checked only after a real change.
            if (c.from != c.stored) {
                EXPECT_EQ(group(c.from), nullptr);
            }
        } else {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->get_error_text(), "group_not_allowed_characters");
            // A refused name leaves the dialog open. Without closing it here, the next round would
            // start with this one still standing.
            dialog->return_window();
        }
        flush();
    }
}

TEST_F(EditingDialogs, RenamingToAnotherGroupsNameMergesThem) {
    open();
    tab->hooks.edit_group_name("Zeta");
    EditGroupName* dialog = only_dialog<EditGroupName>();
    ASSERT_NE(dialog, nullptr);
    // The list: the open accounts' groups sorted, an empty entry, then the groups of closed accounts only.
    QStringList entries;
    for (int i = 0; i < dialog->get_group_cbox()->count(); ++i) {
        entries.append(dialog->get_group_cbox()->itemText(i));
    }
    EXPECT_TRUE(entries.contains("alpha"));
    EXPECT_TRUE(entries.contains("Zeta"));
    // The name of an existing group is taken like any other: accounts 1, 2 and 6 join account 3 in
    // "alpha", and "Zeta" has no member left.
    dialog->get_group_cbox()->setCurrentText("alpha");
    dialog->save_group_name();
    for (int id : {1, 2, 3, 6}) {
        EXPECT_EQ(stored_group(id), "alpha") << id;
    }
    EXPECT_EQ(group("Zeta"), nullptr);
    // Three rows for accounts 1, 2 and 3. Account 6 is stored in the group as well but is closed
    // and has no row here.
    EXPECT_EQ(group("alpha")->get_main_account_frame_list().size(), 3);
}

// ---- moving records ---------------------------------------------------------------------------------------

TEST_F(EditingDialogs, MovingRecordsTakesAnyCalendarDateAndNothingElse) {
    open();
    QList<RecordView> records;
    for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
        if (row.date_record == QDate(2026, 3, 1)) {
            RecordView view;
            view.passed_id = row.passedid;
            view.date_record = row.date_record;
            records.append(view);
        }
    }
    // A second record on the day that already holds the fixture's 2.3 hours, so that the dialog
    // gets two records with one common date.
    add_record(1, {2026, 3, 1}, 1.0);
    for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
        // The hours keep the 2.3 record, already in the list from the first loop, from being added
        // twice. The comparison with == works because 1.0 has an exact binary form.
        if (row.date_record == QDate(2026, 3, 1) && row.hours == 1.0) {
            RecordView view;
            view.passed_id = row.passedid;
            view.date_record = row.date_record;
            records.append(view);
        }
    }
    ASSERT_EQ(records.size(), 2);
    // Counts the dialog's callback to its opener. A refused date must not run it, and a save must
    // run it once, however many records it moves.
    int reloads = 0;
    auto* dialog = new EditDataDate(*app, *gui_manager, tab->dialog_opener(), records, [&] { ++reloads; });
    MyCombobox* dates = dialog->get_date_cbox();
    // The records' own date, then today back to the first of the previous month (today is 2 March 2026).
    ASSERT_EQ(dates->count(), 1 + 2 + 28);
    // Index 0 is the records' own date, 1 and 2 are 2 and 1 March, and the 28 days of February
    // fill 3 to 30. The first of March is therefore listed twice, once as the records' date and
    // once as a day of the range.
    EXPECT_EQ(dates->itemText(0), "01.03.2026");
    EXPECT_EQ(dates->itemText(1), "02.03.2026");
    EXPECT_EQ(dates->itemText(3), "28.02.2026");
    EXPECT_EQ(dates->itemText(30), "01.02.2026");
    EXPECT_EQ(dates->currentText(), "01.03.2026");

    // In turn: no date at all, a day that February lacks, a year of two digits, a thirteenth
    // month, and a valid date with text after it. The dialog must stay open after each, since the
    // same one is used for the next.
    for (const char* refused : {"abc", "31.02.2026", "1.3.26", "01.13.2026", "01.03.2026 x"}) {
        dates->setCurrentText(refused);
        dialog->save_new_date();
        EXPECT_TRUE(dialog->isVisible()) << refused;
        EXPECT_EQ(reloads, 0) << refused;
        // Said in words, not ignored.
        EXPECT_EQ(dialog->get_error_text(), "date_not_valid") << refused;
    }
    // A day typed by hand, in the future and with single digits, is taken.
    dates->setCurrentText("5.1.2027");
    // The day comes first, so "5.1.2027" is 5 January 2027 and not 1 May. It is not in the list
    // either, which shows that the list only offers days and does not limit them.
    dialog->save_new_date();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(dialog->isVisible());
    int moved = 0;
    for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
        if (row.date_record == QDate(2027, 1, 5)) {
            ++moved;
        }
        // No row may be left on the old day: the records are moved, not copied. The record of 10
        // February was not handed to the dialog and is in neither count.
        EXPECT_NE(row.date_record, QDate(2026, 3, 1));
    }
    EXPECT_EQ(moved, 2);
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
}

TEST_F(EditingDialogs, AMoveTheDatabaseRefusesIsSaidAndTheRecordsStay) {
    open();
    const QList<RecordView> records = all_record_views();
    int reloads = 0;
    auto* dialog = new EditDataDate(*app, *gui_manager, tab->dialog_opener(), records.mid(0, 1), [&] { ++reloads; });
    // Any write now fails; the records stay on their days.
    ForeignConnection(path("database/Tidrello_Database_User.db"))
        .exec("CREATE TRIGGER refuse BEFORE UPDATE ON passed_times BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger is stored in the database file, so it also stops the program's own connection.
    // It aborts updates of passed_times, which is the write that a move needs, while the reads
    // further down still work.
    dialog->get_date_cbox()->setCurrentText("05.01.2027");
    dialog->save_new_date();
    EXPECT_TRUE(dialog->isVisible());
    // With its reason beneath (the test tables show the keys).
    EXPECT_EQ(dialog->get_error_text(), "failed\nsaving_could_not_write");
    EXPECT_EQ(reloads, 0);
    for (const RecordTableRow& row : db().get_passed_times_with_accounts()) {
        EXPECT_NE(row.date_record, QDate(2027, 1, 5));
    }
    // The failed save left the dialog open, so it is closed by hand here. The main window must be
    // unlocked after that way out too.
    dialog->return_window();
    flush();
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
}

// The editing dialogs open with the focus in their field; Escape goes back and writes nothing.
TEST_F(EditingDialogs, EscapeFromTheFieldGoesBackWithoutWriting) {
    open();
    // One table entry for each dialog, so a single loop can test all three. The functions take the
    // common base DialogFrame and cast to the type that the same entry opened, so "open" and
    // "field" of an entry must belong together.
    struct Case {
        const char* name;
        std::function<DialogFrame*()> open;
        std::function<QWidget*(DialogFrame*)> field;
        std::function<void(QWidget*)> type;
    };
    // Shared by the callbacks of all three dialogs, so one check at the end covers them.
    int after = 0;
    const QList<RecordView> records = all_record_views();
    const Case cases[] = {
        {"group",
         [&] { return new EditGroupName(*app, *gui_manager, tab->dialog_opener(), "Zeta", [&](const QString&) { ++after; }); },
         [](DialogFrame* d) { return static_cast<QWidget*>(static_cast<EditGroupName*>(d)->get_group_cbox()); },
         [](QWidget* w) { static_cast<MyCombobox*>(w)->setCurrentText("Renamed"); }},
        {"date",
         [&] { return new EditDataDate(*app, *gui_manager, tab->dialog_opener(), records, [&] { ++after; }); },
         [](DialogFrame* d) { return static_cast<QWidget*>(static_cast<EditDataDate*>(d)->get_date_cbox()); },
         [](QWidget* w) { static_cast<MyCombobox*>(w)->setCurrentText("05.01.2027"); }},
        {"budget",
         [&] { return new EditRemainingTime(*app, *gui_manager, tab->dialog_opener(), static_cast<MainAccountClock&>(*clock(1)), [&] { ++after; }); },
         [](DialogFrame* d) { return static_cast<QWidget*>(static_cast<EditRemainingTime*>(d)->get_entry()); },
         [](QWidget* w) { static_cast<MyEntry*>(w)->setText("3"); }},
    };
    const QStringList days_before = stored_days();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A QPointer turns null when the dialog is deleted, which lets the test tell a closed and
        // deleted dialog from one that is only hidden.
        QPointer<DialogFrame> dialog = c.open();
        // Gives the dialog a chance to finish opening and to place its focus before the focus is
        // read.
        QCoreApplication::processEvents();
        QWidget* field = c.field(dialog);
        EXPECT_EQ(dialog->focusWidget(), field);
        // Changes the field first, so that there is something a wrong save could write. With the
        // field untouched, the checks after the loop would prove little.
        c.type(field);
        // The key goes to the focused field and not to the dialog, as it does for a user. The
        // field has to let Escape through for the dialog to close.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        flush();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_FALSE(gui_manager->get_root_window_disabled());
    }
    EXPECT_EQ(after, 0);
    EXPECT_EQ(stored_group(1), "Zeta");
    EXPECT_EQ(db().get_account_details(1).available_hours, 40);
    EXPECT_EQ(stored_days(), days_before);
}

// Return in the field presses apply, as in a dialog with a default button: the typed text is what is
// stored, also where the list holds an entry that differs only in case.
TEST_F(EditingDialogs, ReturnInTheFieldApplies) {
    open();
    int after = 0;
    const QList<RecordView> records = all_record_views();
    struct Case {
        const char* name;
        std::function<DialogFrame*()> open;
        QString typed;
        std::function<bool()> stored;
    };
    // The cases run in this order on one database. Moving the records changes their days but not
    // their hours, so account 1 still has 12.3 hours used when its budget is typed: 3 remaining +
    // 12.3 used = 15.3. In the first case account 3 must keep "alpha" while account 1 gets
    // "ALPHA", so the two stay separate groups.
    const Case cases[] = {
        {"group",
         [&] { return new EditGroupName(*app, *gui_manager, tab->dialog_opener(), "Zeta", [&](const QString&) { ++after; }); },
         "ALPHA", [&] { return stored_group(1) == "ALPHA" && stored_group(3) == "alpha"; }},
        {"date",
         [&] { return new EditDataDate(*app, *gui_manager, tab->dialog_opener(), records, [&] { ++after; }); },
         "05.01.2027",
         [&] { return stored_days() == QStringList(records.size(), QDate(2027, 1, 5).toString()); }},
        {"budget",
         [&] { return new EditRemainingTime(*app, *gui_manager, tab->dialog_opener(), static_cast<MainAccountClock&>(*clock(1)), [&] { ++after; }); },
         "3", [&] { return db().get_account_details(1).available_hours == 3 + 12.3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<DialogFrame> dialog = c.open();
        QCoreApplication::processEvents();
        QWidget* field = dialog->focusWidget();
        // The group and date fields are editable comboboxes, the budget field is a plain line
        // edit. The old text is selected or cleared first so that the typed text replaces it. It
        // is typed key by key, not set, so that any completion in the combobox has its chance to
        // change "ALPHA".
        if (auto* combobox = qobject_cast<QComboBox*>(field)) {
            combobox->lineEdit()->selectAll();
            QTest::keyClicks(field, c.typed);
        } else {
            static_cast<QLineEdit*>(field)->clear();
            QTest::keyClicks(field, c.typed);
        }
        QTest::keyClick(field, Qt::Key_Return);
        flush();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(c.stored());
        EXPECT_FALSE(gui_manager->get_root_window_disabled());
    }
    // One callback from each of the three saves.
    EXPECT_EQ(after, 3);
}

// A held Return chooses once, with its first press: the repeats that follow, reaching a dialog that the
// press opened, apply nothing and close nothing, in the field or on a focused button.
TEST_F(EditingDialogs, TheRepeatsOfAHeldReturnChooseNothing) {
    open();
    int after = 0;
    const QList<RecordView> records = all_record_views();
    struct Case {
        const char* name;
        std::function<DialogFrame*()> open;
        std::function<void(QWidget*)> type;
    };
    const Case cases[] = {
        {"group",
         [&] { return new EditGroupName(*app, *gui_manager, tab->dialog_opener(), "Zeta", [&](const QString&) { ++after; }); },
         [](QWidget* w) { static_cast<MyCombobox*>(w)->setCurrentText("Renamed"); }},
        {"date",
         [&] { return new EditDataDate(*app, *gui_manager, tab->dialog_opener(), records, [&] { ++after; }); },
         [](QWidget* w) { static_cast<MyCombobox*>(w)->setCurrentText("05.01.2027"); }},
        {"budget",
         [&] { return new EditRemainingTime(*app, *gui_manager, tab->dialog_opener(), static_cast<MainAccountClock&>(*clock(1)), [&] { ++after; }); },
         [](QWidget* w) { static_cast<MyEntry*>(w)->setText("3"); }},
    };
    // Builds the key event by hand because QTest::keyClick has no way to mark a press as a repeat.
    // The last argument sets that mark, and only a press is sent, with no release, as while a key
    // is held down.
    auto held_return = [](QWidget* target) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(target, &repeat);
        QCoreApplication::processEvents();
    };
    const QStringList days_before = stored_days();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<DialogFrame> dialog = c.open();
        QCoreApplication::processEvents();
        QWidget* field = dialog->focusWidget();
        // Puts in a value that apply would accept, so a repeat that did apply would show in the
        // database and in the counter.
        c.type(field);
        held_return(field);
        flush();
        // ASSERT and not EXPECT, because the following lines use the dialog and would go through a
        // null pointer if the repeat had closed it.
        ASSERT_FALSE(dialog.isNull());
        // On the focused apply button.
        QWidget* apply = nullptr;
        for (QWidget* button : dialog->get_buttons()) {
            // The test's language table returns keys as texts, so the button is found by the key
            // "apply".
            if (static_cast<QPushButton*>(button)->text() == "apply") {
                apply = button;
            }
        }
        ASSERT_NE(apply, nullptr);
        apply->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(dialog->focusWidget(), apply);
        held_return(apply);
        flush();
        ASSERT_FALSE(dialog.isNull());
        // The dialog still listens after the ignored repeats: an ordinary Escape closes it, which
        // also clears the way for the next case.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        flush();
        EXPECT_TRUE(dialog.isNull());
    }
    EXPECT_EQ(after, 0);
    EXPECT_EQ(stored_group(1), "Zeta");
    EXPECT_EQ(db().get_account_details(1).available_hours, 40);
    EXPECT_EQ(stored_days(), days_before);
}

// Return on a focused button presses that button, not apply.
TEST_F(EditingDialogs, ReturnOnAFocusedButtonPressesThatButton) {
    open();
    QPointer<DialogFrame> dialog =
        new EditGroupName(*app, *gui_manager, tab->dialog_opener(), "Zeta", [](const QString&) {});
    QCoreApplication::processEvents();
    // If Return ran apply here, this name would be stored. The group still being "Zeta" at the end
    // shows that the back button was pressed.
    static_cast<EditGroupName*>(dialog.data())->get_group_cbox()->setCurrentText("Renamed");
    // Tab from the field to the back button.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    // Makes sure Tab went where the test expects. With another button in focus, the Return below
    // would test something else.
    ASSERT_EQ(static_cast<QPushButton*>(dialog->focusWidget())->text(), "back");
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    flush();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(stored_group(1), "Zeta");
}

// The ⓘ beside the group name is reached by Tab, and while the keyboard is there it shows its tip, as the
// pointer does; the next Tab takes the tip away.
TEST_F(EditingDialogs, TheGroupNamesInformationMarkShowsItsTipWhenTabReachesIt) {
    open();
    QPointer<DialogFrame> dialog =
        new EditGroupName(*app, *gui_manager, tab->dialog_opener(), "Zeta", [](const QString&) {});
    // Qt gives keyboard focus, and the focus events that go with it, to a widget of the active
    // window, and the tip depends on the mark receiving the focus.
    dialog->activateWindow();
    QCoreApplication::processEvents();
    CreateToolTip* tip = nullptr;
    for (CreateToolTip* candidate : dialog->findChildren<CreateToolTip*>()) {
        // The dialog may own several tips, so the one wanted is picked by its text. Its widget is
        // then the mark that Tab has to reach.
        if (candidate->text == dm->language_text("edit_group_name")) {
            tip = candidate;
        }
    }
    ASSERT_NE(tip, nullptr);
    QWidget* mark = tip->get_widget();
    // At most ten Tabs, so a mark that cannot be reached fails at the ASSERT below instead of
    // keeping the loop running.
    for (int i = 0; i < 10 && dialog->focusWidget() != mark; ++i) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(dialog->focusWidget(), mark);
    // The test moves the scheduler's time itself, so the delay before the tip appears costs no
    // real waiting.
    scheduler.advance(500);
    ASSERT_NE(tip->get_tip_window(), nullptr);
    EXPECT_TRUE(tip->get_tip_window()->isVisible());
    ASSERT_NE(tip->get_label(), nullptr);
    EXPECT_EQ(tip->get_label()->text(), dm->language_text("edit_group_name"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    // Checked without moving the time on: the tip has to be gone as soon as the focus leaves.
    EXPECT_EQ(tip->get_tip_window(), nullptr);
    // The mark is the last stop in the Tab order, so the next Tab goes round to the name field.
    EXPECT_EQ(dialog->focusWidget(), static_cast<EditGroupName*>(dialog.data())->get_group_cbox());
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    flush();
}

// ---- hours budget ----------------------------------------------------------------------------------------

TEST_F(EditingDialogs, BudgetFollowsTheRemainingHoursTyped) {
    open();
    tab->hooks.edit_remaining_time(*clock(1));
    EditRemainingTime* dialog = only_dialog<EditRemainingTime>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->get_hours_used(), 12.3);
    // The rows are the account's name, its budget, the hours used and the hours left. The last is
    // 40 - 12.3 = 27.7 and carries a plus sign. The leading blanks belong to the texts.
    EXPECT_EQ(dialog->get_value_texts(),
              QStringList({"  Alpha", "  40.0", "  12.3 hours_abbreviation", "+27.7 hours_abbreviation"}));
    struct Case {
        QString typed;
        QString result;
        QString error;
    };
    // The result is the typed remaining hours plus the 12.3 used: 10 gives 22.3, -5 gives 7.3 and
    // -12.3 gives 0. For -20 the sum would be -7.7, and a budget below zero is refused. An empty
    // entry counts as 0 in the preview, and blanks around a number do not matter. Two blanks stand
    // for "nothing to show" in both the result and the error.
    const Case cases[] = {
        {"10", "  22.3 hours_abbreviation", "  "},
        {"", "  12.3 hours_abbreviation", "  "},
        {"  -5 ", "  7.3 hours_abbreviation", "  "},
        {"-12.3", "  0 hours_abbreviation", "  "},
        {"-20", "  ", "invalid_remaining_time"},
        {"abc", "  ", "nbr_for_hour_fields"},
        // A comma is no decimal mark in English: refused rather than read as 15.
        {"1,5", "  ", "nbr_for_hour_fields"},
    };
    for (const Case& c : cases) {
        dialog->get_entry()->setText(c.typed);
        dialog->preview();
        EXPECT_EQ(dialog->get_result_text(), c.result) << c.typed.toStdString();
        EXPECT_EQ(dialog->get_error_text(), c.error) << c.typed.toStdString();
    }
    // Refused input writes nothing and keeps the dialog.
    dialog->save_new_available_hours();
    // The entry still holds "1,5" from the last case, so this save was tried with refused input.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(db().get_account_details(1).available_hours, 40);

    dialog->get_entry()->setText("10");
    dialog->save_new_available_hours();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NEAR(db().get_account_details(1).available_hours, 22.3, 1e-9);
    // The open window's clock has to take over the new budget as well, not only the database.
    EXPECT_NEAR(clock(1)->get_available_hours(), 22.3, 1e-9);
    // Removes the closed dialog before the hook opens a second one for the same account.
    flush();

    // A new budget of exactly zero removes the budget.
    tab->hooks.edit_remaining_time(*clock(1));
    dialog = only_dialog<EditRemainingTime>();
    ASSERT_NE(dialog, nullptr);
    // -12.3 remaining plus 12.3 used is zero. Account 1 is then stored with 0 hours, in the
    // database and in its clock.
    dialog->get_entry()->setText("-12.3");
    dialog->save_new_available_hours();
    EXPECT_DOUBLE_EQ(db().get_account_details(1).available_hours, 0);
    EXPECT_DOUBLE_EQ(clock(1)->get_available_hours(), 0);
}

// The entry opens empty and focused: a Return by reflex keeps the budget; a typed value applies.
TEST_F(EditingDialogs, ReturnOnTheBlankBudgetEntryKeepsTheBudget) {
    open();
    tab->hooks.edit_remaining_time(*clock(1));
    QPointer<EditRemainingTime> dialog = only_dialog<EditRemainingTime>();
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog->focusWidget(), dialog->get_entry());
    // The preview reads a blank entry as 0, which would cut the budget from 40 to 12.3. Return on
    // a blank entry must therefore neither save nor close, and an entry of blanks alone is treated
    // like an empty one.
    for (const QString blank : {"", "   "}) {
        dialog->get_entry()->setText(blank);
        QTest::keyClick(dialog->get_entry(), Qt::Key_Return);
        flush();
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_DOUBLE_EQ(db().get_account_details(1).available_hours, 40);
    }
    // Typed behind the three blanks left from the loop, so the entry holds "   0". A zero that is
    // really typed does count: 0 + 12.3 gives the new budget.
    QTest::keyClicks(dialog->get_entry(), "0");
    QTest::keyClick(dialog->get_entry(), Qt::Key_Return);
    flush();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_NEAR(db().get_account_details(1).available_hours, 12.3, 1e-9);
}

TEST_F(EditingDialogs, TheNewBudgetIsTheRemainingHoursPlusTheHoursUsed) {
    struct Case {
        int id;
        double budget;
        double used;
        const char* typed;
    };
    // Working through the stored budget left a residue: the first was refused, the second left 1e-16.
    const Case cases[] = {{7, 0.9, 0.3, "-0.3"}, {8, 0.9, 0.2, "-0.2"}};
    for (const Case& c : cases) {
        AccountRecord record = main_record(c.id, "Small");
        record.available_hours = c.budget;
        ASSERT_TRUE(db().add_account(record));
        add_record(c.id, {2026, 2, 11}, c.used);
    }
    // Comes after the accounts are stored, so that the window has a clock for each of them when
    // the loop below asks for it.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The dialog takes a MainAccountClock. The cast gives null for a missing clock or one of
        // another type, and the ASSERT then stops the test before the pointer is used.
        auto* small = dynamic_cast<MainAccountClock*>(clock(c.id));
        ASSERT_NE(small, nullptr);
        // An empty callback is allowed: the save further down goes through without one.
        auto* dialog = new EditRemainingTime(*app, *gui_manager, tab->dialog_opener(), *small, {});
        dialog->get_entry()->setText(c.typed);
        dialog->preview();
        EXPECT_EQ(dialog->get_error_text(), "  ");
        EXPECT_EQ(dialog->get_result_text(), "  0 hours_abbreviation");
        dialog->save_new_available_hours();
        // Compared exactly, with no tolerance. The typed -0.3 and the used 0.3 are the same binary
        // number with opposite signs, so their sum is 0.0 with no remainder. A detour through 0.9
        // - 0.3 would bring in rounding.
        EXPECT_EQ(db().get_account_details(c.id).available_hours, 0.0);
        flush();
    }
}

TEST_F(EditingDialogs, BudgetFiguresUseTheLocalesDigitGrouping) {
    // Brings the hours used by account 1 to 12.3 + 1222.2 = 1234.5, enough to need a group mark.
    add_record(1, {2026, 2, 12}, 1222.2);
    open();
    tab->hooks.edit_remaining_time(*clock(1));
    EditRemainingTime* dialog = only_dialog<EditRemainingTime>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_value_texts()[2], "  1,234.5 hours_abbreviation");
    // With 0 hours remaining, the new budget equals the hours used, so the result has to show the
    // same grouped figure as the row above it.
    dialog->get_entry()->setText("0");
    dialog->preview();
    EXPECT_EQ(dialog->get_result_text(), "  1,234.5 hours_abbreviation");
}

TEST_F(EditingDialogs, BudgetIsReadInTheGermanNumberForm) {
    open();
    // Switched before the dialog opens, so its texts and its reading of numbers are both German.
    // The prefix "de:" in the expected texts marks the entries of the German test table.
    switch_language("german");
    tab->hooks.edit_remaining_time(*clock(1));
    EditRemainingTime* dialog = only_dialog<EditRemainingTime>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_value_texts()[2], "  12,3 de:hours_abbreviation");
    // The same "1,5" is refused in the English test. Here it is one and a half hours, and 1.5 +
    // 12.3 = 13.8.
    dialog->get_entry()->setText("1,5");
    dialog->preview();
    EXPECT_EQ(dialog->get_result_text(), "  13,8 de:hours_abbreviation");
    // A point is a group mark in German: "1.5" is refused instead of being read as 15.
    dialog->get_entry()->setText("1.5");
    dialog->preview();
    EXPECT_EQ(dialog->get_error_text(), "de:nbr_for_hour_fields");
}

TEST_F(EditingDialogs, WithoutABudgetNoHoursAreLeft) {
    open();
    auto* beta = dynamic_cast<MainAccountClock*>(clock(2));
    ASSERT_NE(beta, nullptr);
    auto* dialog = new EditRemainingTime(*app, *gui_manager, tab->dialog_opener(), *beta, {});
    EXPECT_EQ(dialog->get_value_texts()[1], "  0.0");
    // Account 2 has neither a budget nor records, so the hours left are a plain 0 without the plus
    // sign that account 1's 27.7 carries.
    EXPECT_EQ(dialog->get_value_texts()[3], " 0 hours_abbreviation");
    dialog->return_window();
}

// ---- deleting all data --------------------------------------------------------------------------------

class DeletingAllData : public EditingDialogs {
protected:
    // Lays out files that the deletion has to tell apart. The login file, the database copies and
    // the link in the autostart folder have to go. The two .txt files lie in the database folder
    // and must stay and be named. The desktop link and the login file in "second backup" lie
    // outside it and must stay without being mentioned.
    DeletingAllData() {
        // The folder that the test platform reports as the system's autostart folder. The deletion
        // looks for the program's link there.
        platform.start_up = path("autostart");
        for (const char* name :
             {"login.json", "database/Tidrello_Database_User_backup.db",
              "database/Tidrello_Database_User_backup_2.db",
              "database/previous version/Tidrello_Database_User.db", "database/previous version/login.json",
              "autostart/Tidrello_Link.desktop", "database/notes.txt", "database/previous version/other.txt",
              "desktop/Tidrello.desktop", "second backup/login.json"}) {
            touch(path(name));
        }
    }
    // What the box at the end of the run names as the user's own files that stay in the database folder.
    QString kept_words(const QStringList& names = {"notes.txt", "previous version/other.txt"}) {
        // Builds the exact text: the key first, then one name on each line, relative to the
        // database folder. The order of the names counts, because the tests compare whole strings.
        return "delete_data_database_files_stay\n" + names.join("\n");
    }
    // Confirms as the user does: in the running program, through the dialog's button; `before` runs once
    // the main window stands, `at_question` with the open dialog. The box that follows is shown as the
    // real one is, with a loop of its own; what it showed is returned, with whether it stayed open for the
    // user and whether the main window was gone by then.
    struct SeenBox {
        QString text;
        // Read from within the box's own event loop. It stays false if the box was no longer
        // visible when that loop got to its first timer, as when the end of the program closes it
        // at once.
        bool waited = false;
        bool main_window_gone = false;
    };
    QList<SeenBox> confirm_in_the_running_program(const std::function<void()>& before = {},
                                                  const std::function<void(DeleteDatabase&)>& at_question = {}) {
        dm->start_data_management();
        // Only the screen is replaced here. The tests that use open() count the end of the main
        // loop in main_loop_ends, whereas here the loop has to end in earnest or run_main_window()
        // would not return.
        Gui_Manager::Seams seams;
        seams.screen = &screen;
        // The main loop ends as in the program.
        gui_manager = std::make_unique<Gui_Manager>(*app, *dm, seams);
        QList<SeenBox> seen;
        message_box.on_show = [&](const RecordingMessageBox::Box& box) {
            std::unique_ptr<QDialog> shown = QtMessageBox::make_box(box.title, box.text);
            // Whether the main window is gone is noted before the box's loop starts, so it tells
            // the state at the moment the box is shown.
            SeenBox now{box.text, false, gui_manager->root.isNull()};
            // Fires once exec() runs its loop, notes whether the box is visible and then accepts
            // it, which lets exec() return. Tied to the box, so it cannot fire after the box is
            // destroyed. The references it holds are valid because exec() blocks until then.
            QTimer::singleShot(0, shown.get(), [&] {
                now.waited = shown->isVisible();
                shown->accept();
            });
            shown->exec();
            seen.append(now);
        };
        // Queued before run_main_window() is called, because that call blocks. It runs as soon as
        // the main loop starts.
        QTimer::singleShot(0, [&] {
            close_dialogs();
            if (before) {
                before();
            }
            gui_manager->main_window->open_delete_database(gui_manager->root.data());
            QPushButton* confirm = nullptr;
            if (DeleteDatabase* dialog = only_dialog<DeleteDatabase>()) {
                if (at_question) {
                    at_question(*dialog);
                }
                for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                    if (button->text() == "delete_data") {
                        confirm = button;
                    }
                }
            }
            // Without a button to click nothing would end the main loop. Leaving it with exit()
            // makes the test fail instead of hang.
            if (confirm == nullptr) {
                ADD_FAILURE() << "no delete button";
                QCoreApplication::exit(1);
                return;
            }
            // A click on the real button covers the whole way from the button to the program's
            // end, which a direct call of delete_database() would skip.
            QTest::mouseClick(confirm, Qt::LeftButton);
        });
        gui_manager->run_main_window();
        // The callback holds references to local variables of this method, so it must not outlive
        // the call.
        message_box.on_show = nullptr;
        return seen;
    }
    // Lists the files below the test folder as relative, sorted paths. Lists taken before and
    // after a deletion can thus be compared, and the expected names do not depend on where the
    // temporary folder lies. Linked folders are not entered.
    QStringList files() {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found.append(QDir(dir.path()).relativeFilePath(it.next()));
        }
        found.sort();
        return found;
    }
};

TEST_F(DeletingAllData, RemovesExactlyTheUsersFilesAndEndsTheProgram) {
    open();
    // The day's times are not saved: the program still ends without the exit question.
    ASSERT_FALSE(dm->get_times_saved());
    // Makes sure the settings file is there beforehand. Otherwise its absence afterwards would say
    // nothing about the deletion.
    ASSERT_TRUE(QFileInfo::exists(path("json/settings.json")));
    QStringList before = files();
    gui_manager->main_window->open_delete_database(gui_manager->root.data());
    DeleteDatabase* dialog = only_dialog<DeleteDatabase>();
    ASSERT_NE(dialog, nullptr);
    dialog->delete_database();

    QStringList removed;
    QStringList after = files();
    // What was there before and is missing now. Comparing this with a complete list checks both
    // sides: a file that should have gone is missing from it, and one that should have stayed
    // turns up in it.
    for (const QString& file : before) {
        if (!after.contains(file)) {
            removed.append(file);
        }
    }
    EXPECT_EQ(removed,
              QStringList({"autostart/Tidrello_Link.desktop", "database/Tidrello_Database_User.db",
                           "database/Tidrello_Database_User_backup.db",
                           "database/Tidrello_Database_User_backup_2.db",
                           "database/previous version/Tidrello_Database_User.db",
                           "database/previous version/login.json", "json/settings.json", "login.json"}));
    EXPECT_EQ(main_loop_ends, 1);
    EXPECT_TRUE(dialogs<ExitSavingWindow>().isEmpty());
    EXPECT_TRUE(dialog->get_failed_files().isEmpty());
    // The user's own files in the database folder stay, and the last box says so.
    EXPECT_TRUE(message_box.boxes.isEmpty());
    // delete_database() itself shows no box. The messages are kept until this call, which the
    // tests make by hand where no real main loop runs.
    gui_manager->show_last_words();
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].text, kept_words());
}

TEST_F(DeletingAllData, ADatabaseThatStaysKeepsItsLoginAndIsReported) {
    open();
    // A file that cannot be removed: a folder in the database file's place.
    QFile::remove(path("database/Tidrello_Database_User.db"));
    // QFile::remove does not remove folders, so the deletion fails at this path on every platform
    // and without any change of access rights.
    touch(path("database/Tidrello_Database_User.db/inside"));
    auto* dialog = new DeleteDatabase(*app, *gui_manager, gui_manager->root.data());
    dialog->delete_database();
    gui_manager->show_last_words();
    // The plain path, without an arrow: a target is added only when a link is involved.
    EXPECT_EQ(dialog->get_failed_files(), QStringList({path("database/Tidrello_Database_User.db")}));
    EXPECT_TRUE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QFileInfo::exists(path("json/settings.json")));
    // The backup copy goes although the live database stays. The login file and the settings,
    // checked above, are kept together with the live database.
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User_backup.db")));
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_TRUE(message_box.boxes[0].text.startsWith("delete_data_failed"));
    EXPECT_TRUE(message_box.boxes[0].text.contains(path("database/Tidrello_Database_User.db")));
    EXPECT_EQ(main_loop_ends, 1);
}

TEST_F(DeletingAllData, NothingIsDeletedThroughALink) {
    // A folder outside the test folder that stands for someone else's data. Its files bear the
    // same names as the program's, so a deletion that followed the link would find them.
    QTemporaryDir elsewhere;
    // "previous version" is a link to another folder, and the login file a link to another file.
    for (const char* name : {"Tidrello_Database_User.db", "login.json", "their_login.json"}) {
        write_bytes(elsewhere.filePath(name), "theirs");
    }
    // The fixture's own folder has to make way for the link. Its other.txt goes with it, which is
    // why the expected box below names only notes.txt.
    ASSERT_TRUE(QDir(path("database/previous version")).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), path("database/previous version")));
    ASSERT_TRUE(QFile::remove(path("login.json")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("their_login.json"), path("login.json")));
    open();
    auto* dialog = new DeleteDatabase(*app, *gui_manager, gui_manager->root.data());
    dialog->delete_database();
    gui_manager->show_last_words();

    QDir other(elsewhere.path());
    EXPECT_EQ(other.entryList(QDir::Files, QDir::Name),
              QStringList({"Tidrello_Database_User.db", "login.json", "their_login.json"}));
    for (const QString& name : other.entryList(QDir::Files)) {
        EXPECT_EQ(read_bytes(other.filePath(name)), "theirs") << name.toStdString();
    }
    // The links themselves: the one at the login file's place goes, the linked folder stays a link.
    EXPECT_FALSE(QFileInfo(path("login.json")).isSymLink());
    // exists() looks at a link's target and would also be false for a link that leads nowhere, so
    // the link itself is asked about separately above.
    EXPECT_FALSE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QFileInfo(path("database/previous version")).isSymLink());
    // The live database lies in the real folder and goes as usual. What stays behind the link does
    // not hold it back.
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User.db")));
    // What stays behind the linked folder is named where it lies.
    const QStringList left = {
        path("database/previous version/Tidrello_Database_User.db") + QString::fromUtf8(" → ") +
            other.filePath("Tidrello_Database_User.db"),
        path("database/previous version/login.json") + QString::fromUtf8(" → ") + other.filePath("login.json")};
    EXPECT_EQ(dialog->get_failed_files(), left);
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].text,
              "delete_data_failed\n\n" + left.join("\n") + "\n\n" + kept_words({"notes.txt"}));
}

// A live database that is a link: the link, its target and the login stay, and the box says where the data lies.
TEST_F(DeletingAllData, ALinkedDatabaseStaysWithItsLoginAndItsTargetIsNamed) {
    open();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("data.db");
    ASSERT_TRUE(QFile::rename(path("database/Tidrello_Database_User.db"), target));
    ASSERT_TRUE(QFile::link(target, path("database/Tidrello_Database_User.db")));
    // Read before the deletion, so the comparison afterwards shows that the target was neither
    // removed nor emptied.
    const QByteArray data = read_bytes(target);
    auto* dialog = new DeleteDatabase(*app, *gui_manager, gui_manager->root.data());
    dialog->delete_database();
    gui_manager->show_last_words();
    EXPECT_EQ(read_bytes(target), data);
    EXPECT_TRUE(QFileInfo(path("database/Tidrello_Database_User.db")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QFileInfo::exists(path("json/settings.json")));
    // The form in which the dialog reports a link: its own path, an arrow, then the place where
    // the data lies. The arrow is not ASCII, hence fromUtf8.
    const QString line = path("database/Tidrello_Database_User.db") + QString::fromUtf8(" → ") + target;
    EXPECT_EQ(dialog->get_failed_files(), QStringList{line});
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_EQ(message_box.boxes[0].text, "delete_data_failed\n\n" + line + "\n\n" + kept_words());
    EXPECT_EQ(main_loop_ends, 1);
}

TEST_F(DeletingAllData, ADatabaseBehindALinkedFolderStaysWithItsLoginAndIsReported) {
    open();
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath("database");
    // Moves the whole folder and puts a link in its place. The paths below "database" still lead
    // to the files, but each of them now lies elsewhere.
    ASSERT_TRUE(QDir().rename(path("database"), moved));
    ASSERT_TRUE(QFile::link(moved, path("database")));
    auto* dialog = new DeleteDatabase(*app, *gui_manager, gui_manager->root.data());
    dialog->delete_database();
    gui_manager->show_last_words();
    EXPECT_TRUE(QFileInfo::exists(QDir(moved).filePath("Tidrello_Database_User.db")));
    EXPECT_TRUE(QFileInfo::exists(QDir(moved).filePath("Tidrello_Database_User_backup.db")));
    QStringList left;
    // The copies are tried before the live file.
    for (const char* name : {"Tidrello_Database_User_backup.db", "Tidrello_Database_User_backup_2.db",
                             "Tidrello_Database_User.db", "previous version/Tidrello_Database_User.db",
                             "previous version/login.json"}) {
        // Each file is reported on its own, with its path through the linked folder and the place
        // where it really lies.
        left.append(path(QString("database/") + name) + QString::fromUtf8(" → ") + QDir(moved).filePath(name));
    }
    EXPECT_EQ(dialog->get_failed_files(), left);
    // The login file is not behind the link and could have been removed. It stays because the live
    // database does.
    EXPECT_TRUE(QFileInfo::exists(path("login.json")));
    EXPECT_TRUE(QFileInfo::exists(path("json/settings.json")));
    ASSERT_EQ(message_box.boxes.size(), 1);
    EXPECT_TRUE(message_box.boxes[0].text.startsWith("delete_data_failed"));
}

// A database folder linked to a drive that is not mounted: nothing there could be deleted, or even seen.
// The box names the link and its target, and the login and the settings stay as they were.
TEST_F(DeletingAllData, ADatabaseFolderLinkedToADriveNotMountedIsNamedAndKeepsTheLogin) {
    open();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(elsewhere.filePath("stick")));
    // The files really lie under "stick", while the link made below points to "mount", which does
    // not exist. To the program the folder is therefore a link that leads nowhere, and the test
    // can still look at the files.
    const QString unplugged = elsewhere.filePath("stick/database");
    ASSERT_TRUE(QDir().rename(path("database"), unplugged));
    const QString mount = elsewhere.filePath("mount/database");
    ASSERT_TRUE(QFile::link(mount, path("database")));
    const QStringList kept = QDir(unplugged).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QByteArray login = read_bytes(path("login.json"));
    const QByteArray settings = read_bytes(path("json/settings.json"));
    auto* dialog = new DeleteDatabase(*app, *gui_manager, gui_manager->root.data());
    dialog->delete_database();
    gui_manager->show_last_words();
    const QString line = path("database") + QString::fromUtf8(" → ") + mount;
    // One line for the folder itself and none for single files, because nothing behind a dead link
    // can be listed.
    EXPECT_EQ(dialog->get_failed_files(), QStringList{line});
    ASSERT_EQ(message_box.boxes.size(), 1);
    // Compared as a whole: the box has no part about files that stay in the folder, since their
    // names cannot be read either.
    EXPECT_EQ(message_box.boxes[0].text, "delete_data_failed\n\n" + line);
    EXPECT_TRUE(QFileInfo(path("database")).isSymLink());
    EXPECT_EQ(read_bytes(path("login.json")), login);
    EXPECT_EQ(read_bytes(path("json/settings.json")), settings);
    EXPECT_EQ(QDir(unplugged).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), kept);
    EXPECT_EQ(main_loop_ends, 1);
}

// The open database goes while the other configuration's live file, a link, stays with the login file,
// which names the one that went: the box says what the next start needs.
TEST_F(DeletingAllData, ALinkedDatabaseOfTheOtherConfigurationIsNamedForTheNextStart) {
    open();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("data.sql.gz");
    // Written before the link is made, so the link leads to an existing file and the case differs
    // from the folder whose target is missing.
    write_bytes(target, "theirs");
    const QString linked = path("database/Tidrello_Database_User_crypted.sql.gz");
    ASSERT_TRUE(QFile::link(target, linked));
    auto* dialog = new DeleteDatabase(*app, *gui_manager, gui_manager->root.data());
    dialog->delete_database();
    gui_manager->show_last_words();
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User.db")));
    // The opposite of an ordinary deletion: the open database is gone, yet the login file is kept
    // because another live database file stays.
    EXPECT_TRUE(QFileInfo::exists(path("login.json")));
    const QString line = linked + QString::fromUtf8(" → ") + target;
    EXPECT_EQ(dialog->get_failed_files(), QStringList{line});
    ASSERT_EQ(message_box.boxes.size(), 1);
    // The parts of the box come in a fixed order, separated by empty lines: what could not be
    // deleted, the note about the login file, then the user's own files.
    EXPECT_EQ(message_box.boxes[0].text,
              "delete_data_failed\n\n" + line + "\n\ndelete_data_login_names_deleted\n\n" + kept_words());
}

// In the running program a file that cannot go is told in a box that waits for the user; the program
// ends only once it is closed, and nothing of the day runs under it.
TEST_F(DeletingAllData, InTheRunningProgramTheBoxOfWhatStayedWaitsForTheUser) {
    // A folder in the live database file's place, which cannot be removed as a file.
    const QList<SeenBox> seen = confirm_in_the_running_program([this] {
        // Runs once the main window stands, so the program starts with a proper database file and
        // finds the folder in its place only at the deletion.
        QFile::remove(path("database/Tidrello_Database_User.db"));
        touch(path("database/Tidrello_Database_User.db/inside"));
    });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].waited);
    EXPECT_TRUE(seen[0].main_window_gone);
    EXPECT_EQ(seen[0].text, "delete_data_failed\n\n" + path("database/Tidrello_Database_User.db") + "\n\n" +
                                kept_words());
    // The window must still be gone after the program has ended, not only while the box was shown.
    EXPECT_TRUE(gui_manager->root.isNull());
    EXPECT_TRUE(QFileInfo::exists(path("login.json")));
}

// Both configurations, and the other one's live file cannot go: the box names it and what the next
// start needs, and waits.
TEST_F(DeletingAllData, InTheRunningProgramAStayingDatabaseOfTheOtherConfigurationIsToldAndWaits) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("data.sql.gz");
    write_bytes(target, "theirs");
    const QString linked = path("database/Tidrello_Database_User_crypted.sql.gz");
    // In place before the program starts. The test thereby also covers a start with the other
    // configuration's linked file beside the open database.
    ASSERT_TRUE(QFile::link(target, linked));
    const QList<SeenBox> seen = confirm_in_the_running_program();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].waited);
    EXPECT_TRUE(seen[0].main_window_gone);
    EXPECT_EQ(seen[0].text, "delete_data_failed\n\n" + linked + QString::fromUtf8(" → ") + target +
                                "\n\ndelete_data_login_names_deleted\n\n" + kept_words());
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User.db")));
    EXPECT_TRUE(QFileInfo::exists(path("login.json")));
}

// A damaged file set aside, as the start's notice advises, still holds records: the question names it
// among what stays, and so does the box after the deletion, which waits for the user.
TEST_F(DeletingAllData, TheFilesKeptInTheDatabaseFolderAreNamedInTheQuestionAndAfterIt) {
    write_bytes(path("database/Tidrello_Database_User.damaged"), "records");
    // Capital letters come before small ones in this order, so the damaged file is listed ahead of
    // notes.txt.
    const QStringList kept = {"Tidrello_Database_User.damaged", "notes.txt", "previous version/other.txt"};
    QStringList shown;
    // The first argument is empty because nothing has to be prepared. The second reads the labels
    // while the question is open, since the dialog is confirmed right afterwards.
    const QList<SeenBox> seen = confirm_in_the_running_program({}, [&shown](DeleteDatabase& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            shown.append(label->text());
        }
    });
    // The question must carry the same list as the box after the deletion, so the user reads the
    // names before deciding. On a failure, the label texts found are printed.
    EXPECT_TRUE(shown.contains("delete_data_info\n\n" + kept_words(kept))) << shown.join("|").toStdString();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].waited);
    EXPECT_EQ(seen[0].text, kept_words(kept));
    EXPECT_EQ(read_bytes(path("database/Tidrello_Database_User.damaged")), "records");
    EXPECT_FALSE(QFileInfo::exists(path("database/Tidrello_Database_User.db")));
}

TEST_F(DeletingAllData, ShortcutInTheRememberedFolderGoesWhenTheSystemHasNone) {
    // The test platform now reports no autostart folder, which makes the dialog use the folder
    // remembered in the settings.
    platform.start_up.clear();
    touch(path("remembered/Tidrello_Link.desktop"));
    // Set before the window and the dialog are created, so that the dialog finds it when it looks
    // for the folder.
    app->change_settings("startup_folder", path("remembered"));
    open();
    auto* dialog = new DeleteDatabase(*app, *gui_manager, gui_manager->root.data());
    EXPECT_EQ(dialog->get_start_up_link(), path("remembered"));
    dialog->delete_database();
    EXPECT_FALSE(QFileInfo::exists(path("remembered/Tidrello_Link.desktop")));
    // The fixture's link in "autostart" stays: neither the system nor the setting names that
    // folder any more, and the deletion does not search for links elsewhere.
    EXPECT_TRUE(QFileInfo::exists(path("autostart/Tidrello_Link.desktop")));
    EXPECT_EQ(app->get_setting("startup_folder"), "");
}
