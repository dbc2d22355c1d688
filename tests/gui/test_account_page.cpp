/*
 * Drives the account page through its widgets and checks what it shows, what lands in the database
 * and how the capture tab's rows and clocks follow. A test puts the accounts it needs into the
 * database, calls open(), opens a page from a menu entry or a tab, changes the widgets that form()
 * gives and then finishes or goes back. A page that closes is deleted by a posted event, so after
 * a key press or back() the tests deliver the DeferredDelete events before they ask page() again.
 * Snapshots of the account table taken before an action prove that a refused or abandoned input
 * wrote nothing.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <functional>

#include "core/app.h"
#include "gui/tips.h"
#include "gui/marks.h"
#include "contrast.h"
#include "mark_pixels.h"
#include "support/foreign_connection.h"
#include "refused_saving.h"
#include "tab_steps.h"
#include "test_account_page_fixture.h"

namespace {

// Keeps the fixture's default argument, under which widgets show the text keys themselves; that is
// why expectations here compare with keys such as "no_falid_name" instead of readable sentences.
class AccountPage : public AccountPageFixture {};

// ---- keyboard ---------------------------------------------------------------------------------------------

// The page opens with the keyboard in the name, in every layout, also when the window is activated only
// after it opened; what is typed lands there.
TEST_F(AccountPage, OpensWithTheKeyboardInTheName) {
    // Account 1 gives menu_entry(1, ...) a row to work on: the sub-account and the edit opening
    // both start from it.
    add_main(1, "Alpha", "Projects");
    open();
    activate_window(gui_manager->root);
    // The openings are stored as functions because a page can be opened only once the one before
    // it has gone; the loop below runs them one by one.
    const std::pair<const char*, std::function<void()>> openings[] = {
        {"new main account", [this] { open_new_main(); }},
        {"new sub-account", [this] { menu_entry(1, dm->language_text("new_sub_account")); }},
        {"edit main account", [this] { menu_entry(1, dm->language_text("edit_time_account")); }},
    };
    for (const auto& [label, open_page] : openings) {
        SCOPED_TRACE(label);
        open_page();
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), form().name_entry);
        page()->back();
        // The test body does not return to an event loop, so an object given to deleteLater()
        // would live on. Sending the deferred deletions here removes the old page before the next
        // one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Another window has the keyboard while the page opens; the user then clicks into this one.
    QWidget other;
    // Focus set in a window that is not active is only remembered by that window. Showing and
    // activating another window first makes this case differ from the loop above, where the main
    // window was active all the time.
    other.show();
    activate_window(&other);
    open_new_main();
    activate_window(gui_manager->root);
    EXPECT_EQ(QApplication::focusWidget(), form().name_entry);
    // The keys go to whatever widget has the focus, not to the name entry by name, so the text
    // found there proves where typing lands.
    QTest::keyClicks(QApplication::focusWidget(), "Beta");
    EXPECT_EQ(form().name_entry->text(), "Beta");
}

// Tab goes round every field and button that can be used, in the order they stand: the left column,
// the right column, the finish button, then up to the back button and the name again; Shift+Tab goes the
// other way. Nothing in between takes the focus unseen, and each stop shows that it has it.
TEST_F(AccountPage, TabGoesRoundEveryFieldAndButtonInTheOrderTheyStand) {
    add_main(1, "Alpha", "Projects");
    open();
    open_new_main();
    ASSERT_NE(page(), nullptr);
    CreateEditAccountBody& f = form();
    // The back button belongs to the page's head and not to the form, which is why it is fetched
    // separately and added as the last stop.
    QWidget* back = page()->get_head()->btn_back;
    // Not bookable: external booking and the response code are switched off and passed by. A row's
    // information mark comes before its field.
    QList<QWidget*> not_bookable = with_marks({
        f.name_entry,   f.group_cbox,  f.btn_clipboard, f.project_entry,        f.order_entry,
        f.process_entry, f.description_entry, f.year_cbox, f.month_cbox,        f.day_cbox,
        f.hours_entry,  f.response_texts_entry, f.lbl_bookable, f.btn_bookable, f.check_external_booking,
        f.response_code_entry, f.btn_finish, back});
    // The list above names 18 widgets. The two that are switched off and the yes/no label leave 15
    // stops, and at least seven information marks come on top. The lower bound keeps the
    // comparison below from passing on a list that came out too short.
    EXPECT_GE(not_bookable.size(), 15 + 7);
    // Adding the first stop again closes the ring. tab_steps() puts its start into the result too,
    // so a list of n widgets needs n - 1 key presses.
    not_bookable.append(not_bookable.first());
    EXPECT_EQ(tab_steps(not_bookable.first(), not_bookable.size() - 1), not_bookable);
    // The closed ring begins and ends with the same widget, so its reverse can be walked from that
    // same start.
    QList<QWidget*> backwards(not_bookable.rbegin(), not_bookable.rend());
    EXPECT_EQ(tab_steps(not_bookable.first(), backwards.size() - 1, Qt::ShiftModifier), backwards);

    // The switch pressed from the keyboard brings the two fields in.
    tab_steps(f.btn_bookable, 0);
    // tab_steps() with zero steps just activates the window and sets the focus, so this key press
    // goes to the bookable switch and works it as a user would.
    press_key(Qt::Key_Space);
    ASSERT_EQ(f.lbl_bookable->text(), "yes");
    // with_marks() looks at isEnabled() when it is called. It has to run again after the switch
    // was pressed, because the same two fields gave no stop in the first list.
    const QList<QWidget*> bookable =
        with_marks({f.btn_bookable, f.check_external_booking, f.response_code_entry, f.btn_finish, back});
    EXPECT_EQ(tab_steps(f.btn_bookable, bookable.size() - 1), bookable);

    // Both states of the form are joined, so the two fields that came in with the switch are
    // looked at as well. A widget that occurs twice is merely tested twice.
    QList<QWidget*> stops = not_bookable;
    stops.append(bookable);
    for (QWidget* stop : stops) {
        tab_steps(stop, 0);
        // look_round() takes three pixels round the widget into the picture, so a ring drawn
        // outside the widget's own area counts as a visible sign of focus.
        const QImage focused = look_round(stop);
        // The focus is sent to the name to get the resting picture, except when the name itself is
        // under test; then it goes to the group. The cast gives both branches of the conditional a
        // common pointer type.
        tab_steps(stop == f.name_entry ? static_cast<QWidget*>(f.group_cbox) : f.name_entry, 0);
        EXPECT_NE(look_round(stop), focused) << stop->metaObject()->className();
    }

    // The sub-account layout: the templates are the main account's until the switch is pressed.
    page()->back();
    menu_entry(1, dm->language_text("new_sub_account"));
    ASSERT_NE(page(), nullptr);
    // The form is fetched again because `f` belongs to the page that was just left.
    CreateEditAccountBody& s = form();
    // The template entry is listed although it is switched off here. with_marks() leaves the field
    // itself out, yet still adds an information mark of its row, since marks are collected before
    // the field's state is looked at.
    QList<QWidget*> sub = with_marks(
        {s.name_entry, s.description_entry, s.btn_response_texts_main, s.response_texts_entry, s.btn_finish,
         page()->get_head()->btn_back});
    sub.append(sub.first());
    EXPECT_EQ(tab_steps(sub.first(), sub.size() - 1), sub);
}

// Return in a field stores the account as the finish button does, whatever field has the keyboard;
// the keypad's Enter does the same.
TEST_F(AccountPage, ReturnInAFieldAddsTheAccount) {
    add_main(1, "Alpha", "Projects");
    open();
    activate_window(gui_manager->root);
    // The widget is given as a function of the form and not as a pointer, because each turn of the
    // loop opens a new page with new widgets.
    struct Case {
        const char* field;
        std::function<QWidget*(CreateEditAccountBody&)> widget;
        Qt::Key key;
    };
    // The table mixes plain entries, comboboxes and the template field, since these classes could
    // each treat Return in their own way. Key_Enter is the keypad's key, which Qt reports apart
    // from Key_Return.
    const Case cases[] = {
        {"name", [](CreateEditAccountBody& f) { return f.name_entry; }, Qt::Key_Return},
        {"group", [](CreateEditAccountBody& f) { return f.group_cbox; }, Qt::Key_Return},
        {"project", [](CreateEditAccountBody& f) { return f.project_entry; }, Qt::Key_Enter},
        {"year", [](CreateEditAccountBody& f) { return f.year_cbox; }, Qt::Key_Return},
        {"hours", [](CreateEditAccountBody& f) { return f.hours_entry; }, Qt::Key_Return},
        {"templates", [](CreateEditAccountBody& f) { return f.response_texts_entry; }, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        open_new_main();
        ASSERT_NE(page(), nullptr);
        // The name differs from case to case, for example "Typed in year". With one fixed name the
        // second case would be refused as a duplicate.
        const QString name = QString("Typed in ") + c.field;
        // The page opens with the focus in the name, so these keys fill it. The focus moves to the
        // field under test only afterwards.
        QTest::keyClicks(QApplication::focusWidget(), name);
        tab_steps(c.widget(form()), 0);
        press_key(c.key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page(), nullptr);
        EXPECT_TRUE(db().get_account_name_list("main").contains(name));
    }
    // A refused name leaves the page open with its message, as the button does.
    open_new_main();
    // Nothing was typed, so Return submits an empty name. The page is expected to survive, which
    // is why no deferred deletion is delivered here.
    press_key(Qt::Key_Return);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(form().lbl_message->text(), "no_falid_name");
}

// Return on a button presses that button, not the finish button; in an open drop-down list it only
// chooses.
TEST_F(AccountPage, ReturnOnAButtonOrInAListDoesNotAdd) {
    add_main(1, "Alpha", "Projects");
    open();
    // The snapshot is compared after the list was used and again after the page was left, so a
    // write at either point would show.
    AccountTable before = db().get_accounts_df();
    open_new_main();
    CreateEditAccountBody& f = form();
    // A name that would be accepted is needed here: with an empty one a Return that wrongly
    // reached the finish button would be refused, and the table would look unchanged all the same.
    f.name_entry->setText("Not stored");
    // Only the project number has a value, so "P-7" in the project entry shows that the clipboard
    // button was pressed.
    set_clipboard(R"({"project_no": "P-7", "order_no": "", "operation_no": "", "confirmation_no": ""})");
    tab_steps(f.btn_clipboard, 0);
    press_key(Qt::Key_Return);
    EXPECT_EQ(f.project_entry->text(), "P-7");
    tab_steps(f.group_cbox, 0);
    f.group_cbox->showPopup();
    // An open drop-down list handles its keys in its own view, so the key is sent there and not to
    // the combobox.
    QTest::keyClick(f.group_cbox->view(), Qt::Key_Return);
    EXPECT_FALSE(f.group_cbox->view()->isVisible());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(db().get_accounts_df(), before);
    tab_steps(page()->get_head()->btn_back, 0);
    // Return on the focused back button must close the page; the unchanged table afterwards shows
    // that it did not store on the way out.
    press_key(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(db().get_accounts_df(), before);
}

// Escape does what the back button does, from a field of any kind; in an open drop-down list it only
// closes the list.
TEST_F(AccountPage, EscapeGoesBackWithoutStoring) {
    add_main(1, "Alpha", "Projects");
    open();
    AccountTable before = db().get_accounts_df();
    // The two turns differ in who handles Escape first: a plain entry passes it on to the page,
    // while an open list uses the first one up itself.
    for (const char* field : {"name", "group"}) {
        SCOPED_TRACE(field);
        open_new_main();
        CreateEditAccountBody& f = form();
        QTest::keyClicks(f.name_entry, "Not stored");
        if (QString(field) == "group") {
            tab_steps(f.group_cbox, 0);
            f.group_cbox->showPopup();
            // This first Escape is for the list alone. The page must still be there afterwards,
            // and the second Escape, sent below to the combobox that kept the focus, is the one
            // that leaves it.
            QTest::keyClick(f.group_cbox->view(), Qt::Key_Escape);
            EXPECT_FALSE(f.group_cbox->view()->isVisible());
            ASSERT_NE(page(), nullptr);
        } else {
            tab_steps(f.name_entry, 0);
        }
        press_key(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page(), nullptr);
        // The wheel must belong to the capture tab again; otherwise it would stay with the scroll
        // area of a page that no longer exists.
        EXPECT_EQ(gui_manager->wheel_router().owner(), tab->get_scroll_area());
    }
    EXPECT_EQ(db().get_accounts_df(), before);
}

// The page in the program's own texts.
class AccountPageTexts : public AccountPageFixture {
protected:
    // Passes true where AccountPage keeps the default. Tests of this class load a style with
    // use_real_tables() before open() and get expected texts from language_text(), as the widgets
    // no longer show bare keys.
    AccountPageTexts() : AccountPageFixture(true) {}
};

// A new or edited account that the database folder's permission refuses says why beneath its "failed", as
// a record's change does, in the user's language; nothing is stored and the page stays with what was typed.
TEST_F(AccountPageTexts, ARefusedSavingSaysWhyBeneathItsFailed) {
    use_real_tables("light");
    add_main(1, "Alpha", "Projects");
    open();
    for (const QString language : {"english", "german"}) {
        switch_language(language);
        // The lookup happens at each call, so after switch_language() the same key gives the text
        // of the new language, also inside the closures below.
        auto text = [this](const char* key) { return dm->language_text(key); };
        const std::pair<const char*, std::function<void()>> openings[] = {
            {"new main account", [this] { open_new_main(); }},
            {"edit main account", [&] { menu_entry(1, text("edit_time_account")); }},
        };
        for (const auto& [label, open_page] : openings) {
            SCOPED_TRACE(language.toStdString() + ": " + label);
            open_page();
            ASSERT_NE(page(), nullptr);
            // The typed name must be acceptable, so that the write is reached and the refusal
            // comes from the folder and not from the name check. "Beta" serves both openings, as
            // it is never stored.
            form().name_entry->setText("Beta");
            const AccountTable before = db().get_accounts_df();
            {
                // The inner block ties the closed folder to the finish() call. It ends before the
                // table is read again and before the next turn.
                const ClosedFolder closed(path("database"));
                // The expected message is put together from the current language's texts and the
                // path of the database file, so one line serves both languages.
                EXPECT_EQ(finish().toStdString(), refused_change_text(text, db().db_file_path()).toStdString());
            }
            ASSERT_NE(page(), nullptr);
            EXPECT_EQ(form().name_entry->text(), "Beta");
            // The page has to keep the typed name while the table stays as it was: the user can
            // try again without typing anew, and no half-made change is left behind.
            EXPECT_EQ(db().get_accounts_df(), before);
            page()->back();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The longest messages of the page, in German at the largest font size, wrap within the window.
TEST_F(AccountPageTexts, MessagesWrapWithinTheWindowAtTheLargestFont) {
    use_real_tables("light");
    // The setting is changed before open(), so the window is built with the large font from the
    // start and needs no refresh.
    app->change_settings("font_size", "12");
    open();
    switch_language("german");
    // One message comes from the finish button and one from the clipboard button; each gets a page
    // of its own, so that no text is left over from the other.
    for (const char* key : {"nbr_for_hour_fields", "clipboard_paste_info"}) {
        SCOPED_TRACE(key);
        open_new_main();
        CreateEditAccountBody& f = form();
        if (QString(key) == "clipboard_paste_info") {
            set_clipboard("no reference data");
            f.btn_clipboard->click();
        } else {
            // The name is valid so that the refusal comes from the hours: -1 is a number but lies
            // below the range allowed for a budget.
            f.name_entry->setText("Neu");
            f.hours_entry->setText("-1");
            f.btn_finish->click();
        }
        // Asserted first, because a short or empty label would pass the size check below without
        // saying anything about the long message.
        ASSERT_EQ(f.lbl_message->text(), dm->language_text(key));
        EXPECT_TRUE(shows_whole_on_the_page(f.lbl_message));
        page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Tab moves a ring the eye can see: once round the page, every pixel that changes does so at 3 : 1 at
// least (the measure for focus indicators), between what it showed before and what it shows after. An
// entry that takes the keyboard gets a ring two pixels deep round its whole edge, which stands out at
// 3 : 1 against the page and against its resting frame, the red of the name as the yellow of the fillable
// fields; the comboboxes and buttons show their ring all round. In both styles of the program.
TEST_F(AccountPageTexts, TabMovesARingTheEyeCanSee) {
    use_real_tables("light");
    open();
    QWidget* window = gui_manager->root;
    // The size is fixed before the first picture is taken. The pictures are compared pixel by
    // pixel, so the window must not change its size between them.
    window->resize(1250, 700);
    activate_window(window);
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        open_new_main();
        ASSERT_NE(page(), nullptr);
        // Read after switch_style(), because the measured contrast of an entry's ring depends on
        // the page colour of the style now in use.
        const QColor page_colour = style_color(dm->get_style_dict(), "background_color_grey");
        ASSERT_EQ(QApplication::focusWidget(), form().name_entry);
        QImage before = window->grab().toImage();
        // The keyboard in the name, away from every other stop.
        const QImage rest = before;
        // The name has the focus at the start but is counted only when the ring comes back to it,
        // so a full round counts it once.
        int entries = 0;
        // The limit of 30 ends the loop if Tab gets stuck or misses the name. A good round leaves
        // earlier, by the break below.
        for (int step = 0; step < 30; ++step) {
            press_key(Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            SCOPED_TRACE(std::string(style) + " step " + std::to_string(step) + " " +
                         focused->metaObject()->className());
            const QImage after = window->grab().toImage();
            // An entry is measured by the depth of the ring along its edge, the other controls by
            // whether the picture changes all round them, so the kind of widget picks the check.
            const bool entry = qobject_cast<MyEntry*>(focused) != nullptr;
            entries += entry ? 1 : 0;
            // The resting picture has the keyboard in the name, so for the name it already
            // contains the ring and could show no change. A null pointer lets the helper use the
            // picture from the step before instead.
            expect_ring_the_eye_sees(before, after, window, focused, entry, page_colour,
                                     focused == form().name_entry ? nullptr : &rest);
            // The picture after this step is the one before the next, so each comparison holds a
            // single move of the focus: one ring goes and one comes.
            before = after;
            if (focused == form().name_entry) {
                break;
            }
        }
        // Tells a closed round from a loop that simply ran out of steps.
        EXPECT_EQ(QApplication::focusWidget(), form().name_entry);
        // The name, project, order, process, description, hours and templates; the response code is off.
        EXPECT_EQ(entries, 7);
        page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each information mark of the page tells its help to the keyboard too: its tip shows while Tab has
// brought the keyboard there, with the words the pointer gets, and goes when the keyboard moves on.
TEST_F(AccountPageTexts, EveryInformationMarkShowsItsTipWhileTheKeyboardIsThere) {
    use_real_tables("light");
    open();
    activate_window(gui_manager->root);
    open_new_main();
    ASSERT_NE(page(), nullptr);
    int marks = 0;
    // One widget per row is enough, since with_marks() finds the marks through the widget's
    // parent. Neighbours in the same row do not add them twice.
    for (QWidget* stop : with_marks({form().name_entry, form().group_cbox, form().btn_clipboard,
                                     form().description_entry, form().year_cbox, form().hours_entry,
                                     form().response_texts_entry, form().btn_bookable})) {
        // The list holds marks and fields together. The cast gives null for entries, comboboxes
        // and buttons, which are skipped.
        auto* mark = qobject_cast<MyLabel*>(stop);
        if (mark == nullptr) {
            continue;
        }
        ++marks;
        // The tip is a child object of its mark, so it can be found without knowing which row the
        // mark stands in.
        auto* tip = mark->findChild<CreateToolTip*>();
        ASSERT_NE(tip, nullptr);
        SCOPED_TRACE(tip->text.toStdString());
        tab_steps(mark, 0);
        EXPECT_EQ(QApplication::focusWidget(), mark);
        // The tip is driven by the fixture's scheduler, so the test moves that time on instead of
        // waiting for real.
        scheduler.advance(500);
        ASSERT_NE(tip->get_tip_window(), nullptr);
        EXPECT_TRUE(tip->get_tip_window()->isVisible());
        ASSERT_NE(tip->get_label(), nullptr);
        EXPECT_EQ(tip->get_label()->text(), tip->text);
        press_key(Qt::Key_Tab);
        // No time is advanced between the key press and this check: the tip has to close at once
        // when the focus leaves.
        EXPECT_EQ(tip->get_tip_window(), nullptr);
    }
    // A fixed count is needed because the loop skips what is no mark; without it the test would
    // pass on a page that has none.
    EXPECT_EQ(marks, 7);
}

// The ring takes no room from the layout: at every font size the check button of "External booking"
// stands where the fields of its column begin, its box at the column's left edge, and its row is as high
// as a row of text.
void expect_external_booking_in_line(CreateEditAccountBody& f) {
    // Both widgets are mapped to the same window, because x positions inside different parent
    // widgets cannot be compared directly.
    QWidget* form = f.hours_entry->window();
    // Layout requests wait as posted events. Until they are delivered, positions and heights may
    // still be those from before the layout.
    QCoreApplication::sendPostedEvents();
    const int column = f.hours_entry->mapTo(form, QPoint(0, 0)).x();
    EXPECT_EQ(f.check_external_booking->mapTo(form, QPoint(0, 0)).x(), column);
    // The box's edge is the first thing drawn in the check button.
    const QImage check = f.check_external_booking->grab().toImage();
    // The upper right pixel is taken as the background, as the box is expected on the left. A
    // pixel of another colour counts as drawn.
    const QRgb ground = check.pixel(check.width() - 1, 0);
    // Starting at the full width means "nothing drawn". In a picture 100 pixels wide without any
    // drawing the result would stay 100 and the check for 0 would fail, as it should.
    int ink = check.width();
    for (int y = 0; y < check.height(); ++y) {
        for (int x = 0; x < check.width(); ++x) {
            if (check.pixel(x, y) != ground) {
                ink = std::min(ink, x);
            }
        }
    }
    EXPECT_EQ(ink, 0);
    // The row of the yes/no label is the measure for a plain row of text. A check button that
    // asked for extra height for its ring would make its own row taller.
    EXPECT_EQ(f.check_external_booking->parentWidget()->height(), f.lbl_bookable->parentWidget()->height());
}

// The small font is where a box or a ring of fixed size would stick out of its row first.
TEST_F(AccountPageTexts, ExternalBookingStandsInItsColumnAt8Points) {
    use_real_tables("light");
    app->change_settings("font_size", "8");
    open();
    open_new_main();
    ASSERT_NE(page(), nullptr);
    expect_external_booking_in_line(form());
}

// Repeats the check with the largest font and the other style, since both can change the size of
// the box and of the text beside it.
TEST_F(AccountPageTexts, ExternalBookingStandsInItsColumnAt12PointsInTheDarkStyle) {
    use_real_tables("dark");
    app->change_settings("font_size", "12");
    open();
    open_new_main();
    ASSERT_NE(page(), nullptr);
    expect_external_booking_in_line(form());
}

// The sub-account form's response-text switch and the state beside it show their texts whole in both
// states, at the smallest, the default and the largest font size, in both languages.
TEST_F(AccountPageTexts, TheResponseTextSwitchShowsItsTextWhole) {
    add_full_main(1, "Customer portal", "Projects");
    use_real_tables("light");
    open();
    // A fixed window size keeps the widths comparable from one font size and language to the next.
    gui_manager->root->resize(1250, 700);
    for (const char* language : {"english", "german"}) {
        switch_language(language);
        for (const char* size : {"8", "11", "12"}) {
            app->change_settings("font_size", size);
            // The window is already open here, so the changed setting alone is not relied on: the
            // default font is set too, and refresh() is called before the page opens.
            gui_manager->myttk->set_defaultFont_size(QString(size).toInt());
            gui_manager->refresh();
            menu_entry(1, dm->language_text("new_sub_account"));
            ASSERT_NE(page(), nullptr);
            CreateEditAccountBody& f = form();
            // Two turns cover both states of the switch. The click at the end of a turn brings in
            // the other state, and its texts may need a different width.
            for (int state = 0; state < 2; ++state) {
                SCOPED_TRACE(std::string(language) + " " + size + " pt, " + f.btn_response_texts_main->text().toStdString());
                // The click changed the texts, so the waiting layout work has to run before a
                // width is read; otherwise the sizes of the state before would be measured.
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                // A button of its own, outside the layout, tells how much room this text needs in
                // this font. The button on the page must be at least that wide.
                MyButton fitting(nullptr, *dm, f.btn_response_texts_main->text());
                fitting.setFont(f.btn_response_texts_main->font());
                EXPECT_GE(f.btn_response_texts_main->width(), fitting.sizeHint().width());
                // A widget can be wide enough and still be cut off by the area it stands in, so
                // the visible part is compared with the whole width as well.
                EXPECT_EQ(f.btn_response_texts_main->visibleRegion().boundingRect().width(),
                          f.btn_response_texts_main->width());
                // The label is measured by its text: horizontalAdvance() is the width of the line
                // in the label's own font.
                EXPECT_GE(f.lbl_response_texts_main->width(),
                          f.lbl_response_texts_main->fontMetrics().horizontalAdvance(f.lbl_response_texts_main->text()));
                EXPECT_TRUE(shows_whole_on_the_page(f.lbl_response_texts_main));
                f.btn_response_texts_main->click();
            }
            page()->back();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Every information mark of the tabs and the account page is drawn in the style's grey of information
// marks, light and not heavier than the text beside it; those on the blue head bands in the band's white.
TEST_F(AccountPageTexts, EveryInformationMarkIsDrawnInTheStylesGrey) {
    use_real_tables("light");
    add_main(1, "Alpha", "Projects");
    open();
    TabManager& tabs = *switcher().notebook_frame->tab_manager;
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        const TextTable& colours = dm->get_style_dict();
        // The marks shown now; returns how many.
        auto check_marks = [&](const char* where) {
            SCOPED_TRACE(std::string(style) + " " + where);
            QCoreApplication::sendPostedEvents();
            int count = 0;
            // The search runs through the whole window and also finds labels on tabs that are not
            // in front, so isVisibleTo() sorts those out.
            for (MyLabel* label : gui_manager->root->findChildren<MyLabel*>()) {
                if (label->text() != kInfoMark || !label->isVisibleTo(gui_manager->root)) {
                    continue;
                }
                ++count;
                // The label's own background tells whether it stands on a blue band, and with that
                // which ink it must have. No list of the marks on bands has to be kept.
                const bool band = label->background_color() == style_color(colours, "header_color_blue");
                const QColor ink = style_color(colours, band ? "font_color_white" : "highlight_color_grey");
                // Two conditions are needed: no stray pixels proves the colour, and at least ten
                // pixels of full ink prove that something was drawn. An empty label would meet the
                // first one alone.
                const MarkPixels pixels =
                    mark_pixels(label->grab().toImage(), label->rect(), label->background_color(), ink);
                EXPECT_TRUE(pixels.stray.isEmpty()) << pixels.stray.toStdString();
                EXPECT_GE(pixels.full_ink, 10);
            }
            return count;
        };
        int marks = 0;
        for (int tab = 0; tab < 5; ++tab) {
            tabs.change_to_tab(tab);
            // The temporary string lives until the end of this statement, so the pointer handed to
            // check_marks() stays valid for the whole call.
            marks += check_marks(("tab " + std::to_string(tab)).c_str());
        }
        // The loop ended on tab 4, so the first tab is put in front again before the account page
        // is opened.
        tabs.change_to_tab(0);
        open_new_main();
        ASSERT_NE(page(), nullptr);
        const int page_marks = check_marks("account page");
        // The counts are lower bounds, so a further mark does not break the test, while a search
        // that finds too few still fails.
        EXPECT_GE(page_marks, 8);
        marks += page_marks;
        EXPECT_GE(marks, 12);
        page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Follows one new account all the way: from the empty form to the stored record, then to its row,
// its running clock and the list for the work window.
TEST_F(AccountPage, NewMainAccountShowsInItsGroupAndStarts) {
    add_main(1, "Alpha", "Projects");
    open();
    open_new_main();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->modus.toStdString(), "new_main");
    EXPECT_EQ(page()->get_head()->lbl_title->text().toStdString(), "new_main_account");
    // An empty form: not bookable, response code and external booking switched off, every picker empty.
    CreateEditAccountBody& f = form();
    EXPECT_EQ(f.btn_finish->text().toStdString(), "add");
    EXPECT_TRUE(f.name_entry->text().isEmpty());
    EXPECT_TRUE(f.group_cbox->currentText().isEmpty());
    EXPECT_EQ(f.lbl_bookable->text().toStdString(), "no");
    EXPECT_FALSE(f.response_code_entry->isEnabled());
    EXPECT_FALSE(f.check_external_booking->isEnabled());
    EXPECT_EQ(items(f.year_cbox), QStringList({"", "2026", "2027", "2028", "2029", "2030"}));
    EXPECT_TRUE(f.month_cbox->currentText().isEmpty());
    // Without a month the list of days holds nothing but the empty choice, so the month has to be
    // chosen before a day further down.
    EXPECT_EQ(items(f.day_cbox), QStringList({""}));
    EXPECT_TRUE(items(f.group_cbox).contains("Projects"));

    f.name_entry->setText("Beta");
    f.group_cbox->setEditText("Projects");
    f.project_entry->setText("P-9");
    f.hours_entry->setText("1,234.5");
    // Repeated templates are dropped, and the empty piece counts as a template like the others: a,
    // b, a, empty, empty becomes a, b, empty, which is stored as "a;b;" with its last semicolon.
    f.response_texts_entry->setText("a;b;a;;");
    // Must come before the code and the check button are set: both are switched off until the
    // account is bookable, and the switch empties them when it is pressed.
    f.btn_bookable->click();
    f.response_code_entry->setText("RC-9");
    f.check_external_booking->setChecked(true);
    choose(f.year_cbox, "2027");
    choose(f.month_cbox, "month_04");
    choose(f.day_cbox, "30");
    EXPECT_EQ(finish().toStdString(), "");

    EXPECT_EQ(page(), nullptr);
    AccountRecord stored = account(2);
    EXPECT_EQ(stored.name.toStdString(), "Beta");
    EXPECT_EQ(stored.account_kind, 1);
    // A main account is its own main account, so main_id equals its new number 2. A sub-account
    // holds the number of another record here.
    EXPECT_EQ(stored.main_id, 2);
    EXPECT_EQ(stored.group.toStdString(), "Projects");
    EXPECT_EQ(stored.project_label.toStdString(), "P-9");
    // The order was left empty on the form. The database stores " - " for an empty text, not an
    // empty string.
    EXPECT_EQ(stored.order_label.toStdString(), " - ");
    EXPECT_EQ(stored.response_texts.toStdString(), "a;b;");
    EXPECT_EQ(stored.response_code.toStdString(), "RC-9");
    EXPECT_EQ(stored.bookable, 1);
    EXPECT_EQ(stored.external_booking, 1);
    EXPECT_EQ(stored.date_expiration, QDate(2027, 4, 30));
    // The comma in "1,234.5" is the English grouping sign, so the stored budget is 1234.5.
    EXPECT_DOUBLE_EQ(stored.available_hours, 1234.5);
    ASSERT_NE(group("Projects")->find_frame(2), nullptr);
    // Starting the clock from the new row shows that the row and the clock were joined, not just
    // that both exist.
    click(row(2)->lbl_activate_clock);
    EXPECT_TRUE(clock(2)->get_runninig());
    EXPECT_EQ(dm->get_active_clock(), clock(2));
    bool listed = false;
    for (const WorkWindowGroupEntry& entry : dm->get_work_window_group_main_account_list()) {
        for (const WorkWindowMainAccountEntry& main : entry.main_accounts) {
            // The clocks are compared as pointers: the work window must offer the very clock that
            // the capture tab runs, not a second one for the same account.
            listed = listed || (entry.group == "Projects" && main.clock == clock(2));
        }
    }
    EXPECT_TRUE(listed);
}

// The group name is typed and does not exist yet, so storing the account has to create the group's
// frame as well as the row.
TEST_F(AccountPage, NewGroupIsCreatedUnfolded) {
    add_main(1, "Alpha", "Projects");
    open();
    open_new_main();
    form().name_entry->setText("Gamma");
    form().group_cbox->setEditText("Admin");
    EXPECT_EQ(finish().toStdString(), "");
    ASSERT_NE(group("Admin"), nullptr);
    EXPECT_TRUE(group("Admin")->get_tree_view());
    EXPECT_EQ(work_window_groups(), QStringList({" - ", "Admin", "Projects"}));
}

// The sub-account takes number 2, so the copy becomes account 3. It also lets the test see that
// sub-accounts are not copied along.
TEST_F(AccountPage, DuplicateTakesEverythingButTheNameAndLeavesTheOriginal) {
    AccountRecord original = add_full_main(1, "Alpha", "Projects");
    add_sub(2, 1, "U1");
    open();
    menu_entry(1, "duplicate_main_account");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->get_head()->lbl_title->text().toStdString(), "duplicate_main_account");
    CreateEditAccountBody& f = form();
    EXPECT_EQ(f.name_entry->text().toStdString(), "Alpha");
    EXPECT_EQ(f.project_entry->text().toStdString(), "P-1");
    EXPECT_EQ(f.hours_entry->text().toStdString(), "1,234.5");
    EXPECT_EQ(f.lbl_bookable->text().toStdString(), "yes");
    EXPECT_TRUE(f.check_external_booking->isChecked());
    AccountTable before = db().get_accounts_df();
    // The form is filled with the original's name, so finishing without a change is refused as a
    // duplicate. The page stays, and the same form is finished again under a new name.
    EXPECT_EQ(finish().toStdString(), "name_already_exists");
    EXPECT_EQ(db().get_accounts_df(), before);

    form().name_entry->setText("Alpha copy");
    EXPECT_EQ(finish().toStdString(), "");
    AccountRecord copy = account(3);
    // The expected copy is the original with three fields replaced. Comparing whole records
    // catches a field that was forgotten in the copying, also one added later.
    AccountRecord expected = original;
    expected.account_id = 3;
    expected.main_id = 3;
    expected.name = "Alpha copy";
    // The record read back carries a sum of hours that the record handed to the database did not
    // have, so it is taken out before the comparison.
    copy.sum_passed_times.reset();
    EXPECT_EQ(copy, expected);
    EXPECT_TRUE(db().get_sub_accounts(3).isEmpty());
    AccountRecord unchanged = account(1);
    unchanged.sum_passed_times.reset();
    EXPECT_EQ(unchanged, original);
    ASSERT_NE(group("Projects")->find_frame(3), nullptr);
    EXPECT_EQ(row(3)->lbl_name->text().contains("Alpha copy"), true);
}

// With "U1" taken, the form offers "U2" as the next name. The templates are shown but locked,
// because a new sub-account begins with those of its main account.
TEST_F(AccountPage, NewSubAccountShowsUnderItsMainAccount) {
    add_full_main(1, "Alpha", "Projects");
    add_sub(2, 1, "U1");
    open();
    menu_entry(1, "new_sub_account");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->modus.toStdString(), "new_sub");
    CreateEditAccountBody& f = form();
    EXPECT_EQ(f.name_entry->text().toStdString(), "U2");
    EXPECT_EQ(f.lbl_response_texts_main->text().toStdString(), "main_response_texts");
    EXPECT_EQ(f.response_texts_entry->text().toStdString(), "meeting;review");
    EXPECT_FALSE(f.response_texts_entry->isEnabled());
    f.description_entry->setText("Second level");
    EXPECT_EQ(finish().toStdString(), "");

    AccountRecord sub = account(3);
    EXPECT_EQ(sub.account_kind, 0);
    EXPECT_EQ(sub.main_id, 1);
    EXPECT_EQ(sub.name.toStdString(), "U2");
    EXPECT_EQ(sub.description_text.toStdString(), "Second level");
    EXPECT_EQ(sub.response_texts_main, 1);
    EXPECT_EQ(sub.response_texts.toStdString(), "meeting;review");
    // What a sub-account shares, it takes from its main account.
    EXPECT_EQ(sub.project_label.toStdString(), "P-1");
    EXPECT_EQ(sub.response_code.toStdString(), "RC1");
    EXPECT_EQ(sub.group.toStdString(), "Projects");
    EXPECT_EQ(sub.bookable, 1);
    EXPECT_EQ(sub.external_booking, 1);
    EXPECT_EQ(sub.date_expiration, QDate(2028, 3, 31));
    EXPECT_DOUBLE_EQ(sub.available_hours, 1234.5);
    // The row is looked up by group, main account and sub-account, so it is also proved to stand
    // in the right place.
    capture::ClockFrame* sub_frame = sub_row("Projects", 1, 3);
    ASSERT_NE(sub_frame, nullptr);
    // Addresses are compared: the sub-account's clock must refer to the main account's existing
    // clock object, since a copy would not follow its changes.
    EXPECT_EQ(&static_cast<SubAccountClock&>(sub_frame->clock).get_main_account_clock(), clock(1));
}

TEST_F(AccountPage, EditMainAccountChangesItsClockRowGroupAndSubAccounts) {
    add_full_main(1, "Alpha", "Projects");
    // This second account keeps the group "Projects" filled after account 1 moves out, so the
    // group can still be asked whether the old row is gone.
    add_main(3, "Other in projects", "Projects");
    add_sub(2, 1, "U1");
    open();
    menu_entry(1, "edit_time_account");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->modus.toStdString(), "edit_main");
    CreateEditAccountBody& f = form();
    EXPECT_EQ(f.btn_finish->text().toStdString(), "complete_editing");
    // Keeping the name passes the duplicate test.
    f.name_entry->setText("Alpha renamed");
    f.group_cbox->setEditText("Admin");
    f.project_entry->setText("P-NEW");
    // The account starts as bookable, so one click makes it not bookable. That empties the code,
    // and the form then stores " - " for it.
    f.btn_bookable->click();
    EXPECT_TRUE(f.response_code_entry->text().isEmpty());
    EXPECT_EQ(finish().toStdString(), "");

    EXPECT_EQ(clock(1)->get_name().toStdString(), "Alpha renamed");
    EXPECT_EQ(clock(1)->get_group().toStdString(), "Admin");
    EXPECT_EQ(clock(1)->get_project_label().toStdString(), "P-NEW");
    EXPECT_TRUE(row(1)->lbl_name->text().contains("Alpha renamed"));
    ASSERT_NE(group("Admin"), nullptr);
    EXPECT_NE(group("Admin")->find_frame(1), nullptr);
    EXPECT_EQ(group("Projects")->find_frame(1), nullptr);
    // The form showed the main account only, yet the shared values must reach the stored
    // sub-account too: project, group, bookable state and response code.
    AccountRecord sub = account(2);
    EXPECT_EQ(sub.project_label.toStdString(), "P-NEW");
    EXPECT_EQ(sub.group.toStdString(), "Admin");
    EXPECT_EQ(sub.bookable, 0);
    EXPECT_EQ(sub.response_code.toStdString(), " - ");
    AccountRecord main = account(1);
    EXPECT_EQ(main.external_booking, 0);
    EXPECT_EQ(main.response_code.toStdString(), " - ");
    EXPECT_EQ(work_window_groups(), QStringList({" - ", "Admin", "Projects"}));
}

// Account 2 is closed and has no row, but its name still counts as taken. The edited account's own
// name must not count, or no edit could be finished without renaming.
TEST_F(AccountPage, EditMainAccountWithItsOwnNameOrAnotherAccountsName) {
    add_main(1, "Alpha", "Projects");
    AccountRecord closed = main_record(2, "Closed one", "Projects");
    closed.status = "closed";
    ASSERT_TRUE(db().add_account(closed));
    open();
    menu_entry(1, "edit_time_account");
    AccountTable before = db().get_accounts_df();
    form().name_entry->setText("Closed one");
    EXPECT_EQ(finish().toStdString(), "name_already_exists");
    EXPECT_EQ(db().get_accounts_df(), before);
    form().name_entry->setText("Alpha");
    EXPECT_EQ(finish().toStdString(), "");
    EXPECT_EQ(page(), nullptr);
}

TEST_F(AccountPage, EditSubAccountWritesOnlyItsOwnFields) {
    add_full_main(1, "Alpha", "Projects");
    add_sub(2, 1, "U1");
    open();
    // The row of a sub-account can be reached only when its main account is folded out, and
    // menu_entry(2, ...) needs that row.
    row(1)->main_account_frame.fold_out_sub_clocks();
    ASSERT_NE(row(2), nullptr);
    menu_entry(2, "edit_time_account");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->modus.toStdString(), "edit_sub");
    AccountRecord before = account(2);
    CreateEditAccountBody& f = form();
    EXPECT_EQ(f.name_entry->text().toStdString(), "U1");
    f.name_entry->setText("Review");
    f.btn_response_texts_main->click();
    EXPECT_EQ(f.lbl_response_texts_main->text().toStdString(), "independent_response_texts");
    EXPECT_TRUE(f.response_texts_entry->isEnabled());
    // The repeated "x" is dropped when the templates are stored, so "x;y;x" becomes "x;y".
    f.response_texts_entry->setText("x;y;x");
    EXPECT_EQ(finish().toStdString(), "");

    AccountRecord after = account(2);
    EXPECT_EQ(after.name.toStdString(), "Review");
    EXPECT_EQ(after.response_texts_main, 0);
    EXPECT_EQ(after.response_texts.toStdString(), "x;y");
    // The three edited fields are set back to their old values, so the comparison of whole records
    // shows that no other field was written.
    after.name = before.name;
    after.response_texts_main = before.response_texts_main;
    after.response_texts = before.response_texts;
    EXPECT_EQ(after, before);
    EXPECT_EQ(clock(2)->get_name().toStdString(), "Review");
    EXPECT_EQ(clock(2)->get_response_texts().toStdString(), "x;y");
}

// Two main accounts are used because the switch behaves visibly differently: one has templates to
// show, the other has none.
TEST_F(AccountPage, ResponseTextStateOfASubAccount) {
    add_full_main(1, "Alpha", "Projects");
    add_main(5, "No templates", "Projects");
    add_sub(2, 1, "U1");
    add_sub(6, 5, "U1");
    AccountRecord own = account(2);
    own.response_texts_main = 0;
    own.response_texts = "own;texts";
    // The sub-account gets its own templates in the database before open(), so the form has to
    // read that state from the record.
    db().update_sub_account(own);
    open();
    accounts_tab().edit_selected_account(account(2));
    CreateEditAccountBody& f = form();
    EXPECT_EQ(f.lbl_response_texts_main->text().toStdString(), "independent_response_texts");
    EXPECT_EQ(f.response_texts_entry->text().toStdString(), "own;texts");
    // Switching to the main account's templates and back starts from an empty entry.
    f.btn_response_texts_main->click();
    EXPECT_EQ(f.response_texts_entry->text().toStdString(), "meeting;review");
    f.btn_response_texts_main->click();
    EXPECT_TRUE(f.response_texts_entry->text().isEmpty());

    // The second page is opened while the first is still there. The deferred deletion then removes
    // the first, and `f` must not be used from here on.
    accounts_tab().edit_selected_account(account(6));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CreateEditAccountBody& g = form();
    g.btn_response_texts_main->click();
    // This text is typed while the templates are the sub-account's own. Switching back must drop
    // it, and as main account 5 has no templates, " - " is stored.
    g.response_texts_entry->setText("typed");
    g.btn_response_texts_main->click();
    EXPECT_TRUE(g.response_texts_entry->text().isEmpty());
    EXPECT_EQ(finish().toStdString(), "");
    EXPECT_EQ(account(6).response_texts.toStdString(), " - ");
    EXPECT_EQ(account(6).response_texts_main, 1);
}

// A closed account has no row in the capture tab, so the page is opened through the accounts tab.
// Storing must cope with the missing row and must not create one, nor its group.
TEST_F(AccountPage, ClosedMainAccountIsEditedWithoutARow) {
    AccountRecord closed = main_record(4, "Closed one", "Old");
    closed.status = "closed";
    ASSERT_TRUE(db().add_account(closed));
    open();
    accounts_tab().edit_selected_account(account(4));
    form().project_entry->setText("P-4");
    EXPECT_EQ(finish().toStdString(), "");
    EXPECT_EQ(account(4).project_label.toStdString(), "P-4");
    EXPECT_EQ(account(4).status.toStdString(), "closed");
    EXPECT_EQ(row(4), nullptr);
    EXPECT_EQ(group("Old"), nullptr);
}

// An accounts tab that counts its loads.
class CountingAccountsTab : public AccountsTab {
public:
    using AccountsTab::AccountsTab;
    // Replaces the reload instead of adding to it, so this tab counts the calls but does not
    // refresh what it shows.
    void reload() override { ++reloads; }
    int reloads = 0;
};

// Hands the program a counting tab in place of the normal one and remembers it, so that the test
// can read the counter.
class CountingTabs : public TabFactory {
public:
    std::unique_ptr<AccountsTab> accounts_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                              CaseFrameManagerMW& switcher) override {
        auto tab = std::make_unique<CountingAccountsTab>(page, app, gui, switcher);
        // The caller becomes the owner of the tab. This plain pointer only watches it and is valid
        // as long as the tab lives.
        counting = tab.get();
        return tab;
    }
    CountingAccountsTab* counting = nullptr;
};

TEST_F(AccountPage, AccountsTabReloadsAfterAnEditOnly) {
    add_main(1, "Alpha", "Projects");
    add_sub(2, 1, "U1");
    CountingTabs factory;
    // The factory has to be in place before open(), as the tabs are built there.
    tabs = &factory;
    open();
    ASSERT_NE(factory.counting, nullptr);
    open_new_main();
    form().name_entry->setText("Beta");
    EXPECT_EQ(finish().toStdString(), "");
    menu_entry(1, "new_sub_account");
    EXPECT_EQ(finish().toStdString(), "");
    // A new main account and a new sub-account leave the counter at zero. The two edits below, one
    // from the capture row and one from the accounts tab, raise it by one each.
    EXPECT_EQ(factory.counting->reloads, 0);
    menu_entry(1, "edit_time_account");
    EXPECT_EQ(finish().toStdString(), "");
    EXPECT_EQ(factory.counting->reloads, 1);
    accounts_tab().edit_selected_account(account(2));
    EXPECT_EQ(finish().toStdString(), "");
    EXPECT_EQ(factory.counting->reloads, 2);
}

TEST_F(AccountPage, BackLeavesWithoutStoring) {
    open();
    open_new_main();
    form().name_entry->setText("Never stored");
    // The form takes the mouse wheel while it is shown, the capture tab again afterwards.
    EXPECT_EQ(gui_manager->wheel_router().owner(), form().scroll.get_scroll_area());
    AccountTable before = db().get_accounts_df();
    page()->get_head()->btn_back->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(gui_manager->wheel_router().owner(), tab->get_scroll_area());
    EXPECT_EQ(db().get_accounts_df(), before);
    // No account was added in this test, so the one clock is the one the program has from the
    // start.
    EXPECT_EQ(dm->get_main_account_clock_list().size(), 1);
}

// ---- refused input --------------------------------------------------------------------------------------

// A database that refuses the new account: the page stays open with what was typed and says why.
TEST_F(AccountPage, ADatabaseThatRefusesTheAccountLeavesTheFormAsTyped) {
    add_main(1, "Alpha", "Projects");
    open();
    open_new_main();
    form().name_entry->setText("Beta");
    form().hours_entry->setText("12");
    // Counting the clocks shows whether a clock was made for an account that was not stored; the
    // row in the database alone could not tell.
    const auto clocks_before = dm->get_main_account_clock_list().size();
    // The table is dropped through a second connection while the page is open, so the form passes
    // its checks and the failure comes from the write itself.
    ForeignConnection(path("database/Tidrello_Database_User.db")).exec("DROP TABLE accounts");
    // The test tables show the keys: "failed", and the reason beneath it.
    EXPECT_EQ(finish(), "failed\nsaving_could_not_write");
    EXPECT_EQ(dm->get_main_account_clock_list().size(), clocks_before);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(form().name_entry->text(), "Beta");
    EXPECT_EQ(form().hours_entry->text(), "12");
}

// Records whose account row is missing keep its number: a new account made on the page takes the next
// one and starts without their hours, and the records stay those of the missing account.
TEST_F(AccountPage, ANewAccountLeavesTheNumberOfAMissingAccountToItsRecords) {
    add_main(1, "Alpha", "Projects");
    // The thirty records belong to account 2, which has no row in the accounts table. At 2.25
    // hours each they add up to 67.5.
    for (int id = 0; id < 30; ++id) {
        ASSERT_TRUE(db().add_passed_times({id, 2, 2026, 3, 1, 2.25, 0, " - "}));
    }
    open();
    activate_window(gui_manager->root);
    open_new_main();
    ASSERT_NE(page(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "Beta");
    press_key(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(page(), nullptr);
    // The number 2 is free in the accounts table but still used by the records, so the new account
    // becomes 3. As account 2 it would have taken over their 67.5 hours.
    EXPECT_EQ(account(3).name, "Beta");
    EXPECT_EQ(account(3).sum_passed_times, 0.0);
    ASSERT_NE(clock(3), nullptr);
    EXPECT_DOUBLE_EQ(clock(3)->get_sum_db_passed_times(), 0.0);
    EXPECT_EQ(db().get_records_without_account(), (QList<RecordsWithoutAccount>{{"2", 30, 67.5}}));
}

TEST_F(AccountPage, AnAccountIdAtTheTopOfItsRangeRefusesANewAccountWithItsReason) {
    // This is the largest value of a signed 32-bit integer, so there is no next number to give
    // out.
    add_main(2147483647, "Top", "Projects");
    open();
    open_new_main();
    form().name_entry->setText("Beta");
    const auto clocks_before = dm->get_main_account_clock_list().size();
    EXPECT_EQ(finish(), "account_ids_exhausted");
    EXPECT_EQ(dm->get_main_account_clock_list().size(), clocks_before);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(form().name_entry->text(), "Beta");
}

TEST_F(AccountPage, RefusedInputGivesTheCheckAndStoresNothing) {
    add_main(1, "Alpha", "Projects");
    AccountRecord closed = main_record(2, "Closed one", "Projects");
    closed.status = "closed";
    ASSERT_TRUE(db().add_account(closed));
    add_sub(3, 1, "U1");
    // This name goes into the database directly, since the page would not accept it. It shows the
    // order of the checks: "42" is refused as a duplicate, whereas the unused "43" is refused for
    // being a number.
    add_sub(4, 1, "42");
    open();
    // Each case puts one value into one field and names the key of the message expected. "NaN" and
    // "Infinity" are among the hours because number parsers may accept them, and "1,5" because its
    // comma does not separate a group of three digits. " 12 " shows that spaces round a number do
    // not make it a name.
    struct Case {
        const char* mode;
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"new_main", "name", "", "no_falid_name"},
        {"new_main", "name", "Zeitkonto", "no_falid_name"},
        {"new_main", "name", "Without allocation", "no_falid_name"},
        {"new_main", "name", "   ", "not_only_spaces"},
        {"new_main", "name", "2024", "not_only_numbers"},
        {"new_main", "name", " 12 ", "not_only_numbers"},
        {"new_main", "name", "nan", "not_only_numbers"},
        {"new_main", "name", "Alpha", "name_already_exists"},
        {"new_main", "name", "Closed one", "name_already_exists"},
        {"new_main", "group", "A,B", "group_not_allowed_characters"},
        {"new_main", "group", "A/B", "group_not_allowed_characters"},
        {"new_main", "name", "A#B", "account_text_not_allowed_characters"},
        {"new_main", "project", "P=1", "account_text_not_allowed_characters"},
        {"new_main", "order", "O/1", "account_text_not_allowed_characters"},
        {"new_main", "process", "#", "account_text_not_allowed_characters"},
        {"new_main", "description", "a/b", "account_text_not_allowed_characters"},
        {"new_main", "templates", "a;b=c", "account_text_not_allowed_characters"},
        {"new_main", "code", "#1", "account_text_not_allowed_characters"},
        {"new_main", "hours", "abc", "nbr_for_hour_fields"},
        {"new_main", "hours", "-1", "nbr_for_hour_fields"},
        {"new_main", "hours", "NaN", "nbr_for_hour_fields"},
        {"new_main", "hours", "Infinity", "nbr_for_hour_fields"},
        {"new_main", "hours", "1,5", "nbr_for_hour_fields"},
        {"new_main", "hours", "2000000", "nbr_for_hour_fields"},
        {"new_sub", "name", "U1", "name_already_exists"},
        {"new_sub", "name", "42", "name_already_exists"},
        {"new_sub", "name", "43", "not_only_numbers"},
        {"new_sub", "name", "Time account", "no_falid_name"},
        {"new_sub", "description", "x=y", "account_text_not_allowed_characters"},
        {"new_sub", "templates", "a/b", "account_text_not_allowed_characters"},
    };
    // One snapshot serves the whole table of cases, since none of them may change the database.
    AccountTable before = db().get_accounts_df();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.field + " '" + c.value + "'");
        if (QString(c.mode) == "new_main") {
            open_new_main();
        } else {
            menu_entry(1, "new_sub_account");
        }
        ASSERT_NE(page(), nullptr);
        CreateEditAccountBody& f = form();
        if (QString(c.mode) == "new_main") {
            // Gives the form an acceptable name, so that the field under test is the one refused.
            // The sub-account form needs no such help, as it proposes a name itself.
            f.name_entry->setText("Fine name");
        }
        QString field = c.field;
        QString value = QString::fromUtf8(c.value);
        if (field == "name") {
            f.name_entry->setText(value);
        } else if (field == "group") {
            f.group_cbox->setEditText(value);
        } else if (field == "project") {
            f.project_entry->setText(value);
        } else if (field == "order") {
            f.order_entry->setText(value);
        } else if (field == "process") {
            f.process_entry->setText(value);
        } else if (field == "description") {
            f.description_entry->setText(value);
        } else if (field == "templates") {
            // The switch exists only on the sub-account form and is null on the other. There the
            // entry is locked to the main account's templates until it is pressed.
            if (f.btn_response_texts_main != nullptr) {
                f.btn_response_texts_main->click();
            }
            f.response_texts_entry->setText(value);
        } else if (field == "code") {
            // The code entry is switched off on a new form, and pressing the switch empties it, so
            // the switch comes first and the text second.
            f.btn_bookable->click();
            f.response_code_entry->setText(value);
        } else if (field == "hours") {
            f.hours_entry->setText(value);
        }
        EXPECT_EQ(finish().toStdString(), c.message);
        // The page stays with what was typed.
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(db().get_accounts_df(), before);
        page()->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The clock the program starts with and Alpha's make two. The closed account has none.
    EXPECT_EQ(dm->get_main_account_clock_list().size(), 2);
    // The two sub-accounts put into the database are still the only ones. If the clock were
    // missing, the 0 would make this expectation fail instead of following a null pointer.
    EXPECT_EQ(
        clock(1) != nullptr ? dynamic_cast<MainAccountClock*>(clock(1))->get_sub_clock_list().size() : 0, 2);
}

// In German the point groups thousands and the comma starts the decimals: 1234.5 is shown as
// "1.234,5", "2,25" is read as 2.25, and "1.5" is refused because its point does not stand before
// three digits.
TEST_F(AccountPage, GermanNumbersAndBudgetsShownGrouped) {
    add_full_main(1, "Alpha", "Projects");
    open();
    switch_language("german");
    menu_entry(1, "de:edit_time_account");
    EXPECT_EQ(form().hours_entry->text().toStdString(), "1.234,5");
    form().hours_entry->setText("1.5");
    EXPECT_EQ(finish().toStdString(), "de:nbr_for_hour_fields");
    form().hours_entry->setText("2,25");
    EXPECT_EQ(finish().toStdString(), "");
    EXPECT_DOUBLE_EQ(account(1).available_hours, 2.25);
    // The date was not touched on the form, so it must come through the edit unchanged.
    EXPECT_EQ(account(1).date_expiration, QDate(2028, 3, 31));
}

// ---- reference data -------------------------------------------------------------------------------------

TEST_F(AccountPage, ReferenceDataCopiedFromACaptureRowFillsTheForm) {
    AccountRecord source = add_full_main(1, "Alpha", "Projects");
    // The stored " - " stands for an empty order. It must arrive in the form as an empty entry,
    // not as the dash.
    source.order_label = " - ";
    source.process_label = "Größe";
    // The record is changed before open(), so the capture row that the data is copied from already
    // has the new values.
    db().update_main_account(source);
    open();
    menu_entry(1, "copy_reference_data");
    open_new_main();
    CreateEditAccountBody& f = form();
    // Old text in both entries shows that pasting overwrites them, also where the pasted value is
    // empty.
    f.project_entry->setText("old");
    f.order_entry->setText("old");
    f.btn_clipboard->click();
    EXPECT_EQ(f.project_entry->text().toStdString(), "P-1");
    EXPECT_EQ(f.order_entry->text().toStdString(), "");
    EXPECT_EQ(f.process_entry->text().toStdString(), "Größe");
    EXPECT_EQ(f.response_code_entry->text().toStdString(), "RC1");
    // The code "RC1" is not empty, so pasting made the account bookable, and that in turn switched
    // the two dependent fields on.
    EXPECT_EQ(f.lbl_bookable->text().toStdString(), "yes");
    EXPECT_TRUE(f.response_code_entry->isEnabled());
    EXPECT_TRUE(f.check_external_booking->isEnabled());
    EXPECT_TRUE(f.lbl_message->text().isEmpty());
    EXPECT_TRUE(f.clipboard_tip_text.endsWith(
        R"({"project_no":"111", "order_no":"222", "operation_no":"333", "confirmation_no":"444"})"));

    // An empty code changes the fields but not the bookable state.
    f.btn_bookable->click();
    // The account was just made not bookable. An empty code must leave it so, while the other
    // three values are still taken over.
    set_clipboard(R"({"project_no": "X", "order_no": "Y", "operation_no": "Z", "confirmation_no": ""})");
    f.btn_clipboard->click();
    EXPECT_EQ(f.project_entry->text().toStdString(), "X");
    EXPECT_EQ(f.lbl_bookable->text().toStdString(), "no");
    EXPECT_TRUE(f.response_code_entry->text().isEmpty());
}

TEST_F(AccountPage, ClipboardWithoutReferenceDataChangesNoField) {
    open();
    open_new_main();
    CreateEditAccountBody& f = form();
    f.project_entry->setText("kept");
    // Most of these are valid JSON but not an object: a list, a number, a string and null. The
    // last is an object without its confirmation number, and then none of its other values may be
    // taken either.
    for (const char* text : {"", "plain text", "[1, 2]", "12", "\"text\"", "null",
                             R"({"project_no": "P", "order_no": "O", "operation_no": "X"})"}) {
        SCOPED_TRACE(text);
        set_clipboard(text);
        // The message is cleared in each turn, so that the text found afterwards comes from this
        // paste and not from the one before.
        f.lbl_message->clear();
        f.btn_clipboard->click();
        EXPECT_EQ(f.lbl_message->text().toStdString(), "clipboard_paste_info");
        EXPECT_EQ(f.project_entry->text().toStdString(), "kept");
        EXPECT_EQ(f.lbl_bookable->text().toStdString(), "no");
    }
    // The key settings are read when pasting, not when the page opened.
    app->change_settings("project_label_map", "project");
    // The project is now read from the key "project", while the other keys keep their names. The
    // additional "x" does not stand in the way.
    set_clipboard(R"({"project": "P2", "order_no": "", "operation_no": "", "confirmation_no": "", "x": 1})");
    f.btn_clipboard->click();
    EXPECT_EQ(f.project_entry->text().toStdString(), "P2");
    EXPECT_TRUE(f.lbl_message->text().isEmpty());
}

// ---- the form's states ------------------------------------------------------------------------------------

TEST_F(AccountPage, ExpirationPickersOfAStoredDate) {
    add_full_main(1, "Alpha", "Projects");
    add_main(2, "Without date", "Projects");
    open();
    menu_entry(2, "edit_time_account");
    EXPECT_EQ(items(form().year_cbox), QStringList({"", "2026", "2027", "2028", "2029", "2030"}));
    EXPECT_TRUE(form().day_cbox->currentText().isEmpty());
    page()->back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    menu_entry(1, "edit_time_account");
    CreateEditAccountBody& f = form();
    // The stored year comes first, then the empty choice, then the usual years, so 2028 appears
    // twice.
    EXPECT_EQ(items(f.year_cbox), QStringList({"2028", "", "2026", "2027", "2028", "2029", "2030"}));
    EXPECT_EQ(f.month_cbox->currentText().toStdString(), "month_03");
    EXPECT_EQ(items(f.month_cbox).mid(0, 3), QStringList({"month_03", "", "month_01"}));
    EXPECT_EQ(f.day_cbox->currentText().toStdString(), "31");
    // The stored day and the empty choice come before the 31 days of March, which makes 33 items.
    EXPECT_EQ(f.day_cbox->count(), 2 + 31);
    // A shorter month offers its own days, the stored day cut to its last.
    choose(f.month_cbox, "month_04");
    EXPECT_EQ(f.day_cbox->currentText().toStdString(), "30");
    EXPECT_EQ(items(f.day_cbox).last().toStdString(), "30");
    // February of the leap year 2028 has its 29th, and loses it when another year is chosen.
    choose(f.month_cbox, "month_02");
    EXPECT_EQ(f.day_cbox->currentText().toStdString(), "29");
    EXPECT_EQ(items(f.day_cbox).last().toStdString(), "29");
    // Index 3 is the "2027" of the list checked above: 0 is the stored 2028, 1 the empty choice
    // and 2 is 2026.
    f.year_cbox->setCurrentIndex(3);
    EXPECT_EQ(f.year_cbox->currentText().toStdString(), "2027");
    EXPECT_EQ(f.day_cbox->currentText().toStdString(), "28");
    EXPECT_EQ(finish().toStdString(), "");
    // The day went from 31 to 30, 29 and then 28 as the month and the year changed, and the day
    // shown last is the one stored.
    EXPECT_EQ(account(1).date_expiration, QDate(2027, 2, 28));
}

TEST_F(AccountPage, DayListsFollowTheMonthAndADayItLacksIsRefused) {
    open();
    open_new_main();
    CreateEditAccountBody& f = form();
    choose(f.month_cbox, "month_04");
    // No date is stored here, so just the empty choice comes before the 30 days of April.
    EXPECT_EQ(f.day_cbox->count(), 1 + 30);
    EXPECT_TRUE(f.day_cbox->currentText().isEmpty());
    // Without a year February offers its 29th; a common year takes it away again.
    choose(f.month_cbox, "month_02");
    EXPECT_EQ(items(f.day_cbox).last().toStdString(), "29");
    choose(f.day_cbox, "29");
    choose(f.year_cbox, "2027");
    EXPECT_EQ(f.day_cbox->currentText().toStdString(), "28");
    choose(f.year_cbox, "2028");
    // The list has its 29th again for 2028. Only the list is checked, not which day is now chosen.
    EXPECT_EQ(items(f.day_cbox).last().toStdString(), "29");

    // Only a caller other than the form can hand over a day the month lacks.
    AccountFormValues values = f.form_values();
    // The values are changed in the copy and not in the widgets, because the day list would not
    // offer a 31st for April.
    values.account_name = "Delta";
    values.expiration_year = "2027";
    values.expiration_month = "month_04";
    values.expiration_day = "31";
    AccountTable before = db().get_accounts_df();
    EXPECT_EQ(page()->user_input(values), QString("error"));
    EXPECT_EQ(db().get_accounts_df(), before);
    values.expiration_day = "30";
    // An empty optional means that the account was stored. The database held no account before, so
    // it gets number 1.
    EXPECT_EQ(page()->user_input(values), std::nullopt);
    EXPECT_EQ(account(1).date_expiration, QDate(2027, 4, 30));
}

TEST_F(AccountPage, EmptyDatePartMeansNoDateAndEmptyHoursNoBudget) {
    add_full_main(1, "Alpha", "Projects");
    open();
    menu_entry(1, "edit_time_account");
    // Clearing the day alone is enough: year and month still have values, but an incomplete date
    // is stored as no date.
    choose(form().day_cbox, "");
    form().hours_entry->clear();
    EXPECT_EQ(finish().toStdString(), "");
    // 1 January 2000 is the stored value for "no date". On the next opening it must show as empty
    // pickers and not as the year 2000.
    EXPECT_EQ(account(1).date_expiration, QDate(2000, 1, 1));
    EXPECT_DOUBLE_EQ(account(1).available_hours, 0);
    menu_entry(1, "edit_time_account");
    EXPECT_TRUE(form().hours_entry->text().isEmpty());
    EXPECT_TRUE(form().year_cbox->currentText().isEmpty());
}

TEST_F(AccountPage, BookableToggleForgetsCodeAndExternalBooking) {
    add_full_main(1, "Alpha", "Projects");
    open();
    menu_entry(1, "edit_time_account");
    CreateEditAccountBody& f = form();
    EXPECT_EQ(f.response_code_entry->text().toStdString(), "RC1");
    // The button names the state it leads to, the label the state that holds now: "not_bookable"
    // on the button goes with "yes" on the label.
    EXPECT_EQ(f.btn_bookable->text().toStdString(), "not_bookable");
    f.btn_bookable->click();
    EXPECT_EQ(f.btn_bookable->text().toStdString(), "bookable");
    EXPECT_FALSE(f.check_external_booking->isChecked());
    // The second click makes the account bookable again but does not bring back the code or the
    // tick; they were dropped, not hidden.
    f.btn_bookable->click();
    EXPECT_EQ(f.lbl_bookable->text().toStdString(), "yes");
    EXPECT_TRUE(f.response_code_entry->text().isEmpty());
    EXPECT_FALSE(f.check_external_booking->isChecked());
    EXPECT_TRUE(f.check_external_booking->isEnabled());
}

}  // namespace
