#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QWindow>
#include <QDialog>
#include <QDialogButtonBox>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/dialog_frame.h"
#include "gui/dialog_size.h"
#include "gui/dialogs.h"
#include "gui/edit_dialogs.h"
#include "gui/qt_message_box.h"
#include "gui/response_tips.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/main_window_status.h"
#include "tab_steps.h"
#include "test_style_fixture.h"

namespace {

// A main window with a button and a tab whose scroll area the shell gives the wheel back to.
class Dialogs : public ShellFixture {
protected:
    explicit Dialogs(bool program_tables = false) : ShellFixture(program_tables), tab(*app, shell) {
        main_window.setGeometry(100, 100, 800, 600);
        auto* layout = new QVBoxLayout(&main_window);
        button = new QPushButton("main", &main_window);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++main_clicks; });
        MyFrame* inner = tab.create_scroll_frame(&main_window);
        auto* content = new MyFrame(inner, *data_manager);
        content->setFixedHeight(3000);
        (new QVBoxLayout(inner))->addWidget(content);
        main_window.show();
        shell.gate.set_root(&main_window);
        shell.current_tab = &tab;
        QCoreApplication::processEvents();
    }

    void click_main() { QTest::mouseClick(button, Qt::LeftButton); }
    static QPushButton* button_named(DialogFrame* dialog, const char* text) {
        for (QWidget* b : dialog->get_buttons()) {
            if (static_cast<QPushButton*>(b)->text() == text) {
                return static_cast<QPushButton*>(b);
            }
        }
        return nullptr;
    }

    // The sleep-mode dialog over the main window; `act` counts what would change the day.
    DialogFrame* sleep_mode_dialog(const std::function<void()>& act) {
        SleepModeActions actions;
        actions.restart = [act](AccountClock*) { act(); };
        actions.repaint = act;
        return new SleepModeinfo(*app, shell, &main_window, {{"sleep_mode", "#"}}, 550, 300, nullptr,
                                 std::chrono::minutes(36), time.now_local(), "restore", actions);
    }

    QWidget main_window;
    QPushButton* button = nullptr;
    int main_clicks = 0;
    Scroll_Frame tab;
};

TEST_F(Dialogs, SizeIsDesignTimesFactorHalfToEven) {
    struct Case {
        int design;
        const char* factor;
        int pixels;
    } cases[] = {{550, "1.1", 605}, {300, "1.1", 330}, {301, "1.5", 452}, {303, "1.5", 454}, {350, "1", 350}};
    for (const Case& c : cases) {
        EXPECT_EQ(DialogFrame::scaled(c.design, c.factor), c.pixels) << c.design << " x " << c.factor;
    }
}

TEST_F(Dialogs, OpensCentredOnItsOpenerAndReturnsAtOnce) {
    QWidget opener;
    opener.setGeometry(100, 50, 800, 400);
    opener.show();
    app->change_settings("geometry_factor", "1.1");
    // 350 x 1.1 = 385: left = 100 + 400 - 192.5, cut toward zero.
    QPointer<InfoWindow> dialog = new InfoWindow(*app, shell, &opener, "text", 350, 200);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(385, 220));
    QPoint origin = opener.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dialog->pos(), QPoint(int(origin.x() + 400 - 192.5), origin.y() + 200 - 110));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QTest::mouseClick(button_named(dialog, "ok"), Qt::LeftButton);
    drain();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(Dialogs, GateCountsStackedDialogsAndNeverGreysTheMainWindow) {
    click_main();
    EXPECT_EQ(main_clicks, 1);
    QPointer<InfoWindow> first = new InfoWindow(*app, shell, &main_window, "first", 300, 200);
    QPointer<InfoWindow> second = new InfoWindow(*app, shell, &main_window, "second", 300, 200);
    click_main();
    EXPECT_EQ(main_clicks, 1);
    EXPECT_TRUE(main_window.isEnabled());
    EXPECT_TRUE(button->isEnabled());

    // The dialogs themselves take input.
    QTest::mouseClick(button_named(first, "ok"), Qt::LeftButton);
    drain();
    EXPECT_TRUE(first.isNull());
    click_main();
    EXPECT_EQ(main_clicks, 1);
    EXPECT_TRUE(shell.gate.is_disabled());

    QTest::mouseClick(second->get_close_label(), Qt::LeftButton);
    drain();
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(shell.gate.is_disabled());
    click_main();
    EXPECT_EQ(main_clicks, 2);
    EXPECT_EQ(shell.interaction_stamps, 2);
}

TEST_F(Dialogs, ADialogDestroyedWithItsOpenerGivesBackItsHold) {
    // Rows rebuilt under an open dialog take the dialog with them.
    auto* row = new QWidget(&main_window);
    auto* kept = new InfoWindow(*app, shell, &main_window, "kept", 300, 200);
    new InfoWindow(*app, shell, row, "over a row", 300, 200);
    EXPECT_EQ(shell.gate.depth(), 2);
    delete row;
    EXPECT_EQ(shell.gate.depth(), 1);
    kept->close_window();
    drain();
    EXPECT_FALSE(shell.gate.is_disabled());
    click_main();
    EXPECT_EQ(main_clicks, 1);
}

TEST_F(Dialogs, AButtonClickedTwiceGivesBackOnlyItsOwnHold) {
    auto* under = new InfoWindow(*app, shell, &main_window, "under", 300, 200);
    auto* over = new InfoWindow(*app, shell, &main_window, "over", 300, 200);
    QPushButton* ok = button_named(over, "ok");
    QTest::mouseClick(ok, Qt::LeftButton);
    over->close_window();
    EXPECT_TRUE(shell.gate.is_disabled());
    under->close_window();
    EXPECT_FALSE(shell.gate.is_disabled());
    drain();
}

