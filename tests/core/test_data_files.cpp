// Checks of the data files delivered beside the program: the language table json/language.json and the
// style table json/style.json. The images are checked in tests/gui, where QImage is at hand.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/account_input.h"
#include "core/json_util.h"
#include "support/german_address.h"

namespace {

const QString kSourceDir = QStringLiteral(TIDRELLO_SOURCE_DIR);

ordered_json load(const char* relative) {
    QString error;
    auto json = json_util::read_file(kSourceDir + "/" + relative, &error);
    if (!json) {
        ADD_FAILURE() << relative << ": " << error.toStdString();
        return ordered_json::object();
    }
    return *json;
}

std::vector<std::string> member_names(const ordered_json& object) {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it) names.push_back(it.key());
    return names;
}

// Length in characters (code points), as a spreadsheet program counts a sheet name.
size_t code_points(const std::string& utf8) { return QString::fromStdString(utf8).toUcs4().size(); }

class LanguageTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { file_ = new ordered_json(load("json/language.json")); }
    static void TearDownTestSuite() {
        delete file_;
        file_ = nullptr;
    }
    static const ordered_json& table(const char* language) { return (*file_)[language]; }
    static std::string text(const char* language, const std::string& key) {
        const auto& t = table(language);
        auto it = t.find(key);
        return it == t.end() ? std::string("<missing ") + key + ">" : it->get<std::string>();
    }
    static ordered_json* file_;
};
ordered_json* LanguageTable::file_ = nullptr;

const char* const kLanguages[] = {"english", "german"};

// Option keys whose displayed texts are turned back into their keys through reverse entries.
std::vector<std::string> reverse_keys() {
    std::vector<std::string> keys = {"on", "off", "database_unencrypted", "database_password_encrypted",
                                     "database_username_encrypted"};
    for (int m = 1; m <= 12; ++m) keys.push_back(QString("month_%1").arg(m, 2, 10, QChar('0')).toStdString());
    return keys;
}

}  // namespace

TEST_F(LanguageTable, HoldsEnglishThenGermanEachNamingItself) {
    EXPECT_EQ(member_names(*file_), (std::vector<std::string>{"english", "german"}));
    for (const char* language : kLanguages) {
        ASSERT_TRUE(table(language).is_object()) << language;
        EXPECT_EQ(text(language, "language_name"), language);
        EXPECT_EQ(text(language, ""), "") << "the empty key must hold the empty text";
    }
}

TEST_F(LanguageTable, BothLanguagesHaveTheSameKeysAndNoEmptyText) {
    std::set<std::string> english_keys, german_keys;
    for (const char* language : kLanguages) {
        auto& keys = std::string(language) == "english" ? english_keys : german_keys;
        for (auto it = table(language).begin(); it != table(language).end(); ++it) {
            ASSERT_TRUE(it.value().is_string()) << language << " " << it.key();
            keys.insert(it.key());
            if (!it.key().empty()) {
                const auto value = QString::fromStdString(it.value().get<std::string>());
                EXPECT_FALSE(value.trimmed().isEmpty()) << language << ": empty text for " << it.key();
                EXPECT_EQ(value, value.trimmed()) << language << ": blanks around the text of " << it.key();
            }
        }
    }
    for (const auto& key : english_keys) EXPECT_TRUE(german_keys.count(key)) << "german lacks " << key;
    for (const auto& key : german_keys) EXPECT_TRUE(english_keys.count(key)) << "english lacks " << key;
}

// A choice in a combobox is turned back into its key through the table; after a language change a list
// may still show the other language's texts, so each table maps the texts of both languages.
TEST_F(LanguageTable, ReverseEntriesMapTheOptionTextsOfBothLanguagesBack) {
    for (const auto& key : reverse_keys()) {
        for (const char* shown_in : kLanguages) {
            const std::string shown = text(shown_in, key);
            for (const char* looked_up_in : kLanguages) {
                EXPECT_EQ(text(looked_up_in, shown), key)
                    << looked_up_in << " table, " << shown_in << " text \"" << shown << "\"";
            }
        }
    }
}

