#pragma once

#include <QPointer>
#include <QTest>
#include <functional>

#include "gui/style_classes/style_classes.h"
#include "gui/window_login.h"
#include "test_gui_manager_fixture.h"

// A login window of the GUI manager, driven through its own widgets.
class LoginWindowTest : public GuiFixture {
protected:
    explicit LoginWindowTest(bool program_tables = false) : GuiFixture(program_tables) {}
    LoginWindow& open(const QString& kind) {
        make_gui().open_login_window(kind);
        root = gui_manager->root;
        return *gui_manager->login_window;
    }
    // The window has closed itself once its root is gone.
    bool closed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root.isNull();
    }
    void choose_config(LoginWindow& w, const QString& text) {
        int index = w.db_config_cbox->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        w.db_config_cbox->setCurrentIndex(index);
        emit w.db_config_cbox->activated(index);
    }
    // The text of a configuration in the current language.
    QString config_text(const QString& config) { return app->get_data_manager()->language_text(config); }

    // The forms of the window: which kind shows it, how it is brought up, and the controls the keyboard
    // reaches there, in the order they are read.
    struct Form {
        const char* name;
        const char* kind;
        std::function<void(LoginWindow&)> show;
        std::function<QList<QWidget*>(LoginWindow&)> stops;
    };
    std::vector<Form> forms() {
        auto header = [](LoginWindow& w) { return QList<QWidget*>{w.language_cbox, w.lbl_import_toggle}; };
        auto accept_row = [](LoginWindow& w) {
            return QList<QWidget*>{w.accept_check, w.lbl_privacy_policy, w.lbl_license, w.btn_sign_up};
        };
        return {
            {"plain sign-up", "sign_up", [](LoginWindow&) {},
             [=](LoginWindow& w) {
                 return header(w) + QList<QWidget*>{w.lbl_db_config_info, w.db_config_cbox} + accept_row(w);
             }},
            {"password sign-up", "sign_up",
             [this](LoginWindow& w) { choose_config(w, config_text("database_password_encrypted")); },
             [=](LoginWindow& w) {
                 return header(w) +
                        QList<QWidget*>{w.lbl_db_config_info, w.db_config_cbox, w.password_entry, w.repeat_entry} +
                        accept_row(w);
             }},
            {"import", "sign_up",
             [](LoginWindow& w) { QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton); },
             [=](LoginWindow& w) {
                 return header(w) + QList<QWidget*>{w.lbl_transfer_info, w.btn_choose_folder, w.accept_check_2,
                                                    w.lbl_privacy_policy_2, w.lbl_license_2, w.btn_transfer};
             }},
            {"sign-in", "sign_in", [](LoginWindow&) {},
             [](LoginWindow& w) {
                 return QList<QWidget*>{w.sign_in_entry, w.btn_sign_in};
             }},
        };
    }

    QPointer<GuiRoot> root;
};

// The login window in the program's own texts and colours.
class LoginWindowTexts : public LoginWindowTest {
protected:
    LoginWindowTexts() : LoginWindowTest(true) {}
};
