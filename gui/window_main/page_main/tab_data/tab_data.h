#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <memory>

#include "core/data_views.h"
#include "core/month_summary.h"
#include "gui/list_selection.h"
#include "gui/window_main/page_main/notebook_tab.h"

class DataBody;
class DataDayFrame;
class DataHead;
class DataOptionMenu;
class DataRecordFrame;

// Tab of the notebook: every record of the current and the previous month by day, newest day first,
// where records are added, edited, moved and deleted, the month summary is shown and the records are
// exported to a spreadsheet.
class DataTab : public SwitchedNotebookTab {
public:
    DataTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);
    ~DataTab() override;

    void refresh() override;
    void reload() override;
    void create_head();
    void refresh_head();
    void create_body();
    void refresh_body();

    const DayList& get_record_dict_list_date_list() const { return record_dict_list_date_list; }
    QList<MonthSummary::Table> load_data_summary_dict_list();
    void load_data_by_date();

    // The selection: rows in the order they were added, all of one day.
    DataDayFrame* get_current_record_scope() const;
    QList<DataRecordFrame*> get_clicked_record_frame_list() const;
    void reset_clicked_record_frame_list();
    // Selects exactly the given rows, in the order given; their day becomes the scope.
    void activate_all_record_frames(const QList<DataRecordFrame*>& rows);
    void empty_body_clicked();

    // A delete that fails says so and keeps the rows as they are.
    void delete_record(const RecordView& record_dict);
    // Several records of one day in one step: all of them go or none.
    void delete_records(const QList<RecordView>& record_dicts);
    void add_new_record();
    void edit_record(const RecordView& record_dict);
    void export_all_passed_times();

    // A day the user folded or unfolded shows so again when the view is built anew (a return to the
    // tab, a font size or a language applied); other days fold by their records.
    std::optional<bool> chosen_fold(const QDate& day) const;
    void choose_fold(const QDate& day, bool unfolded) { chosen_folds_.insert(day, unfolded); }

    // Dialogs and information windows opened from the tab are centred on it.
    QWidget* dialog_opener() const;
    // The one row and date-header menu of the tab.
    DataOptionMenu& option_menu() const { return *option_menu_; }

    ListSelection selection;
    std::unique_ptr<DataHead> head;
    std::unique_ptr<DataBody> data_body;

protected:
    QString headline() const override;

private:
    void show_locked_function();
    // After records were deleted: the clocks re-read their accounts and the capture rows follow.
    void update_clocks_and_capture_tab();
    // Deletes, then reloads the tab and the clocks; a failure shows `failed` over the tab instead.
    void run_delete(const QList<RecordId>& passed_ids);

    DayList record_dict_list_date_list;
    std::unique_ptr<DataOptionMenu> option_menu_;
    QHash<QDate, bool> chosen_folds_;
};
