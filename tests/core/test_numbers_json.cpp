/*
 * Checks the number helpers and the JSON helpers, which share no state and are tested apart. The
 * number tests cover rounding, display and input in the interface language, and the stored form
 * that does not depend on it. The JSON tests cover writing on one line, reading a whole text, and
 * parse_records, which hands records to a callback while it is still reading. Its result says why
 * the reading ended, and for some endings also at which member and with what part of a record, so
 * the tests check the reason together with the number of records already handed over.
 */
#include <gtest/gtest.h>

#include "core/json_util.h"
#include "core/numbers.h"

// Exact halves such as 2.25 and 0.125 show the rule, going to 2.2 and 0.12. A negative value that
// rounds to zero loses its sign: -0.04 gives 0.0.
TEST(Numbers, RoundsHalvesToEven) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.25, 1, "2.2"}, {2.35, 1, "2.4"},  {0.5, 0, "0"},     {1.5, 0, "2"},    {2.5, 0, "2"},
        {12.5, 0, "12"},  {0.125, 2, "0.12"}, {1.0005, 3, "1.000"}, {-2.25, 1, "-2.2"}, {-0.04, 1, "0.0"},
        {8.3333333, 3, "8.333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers::fixed_c(c.value, c.decimals).toStdString(), c.text) << c.value;
    }
    EXPECT_DOUBLE_EQ(numbers::round_half_even(2.25, 1), 2.2);
}

// Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is 0.30000000000000004 and counts
// as 0.3, one decimal. Zeros after the point are not significant digits, so 1 / 3600 =
// 0.000277777777777778 has 3 + 15 = 18 decimals.
TEST(Numbers, DecimalsANumberCarriesAtFifteenSignificantDigits) {
    struct Case {
        double value;
        int decimals;
    } cases[] = {
        {1.25, 2}, {40, 0}, {0, 0}, {-2.5, 1}, {165.3846, 4}, {165.3845999999999, 4}, {0.1 + 0.2, 1},
        {1.0 / 3, 15}, {1.0 / 3600, 18}, {1e-5, 5}, {1234567.5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers::decimals_of(c.value), c.decimals) << c.value;
    }
}

// The number of decimals is an upper limit: zeros at the end fall away, as in 33 and 7,5. There is
// no digit grouping here, unlike in the month summary.
TEST(Numbers, FormatsInTheInterfaceLanguage) {
    EXPECT_EQ(numbers::format_for_language(1234.5, 1, "german").toStdString(), "1234,5");
    EXPECT_EQ(numbers::format_for_language(7.5, 3, "german").toStdString(), "7,5");
    EXPECT_EQ(numbers::format_for_language(33.0, 1, "english").toStdString(), "33");
    EXPECT_EQ(numbers::format_for_language(2.25, 1, "english").toStdString(), "2.2");
    EXPECT_EQ(numbers::format_for_language(1.23456, 3, "english").toStdString(), "1.235");
}

TEST(Numbers, ParsesStrictlyInTheInterfaceLanguage) {
    EXPECT_EQ(numbers::parse_for_language("1,5", "german"), 1.5);
    // Blanks around the number are accepted.
    EXPECT_EQ(numbers::parse_for_language(" 2,25 ", "german"), 2.25);
    EXPECT_EQ(numbers::parse_for_language("1.5", "english"), 1.5);
    // A German reader typing the English form must not get 15 hours.
    EXPECT_FALSE(numbers::parse_for_language("1.5", "german").has_value());
    EXPECT_FALSE(numbers::parse_for_language("abc", "english").has_value());
    EXPECT_FALSE(numbers::parse_for_language("", "english").has_value());
    // C's strtod would read this as infinity; here it is refused like any other word.
    EXPECT_FALSE(numbers::parse_for_language("inf", "english").has_value());
}

TEST(Numbers, StoredNumbersUseTheCForm) {
    EXPECT_EQ(numbers::to_stored(8.0).toStdString(), "8.0");
    EXPECT_EQ(numbers::to_stored(2.5).toStdString(), "2.5");
    // A whole number still gets its decimal, and the separator is a point whatever the interface
    // language.
    EXPECT_EQ(numbers::to_stored(80).toStdString(), "80.0");
    EXPECT_EQ(numbers::from_stored("8.0"), 8.0);
    EXPECT_FALSE(numbers::from_stored("8,0").has_value());
}

