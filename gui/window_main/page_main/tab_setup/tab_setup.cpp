/*
 * Builds the settings page of the notebook out of a head bar and a form, each in its own frame of
 * the base tab, and passes reload and refresh calls on to them.
 */
#include "gui/window_main/page_main/tab_setup/tab_setup.h"

#include <QLayout>
#include <QVBoxLayout>

#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_setup/tab_setup_body.h"
#include "gui/window_main/page_main/tab_setup/tab_setup_head.h"

SetupTab::SetupTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : NotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
    create_head();
    create_body();
}

SetupTab::~SetupTab() = default;

QString SetupTab::headline() const { return data_manager.language_text("settings"); }

void SetupTab::create_head() {
    // The version bar takes the place of the plain headline the other tabs show.
    head_label->hide();
    head_frame->layout()->setContentsMargins(0, 0, 0, 0);
    head = std::make_unique<SetupHead>(head_frame, main_app, gui, case_frame_manager, *this);
}

void SetupTab::create_body() { body = std::make_unique<SetupBody>(body_frame, main_app, gui, *this); }

// Resets only the choice rows to their stored values. Headings, colours and the status marks of
// links and folders are renewed by refresh_body() instead.
void SetupTab::reload() { body->reload_settings(); }

void SetupTab::refresh_head() { head->refresh(); }

void SetupTab::refresh_body() {
    refresh_scroll_frame();
    body->refresh();
}

void SetupTab::refresh() {
    NotebookTab::refresh();
    refresh_head();
    refresh_body();
}
