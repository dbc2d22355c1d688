#include "core/data_manager.h"

#include "core/app.h"
#include "sqlite_db_conn/sqlite_user_db.h"

DataManager::DataManager(App& app) : app_(app), user_db(std::make_unique<SqlUserDataManager>(app)) {}

DataManager::~DataManager() = default;

void DataManager::start_data_management() {}