TEST_F(Dialogs, WheelScrollsTheDialogWhileOpenAndTheTabAfterwards) {
    QString long_text;
    for (int i = 0; i < 200; ++i) {
        long_text += "line\n";
    }
    QPointer<InfoWindow> dialog = new InfoWindow(*app, shell, &main_window, long_text, 300, 200);
    QCoreApplication::processEvents();
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(button, &wheel);
    EXPECT_GT(dialog->get_scroll()->get_scroll_area()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(tab.get_scroll_area()->verticalScrollBar()->value(), 0);
    dialog->close_window();
    QApplication::sendEvent(button, &wheel);
    EXPECT_GT(tab.get_scroll_area()->verticalScrollBar()->value(), 0);
    drain();
}

TEST_F(Dialogs, DraggedByTitleButNotByCloseLabel) {
    auto* dialog = new InfoWindow(*app, shell, &main_window, "drag", 300, 200);
    QPoint start = dialog->pos();
    MyLabelPixel* title = dialog->get_title_label();
    QMouseEvent grab(QEvent::MouseButtonPress, QPointF(5, 5), title->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &grab);
    QMouseEvent move(QEvent::MouseMove, QPointF(55, 5), title->mapToGlobal(QPointF(55, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(55, 5));
    EXPECT_EQ(dialog->pos(), start + QPoint(50, 0));

    // A press on the close label starts no drag (it closes the dialog on its own).
    QPoint moved = dialog->pos();
    MyLabelPixel* close = dialog->get_close_label();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), close->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(close, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(80, 5), close->mapToGlobal(QPointF(80, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(close, &drag);
    EXPECT_EQ(dialog->pos(), moved);
    drain();
}

std::vector<QStringList> rows_of(DialogFrame* dialog) {
    auto* inner = dialog->get_scroll()->get_canvas_container();
    auto* grid = inner->findChild<QGridLayout*>();
    std::vector<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 3; ++c) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            if (item == nullptr) {
                continue;
            }
            if (auto* copy = qobject_cast<MyCopyBtn*>(item->widget())) {
                row << "[copy " + copy->copy_text + "]";
            } else {
                auto* label = qobject_cast<QLabel*>(item->widget());
                row << (label->font().bold() ? "*" : "") + label->text();
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Dialogs, InformationTableMarks) {
    InfoRows rows{{"head", "#"}, {"copy", "=abc"}, {"empty", ""}, {"plain", "x"}};
    auto* info = new InfoDictWindow(*app, shell, &main_window, rows, 400, 300);
    std::vector<QStringList> expected{{"*head: ", ""}, {"copy: ", "abc", "[copy abc]"}, {"empty: ", ""},
                                      {"plain: ", "x"}};
    EXPECT_EQ(rows_of(info), expected);
    // The copy button of a row copies its value.
    QTest::mouseClick(info->findChild<MyCopyBtn*>(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "abc");

    auto* summary = new Endofworkinfo(*app, shell, &main_window, {{"head", "#"}, {"sum", "=5"}}, 550, 300);
    std::vector<QStringList> end_of_work{{"*head: ", ""}, {"sum: ", "=5"}};
    EXPECT_EQ(rows_of(summary), end_of_work);
    info->close_window();
    summary->close_window();
    drain();
}

// Every information table grows to its rows: never below its design size, up to the cap of the
// screen's work area (80 % of its height) and inside it, moved up from an opener low on the screen;
// only beyond that it scrolls, with its scroll bar beside the rows.
TEST_F(Dialogs, InformationTablesGrowToTheirRowsWithinTheScreen) {
    const QRect screen = main_window.screen()->availableGeometry();
    const int cap_h = growth_cap(screen.size()).height();
    // In the lower part of the screen: a dialog grown about the middle would reach beyond its bottom.
    main_window.setGeometry(screen.left(), screen.top() + screen.height() * 4 / 10, screen.width(),
                            screen.height() * 6 / 10);
    QCoreApplication::processEvents();
    const int design_w = DialogFrame::scaled(550, app->get_setting("geometry_factor"));
    const int design_h = DialogFrame::scaled(300, app->get_setting("geometry_factor"));
    auto numbered_rows = [](int count) {
        InfoRows rows{{"head", "#"}};
        for (int i = 1; i < count; ++i) {
            rows.append({QString("label %1").arg(i), QString("value %1").arg(i)});
        }
        return rows;
    };
    struct Kind {
        const char* name;
        std::function<DialogFrame*(const InfoRows&)> open;
    };
    const Kind kinds[] = {
        {"information",
         [&](const InfoRows& rows) { return new InfoDictWindow(*app, shell, &main_window, rows, 550, 300); }},
        {"end of work",
         [&](const InfoRows& rows) { return new Endofworkinfo(*app, shell, &main_window, rows, 550, 300); }},
        {"sleep mode",
         [&](const InfoRows& rows) {
             return new SleepModeinfo(*app, shell, &main_window, rows, 550, 300, nullptr,
                                      std::chrono::minutes(36), time.now_local(), "restore",
                                      SleepModeActions());
         }},
    };
    // As many rows as fill nine tenths of the cap's height, with the window's bars.
    int nearly_full = 0;
    {
        constexpr int probe = 14;
        std::unique_ptr<DialogFrame> dialog(kinds[0].open(numbered_rows(probe)));
        QCoreApplication::processEvents();
        QScrollArea* area = dialog->get_scroll()->get_scroll_area();
        const double row = area->widget()->heightForWidth(area->viewport()->width()) / double(probe);
        nearly_full = int((cap_h * 9 / 10 - (dialog->height() - area->viewport()->height())) / row);
    }
    enum class Fit { design, grown, nearly_full, capped };
    const struct {
        int rows;
        Fit fit;
    } cases[] = {{2, Fit::design}, {14, Fit::grown}, {nearly_full, Fit::nearly_full}, {400, Fit::capped}};
    for (const Kind& kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", rows " + std::to_string(c.rows));
            QPointer<DialogFrame> dialog = kind.open(numbered_rows(c.rows));
            QCoreApplication::processEvents();
            QScrollArea* area = dialog->get_scroll()->get_scroll_area();
            const int content = area->widget()->heightForWidth(area->viewport()->width());
            EXPECT_EQ(dialog->width(), design_w);
            EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->y() << " + " << dialog->height();
            switch (c.fit) {
                case Fit::design:
                    EXPECT_EQ(dialog->height(), design_h);
                    break;
                case Fit::grown:
                case Fit::nearly_full:
                    EXPECT_GT(dialog->height(), c.fit == Fit::grown ? design_h : cap_h * 8 / 10);
                    EXPECT_LT(dialog->height(), cap_h);
                    EXPECT_LE(content, area->viewport()->height());
                    break;
                case Fit::capped:
                    EXPECT_EQ(dialog->height(), cap_h);
                    EXPECT_GT(content, area->viewport()->height());
                    EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width());
                    break;
            }
            EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.fit == Fit::capped);
            EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.fit == Fit::capped);
            delete dialog;
        }
    }
    // Wider than designed where its buttons need it.
    QPointer<DialogFrame> narrow = new Endofworkinfo(*app, shell, &main_window, numbered_rows(2), 150, 250);
    QCoreApplication::processEvents();
    for (QWidget* button : narrow->get_buttons()) {
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_TRUE(QRect(QPoint(0, 0), narrow->size())
                        .contains(QRect(button->mapTo(narrow, QPoint(0, 0)), button->size())));
    }
    EXPECT_GT(narrow->width(), DialogFrame::scaled(150, app->get_setting("geometry_factor")));
    delete narrow;
    // A narrow table that scrolls keeps its widest row, with its copy button, beside the scroll bar.
    InfoRows wide_rows = numbered_rows(400);
    wide_rows[1] = {QString(60, QChar('l')), "=" + QString(60, QChar('m'))};
    QPointer<DialogFrame> scrolling = new InfoDictWindow(*app, shell, &main_window, wide_rows, 200, 250);
    QCoreApplication::processEvents();
    QScrollArea* area = scrolling->get_scroll()->get_scroll_area();
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width());
    delete scrolling;
    drain();
}

