#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/data_tables.h"
#include "gui/form_rows.h"
#include "gui/window_main/form_page.h"
#include "gui/window_main/page_create_edit_account/page_create_edit_account.h"
#include "sqlite_db_conn/records.h"

class App;
class DataManager;
class Gui_Manager;
class MyButton;
class MyCheckbutton;
class MyCombobox;
class MyEntry;
class MyFrame;
class MyLabel;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// The form of the account page: the main-account layout or the sub-account layout, filled from the
// records the page was given. It stores nothing: its finish button hands every value to the page.
class CreateEditAccountBody : public FormPageBody {
public:
    CreateEditAccountBody(QWidget* container, App& main_app, Gui_Manager& gui, CreateEditAccount& page,
                          const QString& modus, const std::optional<AccountRecord>& main_account_dict,
                          const std::optional<AccountRecord>& sub_account_dict);

    void create_main_account(QWidget* parent);
    void create_sub_account(QWidget* parent);
    void update_response_texts();
    void toggle_response_text_main();
    void update_bookable();
    void toggle_bookable();
    void update_expiration_year();
    void update_expiration_month();
    // Refills the day list for the chosen month: the stored day (or none) first. With `keep_day` the
    // day shown stays, cut to the month's length.
    void update_expiration_day(bool keep_day = false);
    // The paste button: the reference data from the clipboard into the four fields.
    void paste_reference_data();
    void finish() override;
    // The values as the finish button hands them over.
    AccountFormValues form_values() const;

    CreateEditAccount& page;
    const std::optional<AccountRecord> main_account_dict;
    const std::optional<AccountRecord> sub_account_dict;

    // The states of the toggles.
    int account_bookable = 0;
    int account_response_texts_main = 1;

    MyEntry* name_entry = nullptr;
    MyEntry* description_entry = nullptr;
    MyCombobox* group_cbox = nullptr;
    MyButton* btn_clipboard = nullptr;
    MyEntry* project_entry = nullptr;
    MyEntry* order_entry = nullptr;
    MyEntry* process_entry = nullptr;
    MyCombobox* year_cbox = nullptr;
    MyCombobox* month_cbox = nullptr;
    MyCombobox* day_cbox = nullptr;
    MyEntry* hours_entry = nullptr;
    MyEntry* response_texts_entry = nullptr;
    MyLabel* lbl_bookable = nullptr;
    MyButton* btn_bookable = nullptr;
    MyCheckbutton* check_external_booking = nullptr;
    MyEntry* response_code_entry = nullptr;
    MyLabel* lbl_response_texts_main = nullptr;
    MyButton* btn_response_texts_main = nullptr;
    // The tip of the clipboard row's mark.
    QString clipboard_tip_text;

private:
    // A row of a column: the mark (with its tip when `tip_text` is not null), the caption and a place for
    // the widget 10 pixels further on.
    using Row = form_rows::Row;
    Row add_row(QVBoxLayout* column, const QString& tip_text, const QString& caption, int caption_width);
    MyEntry* add_entry(QVBoxLayout* column, const QString& tip_text, const QString& caption,
                       int caption_width);
    MyLabel* add_arrow(QWidget* parent, QHBoxLayout* row);
    MyFrame* add_line(QBoxLayout* layout, bool vertical, int margin);
    // The data area: the left and the right column between a vertical line.
    std::pair<QVBoxLayout*, QVBoxLayout*> create_data_area(QVBoxLayout* layout);
    void create_bottom_area(QVBoxLayout* layout);
    // Fills an entry with a stored text, leaving it empty for the marker.
    static void prefill(MyEntry* entry, const QString& stored);
    // A plain one-pixel border on a switched-off entry, the yellow frame on a fillable one.
    void set_fillable(MyEntry* entry, bool fillable);
    void set_hidden_values(const AccountRecord& main_record);
    bool stored_date_set() const;
    QString budget_text(double hours) const;
    QString month_name(int month) const;
    std::optional<int> chosen_year() const;

    // The values the sub-account layout holds without showing them: its main account's.
    AccountFormValues hidden;
    bool filling_dates = false;
};
