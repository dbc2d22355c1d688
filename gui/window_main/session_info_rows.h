#pragma once

#include <QDateTime>
#include <QString>

#include "gui/dialog_frame.h"

class App;
class DataManager;

// The rows about the running session that the end-of-work summary and the status bar's work-time
// information both show, written once so the two always read alike.
namespace session_info_rows {

// "14:05 o'clock" in the interface language.
QString time_of_day(DataManager& data_manager, const QDateTime& moment);
// The session heading, the computer's start, the recording's start and one row per break.
void append_session_start(InfoRows& rows, App& main_app, DataManager& data_manager);
// The sleep periods given back, with the moments of the restore; nothing when there were none.
void append_restored_times(InfoRows& rows, DataManager& data_manager);

}  // namespace session_info_rows
