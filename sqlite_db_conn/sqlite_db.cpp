#include "sqlite_db_conn/sqlite_db.h"

#include <QDir>

#include "core/app.h"

SqlManager::SqlManager(App& app) : main_app(app) {}
SqlManager::~SqlManager() = default;

void SqlManager::set_db_config(const QString& config, const QString& folder, const QString& base_name,
                               const QString& ending, QByteArray, QByteArray salt) {
    db_config = config;
    folder_name = folder;
    name = base_name;
    name_ending = ending;
    db_salt = salt;
}
QString SqlManager::db_file_path() const { return main_app.path(folder_name + "/" + name + name_ending); }
bool SqlManager::is_encrypted() const { return db_config != "database_unencrypted"; }
QByteArray SqlManager::key_creation() const { return {}; }
QByteArray SqlManager::encryption(const QByteArray&) const { return {}; }
QByteArray SqlManager::decryption(const QByteArray&) const { throw DbError("not yet"); }
sqlite3* SqlManager::new_db_conn() { throw DbError("not yet"); }
sqlite3* SqlManager::open_db_conn() { throw DbError("not yet"); }
void SqlManager::save_and_close_db(sqlite3*) {}
void SqlManager::rollback_and_close_db(sqlite3*) {}
void SqlManager::run_in_transaction(const std::function<void()>& operation) { operation(); }
void SqlManager::begin(sqlite3*) {}
void SqlManager::load_container() {}
void SqlManager::write_container(sqlite3*) {}
void SqlManager::close_plain() {}
