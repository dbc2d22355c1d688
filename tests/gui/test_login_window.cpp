/*
 * Drives the login window through real clicks and key presses and reads the outcome from its
 * labels and from the fields it fills in the application object. A form that is accepted stores
 * its input, sets its success or import flag and closes the window, which the fixture sees by the
 * root being gone. The tests cover signing up with and without a password, importing an earlier
 * installation, signing in, switching the language, the privacy policy window and the look of the
 * texts.
 */
#include <QApplication>
#include <functional>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/dialogs.h"
#include "gui/marks.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_login.h"
#include "mark_pixels.h"
#include "test_login_window_fixture.h"

// The input is repaired one fault at a time, so each click on the button must report the next
// check in the order: length, repetition, acceptance.
TEST_F(LoginWindowTest, PasswordSignUpChecksLengthRepetitionAndAcceptanceInThatOrder) {
    LoginWindow& w = open("sign_up");
    // This build offers the plain configuration first, then the password one.
    ASSERT_EQ(w.db_config_cbox->count(), 2);
    EXPECT_EQ(w.db_config_cbox->currentText(), "database_unencrypted");
    EXPECT_TRUE(w.password_frame->isHidden());
    choose_config(w, "database_password_encrypted");
    EXPECT_FALSE(w.password_frame->isHidden());

    // Both entries hold the same five letters, so the length is the fault reported, although the
    // acceptance is missing too.
    QTest::keyClicks(w.password_entry, "abcde");
    QTest::keyClicks(w.repeat_entry, "abcde");
    QTest::mouseClick(w.btn_sign_up, Qt::LeftButton);
    EXPECT_EQ(w.lbl_new_db_message->text(), "passwords_len_too_short");
    // The configuration is stored before any test.
    EXPECT_EQ(app->sign_up_dict.sign_up_db_config, "database_password_encrypted");

    // "abcdef" against "abcde": the sixth letter satisfies the length check and leaves the entries
    // unequal.
    QTest::keyClick(w.password_entry, Qt::Key_F);
    QTest::mouseClick(w.btn_sign_up, Qt::LeftButton);
    EXPECT_EQ(w.lbl_new_db_message->text(), "passwords_not_same");

    // The entries match again, and Return in the repeat entry submits the form just as the button
    // does. Only the acceptance is left to complain about, and the window must stay open.
    QTest::keyClick(w.repeat_entry, Qt::Key_F);
    QTest::keyClick(w.repeat_entry, Qt::Key_Return);
    EXPECT_EQ(w.lbl_new_db_message->text(), "please_accept_license_privacy_policy");
    EXPECT_FALSE(app->sign_up_user_input_successful);
    EXPECT_FALSE(closed());

    QTest::mouseClick(w.accept_check, Qt::LeftButton);
    EXPECT_EQ(w.accept, 1);
    QTest::mouseClick(w.btn_sign_up, Qt::LeftButton);
    EXPECT_TRUE(app->sign_up_user_input_successful);
    EXPECT_EQ(app->sign_up_dict.sign_up_password, "abcdef");
    EXPECT_TRUE(closed());
}

TEST_F(LoginWindowTest, PlainSignUpAsksOnlyForTheAcceptanceWhichBothFormsShare) {
    LoginWindow& w = open("sign_up");
    QTest::mouseClick(w.btn_sign_up, Qt::LeftButton);
    EXPECT_EQ(w.lbl_new_db_message->text(), "please_accept_license_privacy_policy");

    // The label toggles the acceptance that both forms' check buttons show.
    QTest::mouseClick(w.lbl_accept, Qt::LeftButton);
    EXPECT_EQ(w.accept, 1);
    EXPECT_TRUE(w.accept_check->isChecked());
    EXPECT_TRUE(w.accept_check_2->isChecked());
    // Both labels work on one shared value: the first click set it to 1, this one in the other
    // form sets it back to 0, and the next makes it 1 again for the sign-up below.
    QTest::mouseClick(w.lbl_accept_2, Qt::LeftButton);
    EXPECT_EQ(w.accept, 0);
    EXPECT_FALSE(w.accept_check->isChecked());
    QTest::mouseClick(w.lbl_accept, Qt::LeftButton);

    QTest::mouseClick(w.btn_sign_up, Qt::LeftButton);
    EXPECT_TRUE(app->sign_up_user_input_successful);
    EXPECT_EQ(app->sign_up_dict.sign_up_db_config, "database_unencrypted");
    // The plain configuration must not leave a password in the stored sign-up data.
    EXPECT_TRUE(app->sign_up_dict.sign_up_password.isEmpty());
    EXPECT_TRUE(closed());
}