// Some lookups compare the shown text with the texts of a list of keys, first match wins; equal texts
// would make one option unreachable.
TEST_F(LanguageTable, TextsOfOneChoiceListDiffer) {
    const std::vector<std::vector<std::string>> lists = {
        {"name", "group", "project", "order", "process", "response_code", "response_text_templates", "open",
         "closed", "bookable", "not_bookable", "external_booking", "all"},
        {"book_sums", "book_by_date", "book_sums_subaccounts"},
        {"booked", "not_booked", "not_bookable", "external_booking"},
        {"on", "off"},
        {"light", "dark"},
        {"english", "german"},
        {"database_unencrypted", "database_password_encrypted", "database_username_encrypted"},
        {"month_01", "month_02", "month_03", "month_04", "month_05", "month_06", "month_07", "month_08",
         "month_09", "month_10", "month_11", "month_12"},
        {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"},
    };
    for (const char* language : kLanguages) {
        for (const auto& list : lists) {
            std::map<std::string, std::string> seen;
            for (const auto& key : list) {
                const auto [it, fresh] = seen.emplace(text(language, key), key);
                EXPECT_TRUE(fresh) << language << ": " << key << " and " << it->second << " read alike";
            }
        }
    }
}

// The correction buttons of a capture row read "+", "++", "−−" and "−", in this order; the tip names
// them as they read, not by the minutes they stand for.
TEST_F(LanguageTable, TheCorrectionTipNamesTheButtonsAsTheyRead) {
    static const QRegularExpression marks(QString::fromUtf8("(?<![+\\-−\\w])([+−]{1,2})(?![+\\-−\\w])"));
    for (const char* language : kLanguages) {
        const QString tip = QString::fromStdString(text(language, "tips_and_tricks_2"));
        QStringList named;
        for (auto it = marks.globalMatch(tip); it.hasNext();) {
            named.append(it.next().captured(1));
        }
        EXPECT_EQ(named, QString::fromUtf8("+ ++ −− −").split(' ')) << language << ": " << tip.toStdString();
        EXPECT_FALSE(tip.contains(QRegularExpression("[+-]\\d"))) << language << ": " << tip.toStdString();
    }
}

TEST_F(LanguageTable, SheetNamesOfTheExportAreValidWorksheetNames) {
    const char* const sheets[] = {"overview",
                                  "rate",
                                  "pivot_accounts_month_without_sub_accounts",
                                  "pivot_accounts_total_without_sub_accounts",
                                  "pivot_accounts_month_with_sub_accounts",
                                  "pivot_accounts_total_with_sub_accounts"};
    for (const char* language : kLanguages) {
        std::set<QString> folded;
        for (const char* key : sheets) {
            const std::string name = text(language, key);
            EXPECT_LE(code_points(name), 31u) << language << " " << key;
            EXPECT_EQ(name.find_first_of("[]:*?/\\"), std::string::npos) << language << " " << key;
            EXPECT_NE(name.front(), '\'') << language << " " << key;
            EXPECT_TRUE(folded.insert(QString::fromStdString(name).toCaseFolded()).second)
                << language << ": two sheets named " << name;
        }
    }
}

// Texts whose wording has to fit how they are shown or read.
TEST_F(LanguageTable, TextsSayWhatTheirPlaceNeeds) {
    // A refused hours text says which form is expected, in the language's own number form.
    EXPECT_NE(text("english", "nbr_for_hour_fields").find("1.5"), std::string::npos);
    EXPECT_NE(text("german", "nbr_for_hour_fields").find("1,5"), std::string::npos);
    for (const char* language : kLanguages) {
        // Information-table labels get ": " appended; one ending in a point would read "1.:".
        for (int n = 1; n <= 4; ++n) {
            const std::string label = text(language, "restore_step_" + std::to_string(n));
            EXPECT_NE(label.back(), '.') << language << " " << label;
        }
    }
}

// Texts that misled where they are shown: each fits every place that shows it.
TEST_F(LanguageTable, TextsFitEveryPlaceThatShowsThem) {
    // One button text opens a web link and reopens a closed account.
    EXPECT_EQ(text("english", "open_up"), "Open");
    EXPECT_EQ(text("german", "open_up"), "Öffnen");
    for (const char* language : kLanguages) {
        auto says = [language](const std::string& key) { return QString::fromStdString(text(language, key)); };
        // The hours message shows on the record page too, where no budget is typed.
        EXPECT_FALSE(says("nbr_for_hour_fields").contains("budget", Qt::CaseInsensitive)) << language;
        // The record page refuses these four in a response text, and takes a comma.
        const QString refused = says("response_text_not_allowed_characters");
        for (QChar c : {QChar(';'), QChar('#'), QChar('='), QChar('/')}) {
            EXPECT_TRUE(refused.contains(c)) << language << " " << QString(c).toStdString();
        }
        EXPECT_FALSE(refused.contains(',')) << language;
        // The account page and the import name just the characters the refusing text may not hold.
        const std::pair<const char*, QString> account_sets[] = {
            {"account_text_not_allowed_characters", account_input::reserved_characters()},
            {"group_not_allowed_characters", account_input::group_reserved_characters()}};
        for (const auto& [key, characters] : account_sets) {
            for (QChar c : QString("#=/;,")) {
                EXPECT_EQ(says(key).contains(c), characters.contains(c)) << language << " " << key << " " << c.toLatin1();
            }
        }
        // The legend explains the frame of every field the user fills in, the record's hours among them,
        // which must be filled.
        EXPECT_FALSE(says("fillable").contains("Optional", Qt::CaseInsensitive)) << language;
        // Deleting all data keeps the exported files; the warning says so.
        EXPECT_TRUE(says("delete_data_info").contains("export", Qt::CaseInsensitive)) << language;
    }
    // The sleep-mode steps: the restore takes the idle span off the account, so it is the choice of a
    // user who was away; one who was working closes the window, keeps the time and, since the break
    // goes on, starts the account again: the step says so itself, not only the next one. The break runs
    // from the moment the window opened, so only the time until then stays on the account.
    struct Steps {
        const char* language;
        const char* restore;
        const char* away;
        const char* working;
        const char* close;
        const char* restart;
        const char* kept_until;
        const char* break_since;
    } steps[] = {{"english", "restore", "away", "working", "close", "start the account again",
                  "until this window opened stays on the account", "since then counts as a break"},
                 {"german", "wiederherstellen", "weg", "gearbeitet", "schließe", "starte das Konto wieder",
                  "bis zum Öffnen dieses Fensters bleibt auf dem Konto", "seitdem zählt als Pause"}};
    for (const Steps& s : steps) {
        QStringList mention_restore, mention_working;
        for (int n = 1; n <= 4; ++n) {
            QString step = QString::fromStdString(text(s.language, "restore_step_" + std::to_string(n) + "_text"));
            if (step.contains(s.restore, Qt::CaseInsensitive)) {
                mention_restore.append(step);
            }
            if (step.contains(s.working, Qt::CaseInsensitive)) {
                mention_working.append(step);
            }
        }
        ASSERT_EQ(mention_restore.size(), 1) << s.language;
        EXPECT_TRUE(mention_restore[0].contains(s.away, Qt::CaseInsensitive)) << s.language;
        EXPECT_FALSE(mention_restore[0].contains(s.working, Qt::CaseInsensitive)) << s.language;
        ASSERT_EQ(mention_working.size(), 1) << s.language;
        EXPECT_TRUE(mention_working[0].contains(s.close, Qt::CaseInsensitive)) << s.language;
        EXPECT_TRUE(mention_working[0].contains(s.restart, Qt::CaseInsensitive)) << s.language;
        EXPECT_TRUE(mention_working[0].contains(s.kept_until)) << s.language;
        EXPECT_TRUE(mention_working[0].contains(s.break_since)) << s.language;
    }
}

// Nearly every German text says "du"; none says "Sie".
TEST_F(LanguageTable, GermanAddressesTheUserAsDu) {
    for (auto it = table("german").begin(); it != table("german").end(); ++it) {
        if (it->is_string()) {
            EXPECT_EQ(formal_address(QString::fromStdString(it->get<std::string>())), QStringList()) << it.key();
        }
    }
}

// Keys that the code builds from a pattern instead of naming them, so the source scan below cannot see
// them.
TEST_F(LanguageTable, HoldsTheKeysThatAreBuiltFromPatterns) {
    std::vector<std::string> keys = {"start",
                                     "reset",
                                     "correction",
                                     "restored",
                                     "min",
                                     "",
                                     "monday",
                                     "tuesday",
                                     "wednesday",
                                     "thursday",
                                     "friday",
                                     "saturday",
                                     "sunday",
                                     "database_unencrypted",
                                     "database_password_encrypted",
                                     "database_username_encrypted",
                                     "on",
                                     "off"};
    for (int m = 1; m <= 12; ++m) keys.push_back(QString("month_%1").arg(m, 2, 10, QChar('0')).toStdString());
    for (int n = 1; n <= 22; ++n) keys.push_back("release_note_text_" + std::to_string(n));
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) keys.push_back("tips_and_tricks_" + std::to_string(n));
    for (int n = 1; n <= 4; ++n) {
        keys.push_back("about_Tidrello_text_" + std::to_string(n));
        keys.push_back("restore_step_" + std::to_string(n));
        keys.push_back("restore_step_" + std::to_string(n) + "_text");
    }
    for (const char* tab : {"record", "booking", "recorded_times", "time_accounts", "settings"})
        keys.push_back(tab);
    for (const char* language : kLanguages) {
        for (const auto& key : keys)
            EXPECT_TRUE(table(language).contains(key)) << language << " lacks " << key;
    }
}

