/*
 * Takes an account from the filled-in form to the database, the clocks and the capture tab. The
 * head puts the title of the mode and the back button into a band, and the body hands its raw
 * values to user_input. That method normalises and checks them and calls save, which stores the
 * record, updates clocks and tabs and leaves the page as its last step. A refusal returns to the
 * body as a language text before anything is stored. The mode string decides throughout whether a
 * main account or a sub-account is meant and whether a record is added or changed.
 */
#include "gui/window_main/page_create_edit_account/page_create_edit_account.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_head_band.h"
#include "gui/window_main/page_create_edit_account/page_create_edit_account_body.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "sqlite_db_conn/sqlite_user_db.h"

// ================================================================================================
// CreateEditAccountHead
// ================================================================================================

CreateEditAccountHead::CreateEditAccountHead(QWidget* container, App& app, Gui_Manager& gui_manager,
                                             CreateEditAccount& account_page, const QString& mode,
                                             const std::optional<AccountRecord>&,
                                             const std::optional<AccountRecord>&)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      page(account_page),
      modus(mode),
      style_dict(data_manager.get_style_dict()) {
    // Runs in the constructor body because it reads data_manager and modus, which must be set by
    // then.
    create_main_frame(container);
}

// Maps the mode to a language key, for example "new_sub" to "new_sub_account". An unknown mode
// gives the key "error", so the band still shows a title.
QString CreateEditAccountHead::title_key(const QString& modus) {
    if (modus == "new_main") {
        return "new_main_account";
    }
    if (modus == "duplicate_main_account") {
        return "duplicate_main_account";
    }
    if (modus == "new_sub") {
        return "new_sub_account";
    }
    if (modus == "edit_main") {
        return "edit_main_account";
    }
    if (modus == "edit_sub") {
        return "edit_sub_account";
    }
    return "error";
}

void CreateEditAccountHead::create_main_frame(QWidget* container) {
    band = std::make_unique<PageHeadBand>(container, data_manager, data_manager.language_text("back"), 8,
                                          data_manager.language_text(title_key(modus)));
    // These three are copies of the band's own pointers; if the band were ever rebuilt, they would
    // have to be taken again.
    main_frame = band->main_frame;
    btn_back = band->btn_back;
    lbl_title = band->lbl_title;
    // The frame is the context object, so Qt drops the connection when the frame is destroyed and
    // no later click can reach the captured this.
    QObject::connect(btn_back, &QPushButton::clicked, main_frame, [this] { page.back(); });
}

void CreateEditAccountHead::create_main_head() {}

void CreateEditAccountHead::update() { update_main_head(); }

void CreateEditAccountHead::update_main_head() {}

// The head holds a style table of its own, so a change of style has to be fetched here as well as
// repainted in the band.
void CreateEditAccountHead::refresh() {
    style_dict = data_manager.get_style_dict();
    refresh_main_head();
}

void CreateEditAccountHead::refresh_main_head() { band->refresh(); }

// ================================================================================================
// CreateEditAccount
// ================================================================================================

template class FormPage<CreateEditAccountHead, CreateEditAccountBody>;

CreateEditAccount::CreateEditAccount(CaseFrameManagerMW& switcher, Gui_Manager& gui_manager, App& app,
                                     const QString& mode, MainAccountClock* clock,
                                     std::optional<AccountRecord> main_record,
                                     std::optional<AccountRecord> sub_record)
    : FormPage(switcher, gui_manager, app, mode, "create_edit_account"),
      main_account_clock(clock),
      main_account_dict(std::move(main_record)),
      sub_account_dict(std::move(sub_record)) {
    // Head and body are built only now because they receive the two records, and these are members
    // of this class that are set after the base constructor has finished. The callback passes the
    // members; the constructor's own arguments have been moved from.
    create_frames([this] {
        create_head();
        create_body();
    });
}

CreateEditAccount::~CreateEditAccount() = default;

void CreateEditAccount::create_head() {
    head = std::make_unique<CreateEditAccountHead>(main_frame, main_app, gui, *this, modus, main_account_dict,
                                                   sub_account_dict);
}

