// The login window from the keyboard alone: Tab reaches every control in the order it is read and shows
// where it is, Space works the switches, Return signs up or in as the start button does.
#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "contrast.h"
#include "gui/dialogs.h"
#include "gui/focus_ring.h"
#include "gui/form_keys.h"
#include "tab_steps.h"
#include "test_login_window_fixture.h"

namespace {

void held_return(QWidget* target) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(target, &repeat);
    QCoreApplication::processEvents();
}

std::string names(const QList<QWidget*>& widgets) {
    std::string text;
    for (QWidget* widget : widgets) {
        text += std::string(widget != nullptr ? widget->metaObject()->className() : "nothing") + " ";
    }
    return text;
}

}  // namespace

// Tab goes round every control of the shown form in the order it is read, from the first back to the
// first, and Shift+Tab the other way; nothing else takes a stop, neither the scrolling area nor a control
// of the hidden form. Each stop shows a ring that the eye sees: every pixel that changes does so at 3 : 1
// at least, and stands out at 3 : 1 against the page; an entry's ring runs two pixels deep round its
// edge, the ring of any other control closes round it. In both styles of the program.
TEST_F(LoginWindowTexts, TabVisitsEveryControlInReadingOrderEachWithARingTheEyeSees) {
    for (const char* style : {"light", "dark"}) {
        app->change_settings("style_name", style);
        app->get_data_manager()->load_style_dict(style);
        const QColor page = style_color(app->get_data_manager()->get_style_dict(), "background_color_grey");
        for (const Form& form : forms()) {
            SCOPED_TRACE(std::string(style) + " " + form.name);
            LoginWindow& w = open(form.kind);
            form.show(w);
            QWidget* window = root;
            activate_window(window);
            const QList<QWidget*> stops = form.stops(w);
            // The window opens with the keyboard in its first control.
            ASSERT_EQ(QApplication::focusWidget(), stops.first());

            QImage before = window->grab().toImage();
            QList<QWidget*> visited;
            for (qsizetype step = 1; step <= stops.size(); ++step) {
                press_key(Qt::Key_Tab);
                QWidget* focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr);
                visited.append(focused);
                SCOPED_TRACE(std::string("step ") + std::to_string(step) + " " +
                             focused->metaObject()->className());
                const QImage after = window->grab().toImage();
                const QRect where = expect_ring_the_eye_sees(before, after, window, focused,
                                                             qobject_cast<QLineEdit*>(focused) != nullptr, page);
                EXPECT_GE(weakest_against_ground(before, after, where, page), 3.0);
                before = after;
            }
            EXPECT_EQ(visited, stops.mid(1) + stops.first(1)) << names(visited);

            QList<QWidget*> back = tab_steps(stops.first(), int(stops.size()), Qt::ShiftModifier);
            QList<QWidget*> reversed(stops.rbegin(), stops.rend());
            EXPECT_EQ(back, stops.first(1) + reversed) << names(back);
        }
    }
}

