#pragma once

#include "gui/window_main/page_main/notebook_tab.h"

// Tab of the notebook: every option of the program.
class SetupTab : public NotebookTab {
public:
    SetupTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);

    void refresh() override;
    // Loads the tab's data afresh.
    virtual void reload();

protected:
    QString headline() const override;
};
