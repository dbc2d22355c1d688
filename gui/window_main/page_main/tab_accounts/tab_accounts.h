#pragma once

#include "gui/window_main/page_main/notebook_tab.h"
#include "sqlite_db_conn/records.h"

// Tab of the notebook: searching and managing time accounts.
class AccountsTab : public SwitchedNotebookTab {
public:
    AccountsTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);

    // Opens the account page for the account: "edit_main" for a main account, "edit_sub" with its main
    // account's record for a sub-account.
    void edit_selected_account(const AccountRecord& account_dict);

protected:
    QString headline() const override;
};