TEST(Json, PlainFormIsOneLineWithEscapes) {
    // The ordered type keeps members as they were put in, so z is written before a.
    ordered_json value = ordered_json::object();
    value["z"] = "1";
    value["a"] = "Grüße \"x\"";
    value["list"] = {"a", "b"};
    EXPECT_EQ(json_util::dump_plain(value), R"({"z": "1", "a": "Gr\u00fc\u00dfe \"x\"", "list": ["a", "b"]})");
}

TEST(Json, ReadKeepsFileOrderAndRefusesBrokenText) {
    auto value = json_util::parse(R"({"b": "1", "a": "2", "c": {"y": 1, "x": 2}})");
    ASSERT_TRUE(value.has_value());
    std::vector<std::string> keys;
    for (const auto& item : value->items()) {
        keys.push_back(item.key());
    }
    // Sorted keys would give a, b, c. The nested object below keeps its order too, y before x.
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(json_util::dump_plain((*value)["c"]), R"({"y": 1, "x": 2})");
    // Text that is cut off or empty gives no value and throws nothing, so callers have to test the
    // result before using it.
    EXPECT_FALSE(json_util::parse("{\"a\": ").has_value());
    EXPECT_FALSE(json_util::parse("").has_value());
}

// Records are handed one at a time in file order, holding only the kept members; the reading ends at the
// first value that is no flat record, as soon as it begins, and says which.
TEST(Json, RecordsComeOneAtATimeWithTheKeptMembersOnly) {
    using json_util::RecordsFound;
    const std::vector<std::string> kept = {"a", "b"};
    std::vector<std::pair<std::string, std::string>> handed;
    // Returning true asks for the next record. The name and the record are handed over as rvalues,
    // so the callback may move from them.
    auto take_all = [&](std::string&& name, ordered_json&& record) {
        handed.emplace_back(std::move(name), json_util::dump_plain(record));
        return true;
    };
    // In r1 the second "a" replaces the value of the first but keeps its place before "b", and x
    // is dropped as not kept. An empty record is handed over as well, and null counts as a flat
    // value.
    const QByteArray text =
        R"({"r1": {"a": 1, "x": true, "b": "t", "a": "again"}, "r2": {}, "r3": {"b": null}})";
    EXPECT_EQ(json_util::parse_records(text, kept, take_all).found, RecordsFound::records);
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{
                          {"r1", R"({"a": "again", "b": "t"})"}, {"r2", "{}"}, {"r3", R"({"b": null})"}}));

    int calls = 0;
    // The first call raises calls to 1 and returns false, which ends the reading though two more
    // records follow.
    auto take_one = [&](std::string&&, ordered_json&&) { return ++calls < 1; };
    EXPECT_EQ(json_util::parse_records(text, kept, take_one).found, RecordsFound::stopped);
    EXPECT_EQ(calls, 1);

    struct Case {
        const char* text;
        RecordsFound found;
        std::size_t handed;
    };
    // Where the text breaks after r1, that record has already been handed over. A caller must
    // therefore not take the records as final before the result is RecordsFound::records.
    const Case cases[] = {
        {R"({"r1": {"a": 1}, "r2": {"a": 2)", RecordsFound::not_json, 1},
        {R"({"r1": {"a": 1}} x)", RecordsFound::not_json, 1},
        {"", RecordsFound::not_json, 0},
        {R"([{"a": 1}])", RecordsFound::not_object, 0},
        {"3", RecordsFound::not_object, 0},
        {R"({"r1": {"a": 1}, "r2": [)", RecordsFound::record_not_object, 1},
        {R"({"r1": 5})", RecordsFound::record_not_object, 0},
        // Nothing after the opening bracket is read.
        {R"({"r1": {"a": 1, "x": 2, "b": [)", RecordsFound::nested, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // take_all appends to this list by reference, so records of the case before would be
        // counted too.
        handed.clear();
        json_util::RecordsRead read = json_util::parse_records(c.text, kept, take_all);
        EXPECT_EQ(read.found, c.found);
        EXPECT_EQ(handed.size(), c.handed);
        if (c.found == RecordsFound::nested) {
            EXPECT_EQ(read.member, "b");
            // The unfinished record is not handed to the callback but comes back in the result,
            // holding the kept members read so far; x is missing as it was not kept.
            EXPECT_EQ(json_util::dump_plain(read.partial_record), R"({"a": 1})");
        }
    }
}

