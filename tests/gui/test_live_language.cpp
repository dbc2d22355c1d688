// After a live switch of the language on the settings tab, the user reads only the new language: the
// program's own texts, the names of the stored choices, the window title and the toolkit's own
// windows (file choosers, standard buttons).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>

#include "core/json_util.h"
#include "test_capture_fixture.h"

namespace {

// The words of a text, in lower case.
QSet<QString> words_of(const QString& text) {
    static const QRegularExpression word(R"(\p{L}{3,})");
    QSet<QString> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        words.insert(it.next().captured().toLower());
    }
    return words;
}

// The words of the delivered English texts that no German text holds: read in a German window, each
// is a text that stayed English.
QSet<QString> english_only_words() {
    auto file = json_util::read_file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
    EXPECT_TRUE(file.has_value());
    QSet<QString> english, german;
    for (const auto& [language, words] : {std::pair{"english", &english}, std::pair{"german", &german}}) {
        for (auto it = (*file)[language].begin(); it != (*file)[language].end(); ++it) {
            if (it.key() != "language_name") {
                *words += words_of(QString::fromStdString(it.value().get<std::string>()));
            }
        }
    }
    return english - german;
}

// Every text the user reads in a window as it stands: labels, buttons, the shown item of each list,
// the names of tabs and what a reader of the screen is told.
QStringList visible_texts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts.append(Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                            : label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts.append(button->text());
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            texts.append(list->currentText());
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts.append(tabs->tabText(i));
            }
        }
        texts.append(widget->accessibleName());
    }
    return texts;
}

class LiveLanguage : public CaptureFixture {
protected:
    LiveLanguage() : CaptureFixture(true) { use_real_tables("light"); }
    TabManager& tabs() { return *gui_manager->main_window->case_frame->notebook_frame->tab_manager; }
    ChoiceRow& setup_row(const QString& setting) { return *tabs().setup_tab->get_body()->choice_row(setting); }
};

// Each tab of the main window, after the switch to German, shows no word that only the English texts
// hold; the title names the week as German does, and the settings name the stored style and language
// in German words.
TEST_F(LiveLanguage, EveryTabReadsGermanAtOnceAfterTheSwitch) {
    add_main(1, "Projekt Alpha", "Kunden");
    add_sub(2, 1, "Entwurf");
    open();
    gui_manager->root->resize(1366, 740);
    apply_language_on_settings_tab("german");
    QCoreApplication::processEvents();

    // The web links' captions are the user's settings, not texts of the program.
    QSet<QString> english = english_only_words();
    for (int n = 1; n <= 4; ++n) {
        english -= words_of(app->get_setting(QString("web_link_%1_name").arg(n)));
    }
    ASSERT_TRUE(english.contains("week"));
    ASSERT_TRUE(english.contains("apply"));
    const struct {
        const char* window;
        int tab;
    } windows[] = {{"record", 0}, {"booking", 1}, {"recorded times", 2}, {"time accounts", 3}, {"settings", 4}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        tabs().change_to_tab(w.tab);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (const QString& text : visible_texts(gui_manager->root)) {
            const QSet<QString> stayed = words_of(text) & english;
            EXPECT_TRUE(stayed.isEmpty()) << "\"" << text.toStdString() << "\" reads "
                                          << QStringList(stayed.begin(), stayed.end()).join(", ").toStdString();
        }
    }
    EXPECT_TRUE(gui_manager->root->windowTitle().endsWith(
        "KW " + QString::number(time.now_local().date().weekNumber())))
        << gui_manager->root->windowTitle().toStdString();
    EXPECT_EQ(setup_row("style_name").cbox->currentText(), "Hell");
    EXPECT_EQ(setup_row("language_name").cbox->currentText(), "Deutsch");
}

// A style applied before the switch still reads as applied after it, in the new language's words.
TEST_F(LiveLanguage, AnAppliedStyleStaysShownAsAppliedAcrossTheSwitch) {
    open();
    tabs().change_to_tab(4);
    ChoiceRow& style = setup_row("style_name");
    const int dark = style.cbox->findData("dark");
    ASSERT_GE(dark, 0);
    EXPECT_EQ(style.cbox->itemText(dark), "Dark");
    style.cbox->setCurrentIndex(dark);
    emit style.cbox->activated(dark);
    style.btn_apply->click();
    ASSERT_EQ(style.btn_apply->text(), QString::fromUtf8("✓"));

    ChoiceRow& language = setup_row("language_name");
    const int german = language.cbox->findData("german");
    language.cbox->setCurrentIndex(german);
    emit language.cbox->activated(german);
    language.btn_apply->click();

    EXPECT_EQ(style.cbox->currentText(), "Dunkel");
    EXPECT_TRUE(style.btn_apply->isVisibleTo(style.cbox->parentWidget()));
    EXPECT_EQ(style.btn_apply->text(), QString::fromUtf8("✓"));
    EXPECT_EQ(language.btn_apply->text(), QString::fromUtf8("✓"));
}

// The toolkit's file chooser, as the import opens it, speaks the language the settings hold, at once
// after a switch and back.
TEST_F(LiveLanguage, TheToolkitsFileChooserFollowsTheSwitch) {
    open();
    auto cancel_text = [] {
        QFileDialog chooser(nullptr, QString(), QDir::tempPath(), "JSON (*.json)");
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.setFileMode(QFileDialog::ExistingFile);
        auto* buttons = chooser.findChild<QDialogButtonBox*>();
        EXPECT_NE(buttons, nullptr);
        return buttons == nullptr ? QString() : buttons->button(QDialogButtonBox::Cancel)->text().remove('&');
    };
    ASSERT_EQ(cancel_text(), "Cancel");
    apply_language_on_settings_tab("german");
    EXPECT_EQ(cancel_text(), "Abbrechen");
    apply_language_on_settings_tab("english");
    EXPECT_EQ(cancel_text(), "Cancel");
}

}  // namespace
