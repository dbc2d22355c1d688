#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "core/info_dict.h"

// The account information table that the capture rows, the booking rows, the accounts tab and the
// recorded-times rows show for one account: what the table needs of the account, wherever it comes from.
struct AccountInfoSource {
    int account_id = 0;
    // 1 main account, 0 sub-account.
    int account_kind = 1;
    QString main_name;
    QString name;
    QString group;
    QString project_label;
    QString order_label;
    QString process_label;
    QString description_text;
    QString response_texts;
    int bookable = 0;
    int external_booking = 0;
    QString response_code;
    QDate date_expiration;
    double available_hours = 0;
};

// The rows in their order: type (and the main account of a sub-account), name, group, the labels, the
// description and the templates (not for the default account), bookable, external booking and response
// code (bookable accounts only), expiry date and budget (not for the default account). "=" marks the
// values that get a copy button. `text` gives the current language's text of a key; `language_name` the
// form of the budget's number.
InfoDict account_info_dict(const AccountInfoSource& account, const std::function<QString(const QString&)>& text,
                           const QString& language_name);
