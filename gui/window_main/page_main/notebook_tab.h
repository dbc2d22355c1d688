#pragma once

#include <QString>

#include "core/data_tables.h"
#include "gui/gui_caseframe_manager.h"
#include "gui/scroll_frame.h"
#include "gui/style_classes/style_classes.h"

class App;
class DataManager;
class Gui_Manager;
class CaseFrameManagerMW;
class MyFrame;
class MyLabel;

// What every tab of the notebook shares: it is built into its page frame with the application object,
// the GUI manager and the page switcher, shows a header band, takes the mouse wheel when activated and
// re-reads its tables on refresh.
class NotebookTab : public Scroll_Frame {
public:
    NotebookTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);
    ~NotebookTab() override;
    NotebookTab(const NotebookTab&) = delete;
    NotebookTab& operator=(const NotebookTab&) = delete;

    // Takes over the mouse wheel for the tab's area.
    virtual void activate();
    // Re-reads the style and language tables and sets colours and texts again.
    virtual void refresh();
    // The tab's view is kept as wide as its content's minimum, so that the window's minimum size keeps
    // room for it.
    void hold_content_width();

    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    MyFrame* page_frame = nullptr;
    MyFrame* main_frame = nullptr;
    MyFrame* head_frame = nullptr;
    MyLabel* head_label = nullptr;
    MyFrame* body_frame = nullptr;

protected:
    // Builds the frames; the subclass calls it from its constructor, when its headline is known.
    void create_main_frame();
    // The headline of the tab's header band in the current language.
    virtual QString headline() const = 0;

private:
    void apply_colors();
    QFont head_font() const;
};

// A tab whose body is a content switcher (loading, empty or the rows), which the notebook empties when
// the tab is left: the booking, recorded-times and accounts tabs.
class SwitchedNotebookTab : public NotebookTab {
public:
    using NotebookTab::NotebookTab;

    void refresh() override;
    // Loads the tab's data afresh.
    virtual void reload() {}

    // The tab's body; its content switcher discards the rows when the notebook empties the tab.
    struct Body {
        CaseFrameManager* case_frame = nullptr;
    };
    Body body;

protected:
    // Builds the frames and the switcher; the subclass calls it from its constructor.
    void create_main_frame();
};
