#pragma once

class DataManager;
class MyFrame;
class QWidget;

// The frame that fills a page frame edge to edge and holds everything the page shows, one part below the
// other without spacing: the set-up every page and tab of the main window starts with.
MyFrame* add_page_main_frame(MyFrame* page_frame, DataManager& data_manager);

// A frame below what a vertical layout holds already, taking the height left over; its own layout is
// vertical and has no margins. The bodies of the pages and tabs go into it.
MyFrame* add_filling_frame(QWidget* container, DataManager& data_manager);
