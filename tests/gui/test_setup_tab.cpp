/*
 * Tests the settings tab and the platform code behind it: rows that store a picked value, the
 * start-up entry, the second backup folder, web links and the information windows. Most tests
 * enter the tab through SetupTabTest, use a widget as the user would and then look at the
 * settings, the file on disk or what the fake desktop recorded. Folder lookup and the text of the
 * desktop entry are tested on the Linux platform class directly, without a window. Entering the
 * tab again brings its rows back in line with the stored settings, which several tests rely on.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/app.h"
#include "gui/dialogs.h"
#include "gui/edit_dialogs.h"
#include "gui/qt_desktop_services.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "gui/window_main/page_main/tab_setup/tab_setup_body.h"
#include "gui/window_main/page_main/tab_setup/tab_setup_head.h"
#include "platform/linux_platform.h"
#include "support/fake_opener.h"
#include "test_capture_fixture.h"

namespace {

// The main window with its settings tab, entered as the user enters it.
class SetupTabTest : public CaptureFixture {
protected:
    explicit SetupTabTest(bool program_tables = false) : CaptureFixture(program_tables) {}
    // Runs after all constructors, so a derived fixture can prepare things first: SetupTabTexts
    // loads its tables in the constructor, before open() builds the window.
    void SetUp() override {
        open();
        enter_tab();
    }
    // Looked up at each call and not kept, because the web link test replaces the whole
    // gui_manager.
    SetupTab& setup() { return *gui_manager->main_window->case_frame->notebook_frame->tab_manager->setup_tab; }
    SetupBody& body() { return *setup().get_body(); }
    SetupHead& head() { return *setup().get_head(); }
    // Also used a second time within a test: after it the rows show the stored values, the apply
    // button is hidden and the style list has the current style first.
    void enter_tab() {
        setup().activate();
        setup().reload();
    }
    ChoiceRow& row(const QString& setting) {
        ChoiceRow* r = body().choice_row(setting);
        EXPECT_NE(r, nullptr) << setting.toStdString();
        return *r;
    }
    // Picks a text in a row's list as the user does.
    void pick(ChoiceRow& r, const QString& text) {
        int index = r.cbox->findText(text);
        // Stops before an index of -1, which would clear the selection in the list.
        ASSERT_GE(index, 0) << text.toStdString();
        r.cbox->setCurrentIndex(index);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // it is emitted by hand.
        emit r.cbox->activated(index);
    }
    QStringList items(const ChoiceRow& r) {
        QStringList list;
        for (int i = 0; i < r.cbox->count(); ++i) {
            list.append(r.cbox->itemText(i));
        }
        return list;
    }
    // The bytes on disk, to judge what was really written and not what the app holds in memory.
    QByteArray settings_file() { return read_bytes(path("json/settings.json")); }
    // Asks whether the button would show if the body did, so the answer does not depend on which
    // tab is in front.
    bool apply_shown(const ChoiceRow& r) { return r.btn_apply->isVisibleTo(body().main_frame); }
    QString check_mark() { return QString::fromUtf8("✓"); }
};

// On the program's own texts: every caption of a settings row shows whole, in both languages, at the
// smallest and the largest font size offered.
class SetupTabTexts : public SetupTabTest {
protected:
    SetupTabTexts() : SetupTabTest(true) { use_real_tables("light"); }
};

TEST_F(SetupTabTexts, EveryCaptionShowsWholeInBothLanguagesAndFontSizes) {
    gui_manager->root->resize(1250, 700);
    // Index 4 is the settings tab. It is brought to the front so that the captions are measured in
    // the layout the user sees.
    gui_manager->main_window->case_frame->notebook_frame->tab_manager->change_to_tab(4);
    for (const QString language : {"english", "german"}) {
        switch_language(language);
        for (const char* size : {"8", "12"}) {
            app->change_settings("font_size", size);
            // The rows take the new size through this call, and the posted layout events have to
            // run before the widths are read.
            body().set_font_size();
            QCoreApplication::sendPostedEvents();
            for (const auto& r : body().get_choice_rows()) {
                MyLabel* caption = r->lbl_name;
                // The text is measured in the label's own font and has to fit inside its margins;
                // a wider text would be cut off.
                EXPECT_GE(caption->contentsRect().width(), caption->fontMetrics().horizontalAdvance(caption->text()))
                    << language.toStdString() << " " << size << ": " << caption->text().toStdString();
            }
        }
    }
}

// One pick in one row. The picked text is in the language shown, the stored one is the same for
// both languages: German "0,5" becomes "0.5" and "de:off" becomes "off".
struct ChoiceCase {
    const char* setting;
    const char* language;
    const char* pick;      // text picked in the list
    const char* stored;    // what the settings file then holds
};

class ChoiceRows : public SetupTabTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceRows, PickShowsApplyAndApplyStoresExactlyOneKey) {
    const ChoiceCase c = GetParam();
    // The window opens in English, so a German case switches the language and enters the tab again
    // before it picks.
    if (QString(c.language) == "german") {
        switch_language("german");
        enter_tab();
    }
    ChoiceRow& r = row(c.setting);
    // The button starts hidden; a pick brings it out only when it differs from the stored value,
    // as all cases of the list below do.
    ASSERT_FALSE(apply_shown(r));
    nlohmann::ordered_json before = nlohmann::ordered_json::parse(settings_file().toStdString());

    pick(r, c.pick);
    EXPECT_TRUE(apply_shown(r));
    EXPECT_EQ(r.btn_apply->text(), dm->language_text("apply"));
    // One button has two faces: it says "apply" while the pick differs from the stored value and
    // shows the check mark once they agree. It stays visible after the click.
    r.btn_apply->click();
    EXPECT_EQ(r.btn_apply->text(), check_mark());
    EXPECT_TRUE(apply_shown(r));

    nlohmann::ordered_json after = nlohmann::ordered_json::parse(settings_file().toStdString());
    // Numbers are stored as text as well; get<std::string>() would throw on a JSON number.
    EXPECT_EQ(after[c.setting].get<std::string>(), c.stored);
    // Puts the old value back into the new map, so the comparison of the whole maps fails if a
    // second key was changed, added or lost.
    after[c.setting] = before[c.setting];
    EXPECT_EQ(after, before) << "only " << c.setting << " may change";

    // The tab entered again shows the stored value and no apply button.
    enter_tab();
    // The row is looked up again, so the check does not depend on r being valid after the reload.
    EXPECT_FALSE(apply_shown(row(c.setting)));
    EXPECT_EQ(row(c.setting).cbox->currentText(), c.pick);
}

// The stored text can differ from the picked one in more than the decimal sign: "1" hours are
// stored as "1.0" and an opacity of "45" as "45.0", while the font size "9" stays a whole number.
INSTANTIATE_TEST_SUITE_P(
    BothLanguages, ChoiceRows,
    ::testing::Values(ChoiceCase{"sleep_mode", "english", "off", "off"},
                      ChoiceCase{"sleep_mode", "german", "de:off", "off"},
                      ChoiceCase{"sleep_mode_recording_period_hours", "english", "0.5", "0.5"},
                      ChoiceCase{"sleep_mode_recording_period_hours", "german", "0,5", "0.5"},
                      ChoiceCase{"sleep_mode_without_interaction_hours", "english", "1", "1.0"},
                      ChoiceCase{"sleep_mode_without_interaction_hours", "german", "0,02", "0.02"},
                      ChoiceCase{"booking_rate_details", "german", "de:off", "off"},
                      ChoiceCase{"dynamic_opacity", "english", "45", "45.0"},
                      ChoiceCase{"auto_minimize_mode", "german", "de:off", "off"},
                      ChoiceCase{"simplify_after_two_month", "english", "off", "off"},
                      ChoiceCase{"font_size", "english", "9", "9"}));

TEST_F(SetupTabTest, DefaultsPreselectAndPickingTheStoredValueWritesNothing) {
    EXPECT_EQ(row("sleep_mode_recording_period_hours").cbox->currentText(), "8");
    EXPECT_EQ(row("sleep_mode_without_interaction_hours").cbox->currentText(), "2");
    EXPECT_EQ(row("dynamic_opacity").cbox->currentText(), "80");
    EXPECT_EQ(items(row("sleep_mode_recording_period_hours")).mid(0, 3), QStringList({"0.02", "0.5", "1"}));

    // Taken before the first pick and compared at the end: neither picking nor applying a value
    // that is already stored may change the file.
    QByteArray file = settings_file();
    ChoiceRow& r = row("dynamic_opacity");
    // 80 is the stored value, so the button stays hidden, although its text already is the check
    // mark.
    pick(r, "80");
    EXPECT_FALSE(apply_shown(r));
    EXPECT_EQ(r.btn_apply->text(), check_mark());
    // Another value and back: the button stays, now as the check mark; applying writes nothing.
    pick(r, "60");
    pick(r, "80");
    EXPECT_TRUE(apply_shown(r));
    EXPECT_EQ(r.btn_apply->text(), check_mark());
    r.btn_apply->click();
    EXPECT_EQ(settings_file(), file);
}

TEST_F(SetupTabTest, AStyleChangeRepaintsTheOpenWindowAtOnce) {
    ChoiceRow& r = row("style_name");
    // The style in use stands first in the list.
    EXPECT_EQ(items(r).first(), "light");
    pick(r, "dark");
    r.btn_apply->click();
    EXPECT_EQ(app->get_setting("style_name"), "dark");
    EXPECT_EQ(head().main_frame->background_color(), QColor::fromString(test_color("dark", "header_color_blue")));
    // The capture tab is checked along with the settings head, so the repaint has to reach other
    // tabs too.
    EXPECT_EQ(tab->get_scroll_frame()->background_color(),
              QColor::fromString(test_color("dark", "background_color_grey")));
    EXPECT_EQ(r.btn_apply->text(), check_mark());
    // The list keeps its order until the tab is entered again.
    EXPECT_EQ(items(r).first(), "light");
    enter_tab();
    EXPECT_EQ(items(row("style_name")).first(), "dark");
}

TEST_F(SetupTabTest, ALanguageChangeReTextsAtOnceAndAGermanHalfHourIsNeverFiveHours) {
    pick(row("sleep_mode_recording_period_hours"), "0.5");  // picked in English, not applied
    ChoiceRow& language = row("language_name");
    pick(language, "german");
    language.btn_apply->click();
    EXPECT_EQ(head().btn_release_notes->text(), "de:release_notes");
    // The capture tab's head changes language as well; the first three characters are enough to
    // see the German test prefix.
    EXPECT_EQ(tab->head->btn_add_clock->text().left(3), "de:");
    // The open lists follow the new language at once; the pick stays the same number.
    ChoiceRow& hours = row("sleep_mode_recording_period_hours");
    // In German the point separates thousands, so the English text "0.5" read after the switch
    // could turn into 5. The list has to show "0,5", and applying it has to store "0.5".
    EXPECT_EQ(hours.cbox->currentText(), "0,5");
    EXPECT_EQ(items(row("sleep_mode")).first(), "de:on");
    hours.btn_apply->click();
    EXPECT_EQ(app->get_setting("sleep_mode_recording_period_hours"), "0.5");
}

TEST_F(SetupTabTest, AFontSizeChangeReFontsTheSectionHeads) {
    ChoiceRow& r = row("font_size");
    pick(r, "12");
    r.btn_apply->click();
    EXPECT_EQ(app->get_setting("font_size"), "12");
    // The section head is found by its text among the labels of the body. The new size must not
    // cost it its bold weight.
    for (MyLabel* label : body().main_frame->findChildren<MyLabel*>()) {
        if (label->text() == "appearance") {
            EXPECT_EQ(label->font().pointSize(), 12);
            EXPECT_TRUE(label->font().bold());
        }
    }
}

TEST_F(SetupTabTest, StartUpShortcutIsAddedAndRemovedAndTheMarkFollows) {
    QTemporaryDir start_up;
    // The fake platform is pointed at a scratch folder, so the entry is written there and not into
    // the real session's folder.
    platform.start_up = start_up.path();
    QDir().mkpath(app->get_filepath());
    // A file with the program's name is put into the app's folder, as the program the entry is
    // meant to start.
    write_bytes(QDir(app->get_filepath()).filePath("Tidrello"), "program");
    // The mark was worked out when the tab was entered, before start_up was changed, so it has to
    // be refreshed.
    body().update_start_up_link_status();
    EXPECT_EQ(body().start_up_row.lbl_status->text(), QString::fromUtf8("🗙"));
    EXPECT_FALSE(body().start_up_row.btn_remove->isVisibleTo(body().main_frame));

    body().start_up_row.btn_add->click();
    QString entry = QDir(start_up.path()).filePath("Tidrello_Link.desktop");
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_EQ(body().start_up_row.lbl_status->text(), check_mark());
    EXPECT_TRUE(body().start_up_row.btn_remove->isVisibleTo(body().main_frame));

    // Removed by hand, then the remove button: the message, the folder opened, the mark back.
    QFile::remove(entry);
    body().start_up_row.btn_remove->click();
    EXPECT_TRUE(info_window_shows("delete_app_link"));
    EXPECT_EQ(desktop.folders.last(), start_up.path());
    EXPECT_EQ(body().start_up_row.lbl_status->text(), QString::fromUtf8("🗙"));
    close_dialogs();
}

TEST_F(SetupTabTest, AMissingAutostartFolderIsMadeAndGetsTheEntry) {
    // The session reads only this folder; it and its parent are not there yet.
    const QString autostart = path("config/autostart");
    platform.start_up = autostart;
    QDir().mkpath(app->get_filepath());
    write_bytes(QDir(app->get_filepath()).filePath("Tidrello"), "program");
    body().update_start_up_link_status();
    // A folder that is not there yet gets the cross for "no entry", not the "?" of a link that
    // leads to no folder.
    EXPECT_EQ(body().start_up_row.lbl_status->text(), QString::fromUtf8("🗙"));
    EXPECT_EQ(body().start_up_row.folder_tip->text, autostart);
    body().start_up_row.btn_folder->click();  // nothing to show yet
    EXPECT_TRUE(desktop.folders.isEmpty());
    // The window stays up, since no folder was opened that it would have to make room for.
    EXPECT_FALSE(gui_manager->is_main_window_minimized());

    body().start_up_row.btn_add->click();
    EXPECT_TRUE(desktop.folder_titles.isEmpty());  // no folder is asked for
    EXPECT_TRUE(QFileInfo::exists(QDir(autostart).filePath("Tidrello_Link.desktop")));
    EXPECT_EQ(body().start_up_row.lbl_status->text(), check_mark());
    // The setting stays empty: the folder came from the platform and was not chosen by the user.
    EXPECT_EQ(app->get_setting("startup_folder"), "");
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
}

// Dotfile managers make the session's autostart folder a link: the session reads the entry through it.
TEST_F(SetupTabTest, AnAutostartFolderThatIsALinkToAFolderGetsTheEntry) {
    QTemporaryDir outside;
    const QString link = path("linked_autostart");
    ASSERT_TRUE(QFile::link(outside.path(), link));
    platform.start_up = link;
    QDir().mkpath(app->get_filepath());
    write_bytes(QDir(app->get_filepath()).filePath("Tidrello"), "program");
    body().update_start_up_link_status();
    EXPECT_EQ(body().start_up_row.lbl_status->text(), QString::fromUtf8("🗙"));
    // The tip names the link itself and not the folder it leads to.
    EXPECT_EQ(body().start_up_row.folder_tip->text, link);

    body().start_up_row.btn_add->click();
    EXPECT_TRUE(desktop.folder_titles.isEmpty());  // no other folder is asked for
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    // The entry is looked for in the folder behind the link, and the link must still be one
    // afterwards: a real folder in its place would cut the user's own arrangement.
    EXPECT_TRUE(QFileInfo(QDir(outside.path()).filePath("Tidrello_Link.desktop")).isFile());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(body().start_up_row.lbl_status->text(), check_mark());
    EXPECT_EQ(app->get_setting("startup_folder"), "");

    body().start_up_row.btn_remove->click();
    // Removing works through the link as well: the entry leaves the target folder, and the link
    // stays.
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(body().start_up_row.lbl_status->text(), QString::fromUtf8("🗙"));
}

// A link to a file or to nothing is no folder: another one is asked for, and nothing is made through it.
TEST_F(SetupTabTest, AnAutostartLinkThatLeadsToNoFolderAsksForAFolderUnderItsTitle) {
    QTemporaryDir outside;
    write_bytes(QDir(outside.path()).filePath("a_file"), "not a folder");
    // The first target exists but is a file; the second does not exist at all. Both rounds have to
    // end in the same way.
    for (const char* target : {"a_file", "missing"}) {
        SCOPED_TRACE(target);
        const QString link = path(QString("autostart_to_") + target);
        ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(target), link));
        platform.start_up = link;
        body().update_start_up_link_status();
        EXPECT_EQ(body().start_up_row.lbl_status->text(), "?");
        // An empty folder name is the fake desktop's form of a cancelled picker. The recorded
        // titles are cleared too, so the second round is not judged by those of the first.
        desktop.chosen_folder.clear();
        desktop.folder_titles.clear();
        body().start_up_row.btn_add->click();  // the picker is cancelled
        EXPECT_EQ(desktop.folder_titles, QStringList({dm->language_text("choose_start_up_folder")}));
        // Nothing may be made under the name "missing", and the file must keep its content.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"a_file"}));
        EXPECT_EQ(read_bytes(QDir(outside.path()).filePath("a_file")), "not a folder");
        EXPECT_EQ(app->get_setting("startup_folder"), "");
    }
    // The picker for the desktop folder has a title of its own. The title from the last round is
    // still in the list, hence last().
    body().choose_desktop_folder();
    EXPECT_EQ(desktop.folder_titles.last(), dm->language_text("choose_desktop_folder"));
}

// A relative value names no folder of its own (it would be a different one in every working folder).
TEST(LinuxStartUpFolder, IsTheSessionsAutostartFolderAlsoBeforeItExists) {
    QTemporaryDir config;
    const QString standard = QDir::home().filePath(".config/autostart");
    const struct {
        const char* what;
        // No value removes the variable, while an empty one sets it to an empty text. These are
        // two states of the environment, and both lead to the standard folder.
        std::optional<QString> value;
        QString folder;
    } cases[] = {
        {"absolute", config.path(), QDir(config.path()).filePath("autostart")},
        {"relative", QString("relative/config"), standard},
        {"dot", QString("."), standard},
        {"empty", QString(), standard},
        {"unset", std::nullopt, standard},
    };
    // The variable belongs to the whole test process, so its state is put back at the end. was_set
    // keeps an unset variable apart from an empty one, since both would read as an empty value.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool was_set = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.value) {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(*c.value));
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
        // A new platform object in each round, created after the variable was changed.
        EXPECT_EQ(LinuxPlatform().start_up_folder(), c.folder);
    }
    if (was_set) {
        qputenv("XDG_CONFIG_HOME", saved);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

// "\\s", "\\n", "\\t", "\\r" and "\\\\" of a desktop entry's string values.
QString unescape_value(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as a plain character.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        // Steps over the escaped character too, so it is not read a second time. A character
        // without a special meaning stands for itself, which is how two backslashes become one.
        const QChar next = value[++i];
        text += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next == 't' ? QChar('\t')
              : next == 'r' ? QChar('\r') : next;
    }
    return text;
}

// The one quoted argument of an Exec value, as a launcher reads it; empty when it is not one.
QString exec_program(const QString& value) {
    // Two layers come off in turn, first the escapes of the value and then the quoting of the
    // argument. One backslash in a path is therefore written as four: this call leaves two, and
    // the loop below leaves one.
    const QString line = unescape_value(value);
    // The length is checked because a single quote mark would pass as both the opening and the
    // closing one.
    if (line.size() < 2 || !line.startsWith('"') || !line.endsWith('"')) {
        return {};
    }
    QString program;
    // Leaves out the opening and the closing quote, so line[i + 1] is still inside the text.
    for (qsizetype i = 1; i + 1 < line.size(); ++i) {
        const QChar c = line[i];
        // Inside the quotes a backslash may only stand before one of these four characters; before
        // another one the value is rejected further down.
        if (c == '\\' && QString("\"`$\\").contains(line[i + 1])) {
            program += line[++i];
        } else if (c == '%' && line[i + 1] == '%') {
            // Two percent signs mean one. A single one would start a field code such as %f, which
            // a launcher replaces with something else.
            program += line[++i];
        } else if (c == '"' || c == '`' || c == '$' || c == '\\' || c == '%') {
            return {};  // unescaped: the launcher would read something else
        } else {
            program += c;
        }
    }
    return program;
}

// The start-up entry of a program in the folder the parameter names, written into a scratch folder.
class ProgramFolderEntry : public ::testing::TestWithParam<const char*> {
  protected:
    // Members are set up in the order they are declared, and shortcut is built from program_folder
    // and folder, so both have to stay above it.
    const QString program_folder = QString::fromUtf8(GetParam());
    QTemporaryDir folder;
    const Shortcut shortcut{folder.path(), "Tidrello_Link", program_folder + "/Tidrello", "Tidrello - Link",
                            program_folder + "/Logo.ico", program_folder};
};

// Empty, but a type of its own: the two entry tests share the fixture and get separate lists of
// folders.
class AutostartEntry : public ProgramFolderEntry {};

TEST_P(AutostartEntry, PassesTheValidatorAndNamesTheProgramFolderExactly) {
    ASSERT_TRUE(LinuxPlatform().make_shortcut(shortcut));
    const QString file = QDir(folder.path()).filePath("Tidrello_Link.desktop");
    const QByteArray entry = read_bytes(file);
    // The file has to hold exactly the bytes that desktop_entry() builds; the comparison also
    // fails when that returns no value.
    EXPECT_EQ(entry, LinuxPlatform::desktop_entry(shortcut));
    QMap<QString, QString> values;
    // A line feed in a path is escaped in the file, so splitting at real line ends does not cut a
    // value in two.
    for (const QString& line : QString::fromUtf8(entry).split('\n', Qt::SkipEmptyParts)) {
        // Only the first equals sign divides key and value, so a value may contain more of them.
        // The group heading has none and is passed over.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) {
            values.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    // Exec has quoting on top of the value escapes and needs exec_program(); Path and Icon have
    // the escapes alone.
    EXPECT_EQ(exec_program(values.value("Exec")), program_folder + "/Tidrello") << values.value("Exec").toStdString();
    EXPECT_EQ(unescape_value(values.value("Path")), program_folder);
    EXPECT_EQ(unescape_value(values.value("Icon")), program_folder + "/Logo.ico");

    QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // A missing validator fails the test and does not skip it, so the check of the format cannot
    // drop out unnoticed.
    ASSERT_FALSE(validator.isEmpty()) << "scripts/setup installs desktop-file-utils";
    QProcess process;
    process.start(validator, {file});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString()
                                     << process.readAllStandardError().toStdString();
}

// The folders contain what one of the two layers treats specially: blanks, percent signs that look
// like field codes, quotes, dollar signs, backticks, backslashes, tabs and line breaks, along with
// letters outside ASCII. C++ removes its own escapes first, so the sixth folder has one backslash
// and then two in a row.
INSTANTIATE_TEST_SUITE_P(
    ProgramFolders, AutostartEntry,
    ::testing::Values("/opt/Tidrello folder", "/home/u/100% sure", "/home/u/%f %U %% %", "/home/u/say \"hi\" 'you'",
                      "/home/u/$HOME and `date`", "/home/u/back\\slash\\\\twice", "/home/u/Zeiten Müller Ærø ✓",
                      "/home/u/all of it: % \" $ ` \\ ü", "/home/u/tab\there, line\nfeed, carriage\rreturn"));

// Control characters other than tab and line breaks have no escape: the session would refuse the whole entry.
class UncarriedAutostartEntry : public ProgramFolderEntry {};

TEST_P(UncarriedAutostartEntry, IsNotMadeAndTheWriterSaysSo) {
    // The refusal comes in two places: the text is not built, and the writer returns false and
    // leaves no partial file in the folder.
    EXPECT_FALSE(LinuxPlatform::desktop_entry(shortcut).has_value());
    EXPECT_FALSE(LinuxPlatform().make_shortcut(shortcut));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// The values include both ends of the control range below the blank, 0x01 and 0x1f, as well as
// 0x7f, which lies outside that range but is a control character too.
INSTANTIATE_TEST_SUITE_P(ProgramFolders, UncarriedAutostartEntry,
                         ::testing::Values("/home/u/\x1b[31mred\x1b[0m", "/home/u/bell\x07", "/home/u/\x01start",
                                           "/home/u/unit\x1f", "/home/u/delete\x7f"));

struct BackUpCase {
    const char* name;
    // A function and not a text, because the scratch folders get their paths only when the test
    // runs.
    std::function<QString(const QString& working, const QString& outside)> folder;
    bool accepted;
    // The reason a refusal gives, and whether it names the folder.
    const char* reason = nullptr;
    bool names_folder = false;
};

class SecondBackUpFolder : public SetupTabTest, public ::testing::WithParamInterface<BackUpCase> {};

// A chosen folder is kept as chosen, a link as the link (to a synced folder, a drive): the end of work
// follows it to wherever it points then. Where it leads is what is checked.
TEST_P(SecondBackUpFolder, IsStoredAsChosenOrRefused) {
    QTemporaryDir outside;
    QDir().mkpath(path("database/inner"));
    write_bytes(path("a_file"), "not a folder");
    ASSERT_TRUE(QDir().mkpath(outside.filePath("synced")));
    ASSERT_TRUE(QFile::link(outside.filePath("synced"), outside.filePath("link")));
    ASSERT_TRUE(QFile::link(dir.path(), outside.filePath("link_to_working")));
    // The target is not created in this test, so the link leads to nothing, like one to a drive
    // that is not plugged in.
    ASSERT_TRUE(QFile::link(outside.filePath("unplugged"), outside.filePath("dangling_link")));
    desktop.chosen_folder = GetParam().folder(dir.path(), outside.path());
    // A known earlier value shows that a refusal leaves the setting as it was and does not empty
    // it.
    app->change_settings("sec_back_up_path", "/kept/before");
    body().btn_back_up_choose->click();
    if (GetParam().accepted) {
        // Compared with the chosen text as it is: neither "/./" nor a link may be resolved before
        // storing.
        EXPECT_EQ(app->get_setting("sec_back_up_path"), desktop.chosen_folder);
        EXPECT_EQ(body().lbl_back_up_status->text(), check_mark());
    } else {
        EXPECT_EQ(app->get_setting("sec_back_up_path"), "/kept/before");
        EXPECT_TRUE(info_window_shows(GetParam().reason));
        // Checked both ways: the message has to show the path when names_folder is set and must
        // not show it otherwise.
        EXPECT_EQ(info_window_shows(desktop.chosen_folder), GetParam().names_folder);
    }
    close_dialogs();
}

// What counts is where a path leads. The link to the working folder lies outside it and is still
// refused as the program folder, and a file is reported like a missing folder. The function at the
// end turns each name into a part of the test's name, so names have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondBackUpFolder,
    ::testing::Values(
        BackUpCase{"outside", [](const QString&, const QString& o) { return o; }, true},
        BackUpCase{"outside_with_dots", [](const QString&, const QString& o) { return o + "/./"; }, true},
        BackUpCase{"a_link_to_a_folder", [](const QString&, const QString& o) { return o + "/link"; }, true},
        BackUpCase{"a_link_to_the_working_folder",
                   [](const QString&, const QString& o) { return o + "/link_to_working"; }, false,
                   "back_up_folder_is_program_folder"},
        BackUpCase{"a_link_to_nothing", [](const QString&, const QString& o) { return o + "/dangling_link"; },
                   false, "back_up_folder_missing", true},
        BackUpCase{"working_folder", [](const QString& w, const QString&) { return w; }, false,
                   "back_up_folder_is_program_folder"},
        BackUpCase{"inside_working_folder", [](const QString& w, const QString&) { return w + "/database/inner"; },
                   false, "back_up_folder_inside_program_folder"},
        BackUpCase{"missing", [](const QString&, const QString& o) { return o + "/missing"; }, false,
                   "back_up_folder_missing", true},
        BackUpCase{"a_file", [](const QString& w, const QString&) { return w + "/a_file"; }, false,
                   "back_up_folder_missing", true}),
    [](const ::testing::TestParamInfo<BackUpCase>& info) { return std::string(info.param.name); });

// The user points the chosen link at another drive: the next end of work copies there.
TEST_F(SetupTabTest, AChosenLinkPointedElsewhereLaterIsFollowedThere) {
    QTemporaryDir outside;
    for (const char* drive : {"first", "second"}) {
        ASSERT_TRUE(QDir().mkpath(outside.filePath(drive)));
    }
    const QString link = outside.filePath("backup");
    ASSERT_TRUE(QFile::link(outside.filePath("first"), link));
    desktop.chosen_folder = link;
    body().btn_back_up_choose->click();
    ASSERT_EQ(app->get_setting("sec_back_up_path"), link);

    // Removes the link and not the folder behind it. It has to go first, since QFile::link() does
    // not replace an existing name.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(outside.filePath("second"), link));
    // Gives the end of work a file to copy, whose bytes are compared in the second folder below.
    write_bytes(path("login.json"), R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
    EXPECT_EQ(dm->set_end_of_work({}), "second_back_up_done");
    EXPECT_EQ(read_bytes(outside.filePath("second/login.json")), read_bytes(path("login.json")));
    // The first folder stays empty, so the link was followed at the time of copying and not when
    // it was chosen.
    EXPECT_TRUE(QDir(outside.filePath("first")).isEmpty());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(SetupTabTest, AFolderThatCannotBeWrittenIsRefusedAndNamed) {
    QTemporaryDir outside;
    // Without the write permission the folder can be entered and listed, but nothing can be
    // created in it.
    QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::ExeOwner);
    // A user such as root writes regardless of the permissions, and then there would be no refusal
    // to see.
    if (QFileInfo(outside.path()).isWritable()) {
        GTEST_SKIP() << "this user writes into every folder";
    }
    desktop.chosen_folder = outside.path();
    body().btn_back_up_choose->click();
    EXPECT_TRUE(app->get_setting("sec_back_up_path").isEmpty());
    EXPECT_TRUE(info_window_shows("back_up_folder_not_writable"));
    EXPECT_TRUE(info_window_shows(outside.path()));
    close_dialogs();
    // Gives the write permission back before the temporary folder is removed.
    QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SetupTabTest, WebLinksOpenOnlyWebAddresses) {
    app->change_settings("web_link_1_url", "https://example.org/help");
    app->change_settings("web_link_1_name", "Help");
    // An empty address gets no row. Four addresses therefore make three rows, and rows 1 and 2 are
    // the third and the fourth link.
    app->change_settings("web_link_2_url", "");
    app->change_settings("web_link_3_url", "file:///etc/passwd");
    app->change_settings("web_link_3_name", "Local");
    app->change_settings("web_link_4_url", "javascript:alert(1)");
    // The rows are placed at construction: a fresh main window.
    gui_manager.reset();
    make_gui();
    gui_manager->open_main_window();
    close_dialogs();
    ASSERT_EQ(body().web_rows.size(), 3);
    EXPECT_EQ(body().web_rows[1].lbl_name->text(), "Local");

    body().web_rows[0].btn_open->click();
    EXPECT_EQ(desktop.urls, QStringList({"https://example.org/help"}));
    // A refused address is named, so the user can see what is wrong with it.
    for (int i : {1, 2}) {
        body().web_rows[i].btn_open->click();
        EXPECT_TRUE(info_window_shows("web_link_open_failed"));
        EXPECT_TRUE(info_window_shows(i == 1 ? "file:///etc/passwd" : "javascript:alert(1)"));
        close_dialogs();
    }
    // Still only the https address from the first click: the two refused ones were not handed to
    // the desktop.
    EXPECT_EQ(desktop.urls.size(), 1);
}

// A web link goes to the desktop's own xdg-open: one that could not open it is told with the address and
// the window stays; one that did lets the window go.
TEST_F(SetupTabTest, AWebLinkTheDesktopCouldNotOpenIsToldAndTheWindowStays) {
    app->change_settings("web_link_1_url", "https://example.org/help");
    // The opener ends with status 4 at first, which has to be taken as a failure, and with 0 for
    // the second click.
    FakeOpener opener(4);
    QtDesktopServices system_desktop(scheduler);
    // The fake desktop hands its calls on to the real service, so the click runs through the code
    // that starts the opener.
    desktop.real = &system_desktop;
    body().web_rows[0].btn_open->click();
    // The result comes only after the click has returned, so the test waits for it. Answers are
    // counted over the whole test: one here, two after the second click.
    ASSERT_TRUE(wait_for_answers(desktop, 1));
    EXPECT_TRUE(info_window_shows("web_link_open_failed\nhttps://example.org/help"));
    EXPECT_FALSE(gui_manager->is_main_window_minimized());
    close_dialogs();

    opener.set_exit_status(0);
    body().web_rows[0].btn_open->click();
    ASSERT_TRUE(wait_for_answers(desktop, 2));
    EXPECT_TRUE(dialogs<InfoWindow>().isEmpty());
    EXPECT_TRUE(gui_manager->is_main_window_minimized());
    // Both clicks handed over the address, the failed one too, so the message came from the
    // opener's answer and not from a check before it.
    EXPECT_EQ(opener.handed(), QStringList({"https://example.org/help", "https://example.org/help"}));
    // system_desktop is a local object that ends with this test, while desktop belongs to the
    // fixture and would keep a pointer to it.
    desktop.real = nullptr;
}

TEST_F(SetupTabTest, HeadShowsVersionAndConfigurationAndTheInformationTexts) {
    EXPECT_EQ(head().lbl_version->text(), "version: 1.12.4");
    EXPECT_EQ(head().lbl_db_config->text(), "configuration: database_unencrypted");
    // The tips are blocks with an empty line between them. The seventh block is number 7 and the
    // eighth is number 9, so number 8 is not shown.
    QStringList tips = head().tips_text().split("\n\n");
    EXPECT_EQ(tips.size(), 10);
    EXPECT_EQ(tips[6], "tips_and_tricks_7");
    EXPECT_EQ(tips[7], "tips_and_tricks_9");
    EXPECT_TRUE(head().release_notes_text().startsWith("release_notes:\n\nrelease_note_text_1"));
    EXPECT_TRUE(head().release_notes_text().endsWith("release_note_text_22"));
    EXPECT_EQ(head().about_text().split("\n\n").size(), 4);
    EXPECT_TRUE(head().your_data_text().startsWith(app->get_privacy_policy_dict().value("english")));
    switch_language("german");
    EXPECT_TRUE(head().your_data_text().startsWith(app->get_privacy_policy_dict().value("german")));
    EXPECT_EQ(head().lbl_version->text(), "de:version: 1.12.4");
    head().btn_tips->click();
    EXPECT_EQ(dialogs<InfoWindow>().size(), 1);
    // The open information window blocks input to the main window.
    EXPECT_TRUE(gui_manager->input_gate().is_disabled());
    close_dialogs();
}

TEST_F(SetupTabTest, DeletingAllDataSaysThatTheSecondBackupStays) {
    app->change_settings("sec_back_up_path", "/backups/here");
    body().btn_delete->click();
    QList<DeleteDatabase*> open = dialogs<DeleteDatabase>();
    ASSERT_EQ(open.size(), 1);
    bool says = false;
    for (QLabel* label : open[0]->findChildren<QLabel*>()) {
        // The sentence and the path have to be in the same label; found in two different ones they
        // would not count.
        says = says || (label->text().contains("delete_data_second_backup_stays") &&
                        label->text().contains("/backups/here"));
    }
    EXPECT_TRUE(says);
    open[0]->return_window();
}

}  // namespace

namespace {

// Pictures of the settings tab and its information windows for a look by eye: written only when
// TIDRELLO_SHOTS_DIR names a folder.
class SetupShots : public CaptureFixture,
                   public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    SetupShots() : CaptureFixture(true) {}
};

TEST_P(SetupShots, TabAndInformationWindows) {
    QString folder = shots_folder();
    if (folder.isEmpty()) {
        GTEST_SKIP() << "TIDRELLO_SHOTS_DIR not set";
    }
    const QString style = std::get<0>(GetParam());
    const QString language = std::get<1>(GetParam());
    // Style, language and number format are set before open(), so the window is built with them
    // from the start.
    use_real_tables(style);
    app->change_settings("language_name", language);
    dm->load_language_dict(language);
    app->set_local_format();
    open();
    TabManager& tabs = *gui_manager->main_window->case_frame->notebook_frame->tab_manager;
    tabs.change_to_tab(4);
    // For the dark style in German the picture of the tab is setup_dark_german.png, and that of
    // the tips is setup_tips_dark_german.png.
    const QString suffix = "_" + style + "_" + language + ".png";
    gui_manager->root->resize(1250, 900);
    // The resize is followed by posted layout events; a picture taken before they ran could show
    // the old arrangement.
    QCoreApplication::sendPostedEvents();
    gui_manager->root->grab().save(folder + "/setup" + suffix);
    SetupHead& head = *tabs.setup_tab->get_head();
    const std::pair<MyButton*, const char*> windows[] = {{head.btn_release_notes, "release_notes"},
                                                         {head.btn_tips, "tips"},
                                                         {head.btn_about, "about"},
                                                         {head.btn_your_data, "your_data"}};
    for (const auto& [button, name] : windows) {
        button->click();
        QCoreApplication::sendPostedEvents();
        QList<InfoWindow*> open_windows = dialogs<InfoWindow>();
        // The window of the button before was closed at the end of its round, so the only one open
        // is the one to save.
        ASSERT_EQ(open_windows.size(), 1);
        open_windows[0]->grab().save(folder + "/setup_" + name + suffix);
        close_dialogs();
    }
}

// Two styles and two languages make four runs. Each saves the tab and four windows, so 20 pictures
// in all.
INSTANTIATE_TEST_SUITE_P(StylesAndLanguages, SetupShots,
                         ::testing::Combine(::testing::Values("light", "dark"),
                                            ::testing::Values("english", "german")));

}  // namespace
