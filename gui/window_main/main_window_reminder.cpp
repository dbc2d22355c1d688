#include "gui/window_main/main_window_reminder.h"

#include <QVBoxLayout>

#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"

MainWindowReminder::MainWindowReminder(QWidget* container, App& app, Gui_Manager& gui_manager,
                                       MainWindow& window)
    : main_app(app), gui(gui_manager), main_window(window), data_manager(gui_manager.data_manager) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame = new MyFrame(container, data_manager);
    main_frame->setObjectName("reminder_frame");
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    separator_strip = new MyFrame(main_frame, data_manager);
    separator_strip->set_highlight_thickness(1);
    separator_strip->setFixedHeight(4);
    layout->addWidget(separator_strip);
    apply_colors();
}

void MainWindowReminder::apply_colors() {
    separator_strip->set_background_color(style_color(style_dict, "highlight_color_yellow"));
    separator_strip->set_highlight_color(style_color(style_dict, "btn_color_grey"));
}

void MainWindowReminder::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    refresh_style_tree(main_frame);
    apply_colors();
}
