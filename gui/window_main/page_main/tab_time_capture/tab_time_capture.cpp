#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

#include <QVBoxLayout>

#include "core/data_manager.h"
#include "gui/gui_manager.h"

CaptureTab::CaptureTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : NotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
}

QString CaptureTab::headline() const { return data_manager.language_text("record"); }

void CaptureTab::update() {}

void CaptureTab::refresh() { NotebookTab::refresh(); }