void CreateEditAccount::create_body() {
    body = std::make_unique<CreateEditAccountBody>(main_frame, main_app, gui, *this, modus, main_account_dict,
                                                   sub_account_dict);
}

std::optional<account_input::ReferenceData> CreateEditAccount::clipboard_input() {
    // The key settings as they stand now: the settings page may have changed them since the page opened.
    return account_input::parse_reference_data(
        QGuiApplication::clipboard()->text(), main_app.get_setting("project_label_map"),
        main_app.get_setting("order_label_map"), main_app.get_setting("process_label_map"),
        main_app.get_setting("response_code_map"));
}

// Name, texts, hours and date must pass before save is called, so each early return leaves the
// stored data untouched and the page open.
std::optional<QString> CreateEditAccount::user_input(const AccountFormValues& form) {
    using account_input::marker_if_blank;
    AccountRecord values;
    // A main account is kind 1 with main id 0. A sub-account is kind 0, carries the id of its main
    // account and takes bookable from the main record, whatever the form says.
    if (account_input::is_main_mode(modus)) {
        values.account_kind = 1;
        values.main_id = 0;
        values.bookable = form.account_bookable == 1 ? 1 : 0;
    } else {
        values.account_kind = 0;
        values.main_id = main_account_dict ? main_account_dict->account_id : 0;
        values.bookable = main_account_dict && main_account_dict->bookable == 1 ? 1 : 0;
    }
    // The name goes in as typed, without a marker for blank, so that the check sees an empty name
    // as empty.
    values.name = form.account_name;
    // The body shows a stored marker as an empty field; this is the way back, so an optional field
    // left empty is stored as the marker again.
    values.project_label = marker_if_blank(form.account_project);
    values.order_label = marker_if_blank(form.account_order);
    values.process_label = marker_if_blank(form.account_process);
    values.group = marker_if_blank(form.account_group);
    values.description_text = marker_if_blank(form.account_description_text);
    values.response_code = marker_if_blank(form.account_response_code);
    values.response_texts = account_input::normalise_response_texts(form.account_response_texts);
    values.response_texts_main = form.account_response_texts_main;
    values.external_booking = form.account_external_booking == "1" ? 1 : 0;
    // Hours left blank mean a budget of zero: "" and "  " both become "0". Any other text reaches
    // the check unchanged.
    QString hours = form.available_hours.trimmed().isEmpty() ? QString("0") : form.available_hours;

    // Built from the normalised values, so the check judges the texts that would be stored and not
    // the raw input.
    account_input::CheckedTexts texts = account_input::checked_texts(values);
    std::optional<QString> refused =
        check_new_account_input(values.name, texts.comma_free, texts.reserved_free, hours);
    if (refused) {
        return refused;
    }
    // The three parts are the texts of the pickers. The month is a name in the user's language,
    // hence the language table.
    std::optional<QDate> date = account_input::expiration_date(form.expiration_year, form.expiration_month,
                                                               form.expiration_day, language_dict);
    if (!date) {
        // The form keeps the day within its month; only a caller of its own can get here.
        return data_manager.language_text("error");
    }
    values.date_expiration = *date;
    // The result is read without a test, relying on the check above to have refused hours that do
    // not parse. Both must go on using the same text and the same language setting.
    values.available_hours =
        *account_input::parse_available_hours(hours, main_app.get_setting("language_name"));
    // Leaving the page is the last step of save, so after this exception the page is still shown
    // and can display the text.
    try {
        save(values);
    } catch (const IdsExhausted&) {
        return data_manager.language_text("account_ids_exhausted");
    }
    return std::nullopt;
}

// Lists the names the new one may not repeat. Main accounts are compared with main accounts,
// sub-accounts only with those of the same main account. When editing, the account's own name is
// taken out: with A, B and C stored, editing B gives A and C, so saving without renaming is no
// clash. A duplicate gets no such exception.
QStringList CreateEditAccount::taken_names() const {
    QStringList names;
    QString own_name;
    SqlUserDataManager& user_db = data_manager.user_db;
    if (account_input::is_main_mode(modus)) {
        names = user_db.get_account_name_list("main");
        if (modus == "edit_main" && main_account_dict) {
            own_name = main_account_dict->name;
        }
    } else if (main_account_dict) {
        names = user_db.get_account_name_list("sub", main_account_dict->account_id);
        if (modus == "edit_sub" && sub_account_dict) {
            own_name = sub_account_dict->name;
        }
    }
    // own_name stays null unless one of the edit modes has set it, so creating and duplicating
    // skip the removal.
    if (!own_name.isNull()) {
        names.removeAll(own_name);
    }
    return names;
}

