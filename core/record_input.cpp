/*
 * Turns the record form's fields into values to store and stored values into field texts, without
 * keeping state. Hours go through the shared number and budget helpers, while dates are matched
 * and checked here.
 */
#include "core/record_input.h"

#include <QRegularExpression>

#include "core/account_input.h"
#include "core/numbers.h"

namespace record_input {

QString full_name(const AccountListEntry& account) {
    return view_text::full_name(account.account_kind, account.main_name, account.name);
}

QStringList date_list(const QDate& today, const std::optional<QDate>& first) {
    QStringList dates;
    if (first && first->isValid()) {
        dates.append(first->toString("dd.MM.yyyy"));
    }
    // Starting from the first of the month makes January step back to 1 December; for 15.03.2024
    // the list runs down to 01.02.2024, 44 dates.
    QDate start = QDate(today.year(), today.month(), 1).addMonths(-1);
    for (QDate day = today; day >= start; day = day.addDays(-1)) {
        dates.append(day.toString("dd.MM.yyyy"));
    }
    return dates;
}

std::optional<double> parse_hours(const QString& text, const QString& language_name) {
    return account_input::parse_available_hours(text, language_name);
}

QString hours_text(double hours, const QString& language_name) {
    return numbers::format_for_language(hours, 3, language_name, true);
}

std::optional<double> saved_hours(const QString& text, const QString& language_name,
                                  const std::optional<double>& stored) {
    std::optional<double> typed = parse_hours(text, language_name);
    // Stored hours of 7.12345 show as "7.123"; if the field still reads so, 7.12345 is kept
    // instead of 7.123.
    if (typed && stored && text == hours_text(*stored, language_name)) {
        return stored;
    }
    return typed;
}

// stored_response_text neither checks nor escapes these characters, so this check has to come
// before it.
bool has_reserved_characters(const QString& text) {
    for (QChar reserved : {QChar(';'), QChar('#'), QChar('='), QChar('/')}) {
        if (text.contains(reserved)) {
            return true;
        }
    }
    return false;
}

QString stored_response_text(const QString& text) {
    return text.trimmed().isEmpty() ? QString(" - ") : text;
}

std::optional<QDate> parse_date(const QString& text) {
    // Nothing is trimmed: "5.3.2024" matches, but a leading space or a two-digit year does not.
    static const QRegularExpression form(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})$)");
    QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // A day the calendar does not have (31.02.) is no date either.
    QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

}  // namespace record_input
