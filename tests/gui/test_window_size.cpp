#include <QFontMetrics>
#include <QLayout>
#include <QTabBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <tuple>

#include "gui/column_share.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/main_window_status.h"
#include "gui/window_main/page_main/tab_accounts/account_columns.h"
#include "gui/window_main/page_main/tab_time_capture/capture_group.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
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

// A tab's content that cannot give up width holds the window's minimum, beside the view's vertical
// bar: here a part as wide as no program text is.
TEST_F(WindowMinimum, ATabsContentThatCannotNarrowWidensTheWindowsMinimum) {
    open_with_accounts();
    settle();
    const int before = root().minimumWidth();
    QScrollArea* view = tab->get_scroll_area();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->widget(), nullptr);
    auto* wide = new QWidget(view->widget());
    wide->setMinimumWidth(before + 200);
    view->widget()->layout()->addWidget(wide);
    settle();
    EXPECT_GE(root().minimumWidth(), before + 200 + view->verticalScrollBar()->sizeHint().width());
    shrink_to_minimum();
    EXPECT_GE(view->viewport()->width(), view->widget()->minimumSizeHint().width());
}

// Squeezed to its minimum width, the status bar still shows each of its own words whole beside the
// figures, in both languages and at every font size.
TEST_F(WindowMinimum, TheStatusBarAtItsMinimumShowsItsOwnWordsWhole) {
    open_with_accounts();
    for (int points : {8, 12}) {
        for (const char* language : {"english", "german"}) {
            set_font_size(points);
            switch_language(language);
            settle();
            for (const char* key : {"without_allocation", "break", "recording_closed", "locked"}) {
                SCOPED_TRACE(QString("%1 pt, %2, %3").arg(points).arg(language, key).toStdString());
                bar().lbl_status_text->setText(dm->language_text(key));
                QLayout* layout = bar().main_frame->layout();
                layout->invalidate();
                const QSize least = layout->minimumSize();
                layout->setGeometry(QRect(QPoint(0, 0), least));
                EXPECT_EQ(bar().lbl_status_text->shown_text(), bar().lbl_status_text->text());
                EXPECT_GE(text_room(bar().lbl_status_text),
                          bar().lbl_status_text->fontMetrics().horizontalAdvance(bar().lbl_status_text->text()));
            }
            bar().main_frame->layout()->invalidate();
        }
    }
}

// A group name longer than the window gives way: cut with "…", it asks for no more of the window's
// minimum than a name of forty characters, whatever its length.
TEST_F(WindowMinimum, ALongGroupNameEndsInAnEllipsisRatherThanWideningTheWindow) {
    open_with_accounts();
    settle();
    const int before = root().minimumWidth();
    int id = 10;
    for (int length : {120, 200}) {
        SCOPED_TRACE(length);
        // Wide letters: each as wide as two digits.
        const QString group_name(length, QChar(0xFF37));
        add_main(id, "Account of a long group", group_name);
        tab->body->add_main_account_frame(group_name, dm->load_main_account_clock(id));
        id += 1;
        settle();
        EXPECT_EQ(root().minimumWidth(), before);
        shrink_to_minimum();
        capture::GroupFrame* frame = group(group_name);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->lbl_group, nullptr);
        // Cut where the window is narrower than the name; the longer one is.
        const bool cut = frame->lbl_group->sizeHint().width() > frame->lbl_group->width();
        EXPECT_EQ(frame->lbl_group->shown_text().endsWith(QString::fromUtf8("…")), cut);
        EXPECT_TRUE(length == 120 || cut);
        EXPECT_GT(frame->lbl_group->width(), 0);
    }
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

