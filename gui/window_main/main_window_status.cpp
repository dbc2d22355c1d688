#include "gui/window_main/main_window_status.h"

#include <QHBoxLayout>

#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"

MainWindowStatus::MainWindowStatus(QWidget* container, App& app, Gui_Manager& gui_manager, MainWindow& window)
    : main_app(app), gui(gui_manager), main_window(window), data_manager(gui_manager.data_manager) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame = new MyFrame(container, data_manager);
    main_frame->setObjectName("status_frame");
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(5, 2, 5, 2);
    // One line of text high, like the captions it will carry.
    spacer_ = new MyLabel(main_frame, data_manager, " ");
    layout->addWidget(spacer_);
    layout->addStretch(1);
    apply_colors();
}

void MainWindowStatus::apply_colors() {
    main_frame->set_background_color(style_color(style_dict, "titlebar_color"));
    spacer_->set_background_color(style_color(style_dict, "titlebar_color"));
}

void MainWindowStatus::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    refresh_style_tree(main_frame);
    apply_colors();
}
