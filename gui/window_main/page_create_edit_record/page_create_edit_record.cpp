/*
 * Runs the page for adding or editing one time record: a head band with the back button, a body
 * with the form, and the checks and storing between them. The body's finish button hands its
 * values and its account list to user_input, which checks hours and text, resolves the account and
 * the date, and passes them to save. A returned text is a refusal; no value means the record is
 * stored and the page has been left. The mode "edit_record" together with a given record decides
 * between updating that record and adding a new one.
 */
#include "gui/window_main/page_create_edit_record/page_create_edit_record.h"

#include <QDebug>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/record_input.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_create_edit_record/page_create_edit_record_body.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

// ================================================================================================
// CreateEditRecordHead
// ================================================================================================

CreateEditRecordHead::CreateEditRecordHead(QWidget* container, App& app, Gui_Manager&, CreateEditRecord& record_page,
                                           const QString& modus, const std::optional<RecordView>&)
    : data_manager(*app.get_data_manager()),
      page(record_page),
      band(container, data_manager, data_manager.language_text("back"), 8,
           data_manager.language_text(modus == "edit_record" ? "edit_record" : "new_record")) {
    // The band's frame is the connection's context object, so the connection ends when that frame
    // is destroyed.
    QObject::connect(band.btn_back, &QPushButton::clicked, band.main_frame, [this] { page.back(); });
}

void CreateEditRecordHead::update() {}

void CreateEditRecordHead::refresh() { band.refresh(); }

// ================================================================================================
// CreateEditRecord
// ================================================================================================

template class FormPage<CreateEditRecordHead, CreateEditRecordBody>;

CreateEditRecord::CreateEditRecord(CaseFrameManagerMW& switcher, Gui_Manager& gui_manager, App& app,
                                   const QString& mode, std::optional<RecordView> record)
    : FormPage(switcher, gui_manager, app, mode, "create_edit_record"), record_dict(std::move(record)) {
    data_manager.begin_new_record();
    // The frames are built here and not by the base class, because the lambda reads record_dict, a
    // member that does not exist yet while the base constructor runs.
    create_frames([this] {
        head = std::make_unique<CreateEditRecordHead>(main_frame, main_app, gui, *this, modus, record_dict);
        body = std::make_unique<CreateEditRecordBody>(main_frame, main_app, gui, *this, modus, record_dict);
    });
}

// Defined here because the header only forward-declares the body class, and destroying the body
// needs its full definition.
CreateEditRecord::~CreateEditRecord() = default;

std::optional<QString> CreateEditRecord::check_new_record_input(const QString& hours) {
    // Only whether the text reads as hours under the set language matters here; the number is
    // dropped, and user_input gets the one to store from saved_hours.
    if (!record_input::parse_hours(hours, main_app.get_setting("language_name"))) {
        return data_manager.language_text("nbr_for_hour_fields");
    }
    return std::nullopt;
}

std::optional<QString> CreateEditRecord::check_characters(const QStringList& texts) {
    for (const QString& text : texts) {
        if (record_input::has_reserved_characters(text)) {
            // Its own text: the shared one lists "," too, which a response text may hold.
            return data_manager.language_text("response_text_not_allowed_characters");
        }
    }
    return std::nullopt;
}

std::optional<QString> CreateEditRecord::user_input(const RecordFormValues& values,
                                                    const QList<AccountListEntry>& account_list) {
    // Both checks are made; the hours message wins.
    std::optional<QString> hours_refused = check_new_record_input(values.hours);
    std::optional<QString> characters_refused = check_characters({values.response_text});
    if (hours_refused) {
        return hours_refused;
    }
    if (characters_refused) {
        return characters_refused;
    }
    std::optional<QDate> date = record_input::parse_date(values.date);
    // A combo box without a selection reports -1, and with three accounts only 0 to 2 pass. This
    // guards both the list access and the dereferenced date below.
    if (values.account_index < 0 || values.account_index >= account_list.size() || !date) {
        // The pickers offer only accounts and days that exist; only a caller of its own gets here.
        return data_manager.language_text("error");
    }
    // Only an edit has earlier hours to pass along; for a new record this stays empty.
    std::optional<double> stored;
    if (modus == "edit_record" && record_dict) {
        stored = record_dict->hours;
    }
    // The dereference relies on saved_hours giving a value for every text that passed the hours
    // check above under the same language setting.
    double hours = *record_input::saved_hours(values.hours, main_app.get_setting("language_name"), stored);
    return save(account_list.at(values.account_index), *date, hours, values.status, values.response_text);
}

std::optional<QString> CreateEditRecord::save(const AccountListEntry& account, const QDate& date, double hours,
                                              const QString& status, const QString& response_text) {
    PassedTimeRecord record;
    record.account_id = account.account_id;
    record.year = date.year();
    record.month = date.month();
    record.day = date.day();
    record.hours = hours;
    // The status arrives as the text shown in the form, so it is compared in the current language:
    // "booked" gives 1, while the texts for not booked and not bookable give 0.
    record.booked = status == data_manager.language_text("booked") ? 1 : 0;
    record.response_text = record_input::stored_response_text(response_text);
    try {
        if (modus == "edit_record" && record_dict) {
            data_manager.update_record(record_dict->passed_id, record);
        } else {
            data_manager.add_passed_time(record);
        }
    } catch (const std::exception& error) {
        // The page stays open with what was typed, and says why it could not be stored.
        qWarning() << "storing the record:" << error.what();
        return data_manager.failed_change_text(error);
    }
    // Reached only after the record was stored. The clocks are brought up to date before the tabs
    // redraw from them, and either tab may be absent.
    data_manager.update_clocks();
    TabManager& tabs = *case_frame_manager.notebook_frame->tab_manager;
    if (tabs.capture_tab) {
        tabs.capture_tab->update_clock_properties();
    }
    if (tabs.data_tab) {
        tabs.data_tab->reload();
    }
    // Leaving comes last because the page does not outlive it; nothing after this call may touch a
    // member.
    back();
    return std::nullopt;
}
