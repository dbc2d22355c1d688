#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/data_tables.h"
#include "core/data_views.h"
#include "gui/window_main/form_page.h"
#include "gui/window_main/page_head_band.h"

class App;
class DataManager;
class Gui_Manager;
class MyFrame;
class CreateEditRecord;
class CreateEditRecordBody;

// The values of the record form as its finish button hands them over. The account is the entry chosen in
// the account list, kept by its place in the list and so by its id, never by its shown name.
struct RecordFormValues {
    int account_index = -1;
    QString date;
    QString hours;
    QString status;
    QString response_text;
};

// The blue band across the top of the record page: the back button and the title of the mode.
class CreateEditRecordHead {
public:
    CreateEditRecordHead(QWidget* container, App& main_app, Gui_Manager& gui, CreateEditRecord& page,
                         const QString& modus, const std::optional<RecordView>& record_dict);

    void update();
    void refresh();

    DataManager& data_manager;
    CreateEditRecord& page;
    PageHeadBand band;
};

extern template class FormPage<CreateEditRecordHead, CreateEditRecordBody>;

// The page that adds one record by hand ("new_record") or edits a stored one ("edit_record"). It takes the
// place of the notebook while it is shown and is destroyed when the user goes back.
class CreateEditRecord : public FormPage<CreateEditRecordHead, CreateEditRecordBody> {
public:
    CreateEditRecord(CaseFrameManagerMW& case_frame_manager, Gui_Manager& gui, App& main_app, const QString& modus,
                     std::optional<RecordView> record_dict = std::nullopt);
    ~CreateEditRecord() override;

    // Checks and, when every check passes, saves and leaves the page; else the text of the first failed
    // check (the hours check first).
    std::optional<QString> user_input(const RecordFormValues& values, const QList<AccountListEntry>& account_list);
    // No value when the hours read, else the `nbr_for_hour_fields` text.
    std::optional<QString> check_new_record_input(const QString& hours);
    // No value when no text holds a reserved character, else the `response_text_not_allowed_characters` text.
    std::optional<QString> check_characters(const QStringList& texts);
    // Stores the record and leaves the page; when it cannot be stored, the page stays and the text says why.
    std::optional<QString> save(const AccountListEntry& account, const QDate& date, double hours,
                                const QString& status, const QString& response_text);

    const std::optional<RecordView> record_dict;
};