// Return on the start button or in the last field completes the form as a click on the start button
// does: the application object's exchange fields are set and the window is gone.
TEST_F(LoginWindowTest, ReturnOnTheStartButtonOrInTheLastFieldCompletesTheForm) {
    QDir old(dir.filePath("old"));
    old.mkpath("database");
    old.mkpath("json");
    for (const char* file : {"login.json", "database/Tidrello_Database_User.db", "json/settings.json"}) {
        write_bytes(old.filePath(file), "{}");
    }
    auto accepted_password = [this](LoginWindow& w, QWidget* target) {
        choose_config(w, "database_password_encrypted");
        QTest::keyClicks(w.password_entry, "secret");
        QTest::keyClicks(w.repeat_entry, "secret");
        QTest::keyClick(w.accept_check, Qt::Key_Space);
        return target;
    };
    auto signed_up = [this](const QString& config, const QString& password) {
        return [this, config, password] {
            EXPECT_TRUE(app->sign_up_user_input_successful);
            EXPECT_EQ(app->sign_up_dict.sign_up_db_config, config);
            EXPECT_EQ(app->sign_up_dict.sign_up_password, password);
        };
    };
    struct Case {
        const char* name;
        const char* kind;
        std::function<QWidget*(LoginWindow&)> fill;  // gives the control Return is pressed on
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"plain, on the start button", "sign_up",
         [](LoginWindow& w) {
             QTest::keyClick(w.accept_check, Qt::Key_Space);
             return w.btn_sign_up;
         },
         signed_up("database_unencrypted", "")},
        {"password, in the repeated password", "sign_up",
         [&](LoginWindow& w) { return accepted_password(w, w.repeat_entry); },
         signed_up("database_password_encrypted", "secret")},
        {"password, on the start button", "sign_up",
         [&](LoginWindow& w) { return accepted_password(w, w.btn_sign_up); },
         signed_up("database_password_encrypted", "secret")},
        {"import, on the start button", "sign_up",
         [&](LoginWindow& w) {
             QTest::keyClick(w.lbl_import_toggle, Qt::Key_Space);
             desktop.chosen_folder = old.path();
             QTest::keyClick(w.btn_choose_folder, Qt::Key_Return);
             QTest::keyClick(w.accept_check_2, Qt::Key_Space);
             return w.btn_transfer;
         },
         [&] {
             EXPECT_TRUE(app->sign_up_import_data);
             EXPECT_FALSE(app->sign_up_user_input_successful);
             EXPECT_EQ(app->old_tidrello_path_dict.settings_file_path, old.filePath("json/settings.json"));
         }},
        {"sign-in, on the start button", "sign_in",
         [](LoginWindow& w) {
             QTest::keyClicks(w.sign_in_entry, "typed");
             return w.btn_sign_in;
         },
         [&] {
             EXPECT_TRUE(app->sign_in_user_input_successful);
             EXPECT_EQ(app->sign_in_password, "typed");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->sign_up_dict = {};
        app->sign_up_user_input_successful = false;
        app->sign_up_import_data = false;
        app->sign_in_user_input_successful = false;
        LoginWindow& w = open(c.kind);
        activate_window(root);
        QWidget* target = c.fill(w);
        target->setFocus(Qt::TabFocusReason);
        // A held key's repeats choose nothing: the window stays as it is.
        held_return(target);
        ASSERT_FALSE(closed());
        EXPECT_FALSE(app->sign_up_user_input_successful || app->sign_up_import_data ||
                     app->sign_in_user_input_successful);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_TRUE(closed());
        c.expect();
    }
}

// Return where the form is not complete does what the start button does then: it shows the button's
// refusal and leaves the window open, wherever the keyboard is.
TEST_F(LoginWindowTest, ReturnOnAnIncompleteFormGivesTheStartButtonsRefusal) {
    struct Case {
        const char* name;
        std::function<QWidget*(LoginWindow&)> fill;
        const char* refusal;
    };
    const Case cases[] = {
        {"not accepted, on the language", [](LoginWindow& w) { return w.language_cbox; },
         "please_accept_license_privacy_policy"},
        {"not accepted, on the configuration", [](LoginWindow& w) { return w.db_config_cbox; },
         "please_accept_license_privacy_policy"},
        {"not accepted, on I accept", [](LoginWindow& w) { return w.accept_check; },
         "please_accept_license_privacy_policy"},
        {"not accepted, on the start button", [](LoginWindow& w) { return w.btn_sign_up; },
         "please_accept_license_privacy_policy"},
        {"short password, in the password",
         [this](LoginWindow& w) {
             choose_config(w, "database_password_encrypted");
             QTest::keyClicks(w.password_entry, "abcde");
             QTest::keyClick(w.accept_check, Qt::Key_Space);
             return w.password_entry;
         },
         "passwords_len_too_short"},
        {"different passwords, in the repeated one",
         [this](LoginWindow& w) {
             choose_config(w, "database_password_encrypted");
             QTest::keyClicks(w.password_entry, "abcdef");
             QTest::keyClicks(w.repeat_entry, "abcdeg");
             return w.repeat_entry;
         },
         "passwords_not_same"},
        {"import without a folder, on I accept",
         [](LoginWindow& w) {
             QTest::keyClick(w.lbl_import_toggle, Qt::Key_Return);
             return w.accept_check_2;
         },
         "transfer_not_possible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginWindow& w = open("sign_up");
        activate_window(root);
        QWidget* target = c.fill(w);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Return);
        ASSERT_FALSE(closed());
        MyLabel* message = w.sign_up_state == "import" ? w.lbl_import_message : w.lbl_new_db_message;
        EXPECT_EQ(message->text(), c.refusal);
        // The click says the same.
        message->clear();
        QTest::mouseClick(w.sign_up_state == "import" ? w.btn_transfer : w.btn_sign_up, Qt::LeftButton);
        EXPECT_EQ(message->text(), c.refusal);
        EXPECT_FALSE(app->sign_up_user_input_successful || app->sign_up_import_data);
    }
}

// Space works "I accept" and the import switch, Space and Return follow a link; a held Space toggles
// once.
TEST_F(LoginWindowTest, SpaceAndReturnWorkTheSwitchesAndLinksAsAClickDoes) {
    LoginWindow& w = open("sign_up");
    activate_window(root);
    w.accept_check->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.accept_check, Qt::Key_Space);
    EXPECT_EQ(w.accept, 1);
    EXPECT_TRUE(w.accept_check_2->isChecked());
    QTest::keyClick(w.accept_check, Qt::Key_Space);
    EXPECT_EQ(w.accept, 0);

    w.lbl_import_toggle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.lbl_import_toggle, Qt::Key_Space);
    EXPECT_EQ(w.sign_up_state, "import");
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(w.lbl_import_toggle, &held);
    EXPECT_EQ(w.sign_up_state, "import");
    QTest::keyClick(w.lbl_import_toggle, Qt::Key_Return);
    EXPECT_EQ(w.sign_up_state, "new_db");
    EXPECT_EQ(QApplication::focusWidget(), w.lbl_import_toggle);

    auto open_texts = [] {
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* info = qobject_cast<InfoWindow*>(widget); info && info->isVisible()) {
                info->close_window();
                ++shown;
            }
        }
        return shown;
    };
    for (MyLabel* link : {w.lbl_privacy_policy, w.lbl_license}) {
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            SCOPED_TRACE(link->text().toStdString() + (key == Qt::Key_Space ? " space" : " return"));
            activate_window(root);
            link->setFocus(Qt::TabFocusReason);
            QTest::keyClick(link, key);
            EXPECT_EQ(open_texts(), 1);
            EXPECT_FALSE(gui_manager->get_root_window_disabled());
        }
    }
    // Following a link is not signing up.
    EXPECT_EQ(w.lbl_new_db_message->text(), "");
    EXPECT_FALSE(closed());
}

