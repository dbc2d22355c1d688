#pragma once

#include <memory>

class App;
class SqlUserDataManager;

// The data facade through which every window reaches its data.
class DataManager {
  public:
    explicit DataManager(App& app);
    ~DataManager();
    void start_data_management();

    // The user database, created with the facade and kept for the run.
    SqlUserDataManager& get_user_db() { return *user_db; }

  private:
    App& app_;
    std::unique_ptr<SqlUserDataManager> user_db;
};