// How the accounts table shares a row among its columns, as pixel tables: (caption, widest value,
// characters) per column and the room, and the widths each column gets.
TEST(ColumnShare, GivesEachColumnItsValuesUpToItsCharactersAndNeverLessThanItsCaption) {
    using column_share::Need;
    const struct {
        const char* what;
        std::vector<Need> needs;
        int room;
        std::vector<int> widths;
    } cases[] = {
        {"all values fit: each its widest value, the rest stays at the end",
         {{40, 30, 100}, {50, 120, 200}, {30, 60, 300}}, 400, {40, 120, 60}},
        {"a caption wider than the values holds its column",
         {{80, 30, 100}, {50, 60, 200}}, 300, {80, 60}},
        {"too little room: the widest gives way first, down to one level",
         {{40, 40, 100}, {50, 300, 400}, {30, 200, 400}}, 300, {40, 130, 130}},
        {"the level's odd pixels go to the first of the columns at it",
         {{10, 100, 100}, {10, 100, 100}}, 101, {51, 50}},
        {"never under a caption: the row is the captions' and scrolls",
         {{60, 200, 300}, {70, 200, 300}}, 100, {60, 70}},
        {"room past the characters goes to the values still cut",
         {{40, 30, 100}, {50, 500, 200}, {30, 600, 300}}, 700, {40, 330, 330}},
        {"a cut value takes the room until it shows whole",
         {{40, 30, 100}, {50, 250, 200}}, 500, {40, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(column_share::share(c.needs, c.room), c.widths);
    }
}

// The column a row is read by keeps its values while the others give way; a row that scrolls keeps
// every column's values.
TEST(ColumnShare, TheFirstColumnKeepsItsValuesAndARowThatScrollsKeepsEveryColumns) {
    using column_share::Narrow;
    using column_share::Need;
    // The name (shortest caption, longest values) between two other columns.
    const std::vector<Need> row{{40, 100, 100}, {30, 300, 400, true}, {60, 200, 150}};
    const struct {
        const char* what;
        int room;
        Narrow narrow;
        std::vector<int> widths;
    } cases[] = {
        {"room for all: each its values up to its characters", 550, Narrow::scrolls, {100, 300, 150}},
        {"too little room: the others give way, the first keeps its values", 430, Narrow::scrolls, {65, 300, 65}},
        {"down to their captions", 400, Narrow::scrolls, {40, 300, 60}},
        {"narrower still, a scrolling row keeps every column's values", 399, Narrow::scrolls, {100, 300, 150}},
        {"narrower still, a row that cannot scroll keeps the first column's values", 399, Narrow::least,
         {40, 300, 60}},
        {"narrower than the captions alone", 100, Narrow::scrolls, {100, 300, 150}},
        {"room past the characters goes to the values still cut", 600, Narrow::scrolls, {100, 300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(column_share::share(row, c.room, c.narrow), c.widths);
    }
    // The first column's values beyond its characters wait for the room the others leave.
    const std::vector<Need> long_name{{40, 100, 100}, {30, 600, 400, true}};
    EXPECT_EQ(column_share::share(long_name, 450), (std::vector<int>{50, 400}));
    EXPECT_EQ(column_share::share(long_name, 600), (std::vector<int>{100, 500}));
}

// The accounts table on both screens, at the least and the largest font, in both languages: what fits
// shows whole, a caption is never cut, and no room stays empty while a value is cut.
class AccountsColumnsOnScreens : public AccountsTabFixture, public ::testing::WithParamInterface<int> {
protected:
    AccountsColumnsOnScreens() : AccountsTabFixture(true) {
        const int width = GetParam();
        screen.screen = {0, 0, width, width == 1920 ? 1080 : 768, std::nullopt};
    }
    void add_accounts(bool long_texts) {
        AccountRecord alpha = main_record(1, "Projekt Alpha", "Team", 1);
        alpha.project_label = "P-1";
        alpha.response_code = "RC1";
        alpha.date_expiration = QDate(2028, 3, 31);
        alpha.available_hours = 1234.5;
        alpha.description_text = long_texts
                                     ? QString("A description far longer than any window is wide. ").repeated(6)
                                     : QString("Work on project Alpha for the customer portal");
        alpha.response_texts = "Response texts of the portal team;review";
        ASSERT_TRUE(db().add_account(alpha));
        add_sub(2, 1, "Planung");
        add_main(3, "Beta", "Team");
    }
    void set_font_size(int points) {
        app->change_settings("font_size", QString::number(points));
        gui_manager->myttk->set_defaultFont_size(points);
        gui_manager->refresh();
    }
    // Every column's caption and widest value side by side, padding included.
    int whole_row() {
        int sum = 0;
        for (int i = 0; i < account_columns::kCount; ++i) {
            MyLabel* caption = at().table_head->captions[i];
            int widest = caption->fontMetrics().horizontalAdvance(caption->text());
            for (const auto& row : list()->account_frame_list) {
                widest = std::max(widest, row->main_frame->fontMetrics().horizontalAdvance(row->cell_text(i)));
            }
            sum += widest + 2 * account_columns::columns()[static_cast<std::size_t>(i)].padding;
        }
        return sum;
    }
    void check_table(const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_NE(list(), nullptr);
        const int room = at().table_scroll.get_body_area()->viewport()->width();
        for (MyLabel* caption : at().table_head->captions) {
            EXPECT_GE(text_room(caption), caption->fontMetrics().horizontalAdvance(caption->text()))
                << caption->text().toStdString();
        }
        const bool fits = whole_row() <= room;
        const bool scrolls = list()->row_form().row_width > room;
        bool cut = false;
        for (const auto& row : list()->account_frame_list) {
            for (int i = account_columns::kName; i < account_columns::kCount; ++i) {
                const bool whole = row->main_frame->shown_text(i) == row->cell_text(i);
                cut = cut || !whole;
                if (fits) {
                    EXPECT_TRUE(whole) << row->cell_text(i).toStdString();
                }
                // Within its column's characters a name always reads whole, and in a row that scrolls
                // sideways every other value too.
                const int pixels = row->main_frame->fontMetrics().horizontalAdvance(row->cell_text(i)) + 1;
                const account_columns::Need need = at().table_head->need(i, pixels);
                if ((i == account_columns::kName || scrolls) && need.content <= need.upper) {
                    EXPECT_TRUE(whole) << "column " << i << " shows \""
                                       << row->main_frame->shown_text(i).toStdString() << "\" in a row of "
                                       << list()->row_form().row_width << " px, view " << room;
                }
            }
        }
        if (cut) {
            EXPECT_GE(list()->row_form().row_width, room);
        }
        EXPECT_EQ(list()->row_form().row_width > room,
                  at().table_scroll.get_body_area()->horizontalScrollBar()->maximum() > 0);
    }
    void check_everywhere() {
        open();
        if (!gui_manager->root->isVisible()) {
            gui_manager->root->show();
        }
        for (int points : {8, 11, 12}) {
            for (const char* language : {"english", "german"}) {
                set_font_size(points);
                switch_language(language);
                enter_tab();
                at().head->search_for("all", QString());
                flush();
                settle();
                const std::string where = std::to_string(points) + " pt, " + language;
                check_table(where);
                // A narrower window shares the row again.
                const QSize before = gui_manager->root->size();
                gui_manager->root->resize(gui_manager->root->minimumWidth(), before.height());
                settle();
                check_table(where + ", narrowest window");
                gui_manager->root->resize(before);
                settle();
                check_table(where + ", back again");
            }
        }
    }
};

TEST_P(AccountsColumnsOnScreens, ShortTextsShowWholeAndNoCaptionIsCut) {
    add_accounts(false);
    check_everywhere();
}

TEST_P(AccountsColumnsOnScreens, ALongTextIsCutOnlyWhenTheRowIsFull) {
    add_accounts(true);
    check_everywhere();
}

// Names as long as a working day's accounts have them, beside texts longer than their captions: the
// name is the column a row is read by.
TEST_P(AccountsColumnsOnScreens, EveryNameReadsWholeOrTheTableScrolls) {
    add_accounts(false);
    AccountRecord portal = main_record(4, "Project customer portal relaunch 2027", "Team");
    portal.project_label = "PRJ-2027-0042";
    portal.order_label = "ORD-7781-A";
    portal.process_label = "Development";
    portal.description_text = "Relaunch of the customer portal with the new login";
    portal.response_code = "RC-0042-17";
    portal.response_texts = "Daily stand-up meeting;Code review of the login";
    portal.date_expiration = QDate(2027, 12, 31);
    portal.available_hours = 480;
    ASSERT_TRUE(db().add_account(portal));
    add_sub(5, 4, "Testing and acceptance of the login");
    add_sub(6, 4, "Project management and reporting");
    check_everywhere();
}

INSTANTIATE_TEST_SUITE_P(Screens, AccountsColumnsOnScreens, ::testing::Values(1366, 1920));
