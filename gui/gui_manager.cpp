#include "gui/gui_manager.h"

#include "core/app.h"
#include "gui/qt_message_box.h"

Gui_Manager::Gui_Manager(App& app) : app_(app) {}

void Gui_Manager::run_login_window(const QString&) {}

void Gui_Manager::run_main_window() {}

void Gui_Manager::show_info(const QString& title, const QString& text) { QtMessageBox().show_info(title, text); }
