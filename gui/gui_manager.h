#pragma once

#include "core/gui.h"

class App;

// The window system of the program.
class Gui_Manager : public Gui {
public:
    explicit Gui_Manager(App& app);

    void run_login_window(const QString& kind) override;
    void run_main_window() override;
    void show_info(const QString& title, const QString& text) override;

private:
    App& app_;
};
