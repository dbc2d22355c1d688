#include "gui/window_main/page_main/tab_data/tab_data.h"

#include "core/data_manager.h"
#include "gui/gui_manager.h"

DataTab::DataTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : SwitchedNotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
}

QString DataTab::headline() const { return data_manager.language_text("recorded_times"); }
