#include <QApplication>
#include <QDate>
#include <functional>

#include "gui/gui_caseframe_manager.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "test_capture_fixture.h"

namespace {

// Looks at every paint inside a tab's content switcher: a frame drawn smaller than its rows need (they
// lie squeezed on top of each other), or drawn beside the loading frame, is noted. Paints of the rows
// are counted, so that a load that drew nothing does not pass unseen.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(CaseFrameManager* switcher) : switcher_(switcher) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    QStringList faults;
    int row_paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || widget == nullptr || !switcher_->isAncestorOf(widget)) {
            return false;
        }
        const Loading_Frame* loading = switcher_->get_frame<Loading_Frame>();
        const QWidget* loading_frame = loading != nullptr ? loading->get_main_frame() : nullptr;
        bool result_frame = false;
        for (QWidget* frame : switcher_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!frame->isVisible() || frame == loading_frame) {
                continue;
            }
            result_frame = result_frame || frame->isAncestorOf(widget);
            const QString name = frame->metaObject()->className();
            if (loading_frame != nullptr && loading_frame->isVisible()) {
                note(name + " shown beside the loading frame");
            }
            if (frame->layout() != nullptr && frame->height() < frame->minimumSizeHint().height()) {
                note(QString("%1 drawn %2 px high for rows of %3 px")
                         .arg(name)
                         .arg(frame->height())
                         .arg(frame->minimumSizeHint().height()));
            }
        }
        row_paints += result_frame ? 1 : 0;
        return false;
    }

private:
    void note(const QString& fault) {
        if (!faults.contains(fault)) {
            faults.append(fault);
        }
    }
    CaseFrameManager* switcher_;
};

// Forty bookable accounts, each with unbooked records on three days of the two months (today is
// 2 March 2026): every list of the tabs is longer than the window is high.
class ListTabLoading : public CaptureFixture {
protected:
    void SetUp() override {
        int passed_id = 1;
        for (int id = 1; id <= 40; ++id) {
            add_main(id, QString("Account %1").arg(id), QString("Group %1").arg(id % 4));
            for (int day : {2, 10, 20}) {
                EXPECT_TRUE(db().add_passed_times({passed_id++, id, 2026, 2, day, 1.5, 0, " - "}));
            }
        }
        app->change_settings("auto_minimize_mode", "off");
        open();
        gui_manager->root->resize(1200, 700);
        gui_manager->root->show();
        QCoreApplication::processEvents();
    }
    TabManager& tabs() { return *gui_manager->main_window->case_frame->notebook_frame->tab_manager; }
};

// A load builds the new rows behind the loading frame, where they are laid out for the size of what
// they replace; only when that frame has gone and every area around the rows has taken their size may
// anything be drawn. Each list is loaded on entering its tab and once more over its own rows.
TEST_F(ListTabLoading, RowsAreDrawnOnlyOnceTheirFrameHoldsThem) {
    struct Case {
        const char* name;
        std::function<CaseFrameManager*()> switcher;
        std::function<void()> first;
        std::function<void()> again;
    };
    const Case cases[] = {
        {"recorded times", [&] { return tabs().data_tab->body.case_frame; }, [&] { tabs().change_to_tab(2); },
         [&] { tabs().data_tab->reload(); }},
        {"booking by sum", [&] { return tabs().booking_tab->body.case_frame; },
         [&] { tabs().change_to_tab(1); },
         [&] { tabs().booking_tab->reload(); }},
        {"booking by sub-account", [&] { return tabs().booking_tab->body.case_frame; },
         [&] {
             tabs().change_to_tab(1);
             tabs().booking_tab->change_booking_kind("sum_subaccounts");
         },
         [&] { tabs().booking_tab->reload(); }},
        {"booking by date", [&] { return tabs().booking_tab->body.case_frame; },
         [&] {
             tabs().change_to_tab(1);
             tabs().booking_tab->change_booking_kind("date");
         },
         [&] { tabs().booking_tab->reload(); }},
        {"account search", [&] { return tabs().accounts_tab->body.case_frame; },
         [&] {
             tabs().change_to_tab(3);
             tabs().accounts_tab->load_data_by_search("all", QString());
         },
         [&] { tabs().accounts_tab->reload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs().change_to_tab(0);
        QCoreApplication::processEvents();
        for (const auto& load : {c.first, c.again}) {
            PaintWatch watch(c.switcher());
            load();
            QCoreApplication::processEvents();
            EXPECT_EQ(watch.faults.join("; ").toStdString(), "");
            EXPECT_GT(watch.row_paints, 0);
        }
    }
}

}  // namespace
