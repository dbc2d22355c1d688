#include "gui/window_main/main_window.h"

#include <QEvent>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window_reminder.h"
#include "gui/window_main/main_window_status.h"

MainWindow::MainWindow(App& app, GuiRoot& root_window, Gui_Manager& gui_manager)
    : main_app(app), root(root_window), gui(gui_manager), data_manager(gui_manager.data_manager) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    WindowGeometry geometry = gui.centred_geometry(1400, 650);
    root.setGeometry(geometry.x, geometry.y, geometry.width, geometry.height);
    create_main_frame();
}

MainWindow::~MainWindow() = default;

void MainWindow::create_main_frame() {
    auto* root_layout = new QVBoxLayout(&root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    main_frame = new MyFrame(&root, data_manager);
    main_frame->setObjectName("main_window_frame");
    main_frame->set_highlight_thickness(1);
    main_frame->set_highlight_color(style_color(style_dict, "window_border_color"));
    root_layout->addWidget(main_frame);
    HoverHook::watch(
        main_frame, [this]() { main_enter(); }, [this]() { main_leave(); });

    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // Built bottom-up as the parts place themselves: the status bar lowest, the reminders above it, the
    // page area above both.
    status_frame_ = std::make_unique<MainWindowStatus>(main_frame, main_app, gui, *this);
    status_frame = status_frame_.get();
    reminder_frame_ = std::make_unique<MainWindowReminder>(main_frame, main_app, gui, *this);
    reminder_frame = reminder_frame_.get();
    case_frame = new CaseFrameManagerMW(main_frame, main_app, gui);
    layout->addWidget(case_frame, 1);
    layout->addWidget(reminder_frame->main_frame);
    layout->addWidget(status_frame->main_frame);
}

void MainWindow::main_enter() { gui.stamp_interaction(); }

void MainWindow::main_leave() { gui.stamp_interaction(); }

void MainWindow::reset_window_pos() {
    double factor = gui.geometry_factor();
    auto round = [](double value) { return static_cast<int>(numbers::round_half_even(value, 0)); };
    root.setGeometry(100, 100, round(factor * 1200), round(factor * 600));
}

void MainWindow::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame->refresh_style();
    main_frame->set_highlight_color(style_color(style_dict, "window_border_color"));
    case_frame->refresh();
    status_frame->refresh();
    reminder_frame->refresh();
}