TEST_F(LoginWindowTest, SwitchingTheLanguageRetextsTheWindowAndResetsTheConfiguration) {
    LoginWindow& w = open("sign_up");
    choose_config(w, "database_password_encrypted");
    ASSERT_EQ(w.language_cbox->itemData(0).toString(), "english");
    ASSERT_EQ(w.language_cbox->itemData(1).toString(), "german");
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it itself.
    w.language_cbox->setCurrentIndex(1);
    emit w.language_cbox->activated(1);

    EXPECT_EQ(app->default_language, "german");
    EXPECT_EQ(gui_manager->language_dict.value("language_name"), "german");
    EXPECT_EQ(w.lbl_welcome->text(), "de:welcome");
    EXPECT_EQ(w.btn_sign_up->text(), "de:start_tidrello");
    EXPECT_EQ(w.lbl_transfer_data->text(), "de:transfer_data");
    EXPECT_EQ(w.lbl_options->text(), "de:options:");
    // The list is filled anew in the new language and stands on its first entry again, so the
    // password fields chosen before the switch are hidden.
    EXPECT_EQ(w.db_config_cbox->currentText(), "de:database_unencrypted");
    EXPECT_TRUE(w.password_frame->isHidden());
    EXPECT_EQ(platform.process_locales.last(), "de_DE.UTF-8");

    // The German texts map back to the configuration names.
    choose_config(w, "de:database_password_encrypted");
    EXPECT_FALSE(w.password_frame->isHidden());
}

TEST_F(LoginWindowTest, ImportNeedsAllThreePartsOfTheEarlierInstallation) {
    LoginWindow& w = open("sign_up");
    QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton);
    EXPECT_EQ(w.sign_up_state, "import");
    EXPECT_TRUE(w.new_db_frame->isHidden());
    EXPECT_FALSE(w.import_frame->isHidden());

    // The folder starts incomplete: login.json exists, the database folder is empty and the json
    // folder has no settings file. One mark of three may therefore show a tick.
    QDir old(dir.filePath("old"));
    old.mkpath("database");
    old.mkpath("json");
    write_bytes(old.filePath("login.json"), "{}");
    desktop.chosen_folder = old.path();
    QTest::mouseClick(w.btn_choose_folder, Qt::LeftButton);
    EXPECT_EQ(w.lbl_chosen_path->text(), old.path());
    EXPECT_EQ(w.mark_login->text(), "✓");
    EXPECT_EQ(w.mark_login->text_color(), QColor(test_color("light", "highlight_color_green")));
    // A database folder without a database file does not count.
    EXPECT_EQ(w.mark_database->text(), "🗙");
    EXPECT_EQ(w.mark_settings->text(), "🗙");
    // The acceptance is given first, so that the refusal that follows is about the missing parts
    // and not about the licence.
    QTest::mouseClick(w.lbl_accept_2, Qt::LeftButton);
    QTest::mouseClick(w.btn_transfer, Qt::LeftButton);
    EXPECT_EQ(w.lbl_import_message->text(), "transfer_not_possible");

    write_bytes(old.filePath("database/Tidrello_Database_User_crypted.sql.gz"), "x");
    write_bytes(old.filePath("json/settings.json"), "{}");
    // A cancelled choice leaves the form as it was.
    desktop.chosen_folder.clear();
    QTest::mouseClick(w.btn_choose_folder, Qt::LeftButton);
    // The settings file is on the disk by now, so a form that looked again after the cancelled
    // choice would show a tick here.
    EXPECT_EQ(w.mark_settings->text(), "🗙");
    desktop.chosen_folder = old.path();
    QTest::mouseClick(w.btn_choose_folder, Qt::LeftButton);
    EXPECT_EQ(w.mark_database->text(), "✓");
    EXPECT_EQ(w.mark_settings->text(), "✓");
    QTest::mouseClick(w.btn_transfer, Qt::LeftButton);
    EXPECT_TRUE(app->sign_up_import_data);
    EXPECT_EQ(app->old_tidrello_path_dict.login_file_path, old.filePath("login.json"));
    EXPECT_EQ(app->old_tidrello_path_dict.database_folder_path, old.filePath("database"));
    EXPECT_EQ(app->old_tidrello_path_dict.settings_file_path, old.filePath("json/settings.json"));
    // An import reports through its own flag and the three stored paths; the flag of an ordinary
    // sign-up stays false even though the window closes.
    EXPECT_FALSE(app->sign_up_user_input_successful);
    EXPECT_TRUE(closed());
}

