/*
 * Cleans and checks what is typed or pasted into an account form: names, templates, hours, dates
 * and clipboard data. The functions keep no state between calls; input that cannot be used comes
 * back as an empty optional, and a failed account check as a language key. check_new_account_input
 * draws on the name, number, character and hours helpers and stops at the first failure. Its two
 * text lists have the shape that checked_texts delivers.
 */
#include "core/account_input.h"

#include <QSet>
#include <algorithm>

#include "core/json_util.h"
#include "core/numbers.h"

namespace account_input {

namespace {

const QString kMarker = " - ";

// Takes a whole code point, not a UTF-16 unit, so digits outside the basic plane count too.
bool is_digit(char32_t c) { return QChar::isDigit(c); }

// Reads digits with single underscores between them from `pos`; false when there is not at least one.
bool read_digit_part(const QList<uint>& text, qsizetype& pos) {
    qsizetype start = pos;
    while (pos < text.size()) {
        if (is_digit(text[pos])) {
            ++pos;
        } else if (text[pos] == '_' && pos > start && pos + 1 < text.size() && is_digit(text[pos + 1]) &&
                   is_digit(text[pos - 1])) {
            // An underscore is passed only between two digits: "1_000" is read to its end, while
            // "1__0" stops at the first underscore and leaves `pos` there for the caller to find
            // unread text.
            ++pos;
        } else {
            break;
        }
    }
    return pos > start;
}

}  // namespace

bool holds_any(const QString& text, const QString& characters) {
    return std::any_of(characters.begin(), characters.end(), [&text](QChar c) { return text.contains(c); });
}

bool is_main_mode(const QString& modus) {
    return modus == "new_main" || modus == "duplicate_main_account" || modus == "edit_main";
}

bool is_sub_mode(const QString& modus) { return modus == "new_sub" || modus == "edit_sub"; }

// The empty name is on the list, so it is refused here and not by the later blank test. The
// comparison is case-sensitive: "zeitkonto" is not reserved.
bool is_reserved_name(const QString& name) {
    static const QStringList reserved = {"",
                                         "Zeitkonto",
                                         "Neues Hauptkonto",
                                         "Time account",
                                         "New main-account",
                                         "Ohne Zuordnung",
                                         "Without allocation"};
    return reserved.contains(name);
}

// Moves `pos` through sign, digits, fraction and exponent; the text is a number only if nothing is
// left over. "-1_0.5e3" has 8 characters: `pos` is 1 after the sign, 4 after the digits, 6 after
// the fraction and 8 after the exponent.
bool reads_as_number(const QString& raw) {
    QList<uint> text = raw.trimmed().toUcs4();
    qsizetype pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    QString rest =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(text.constData()) + pos, text.size() - pos);
    // The word must be the whole remainder after the sign: "-Inf" is a number, "info" is not.
    QString word = rest.toLower();
    if (word == "nan" || word == "inf" || word == "infinity") {
        return true;
    }
    bool integer_digits = read_digit_part(text, pos);
    bool fraction_digits = false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        fraction_digits = pos < text.size() && is_digit(text[pos]) && read_digit_part(text, pos);
    }
    // One side of the point is enough, so "1." and ".5" pass while "." alone does not.
    if (!integer_digits && !fraction_digits) {
        return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        // An exponent without digits, as in "1e" or "1e+", makes the whole text no number.
        if (!read_digit_part(text, pos)) {
            return false;
        }
    }
    return pos == text.size();
}

QString marker_if_blank(const QString& text) { return text.trimmed().isEmpty() ? kMarker : text; }

// Pieces are compared exactly, without trimming, and an empty piece counts as one: "a;b;a;"
// becomes "a;b;". The set answers what was seen, the list keeps the order.
QString normalise_response_texts(const QString& response_texts) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& piece : marker_if_blank(response_texts).split(';')) {
        if (!seen.contains(piece)) {
            seen.insert(piece);
            kept.append(piece);
        }
    }
    // ";" alone leaves one empty template, which is no template at all.
    return marker_if_blank(kept.join(';'));
}

std::optional<double> parse_available_hours(const QString& text, const QString& language_name) {
    std::optional<double> hours = numbers::parse_for_language(text, language_name);
    // Both limits are themselves allowed, and a value outside them is refused, not clamped.
    if (!hours || *hours < 0 || *hours > max_available_hours) {
        return std::nullopt;
    }
    return hours;
}

std::optional<int> month_of_name(const QString& month_name, const TextTable& language_dict) {
    if (month_name.isEmpty()) {
        return std::nullopt;
    }
    QString key = language_dict.value(month_name);
    for (int month = 1; month <= 12; ++month) {
        // The number is padded to two digits to match the table's keys: 3 gives "month_03".
        QString month_key = QString("month_%1").arg(month, 2, 10, QChar('0'));
        // The reverse entry, or, in a table without one, the month's own text.
        if (key == month_key || language_dict.value(month_key) == month_name) {
            return month;
        }
    }
    return std::nullopt;
}

