#include <QApplication>
#include <QDir>

#include "core/data_manager.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/qt_image_factory.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_login.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"
#include "test_gui_manager_fixture.h"

// With TIDRELLO_SHOTS_DIR set, saves pictures of the login and main windows, drawn from the program's own
// data files, in both styles and both languages, for a person to look at.
class WindowPictures : public AppFixture {};

TEST_F(WindowPictures, LoginAndMainWindowInBothStylesAndLanguages) {
    QString folder = qEnvironmentVariable("TIDRELLO_SHOTS_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    QDir().mkpath(folder);
    install_program_images(dir.path());
    QtImageFactory images;
    image_factory = &images;
    make_app();
    gui->on_login = [](const QString&) {};
    app->start_process();
    // A signed-up user's database: without one the recording cannot start, and its failure note would
    // stand beside the welcome note.
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    ASSERT_TRUE(db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    ASSERT_TRUE(db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    app->get_data_manager()->start_data_management();
    FixedScreenProbe screen;
    screen.screen = {0, 0, 1920, 1080, std::nullopt};
    Gui_Manager::Seams seams;
    seams.screen = &screen;
    seams.end_main_loop = [] {};
    DataManager& data = *app->get_data_manager();
    for (const char* language : {"english", "german"}) {
        for (const char* style : {"light", "dark"}) {
            app->change_settings("style_name", style);
            app->change_settings("language_name", language);
            data.load_style_dict(style);
            data.load_language_dict(language);
            // Each window starts its own recording; the clocks of the one before would stand in it too.
            for (MainAccountClock* clock : data.get_main_account_clock_list()) {
                data.close_main_account_clock(clock);
            }
            auto gui_manager = std::make_unique<Gui_Manager>(*app, data, seams);
            QString name = QString(language) + "_" + style;
            for (const char* kind : {"sign_up", "sign_in"}) {
                gui_manager->open_login_window(kind);
                QApplication::processEvents();
                gui_manager->root->grab().save(folder + "/login_" + kind + "_" + name + ".png");
                gui_manager->login_window->close_window();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            gui_manager->open_main_window();
            QApplication::processEvents();
            gui_manager->root->grab().save(folder + "/main_" + name + ".png");
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* note = qobject_cast<InfoWindow*>(widget); note && note->isVisible()) {
                    note->grab().save(folder + "/welcome_" + name + ".png");
                }
            }
            gui_manager.reset();
        }
    }
}