// Every dialog lies inside the screen's work area, whatever its opener's place and its content: a
// message, a table or a design larger than the screen allows, and one that keeps its design size
// beside an opener that reaches over the screen's edge.
TEST_F(Dialogs, EveryDialogStaysWithinTheWorkArea) {
    const QRect area = main_window.screen()->availableGeometry();
    const QSize cap = growth_cap(area.size());
    QString long_text;
    InfoRows many_rows;
    for (int i = 0; i < 200; ++i) {
        long_text += "line\n";
        many_rows.append({QString("label %1").arg(i), QString("value %1").arg(i)});
    }
    struct Case {
        const char* name;
        std::function<DialogFrame*(QWidget*)> open;
        bool capped;
    };
    const Case cases[] = {
        {"a long message", [&](QWidget* opener) { return new InfoWindow(*app, shell, opener, long_text, 600, 400); },
         true},
        {"a long table", [&](QWidget* opener) { return new InfoDictWindow(*app, shell, opener, many_rows, 550, 300); },
         true},
        {"a design larger than the screen",
         [&](QWidget* opener) { return new InfoWindow(*app, shell, opener, "text", 4000, 3000); }, true},
        {"a small message", [&](QWidget* opener) { return new InfoWindow(*app, shell, opener, "text", 350, 200); },
         false},
    };
    const QRect openers[] = {
        main_window.geometry(),
        // Mostly beyond the bottom right corner, and beyond the top left one.
        QRect(area.right() - 100, area.bottom() - 50, 800, 600),
        QRect(area.left() - 700, area.top() - 500, 800, 600),
    };
    for (const Case& c : cases) {
        for (const QRect& place : openers) {
            SCOPED_TRACE(std::string(c.name) + " over " + std::to_string(place.x()) + "," + std::to_string(place.y()));
            QWidget opener;
            opener.setGeometry(place);
            opener.show();
            QPointer<DialogFrame> dialog = c.open(&opener);
            QCoreApplication::processEvents();
            EXPECT_TRUE(area.contains(dialog->frameGeometry()))
                << dialog->x() << "," << dialog->y() << " " << dialog->width() << " x " << dialog->height();
            EXPECT_LE(dialog->width(), cap.width());
            EXPECT_LE(dialog->height(), cap.height());
            // Below the title bar of the window it stands over, where the work area has room.
            if (place.top() + dialog->height() <= area.bottom() + 1) {
                EXPECT_GE(dialog->y(), std::max(place.top(), area.top()));
            }
            if (c.capped) {
                EXPECT_EQ(dialog->height(), cap.height());
            }
            delete dialog.data();
            drain();
        }
    }
}

// A text or a table too tall for the screen at its designed width first takes the width the screen
// has: just as much as shows it whole, or all of it, and only then scrolls.
TEST_F(Dialogs, ATallTextOrTableWidensBeforeItScrolls) {
    const QRect area = main_window.screen()->availableGeometry();
    const QSize cap = growth_cap(area.size());
    const QFontMetrics metrics(QApplication::font());
    // Words as many as fill the screen's height 1.6 times at the designed width of 300, and a third of
    // it at the cap's width.
    auto words = [&](double screens) {
        const int word = metrics.horizontalAdvance("wording ");
        const int count = static_cast<int>(screens * area.height() / metrics.lineSpacing() * 280 / word);
        return QString("wording ").repeated(count).trimmed();
    };
    auto scroll_bar = [](DialogFrame* dialog) { return dialog->get_scroll()->get_scroll_area()->verticalScrollBar(); };
    for (const double screens : {1.6, 30.0}) {
        SCOPED_TRACE(std::to_string(screens) + " screens of words at the designed width");
        const bool fits = screens < 2;
        QPointer<DialogFrame> text = new InfoWindow(*app, shell, &main_window, words(screens), 300, 200);
        QPointer<DialogFrame> table =
            new InfoDictWindow(*app, shell, &main_window, {{"first", words(screens)}, {"second", "x"}}, 600, 200);
        QPointer<DialogFrame> labels =
            new InfoDictWindow(*app, shell, &main_window, {{words(screens), "x"}, {"second", "x"}}, 600, 200);
        QCoreApplication::processEvents();
        for (DialogFrame* dialog : {text.data(), table.data(), labels.data()}) {
            SCOPED_TRACE(dialog == text ? "text" : dialog == table ? "table's value" : "table's label");
            EXPECT_TRUE(area.contains(dialog->frameGeometry()));
            EXPECT_EQ(scroll_bar(dialog)->isVisible(), !fits);
            if (fits) {
                EXPECT_GT(dialog->width(), DialogFrame::scaled(300, app->get_setting("geometry_factor")));
                EXPECT_LT(dialog->width(), cap.width());
                // No wider than it takes: the words ten pixels narrower would not fit.
                MyLabel* longest = nullptr;
                for (MyLabel* label : dialog->get_scroll()->get_scroll_area()->widget()->findChildren<MyLabel*>()) {
                    if (label->text().startsWith("wording")) {
                        longest = label;
                    }
                }
                ASSERT_NE(longest, nullptr);
                // A label of fixed width measures every width as its own: the words are measured apart.
                const auto lines_at = [&](int width) {
                    return longest->fontMetrics()
                        .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, longest->text())
                        .height();
                };
                const int room = longest->contentsRect().width();
                EXPECT_GT(dialog->height() - lines_at(room) + lines_at(room - 10), cap.height());
            } else {
                EXPECT_EQ(dialog->width(), cap.width());
                EXPECT_EQ(dialog->height(), cap.height());
            }
        }
        delete text.data();
        delete table.data();
        delete labels.data();
        drain();
    }
}

