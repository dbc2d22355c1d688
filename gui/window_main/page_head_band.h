#pragma once

#include <QString>

class DataManager;
class MyButton;
class MyFrame;
class MyLabel;
class QWidget;

// The blue band across the top of a page of the main window: a back button and the page's title. The
// owner connects the button and sets the texts.
class PageHeadBand {
public:
    PageHeadBand(QWidget* container, DataManager& data_manager, const QString& back_text, int back_width_chars,
                 const QString& title);

    // Takes the current style.
    void refresh();

    MyFrame* main_frame = nullptr;
    MyButton* btn_back = nullptr;
    MyLabel* lbl_title = nullptr;

private:
    DataManager& data_manager;
};
