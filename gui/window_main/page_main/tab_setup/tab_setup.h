#pragma once

#include <memory>

#include "gui/window_main/page_main/notebook_tab.h"

class SetupBody;
class SetupHead;

// Tab of the notebook: every option of the program. The head bar does not scroll; the form below it does.
class SetupTab : public NotebookTab {
public:
    SetupTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);
    ~SetupTab() override;

    void refresh() override;
    // Every choice row shows its stored value again, without an apply button.
    virtual void reload();
    void refresh_head();
    void refresh_body();

    SetupHead* get_head() const { return head.get(); }
    SetupBody* get_body() const { return body.get(); }

protected:
    QString headline() const override;

private:
    void create_head();
    void create_body();

    std::unique_ptr<SetupHead> head;
    std::unique_ptr<SetupBody> body;
};
