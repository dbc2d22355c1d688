#pragma once

class App;

// The data facade through which every window reaches its data.
class DataManager {
public:
    explicit DataManager(App& app);
    void start_data_management();

private:
    App& app_;
};