TEST_F(Dialogs, ClosingPaths) {
    struct Case {
        const char* name;
        std::function<DialogFrame*()> open;
        const char* button;  // nullptr: the close label
        int stamps, tab_activations, booking_changes, loop_ends;
        bool still_disabled;
    };
    int deleted_backup = 0, created_backup = 0, deleted_record = 0, closed_account = 0;
    QList<bool> deleted_accounts;
    auto exit_dialog = [&] {
        return new ExitSavingWindow(*app, shell, &main_window, [&] { ++deleted_backup; }, [&] {
            ++created_backup;
            return true;
        });
    };
    std::vector<Case> cases = {
        {"info close label", [&] { return new InfoWindow(*app, shell, &main_window, "t", 300, 200); }, nullptr, 1,
         1, 0, 0, false},
        {"exit back", exit_dialog, "back", 1, 1, 0, 0, false},
        {"exit close label", exit_dialog, nullptr, 1, 1, 0, 0, false},
        {"exit no", exit_dialog, "no", 0, 0, 0, 1, true},
        {"exit yes", exit_dialog, "yes", 0, 0, 0, 1, true},
        {"record delete",
         [&] { return new DeleteRecordWarning(*app, shell, &main_window, [&] { ++deleted_record; }); },
         "delete_record", 1, 1, 0, 0, false},
        {"account close",
         [&] { return new CloseAccountWarning(*app, shell, &main_window, [&] { ++closed_account; }); },
         "close_time_account", 1, 1, 0, 0, false},
        {"sub-account transfer",
         [&] {
             return new DeleteAccountWarning(*app, shell, &main_window, true,
                                             [&](bool transfer) { deleted_accounts.append(transfer); });
         },
         "transfer_delete", 1, 1, 0, 0, false},
        {"end of work ok",
         [&] { return new Endofworkinfo(*app, shell, &main_window, {}, 550, 300); }, "ok", 1, 1, 0, 0, false},
        {"end of work booking",
         [&] { return new Endofworkinfo(*app, shell, &main_window, {}, 550, 300); }, "booking", 1, 0, 1, 0, false},
        {"end of work quit",
         [&] { return new Endofworkinfo(*app, shell, &main_window, {}, 550, 300); }, "close_tidrello", 0, 0, 0, 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.gate.set_root(nullptr);
        while (shell.gate.is_disabled()) {
            shell.gate.enable();
        }
        shell.gate.set_root(&main_window);
        shell.interaction_stamps = shell.tab_activations = shell.booking_changes = shell.loop_ends = 0;
        DialogFrame* dialog = c.open();
        QWidget* target = c.button ? static_cast<QWidget*>(button_named(dialog, c.button)) : dialog->get_close_label();
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(shell.interaction_stamps, c.stamps);
        EXPECT_EQ(shell.tab_activations, c.tab_activations);
        EXPECT_EQ(shell.booking_changes, c.booking_changes);
        EXPECT_EQ(shell.loop_ends, c.loop_ends);
        EXPECT_EQ(shell.gate.is_disabled(), c.still_disabled);
        if (c.still_disabled) {
            delete dialog;
        }
        drain();
    }
    EXPECT_EQ(deleted_backup, 1);
    EXPECT_EQ(created_backup, 1);
    EXPECT_EQ(deleted_record, 1);
    EXPECT_EQ(closed_account, 1);
    EXPECT_EQ(deleted_accounts, QList<bool>{true});
}

TEST_F(Dialogs, ButtonsStandFromTheRightInListedOrder) {
    auto* main_account = new DeleteAccountWarning(*app, shell, &main_window, false, [](bool) {});
    auto* sub_account = new DeleteAccountWarning(*app, shell, &main_window, true, [](bool) {});
    EXPECT_EQ(main_account->get_buttons().size(), 2);
    ASSERT_EQ(sub_account->get_buttons().size(), 3);
    QCoreApplication::processEvents();
    QPushButton* del = button_named(sub_account, "delete");
    QPushButton* transfer = button_named(sub_account, "transfer_delete");
    QPushButton* no = button_named(sub_account, "no");
    EXPECT_GT(del->x(), transfer->x());
    EXPECT_GT(transfer->x(), no->x());
    auto* summary = new Endofworkinfo(*app, shell, &main_window, {}, 550, 300);
    QCoreApplication::processEvents();
    EXPECT_LT(button_named(summary, "ok")->x(), button_named(summary, "booking")->x());
    EXPECT_GT(button_named(summary, "close_tidrello")->x(), button_named(summary, "booking")->x());
    main_account->return_window();
    sub_account->return_window();
    summary->close_window();
    drain();
}

TEST_F(Dialogs, CloseAccountTextIsChosenByTheActionStateAtOpening) {
    auto body_text = [](DialogFrame* dialog) {
        return dialog->get_scroll()->get_canvas_container()->findChild<MyLabel*>()->text().toStdString();
    };
    auto* disabled_state = new CloseAccountWarning(*app, shell, &main_window, [] {});
    app->set_action_state_normal();
    auto* normal_state = new CloseAccountWarning(*app, shell, &main_window, [] {});
    EXPECT_EQ(body_text(disabled_state), "close_time_account_text_2");
    EXPECT_EQ(body_text(normal_state), "close_time_account_text_1");
    disabled_state->return_window();
    normal_state->return_window();
    drain();
}

// Every dialog on the frame, each with the button that changes nothing.
struct KeyCase {
    const char* name;
    std::function<DialogFrame*()> open;
    const char* safe;
};

TEST_F(Dialogs, EscapeAndReturnOnTheFirstFocusCloseWithoutAction) {
    int actions = 0;
    auto act = [&] { ++actions; };
    const std::vector<KeyCase> cases = {
        {"info", [&] { return new InfoWindow(*app, shell, &main_window, "t", 300, 200); }, "ok"},
        {"info table", [&] { return new InfoDictWindow(*app, shell, &main_window, {{"a", "=1"}}, 300, 200); }, "ok"},
        {"exit question",
         [&] {
             return new ExitSavingWindow(*app, shell, &main_window, act, [&] {
                 act();
                 return true;
             });
         },
         "back"},
        {"delete record", [&] { return new DeleteRecordWarning(*app, shell, &main_window, act); }, "no"},
        {"delete main account",
         [&] { return new DeleteAccountWarning(*app, shell, &main_window, false, [&](bool) { act(); }); }, "no"},
        {"delete sub-account",
         [&] { return new DeleteAccountWarning(*app, shell, &main_window, true, [&](bool) { act(); }); }, "no"},
        {"close account", [&] { return new CloseAccountWarning(*app, shell, &main_window, act); }, "no"},
        {"end of work", [&] { return new Endofworkinfo(*app, shell, &main_window, {}, 550, 300); }, "ok"},
        {"delete all data", [&] { return new DeleteDatabase(*app, shell, &main_window); }, "back"},
        {"sleep mode", [&] { return sleep_mode_dialog(act); }, "ok"},
    };
    // Alt+F4 (or a title bar's or task bar's close) does what Escape does: the window manager's close
    // request reaches the window system's window, and from there the dialog as a spontaneous close.
    const Qt::Key window_manager_close = Qt::Key_F4;
    for (const KeyCase& c : cases) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, window_manager_close}) {
            SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Escape   ? " escape"
                                                : key == Qt::Key_Return ? " return"
                                                                        : " window manager's close"));
            shell.interaction_stamps = shell.booking_changes = shell.loop_ends = shell.tab_activations = 0;
            QPointer<DialogFrame> dialog = c.open();
            QCoreApplication::processEvents();
            QWidget* focus = dialog->focusWidget();
            ASSERT_EQ(focus, button_named(dialog, c.safe));
            if (key == window_manager_close) {
                QCloseEvent close;
                QCoreApplication::sendEvent(dialog->windowHandle(), &close);
                // The wheel goes back to the tab as well.
                EXPECT_EQ(shell.tab_activations, 1);
            } else {
                QTest::keyClick(focus, key);
            }
            drain();
            EXPECT_TRUE(dialog.isNull());
            EXPECT_EQ(actions, 0);
            EXPECT_EQ(shell.loop_ends, 0);
            EXPECT_EQ(shell.booking_changes, 0);
            EXPECT_EQ(shell.interaction_stamps, 1);
            EXPECT_FALSE(shell.gate.is_disabled());
            if (!dialog.isNull()) {
                delete dialog.data();
            }
        }
    }
}

