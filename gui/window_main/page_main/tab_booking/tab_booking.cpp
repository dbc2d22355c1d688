#include "gui/window_main/page_main/tab_booking/tab_booking.h"

#include <QVBoxLayout>

#include "core/data_manager.h"
#include "gui/gui_manager.h"

BookingTab::BookingTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : NotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
    auto* layout = new QVBoxLayout(body_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    body.case_frame = new CaseFrameManager(body_frame, main_app, gui);
    layout->addWidget(body.case_frame);
}

QString BookingTab::headline() const { return data_manager.language_text("booking"); }

void BookingTab::reload() {}

void BookingTab::refresh() {
    NotebookTab::refresh();
    body.case_frame->refresh();
}
