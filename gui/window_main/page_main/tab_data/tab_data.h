#pragma once

#include "gui/window_main/page_main/notebook_tab.h"

// Tab of the notebook: the records of the last two months by day.
class DataTab : public SwitchedNotebookTab {
public:
    DataTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);

protected:
    QString headline() const override;
};
