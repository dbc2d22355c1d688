/*
 * Turns one account's fields into labelled rows, appended in the order they are to appear. Two
 * values steer which rows exist: account id 0, the default account, and the bookable flag. Labels
 * and fixed words come through the `text` callback, and the table is returned by value, so no
 * state is kept between calls.
 */
#include "core/account_info.h"

#include "core/account_input.h"
#include "core/numbers.h"

namespace {
const QString kEmptyMarker = " - ";
}

InfoDict account_info_dict(const AccountInfoSource& account, const std::function<QString(const QString&)>& text,
                           const QString& language_name) {
    InfoDict info;
    bool default_account = account.account_id == 0;
    if (account.account_kind == 0) {
        info.append_row(text("type"), text("sub_account"));
        info.append_row(text("main_account"), "=" + account.main_name);
    } else {
        info.append_row(text("type"), text("main_account"));
    }
    // The default account shows the text of "without_allocation" here; its own `name` is not read.
    info.append_row(text("name"), "=" + (default_account ? text("without_allocation") : account.name));
    info.append_row(text("group"), "=" + account.group);
    if (!default_account) {
        info.append_row(text("project"), "=" + account.project_label);
        info.append_row(text("order"), "=" + account.order_label);
        info.append_row(text("process"), "=" + account.process_label);
        info.append_row(text("description"), account.description_text);
        info.append_row(text("response_text_templates"), "=" + account.response_texts);
    }
    info.append_row(text("bookable"), account.bookable == 1 ? text("yes") : text("no"));
    if (account.bookable == 1) {
        info.append_row(text("external_booking"), account.external_booking == 1 ? text("yes") : text("no"));
        info.append_row(text("response_code"), "=" + account.response_code);
    }
    if (!default_account) {
        // An invalid date and the stored 1 January 2000 both count as no date, so 01.01.2000 never
        // appears in the table; 5 March 2030 appears as 05.03.2030.
        bool no_date = !account.date_expiration.isValid() || account_input::is_no_date(account.date_expiration);
        info.append_row(text("expiration_date"),
                        no_date ? kEmptyMarker : account.date_expiration.toString("dd.MM.yyyy"));
        info.append_row(text("available_hours"),
                        account.available_hours == 0
                            ? kEmptyMarker
                            : numbers::format_for_language(account.available_hours, 3, language_name) + " " +
                                  text("hours_abbreviation"));
    }
    return info;
}
