// Pictures of the capture tab for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
#include <QPixmap>
#include <QScrollArea>

#include "core/app.h"
#include "gui/dialogs.h"
#include "test_capture_fixture.h"

namespace {

class CaptureShots : public CaptureFixture {
protected:
    CaptureShots() : CaptureFixture(true) {}
};

// One recorded day per style: dialogs gate the main window, so a style never changes under an open
// summary, and each style's summary comes from a day recorded in that style.
class CaptureShotsInStyle : public CaptureShots, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureShotsInStyle, CaptureTabAndSummary) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const QString style = GetParam();
    add_main(1, "Customer portal", "Projects");
    add_main(2, "Internal meetings", "Admin", 0);
    add_main(3, "Support hotline", "Projects");
    add_sub(4, 3, "Second level");
    add_main(5, "Travel");
    use_real_tables(style);
    open();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(75 * 60 * 1000);
    click(row(1)->btn_plus_plus);
    click(row(3)->lbl_activate_clock);
    scheduler.advance(20 * 60 * 1000);
    tab->head->activate_btn_full_time();
    shoot_main_window(folder, "capture_" + style + ".png");
    tab->head->activate_btn_progress();
    shoot_main_window(folder, "capture_progress_" + style + ".png");
    tab->head->activate_btn_full_time();
    tab->head->end_of_work();
    QCoreApplication::sendPostedEvents();
    QWidget* summary = tab->head->get_summary_window();
    summary->grab().save(folder + "/summary_" + style + ".png");
    // The scrolled content as a whole, every row at once.
    if (auto* area = summary->findChild<QScrollArea*>(); area != nullptr && area->widget() != nullptr) {
        area->widget()->grab().save(folder + "/summary_whole_" + style + ".png");
    }
    close_dialogs();
}

INSTANTIATE_TEST_SUITE_P(Styles, CaptureShotsInStyle, ::testing::Values("light", "dark"));

}  // namespace

namespace {

// A row in the progress view with a budget and an expiry 19 weeks ahead, and the close-account warning,
// per style and language.
class CaptureCellShots : public CaptureShots,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(CaptureCellShots, ProgressRowAndCloseWarning) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const auto [style, language] = GetParam();
    AccountRecord record = main_record(1, "Customer portal");
    record.date_expiration = time.now_local().date().addDays(19 * 7);
    record.available_hours = 120;
    EXPECT_TRUE(db().add_account(record));
    add_sub(2, 1, "Second level");
    use_real_tables(style);
    open();
    switch_language(language);
    click(row(1)->lbl_activate_clock);
    scheduler.advance(95 * 60 * 1000);
    tab->head->activate_btn_progress();
    row(1)->main_account_frame.fold_out_sub_clocks();
    row(1)->update_clock_properties();
    const QString suffix = QString("_%1_%2.png").arg(style, language);
    shoot_main_window(folder, "progress_row" + suffix);
    click(row(0)->lbl_activate_clock);
    auto* warning = new CloseAccountWarning(*app, *gui_manager, tab->dialog_opener(), [] {});
    QCoreApplication::sendPostedEvents();
    warning->grab().save(folder + "/close_warning" + suffix);
    warning->return_window();
    close_dialogs();
}

INSTANTIATE_TEST_SUITE_P(StylesAndLanguages, CaptureCellShots,
                         ::testing::Values(std::pair{"light", "english"}, std::pair{"light", "german"},
                                           std::pair{"dark", "english"}, std::pair{"dark", "german"}),
                         [](const auto& info) {
                             return std::string(info.param.first) + "_" + info.param.second;
                         });

}  // namespace
