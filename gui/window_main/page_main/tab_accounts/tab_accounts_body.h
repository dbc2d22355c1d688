#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <array>
#include <optional>
#include <variant>
#include <vector>
#include <QFont>

#include "core/data_views.h"
#include "core/json_util.h"
#include "gui/gui_caseframe_manager.h"
#include "gui/list_selection.h"
#include "sqlite_db_conn/records.h"

class AccountsTab;
class AccountTotal;
class App;
class CreateInfo;
class DataManager;
class Gui_Manager;
class MyCanvas;
class MyFrame;
class MyLabel;

namespace accounts {

// The group header of the accounts tab's list: a separator line and, for a named group, the name with
// the rename pencil beside it.
class GroupFrame : public QObject {
    Q_OBJECT
public:
    GroupFrame(QWidget* container, App& main_app, Gui_Manager& gui, AccountsTab& tab, const QString& group_name);

    void create_main_frame();
    void create_group_head_frame();
    void enter_group_edit();
    void leave_group_edit();
    void activate_group_edit();
    void enter_group_name();
    void leave_group_name();
    void update() {}
    void refresh();

    QString group_name;
    MyFrame* main_frame = nullptr;
    MyFrame* separator = nullptr;
    MyFrame* name_row = nullptr;
    MyLabel* lbl_group_name = nullptr;
    MyLabel* lbl_edit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont group_font() const;

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    AccountsTab& tab;
};

}  // namespace accounts

// What every row of a result list shares, measured once when its first row is built, and the row
// colours, read once per list and again on a style change.
struct AccountRowForm {
    static constexpr int cell_count = 12;
    std::array<int, cell_count> cell_widths{};
    std::array<int, cell_count> cell_lefts{};
    int row_width = 0;
    int status_height = 0;
    QString language;
    QColor background;
    QColor hover;
    QColor selected;
    QColor text;
    QColor status_text;
    QColor status_hover_text;
};

// The widget of an account row. A list holds hundreds of rows, so the row draws its text cells
// itself instead of holding a label per cell; the status cell stays a label of its own (its tip,
// its click).
class AccountRowFrame : public MyFrame {
    Q_OBJECT
public:
    AccountRowFrame(QWidget* parent, DataManager& data_manager, const AccountRowForm& form);

    void set_cell_text(int cell, const QString& text);
    QString cell_text(int cell) const { return texts_[static_cast<std::size_t>(cell)]; }
    QRect cell_rect(int cell) const;
    // Where a text cell's text stands: the cell without its padding.
    QRect text_room(int cell) const;
    // A text cell's text as drawn: ending in "…" when it is wider than its room.
    QString shown_text(int cell) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const AccountRowForm& form_;
    std::array<QString, AccountRowForm::cell_count> texts_;
};

// One account of the result list: twelve cells; the status cell closes or reopens a main account.
class AccountFrame : public QObject, public SelectableRow {
    Q_OBJECT
public:
    AccountFrame(QWidget* container, App& main_app, Gui_Manager& gui, AccountsTab& tab, AccountTotal& account_scope,
                 const AccountListEntry& account_dict);
    ~AccountFrame() override;

    void create_main_frame();
    void enter_status();
    void leave_status();
    // A main account's status click: the close question for an open one, reopening for a closed one.
    void change_status();
    void close_account();
    void open_account();
    void enter_account();
    void leave_account();
    void append_activate_account();
    void activate_account();
    void activate_all_accounts();
    void right_clicked(const QPoint& global_pos);
    // Reads the account again and shows its status.
    void reload_account_dict();
    void update();
    void refresh();
    void set_selected(bool selected) override;

    // The record as the row shows it, for the account actions.
    AccountRecord record() const;
    // The account object of the exchange file, in the form of the record the row holds.
    ordered_json exchange_object() const;
    int account_id() const;
    int main_id() const;
    int account_kind() const;
    QString status_text() const { return status; }
    bool is_main() const { return account_kind() == 1; }

    // The twelve cells, the status cell (0) first: the text shown and where it stands in the row.
    QString cell_text(int cell) const;
    QRect cell_rect(int cell) const;

    AccountTotal& account_scope;
    AccountRowFrame* main_frame = nullptr;
    MyLabel* btn_status = nullptr;
    // Made when the pointer first comes over the status cell.
    CreateInfo* btn_status_ttp = nullptr;
    bool on_account = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_status_cell();
    void set_language_cells();
    QString status_tip_text() const;

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    AccountsTab& tab;
    // The search record the row was built from, and the detail record once it re-read its account.
    AccountListEntry account_dict;
    std::optional<AccountRecord> detail_dict;
    QString status;
    bool selected = false;
};

// The result list: group headers and rows, top to bottom.
class AccountTotal : public CaseFrame {
public:
    AccountTotal(QWidget* container, App& main_app, Gui_Manager& gui, AccountsTab& tab);
    ~AccountTotal() override;

    void create_main_frame();
    void reload_account_dict_by_main_id(int main_id);
    void update();
    void refresh() override;
    QWidget* get_main_frame() const override { return main_frame; }

    std::vector<std::unique_ptr<AccountFrame>> account_frame_list;
    std::vector<std::unique_ptr<accounts::GroupFrame>> group_frame_list;
    QList<SelectableRow*> rows() const;

    const AccountRowForm& row_form() const { return row_form_; }
    // The widest text of each column in the rows' font, the padding not included; measured again after
    // a change of the font or of the texts.
    const std::array<int, AccountRowForm::cell_count>& content_widths();
    // The columns' widths, padding included, as the tab shares them.
    void set_column_widths(const std::vector<int>& widths);

private:
    // Before the first row is built: the cells' widths and the rows' height in the list's font.
    void measure_row_form();
    void read_row_colors();

    AccountRowForm row_form_;
    std::array<int, AccountRowForm::cell_count> content_widths_{};
    // The font the content widths were measured in; none while they are to be measured.
    std::optional<QFont> contents_font_;
    App& main_app;
    Gui_Manager& gui;
    AccountsTab& tab;
    QPointer<MyCanvas> main_frame;
};

// The row menu of the accounts tab, one for the tab, built anew at every opening from the selection.
class AccountsOptionMenu {
public:
    AccountsOptionMenu(QWidget* owner, App& main_app, Gui_Manager& gui, AccountsTab& tab);

    void build_options(QMenu& menu);
    void popup(const QPoint& global_pos);
    void refresh();
    void open_account();
    void close_account();
    void ask_delete_account();
    void edit_account();
    void select_all();
    void export_time_accounts();
    // The first free numbered file of the export folder, or none (after telling so).
    std::optional<QString> check_name_exsits(const QString& folder);
    void show_info(const QString& text);
    void show_clock_info();
    RowMenu& row_menu() { return menu; }

    // The record of the single selected row when the menu was last built.
    std::optional<AccountRecord> account_dict;

private:
    // A sub-account whose main account is missing; false when that cannot be read.
    bool sub_account_without_main(const AccountRecord& account);

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    AccountsTab& tab;
    RowMenu menu;
};
