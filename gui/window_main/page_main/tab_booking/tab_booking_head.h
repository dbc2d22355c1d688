#pragma once

#include <QList>
#include <QString>

#include "core/data_tables.h"

class App;
class DataManager;
class Gui_Manager;
class BookingTab;
class CaseFrameManagerMW;
class CreateToolTip;
class MyButton;
class MyCombobox;
class MyFrame;
class MyLabel;
class QWidget;

// The head of the booking tab: the blue band with the view combobox, the reload button and the
// booking-website button, and under it the column header, which does not scroll.
class BookingHead {
public:
    BookingHead(QWidget* container, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager,
                BookingTab& booking_tab);

    void create_main_frame();
    void update();
    void refresh();
    void create_main_head();
    void set_booking_view_cblist();
    void set_booking_view();
    void select_all_open_booking_website();
    void update_main_head();
    void refresh_main_head();
    void show_cumulativ_booking();
    void show_booking_by_date();
    void show_cumulativ_booking_subaccounts();
    void create_table_head();
    void update_table_head() {}
    // The response texts' caption follows its column as the rows share it with the names (a field of
    // so many pixels in a font of characters so wide), and keeps its whole text.
    void set_text_column_width(int field_width, int char_width);
    void refresh_table_head();

    MyFrame* main_frame = nullptr;
    MyFrame* head_frame = nullptr;
    MyLabel* lbl_info = nullptr;
    MyCombobox* booking_view_cbox = nullptr;
    MyButton* btn_reload = nullptr;
    // Only with booking links and a first fixed piece when the head is built.
    MyButton* btn_booking_website = nullptr;
    MyFrame* table_head_frame = nullptr;
    // The five captions, left to right.
    QList<MyLabel*> captions;

private:
    QString hours_caption() const;
    void color_main_head();
    void color_table_head();

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    BookingTab& booking_tab;
    QWidget* container;
    TextTable style_dict;
    TextTable language_dict;
    CreateToolTip* info_ttp = nullptr;
    QList<MyFrame*> cells;
    QList<MyLabel*> spacers;
    MyFrame* right_piece = nullptr;
};
