// Pictures of the account page for a look by eye: written only when TIDRELLO_SHOTS_DIR names a folder.
#include <QTest>

#include "core/app.h"
#include "gui/gui_manager.h"
#include "refused_saving.h"
#include "test_account_page_fixture.h"

namespace {

class AccountPageShots : public AccountPageFixture {
protected:
    AccountPageShots() : AccountPageFixture(true) {}
};

TEST_F(AccountPageShots, FormsInBothStyles) {
    QString folder = shots_folder();
    // Without a folder the test ends before it stores an account or builds the window.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    add_full_main(1, "Customer portal", "Projects");
    add_sub(2, 1, "U1");
    add_main(3, "Internal meetings", "Admin", 0);
    use_real_tables("light");
    open();
    // Captures the folder by reference; the lambda does not outlive the test body.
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
        // The three pages of this style were closed by back(); their deferred deletions run here,
        // since no event loop comes round between the passes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A new account that the database folder's permission refuses, with its reason beneath "failed", in both
// languages.
TEST_F(AccountPageShots, RefusedSavingSaysWhy) {
    const QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    add_main(1, "Customer portal", "Projects");
    use_real_tables("light");
    open();
    for (const QString language : {"english", "german"}) {
        switch_language(language);
        open_new_main();
        form().name_entry->setText("Internal meetings");
        {
            // The inner block ends the life of this object right after the click, so that the
            // picture below is written without it in force.
            const ClosedFolder closed(path("database"));
            form().btn_finish->click();
        }
        shoot_main_window(folder, "account_save_failed_" + language + ".png");
        page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The new account page tabbed through to its finish button, in both styles at the smallest and the
// largest usual font size.
TEST_F(AccountPageShots, TabbedThroughToAdd) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    add_full_main(1, "Customer portal", "Projects");
    use_real_tables("light");
    open();
    gui_manager->root->resize(1250, 700);
    // QApplication::focusWidget() is null without an active window, and the typing and tabbing
    // below go to that widget. The events are processed so that the activation can take effect
    // before a page opens.
    gui_manager->root->activateWindow();
    QCoreApplication::processEvents();
    for (const QString& style : {QString("light"), QString("dark")}) {
        switch_style(style);
        for (const QString& size : {QString("9"), QString("12")}) {
            // Changing the setting does not by itself stand for the new look here: the size is
            // also handed to the style object, and refresh() follows before the page is built in
            // it.
            app->change_settings("font_size", size);
            gui_manager->myttk->set_defaultFont_size(size.toInt());
            gui_manager->refresh();
            open_new_main();
            // The text goes to whatever widget has the focus after opening, so the picture also
            // shows where the page puts it.
            QTest::keyClicks(QApplication::focusWidget(), "New account");
            // Stops as soon as the finish button has the focus and after 13 presses at the latest.
            // If the button is not reached, the picture is still taken and shows where the focus
            // ended.
            for (int step = 0; step < 13 && QApplication::focusWidget() != form().btn_finish; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            shoot_main_window(folder, "account_tabbed_to_add_" + style + "_" + size + ".png");
            page()->back();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
