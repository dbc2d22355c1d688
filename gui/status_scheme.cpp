/*
 * Turns the recording state into one text and one colour key by testing conditions in a fixed
 * order and returning at the first match.
 */
#include "gui/status_scheme.h"

#include "core/app.h"
#include "core/clock.h"
#include "core/data_manager.h"

StatusScheme status_scheme(const App& main_app, DataManager& data_manager, StatusNaming naming) {
    InfoClock* work_clock = data_manager.get_work_clock();
    InfoClock* pause_clock = data_manager.get_pause_clock();
    // Tested first, so a locked application shows as locked even while a clock runs.
    if (main_app.get_action_state() == "disabled") {
        return {"disabled", data_manager.language_text("locked"), "titlebar_color"};
    }
    if (work_clock != nullptr && work_clock->get_runninig()) {
        auto* account_clock = dynamic_cast<AccountClock*>(data_manager.get_active_clock());
        QString text;
        // No active clock, a clock that is not an AccountClock, and an account with id 0 all read
        // as unallocated, whichever naming was asked for.
        if (account_clock == nullptr || account_clock->get_id() == 0) {
            text = data_manager.language_text("without_allocation");
        } else if (naming == StatusNaming::status_full_name) {
            text = account_clock->get_status_full_name();
        } else {
            text = account_clock->get_full_name();
        }
        return {"work", text, "recording_color_green"};
    }
    if (pause_clock != nullptr && pause_clock->get_runninig()) {
        return {"break", data_manager.language_text("break"), "pause_color_orange"};
    }
    return {"closed", data_manager.language_text("recording_closed"), "titlebar_color"};
}