// Sleep mode and a failing automatic backup open their window from a timer, while the user may be
// typing in another program: the window shows with both of the window manager's cues not to give it
// the focus (shown without activation, taking no focus), so a Return typed then stays in that program.
// (The offscreen platform activates every window it shows; the run under a real window manager shows
// the keys staying in the other program.) Once the user turns to the window, it takes the focus on its
// safe choice, and Return there changes nothing.
TEST_F(Dialogs, ATimerOpensADialogThatTakesTheKeysOnlyOnceTheUserTurnsToIt) {
    int actions = 0;
    auto act = [&] { ++actions; };
    const std::vector<KeyCase> cases = {
        {"sleep mode", [&] { return sleep_mode_dialog(act); }, "ok"},
        {"failed backup", [&] { return new InfoWindow(*app, shell, &main_window, "backup_write_failed", 450, 250); },
         "ok"},
    };
    auto holds_focus = [](DialogFrame* dialog) {
        return dialog->testAttribute(Qt::WA_ShowWithoutActivating) &&
               dialog->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
    };
    QWidget program;
    program.resize(300, 200);
    program.show();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        activate_window(&program);
        QPointer<DialogFrame> dialog;
        scheduler.call_later(&main_window, 1000, [&] { dialog = c.open(); });
        scheduler.advance(1000);
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        // As the window manager maps it; the offscreen platform's activation that follows ends the hold,
        // as that of a window manager which gives the focus whatever the window asks would.
        EXPECT_TRUE(holds_focus(dialog));
        QCoreApplication::processEvents();

        QTest::mouseClick(dialog->get_title_label(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(holds_focus(dialog));
        EXPECT_EQ(QApplication::activeWindow(), dialog.data());
        EXPECT_EQ(QApplication::focusWidget(), button_named(dialog, c.safe));
        ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        drain();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(actions, 0);
        EXPECT_FALSE(shell.gate.is_disabled());
    }
    // A dialog the user opens takes the keys at once.
    activate_window(&main_window);
    QPointer<DialogFrame> asked = new InfoWindow(*app, shell, &main_window, "asked", 300, 200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(holds_focus(asked));
    EXPECT_EQ(QApplication::focusWidget(), button_named(asked, "ok"));
    static_cast<InfoWindow*>(asked.data())->close_window();
    drain();
}

// A timer that opens a dialog over the window the user works in (sleep mode over the active main
// window) gives it the keys, as a dialog the user opens takes them: the main window under it takes
// none. Closed, by its keys or by the window manager, it gives them back to the main window, not to
// whatever window the window manager picks (another program); over a second dialog, to that one.
TEST_F(Dialogs, ATimerDialogOverTheActiveWindowTakesTheKeysAndGivesThemBackOnClosing) {
    QWidget program;
    program.resize(300, 200);
    program.show();
    auto from_a_timer = [&](const std::function<DialogFrame*()>& open) {
        QPointer<DialogFrame> dialog;
        scheduler.call_later(&main_window, 1000, [&] { dialog = open(); });
        scheduler.advance(1000);
        QCoreApplication::processEvents();
        return dialog;
    };
    const std::function<void(DialogFrame*)> closings[] = {
        [](DialogFrame*) { press_key(Qt::Key_Return); },
        [](DialogFrame* dialog) {
            QCloseEvent close;
            QCoreApplication::sendEvent(dialog->windowHandle(), &close);
        },
    };
    for (const auto& close : closings) {
        activate_window(&main_window);
        QPointer<DialogFrame> dialog = from_a_timer([&] { return sleep_mode_dialog([] {}); });
        ASSERT_FALSE(dialog.isNull());
        EXPECT_FALSE(dialog->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(QApplication::activeWindow(), dialog.data());
        EXPECT_EQ(QApplication::focusWidget(), button_named(dialog, "ok"));
        close(dialog);
        drain();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(QApplication::activeWindow(), &main_window);
        EXPECT_FALSE(shell.gate.is_disabled());
    }

    // Over a dialog the user works in, the new one takes the keys and gives them back to it.
    activate_window(&main_window);
    QPointer<DialogFrame> under = new InfoWindow(*app, shell, &main_window, "under", 300, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), under.data());
    QPointer<DialogFrame> over = from_a_timer([&] { return sleep_mode_dialog([] {}); });
    EXPECT_EQ(QApplication::activeWindow(), over.data());
    press_key(Qt::Key_Escape);
    drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), under.data());
    EXPECT_EQ(QApplication::focusWidget(), button_named(under, "ok"));
    press_key(Qt::Key_Escape);
    drain();
    EXPECT_EQ(QApplication::activeWindow(), &main_window);
}

// The user clicks the main window while dialogs are open over it: the newest comes to the front with
// its keys, so that Escape works again without a click into it.
TEST_F(Dialogs, ActivatingTheMainWindowBringsTheNewestDialogBack) {
    QPointer<DialogFrame> under = new InfoWindow(*app, shell, &main_window, "under", 300, 200);
    QPointer<DialogFrame> over = new DeleteRecordWarning(*app, shell, &main_window, [] {});
    QPointer<DialogFrame> expected[] = {over, under};
    const char* safe[] = {"no", "ok"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(safe[i]);
        main_window.activateWindow();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), expected[i].data());
        EXPECT_EQ(QApplication::focusWidget(), button_named(expected[i], safe[i]));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        drain();
        EXPECT_TRUE(expected[i].isNull());
    }
    // With no dialog left the main window keeps its activation.
    main_window.activateWindow();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &main_window);
    EXPECT_FALSE(shell.gate.is_disabled());
}

