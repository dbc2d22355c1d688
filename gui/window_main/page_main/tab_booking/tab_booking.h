#pragma once

#include "gui/window_main/page_main/notebook_tab.h"

// Tab of the notebook: the unbooked hours in the chosen view.
class BookingTab : public SwitchedNotebookTab {
public:
    BookingTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);

protected:
    QString headline() const override;
};
