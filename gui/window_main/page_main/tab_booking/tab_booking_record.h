#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <QFont>
#include <vector>

#include "core/data_tables.h"
#include "core/data_views.h"
#include "gui/gui_caseframe_manager.h"
#include "gui/list_selection.h"
#include "gui/painted_row.h"

class App;
class DataManager;
class Gui_Manager;
class BookingTab;
class BookingRecordFrame;
class CreateInfo;
class CreateToolResponse;
class MyFrame;
class MyLabel;

// What the three views share: a frame in the switcher, their rows, and how a row is marked.
class BookingView : public CaseFrame {
public:
    BookingView(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab);
    ~BookingView() override;

    QWidget* get_main_frame() const override { return main_frame; }
    // Marks the row's records as booked in the database; throws when the database fails.
    virtual void book_time(const RecordView& record) = 0;
    // Recolours every row.
    virtual void update() = 0;
    // The height of a row's booked button in the current font.
    int booked_button_height();
    // The width of a copy icon's "copied" notice in the current font and language, its frame included.
    int copied_notice_width();
    // The widest name and the widest response text of the view's rows, in the rows' font.
    struct Contents {
        int name = 0;
        int text = 0;
    };
    const Contents& contents();
    // The response texts' column, as the rows share it with the names: the header follows it.
    void text_column_shared(int field_width, int char_width);
    void forget_measures() {
        button_height_ = 0;
        notice_width_ = 0;
        contents_font_.reset();
        shared_text_width_ = 0;
    }

    App& main_app;
    Gui_Manager& gui;
    BookingTab& booking_tab;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;

protected:
    QPointer<MyFrame> main_frame;

private:
    int button_height_ = 0;
    int notice_width_ = 0;
    Contents contents_;
    std::optional<QFont> contents_font_;
    int shared_text_width_ = 0;
};

class BookingRecordFrame;

// The widget of a booking row. The date view holds a row per unbooked record, so a row is one widget
// that draws its cells (fields, copy icons, name, the booked button) and finds the cell under the
// pointer; a field becomes a real selectable label only when the user presses into it.
class BookingRecordWidget : public PaintedRow<QWidget, int> {
    Q_OBJECT
public:
    enum Cell {
        kNoCell,
        kResponseCode,
        kCopyResponseCode,
        kName,
        kResponseText,
        kCopyResponseText,
        kHours,
        kCopyHours,
        kBooked,
        kCellCount
    };

    BookingRecordWidget(QWidget* parent, BookingRecordFrame& row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QRect cell_rect(Cell cell) const;
    Cell cell_at(const QPoint& pos) const;
    // The cells a pointer or a key works: the fields, the copy icons and the booked button.
    static bool is_control(Cell cell);
    // Where the notice of a copy icon shows, in the row: within the row's height and between two of its
    // controls, so that it covers none of them, in this row or the next.
    QPoint notice_place(Cell copy_cell, const QSize& notice) const;
    QColor background_color() const { return background_; }
    void set_background_color(const QColor& color);
    // The selectable label over a field, once the user pressed into it.
    MyLabel* field_label(Cell cell) const;
    // Forgets the measured cells (the font or the language changed).
    void remeasure();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int cell_under(const QPoint& pos) override { return cell_at(pos); }
    void pointer_entered() override;
    void pointer_left() override;
    void hover_moved(int from, int to) override;
    // The three copy icons and the booked button, while it can be pressed.
    QList<int> keyboard_cells() override;
    QRect rect_of_cell(int cell) override { return cell_rect(static_cast<Cell>(cell)); }
    QColor ground_of_cell(int cell) override;

private:
    struct Measures {
        int char_width = 0;
        int field_height = 0;
        int button_height = 0;
        int button_width = 0;
        // The free room right of the text's and the hours' copy icons: their notices show there.
        int after_text_icon = 0;
        int after_hours_icon = 0;
        // The response text's field as shared with the name at the row's width.
        int shared_at_width = -1;
        int text_width = 0;
    };
    // The response text's field width at the row's width now: the names and the texts of the view
    // share what the other cells leave.
    int text_field_width() const;
    const Measures& measures() const;
    // The colour the booked button is filled with now: it follows the pointer and the press.
    QColor booked_button_color() const;
    MyLabel* open_field(Cell cell);

    BookingRecordFrame& row;
    QColor background_;
    mutable Measures measures_;
    bool booked_pressed_ = false;
    QPointer<MyLabel> fields_[kCellCount];
};

// One row of a booking view: response code, name, response text and hours with their copy icons,
// and the button that marks it as booked. Tips and the "copied" notices are made when first needed.
class BookingRecordFrame : public QObject, public SelectableRow {
public:
    using Cell = BookingRecordWidget::Cell;

    // The scope is the day frame in the view by date and the view itself in the sum views.
    BookingRecordFrame(QWidget* container, App& main_app, Gui_Manager& gui, BookingTab& booking_tab,
                       BookingView& booking_category, const RecordView& record_dict,
                       ListSelection::Scope record_scope);
    ~BookingRecordFrame() override;

    // Selection (the row's own background, name and spacing).
    void activate_record();
    void append_activate_record();
    void activate_all_records();
    void right_clicked(const QPoint& global_pos);
    void enter_record();
    void leave_record();
    void set_selected(bool selected) override;
    void update();
    void book_time();
    void refresh();

    void activate_copy_response_code() { activate_copy(Cell::kCopyResponseCode); }
    void activate_copy_response_text() { activate_copy(Cell::kCopyResponseText); }
    void activate_copy_hours() { activate_copy(Cell::kCopyHours); }
    void activate_copy(Cell copy_cell);

    // The name as the row shows it; for the failure list of the links, the sub-account first.
    QString display_name() const;
    QString link_name() const;
    QString hours_text() const { return hours_text_; }
    // What a cell shows: a field's text (the marker as an empty field), the name, the button's caption.
    QString cell_text(Cell cell) const;
    bool booked_button_enabled() const { return !booked_check; }
    // The background key the row is drawn in now.
    QString background_key() const;

    bool get_booked_check() const { return booked_check; }
    bool is_selected() const { return selected; }
    ListSelection::Scope get_record_scope() const { return record_scope; }
    const RecordView& get_record_dict() const { return record_dict; }
    BookingView& get_booking_category() const { return booking_category; }

    QPointer<BookingRecordWidget> main_frame;
    CreateInfo* name_tip() const { return name_tip_.get(); }
    CreateInfo* response_text_tip() const { return response_text_tip_.get(); }
    // The "copied" notice of a copy icon; none before its first copy.
    CreateToolResponse* copy_response(Cell copy_cell) const;

private:
    friend class BookingRecordWidget;
    QString account_tip_text() const;
    void after_copy();
    // The pointer came to a cell: the tip of the cell it left goes, the new cell's is scheduled.
    void pointer_moved(Cell from, Cell to);

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    BookingTab& booking_tab;
    BookingView& booking_category;
    RecordView record_dict;
    ListSelection::Scope record_scope;
    TextTable style_dict;
    QString hours_text_;
    bool booked_check = false;
    bool on_record = false;
    bool selected = false;
    QString shown_key;
    CellTip name_tip_;
    CellTip response_text_tip_;
    CreateToolResponse* copy_responses[3] = {nullptr, nullptr, nullptr};
};

// A booking row's record from a summed record: no record id, the hours summed.
RecordView record_of_sum(const BookingSumRow& row);