// The import switch tells what it does to whoever reaches it by the keyboard as to whoever points at it:
// its tip shows while it holds the focus and goes with the focus, and a reader of the screen hears the
// same words.
TEST_F(LoginWindowTest, TheImportSwitchSaysWhatItDoesOnKeyboardFocus) {
    LoginWindow& w = open("sign_up");
    activate_window(root);
    const QString words = app->get_data_manager()->language_text("import_backup");
    auto tips_shown = [&words] {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const QList<QLabel*> labels = window->findChildren<QLabel*>();
            shown += window->isVisible() && std::any_of(labels.begin(), labels.end(), [&words](QLabel* label) {
                         return label->text() == words;
                     });
        }
        return shown;
    };
    EXPECT_EQ(w.lbl_import_toggle->accessibleName(), words);
    w.language_cbox->setFocus(Qt::TabFocusReason);
    press_key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.lbl_import_toggle);
    scheduler.advance(600);
    EXPECT_GE(tips_shown(), 1);
    press_key(Qt::Key_Tab);
    scheduler.advance(600);
    EXPECT_EQ(tips_shown(), 0);

    w.language_cbox->setCurrentIndex(1);
    emit w.language_cbox->activated(1);
    EXPECT_EQ(w.lbl_import_toggle->accessibleName(), app->get_data_manager()->language_text("import_backup"));
}

