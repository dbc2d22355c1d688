#pragma once

#include <gtest/gtest.h>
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

// A temporary working folder with the fake services and an App on them.
class AppFixture : public ::testing::Test {
protected:
    AppFixture();

    // Builds the App on the fakes; the GUI is the fake GUI, handed over when the App asks for it.
    App& make_app();
    QString path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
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
