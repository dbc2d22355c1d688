// Pictures of the account page for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
#include "core/app.h"
#include "test_account_page_fixture.h"

namespace {

class AccountPageShots : public AccountPageFixture {
protected:
    AccountPageShots() : AccountPageFixture(true) {}
};

TEST_F(AccountPageShots, FormsInBothStyles) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    add_full_main(1, "Customer portal", "Projects");
    add_sub(2, 1, "U1");
    add_main(3, "Internal meetings", "Admin", 0);
    use_real_tables("light");
    open();
    auto shoot = [this, &folder](const QString& name) { shoot_main_window(folder, name); };
    for (const QString& style : {QString("light"), QString("dark")}) {
        switch_style(style);
        open_new_main();
        form().name_entry->setText("2024");
        form().btn_finish->click();
        shoot("account_new_main_" + style + ".png");
        page()->back();
        menu_entry(1, dm->language_text("edit_time_account"));
        shoot("account_edit_main_" + style + ".png");
        page()->back();
        menu_entry(1, dm->language_text("new_sub_account"));
        shoot("account_new_sub_" + style + ".png");
        page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