std::optional<QDate> expiration_date(const QString& year, const QString& month_name, const QString& day,
                                     const TextTable& language_dict) {
    // One empty picker is enough for "no date", whatever the other two hold. Parts that are all
    // filled but form no date give an empty optional instead, so a caller can tell the two apart.
    if (year.isEmpty() || month_name.isEmpty() || day.isEmpty()) {
        return no_expiration_date();
    }
    bool year_ok = false;
    bool day_ok = false;
    int year_number = year.toInt(&year_ok);
    int day_number = day.toInt(&day_ok);
    std::optional<int> month = month_of_name(month_name, language_dict);
    if (!year_ok || !day_ok || !month) {
        return std::nullopt;
    }
    // The calendar decides here: 29 February passes for 2024 and fails for 2023.
    QDate date(year_number, *month, day_number);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

int days_in_month(int month, std::optional<int> year) {
    if (month == 2 && !year) {
        return 29;
    }
    // Without a year, February has already returned, and the other months have the same length in
    // every year, so 2001 serves for them.
    return QDate(year.value_or(2001), month, 1).daysInMonth();
}

// Gaps are filled first: with U1 and U3 taken the result is U2.
QString default_sub_account_name(const QStringList& sibling_names) {
    int number = 1;
    while (number < 1001 && sibling_names.contains("U" + QString::number(number))) {
        ++number;
    }
    return "U" + QString::number(number);
}

QString clipboard_example(const QString& project_key, const QString& order_key, const QString& process_key,
                          const QString& response_code_key) {
    // The four-argument form replaces all places in one pass, so a key that itself contains "%2"
    // is not substituted again.
    return QString(R"({"%1":"111", "%2":"222", "%3":"333", "%4":"444"})")
        .arg(project_key, order_key, process_key, response_code_key);
}

// Characters are removed, not replaced by a blank: "A", a tab and "B" become "AB".
QString without_control_characters(QString text) {
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

std::optional<ReferenceData> parse_reference_data(const QString& clipboard_text, const QString& project_key,
                                                  const QString& order_key, const QString& process_key,
                                                  const QString& response_code_key) {
    if (clipboard_text.isEmpty()) {
        return std::nullopt;
    }
    std::optional<ordered_json> value = json_util::parse(clipboard_text.toUtf8());
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    // An empty optional means the key is absent, which refuses the whole text below; a null value
    // gives an empty text and is accepted. Control characters are dropped after parsing, so those
    // written as JSON escapes go too. The number 123 becomes the text "123".
    auto member = [&value](const QString& key) -> std::optional<QString> {
        auto it = value->find(json_util::to_std(key));
        if (it == value->end()) {
            return std::nullopt;
        }
        if (it->is_string()) {
            return without_control_characters(json_util::to_q(it->get<std::string>()));
        }
        return it->is_null() ? QString() : without_control_characters(json_util::to_q(json_util::dump_plain(*it)));
    };
    auto project = member(project_key);
    auto order = member(order_key);
    auto process = member(process_key);
    auto response_code = member(response_code_key);
    if (!project || !order || !process || !response_code) {
        return std::nullopt;
    }
    return ReferenceData{*project, *order, *process, *response_code};
}

QString reserved_characters() { return QStringLiteral("#=/"); }

QString group_reserved_characters() { return reserved_characters() + ','; }

// The name is in the second list, so a comma is allowed in it but not in the group.
CheckedTexts checked_texts(const AccountRecord& a) {
    return {{a.group},
            {a.name, a.project_label, a.order_label, a.process_label, a.description_text, a.response_code,
             a.response_texts}};
}

// The order of the tests decides which message the user sees. With "12" already taken, a main
// account named "12" gets "not_only_numbers", a sub-account "name_already_exists". Any mode that
// is not a main mode takes the sub-account order.
std::optional<QString> check_new_account_input(const CheckInput& input) {
    if (is_reserved_name(input.name)) {
        return "no_falid_name";
    }
    if (input.name.trimmed().isEmpty()) {
        return "not_only_spaces";
    }
    bool number = reads_as_number(input.name);
    bool taken = input.taken_names.contains(input.name);
    // A main account is first tested for a number, a sub-account first for a sibling of that name.
    if (is_main_mode(input.modus)) {
        if (number) {
            return "not_only_numbers";
        }
        if (taken) {
            return "name_already_exists";
        }
    } else {
        if (taken) {
            return "name_already_exists";
        }
        if (number) {
            return "not_only_numbers";
        }
    }
    for (const QString& text : input.comma_free) {
        if (holds_any(text, group_reserved_characters())) {
            return "group_not_allowed_characters";
        }
    }
    for (const QString& text : input.reserved_free) {
        if (holds_any(text, reserved_characters())) {
            return "account_text_not_allowed_characters";
        }
    }
    // Only whether the hours can be read matters here; the value is dropped, so a caller that
    // needs it parses the text again.
    if (!parse_available_hours(input.available_hours, input.language_name)) {
        return "nbr_for_hour_fields";
    }
    return std::nullopt;
}

}  // namespace account_input
