#pragma once
// What the figures that run the program on the test fakes share: the application object of Qt and a
// signed-in user on the fake time and scheduler.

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

inline QApplication& bench_application() {
    static int argc = 1;
    static char name[] = "tidrello_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

inline double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A signed-in user whose database `fill` writes in one transaction (handed today's date), the data facade started and a
// GUI manager built (its main window not yet open).
class BenchProgram {
public:
    explicit BenchProgram(const std::function<void(SqlUserDataManager&, const QDate& today)>& fill) {
        QDir(dir.path()).mkpath("json");
        install_data_files(dir.path());
        AppServices services{
            time,        scheduler,
            random,      platform,
            message_box, nullptr,
            &desktop,    [this](App&) -> std::unique_ptr<Gui> { return std::move(pending_gui); },
            dir.path(),  dir.filePath("program")};
        app = std::make_unique<App>(std::move(services));
        pending_gui->on_login = [](const QString&) {};
        app->start_process();
        DataManager& dm = *app->get_data_manager();
        SqlUserDataManager& db = dm.get_user_db();
        db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw");
        db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw");
        db.run_in_transaction([&] { fill(db, time.now_local().date()); });
        dm.start_data_management();
        GuiManagerSeams seams;
        seams.end_main_loop = [] {};
        gui = std::make_unique<Gui_Manager>(*app, dm, seams);
    }
    ~BenchProgram() {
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