TEST_F(Dialogs, TabGoesThroughTheButtonsFromLeftToRightAndReturnPressesTheFocusedOne) {
    QList<bool> deleted;
    QPointer<DialogFrame> dialog =
        new DeleteAccountWarning(*app, shell, &main_window, true, [&](bool transfer) { deleted.append(transfer); });
    QCoreApplication::processEvents();
    auto focused = [&] { return static_cast<QPushButton*>(dialog->focusWidget())->text(); };
    QStringList order{focused()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        order.append(focused());
    }
    EXPECT_EQ(order, QStringList({"no", "transfer_delete", "delete", "no"}));
    // Shift+Tab goes back: from "no" round to "delete".
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), "delete");
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    drain();
    EXPECT_EQ(deleted, QList<bool>{false});
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(Dialogs, TheFocusedButtonShowsARing) {
    QPointer<DialogFrame> dialog = new DeleteRecordWarning(*app, shell, &main_window, [] {});
    dialog->activateWindow();
    QCoreApplication::processEvents();
    QPushButton* no = button_named(dialog, "no");
    QPushButton* del = button_named(dialog, "delete_record");
    ASSERT_TRUE(no->hasFocus());
    // The ring lies two pixels inside the left edge, in the text colour the button draws; the other
    // button has none.
    auto ring = [](QPushButton* b) {
        QImage image = b->grab().toImage();
        auto* styled = qobject_cast<MyButton*>(b);
        const QColor ink = styled != nullptr ? styled->text_color() : b->palette().color(QPalette::ButtonText);
        int dots = 0;
        for (int y = 0; y < image.height(); ++y) {
            dots += QColor(image.pixel(2, y)) == ink ? 1 : 0;
        }
        return dots;
    };
    EXPECT_GT(ring(no), 2);
    EXPECT_EQ(ring(del), 0);
    QTest::keyClick(no, Qt::Key_Escape);
    drain();
}

TEST_F(Dialogs, LoginVariantEnablesTheLoginWindow) {
    auto* info = new InfoWindow(*app, shell, &main_window, "t", 300, 200, false, true);
    info->close_window();
    EXPECT_EQ(shell.login_enables, 1);
    EXPECT_EQ(shell.tab_activations, 0);
    EXPECT_FALSE(shell.gate.is_disabled());
    drain();
    // Escape closes it the same way.
    QPointer<InfoWindow> escaped = new InfoWindow(*app, shell, &main_window, "t", 300, 200, false, true);
    QTest::keyClick(escaped->focusWidget(), Qt::Key_Escape);
    drain();
    EXPECT_TRUE(escaped.isNull());
    EXPECT_EQ(shell.login_enables, 2);
    EXPECT_EQ(shell.tab_activations, 0);
}

// The dialogs with the program's own texts and colours.
class DialogTexts : public Dialogs {
protected:
    DialogTexts() : Dialogs(true) {}
};

// A message's text keeps five pixels to whatever borders it: the frame's one-pixel line at the sides
// or, where it shows, the scroll bar; the title bar above, at the top of the body, and the end of the
// body below.
::testing::AssertionResult keeps_its_margins(DialogFrame* dialog, MyLabel* label) {
    constexpr int margin = 5;
    QScrollArea* area = dialog->get_scroll()->get_scroll_area();
    const QRect text(label->mapTo(dialog, QPoint(0, 0)), label->size());
    const int left_border = 0;
    const int right_border = area->verticalScrollBar()->isVisible()
                                 ? area->verticalScrollBar()->mapTo(dialog, QPoint(0, 0)).x()
                                 : dialog->width() - 1;
    // In the body's own coordinates, which start right below the title bar.
    const QRect in_body = label->geometry();
    const int body_height = area->widget()->height();
    QStringList faults;
    if (text.left() - left_border - 1 < margin) {
        faults << QString("left %1").arg(text.left() - left_border - 1);
    }
    if (right_border - text.right() - 1 < margin) {
        faults << QString("right %1").arg(right_border - text.right() - 1);
    }
    if (in_body.top() < margin) {
        faults << QString("top %1").arg(in_body.top());
    }
    if (body_height - 1 - in_body.bottom() < margin) {
        faults << QString("bottom %1").arg(body_height - 1 - in_body.bottom());
    }
    if (!faults.isEmpty()) {
        return ::testing::AssertionFailure() << "pixels to the border: " << faults.join(", ").toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The message windows with the program's own texts, at every font size the settings offer: each is as
// tall as its text needs, without a scroll bar, and keeps the text off its frame. Only a text taller
// than the screen allows scrolls, and keeps its margins beside the scroll bar.
TEST_F(DialogTexts, MessageWindowsFitTheirTextAtEveryFontSize) {
    const QFont original = QApplication::font();
    auto text = [this](const char* key) { return data_manager->language_text(key); };
    struct Case {
        const char* name;
        std::function<DialogFrame*()> open;
    };
    const std::vector<Case> cases = {
        {"welcome note",
         [&] {
             return new InfoWindow(*app, shell, &main_window,
                                   "\n" + text("welcome_to_tidrello") + "\n\n" + text("add_start_up_link") + "\n\n" +
                                       text("add_secondary_back_up") + "\n\n" + text("first_steps"),
                                   700, 350, true);
         }},
        {"export note",
         [&] {
             return new InfoWindow(*app, shell, &main_window,
                                   text("export_folder_not_opened") + "\n\nTidrello_Export_2026_03.xlsx\n/home/user/Tidrello/export",
                                   400, 250);
         }},
        {"import refusal",
         [&] { return new InfoWindow(*app, shell, &main_window, text("import_time_accounts_failed"), 300, 210); }},
        {"exit question", [&] { return new ExitSavingWindow(*app, shell, &main_window, [] {}, [] { return true; }); }},
        {"delete record", [&] { return new DeleteRecordWarning(*app, shell, &main_window, [] {}); }},
        {"delete all data", [&] { return new DeleteDatabase(*app, shell, &main_window); }},
    };
    for (const char* language : {"english", "german"}) {
        ASSERT_TRUE(data_manager->load_language_dict(language));
        for (int size = 8; size <= 12; ++size) {
            QFont font = original;
            font.setPointSize(size);
            QApplication::setFont(font);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(language) + " " + std::to_string(size) + " " + c.name);
                DialogFrame* dialog = c.open();
                QCoreApplication::processEvents();
                QScrollArea* area = dialog->get_scroll()->get_scroll_area();
                EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
                EXPECT_FALSE(area->verticalScrollBar()->isVisible());
                auto* label = area->widget()->findChild<MyLabel*>();
                ASSERT_NE(label, nullptr);
                EXPECT_TRUE(keeps_its_margins(dialog, label));
                QRect shown(label->mapTo(dialog, QPoint(0, 0)), label->size());
                EXPECT_LE(shown.bottom(), area->mapTo(dialog, QPoint(0, area->height())).y());
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                delete dialog;
            }
        }
    }
    QString long_text;
    for (int i = 0; i < 200; ++i) {
        long_text += "line\n";
    }
    QPointer<InfoWindow> scrolling = new InfoWindow(*app, shell, &main_window, long_text, 300, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(scrolling->get_scroll()->get_scroll_area()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(scrolling->get_scroll()->get_scroll_area()->verticalScrollBar()->isVisible());
    auto* scrolled_label = scrolling->get_scroll()->get_scroll_area()->widget()->findChild<MyLabel*>();
    ASSERT_NE(scrolled_label, nullptr);
    EXPECT_TRUE(keeps_its_margins(scrolling, scrolled_label));
    scrolling->close_window();
    QApplication::setFont(original);
    drain();
}

// The leftmost column of `band` (in the picture's coordinates) where something stands out from the
// band's own background, or -1.
int first_drawn_column(const QImage& image, const QRect& band) {
    const QColor background(image.pixel(band.left(), band.center().y()));
    for (int x = band.left(); x <= band.right(); ++x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                200) {
                return x;
            }
        }
    }
    return -1;
}

