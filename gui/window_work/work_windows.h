#pragma once

#include "gui/gui_manager.h"

// The GUI manager's work windows: the list, the bar and the box.
class WorkWindowKinds : public WorkWindowFactory {
public:
    std::unique_ptr<WorkWindow> list_window(App& app, Gui_Manager& gui, std::optional<int> x,
                                            std::optional<int> y) override;
    std::unique_ptr<WorkWindow> bar_window(App& app, Gui_Manager& gui, std::optional<int> x,
                                           std::optional<int> y) override;
    std::unique_ptr<WorkWindow> box_window(App& app, Gui_Manager& gui, int x, int y, const QString& origin) override;
};