namespace {

// Every text the code shows is looked up as language_text("key"); this finds those keys in a source text.
std::vector<std::string> language_text_keys(const QString& source) {
    static const QRegularExpression lookup(R"re(\blanguage_text\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    std::vector<std::string> keys;
    for (auto it = lookup.globalMatch(source); it.hasNext();)
        keys.push_back(it.next().captured(1).toStdString());
    return keys;
}

}  // namespace

TEST(LanguageTextScan, FindsTheKeysOfEveryLookupForm) {
    const QString source = R"src(
        label->setText(language_text("ok"));
        auto t = language_text( "without_allocation" ) + language_text("");
        other_text("not_a_lookup"); my_language_text("neither");
        language_text(key_variable);
    )src";
    EXPECT_EQ(language_text_keys(source), (std::vector<std::string>{"ok", "without_allocation", ""}));
}

TEST_F(LanguageTable, EveryKeyTheCodeLooksUpExists) {
    int files = 0;
    for (const char* folder : {"core", "gui"}) {
        QDirIterator it(kSourceDir + "/" + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            for (const auto& key : language_text_keys(QString::fromUtf8(file.readAll()))) {
                for (const char* language : kLanguages) {
                    EXPECT_TRUE(table(language).contains(key))
                        << path.toStdString() << " looks up \"" << key << "\", missing in " << language;
                }
            }
        }
    }
    EXPECT_GT(files, 0);
}

