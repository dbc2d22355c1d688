#pragma once

#include <QDate>
#include <QString>

#include "core/info_dict.h"

class DataManager;

// The fields of an account that its information window shows.
struct AccountInfoFields {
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
    QString response_code;
    int bookable = 0;
    int external_booking = 0;
    QDate date_expiration;
    double available_hours = 0;
};

// The account information table: kind, (main account), name, group, labels, description, templates,
// flags, response code, expiration date and budget, each as stored; "=" marks a copyable value. The
// default account (id 0) shows only what it has.
InfoDict account_info_dict(const AccountInfoFields& account, const DataManager& data_manager,
                           const QString& language_name);
