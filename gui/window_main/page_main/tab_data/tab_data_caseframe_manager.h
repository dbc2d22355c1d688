#pragma once

#include "gui/gui_caseframe_manager.h"

class DataByDate;
class DataTab;
class Gui_Manager;

// The content switcher of the recorded-times tab: nothing, the loading text, or the day view.
class CaseFrameManagerTD : public CaseFrameManager {
    Q_OBJECT
public:
    CaseFrameManagerTD(QWidget* container, App& main_app, Gui_Manager& gui, DataTab& data_tab);

    // Builds a fresh day view from the tab's last load, shows it and discards the one shown before.
    DataByDate* show_data_by_date();

private:
    Gui_Manager& gui_manager;
    DataTab& data_tab;
};