// The red message under each form stands indented with the form's rows, where its check button stands,
// not at the window's frame.
TEST_F(LoginWindowTest, TheFormsMessagesStandIndentedWithTheirRows) {
    // Each form is submitted once without the acceptance, which leaves a message under both. The
    // import form is the one showing when the loop begins.
    LoginWindow& w = open("sign_up");
    QTest::mouseClick(w.btn_sign_up, Qt::LeftButton);
    QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton);
    QTest::mouseClick(w.btn_transfer, Qt::LeftButton);
    // Both show functions click the same toggle, so the order of the entries matters: the first
    // click leads back from the import to the new database, the second to the import again.
    const struct {
        const char* form;
        std::function<void()> show;
        MyLabel* message;
        QWidget* check;
    } forms[] = {
        {"new database", [&] { QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton); }, w.lbl_new_db_message,
         w.accept_check},
        {"import", [&] { QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton); }, w.lbl_import_message,
         w.accept_check_2},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        f.show();
        // Pending layout requests are delivered first, otherwise the positions read below could be
        // those from before the form was shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(f.message->isVisible());
        ASSERT_FALSE(f.message->text().isEmpty());
        // Both left edges are mapped to the root, which makes them comparable even if the two
        // widgets have different parents.
        EXPECT_EQ(f.message->mapTo(root, QPoint(0, 0)).x(), f.check->mapTo(root, QPoint(0, 0)).x());
        // The right edge of the message must also lie within the window's width, or its text would
        // be cut off.
        EXPECT_LE(f.message->mapTo(root, QPoint(f.message->width(), 0)).x(),
                  w.btn_sign_up->window()->width());
    }
}

TEST_F(LoginWindowTest, SignInStoresWhateverWasTypedAndEndsTheLoginLoop) {
    make_gui();
    // A value left from before shows that the empty entry is really stored: it must be overwritten
    // by the empty text.
    app->sign_in_password = "stale";
    // The window is driven from inside its own event loop, as a user would.
    QMetaObject::invokeMethod(
        qApp,
        [this]() {
            LoginWindow* w = gui_manager->login_window;
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(gui_manager->root->geometry(), QRect(630, 300, 660, 440));
            QTest::keyClick(w->sign_in_entry, Qt::Key_Return);
        },
        Qt::QueuedConnection);
    // This call returns once the login has ended. The step that presses Return therefore has to be
    // queued beforehand, and it runs as soon as the loop inside handles events.
    gui_manager->run_login_window("sign_in");
    EXPECT_TRUE(app->sign_in_user_input_successful);
    EXPECT_EQ(app->sign_in_password, "");
    EXPECT_EQ(gui_manager->login_window, nullptr);
}

TEST_F(LoginWindowTest, ClosingTheWindowWritesNothing) {
    LoginWindow& w = open("sign_up");
    // The acceptance is given but no form is submitted, so closing the root must leave both result
    // flags false.
    QTest::mouseClick(w.lbl_accept, Qt::LeftButton);
    root->close();
    EXPECT_TRUE(closed());
    EXPECT_FALSE(app->sign_up_user_input_successful);
    EXPECT_FALSE(app->sign_up_import_data);
}

TEST_F(LoginWindowTest, ThePrivacyPolicyOpensOverTheLoginWindowAndGivesItBack) {
    LoginWindow& w = open("sign_up");
    QTest::mouseClick(w.lbl_privacy_policy, Qt::LeftButton);
    EXPECT_TRUE(gui_manager->get_root_window_disabled());
    // Input to the login window is held back while the text is open.
    QTest::mouseClick(w.lbl_accept, Qt::LeftButton);
    EXPECT_EQ(w.accept, 0);
    int closed_windows = 0;
    // The text window is looked up among the application's top-level widgets, and the count proves
    // that exactly one was visible. Closing it has to enable the login window again, which the
    // last click confirms.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* info = qobject_cast<InfoWindow*>(widget); info && info->isVisible()) {
            info->close_window();
            ++closed_windows;
        }
    }
    EXPECT_EQ(closed_windows, 1);
    EXPECT_FALSE(gui_manager->get_root_window_disabled());
    QTest::mouseClick(w.lbl_accept, Qt::LeftButton);
    EXPECT_EQ(w.accept, 1);
}

