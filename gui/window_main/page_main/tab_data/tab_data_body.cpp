/*
 * Builds the frame inside the tab's scroll area and puts the content switcher into it. The tab
 * talks to the switcher directly through case_frame; only restyling passes through here.
 */
#include "gui/window_main/page_main/tab_data/tab_data_body.h"

#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_manager.h"

DataBody::DataBody(QWidget* container, App& app, Gui_Manager& gui_manager, DataTab& tab)
    : main_app(app), data_manager(*app.get_data_manager()), gui(gui_manager), data_tab(tab) {
    create_main_frame(container);
}

void DataBody::create_main_frame(QWidget* container) {
    main_frame = new MyFrame(container, data_manager);
    // The container must already have a layout; DataTab::create_body sets one before it constructs
    // the body.
    container->layout()->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    case_frame = new CaseFrameManagerTD(main_frame, main_app, gui, data_tab);
    layout->addWidget(case_frame);
}

void DataBody::refresh() {
    case_frame->refresh();
    case_frame->refresh_style();
    main_frame->refresh_style();
}
