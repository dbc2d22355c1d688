#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "core/data_views.h"
#include "core/json_util.h"
#include "sqlite_db_conn/records.h"

// The time-account exchange file: one JSON object on one line whose members "0", "1", ... are account
// objects in export order. Accounts leave an installation through it and enter another as new accounts.
namespace account_exchange {

// A file larger than this is no export of ours and is not read. An export writes about 430 bytes for an
// account of short texts, so this leaves room for well over a hundred thousand accounts.
inline constexpr qint64 max_file_bytes = 64 * 1024 * 1024;

inline const QString export_folder_name = "TIME_ACCOUNT_EXPORT";
inline const QString export_file_prefix = "Tidrello_TA_";

// The expiration date as day.month.year, or the empty text for the stored "no date".
QString date_text(const QDate& date);

// The account record of a search entry.
AccountRecord record_of(const AccountListEntry& entry);

// The account object of a row built by a search, and of a row that re-read its detail record; the
// members stand in the order in which the program always wrote them.
ordered_json account_object(const AccountListEntry& account);
ordered_json account_object(const AccountRecord& account);

// The file: the objects under "0", "1", ... in export order.
ordered_json export_object(const QList<ordered_json>& accounts);
// The file's text in the plain one-line ASCII form.
std::string export_text(const QList<ordered_json>& accounts);

// The first "Tidrello_TA_<n>.json" of 1 to 999 that does not exist in the folder; no value when all do.
std::optional<QString> first_free_export_path(const QString& folder);

// The group of an import: "Import_" + day.month.year + "_" + the file's name without folder and last
// extension. The characters that group lists and information tables reserve leave the name part.
QString import_group_name(const QDate& today, const QString& file_path);

// What the import needs of the installation.
struct ImportContext {
    QString group;
    // The id the file's first account takes, as the database hands out a new one
    // (SqlUserDataManager::get_new_accountid); each further account takes the next.
    int first_id = 1;
    // The names of every stored account, main and sub-accounts alike.
    QStringList stored_names;
};

struct ImportResult {
    // The records to store, in file order, with new ids; empty on failure.
    QList<AccountRecord> accounts;
    bool ok = false;
    // The language key of the failure: "import_time_accounts_failed", "import_file_too_large",
    // "import_no_time_accounts" for a file that holds no account, or "account_ids_exhausted" when the
    // file's accounts would take ids past the top of their range.
    QString error_key;
    // Why, as a language key whose text takes `reason_args` for its %1, %2, ...: one of the account
    // editor's checks, or what is wrong with the file or with one of its members.
    QString reason_key;
    QStringList reason_args;
    // The refused account: its place in the file (1 for the first) and its name as the file holds it;
    // 0 when the file as a whole is refused.
    int account_number = 0;
    QString account_name;
};

// The text that tells the user about a refused file: the failure, then which account and why, each
// through `language_text` (a language key to the interface language's text).
QString failure_text(const ImportResult& result, const std::function<QString(const QString&)>& language_text);

// Reads and checks a whole file before anything is stored: either every account passes, or none is
// returned. Each account passes the account editor's normalisation and checks; a sub-account takes its
// main account's shared fields.
ImportResult read_exchange_file(const QByteArray& bytes, const ImportContext& context);

}  // namespace account_exchange
