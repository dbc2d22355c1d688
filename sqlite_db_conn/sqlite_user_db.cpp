#include "sqlite_db_conn/sqlite_user_db.h"

SqlUserDataManager::SqlUserDataManager(App& main_app) : SqlManager(main_app) {}

bool SqlUserDataManager::start_db(const QString&, const QString&, const QString&, const QString&, QByteArray,
                                  QByteArray) {
    return false;
}
bool SqlUserDataManager::create_db(const QString&, const QString&, const QString&, const QString&, QByteArray,
                                   QByteArray) {
    return false;
}
void SqlUserDataManager::update_1_11_0() {}
bool SqlUserDataManager::add_account(const AccountRecord&) { return true; }
bool SqlUserDataManager::update_main_account_name(int, const QString&) { return true; }
bool SqlUserDataManager::update_main_account(const AccountRecord&) { return true; }
bool SqlUserDataManager::update_linked_sub_account(int, const AccountRecord&) { return true; }
bool SqlUserDataManager::update_sub_account(const AccountRecord&) { return true; }
int SqlUserDataManager::get_new_accountid() { return 0; }
QMap<int, QString> SqlUserDataManager::get_namedict_by_accountid_list(const QList<int>&) { return {}; }
QStringList SqlUserDataManager::get_account_name_list(const QString&, int) { return {}; }
QList<int> SqlUserDataManager::get_open_main_accounts() { return {}; }
QList<int> SqlUserDataManager::get_sub_accounts(int) { return {}; }
AccountRecord SqlUserDataManager::get_account_details(int) { return {}; }
std::optional<AccountTable> SqlUserDataManager::get_accounts_by_search_input(const QString&, const QString&) {
    return std::nullopt;
}
AccountTable SqlUserDataManager::get_accounts_by_main_id(const QList<int>&) { return {}; }
QStringList SqlUserDataManager::get_all_account_groups() { return {}; }
QStringList SqlUserDataManager::get_all_active_account_groups() { return {}; }
AccountTable SqlUserDataManager::get_accounts_df() { return {}; }
void SqlUserDataManager::account_set_response_texts(int, int, const QString&) {}
void SqlUserDataManager::account_set_open(int) {}
void SqlUserDataManager::account_set_closed(int) {}
void SqlUserDataManager::account_set_group_name(const QString&, const QString&) {}
void SqlUserDataManager::account_set_available_hours(int, double) {}
void SqlUserDataManager::delete_account_by_id(int) {}
bool SqlUserDataManager::add_passed_times(const PassedTimeRecord&) { return true; }
int SqlUserDataManager::get_new_passedid() { return 0; }
double SqlUserDataManager::check_unbooked_hours(bool) { return 0; }
RecordTable SqlUserDataManager::get_passed_times_with_accounts(bool, const QString&) { return {}; }
void SqlUserDataManager::set_unbooked_accound_time_sum_booked(int, const QString&) {}
void SqlUserDataManager::set_unbooked_time_booked(int) {}
void SqlUserDataManager::update_passed_times(const PassedTimeRecord&) {}
void SqlUserDataManager::change_record_date(int, int, int, int) {}
void SqlUserDataManager::change_record_account_id(int, int) {}
void SqlUserDataManager::delete_passed_time_by_passed_id(int) {}
void SqlUserDataManager::delete_passed_time_by_account_id(int) {}
void SqlUserDataManager::simplify_passed_times() {}
bool SqlUserDataManager::add_backup(const BackupRecord&) { return true; }
int SqlUserDataManager::get_new_backupid() { return 0; }
QList<int> SqlUserDataManager::get_backup_account_id_list() { return {}; }
std::optional<BackupRecord> SqlUserDataManager::get_backup_details_dict(int) { return std::nullopt; }
void SqlUserDataManager::delete_backup() {}
void SqlUserDataManager::groups_set_fold_up_list(const QStringList&) {}
QStringList SqlUserDataManager::groups_get_fold_up_list() { return {QString()}; }
