/*
 * Starts the program: sets up the Qt application, builds the concrete services, hands them to App
 * as one bundle and returns the result of its run as the exit code. Termination signals are
 * offered to the GUI first.
 */
#include <QApplication>
#include <QDir>

#include "core/app.h"
#include "core/qt_scheduler.h"
#include "gui/guarded_application.h"
#include "gui/gui_manager.h"
#include "gui/qt_desktop_services.h"
#include "gui/qt_image_factory.h"
#include "gui/qt_message_box.h"
#include "platform/linux_platform.h"
#include "platform/system_time_source.h"
#include "platform/termination_watcher.h"
#include "sqlite_db_conn/openssl_random.h"

int main(int argc, char** argv) {
    GuardedApplication application(argc, argv);
    // Closing the last window must not end the event loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("Tidrello");
    QApplication::setWindowIcon(icon_from_file("Logo.png"));

    // Declared before App, so they are destroyed after it: the pointers in the bundle stay valid
    // for its whole life.
    SystemTimeSource time;
    QtScheduler scheduler;
    OpenSslRandom random;
    LinuxPlatform platform;
    QtMessageBox message_box;
    QtImageFactory image_factory;
    QtDesktopServices desktop(scheduler);

    AppServices services{
        time,
        scheduler,
        random,
        platform,
        message_box,
        &image_factory,
        &desktop,
        [](App& app) { return std::make_unique<Gui_Manager>(app, *app.get_data_manager()); },
        QDir::currentPath(),
        QApplication::applicationDirPath(),
    };
    App app(std::move(services));
    // Declared after App, so it goes first and its callback never outlives the App it refers to.
    TerminationWatcher termination([&app](int signal_number) {
        Gui* gui = app.get_gui();
        if (gui == nullptr || !gui->end_on_termination()) {
            TerminationWatcher::end_by_default(signal_number);
        }
    });
    return app.run();
}
