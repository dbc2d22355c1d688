#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/data_views.h"
#include "gui/gui_caseframe_manager.h"
#include "gui/list_selection.h"
#include "gui/scroll_frame_table_head.h"
#include "gui/window_main/page_main/tab_accounts/account_columns.h"
#include "gui/window_main/page_main/notebook_tab.h"
#include "sqlite_db_conn/records.h"

class AccountsTab;
class AccountTotal;
class AccountFrame;
class AccountsOptionMenu;
class MyButton;
class MyCombobox;
class MyEntry;

// The search bar: the kind chooser, the entry, the search button and, at the right end, the import of
// an exchange file.
class AccountsHead : public QObject {
    Q_OBJECT
public:
    AccountsHead(QWidget* container, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager,
                 AccountsTab& tab);

    void create_main_frame();
    void update() {}
    void refresh();
    void create_main_head();
    // The entry follows the chosen kind: a fixed kind shows its describing text, disabled; a text
    // kind an empty, editable entry.
    void updt_search_entry();
    // The thirteen kinds in the current language, the first one chosen.
    void updt_search_cblist();
    // Return in the entry and the search button.
    void hit_enter_textBox();
    // Reads an exchange file the user picks and adds its accounts as new accounts in a new group.
    void import_time_accounts();
    void show_info(const QString& text);
    // Chooses a kind by its search key and runs the search with the input.
    void search_for(const QString& search_key, const QString& input);

    // The kinds in the chooser's order: (language key, search key).
    static const QList<QPair<QString, QString>>& search_kinds();
    static bool is_fixed_kind(const QString& search_key);

    MyFrame* main_frame = nullptr;
    MyCombobox* search_cbox = nullptr;
    MyEntry* search_entry = nullptr;
    MyButton* btn_search = nullptr;
    MyButton* btn_import = nullptr;

private:
    void apply_colors();
    QString current_search_key() const;
    // The import's steps once the file is chosen; failures come back as the text to show.
    std::optional<QString> import_file(const QString& file_path, QString* group_name);
    // Shows the failure, or the imported group and its clocks.
    void finish_import(const std::optional<QString>& failure, const QString& group_name);

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    AccountsTab& tab;
    QWidget* container;
};

// The fixed row of column captions above the list.
class AccountsTableHead {
public:
    AccountsTableHead(QWidget* container, App& main_app, AccountsTab& tab);

    void create_main_frame();
    void update() {}
    void refresh();
    void create_table_head();
    void update_table_head() {}
    void refresh_table_head();
    // The captions take the columns' widths, borders included.
    void set_column_widths(const std::vector<int>& widths);
    // What a column asks of the row: its caption in the font it draws with now, and the widest value.
    account_columns::Need need(int index, int content_pixels) const;

    MyFrame* main_frame = nullptr;
    QList<MyFrame*> cells;
    QList<MyLabel*> captions;

private:
    App& main_app;
    DataManager& data_manager;
    AccountsTab& tab;
    QWidget* container;
};

// The content switcher of the list: the empty frame, the loading frame or the result list.
class CaseFrameManagerTA : public CaseFrameManager {
    Q_OBJECT
public:
    CaseFrameManagerTA(QWidget* container, App& main_app, Gui_Manager& gui, AccountsTab& tab);
    // Builds a new result list from the tab's last search and shows it.
    AccountTotal* show_accounts_total();
    // The result list last built; none before the first search and once it is put away.
    AccountTotal* frame() const;

private:
    AccountsTab& tab;
};

class AccountsBody {
public:
    AccountsBody(QWidget* container, App& main_app, Gui_Manager& gui, AccountsTab& tab);
    void refresh();

    QPointer<CaseFrameManagerTA> case_frame;
};

// Tab of the notebook: searching time accounts, and closing, reopening, deleting, editing, exporting
// and importing them.
class AccountsTab : public SwitchedNotebookTab {
public:
    AccountsTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);
    ~AccountsTab() override;

    void activate() override;
    void refresh() override;
    // Repeats the last search, when there is one.
    void reload() override;
    void load_data_by_search(const QString& search_key, const QString& input);
    // Forgets the last search and shows the empty frame.
    void show_empty_frame();
    const QList<AccountListEntry>& get_account_dict_list() const { return account_dict_list; }
    const QString& get_last_modus() const { return last_modus; }
    const QString& get_last_search_input() const { return last_search_input; }
    // A remembered search for a group's exact name follows the group's new name.
    void group_renamed(const QString& old_name, const QString& new_name);

    // The selection: rows of one result list, in the order they were selected.
    ListSelection& selection() { return selection_; }
    QList<AccountFrame*> get_clicked_account_frame_list() const;
    void reset_clicked_account_frame_list();
    const void* get_current_account_scope() const { return selection_.scope(); }
    void activate_all_account_frames(const QList<AccountFrame*>& rows);
    void empty_body_clicked();
    AccountTotal* result_list() const;
    // Shares the view's width among the columns by what they hold, for the captions and the rows
    // alike: when the list, the view's width, the font or the language changed.
    void fit_columns();

    // The account actions; the gates are their callers'.
    bool check_close_account(const AccountRecord& account_dict);
    void close_account(const AccountRecord& account_dict);
    // Closes a sub-account whose main account is missing: it has no clock, and no main account to close
    // with. Refused outside the action states that close a main account.
    void close_sub_account_without_main(const AccountRecord& account_dict);
    void open_account(const AccountRecord& account_dict);
    void delete_account(const AccountRecord& account_dict, bool transfer = false);
    void edit_selected_account(const AccountRecord& account_dict);
    // True in the action states that allow account actions; else the `locked_function` window.
    bool check_unlocked();
    // The tab's one row menu.
    AccountsOptionMenu& option_menu() { return *option_menu_; }
    // Dialogs and information windows of the tab open over its main frame.
    QWidget* dialog_opener() const { return main_frame; }
    void show_info(const QString& text, int w, int h);

    std::unique_ptr<AccountsHead> head;
    std::unique_ptr<AccountsTableHead> table_head;
    std::unique_ptr<AccountsBody> accounts_body;
    Scroll_Frame_2 table_scroll;

protected:
    QString headline() const override;

private:
    void create_head();
    void create_body();
    // The capture tab's body, while the main window stands.
    class CaptureBody* capture_body() const;
    // The family's rows re-read their records, when the tab is shown with a list.
    void reload_family_rows(int main_id);

    QString last_modus;
    QString last_search_input;
    QList<AccountListEntry> account_dict_list;
    ListSelection selection_;
    std::unique_ptr<AccountsOptionMenu> option_menu_;
};
