/*
 * Pins the rules that account dialog input goes through before anything is stored: names, response
 * templates, hours, expiration dates, suggested names and pasted reference data. Most tests walk a
 * table of inputs and expected results and print the failing input. Refusals come back as
 * std::nullopt from the parsers, while check_new_account_input turns this round and returns a
 * message key for a refusal and std::nullopt for acceptance. The last test runs that check as a
 * whole and fixes which refusal wins when several apply.
 */
#include <gtest/gtest.h>

#include "core/account_input.h"

using namespace account_input;

namespace {

// An underscore counts only as a single separator between two digits, so "1_000" is a number while
// "1__0", "_1", "1_" and "1_.5" are not. Surrounding spaces are ignored, but a space inside, as in
// "1 2", makes it a plain name. An exponent needs digits on both sides: "1e3" passes, "1e" and
// "e3" do not.
TEST(AccountInput, NamesThatReadAsNumbers) {
    struct Case {
        const char* name;
        bool number;
    } cases[] = {
        {"2024", true}, {" 12 ", true},     {"-3", true},   {"+3", true},           {"1.5", true},
        {".5", true},   {"5.", true},       {"1e3", true},  {"1E-3", true},         {"1_000", true},
        {"NaN", true},  {"Infinity", true}, {"-inf", true}, {"\u0664\u0662", true},  // Arabic-Indic 42
        {"12a", false}, {"1.2.3", false},   {"U1", false},  {"1__0", false},        {"_1", false},
        {"1_", false},  {"1_.5", false},    {"1e", false},  {".", false},           {"", false},
        {"e3", false},  {"nan1", false},    {"1 2", false}, {"Infinit", false},     {"--1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reads_as_number(QString::fromUtf8(c.name)), c.number) << c.name;
    }
}

// The texts of both languages are reserved at once, since the function gets no language. Case and
// surrounding spaces count, and the empty name is reserved too, which is why a missing name is
// later refused with the same key as "Zeitkonto".
TEST(AccountInput, ReservedNamesAreExact) {
    for (const char* name : {"", "Zeitkonto", "Neues Hauptkonto", "Time account", "New main-account",
                             "Ohne Zuordnung", "Without allocation"}) {
        EXPECT_TRUE(is_reserved_name(name)) << name;
    }
    for (const char* name : {"zeitkonto", "Without Allocation", " Zeitkonto", "Time account "}) {
        EXPECT_FALSE(is_reserved_name(name)) << name;
    }
}

// Pieces are split at ";" and only the first of equal ones stays, with case deciding equality. An
// empty piece counts as a piece: "a;b;a;;" splits into a, b, a and two empty ones, which leaves a,
// b and one empty piece, hence "a;b;". When nothing but blanks is left, as with ";;", the marker "
// - " is stored.
TEST(AccountInput, TemplatesKeepEachPieceOnce) {
    struct Case {
        const char* input;
        const char* stored;
    } cases[] = {
        {"a;b;a", "a;b"}, {"a;;b;", "a;;b"}, {"a;b;a;;", "a;b;"}, {" - ", " - "}, {"   ", " - "},
        {"", " - "},      {";", " - "},      {";;", " - "},       {"a", "a"},     {"A;a", "A;a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalise_response_texts(c.input).toStdString(), c.stored) << c.input;
    }
    EXPECT_EQ(marker_if_blank(" \t").toStdString(), " - ");
    // Text with any content is returned untouched, including its outer spaces.
    EXPECT_EQ(marker_if_blank(" x ").toStdString(), " x ");
}

// The language decides which sign is the decimal and which the thousands separator. The range runs
// from 0 to 1000000 inclusive, and text that overflows a double, such as "1e400", is refused like
// a non-number.
TEST(AccountInput, HoursInTheInterfaceLanguage) {
    struct Case {
        const char* text;
        const char* language;
        std::optional<double> hours;
    } cases[] = {
        {"1,5", "german", 1.5},
        {"1.234,5", "german", 1234.5},
        {"0", "german", 0.0},
        {"1.5", "english", 1.5},
        {"1,234.5", "english", 1234.5},
        {" 7 ", "english", 7.0},
        {"1000000", "english", 1e6},
        // A German reader typing the English form gets a refusal, not ten times the hours.
        {"1.5", "german", std::nullopt},
        {"1,5", "english", std::nullopt},
        {"-1", "english", std::nullopt},
        {"abc", "english", std::nullopt},
        {"NaN", "english", std::nullopt},
        {"Infinity", "english", std::nullopt},
        {"1e400", "english", std::nullopt},
        {"1000001", "english", std::nullopt},
        {"", "english", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_available_hours(c.text, c.language), c.hours) << c.text << " " << c.language;
    }
}

TEST(AccountInput, ExpirationDateFromThePickers) {
    // The table maps both ways, so a month text leads to its key "month_03" and from there to 3.
    TextTable german{
        {"month_03", "März"}, {"März", "month_03"}, {"month_02", "Februar"}, {"Februar", "month_02"}};
    EXPECT_EQ(expiration_date("2030", "März", "31", german), QDate(2030, 3, 31));
    EXPECT_EQ(expiration_date("2030", "März", "05", german), QDate(2030, 3, 5));
    // One empty picker is enough to get 2000-01-01, the date that stands for no expiration. An
    // impossible or unreadable date gives std::nullopt instead, so callers must keep the two
    // apart.
    for (auto [year, month, day] : {std::tuple{"", "März", "1"}, {"2030", "", "1"}, {"2030", "März", ""}}) {
        EXPECT_EQ(expiration_date(year, month, day, german), QDate(2000, 1, 1));
    }
    EXPECT_EQ(expiration_date("2028", "Februar", "29", german), QDate(2028, 2, 29));
    EXPECT_EQ(expiration_date("2027", "Februar", "29", german), std::nullopt);
    EXPECT_EQ(expiration_date("2030", "Mars", "1", german), std::nullopt);
    // A table without reverse entries still finds the month by its text.
    EXPECT_EQ(month_of_name("März", TextTable{{"month_03", "März"}}), 3);
    EXPECT_EQ(days_in_month(2, 2028), 29);
    EXPECT_EQ(days_in_month(2, 2027), 28);
    // Without a year February has 29 days, so the leap day can still be picked; expiration_date
    // refuses it once a year such as 2027 is known.
    EXPECT_EQ(days_in_month(2, std::nullopt), 29);
    EXPECT_EQ(days_in_month(4, std::nullopt), 30);
    EXPECT_EQ(days_in_month(12, 2027), 31);
    EXPECT_TRUE(is_no_date(QDate(2000, 1, 1)));
    // Only the exact day is the marker, so another date in 2000 remains a real one.
    EXPECT_FALSE(is_no_date(QDate(2000, 6, 1)));
}

TEST(AccountInput, DefaultSubAccountNameIsTheFirstFree) {
    EXPECT_EQ(default_sub_account_name({}).toStdString(), "U1");
    EXPECT_EQ(default_sub_account_name({"U1", "U2"}).toStdString(), "U3");
    // Gaps are filled first: with only "U2" taken the suggestion is "U1", not "U3".
    EXPECT_EQ(default_sub_account_name({"U2"}).toStdString(), "U1");
    QStringList all;
    for (int i = 1; i <= 1000; ++i) {
        all.append("U" + QString::number(i));
    }
    EXPECT_EQ(default_sub_account_name(all).toStdString(), "U1001");
    all.append("U1001");
    // The search ends at U1001 and returns it even when taken, so the result is a suggestion and
    // not a guarantee of a free name.
    EXPECT_EQ(default_sub_account_name(all).toStdString(), "U1001");
}

TEST(AccountInput, ReferenceDataFromTheClipboard) {
    auto read = [](const char* text) {
        return parse_reference_data(QString::fromUtf8(text), "project_no", "order_no", "operation_no",
                                    "confirmation_no");
    };
    EXPECT_EQ(
        read(
            R"({"project_no": "P1", "order_no": "", "operation_no": "Gr\u00fc\u00dfe", "confirmation_no": "C"})"),
        (ReferenceData{"P1", "", "Grüße", "C"}));
    // Further keys are ignored, other orders accepted.
    EXPECT_EQ(
        read(R"({"x": 1, "confirmation_no": "C", "operation_no": "O", "order_no": "R", "project_no": "P"})"),
        (ReferenceData{"P", "R", "O", "C"}));
    // Values that are not strings become text: 12 turns into "12", true into "true" and null into
    // an empty string. A missing key, in contrast, refuses the whole input.
    EXPECT_EQ(read(R"({"project_no": 12, "order_no": null, "operation_no": true, "confirmation_no": "C"})"),
              (ReferenceData{"12", "", "true", "C"}));
    for (const char* bad : {"", "no json", "[1, 2]", "12", "\"text\"", "null", "true",
                            R"({"project_no": "P", "order_no": "R", "operation_no": "O"})"}) {
        EXPECT_EQ(read(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(parse_reference_data(R"({"a": "1", "b": "2", "c": "3", "d": "4"})", "a", "b", "c", "d"),
              (ReferenceData{"1", "2", "3", "4"}));
    EXPECT_EQ(clipboard_example("project_no", "order_no", "operation_no", "confirmation_no").toStdString(),
              R"({"project_no":"111", "order_no":"222", "operation_no":"333", "confirmation_no":"444"})");
}

TEST(AccountInput, ChecksInTheirOrder) {
    struct Case {
        const char* modus;
        const char* name;
        const char* group;
        const char* description;
        const char* hours;
        std::optional<QString> key;
    } cases[] = {
        {"new_main", "Project", " - ", " - ", "0", std::nullopt},
        {"new_main", "", " - ", " - ", "0", "no_falid_name"},
        {"new_sub", "Without allocation", " - ", " - ", "0", "no_falid_name"},
        {"edit_main", "Zeitkonto", " - ", " - ", "x", "no_falid_name"},
        {"new_main", "   ", " - ", " - ", "0", "not_only_spaces"},
        {"new_main", "2024", " - ", " - ", "0", "not_only_numbers"},
        {"new_main", "nan", " - ", " - ", "0", "not_only_numbers"},
        {"new_main", "Taken", " - ", " - ", "0", "name_already_exists"},
        // A main account is tested for a number first, a sub-account for a sibling of that name first.
        {"new_main", "42", " - ", " - ", "0", "not_only_numbers"},
        {"new_sub", "42", " - ", " - ", "0", "name_already_exists"},
        {"edit_sub", "1e3", " - ", " - ", "0", "not_only_numbers"},
        // Each refusal names the characters of its own set: a group refuses "," too, other texts do not.
        {"new_main", "Project", "A,B", " - ", "0", "group_not_allowed_characters"},
        {"new_main", "Project", "#1", " - ", "0", "group_not_allowed_characters"},
        {"new_main", "Pro/ject", "A,B", " - ", "0", "group_not_allowed_characters"},
        {"new_main", "Pro/ject", " - ", " - ", "0", "account_text_not_allowed_characters"},
        {"new_main", "Project", " - ", "a=b", "0", "account_text_not_allowed_characters"},
        {"new_main", "Project, part 2", "A;B", "a;b, c", "0", std::nullopt},
        {"new_main", "Project", " - ", " - ", "-1", "nbr_for_hour_fields"},
        {"new_main", "Project", " - ", " - ", "abc", "nbr_for_hour_fields"},
        {"new_main", "Project", " - ", " - ", "2000000", "nbr_for_hour_fields"},
        {"new_sub", "Project", " - ", " - ", "1.5", std::nullopt},
    };
    for (const Case& c : cases) {
        // The name is passed twice, as the account name and as the first of the general texts,
        // which is how "Pro/ject" ends in account_text_not_allowed_characters. The taken names
        // hold "1e3x" and not "1e3", so the edit_sub case gets past the sibling test and reaches
        // the number test.
        CheckInput input{
            c.modus, c.name, {c.group}, {c.name, c.description}, c.hours, {"Taken", "42", "1e3x"}, "english"};
        EXPECT_EQ(check_new_account_input(input), c.key) << c.modus << " " << c.name;
    }
}

}  // namespace
