#include "core/data_manager.h"

#include "core/app.h"

DataManager::DataManager(App& app) : app_(app) {}

void DataManager::start_data_management() {}
