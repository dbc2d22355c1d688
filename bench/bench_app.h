/*
 * Builds a complete program instance in a temporary folder, on fake time and by default without a
 * display, so that benchmarks can measure its widgets. A benchmark first calls application(), then
 * constructs a class derived from BenchApp, whose fill callback writes the database before the
 * window manager is created. ms_since then gives the elapsed wall time of a step.
 */
#pragma once

// The program on the test fakes for the GUI figures: a signed-in user whose database a figure fills.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"

inline QApplication& application() {
    // QApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tidrello_bench";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen while QApplication is constructed, so the variable is set
    // first; a value from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

// `fill` adds the accounts in one transaction before the data facade starts.
class BenchApp {
public:
    explicit BenchApp(const std::function<void(SqlUserDataManager&)>& fill) {
        QDir(dir.path()).mkpath("json");
        install_data_files(dir.path());
        AppServices services{
            time,        scheduler,
            random,      platform,
            message_box, nullptr,
            &desktop,    [this](App&) -> std::unique_ptr<Gui> { return std::move(pending_gui); },
            dir.path(),  dir.filePath("program")};
        app = std::make_unique<App>(std::move(services));
        // The factory moves pending_gui out and leaves it null, so on_login is set before
        // start_process.
        pending_gui->on_login = [](const QString&) {};
        app->start_process();
        DataManager& dm = *app->get_data_manager();
        SqlUserDataManager& db = dm.get_user_db();
        db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw");
        db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw");
        db.run_in_transaction([&db, &fill] { fill(db); });
        dm.start_data_management();
        GuiManagerSeams seams;
        seams.end_main_loop = [] {};
        gui = std::make_unique<Gui_Manager>(*app, dm, seams);
    }
    ~BenchApp() {
        // gui was built on app and its data manager, so it goes while both still exist.
        gui->close_main_window();
        gui.reset();
    }

    QTemporaryDir dir;
    FakeTimeSource time;
    ManualScheduler scheduler{time};
    CountingRandom random;
    FakePlatform platform;
    RecordingMessageBox message_box;
    FakeDesktopServices desktop;
    std::unique_ptr<FakeGui> pending_gui = std::make_unique<FakeGui>();
    std::unique_ptr<App> app;
    std::unique_ptr<Gui_Manager> gui;
};

inline double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
