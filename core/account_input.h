#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/data_tables.h"
#include "sqlite_db_conn/records.h"

// What the account page makes of a filled-in form: the texts as they are stored, the checks with the
// language key of the first that fails, and the lists of the form's pickers. Nothing here touches the
// database: the caller hands over the names already taken.
namespace account_input {

// The largest hours budget: a clock turns a budget into milliseconds, and no one plans a million hours.
inline constexpr double max_available_hours = 1'000'000.0;

// The modes of the account page.
bool is_main_mode(const QString& modus);
bool is_sub_mode(const QString& modus);

// Names refused in every mode, compared exactly: the defaults of earlier versions and the default
// account's names.
bool is_reserved_name(const QString& name);

// True when the text reads as a number the way a float() of a scripting language reads it: blanks
// around it, a sign, digits of any script with single underscores between them, at most one point, an
// exponent; or nan, inf and infinity in any letter case.
bool reads_as_number(const QString& text);

// The empty-text marker " - " for a text that is empty or white space only, else the text unchanged.
QString marker_if_blank(const QString& text);

// Templates split at ";", each piece kept once in its first place, joined again; a result of white
// space only becomes the marker.
QString normalise_response_texts(const QString& response_texts);

// An hours budget typed in the interface language ("english" or "german"); no value for a text that is
// no finite number in that form, or that lies outside 0 to `max_available_hours`.
std::optional<double> parse_available_hours(const QString& text, const QString& language_name);

// The month number of a month name of the language table (its reverse entry "month_01" to "month_12");
// no value for an empty or unknown name.
std::optional<int> month_of_name(const QString& month_name, const TextTable& language_dict);

// The expiration date of the three pickers: 1 January 2000 (no date) when a part is empty; no value for
// parts that form no date.
std::optional<QDate> expiration_date(const QString& year, const QString& month_name, const QString& day,
                                     const TextTable& language_dict);

// True for the stored "no expiration date".
inline bool is_no_date(const QDate& date) { return date == no_expiration_date(); }

// The days a month has; February has 29 while the year is not known.
int days_in_month(int month, std::optional<int> year);

// The first free default name of a new sub-account: U1 to U1000, else U1001.
QString default_sub_account_name(const QStringList& sibling_names);

// The tooltip's example of the reference data for the four key settings.
QString clipboard_example(const QString& project_key, const QString& order_key, const QString& process_key,
                          const QString& response_code_key);

// The reference data read from the clipboard.
struct ReferenceData {
    QString project_label;
    QString order_label;
    QString process_label;
    QString response_code;

    bool operator==(const ReferenceData&) const = default;
};

// The text without control characters (U+0000 to U+001F, U+007F to U+009F): reference data pasted from
// elsewhere is one line of visible text.
QString without_control_characters(QString text);

// Reads the reference-data clipboard text: a JSON object holding the four keys; no value for anything
// else. A value that is not a text is taken as its JSON text (null as the empty text). Control
// characters are dropped.

std::optional<ReferenceData> parse_reference_data(const QString& clipboard_text, const QString& project_key,
                                                  const QString& order_key, const QString& process_key,
                                                  const QString& response_code_key);

// The checks of a new or edited account, in their order. `taken_names` are the names the account may
// not take (main accounts, or the sub-accounts of its main account), without the account's own name
// when it is edited. No value when every check passes, else the language key of the first failure.
struct CheckInput {
    QString modus;
    QString name;
    QStringList comma_free;
    QStringList reserved_free;
    QString available_hours;
    QStringList taken_names;
    QString language_name;
};
std::optional<QString> check_new_account_input(const CheckInput& input);

// The characters that no text of an account may hold, and those that a group refuses: the same and
// ",", since the list of folded groups is split at ",". Each set has its own refusal, which names just
// those characters: `account_text_not_allowed_characters` and `group_not_allowed_characters`.
QString reserved_characters();
QString group_reserved_characters();
bool holds_any(const QString& text, const QString& characters);

// Which of an account's texts the checks look at, for the account page and the import alike: the group
// must hold none of the group's reserved characters; the name, the three labels, the description, the
// response code and the templates none of the reserved characters.
struct CheckedTexts {
    QStringList comma_free;
    QStringList reserved_free;
};
CheckedTexts checked_texts(const AccountRecord& account);

}  // namespace account_input
