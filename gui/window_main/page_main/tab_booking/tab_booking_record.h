#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "core/data_tables.h"
#include "core/data_views.h"
#include "gui/gui_caseframe_manager.h"
#include "gui/list_selection.h"

class App;
class DataManager;
class Gui_Manager;
class BookingTab;
class BookingRecordFrame;
class CreateToolTip;
class MyButton;
class MyCopyBtn;
class MyFrame;
class MyLabel;
class QVBoxLayout;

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

    App& main_app;
    Gui_Manager& gui;
    BookingTab& booking_tab;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;

protected:
    QPointer<MyFrame> main_frame;
};

// One row of a booking view: response code, name, response text and hours with their copy icons,
// and the button that marks it as booked. Cheap to build: the spacing cells are layout space, the
// name and icons draw on the row's background, tips are made when the pointer first comes.
class BookingRecordFrame : public QObject, public SelectableRow {
public:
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

    void activate_copy_response_code();
    void activate_copy_response_text();
    void activate_copy_hours();

    // The name as the row shows it; for the failure list of the links, the sub-account first.
    QString display_name() const;
    QString link_name() const;
    QString hours_text() const;
    // The background key the row is drawn in now.
    QString background_key() const;

    bool get_booked_check() const { return booked_check; }
    bool is_selected() const { return selected; }
    ListSelection::Scope get_record_scope() const { return record_scope; }
    const RecordView& get_record_dict() const { return record_dict; }
    BookingView& get_booking_category() const { return booking_category; }

    MyFrame* main_frame = nullptr;
    MyLabel* lbl_response_code = nullptr;
    MyCopyBtn* btn_copy_response_code = nullptr;
    MyLabel* lbl_name = nullptr;
    MyLabel* lbl_response_text = nullptr;
    MyCopyBtn* btn_copy_response_text = nullptr;
    MyLabel* lbl_hours = nullptr;
    MyCopyBtn* btn_copy_hours = nullptr;
    MyButton* btn_booked = nullptr;
    CreateToolTip* name_tip() const { return name_ttp; }
    CreateToolTip* response_text_tip() const { return response_text_ttp; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create_main_frame(QWidget* container);
    MyLabel* add_field(int width_chars, const QString& text);
    QString account_tip_text() const;
    void after_copy();

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    BookingTab& booking_tab;
    BookingView& booking_category;
    RecordView record_dict;
    ListSelection::Scope record_scope;
    TextTable style_dict;
    bool booked_check = false;
    bool on_record = false;
    bool selected = false;
    QString shown_key;
    CreateToolTip* name_ttp = nullptr;
    CreateToolTip* response_text_ttp = nullptr;
};

// A booking row's record from a summed record: no record id, the hours summed.
RecordView record_of_sum(const BookingSumRow& row);