// A title's first letter stands over the first letter of the text below it, to the eye: measured in
// the drawn pixels, in both languages at every font size the settings offer. The information windows'
// titles began with blanks and stood about ten pixels further in than their rows; the questions'
// titles stood left of their centred text.
TEST_F(DialogTexts, TitlesLineUpWithTheTextBelowThem) {
    ASSERT_TRUE(data_manager->load_style_dict("light"));
    const QFont original = QApplication::font();
    auto text = [this](const char* key) { return data_manager->language_text(key); };
    auto summary_rows = [&] {
        return InfoRows{{text("database"), "#"}, {text("saving_process"), "✓"}, {text("session_data"), "#"},
                        {text("recording_start"), "08:00 " + text("o_clock")}};
    };
    struct Case {
        const char* name;
        std::function<DialogFrame*()> open;
    };
    const std::vector<Case> cases = {
        {"information", [&] { return new InfoWindow(*app, shell, &main_window, text("locked_function"), 350, 200); }},
        {"information table",
         [&] {
             return new InfoDictWindow(*app, shell, &main_window,
                                       {{"2026-03", "#"}, {" " + text("hours"), "12.5 h"}}, 550, 300);
         }},
        {"summary", [&] { return new Endofworkinfo(*app, shell, &main_window, summary_rows(), 550, 300); }},
        {"sleep mode",
         [&] {
             return new SleepModeinfo(*app, shell, &main_window, summary_rows(), 550, 300, nullptr,
                                      std::chrono::minutes(36), time.now_local(), text("restore"),
                                      SleepModeActions());
         }},
        {"question", [&] { return new DeleteRecordWarning(*app, shell, &main_window, [] {}); }},
    };
    for (const char* language : {"english", "german"}) {
        ASSERT_TRUE(data_manager->load_language_dict(language));
        for (int size = 8; size <= 12; ++size) {
            QFont font = original;
            font.setPointSize(size);
            QApplication::setFont(font);
            app->change_settings("font_size", QString::number(size));
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(language) + " " + std::to_string(size) + " pt " + c.name);
                DialogFrame* dialog = c.open();
                QCoreApplication::processEvents();
                const QImage image = dialog->grab().toImage();
                MyFrame* bar = dialog->get_title_bar();
                const QRect title(bar->mapTo(dialog, QPoint(0, 0)), QSize(bar->width() / 2, bar->height()));
                QWidget* first = dialog->get_scroll()->get_scroll_area()->widget()->findChild<MyLabel*>();
                ASSERT_NE(first, nullptr);
                const QRect body(1, first->mapTo(dialog, QPoint(0, 0)).y(), dialog->width() / 2, first->height());
                const int title_x = first_drawn_column(image, title);
                const int body_x = first_drawn_column(image, body);
                EXPECT_GT(title_x, 1 + 4);
                EXPECT_GT(body_x, 1 + 4);
                EXPECT_LE(std::abs(title_x - body_x), 1) << "title at " << title_x << ", text at " << body_x;
                delete dialog;
            }
        }
    }
    QApplication::setFont(original);
    drain();
}

// The box for the moments when no window of ours is open: the window manager's title bar shows the
// whole title, also over a short text, and a short text stands on one line.
TEST(StartMessageBox, IsWideEnoughForItsTitleAndItsText) {
    struct Case {
        const char* title;
        const char* text;
    } cases[] = {{"Tidrello start failed", "no db access"},
                 {"No access", "An Tidrello application is already running."},
                 {"Tidrello", "sql_updates_failed"}};
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> box = QtMessageBox::make_box(c.title, c.text);
        box->show();
        QCoreApplication::processEvents();
        QFont bold = QApplication::font();
        bold.setBold(true);
        QFontMetrics metrics(bold);
        // The title in bold, with room for the window icon and three title-bar buttons, each about as
        // wide as the bar is high.
        EXPECT_GE(box->width(), metrics.horizontalAdvance(c.title) + 4 * metrics.height()) << c.title;
        auto* text = box->findChild<QTextEdit*>("message_text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), c.text);
        EXPECT_EQ(text->document()->firstBlock().layout()->lineCount(), 1) << c.text;
        EXPECT_FALSE(text->verticalScrollBar()->isVisible());
        box->hide();
    }
}

// A start that failed (a wrong password, a second instance) is told with the warning icon; the other
// boxes inform.
TEST(StartMessageBox, AFailureShowsTheWarningIcon) {
    auto icon_of = [](const QDialog& box) {
        auto* icon = box.findChild<QLabel*>("message_icon");
        EXPECT_NE(icon, nullptr);
        return icon == nullptr ? QImage() : icon->pixmap().toImage();
    };
    auto style_icon = [](QDialog& box, QStyle::StandardPixmap kind) {
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        return box.style()->standardIcon(kind, nullptr, &box).pixmap(size, size).toImage();
    };
    std::unique_ptr<QDialog> failed =
        QtMessageBox::make_box("Tidrello start failed", "no db access", QStyle::SP_MessageBoxWarning);
    EXPECT_EQ(icon_of(*failed), style_icon(*failed, QStyle::SP_MessageBoxWarning));
    std::unique_ptr<QDialog> notice = QtMessageBox::make_box("Tidrello", "Missing account: 2 h, records: 1");
    EXPECT_EQ(icon_of(*notice), style_icon(*notice, QStyle::SP_MessageBoxInformation));
    EXPECT_NE(icon_of(*failed), icon_of(*notice));
}

