/*
 * Builds text rows about the running session. Clock times come from time_of_day, and both append
 * functions add to the caller's list, leaving the rows already there. A row whose second cell is
 * "#" carries a section title.
 */
#include "gui/window_main/session_info_rows.h"

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/style_classes/style_classes.h"

namespace session_info_rows {

QString time_of_day(DataManager& data_manager, const QDateTime& moment) {
    return moment.toString("HH:mm") + " " + data_manager.language_text("o_clock");
}

void append_session_start(InfoRows& rows, App& main_app, DataManager& data_manager) {
    auto text = [&data_manager](const char* key) { return data_manager.language_text(key); };
    rows.append({text("session_data"), "#"});
    if (std::optional<QDateTime> system_start = main_app.get_system_start_time()) {
        rows.append({text("system_start_time"), time_of_day(data_manager, *system_start)});
    }
    // The row is added even without a recording start; its value is then an empty string, whereas
    // an unknown system start gives no row at all.
    std::optional<QDateTime> start = data_manager.get_start_timestamp();
    rows.append({text("recording_start"), start ? time_of_day(data_manager, *start) : QString()});
    InfoClock* pause_clock = data_manager.get_pause_clock();
    if (pause_clock == nullptr) {
        return;
    }
    QString o_clock = text("o_clock");
    int n = 0;
    // A run prints as run[0], run[2], run[1], so it needs three strings. The number rises just for
    // runs that are printed: sizes 3, 2, 3 give breaks 1 and 2 without a gap.
    for (const QStringList& run : pause_clock->get_time_str_list_list()) {
        if (run.size() >= 3) {
            rows.append({text("break") + " " + QString::number(++n),
                         run[0] + " " + o_clock + "\n -> " + run[2] + "\n" + run[1] + " " + o_clock});
        }
    }
}

void append_restored_times(InfoRows& rows, DataManager& data_manager) {
    auto text = [&data_manager](const char* key) { return data_manager.language_text(key); };
    auto day_and_time = [&data_manager](const QDateTime& moment) {
        return moment.toString("dd.MM.yyyy") + " " + time_of_day(data_manager, moment);
    };
    const QList<SleepPeriod>& restores = data_manager.get_last_tracked_interaction_list_list();
    if (restores.isEmpty()) {
        return;
    }
    rows.append({text("restored_times"), "#"});
    for (const SleepPeriod& period : restores) {
        rows.append({text("execution") + "\n" + day_and_time(period.first),
                     text("restored") + "\n" + day_and_time(period.second)});
    }
}

}  // namespace session_info_rows