// The information marks, one of which warns that a lost password cannot be recovered, are stops whose
// tip shows while Tab holds the keys there and goes with them.
TEST_F(LoginWindowTest, TheInformationMarksShowTheirTipsWhileTabHoldsTheKeysThere) {
    const std::pair<const char*, std::function<void(LoginWindow&)>> forms[] = {
        {"new database", [](LoginWindow&) {}},
        {"import", [](LoginWindow& w) { QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton); }},
    };
    for (const auto& [name, show] : forms) {
        SCOPED_TRACE(name);
        LoginWindow& w = open("sign_up");
        show(w);
        activate_window(root);
        MyLabel* mark = std::string(name) == "import" ? w.lbl_transfer_info : w.lbl_db_config_info;
        for (int i = 0; i < 10 && QApplication::focusWidget() != mark; ++i) {
            press_key(Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), mark);
        EXPECT_TRUE(shows_keyboard_focus(mark));
        scheduler.advance(600);
        QWidget* tip = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowType() == Qt::ToolTip && window->parentWidget() == mark) {
                tip = window;
            }
        }
        ASSERT_NE(tip, nullptr);
        QPointer<QWidget> shown = tip;
        press_key(Qt::Key_Tab);
        EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    }
}

// A click shows no ring on what it pressed, neither on a combobox nor on "I accept"; the next key shows
// where the keys are again.
TEST_F(LoginWindowTest, AClickRingsNothingUntilTheNextKey) {
    LoginWindow& w = open("sign_up");
    activate_window(root);
    // The window opens showing where the keys are.
    EXPECT_TRUE(shows_keyboard_focus(w.language_cbox));

    const QImage combobox_at_rest = look_round(w.db_config_cbox);
    QTest::mouseClick(w.db_config_cbox, Qt::LeftButton);
    w.db_config_cbox->hidePopup();
    activate_window(root);
    ASSERT_EQ(QApplication::focusWidget(), w.db_config_cbox);
    EXPECT_FALSE(shows_keyboard_focus(w.db_config_cbox));
    EXPECT_EQ(look_round(w.db_config_cbox), combobox_at_rest);

    const QImage check_at_rest = look_round(w.accept_check);
    // Twice: on and off again, as it was.
    QTest::mouseClick(w.accept_check, Qt::LeftButton);
    QTest::mouseClick(w.accept_check, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.accept_check);
    EXPECT_FALSE(shows_keyboard_focus(w.accept_check));
    EXPECT_EQ(look_round(w.accept_check), check_at_rest);

    press_key(Qt::Key_Tab);
    press_key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.accept_check);
    EXPECT_TRUE(shows_keyboard_focus(w.accept_check));
    EXPECT_NE(look_round(w.accept_check), check_at_rest);
}

// A held Return chooses once, on the form: its repeats reach nothing that the press opened (a folder
// dialog would take the folder it opens in), until the key is let go; the next press is the user's own.
TEST(FormKeysHeldReturn, ItsRepeatsReachNoWindowThePressOpenedUntilTheKeyIsLetGo) {
    QWidget form;
    auto* choose = new QPushButton("choose", &form);
    QWidget opened;
    auto* field = new QLineEdit(&opened);
    int chosen = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&chosen] { ++chosen; });
    QObject::connect(choose, &QPushButton::clicked, [&] {
        opened.show();
        field->setFocus();
    });
    new FormKeys(&form, {choose}, choose, [] { return nullptr; });
    form.show();
    QTest::keyPress(choose, Qt::Key_Return);
    ASSERT_TRUE(opened.isVisible());
    for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(field, &release);
        held_return(field);
    }
    EXPECT_EQ(chosen, 0);
    QTest::keyRelease(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(chosen, 1);
}
