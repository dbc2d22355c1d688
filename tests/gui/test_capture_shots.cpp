// Pictures of the capture tab for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScrollArea>

#include "core/app.h"
#include "test_capture_fixture.h"

namespace {

class CaptureShots : public CaptureFixture {
protected:
    CaptureShots() : CaptureFixture(true) {}
    void shoot(const QString& folder, const QString& name) {
        gui_manager->root->resize(1250, 700);
        QCoreApplication::sendPostedEvents();
        gui_manager->root->grab().save(folder + "/" + name);
    }
};

// One recorded day per style: dialogs gate the main window, so a style never changes under an open
// summary, and each style's summary comes from a day recorded in that style.
class CaptureShotsInStyle : public CaptureShots, public ::testing::WithParamInterface<const char*> {};

TEST_P(CaptureShotsInStyle, CaptureTabAndSummary) {
    QString folder = qEnvironmentVariable("TIDRELLO_SHOTS_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    QDir().mkpath(folder);
    const QString style = GetParam();
    add_main(1, "Customer portal", "Projects");
    add_main(2, "Internal meetings", "Admin", 0);
    add_main(3, "Support hotline", "Projects");
    add_sub(4, 3, "Second level");
    add_main(5, "Travel");
    use_real_tables(style);
    dm->start_data_management();
    make_gui();
    gui_manager->open_main_window();
    tab = gui_manager->capture_tab();
    install_hooks(*tab);
    close_dialogs();
    click(row(1)->lbl_activate_clock);
    scheduler.advance(75 * 60 * 1000);
    click(row(1)->btn_plus_plus);
    click(row(3)->lbl_activate_clock);
    scheduler.advance(20 * 60 * 1000);
    tab->head->activate_btn_full_time();
    shoot(folder, "capture_" + style + ".png");
    tab->head->activate_btn_progress();
    shoot(folder, "capture_progress_" + style + ".png");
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