TEST_F(LoginWindowTexts, CaptionsShowTheirWholeTextAndPasswordsShowStars) {
    make_gui().open_login_window("sign_up");
    LoginWindow& w = *gui_manager->login_window;
    // This fixture uses the program's own texts, so the entry is found by its translated caption
    // and not by the configuration name.
    int index = w.db_config_cbox->findText(app->get_data_manager()->language_text("database_password_encrypted"));
    ASSERT_GE(index, 0);
    w.db_config_cbox->setCurrentIndex(index);
    emit w.db_config_cbox->activated(index);
    QTest::keyClicks(w.password_entry, "abc");
    EXPECT_EQ(w.password_entry->displayText(), "***");

    QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton);
    for (int language = 0; language < 2; ++language) {
        w.language_cbox->setCurrentIndex(language);
        emit w.language_cbox->activated(language);
        // The toggle is clicked only if the language switch has left the import form; an
        // unconditional click could just as well lead away from it.
        if (w.sign_up_state != "import") {
            QTest::mouseClick(w.lbl_import_toggle, Qt::LeftButton);
        }
        QCoreApplication::sendPostedEvents();
        for (MyLabel* caption : {w.lbl_old_folder, w.lbl_options}) {
            ASSERT_FALSE(caption->text().isEmpty());
            // A size hint narrower than the text's advance in the label's own font would mean a
            // clipped caption, so the width is checked in both languages.
            EXPECT_GE(caption->sizeHint().width(), caption->fontMetrics().horizontalAdvance(caption->text()))
                << caption->text().toStdString();
        }
    }
}

// The description's mark stands apart from the sentences on either side, as the framed "i" of the
// information marks below it, in their grey, rather than the plain letter of the text font, which made it
// read "…record.iAll data…", or the colour font's own blue.
TEST_F(LoginWindowTest, TheDescriptionsInformationMarkStandsApartInTheMarksGrey) {
    LoginWindow& w = open("sign_up");
    DataManager& dm = *app->get_data_manager();
    const QString first = dm.language_text("info_description_1");
    const QString second = dm.language_text("info_description_2");
    // The label's rich text is loaded into a document of its own, where the mark can be found as a
    // character and its picture taken out.
    QTextDocument document;
    document.setDefaultFont(w.lbl_description->font());
    document.setHtml(w.lbl_description->text());
    const QString plain = document.toPlainText();
    // An image takes up one character in the document, the object replacement character. Its index
    // must be above 0: -1 would mean no image, and 0 no sentence before it.
    const qsizetype at = plain.indexOf(QChar::ObjectReplacementCharacter);
    ASSERT_GT(at, 0) << plain.toStdString();
    EXPECT_TRUE(plain.left(at).endsWith(first + " ")) << plain.toStdString();
    // The plain text shows the space that keeps the mark to the next word as a plain one.
    EXPECT_TRUE(plain.mid(at + 1).startsWith(" " + second)) << plain.toStdString();

    QTextCursor cursor(&document);
    // Selecting just that one character makes the cursor's format the format of the image.
    cursor.setPosition(int(at));
    cursor.setPosition(int(at) + 1, QTextCursor::KeepAnchor);
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    const QString source = cursor.charFormat().toImageFormat().name();
    ASSERT_TRUE(source.startsWith("data:image/png;base64,"));
    // The picture is embedded in the text itself; what follows the first comma of the source is
    // its base64 data.
    const QImage picture = QImage::fromData(QByteArray::fromBase64(source.section(',', 1).toLatin1()));
    ASSERT_FALSE(picture.isNull());
    const QColor ground = style_color(dm.get_style_dict(), "background_color_grey");
    // The picture is drawn over the grey background, so that its transparent parts take the ground
    // colour before the pixels are judged. The temporary painter ends with its statement, and the
    // image is complete when it is read.
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(ground);
    QPainter(&shown).drawImage(0, 0, picture);
    const MarkPixels pixels =
        mark_pixels(shown, shown.rect(), ground, style_color(dm.get_style_dict(), "highlight_color_grey"));
    EXPECT_TRUE(pixels.stray.isEmpty()) << pixels.stray.toStdString();
    // The lower bound keeps a blank picture from passing, since that would have nothing stray
    // either.
    EXPECT_GE(pixels.full_ink, 20);
}