// ---- style table ----------------------------------------------------------------------------------

namespace {

const std::vector<std::string> kStyleKeys = {"name",
                                             "background_color_grey",
                                             "font_color",
                                             "font_color_white",
                                             "font_color_black",
                                             "btn_color_grey",
                                             "btn_hover_color_grey",
                                             "highlight_color_grey",
                                             "highlight_color_yellow",
                                             "highlight_color_green",
                                             "caution_color_red",
                                             "header_color_blue",
                                             "info_color_light_blue",
                                             "selected_color_grey",
                                             "frame_hover_color_grey",
                                             "cbox_color_grey",
                                             "titlebar_color",
                                             "window_border_color",
                                             "recording_color_green",
                                             "pause_color_orange"};

struct Rgb {
    double r, g, b;
};

// "#RRGGBB", the form our style file uses for every colour.
std::optional<Rgb> parse_hex(const std::string& text) {
    static const QRegularExpression form("^#[0-9A-Fa-f]{6}$");
    const QString q = QString::fromStdString(text);
    if (!form.match(q).hasMatch()) return std::nullopt;
    const unsigned value = q.mid(1).toUInt(nullptr, 16);
    return Rgb{((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}

double relative_luminance(const Rgb& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const Rgb& a, const Rgb& b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class StyleTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { file_ = new ordered_json(load("json/style.json")); }
    static void TearDownTestSuite() {
        delete file_;
        file_ = nullptr;
    }
    static ordered_json* file_;
};
ordered_json* StyleTable::file_ = nullptr;

}  // namespace

TEST(ContrastFormula, MatchesKnownRatios) {
    EXPECT_NEAR(contrast(*parse_hex("#000000"), *parse_hex("#FFFFFF")), 21.0, 1e-9);
    EXPECT_NEAR(contrast(*parse_hex("#777777"), *parse_hex("#FFFFFF")), 4.48, 0.01);
    EXPECT_NEAR(contrast(*parse_hex("#FFFFFF"), *parse_hex("#777777")), 4.48, 0.01);
    EXPECT_FALSE(parse_hex("#12345").has_value());
    EXPECT_FALSE(parse_hex("red").has_value());
    EXPECT_FALSE(parse_hex("#GG0000").has_value());
}

TEST_F(StyleTable, HoldsLightAndDarkWithEveryKey) {
    const auto styles = member_names(*file_);
    EXPECT_EQ(styles, (std::vector<std::string>{"light", "dark"}));
    for (const auto& style : styles) {
        const auto& table = (*file_)[style];
        EXPECT_EQ(member_names(table), kStyleKeys) << style;
        EXPECT_EQ(table.value("name", std::string()), style) << "a style names itself";
        for (const auto& key : kStyleKeys) {
            if (key == "name") continue;
            ASSERT_TRUE(table.contains(key) && table[key].is_string()) << style << " " << key;
            EXPECT_TRUE(parse_hex(table[key].get<std::string>()).has_value())
                << style << " " << key << " = " << table[key].dump();
        }
    }
}

// Text must stay readable on every background its role puts it on: 4.5:1 for normal text; 3:1 where the
// text is a large glyph or a momentary state (close marks on red under the pointer, the bold warning
// title on red, the pressed button, the large study countdown, the underlined sign-up links).
TEST_F(StyleTable, TextIsReadableOnTheBackgroundsItsRoleNames) {
    struct Pair {
        const char* text;
        const char* background;
        double minimum;
        const char* where;
    } pairs[] = {
        {"font_color", "background_color_grey", 4.5, "labels, entries, text boxes"},
        {"font_color", "btn_color_grey", 4.5, "buttons, unselected notebook tabs"},
        {"font_color", "btn_hover_color_grey", 4.5, "button under the pointer"},
        {"font_color", "cbox_color_grey", 4.5, "combobox fields"},
        {"font_color", "selected_color_grey", 4.5, "selected rows, active menu entries"},
        {"font_color", "frame_hover_color_grey", 4.5, "list row under the pointer"},
        {"font_color", "titlebar_color", 4.5, "work-window title bars, neutral status bar"},
        {"font_color", "recording_color_green", 4.5, "status while recording"},
        {"font_color", "pause_color_orange", 4.5, "status during a break"},
        {"font_color", "info_color_light_blue", 4.5, "information and confirmation dialog titles"},
        {"font_color", "highlight_color_yellow", 4.5, "highlighted labels under a tooltip"},
        {"font_color_white", "header_color_blue", 4.5, "header bands, selected notebook tab"},
        {"font_color_black", "highlight_color_yellow", 4.5, "reminder rows, yellow dialogs"},
        {"font_color_black", "info_color_light_blue", 4.5, "study timer block"},
        {"highlight_color_grey", "background_color_grey", 4.5, "secondary text, information marks"},
        {"caution_color_red", "background_color_grey", 4.5, "warnings and error texts"},
        {"highlight_color_green", "background_color_grey", 4.5, "success marks"},
        {"header_color_blue", "background_color_grey", 3.0, "underlined link labels of the sign-up"},
        {"caution_color_red", "info_color_light_blue", 3.0, "expired study countdown"},
        {"font_color", "caution_color_red", 3.0, "close mark under the pointer, delete-data title"},
        {"font_color_black", "caution_color_red", 3.0, "reminder close mark under the pointer"},
        {"font_color", "highlight_color_grey", 3.0, "pressed button"},
    };
    for (auto it = file_->begin(); it != file_->end(); ++it) {
        for (const auto& p : pairs) {
            const auto fg = parse_hex(it.value().value(p.text, std::string()));
            const auto bg = parse_hex(it.value().value(p.background, std::string()));
            ASSERT_TRUE(fg && bg) << it.key() << ": " << p.text << " on " << p.background;
            EXPECT_GE(contrast(*fg, *bg), p.minimum)
                << it.key() << ": " << p.text << " on " << p.background << " (" << p.where << ")";
        }
    }
}

// A true dark style: dark surfaces under light text; the light style the other way round.
TEST_F(StyleTable, DarkIsDarkAndLightIsLight) {
    const auto luminance = [this](const char* style, const char* key) {
        return relative_luminance(*parse_hex((*file_)[style][key].get<std::string>()));
    };
    for (const char* surface :
         {"background_color_grey", "btn_color_grey", "cbox_color_grey", "titlebar_color"}) {
        EXPECT_LT(luminance("dark", surface), 0.05) << surface;
        EXPECT_GT(luminance("light", surface), 0.6) << surface;
    }
    EXPECT_GT(luminance("dark", "font_color"), 0.6);
    EXPECT_LT(luminance("light", "font_color"), 0.05);
}
