// The GUI tests need one QApplication for the whole run; without a display they draw offscreen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/guarded_application.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    GuardedApplication app(argc, argv);
    // The guard keeps the program alive; in a test an exception that reaches it is a fault.
    app.report = [](const QString& what) {
        ADD_FAILURE() << "an exception crossed the event loop: " << what.toStdString();
    };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