std::optional<QString> CreateEditAccount::check_new_account_input(const QString& name,
                                                                  const QStringList& comma_free,
                                                                  const QStringList& reserved_free,
                                                                  const QString& hours) {
    // The mode, the taken names and the number language are added here; the check answers with a
    // language key, which the caller gets as readable text.
    account_input::CheckInput input{
        modus, name, comma_free, reserved_free, hours, taken_names(), main_app.get_setting("language_name")};
    std::optional<QString> key = account_input::check_new_account_input(input);
    if (!key) {
        return std::nullopt;
    }
    return data_manager.language_text(*key);
}

void CreateEditAccount::save(const AccountRecord& v) {
    CaptureTab* capture_tab = case_frame_manager.notebook_frame->tab_manager->capture_tab.get();
    bool main_mode = account_input::is_main_mode(modus);
    // Duplicating counts as creating: a new record is made from the form's values and the source
    // account stays as it is.
    if (modus == "new_main" || modus == "duplicate_main_account" || modus == "new_sub") {
        // The row goes to the database before its clock is built, the clock before its capture row.
        AccountRecord record = data_manager.create_time_account_dict(
            v.name, v.description_text, v.project_label, v.order_label, v.process_label, v.response_code,
            v.response_texts_main, v.response_texts, v.external_booking, main_mode ? 1 : 0, v.main_id,
            v.group, v.bookable, v.date_expiration, v.available_hours);
        data_manager.add_time_account_dict_to_user_db(record);
        if (main_mode) {
            capture_tab->body->add_main_account_frame(v.group,
                                                      data_manager.create_main_account_clock(record));
        } else if (main_account_clock != nullptr) {
            // A main account without a clock is closed and shows no row; its sub-account waits for it.
            SubAccountClock* clock = main_account_clock->add_sub_clock(record);
            capture_tab->body->add_sub_account_frame(v.group, v.main_id, clock);
        }
    } else if ((modus == "edit_main" && main_account_dict) || (modus == "edit_sub" && sub_account_dict)) {
        // Ids, kind and status stay; a sub-account's row takes only its own fields.
        AccountRecord record = main_mode ? *main_account_dict : *sub_account_dict;
        record.name = v.name;
        record.description_text = v.description_text;
        // A main account has no other account whose templates it could take, so its flag is stored
        // as 1.
        record.response_texts_main = main_mode ? 1 : v.response_texts_main;
        record.response_texts = v.response_texts;
        // For a sub-account, the date and the hours come from the form's hidden copy of the main
        // record, so each edit brings them in line with the main account again.
        record.date_expiration = v.date_expiration;
        record.available_hours = v.available_hours;
        // The values for a sub-account also carry labels, group and bookable from the main
        // account, but on an edit its own stored ones are kept.
        if (main_mode) {
            record.project_label = v.project_label;
            record.order_label = v.order_label;
            record.process_label = v.process_label;
            record.response_code = v.response_code;
            record.external_booking = v.external_booking;
            record.group = v.group;
            record.bookable = v.bookable;
        }
        data_manager.update_account(record);
        update_capture_tab_and_accounts_tab();
    }
    // Needed after adding as well as after editing, since both can bring in a group or a name that
    // the list does not have yet.
    capture_tab->body->update_work_window_group_main_account_list();
    // Must stay last: going back gives up this page, so no member may be used afterwards.
    back();
}

// Used after an edit; a new account only gets its row added. The clocks come first, so that
// whatever the tabs read from them is already the new value.
void CreateEditAccount::update_capture_tab_and_accounts_tab() {
    data_manager.update_clocks();
    TabManager& tabs = *case_frame_manager.notebook_frame->tab_manager;
    tabs.capture_tab->update_clock_properties();
    tabs.accounts_tab->reload();
}
