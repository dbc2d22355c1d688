#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "core/app.h"
#include "support/fake_time_source.h"
#include "support/fakes.h"
#include "support/manual_scheduler.h"

// Reads a whole file; the empty array when it is missing.
QByteArray read_bytes(const QString& path);
void write_bytes(const QString& path, const QByteArray& bytes);
// Puts the style and language files that the program reads beside itself into a working folder.
void install_data_files(const QString& working_folder);
// Every entry below `folder`, links not followed, looked at as root looks: a file with its bytes, a folder,
// a link with its target, anything else by its kind (never opened, so a FIFO cannot hold the test); each
// with its permission bits.
QMap<QString, QByteArray> files_with_bytes(const QString& folder);

// A temporary working folder with the fake services and an App on them.
class AppFixture : public ::testing::Test {
protected:
    AppFixture();

    // Builds the App on the fakes (on `platform_in_use` instead of the fake platform when given); the GUI
    // is the fake GUI, handed over when the App asks for it.
    App& make_app(Platform* platform_in_use = nullptr);
    QString path(const QString& relative) const { return QDir(working_folder).filePath(relative); }
    // Builds the App as make_app does and runs its start. A start that
    // does not end in time (it waits at one of `fifos`, absolute) is set free and fails the test: no value.
    std::optional<int> run_start(const QStringList& fifos = {}, Platform* platform_in_use = nullptr);
    // The text of the start-failure box, or the empty text when none was shown.
    QString start_failure() const;

    QTemporaryDir dir;
    // The working folder the App is given: the temporary folder itself, unless a test moves it below.
    QString working_folder = dir.path();
    FakeTimeSource time;
    ManualScheduler scheduler{time};
    CountingRandom random;
    FakePlatform platform;
    RecordingMessageBox message_box;
    FakeDesktopServices desktop;
    // No images unless a test hands in a factory before make_app.
    ImageFactory* image_factory = nullptr;
    // The program folder as the App sees it; empty: "program" in the working folder.
    QString program_folder;
    // The build flag for booking-website links as the App sees it; none: the build's own.
    std::optional<bool> booking_link_access;
    // The GUI the App will own; kept as a raw pointer for the test to look at.
    FakeGui* gui = nullptr;
    std::unique_ptr<FakeGui> pending_gui = std::make_unique<FakeGui>();
    std::unique_ptr<App> app;
};
