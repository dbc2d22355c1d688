#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/clock.h"
#include "core/data_tables.h"
#include "core/scheduler.h"
#include "gui/list_selection.h"
#include "gui/window_main/page_main/tab_time_capture/row_cells.h"

class App;
class DataManager;
class Gui_Manager;
class CaptureBody;
class CaptureTab;
class CreateInfo;
class CreateToolTip;
class CurrentAddedTimeTip;
class TimeTip;
class MyCombobox;
class MyFrame;
class MyLabel;
class MyLabelPixel;
class QMouseEvent;
class QPainter;
class TipBase;
class QMenu;

// The reference data of an account as the clipboard receives it: one JSON line whose four keys are
// named by the settings, the empty-text marker written as the empty string.
QString reference_data_text(const App& main_app, const AccountClock& clock);

// A response text without the characters that the stored texts reserve (";", "#", "=", "/").
QString strip_reserved_characters(const QString& text);

namespace capture {

class MainAccountFrame;
class ClockFrame;

// The one menu a right click opens on any capture row of the tab; its entries are built anew at every
// opening from the row clicked and the state at the click.
class CaptureOptionMenu {
public:
    CaptureOptionMenu(QWidget* owner, App& main_app, Gui_Manager& gui, CaptureTab& capture_tab);
    ~CaptureOptionMenu();

    void popup(ClockFrame& clock_frame, const QPoint& global_pos);
    // Fills the menu for the selected clock without showing it.
    void build_options();
    // The row is going away: a menu action no longer reaches it.
    void forget(const ClockFrame* frame);
    void refresh();
    void show_clock_info();
    void copy_reference_data_to_clipboard();
    void edit_account();
    void close_account();
    void duplicate_main_account();
    void create_sub_account();
    void reset_time();

    QMenu* menu() const { return row_menu_.menu(); }

private:
    void add_options(QMenu& menu);

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    CaptureTab& capture_tab;
    ClockFrame* clock_frame = nullptr;
    AccountClock* selected_clock = nullptr;
    RowMenu row_menu_;
};

// One line of the capture tab: the clock of one account with its start button, time, corrections,
// response text and budget figures.
class ClockFrame : public QObject {
public:
    ClockFrame(QWidget* container, App& main_app, Gui_Manager& gui, AccountClock& clock, CaptureBody& capture_body,
               MainAccountFrame& main_account_frame);
    ~ClockFrame() override;

    bool activate_clock();
    bool add_time(const QString& sign, int minutes);
    // A click on a correction button: only in "normal".
    void correction(const QString& sign, int minutes);
    void update_start();
    void update();
    void update_clock();
    void update_clock_properties();
    void refresh();
    void update_activation_state();
    void update_background_color();
    void update_packed_time_column();
    void update_fold_out_state();
    void update_time_font_color_state();
    void auto_update_clock(int count);
    // The running time as of one beat of the second tick.
    void auto_update_clock_at(const QDateTime& utc, int count);

    void clock_frame_enter();
    void clock_frame_leave();
    void clock_frame_clicked();
    void right_clicked(const QPoint& global_pos);

    // Response column, templates, figures and name.
    void update_response_text_lbl_state();
    void update_response_text_to_clock();
    void update_response_text_from_clock();
    void update_response_text_cbox_from_clock();
    void reset_edit_response_text();
    void update_edit_response_text();
    bool template_offered() const;
    void activate_add_response_texts();
    void activate_edit_response_text();
    // The combobox for editing the response text, made at the face's place when editing starts.
    MyCombobox* open_response_text_cbox();
    // Back to the drawn face; unless forced, not while the combobox has the focus or its list is open.
    void close_response_text_cbox(bool even_with_focus);
    void activate_edit_hours_left();
    void update_remaining_hours();
    void update_date_expiration();
    void update_name();
    // The correction events as the added-time tip shows them.
    QString correction_event_text() const;

    bool is_main_row() const { return clock.get_clock_kind() == "main"; }
    bool is_selected() const;
    bool tick_pending() const { return ticking; }
    QString get_response_text_lbl_state() const { return response_text_lbl_state; }
    QString get_activation_image() const { return activation_image; }
    QString get_background_key() const { return background_key; }
    // How often the budget figures were worked out (the tick does it only every 61st time).
    int get_remaining_hours_count() const { return remaining_hours_count; }
    bool get_date_expired() const { return date_expired; }
    // The name tip's text as it shows the next time, made or not.
    QString get_name_tip_text() const { return name_tip_text; }
    bool get_hours_used_up() const { return hours_used_up; }

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    AccountClock& clock;
    CaptureBody& capture_body;
    MainAccountFrame& main_account_frame;
    CaptureTab& capture_tab;
    bool frame_deleted = false;

