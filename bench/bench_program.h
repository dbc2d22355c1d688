#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>

#include "core/app.h"
#include "gui/gui_manager.h"
#include "support/app_fixture.h"

class SqlUserDataManager;

// The application object of the figures that build widgets: offscreen unless the environment names a
// platform.
QApplication& bench_application();

double ms_since(std::chrono::steady_clock::time_point start);

// A signed-in user on the test fakes (today is 2 March 2026) in a temporary working folder with a plain
// database: `fill` stores the accounts and records in one step, then the data facade starts and the GUI
// manager is built.
class BenchProgram {
public:
    explicit BenchProgram(const std::function<void(SqlUserDataManager&)>& fill);
    ~BenchProgram();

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
