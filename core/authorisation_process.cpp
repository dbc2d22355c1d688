/*
 * Reads the account name from the platform, folds its case, appends the complement and hashes the
 * result, so equal inputs give the same password again.
 */
#include "core/authorisation_process.h"

#include <QCryptographicHash>

#include "platform/platform.h"

// The platform is held by reference and must outlive this object.
Authorisation::Authorisation(Platform& platform, QString algorithm, QString complement)
    : platform_(platform), algorithm_(std::move(algorithm)), complement_(std::move(complement)) {}

QString Authorisation::create_user_data_str(const QString& format) const {
    QString name = platform_.user_name();
    return format == "u" ? name.toUpper() : name.toLower();
}

QString Authorisation::create_hash(const QString& first, const QString& second) const {
    // Everything except exactly "sha256" selects SHA-512, giving 128 digits instead of 64.
    auto kind = algorithm_ == "sha256" ? QCryptographicHash::Sha256 : QCryptographicHash::Sha512;
    return QString::fromLatin1(QCryptographicHash::hash((first + second).toUtf8(), kind).toHex());
}

QString Authorisation::create_user_db_password(const QString& format) const {
    return create_hash(create_user_data_str(format), complement_);
}