    // The row as one widget; its cells are painted parts of it.
    RowWidget* main_frame = nullptr;
    RowCell* lbl_height = nullptr;
    RowCell* lbl_view_sub_clocks = nullptr;
    RowCell* lbl_indent = nullptr;
    RowCell* lbl_activate_clock = nullptr;
    RowCell* lbl_name = nullptr;
    RowCell* lbl_name_spacer = nullptr;
    // The response text as drawn while nobody edits it, and the combobox that exists only while the
    // user edits the text.
    RowCell* response_text_face = nullptr;
    MyCombobox* response_text_cbox = nullptr;
    RowCell* btn_add_response_texts = nullptr;
    RowCell* lbl_edit_spacer_44 = nullptr;
    RowCell* btn_edit_response_text = nullptr;
    RowCell* lbl_edit_spacer_2 = nullptr;
    RowCell* lbl_empty_spacer_46 = nullptr;
    RowCell* lbl_empty_spacer_2 = nullptr;
    RowCell* lbl_running_clock = nullptr;
    RowCell* lbl_total_time = nullptr;
    RowCell* lbl_total_time_2 = nullptr;
    RowCell* lbl_add_time = nullptr;
    RowCell* lbl_correction_spacer = nullptr;
    RowCell* btn_plus = nullptr;
    RowCell* btn_plus_plus = nullptr;
    RowCell* btn_minus_minus = nullptr;
    RowCell* btn_minus = nullptr;
    RowCell* lbl_duration_to_expiration = nullptr;
    RowCell* lbl_hours_left = nullptr;
    RowCell* btn_edit_hours_left = nullptr;
    RowCell* lbl_hours_spacer = nullptr;
    RowCell* lbl_prozent_progress = nullptr;
    RowCell* lbl_hours_used = nullptr;
    RowCell* lbl_time_spacer = nullptr;
    RowCell* lbl_right_margin = nullptr;

    // The row's tips, each made when the pointer first enters its cell (the correction summary at the
    // first correction): hundreds of rows are built at once and few are ever hovered.
    CurrentAddedTimeTip* added_time_tip = nullptr;
    TimeTip* time_tip = nullptr;
    CreateInfo* name_tip = nullptr;
    CreateInfo* add_time_info = nullptr;
    CreateInfo* cbox_tip = nullptr;
    CreateInfo* template_tip = nullptr;
    CreateInfo* edit_response_tip = nullptr;
    CreateInfo* hours_used_tip = nullptr;
    CreateInfo* percent_tip = nullptr;
    CreateInfo* hours_left_tip = nullptr;
    CreateInfo* expiration_tip = nullptr;
    // The tab's one row menu.
    CaptureOptionMenu* option_menu = nullptr;

protected:
    // The response combobox, a widget of its own while it exists.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Cell {
        plain, activate, correction, add_time, name, fold, cbox, pencil, template_mark, hours_pencil,
        total_time, hours_used, percent, hours_left, expiration
    };
    struct CorrectionButton {
        RowCell* label;
        QString sign;
        int minutes;
        QString rest_image;
        QString hover_image;
        CreateInfo* tip;
    };

    RowCell* make_label(int width_chars, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    RowCell* make_pixel_cell(int width);
    void watch(const void* target, Cell cell, bool click, bool right_click);
    void cell_enter(const void* target);
    void cell_leave(const void* target);
    void cell_press(const void* target, QMouseEvent* mouse);
    void set_image(RowCell* label, const QString& key);
    void set_time_font_color(const QString& key);
    void apply_correction_tip_texts();
    QString correction_tip_text(int index) const;
    // The tip of a cell, made on first use; its text is the row's current one.
    CreateInfo* info_tip(CreateInfo*& tip, RowCell* cell, int rel_x, int rey_y, bool highlight,
                         const QString& text);
    // Tips belong to the row widget; their place across follows the cell's.
    void anchor_tip(TipBase* tip, RowCell* cell, int rel_x);
    void paint_response_face(QPainter& painter, const QRect& rect);
    QSize response_face_size() const;
    void set_tip_text(CreateInfo* tip, QString& field, const QString& text);
    CurrentAddedTimeTip* get_added_time_tip();
    static void hide_info(CreateInfo* tip);
    // The widths of the fixed cells follow the longest text each can hold in the current language.
    void apply_fit_texts();
    QString hours_text(Span span) const;
    QString current_background_key() const;

    TextTable style_dict;
    TextTable language_dict;
    QString name_tip_text;
    QString template_tip_text;
    QString hours_used_tip_text;
    QString percent_tip_text;
    QString hours_left_tip_text;
    QString expiration_tip_text;
    QList<CorrectionButton> correction_buttons;
    struct CellRole {
        Cell cell;
        bool click;
        bool right_click;
    };
    QHash<const void*, CellRole> cells;
    int tick_reader = 0;
    // The row follows the beat while its clock runs; `tick_count` beats bring the budget figures along.
    bool ticking = false;
    int tick_count = 1;
    bool on_activate = false;
    bool on_clock_frame = false;
    QString time_font_color;
    QString activation_image;
    QString background_key = "background_color_grey";
    QString response_text_lbl_state;
    bool response_text_edit = false;
    bool date_expired = false;
    bool hours_used_up = false;
    int remaining_hours_count = 0;
};

}  // namespace capture
