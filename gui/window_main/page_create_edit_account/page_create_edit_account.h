#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/account_input.h"
#include "core/data_tables.h"
#include "gui/window_main/form_page.h"
#include "gui/window_main/page_head_band.h"
#include "sqlite_db_conn/records.h"

class App;
class DataManager;
class Gui_Manager;
class MainAccountClock;
class MyButton;
class MyFrame;
class MyLabel;

class CreateEditAccount;
class CreateEditAccountBody;

// The fifteen values of the account form, in the order in which the form hands them over.
struct AccountFormValues {
    QString account_name;
    QString account_description_text;
    QString account_project;
    QString account_order;
    QString account_process;
    QString account_response_code;
    int account_response_texts_main = 1;
    QString account_response_texts;
    QString account_external_booking = "0";
    QString account_group;
    int account_bookable = 0;
    QString expiration_year;
    QString expiration_month;
    QString expiration_day;
    QString available_hours;
};

// The blue band across the top of the account page: the back button and the title of the mode.
class CreateEditAccountHead {
public:
    CreateEditAccountHead(QWidget* container, App& main_app, Gui_Manager& gui, CreateEditAccount& page,
                          const QString& modus, const std::optional<AccountRecord>& main_account_dict,
                          const std::optional<AccountRecord>& sub_account_dict);

    void create_main_frame(QWidget* container);
    void create_main_head();
    void update();
    void update_main_head();
    void refresh();
    void refresh_main_head();
    // The title's language key for the mode.
    static QString title_key(const QString& modus);

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    CreateEditAccount& page;
    QString modus;
    MyFrame* main_frame = nullptr;
    MyButton* btn_back = nullptr;
    MyLabel* lbl_title = nullptr;

private:
    TextTable style_dict;
    std::unique_ptr<PageHeadBand> band;
};

extern template class FormPage<CreateEditAccountHead, CreateEditAccountBody>;

// The page that creates, duplicates and edits main accounts and sub-accounts. It takes the place of the
// notebook while it is shown and is destroyed when the user goes back.
class CreateEditAccount : public FormPage<CreateEditAccountHead, CreateEditAccountBody> {
public:
    CreateEditAccount(CaseFrameManagerMW& case_frame_manager, Gui_Manager& gui, App& main_app,
                      const QString& modus, MainAccountClock* main_account_clock = nullptr,
                      std::optional<AccountRecord> main_account_dict = std::nullopt,
                      std::optional<AccountRecord> sub_account_dict = std::nullopt);
    ~CreateEditAccount() override;

    // The reference data on the clipboard; no value when it holds none.
    std::optional<account_input::ReferenceData> clipboard_input();
    // Normalises, checks and saves; the language text of the first failed check, or no value once the
    // account is stored and the page left.
    std::optional<QString> user_input(const AccountFormValues& values);
    // Stores the checked values by mode (ids and status are taken from the mode), brings the clocks and
    // the capture tab up to date and leaves the page.
    void save(const AccountRecord& values);
    // No value when the input passes, else the language text of the first failed check.
    std::optional<QString> check_new_account_input(const QString& name, const QStringList& comma_free,
                                                   const QStringList& reserved_free, const QString& hours);

    MainAccountClock* main_account_clock = nullptr;
    const std::optional<AccountRecord> main_account_dict;
    const std::optional<AccountRecord> sub_account_dict;

private:
    void create_head();
    void create_body();
    QStringList taken_names() const;
    void update_capture_tab_and_accounts_tab();
};
