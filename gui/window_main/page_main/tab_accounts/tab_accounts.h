#pragma once

#include "gui/gui_caseframe_manager.h"
#include "gui/window_main/page_main/notebook_tab.h"
#include "sqlite_db_conn/records.h"

// Tab of the notebook: searching and managing time accounts.
class AccountsTab : public NotebookTab {
public:
    AccountsTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);

    void refresh() override;
    // Loads the tab's data afresh.
    virtual void reload();
    // Opens the account page for the account: "edit_main" for a main account, "edit_sub" with its main
    // account's record for a sub-account.
    void edit_selected_account(const AccountRecord& account_dict);

    // The tab's body; its content switcher discards the rows when the notebook empties the tab.
    struct Body {
        CaseFrameManager* case_frame = nullptr;
    };
    Body body;

protected:
    QString headline() const override;
};