// The reading ends within the first name or kept value past its limit, whatever follows, and says what it
// was by where it stands; texts count as a Qt text counts them. A NUL byte ends no text: it is no JSON.
TEST(Json, RecordsReadingEndsWithinTheFirstTextOrNumberPastItsLimit) {
    using json_util::RecordsFound;
    const std::vector<std::string> kept = {"a"};
    // Texts may have 5 units and numbers 3 characters, where sign, point and exponent count: 123
    // passes, -1.5 and 1e+5 have four. Four letters and a character outside the BMP make 4 + 2 = 6
    // units, one too many.
    const json_util::TokenLimits limits{5, 3};
    std::size_t handed = 0;
    auto take = [&](std::string&&, ordered_json&&) {
        ++handed;
        return true;
    };
    struct Case {
        const char* what;
        // A QByteArray carries its length, which the cases with a NUL byte need: a plain C string
        // would end there.
        QByteArray text;
        RecordsFound found;
        std::size_t handed = 0;
    };
    // The limits apply to values of kept members. An overlong name, or an overlong text where a
    // record or the whole object should stand, is reported by its place instead, as
    // record_not_object or not_object.
    const Case cases[] = {
        {"texts and numbers at the limits", R"({"r1": {"a": "12345", "b": 123, "c": true, "d": false}})",
         RecordsFound::records, 1},
        {"escapes count once", R"({"r1": {"a": "\u00e9\n\"\\\u0041"}})", RecordsFound::records, 1},
        {"a text one longer", R"({"r1": {"a": 1}, "r2": {"x": 1, "a": "123456"}})",
         RecordsFound::text_too_long, 1},
        {"a character outside the BMP counts two", "{\"r1\": {\"a\": \"1234\xF0\x9F\x98\x80\"}}",
         RecordsFound::text_too_long},
        {"the same as escapes", R"({"r1": {"a": "1234\ud83d\ude00"}})", RecordsFound::text_too_long},
        {"a number one longer", R"({"r1": {"a": -1.5}})", RecordsFound::number_too_long},
        {"an exponent one longer", R"({"r1": {"a": 1e+5}})", RecordsFound::number_too_long},
        // A value that is never built into a record is read whatever its length.
        {"a long text of a member left unread", R"({"r1": {"b": "123456789", "a": "12345"}})",
         RecordsFound::records, 1},
        {"a long number of a member left unread", R"({"r1": {"b": -1.2345e+300, "a": 1}})", RecordsFound::records, 1},
        {"a member's name", R"({"r1": {"abcdef": 1}})", RecordsFound::record_not_object},
        {"a record that is such a text", R"({"r1": "abcdef"})", RecordsFound::record_not_object},
        {"a record's name", R"({"abcdef": {}})", RecordsFound::not_object},
        {"the whole text", R"("abcdef")", RecordsFound::not_object},
        {"a number the parser refuses first", R"({"r1": {"a": 00000}})", RecordsFound::not_json},
        {"a NUL byte after the end", QByteArray(R"({"r1": {}})") + '\0', RecordsFound::not_json, 1},
        {"text after such a NUL byte", QByteArray(R"({"r1": {}})") + '\0' + "x", RecordsFound::not_json, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handed = 0;
        json_util::RecordsRead read = json_util::parse_records(c.text, kept, take, limits);
        EXPECT_EQ(read.found, c.found);
        EXPECT_EQ(handed, c.handed);
        if (c.found == RecordsFound::text_too_long || c.found == RecordsFound::number_too_long) {
            EXPECT_EQ(read.member, "a");
        }
    }
    // Here b is kept too, so its six characters end the reading, and the result still holds the a
    // read before it.
    const json_util::RecordsRead partial =
        json_util::parse_records(R"({"r1": {"a": 1, "b": "123456"}})", {"a", "b"}, take, limits);
    EXPECT_EQ(partial.member, "b");
    EXPECT_EQ(json_util::dump_plain(partial.partial_record), R"({"a": 1})");

    // However long the value, the reading goes no further into it than the limit: the work is bounded
    // by the limit, not by the text's size.
    const QByteArray head = R"({"r1": {"a": )";
    for (const QByteArray& value :
         {"\"" + QByteArray(8 * 1024 * 1024, 'x') + "\"}}", QByteArray(8 * 1024 * 1024, '1') + "}}"}) {
        json_util::RecordsRead read = json_util::parse_records(head + value, kept, take, limits);
        EXPECT_TRUE(read.found == RecordsFound::text_too_long || read.found == RecordsFound::number_too_long);
        // The 1 is the opening quote and the 6 the first character past the limit of 5. With the
        // 13 bytes of head that allows 20 bytes out of more than 8 million; the number has to stop
        // sooner still, at its fourth digit.
        EXPECT_LE(read.bytes_read, static_cast<std::size_t>(head.size() + 1 + 6));
    }
}
