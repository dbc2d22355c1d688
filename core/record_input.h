#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/data_views.h"

// What the record page makes of its form: the lists of its pickers, the checks and the texts it stores.
// Nothing here touches the database.
namespace record_input {

// The name an account shows in the page's account list: a sub-account as its main account's name, the
// arrow and its own name.
QString full_name(const AccountListEntry& account);

// Today back to the first day of the previous month, newest first, as day.month.year; with `first`, that
// date stands in front (it may then stand a second time further down).
QStringList date_list(const QDate& today, const std::optional<QDate>& first = std::nullopt);

// Hours typed in the interface language ("english" or "german"), read strictly in its number form and
// bounded as an hours budget; no value for anything else.
std::optional<double> parse_hours(const QString& text, const QString& language_name);

// The stored hours as the page shows them for editing: rounded to three decimals in the interface
// language's form, grouped.
QString hours_text(double hours, const QString& language_name);

// The hours a saved form stores: the stored hours while the field still holds the text shown for them
// (that text is rounded, and saving it must not change hours nobody touched), else the typed hours;
// no value when the typed text does not read.
std::optional<double> saved_hours(const QString& text, const QString& language_name,
                                  const std::optional<double>& stored);

// True when the text holds a character that stored response texts reserve (";", "#", "=", "/").
bool has_reserved_characters(const QString& text);

// The response text as stored: the marker " - " for an empty or blank text, else the text as typed.
QString stored_response_text(const QString& text);

// A date typed or picked as day.month.year (day and month of one or two digits); no value for anything
// else, a day the calendar does not have included.
std::optional<QDate> parse_date(const QString& text);

}  // namespace record_input
