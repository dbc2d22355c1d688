#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "core/data_tables.h"
#include "core/data_views.h"
#include "gui/list_selection.h"
#include "gui/painted_row.h"

class App;
class CreateInfo;
class DataByDate;
class DataDayFrame;
class DataManager;
class DataRecordFrame;
class DataTab;
class Gui_Manager;

// The width of the status column, mark and text: 17 characters of the widget's font, or more where a
// status text of the current language needs it. The column header takes the same width.
int data_status_column_width(const QWidget* widget, DataManager& data_manager);

// The widget of a record row. A day view holds hundreds of rows, so a row is one widget that draws its
// cells itself instead of a frame of labels.
class DataRecordWidget : public PaintedRow<QWidget, int> {
    Q_OBJECT
public:
    DataRecordWidget(QWidget* parent, DataRecordFrame& row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where each cell stands at the current width.
    QRect name_rect() const;
    QRect response_rect() const;
    QRect hours_rect() const;
    QRect mark_rect() const;
    QRect status_rect() const;
    int status_column_width() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    int cell_under(const QPoint& pos) override;
    void pointer_entered() override;
    void pointer_left() override;
    void hover_moved(int from, int to) override;
    // The whole row is the one control: the mouse selects it and opens its menu anywhere on it.
    QList<int> keyboard_cells() override;
    QRect rect_of_cell(int) override { return rect(); }
    QColor ground_of_cell(int) override;

private:
    DataRecordFrame& row;
};

// One record of a day: account name, response text, hours and booking status.
class DataRecordFrame : public SelectableRow {
public:
    DataRecordFrame(QWidget* container, App& main_app, Gui_Manager& gui, DataTab& data_tab,
                    DataByDate& data_category, const RecordView& record_dict, DataDayFrame& record_scope);
    ~DataRecordFrame() override;
    DataRecordFrame(const DataRecordFrame&) = delete;
    DataRecordFrame& operator=(const DataRecordFrame&) = delete;

    void create_main_frame(QWidget* container);
    void enter_record();
    void leave_record();
    void append_activate_record();
    void activate_record();
    void activate_all_records();
    void right_clicked(const QPoint& global_pos);
    void update();
    void refresh();
    void set_selected(bool selected) override;

    // The texts as the row shows them.
    QString name_text() const { return name_text_; }
    QString response_text() const { return record_dict.response_text; }
    QString hours_text() const { return hours_text_; }
    QString status_text() const { return status_text_; }
    QString status_mark() const { return status_mark_; }
    QColor status_mark_color() const { return mark_color_; }
    QColor background_color() const { return background_; }
    QColor text_color() const { return text_color_; }
    // The tips' texts; the response text's tip is empty for the marker.
    QString account_tip_text() const;
    QString response_tip_text() const;
    CreateInfo* account_tip() const { return account_tip_.get(); }
    CreateInfo* response_tip() const { return response_tip_.get(); }

    // The status of a record: language key, mark and the mark's style key (empty when none).
    struct Status {
        QString key;
        QString mark;
        QString color_key;
    };
    static Status status_of(const RecordView& record);

    const RecordView record_dict;
    DataDayFrame& record_scope;
    DataByDate& data_category;
    DataTab& data_tab;
    bool on_record = false;
    QPointer<DataRecordWidget> main_frame;

private:
    friend class DataRecordWidget;
    void apply_texts();
    // The pointer went from one cell to another: the tip of the cell it left goes, the new cell's is
    // scheduled.
    void pointer_moved(int from, int to);

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    TextTable style_dict;
    QString name_text_;
    QString hours_text_;
    QString status_text_;
    QString status_mark_;
    QColor mark_color_;
    QColor background_;
    QColor text_color_;
    bool selected_ = false;
    CellTip account_tip_;
    CellTip response_tip_;
};
