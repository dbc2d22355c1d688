#include <QFontMetrics>
#include <QLayout>
#include <QTabBar>
#include <QScrollBar>
#include <QTabWidget>
#include <tuple>

#include "gui/style_classes/style_classes.h"
#include "gui/window_main/main_window_status.h"
#include "gui/window_main/page_main/tab_accounts/account_columns.h"
#include "gui/window_main/page_main/tab_time_capture/row_cells.h"
#include "test_accounts_tab_fixture.h"

namespace {

// Lets every pending layout run, as the event loop does before the next paint.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
    }
}

// The room a label's text has inside it.
int text_room(const QLabel* label) { return label->contentsRect().width() - 2 * label->margin(); }

}  // namespace

// The main window's minimum size, driven by the program's own texts, as the settings page changes them.
class WindowMinimum : public AccountsTabFixture {
protected:
    WindowMinimum() : AccountsTabFixture(true) {}

    void open_with_accounts() {
        add_main(1, "Alpha");
        add_sub(2, 1, "Design");
        open();
        if (!root().isVisible()) {
            root().show();
        }
    }
    QWidget& root() { return *gui_manager->root; }
    void set_font_size(int points) {
        app->change_settings("font_size", QString::number(points));
        gui_manager->myttk->set_defaultFont_size(points);
        gui_manager->refresh();
    }
    void shrink_to_minimum() {
        settle();
        root().resize(root().minimumSize());
        settle();
        root().layout()->activate();
        settle();
    }
    MainWindowStatus& bar() { return *gui_manager->main_window->status_frame; }
};

TEST_F(WindowMinimum, AtItsMinimumEveryTabNameTheStatusBarAndTheAccountNamesShowWhole) {
    open_with_accounts();
    for (int points : {8, 9, 10, 11, 12}) {
        for (const char* language : {"english", "german"}) {
            SCOPED_TRACE(QString("%1 pt, %2").arg(points).arg(language).toStdString());
            // Changed while the window stands, as on the settings page.
            set_font_size(points);
            switch_language(language);
            tabs().change_to_tab(0);
            shrink_to_minimum();
            ASSERT_LT(root().minimumWidth(), 1540);

            QTabBar* tab_bar = tabs().notebook->tabBar();
            for (int i = 0; i < tab_bar->count(); ++i) {
                QRect place = tab_bar->tabRect(i);
                EXPECT_LE(place.right(), tab_bar->width() - 1) << "tab " << i;
                EXPECT_LE(place.right(), tabs().notebook->width() - 1) << "tab " << i;
                EXPECT_GE(place.width(), tab_bar->fontMetrics().horizontalAdvance(tab_bar->tabText(i))) << "tab " << i;
            }

            // The figures and captions of the bar, each whole and none over the next.
            ASSERT_TRUE(dm->get_work_clock()->get_runninig());
            bar().auto_update_status_frame(app->time().now_utc());
            settle();
            ASSERT_EQ(bar().lbl_status_text->text(), dm->language_text("without_allocation"));
            QList<MyLabel*> labels = {bar().lbl_study_mode,  bar().lbl_status_text,     bar().lbl_rate_text,
                                      bar().lbl_rate,        bar().lbl_work_time_text,  bar().lbl_work_time,
                                      bar().lbl_break_time_text, bar().lbl_break_time, bar().lbl_info,
                                      bar().lbl_backup};
            int right = -1;
            for (MyLabel* label : labels) {
                QString text = label->text();
                EXPECT_EQ(label->shown_text(), text);
                if (!label->drawn_as_mark()) {
                    EXPECT_GE(text_room(label), label->fontMetrics().horizontalAdvance(text)) << text.toStdString();
                }
                EXPECT_GE(label->x(), right + 1) << text.toStdString();
                right = label->geometry().right();
            }
            EXPECT_LE(right, bar().main_frame->contentsRect().right());

            // The default account's name and another account's in the capture tab.
            for (int id : {0, 1}) {
                capture::ClockFrame* frame = row(id);
                ASSERT_NE(frame, nullptr) << id;
                EXPECT_EQ(frame->lbl_name->shown_text(), frame->lbl_name->text()) << id;
                EXPECT_GT(frame->lbl_name->geometry().width(), 0) << id;
            }
        }
    }
}

TEST_F(WindowMinimum, NeverAsksForMoreThanTheScreenRoomOfTheDefaultSize) {
    screen.screen = {0, 0, 640, 480, std::nullopt};
    open_with_accounts();
    set_font_size(12);
    EXPECT_LE(root().minimumWidth(), 576);
    EXPECT_LE(root().minimumHeight(), 384);
}

TEST_F(WindowMinimum, GivesRoomBackWithASmallerFont) {
    open_with_accounts();
    set_font_size(12);
    settle();
    const QSize large = root().minimumSize();
    set_font_size(8);
    settle();
    EXPECT_LT(root().minimumWidth(), large.width());
    EXPECT_LT(root().minimumHeight(), large.height());
}

// The accounts table: its columns in the default window, and each caption over its values.
class AccountsColumns : public AccountsTabFixture {
protected:
    AccountsColumns() : AccountsTabFixture(true) { screen.screen = {0, 0, 1920, 1080, std::nullopt}; }

    void list_all() {
        add_full_main(1, "Project Alpha with a name longer than its column", "Team");
        add_sub(2, 1, "Design review");
        open();
        if (!gui_manager->root->isVisible()) {
            gui_manager->root->show();
        }
    }
    void show_list(const char* language) {
        switch_language(language);
        enter_tab();
        at().head->search_for("all", QString());
        flush();
        settle();
    }
};

TEST_F(AccountsColumns, FitTheDefaultWindowWithoutSidewaysScrolling) {
    list_all();
    ASSERT_EQ(gui_manager->root->width(), 1540);
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        show_list(language);
        ASSERT_NE(list(), nullptr);
        ASSERT_FALSE(list()->account_frame_list.empty());
        // Neither the header nor the list has anything to scroll sideways.
        EXPECT_EQ(at().table_scroll.get_header_area()->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(at().table_scroll.get_body_area()->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(list()->row_form().row_width, at().table_scroll.get_body_area()->viewport()->width());
        // Every caption shows whole in its column.
        for (MyLabel* caption : at().table_head->captions) {
            EXPECT_GE(text_room(caption), caption->fontMetrics().horizontalAdvance(caption->text()))
                << caption->text().toStdString();
        }
    }
}

TEST_F(AccountsColumns, EachCaptionStandsOverItsValuesAndAlignsAsThey) {
    list_all();
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        show_list(language);
        AccountFrame* first = list()->account_frame_list.front().get();
        for (int i = 0; i < account_columns::kCount; ++i) {
            MyLabel* caption = at().table_head->captions[i];
            QRect caption_room = caption->contentsRect();
            QPoint caption_left = caption->mapToGlobal(caption_room.topLeft());
            QRect value_room = first->main_frame->text_room(i);
            QPoint value_left = first->main_frame->mapToGlobal(value_room.topLeft());
            EXPECT_EQ(caption_left.x(), value_left.x()) << "column " << i;
            EXPECT_EQ(caption_room.width(), value_room.width()) << "column " << i;
            Qt::Alignment value_alignment = i == account_columns::kStatus ? first->btn_status->alignment()
                                                                          : account_columns::alignment(i);
            EXPECT_EQ(caption->alignment() & Qt::AlignHorizontal_Mask, value_alignment & Qt::AlignHorizontal_Mask)
                << "column " << i;
        }
    }
}
