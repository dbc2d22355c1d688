/*
 * Opens the main window through the GUI manager and checks how its notebook, pages, styles and
 * languages behave. A tab factory handed in as a seam builds tabs that write the notebook's calls
 * into one shared log, so a test can compare which tab was called and in what order. The fixture
 * opens the window, keeps a copy of that log as it stood at opening and clears away the welcome
 * note; a test then clears the log, clicks or switches, and compares. The style and language tests
 * use the plain tabs instead, because they look at the real widgets. The log must outlive the
 * tabs, which hold references to it.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "gui/dialogs.h"
#include "gui/gui_caseframe_manager.h"
#include "gui/style_classes/style_classes.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/main_window_reminder.h"
#include "gui/window_main/main_window_status.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "test_gui_manager_fixture.h"

namespace {

// Tabs that note the notebook's calls, built by the notebook in place of the plain ones.
template <class Tab>
class Noted : public Tab {
public:
    Noted(QStringList& log, QString name, MyFrame* page, App& app, Gui_Manager& gui,
          CaseFrameManagerMW& switcher)
        : Tab(page, app, gui, switcher), log_(log), name_(std::move(name)) {}
    // The note is written before the real work, so calls that Tab::activate() makes in turn stand
    // after it in the log.
    void activate() override {
        log_.append(name_ + ".activate");
        Tab::activate();
    }
    void refresh() override {
        log_.append(name_ + ".refresh");
        Tab::refresh();
    }

protected:
    QStringList& log_;
    QString name_;
};

// Notes the update and leaves out CaptureTab's own, so these tests do not depend on what an update
// does; activate and refresh still run for real.
class NotedCapture : public Noted<CaptureTab> {
public:
    using Noted::Noted;
    void update() override { log_.append(name_ + ".update"); }
};

// A list tab whose reload is noted but not carried out: what a test put into its case frame stays
// there when the tab is chosen. The members are reached through this-> because the base class
// depends on the template parameter.
template <class Tab>
class NotedList : public Noted<Tab> {
public:
    using Noted<Tab>::Noted;
    void reload() override { this->log_.append(this->name_ + ".reload"); }
};

// Hands its one log to the tabs it builds, so the entries of different tabs stand in the order of
// the calls.
class NotingTabs : public TabFactory {
public:
    std::unique_ptr<CaptureTab> capture_tab(MyFrame* p, App& a, Gui_Manager& g,
                                            CaseFrameManagerMW& s) override {
        return std::make_unique<NotedCapture>(log, "capture", p, a, g, s);
    }
    std::unique_ptr<BookingTab> booking_tab(MyFrame* p, App& a, Gui_Manager& g,
                                            CaseFrameManagerMW& s) override {
        return std::make_unique<NotedList<BookingTab>>(log, "booking", p, a, g, s);
    }
    std::unique_ptr<DataTab> data_tab(MyFrame* p, App& a, Gui_Manager& g, CaseFrameManagerMW& s) override {
        return std::make_unique<NotedList<DataTab>>(log, "data", p, a, g, s);
    }
    std::unique_ptr<AccountsTab> accounts_tab(MyFrame* p, App& a, Gui_Manager& g,
                                              CaseFrameManagerMW& s) override {
        return std::make_unique<NotedList<AccountsTab>>(log, "accounts", p, a, g, s);
    }
    std::unique_ptr<SetupTab> setup_tab(MyFrame* p, App& a, Gui_Manager& g, CaseFrameManagerMW& s) override {
        return std::make_unique<NotedList<SetupTab>>(log, "setup", p, a, g, s);
    }
    QStringList log;
};

// A page besides the notebook: it notes when it is gone.
class FakePage : public MainWindowPage {
public:
    // The frame is created under the given parent; the page counts itself in the caller's counter,
    // which must outlive it.
    FakePage(QWidget* parent, DataManager& data_manager, int& alive) : alive_(alive) {
        frame_ = new MyFrame(parent, data_manager);
        ++alive_;
    }
    ~FakePage() override { --alive_; }
    QWidget* page_frame() const override { return frame_; }
    void refresh() override { ++refreshes; }
    int refreshes = 0;

private:
    // Becomes null if Qt deletes the frame first, for instance along with its parent, so
    // page_frame() then gives null and no dangling pointer.
    QPointer<MyFrame> frame_;
    int& alive_;
};

class MainWindowTest : public GuiFixture {
protected:
    // The tabs log into `tabs`: the GUI manager goes first.
    ~MainWindowTest() override { gui_manager.reset(); }
    // Builds a fresh GUI manager and opens the main window; tab_manager() and the helpers built on
    // it may be used only after this. With noted_tabs false the factory seam keeps its default.
    Gui_Manager& open_main(bool noted_tabs = true) {
        Gui_Manager::Seams seams;
        seams.screen = &screen;
        if (noted_tabs) {
            seams.tabs = &tabs;
        }
        // Counts the request to end the main loop, since no loop of the program's own runs under
        // the test.
        seams.end_main_loop = [this]() { ++main_loop_ends; };
        gui_manager = std::make_unique<Gui_Manager>(*app, *app->get_data_manager(), seams);
        gui_manager->open_main_window();
        // Copied before the notes are closed, so whatever closing them sets off does not count as
        // part of opening.
        log_at_open = tabs.log;
        // The welcome note of the fresh sign-up is not what these tests look at.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* note = qobject_cast<InfoWindow*>(widget); note && note->isVisible()) {
                note->close_window();
            }
        }
        // Qt holds deleteLater() back until control returns to an event loop, and processEvents()
        // alone does not carry it out here; sending the deferred deletes by hand removes the
        // closed notes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *gui_manager;
    }
    TabManager& tab_manager() { return *gui_manager->main_window->case_frame->notebook_frame->tab_manager; }
    // Fills each list tab with a (loading) frame, so that emptying shows.
    void fill_list_tabs() {
        tab_manager().booking_tab->body.case_frame->show_loading_frame();
        tab_manager().data_tab->body.case_frame->show_loading_frame();
        tab_manager().accounts_tab->body.case_frame->show_loading_frame();
    }
    // Names the list tabs that no longer hold the loading frame. The order is fixed as data,
    // accounts, booking, whatever order they were emptied in, so expected lists must be written in
    // it.
    QStringList emptied() {
        QStringList names;
        auto empty = [](CaseFrameManager* frames) {
            return frames->find_frame(typeid(Loading_Frame)) == nullptr;
        };
        if (empty(tab_manager().data_tab->body.case_frame)) names.append("data");
        if (empty(tab_manager().accounts_tab->body.case_frame)) names.append("accounts");
        if (empty(tab_manager().booking_tab->body.case_frame)) names.append("booking");
        return names;
    }
    void click_tab(int index) {
        QTabBar* bar = tab_manager().notebook->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    NotingTabs tabs;
    QStringList log_at_open;
};

}  // namespace

TEST_F(MainWindowTest, IsSizedCentredAndResetLikeTheDesign) {
    Gui_Manager& gui = open_main();
    // On a screen 1920 wide, 190 on the left and 1540 of window leave 190 on the right.
    EXPECT_EQ(gui.root->geometry(), QRect(190, 162, 1540, 715));
    gui.reset_window_pos();
    EXPECT_EQ(gui.root->geometry(), QRect(100, 100, 1320, 660));
}

TEST_F(MainWindowTest, BuildsTheFiveTabsInOrderAndStartsOnTheCaptureTab) {
    open_main();
    QTabWidget* notebook = tab_manager().notebook;
    ASSERT_EQ(notebook->count(), 5);
    QStringList captions;
    for (int i = 0; i < 5; ++i) {
        captions.append(notebook->tabText(i));
    }
    EXPECT_EQ(captions, QStringList({"    record   ", "    booking   ", "    recorded_times   ",
                                     "    time_accounts   ", "    settings   "}));
    // Activation comes before the update, and no other tab is activated or loaded by opening the
    // window.
    EXPECT_EQ(log_at_open, QStringList({"capture.activate", "capture.update"}));
    EXPECT_EQ(gui_manager->get_active_tab_nbr(), 0);
    // Status bar lowest, reminders above it, the page area above both.
    auto* main_frame = gui_manager->main_window->main_frame;
    // The three positions are mapped into the main frame, because a widget's own y counts from its
    // direct parent and could not be compared.
    int page = gui_manager->main_window->case_frame->mapTo(main_frame, QPoint()).y();
    int reminder = gui_manager->main_window->reminder_frame->main_frame->mapTo(main_frame, QPoint()).y();
    int status = gui_manager->main_window->status_frame->main_frame->mapTo(main_frame, QPoint()).y();
    EXPECT_LT(page, reminder);
    EXPECT_LT(reminder, status);
}

// The chosen list tab is missing from its own row: with tab 1, data and accounts lose their frames
// while booking keeps its one, as the noted reload does nothing. Tabs 4 and 0 are no list tabs, so
// all three are emptied.
TEST_F(MainWindowTest, ChangingTabsEmptiesTheOtherListTabsAndLoadsTheChosenOne) {
    struct Case {
        int tab;
        QStringList emptied;
        QStringList calls;
    };
    // The window starts on tab 0, so that tab comes last: a click on the tab already chosen would
    // change nothing and log nothing.
    const Case cases[] = {
        {1, {"data", "accounts"}, {"booking.activate", "booking.reload"}},
        {2, {"accounts", "booking"}, {"data.activate", "data.reload"}},
        {3, {"data", "booking"}, {"accounts.activate", "accounts.reload"}},
        {4, {"data", "accounts", "booking"}, {"setup.activate", "setup.reload"}},
        {0, {"data", "accounts", "booking"}, {"capture.activate", "capture.update"}},
    };
    open_main();
    for (const Case& c : cases) {
        // Filled anew for every row, since the click before has emptied some tabs; otherwise they
        // would count as emptied without this click doing it.
        fill_list_tabs();
        tabs.log.clear();
        click_tab(c.tab);
        EXPECT_EQ(emptied(), c.emptied) << c.tab;
        EXPECT_EQ(tabs.log, c.calls) << c.tab;
        EXPECT_EQ(gui_manager->get_active_tab_nbr(), c.tab);
    }
}

TEST_F(MainWindowTest, SelectingByIndexActsLikeAClickAndTheSelectedTabChangesNothing) {
    Gui_Manager& gui = open_main();
    tabs.log.clear();
    gui.change_to_booking_tab();
    EXPECT_EQ(tabs.log, QStringList({"booking.activate", "booking.reload"}));
    tabs.log.clear();
    gui.change_to_booking_tab();
    EXPECT_TRUE(tabs.log.isEmpty());
    // Activating the current tab again does not reload it: the log gains the activation alone.
    gui.activate_current_tab();
    EXPECT_EQ(tabs.log, QStringList({"booking.activate"}));
}

TEST_F(MainWindowTest, APageReplacesTheNotebookUntilTheUserGoesBack) {
    Gui_Manager& gui = open_main();
    CaseFrameManagerMW& switcher = *gui.main_window->case_frame;
    NotebookFrame* notebook = switcher.notebook_frame;
    // Tab 3 and not the starting tab 0, so that a fall back to the first tab would show in the
    // checks below.
    click_tab(3);
    int alive = 0;
    switcher.show_page("account", std::make_unique<FakePage>(&switcher, gui.data_manager, alive));
    // isHidden() asks whether the notebook itself was hidden, whereas isVisible() would also
    // depend on its parents being shown.
    EXPECT_TRUE(notebook->isHidden());
    EXPECT_EQ(gui.get_active_tab_nbr(), 3);
    // Opening the study page drops the account page without saving.
    switcher.show_page("study", std::make_unique<FakePage>(&switcher, gui.data_manager, alive));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second page raised the count to 2 before it was handed over; dropping the account page
    // brings it back to 1.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(switcher.current_page_kind(), "study");
    // The same notebook object comes back, not a rebuilt one, so its tabs and the chosen index
    // survive the page.
    EXPECT_EQ(switcher.show_notebook_frame(), notebook);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(notebook->isHidden());
    EXPECT_EQ(gui.get_active_tab_nbr(), 3);
}

TEST_F(MainWindowTest, AStyleSwitchRecoloursEveryOpenWidget) {
    Gui_Manager& gui = open_main(false);
    MainWindow& window = *gui.main_window;
    switch_style("dark");
    int styled = 0;
    for (QWidget* widget : gui.root->findChildren<QWidget*>()) {
        // A cross-cast from the Qt widget to the style base; it gives null for widgets without a
        // style dictionary, such as Qt's own inner ones, and these are passed over.
        if (auto* styled_widget = dynamic_cast<StyledWidget*>(widget)) {
            ++styled;
            EXPECT_EQ(styled_widget->get_style_dict().value("name"), "dark")
                << widget->metaObject()->className();
        }
    }
    // Without this the loop would pass even if it found no styled widget at all.
    EXPECT_GT(styled, 20);
    auto dark = [](const char* key) { return QColor(test_color("dark", key)); };
    EXPECT_EQ(window.main_frame->highlight_color(), dark("window_border_color"));
    EXPECT_EQ(tab_manager().frame_booking->background_color(), dark("header_color_blue"));
    EXPECT_EQ(tab_manager().setup_tab->head_label->text_color(), dark("font_color_white"));
    EXPECT_EQ(window.status_frame->main_frame->background_color(), dark("titlebar_color"));
    EXPECT_EQ(window.reminder_frame->separator_strip->background_color(), dark("highlight_color_yellow"));
    EXPECT_EQ(window.reminder_frame->separator_strip->highlight_color(), dark("btn_color_grey"));
    EXPECT_EQ(gui.myttk->get_current_theme(), "my_ttk_dark");
    EXPECT_EQ(gui.curent_style_name, "dark");
    // The style change repaints in place: no work window, the main window still shown.
    EXPECT_TRUE(gui.status_main_window);
}

TEST_F(MainWindowTest, ALanguageSwitchRetextsEveryOpenWidgetAndTabChangesStillWork) {
    // A database to record on: without one the recording does not start.
    SqlUserDataManager& db = app->get_data_manager()->get_user_db();
    ASSERT_TRUE(db.create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    ASSERT_TRUE(db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    app->get_data_manager()->start_data_management();
    Gui_Manager& gui = open_main(false);
    // Taken before the switch, as the title is compared with its former self below.
    QString title = gui.root->windowTitle();
    switch_language("german");
    // Texts that are no language texts: the program's name and the web links' captions from the settings.
    QStringList fixed = {app->get_name()};
    for (int n = 1; n <= 4; ++n) {
        fixed.append(app->get_setting(QString("web_link_%1_name").arg(n)));
    }
    for (QWidget* widget : gui.root->findChildren<QWidget*>()) {
        QString text;
        // Captions are padded with spaces, so they are trimmed before the comparison with the
        // fixed texts. Widgets that are neither label nor button leave the text empty and are
        // skipped.
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text().trimmed();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text().trimmed();
        // Symbols and figures ("ℹ", "00:00:00") are no language texts; a symbol may lead a text.
        bool has_letter =
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
        if (has_letter && !fixed.contains(text)) {
            EXPECT_TRUE(text.contains("de:")) << text.toStdString();
        }
    }
    EXPECT_EQ(tab_manager().notebook->tabText(2), "    de:recorded_times   ");
    // The title's week follows the language; the rest of it stays.
    EXPECT_NE(gui.root->windowTitle(), title);
    EXPECT_TRUE(gui.root->windowTitle().contains("de:week ")) << gui.root->windowTitle().toStdString();
    // Cuts off the last part after a double space, which is where the week stands: "a  b  c" gives
    // "a  b".
    EXPECT_EQ(gui.root->windowTitle().section("  ", 0, -2), title.section("  ", 0, -2));
    // Gives the booking tab something to lose, so the click on tab 3 shows that emptying still
    // works after the language switch.
    tab_manager().booking_tab->body.case_frame->show_loading_frame();
    click_tab(3);
    EXPECT_EQ(gui.get_active_tab_nbr(), 3);
    EXPECT_EQ(tab_manager().booking_tab->body.case_frame->find_frame(typeid(Loading_Frame)), nullptr);
}
