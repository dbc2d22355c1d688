/*
 * Builds the frame below the booking head and fills it with the view switcher; BookingTab lays out
 * main_frame and deletes case_frame itself.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_body.h"

#include <QVBoxLayout>

#include "core/app.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_manager.h"

BookingBody::BookingBody(QWidget* container, App& app, Gui_Manager& gui, BookingTab& booking_tab)
    : data_manager(*app.get_data_manager()) {
    main_frame = new MyFrame(container, data_manager);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    case_frame = new CaseFrameManagerTB(main_frame, app, gui, booking_tab);
    layout->addWidget(case_frame);
}

void BookingBody::refresh() {
    // Not checked for null, so no refresh may follow once the tab's destructor has run.
    case_frame->refresh();
    main_frame->refresh_style();
}
