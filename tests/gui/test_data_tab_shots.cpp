// Pictures of the recorded-times tab and the record page for a look by eye: written only when
// TIDRELLO_SHOTS_DIR names a folder.
#include "test_data_tab_fixture.h"

namespace {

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
        enter(record_row(1)->main_frame);
        shoot_main_window(folder, "data_tab_" + style + ".png");
        leave(record_row(1)->main_frame);
        data_tab().head->btn_new_record->click();
        shoot_main_window(folder, "record_page_new_" + style + ".png");
        record_page()->back();
        row_menu_entry(2, dm->language_text("edit"));
        shoot_main_window(folder, "record_page_edit_" + style + ".png");
        record_page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
