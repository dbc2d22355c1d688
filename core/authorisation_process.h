#pragma once

#include <QString>

class Platform;

// Derives the database password of the user-name configuration from the operating-system user name
// and the build's complement.
class Authorisation {
public:
    Authorisation(Platform& platform, QString algorithm, QString complement);

    // The user name upper-cased for "u", lower-cased for any other format letter.
    QString create_user_data_str(const QString& format) const;
    // Lower-case hexadecimal digest of the two texts joined without separator.
    QString create_hash(const QString& first, const QString& second) const;
    QString create_user_db_password(const QString& format) const;

private:
    Platform& platform_;
    QString algorithm_;
    QString complement_;
};
