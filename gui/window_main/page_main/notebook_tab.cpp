/*
 * Builds the common parts of a notebook tab, a header band above a scrolling body, and sets their
 * style and texts again on refresh. A subclass calls create_main_frame() in its constructor, which
 * fills the frame pointers that refresh() relies on. SwitchedNotebookTab puts a content switcher
 * into the body and passes refreshes on to it.
 */
#include "gui/window_main/page_main/notebook_tab.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_frame.h"

NotebookTab::NotebookTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : Scroll_Frame(app, gui_manager), gui(gui_manager), case_frame_manager(switcher), page_frame(frame) {}

NotebookTab::~NotebookTab() = default;

// headline() is pure virtual here, so the base constructor could not make this call; it has to
// come from a subclass that implements it.
void NotebookTab::create_main_frame() {
    main_frame = add_page_main_frame(page_frame, data_manager);

    head_frame = new MyFrame(main_frame, data_manager);
    auto* head_layout = new QVBoxLayout(head_frame);
    head_layout->setContentsMargins(10, 10, 10, 10);
    head_label = new MyLabel(head_frame, data_manager, headline());
    head_label->setFont(head_font());
    head_layout->addWidget(head_label);
    main_frame->layout()->addWidget(head_frame);

    body_frame = create_scroll_frame(add_filling_frame(main_frame, data_manager));
    apply_colors();
}

void NotebookTab::apply_colors() {
    head_frame->set_background_color(style_color(style_dict, "header_color_blue"));
    head_label->set_background_color(style_color(style_dict, "header_color_blue"));
    head_label->set_text_color(style_color(style_dict, "font_color_white"));
}

void NotebookTab::activate() { Scroll_Frame::activate(); }

// With a content minimum of 600, a bar of 14 and a frame of 1 the view gets 600 + 14 + 2 = 616;
// without content its width stays as it is.
void NotebookTab::hold_content_width() {
    if (!scroll_area || scroll_area->widget() == nullptr) {
        return;
    }
    // The view shows no horizontal bar: what the content cannot give up must fit beside the vertical one.
    const int width = scroll_area->widget()->minimumSizeHint().width() +
                      scroll_area->verticalScrollBar()->sizeHint().width() + 2 * scroll_area->frameWidth();
    if (scroll_area->minimumWidth() != width) {
        scroll_area->setMinimumWidth(width);
    }
}

void NotebookTab::refresh() {
    // The tables come first, since apply_colors() reads style_dict.
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    refresh_style_tree(main_frame);
    refresh_scroll_frame();
    head_label->setText(headline());
    head_label->setFont(head_font());
    apply_colors();
}

QFont NotebookTab::head_font() const {
    // A font size setting of 12 gives a headline of 14.
    QFont font(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt() + 2);
    font.setBold(true);
    return font;
}

// Hides the base method, which is not virtual: a subclass must call this one, or refresh() finds
// no switcher.
void SwitchedNotebookTab::create_main_frame() {
    NotebookTab::create_main_frame();
    auto* layout = new QVBoxLayout(body_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    body.case_frame = new CaseFrameManager(body_frame, main_app, gui);
    layout->addWidget(body.case_frame);
}

void SwitchedNotebookTab::refresh() {
    NotebookTab::refresh();
    body.case_frame->refresh();
}
