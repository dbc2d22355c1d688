/*
 * Checks how rows become selected by clicks, Ctrl clicks, right clicks and select-all, and how a
 * row menu is filled and shown. The selection tests pass row pointers together with a scope
 * pointer and read back two results: the ordered list held by the selection and the flag that the
 * row itself was told to store. The menu test runs on the shell fixture, since the menu needs a
 * data manager.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>

#include "gui/list_selection.h"
#include "gui/style_classes/style_classes.h"
#include "test_style_fixture.h"

namespace {

struct Row : SelectableRow {
    bool selected = false;
    void set_selected(bool on) override { selected = on; }
};

class ListSelectionTest : public ::testing::Test {
protected:
    Row a, b, c, d;
    // Only the addresses matter: they stand for two different scopes, and the values are not read.
    int day1 = 0, day2 = 0;
    ListSelection selection;

    QList<SelectableRow*> rows() const { return selection.rows(); }
};

TEST_F(ListSelectionTest, ClickSelectsAloneAndASecondClickOnTheOnlyRowClears) {
    selection.click(&a, &day1);
    selection.click(&b, &day1);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&b}));
    EXPECT_FALSE(a.selected);
    EXPECT_TRUE(b.selected);
    // b is the whole selection now, so this click empties it and the scope returns to null.
    selection.click(&b, &day1);
    EXPECT_TRUE(selection.empty());
    EXPECT_FALSE(b.selected);
    EXPECT_EQ(selection.scope(), nullptr);
}

TEST_F(ListSelectionTest, CtrlClickKeepsSelectionOrderAndAnotherScopeStartsAnew) {
    selection.ctrl_click(&c, &day1);
    selection.ctrl_click(&a, &day1);
    selection.ctrl_click(&b, &day1);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&c, &a, &b}));
    // Ctrl click on a selected row takes it out; c, a, b becomes c, b with the order kept.
    selection.ctrl_click(&a, &day1);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&c, &b}));
    EXPECT_FALSE(a.selected);

    selection.ctrl_click(&d, &day2);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&d}));
    EXPECT_EQ(selection.scope(), &day2);
    EXPECT_FALSE(c.selected);
    EXPECT_FALSE(b.selected);
}

TEST_F(ListSelectionTest, RightClickKeepsASelectedRowsSelectionAndNeverMixesScopes) {
    selection.ctrl_click(&a, &day1);
    selection.ctrl_click(&b, &day1);
    selection.right_click(&b, &day1);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&a, &b}));

    selection.right_click(&c, &day1);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&c}));

    selection.right_click(&d, &day2);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&d}));
    EXPECT_EQ(selection.scope(), &day2);
}

TEST_F(ListSelectionTest, SelectAllAndForget) {
    selection.click(&b, &day1);
    selection.select_all({&a, &b, &c}, &day1);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&a, &b, &c}));
    // Forgetting a row from the middle leaves the others selected in their order.
    selection.forget(&b);
    EXPECT_EQ(rows(), (QList<SelectableRow*>{&a, &c}));
    selection.reset();
    EXPECT_TRUE(selection.empty());
    EXPECT_TRUE(a.selected);  // reset does not touch rows that may be gone
}

class RowMenuTest : public ShellFixture {};

TEST_F(RowMenuTest, RebuildsAtEveryOpeningAndShowsNothingWhenEmpty) {
    QWidget owner;
    RowMenu menu(&owner, *app->get_data_manager());
    menu.popup(QPoint(10, 10), [](QMenu& m) { m.addAction("one"); });
    EXPECT_EQ(menu.menu()->actions().size(), 1);
    EXPECT_TRUE(menu.menu()->isVisible());
    menu.menu()->hide();
    // A filler that adds nothing also shows that the action "one" from the first opening is gone.
    menu.popup(QPoint(10, 10), [](QMenu&) {});
    EXPECT_TRUE(menu.menu()->actions().isEmpty());
    EXPECT_FALSE(menu.menu()->isVisible());
    EXPECT_FALSE(menu.menu()->isTearOffEnabled());
    EXPECT_TRUE(menu.menu()->styleSheet().isEmpty());
}

}  // namespace
