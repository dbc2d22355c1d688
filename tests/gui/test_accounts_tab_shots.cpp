// Pictures of the accounts tab for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
#include "gui/dialogs.h"
#include "test_accounts_tab_fixture.h"

namespace {

class AccountsTabShots : public AccountsTabFixture,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    AccountsTabShots() : AccountsTabFixture(true) {}
};

// Runs once per style and language pair, and skips before any setup when no folder is given. Ids 1
// to 5 set up here are the ones the later steps address.
TEST_P(AccountsTabShots, ResultsMenusAndWarnings) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const auto [style, language] = GetParam();
    // For light and english this gives "_light_english.png", which keeps the four runs from
    // overwriting each other's pictures.
    const QString suffix = QString("_%1_%2.png").arg(style, language);
    add_full_main(1, "Customer portal", "Projects");
    add_sub(2, 1, "Second level");
    add_main(3, "Internal meetings", "Admin", 0);
    AccountRecord closed = main_record(4, QString::fromUtf8("Büro Umzug"), "Projects", 1);
    closed.status = "closed";
    EXPECT_TRUE(db().add_account(closed));
    add_main(5, "Travel");
    use_real_tables(style);
    open();
    switch_language(language);
    enter_tab();
    // The fixture's search() expects keys as the shown text; here real languages are active, so
    // the entry is looked up by its translation, after the language switch.
    MyCombobox* box = at().head->search_cbox;
    int all = box->findText(dm->language_text("all"));
    box->setCurrentIndex(all);
    emit box->activated(all);
    QTest::mouseClick(at().head->btn_search, Qt::LeftButton);
    flush();
    // The plain click selects row 1 and the Ctrl click adds row 3, so the menu picture below
    // covers several accounts.
    press_cell(list_row(1), 1, Qt::LeftButton);
    press_cell(list_row(3), 1, Qt::LeftButton, Qt::ControlModifier);
    enter(list_row(5)->main_frame);
    shoot_main_window(folder, "accounts" + suffix);
    // Ends the hover on row 5 before the next steps.
    leave(list_row(5)->main_frame);

    QMenu* menu = at().option_menu().row_menu().menu();
    press_cell(list_row(3), 1, Qt::RightButton);
    menu->grab().save(folder + "/accounts_menu_multi" + suffix);
    menu->hide();
    // A plain click first replaces the selection of two, so this menu belongs to the closed
    // account alone.
    press_cell(list_row(4), 1, Qt::LeftButton);
    press_cell(list_row(4), 1, Qt::RightButton);
    menu->grab().save(folder + "/accounts_menu_closed" + suffix);
    menu->hide();

    press(list_row(1)->btn_status, Qt::LeftButton);
    // Delivers pending events such as layout requests before the dialog is grabbed. Without
    // exactly one such dialog the picture is left out and the test goes on.
    QCoreApplication::sendPostedEvents();
    if (CloseAccountWarning* warning = only_dialog<CloseAccountWarning>()) {
        warning->grab().save(folder + "/accounts_close_warning" + suffix);
        warning->return_window();
    }
    flush();
    press_cell(list_row(2), 1, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(db().account_set_closed(2));
    // The account was closed directly in the database, so the row has to reload its record to show
    // it.
    list_row(2)->reload_account_dict();
    choose_entry(4, dm->language_text("delete"));
    QCoreApplication::sendPostedEvents();
    if (DeleteAccountWarning* warning = only_dialog<DeleteAccountWarning>()) {
        warning->grab().save(folder + "/accounts_delete_warning" + suffix);
        warning->return_window();
    }
    flush();
    choose_entry(1, dm->language_text("info_about_the_time_account"));
    QCoreApplication::sendPostedEvents();
    if (InfoDictWindow* info = only_dialog<InfoDictWindow>()) {
        info->grab().save(folder + "/accounts_info" + suffix);
    }
    close_dialogs();
}

INSTANTIATE_TEST_SUITE_P(StylesAndLanguages, AccountsTabShots,
                         ::testing::Values(std::pair{"light", "english"}, std::pair{"light", "german"},
                                           std::pair{"dark", "english"}, std::pair{"dark", "german"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here and
                             // needs unique names, such as light_german; the std::string makes +
                             // join text instead of adding pointers.
                             return std::string(info.param.first) + "_" + info.param.second;
                         });

}  // namespace