// What a start box was like while it waited for its answer: the box refusing a second start, telling a
// failed start or a notice of the start.
struct BoxAtItsAnswer {
    // Visible, and the window that takes the input until it is answered.
    bool shown = false;
    bool on_top = false;
    bool active = false;
    bool raised = false;
};

// Notes each raise a dialog asks for while it is shown, and answers the box once its loop runs.
class BoxWatch : public QObject {
public:
    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }
    BoxAtItsAnswer seen;

    void answer_when_waiting() {
        QTimer::singleShot(0, this, [this] {
            QDialog* box = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible()) {
                    box = dialog;
                }
            }
            if (box == nullptr) {
                // Not shown yet: looked for again on the next pass.
                answer_when_waiting();
                return;
            }
            // What the window system answered to the showing comes in first.
            QCoreApplication::processEvents();
            seen.shown = box->isVisible() && QApplication::activeModalWidget() == box;
            seen.on_top = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && box->windowHandle() != nullptr &&
                          box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
            seen.active = QApplication::activeWindow() == box;
            seen.raised = raised_.contains(box);
            box->accept();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr && dialog->isVisible()) {
                raised_.insert(dialog);
            }
        }
        return false;
    }

private:
    QSet<QObject*> raised_;
};

// A second start while the running program's end-of-work summary (or a work window) stays on top: the
// boxes of a start stand above it, raised and with the keys, or the start waits on a box no one sees.
TEST(StartMessageBox, StandsAboveTheWindowsThatStayOnTopRaisedAndActive) {
    QWidget summary(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    summary.resize(550, 300);
    summary.show();
    summary.activateWindow();
    QCoreApplication::processEvents();
    const struct {
        const char* title;
        const char* text;
        bool warning;
    } boxes[] = {{"No access", "An Tidrello application is already running.", true},
                 {"Tidrello start failed", "not only task", true},
                 {"Tidrello", "Missing account: 2 h, records: 1", false}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.title);
        BoxWatch watch;
        watch.answer_when_waiting();
        QtMessageBox shown;
        if (b.warning) {
            shown.show_warning(b.title, b.text);
        } else {
            shown.show_info(b.title, b.text);
        }
        EXPECT_TRUE(watch.seen.shown);
        EXPECT_TRUE(watch.seen.on_top);
        EXPECT_TRUE(watch.seen.raised);
        EXPECT_TRUE(watch.seen.active);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The start box's text scrolls by Up, Down, Page Up and Page Down while OK keeps the focus and stays
// the default: Return closes the box at any place in the text.
TEST(StartMessageBox, TheKeysScrollTheTextAndReturnStillCloses) {
    QStringList lines;
    for (int number = 1; number <= 300; ++number) {
        lines.append(QString("Missing account (number %1): 2 h, records: 1").arg(number));
    }
    std::unique_ptr<QDialog> box = QtMessageBox::make_box("Tidrello", lines.join("\n"));
    box->show();
    QCoreApplication::processEvents();
    auto* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QScrollBar* bar = box->findChild<QTextEdit*>("message_text")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * bar->pageStep());
    ASSERT_EQ(box->focusWidget(), ok);
    const int line = bar->singleStep();
    const int page = bar->pageStep();
    const struct {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_Down, line},           {Qt::Key_Down, 2 * line}, {Qt::Key_PageDown, 2 * line + page},
                 {Qt::Key_Up, line + page},      {Qt::Key_PageUp, line},   {Qt::Key_Up, 0},
                 {Qt::Key_Up, 0},                {Qt::Key_PageDown, page}};
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(box->focusWidget(), step.key);
        EXPECT_EQ(bar->value(), step.value);
        EXPECT_EQ(box->focusWidget(), ok);
        EXPECT_TRUE(ok->isDefault());
    }
    QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_FALSE(box->isVisible());
}

// The screen-size registrations of the sizing tests run on the screen their configuration names.
TEST(TestScreen, IsTheOneItsConfigurationNames) {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const qsizetype at = platform.indexOf("configfile=");
    if (at < 0) {
        return;
    }
    QFile file(platform.mid(at + 11).section(',', 0, 0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QJsonObject screen = QJsonDocument::fromJson(file.readAll())["screens"][0].toObject();
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(),
              QRect(0, 0, screen["width"].toInt(), screen["height"].toInt()));
}

// A start notice of thousands of lines made a box 32,767 pixels tall with its button below the screen:
// at every font size the settings offer, the box stays within the screen's free area, less the window
// manager's title bar, and its text scrolls, also by the wheel that the program's wheel handler
// otherwise sends to its last scroll area. A text that fits shows whole, without a scroll bar.
TEST(StartMessageBox, StaysWithinTheScreenAndScrollsATallerTextAtEveryFontSize) {
    QStringList many;
    for (int number = 1; number <= 5000; ++number) {
        many.append(QString("Missing account (number %1): 2 h, records: 1").arg(number));
    }
    QStringList few = many.mid(0, 8);
    const QFont original = QApplication::font();
    WheelRouter router;
    for (int size = 8; size <= 12; ++size) {
        QFont font = original;
        font.setPointSize(size);
        QApplication::setFont(font);
        for (const QStringList* lines : {&many, &few}) {
            SCOPED_TRACE(std::to_string(size) + " pt, " + std::to_string(lines->size()) + " lines");
            std::unique_ptr<QDialog> box = QtMessageBox::make_box("Tidrello", lines->join("\n"));
            box->show();
            QCoreApplication::processEvents();
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->height() + QtMessageBox::title_bar_height(), screen.height());
            EXPECT_LE(box->width(), screen.width());
            auto* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            EXPECT_LE(ok->mapTo(box.get(), QPoint(0, ok->height())).y(), box->height());
            auto* text = box->findChild<QTextEdit*>("message_text");
            QScrollBar* bar = text->verticalScrollBar();
            if (lines == &few) {
                EXPECT_FALSE(bar->isVisible());
                EXPECT_EQ(bar->maximum(), 0);
                EXPECT_EQ(text->document()->lineCount(), few.size());
            } else {
                EXPECT_TRUE(bar->isVisible());
                EXPECT_GT(bar->maximum(), 0);
                QPoint inside = text->viewport()->rect().center();
                QWheelEvent down(inside, text->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(text->viewport(), &down);
                EXPECT_GT(bar->value(), 0);
            }
            box->hide();
        }
    }
    QApplication::setFont(original);
}

}  // namespace
