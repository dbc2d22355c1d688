#include "gui/window_main/page_main/tab_setup/tab_setup.h"

#include <QVBoxLayout>

#include "core/data_manager.h"
#include "gui/gui_manager.h"

SetupTab::SetupTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : NotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
}

QString SetupTab::headline() const { return data_manager.language_text("settings"); }

void SetupTab::reload() {}

void SetupTab::refresh() { NotebookTab::refresh(); }
