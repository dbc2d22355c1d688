#pragma once

#include "gui/window_main/page_main/notebook_tab.h"

// Tab of the notebook: where a working day is recorded.
class CaptureTab : public NotebookTab {
public:
    CaptureTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);

    void refresh() override;
    // Shows the current state of the clocks.
    virtual void update();

protected:
    QString headline() const override;
};
