// Pictures of the booking tab for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
#include "core/app.h"
#include "test_booking_fixture.h"

namespace {

// The parameter is the style name, which selects the tables and ends each picture's file name.
class BookingShots : public BookingFixture, public ::testing::WithParamInterface<const char*> {
protected:
    BookingShots() : BookingFixture(true) {}
};

TEST_P(BookingShots, EachViewWithAFewDays) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const QString style = GetParam();
    AccountRecord portal = main_record(1, "Customer portal", "Projects");
    portal.response_code = "CP-2026-17";
    portal.project_label = "P-100";
    portal.description_text = "Portal relaunch";
    ASSERT_TRUE(db().add_account(portal));
    add_sub(2, 1, "Second level");
    add_main(3, "Support hotline", "Projects");
    add_main(4, "Travel");
    // The records lie on four dates: 2 March, 1 March, 27 February and 10 February, so both months
    // have entries. The third record keeps the default " - " as its text, and 1234.5 hours further
    // down gives a wide figure.
    add_record(1, today, 2.5, "Design review");
    add_record(2, today, 1.25, "Ticket 4711");
    add_record(3, today, 0.75);
    add_record(1, today.addDays(-1), 4, "Design review");
    add_record(4, today.addDays(-1), 1234.5, "Trip to Hamburg");
    add_record(3, today.addDays(-3), 3.2, "Phone duty");
    add_record(2, today.addDays(-20), 6, "Ticket 4711");
    use_real_tables(style);
    open_booking("sum");
    app->set_action_state_normal();
    shoot_main_window(folder, "booking_sum_" + style + ".png");
    click_row(row_at(1));
    booking()->change_booking_kind("sum_subaccounts");
    // Widgets awaiting deletion after the change of view go before the next click and picture.
    flush();
    click_row(row_at(2));
    QTest::mouseClick(row_at(0)->btn_booked, Qt::LeftButton);
    // The row is fetched by position again, because a pointer kept from before the booking click
    // might no longer be valid.
    click_row(row_at(2));
    enter(row_at(3)->main_frame);
    shoot_main_window(folder, "booking_sum_subaccounts_" + style + ".png");
    booking()->change_booking_kind("date");
    flush();
    click_row(row_at(0));
    click_row(row_at(1), Qt::ControlModifier);
    auto* view = booking()->get_body()->case_frame->get_frame<BookingByDate>();
    // Index 2 needs at least three day frames, so the records above must keep covering enough
    // dates.
    view->get_day_frame_list()[2]->fold_up_day_records();
    shoot_main_window(folder, "booking_date_" + style + ".png");
}

// Two styles with three pictures each give six files, such as booking_sum_light.png and
// booking_date_dark.png.
INSTANTIATE_TEST_SUITE_P(Styles, BookingShots, ::testing::Values("light", "dark"));

}  // namespace
