// Pictures of the recorded-times tab and the record page for a look by eye: written only when
// TIDRELLO_SHOTS_DIR names a folder.
#include <sys/stat.h>

#include <QFile>

#include "gui/edit_dialogs.h"
#include "gui/window_main/page_create_edit_record/page_create_edit_record_body.h"
#include "support/ordinary_user.h"
#include "test_data_tab_fixture.h"

namespace {

// Drives the recorded-times tab and the record page through clicks and menu entries and saves what
// they show as PNG files. Each test takes its target folder from shots_folder() and skips when
// that is empty. Otherwise it fills the database with accounts and records first, switches to the
// real tables, and just then opens the tab. The second test also checks the messages and the
// stored data after changes that the database folder refuses.
class DataTabShots : public DataTabFixture {
protected:
    DataTabShots() : DataTabFixture(true) {}
};

TEST_F(DataTabShots, TabAndRecordPageInBothStyles) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    AccountRecord portal = main_record(1, "Customer portal", "Projects", 1);
    portal.response_texts = "Design;Review";
    EXPECT_TRUE(db().add_account(portal));
    add_sub(2, 1, "Backend");
    add_main(3, "Internal meetings", "Admin", 0);
    AccountRecord ext = main_record(4, "Support hotline", " - ", 1);
    ext.external_booking = 1;
    EXPECT_TRUE(db().add_account(ext));
    // Seven records over three days on both sides of a month's end: the amounts add up to 7.25 on
    // 2 March, 6.75 on 27 February and 6 on 26 February. Record 4 names account 0, which is none
    // of the accounts added above.
    add_record(1, 1, QDate(2026, 3, 2), 3.5, 0, "Design");
    add_record(2, 2, QDate(2026, 3, 2), 2.0, 1, "Review of the login flow with a rather long response text");
    add_record(3, 3, QDate(2026, 3, 2), 1.25);
    add_record(4, 0, QDate(2026, 3, 2), 0.5);
    add_record(5, 4, QDate(2026, 2, 27), 4.0, 1);
    add_record(6, 1, QDate(2026, 2, 27), 2.75, 1, "Review");
    add_record(7, 3, QDate(2026, 2, 26), 6.0);
    use_real_tables("light");
    open_data_tab();
    for (const QString& style : {QString("light"), QString("dark")}) {
        switch_style(style);
        tabs().change_to_tab(0);
        tabs().change_to_tab(2);
        click_row(2);
        // The row is entered just for this picture and left right after it, so the hover look does
        // not carry over into the later ones.
        enter(record_row(1)->main_frame);
        shoot_main_window(folder, "data_tab_" + style + ".png");
        leave(record_row(1)->main_frame);
        data_tab().head->btn_new_record->click();
        shoot_main_window(folder, "record_page_new_" + style + ".png");
        record_page()->back();
        row_menu_entry(2, dm->language_text("edit"));
        shoot_main_window(folder, "record_page_edit_" + style + ".png");
        record_page()->back();
        // Qt holds back deleteLater() until control returns to the event loop, which does not
        // happen inside this loop. Sending the events here removes such widgets before the next
        // style's pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The parameter is the language name; it also ends each file name, so one language's pictures do
// not overwrite the other's.
class RecordFailureShots : public DataTabShots, public ::testing::WithParamInterface<const char*> {};

// A delete, a move and a record page save that the database folder's permission refuses: each says why
// beneath its "failed", in the user's language.
TEST_P(RecordFailureShots, RefusedChangesSayWhy) {
    const QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const QString language = GetParam();
    add_main(1, "Customer portal", "Projects");
    add_record(1, 1, QDate(2026, 3, 2), 3.5, 0, "Design");
    use_real_tables("light");
    app->change_settings("language_name", language);
    dm->load_language_dict(language);
    open_data_tab();
    auto text = [this](const char* key) { return dm->language_text(key); };
    // Built after the dictionary is loaded, as the texts depend on it. The inner text receives the
    // folder first; the outer one then takes the file path and that finished reason in a single
    // pass.
    const QString reason = QString(text("saving_could_not_write"))
                               .arg(db().db_file_path(), text("saving_reason_no_permission").arg(path("database")));
    const QByteArray database_folder = QFile::encodeName(path("database"));
    // Mode 0555 leaves the folder readable but lets no file be created, renamed or removed in it.
    ASSERT_EQ(::chmod(database_folder.constData(), 0555), 0);
    {
        const OrdinaryUser user;
        row_menu_entry(1, text("delete"));
        press_dialog_button(only_dialog<DeleteRecordWarning>(), text("delete_record"));
        EXPECT_TRUE(info_window_shows(text("failed") + "\n" + reason));
        for (InfoWindow* window : dialogs<InfoWindow>()) {
            window->grab().save(folder + "/record_delete_failed_" + language + ".png");
        }
        shoot_main_window(folder, "record_delete_failed_main_" + language + ".png");
        close_dialogs();

        row_menu_entry(1, text("change_date"));
        EditDataDate* move = only_dialog<EditDataDate>();
        ASSERT_NE(move, nullptr);
        move->get_date_cbox()->setCurrentText("01.03.2026");
        press_dialog_button(move, text("apply"));
        EXPECT_EQ(move->get_error_text(), text("failed") + "\n" + reason);
        move->grab().save(folder + "/record_move_failed_" + language + ".png");
        press_dialog_button(move, text("back"));

        data_tab().head->btn_new_record->click();
        form().hours_entry->setText("2");
        form().btn_finish->click();
        EXPECT_EQ(form().lbl_message->text(), text("failed") + "\n" + reason);
        shoot_main_window(folder, "record_page_save_failed_" + language + ".png");
    }
    // The user object's block has ended before the folder gets its owner's write permission back.
    ASSERT_EQ(::chmod(database_folder.constData(), 0755), 0);
    // One comparison covers all three refusals: record 1 still exists, keeps 2 March instead of 1
    // March, and has no second record beside it.
    EXPECT_EQ(stored(), (QMap<int, QDate>{{1, QDate(2026, 3, 2)}}));
}

INSTANTIATE_TEST_SUITE_P(Languages, RecordFailureShots, ::testing::Values("english", "german"));

}  // namespace
