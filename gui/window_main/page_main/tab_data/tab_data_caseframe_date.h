#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "core/data_tables.h"
#include "core/data_views.h"
#include "gui/gui_caseframe_manager.h"

class App;
class DataManager;
class DataByDate;
class DataDayFrame;
class DataRecordFrame;
class DataTab;
class Gui_Manager;
class MyFrame;
class MyLabel;
class QVBoxLayout;

// The head of one day: the date with its weekday, the day's work time and its booking rate. A click
// folds or unfolds the day; a right click opens the date menu.
class DataDateFrame : public QObject {
public:
    DataDateFrame(QWidget* container, App& main_app, Gui_Manager& gui, DataDayFrame& day_frame,
                  const QDate& date_record);
    ~DataDateFrame() override;

    void create_main_frame(QWidget* container);
    // Hours rounded to one decimal with the hours abbreviation.
    void set_work_time(double hours);
    // Percent rounded to a whole number.
    void set_booking_rate(double percent);
    void right_clicked(const QPoint& global_pos);
    void update();
    void refresh();

    QDate date_record;
    std::optional<double> work_time;
    std::optional<double> booking_rate;
    MyFrame* main_frame = nullptr;
    MyFrame* row_frame = nullptr;
    MyLabel* lbl_date = nullptr;
    MyLabel* lbl_work_time = nullptr;
    MyLabel* lbl_booking_rate = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply_texts();
    void apply_fonts_and_colors();
    void set_label_color(const QColor& color);

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    DataDayFrame& day_frame;
    TextTable style_dict;
    MyFrame* separator = nullptr;
    bool hovered = false;
};

// One day of the day view: its head and one row per record, folded or unfolded.
class DataDayFrame {
public:
    DataDayFrame(QWidget* container, App& main_app, Gui_Manager& gui, DataTab& data_tab,
                 DataByDate& data_category, const QList<RecordView>& day_record_list);
    ~DataDayFrame();
    DataDayFrame(const DataDayFrame&) = delete;
    DataDayFrame& operator=(const DataDayFrame&) = delete;

    void create_main_frame(QWidget* container);
    void fold_day_records();
    void fold_up_day_records();
    void fold_out_day_records();
    void update();
    void refresh();

    QList<DataRecordFrame*> get_record_frame_list() const;

    QDate date_record;
    QList<RecordView> day_record_list;
    std::vector<std::unique_ptr<DataRecordFrame>> record_frame_list;
    std::unique_ptr<DataDateFrame> date_frame;
    bool tree_view = false;
    DataByDate& data_category;
    DataTab& data_tab;
    MyFrame* main_frame = nullptr;

private:
    App& main_app;
    Gui_Manager& gui;
};

// The day view: one day frame per day of the tab's last load, newest first.
class DataByDate : public CaseFrame {
public:
    DataByDate(QWidget* container, App& main_app, Gui_Manager& gui, DataTab& data_tab);
    ~DataByDate() override;

    QWidget* get_main_frame() const override { return main_frame; }
    void create_main_frame(QWidget* container);
    void expand_all_date_frames();
    void collapse_all_date_frames();
    void update();
    void refresh() override;

    std::vector<std::unique_ptr<DataDayFrame>> day_frame_list;
    DataTab& data_tab;

private:
    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    QPointer<MyFrame> main_frame;
    MyFrame* inner_frame = nullptr;
};
