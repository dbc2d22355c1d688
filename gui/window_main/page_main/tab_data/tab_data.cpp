#include "gui/window_main/page_main/tab_data/tab_data.h"

#include <QVBoxLayout>

#include "core/data_manager.h"
#include "gui/gui_manager.h"

DataTab::DataTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : NotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
    auto* layout = new QVBoxLayout(body_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    body.case_frame = new CaseFrameManager(body_frame, main_app, gui);
    layout->addWidget(body.case_frame);
}

QString DataTab::headline() const { return data_manager.language_text("recorded_times"); }

void DataTab::reload() {}

void DataTab::refresh() {
    NotebookTab::refresh();
    body.case_frame->refresh();
}
