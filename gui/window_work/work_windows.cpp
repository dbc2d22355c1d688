/*
 * Builds the list, the bar or the box behind the factory interface and gives it to the caller as a
 * WorkWindow it owns, so code that holds only the factory needs none of the three window headers.
 */
#include "gui/window_work/work_windows.h"

#include "gui/window_work/work_window_bar.h"
#include "gui/window_work/work_window_box.h"
#include "gui/window_work/work_window_list.h"

std::unique_ptr<WorkWindow> WorkWindowKinds::list_window(App& app, Gui_Manager& gui, std::optional<int> x,
                                                         std::optional<int> y) {
    return std::make_unique<WorkWindowList>(app, gui, x, y);
}

std::unique_ptr<WorkWindow> WorkWindowKinds::bar_window(App& app, Gui_Manager& gui, std::optional<int> x,
                                                        std::optional<int> y) {
    return std::make_unique<WorkWindowBar>(app, gui, x, y);
}

// Unlike the list and the bar, the box cannot be asked for without a position.
std::unique_ptr<WorkWindow> WorkWindowKinds::box_window(App& app, Gui_Manager& gui, int x, int y,
                                                        const QString& origin) {
    return std::make_unique<WorkWindowBox>(app, gui, x, y, origin);
}
