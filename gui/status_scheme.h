#pragma once

#include <QString>

class App;
class DataManager;

// What the status bar and the work windows show of the recording: one text on one colour.
struct StatusScheme {
    // "disabled", "work", "break" or "closed": which row of the scheme holds.
    QString state;
    QString text;
    // Style key of the colour.
    QString color_key;
};

// How a running account is named: the status bar names a sub-account by its main account first, the
// work windows by its own name with the main account in brackets.
enum class StatusNaming { status_full_name, full_name };

// The first that holds: the action state "disabled" shows `locked`, a running work clock the active
// account (the default account as `without_allocation`), a running break `break`, else
// `recording_closed`.
StatusScheme status_scheme(const App& main_app, DataManager& data_manager, StatusNaming naming);
