#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/data_tables.h"
#include "core/data_views.h"
#include "gui/window_main/form_page.h"

class App;
class CreateEditRecord;
class DataManager;
class Gui_Manager;
class MyButton;
class MyCombobox;
class MyEntry;
class MyFrame;
class MyLabel;
struct RecordFormValues;

// The form of the record page: account, date, hours, booked status and response text.
class CreateEditRecordBody : public FormPageBody {
public:
    CreateEditRecordBody(QWidget* container, App& main_app, Gui_Manager& gui, CreateEditRecord& page,
                         const QString& modus, const std::optional<RecordView>& record_dict);

    // The rules of the chosen account for status and response text.
    void cbox_selected();
    // Fills the response-text list with the chosen account's templates.
    void get_response_text_list();
    void finish() override;
    void refresh();
    RecordFormValues form_values() const;

    CreateEditRecord& page;
    const std::optional<RecordView> record_dict;
    // The accounts of the account list, in its order.
    QList<AccountListEntry> account_dict_list;

    MyCombobox* account_cbox = nullptr;
    MyCombobox* date_cbox = nullptr;
    MyEntry* hours_entry = nullptr;
    MyCombobox* status_cbox = nullptr;
    MyCombobox* response_cbox = nullptr;
    MyLabel* account_marker = nullptr;
    MyLabel* date_marker = nullptr;
    MyLabel* status_marker = nullptr;
    MyLabel* response_marker = nullptr;
    MyLabel* lbl_booked_note = nullptr;
    MyFrame* legend_box = nullptr;

private:
    void create_main_frame(QWidget* container);
    void build_account_list();
    // The statuses a record of such an account can take, the booked one chosen or the other.
    void offer_statuses(bool bookable, bool booked);
    void apply_edit_state();
    void apply_hours_frame();
    const AccountListEntry* chosen_account() const;
};
