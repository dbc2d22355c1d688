#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"

#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/window_main/case_frame_manager_mw.h"

AccountsTab::AccountsTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : SwitchedNotebookTab(frame, app, gui_manager, switcher) {
    create_main_frame();
}

QString AccountsTab::headline() const { return data_manager.language_text("time_accounts"); }

void AccountsTab::edit_selected_account(const AccountRecord& account_dict) {
    if (account_dict.account_kind == 1) {
        case_frame_manager.add_new_account("edit_main", nullptr, account_dict);
    } else {
        AccountRecord main_account_dict = data_manager.get_account_dict_by_account_id(account_dict.main_id);
        case_frame_manager.add_new_account("edit_sub", nullptr, main_account_dict, account_dict);
    }
}
