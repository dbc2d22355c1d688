// The texts the booking tab hands to the outside booking system, and the booking-link file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include "core/app.h"
#include "core/booking_link.h"
#include "support/app_fixture.h"

namespace {

ordered_json links_with(std::initializer_list<std::pair<const char*, const char*>> pieces) {
    // Starts from the complete defaults, so the default sequence stays in force and a piece that a
    // test does not name is empty.
    ordered_json links = booking::default_link_dict();
    for (const auto& [key, value] : pieces) {
        links[key] = value;
    }
    return links;
}

TEST(BookingTexts, HoursFollowTheInterfaceLanguage) {
    struct Case {
        double hours;
        const char* english;
        const char* german;
    } cases[] = {
        {7.5, "7.5", "7,5"},          {8, "8", "8"},
        {0.1236, "0.124", "0,124"},   {1234.5678, "1,234.57", "1.234,57"},
        {0.0004, "0", "0"},           {2.25, "2.25", "2,25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(booking::hours_text(c.hours, "english"), c.english) << c.hours;
        EXPECT_EQ(booking::hours_text(c.hours, "german"), c.german) << c.hours;
    }
}

// An empty text, one of blanks and the marker " - " all count as nothing and take their "__"
// separator with them, so no result starts or ends with one. The hours stay in every case. Commas
// inside a text are left alone.
TEST(BookingTexts, CombinedCopyLeavesOutEmptyTextAndCode) {
    struct Case {
        const char* text;
        const char* hours;
        const char* code;
        const char* expected;
    } cases[] = {
        {"T", "2.25", "C", "T__2.25__C"},
        {"T", "2.25", " - ", "T__2.25"},
        {" - ", "7,5", "C-17", "7,5__C-17"},
        {" - ", "8", " - ", "8"},
        {"", "8", "", "8"},
        {"   ", "8", "C", "8__C"},
        {"Review, part 2", "1,234.57", "4711", "Review, part 2__1,234.57__4711"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(booking::clipboard_text(c.text, c.hours, c.code), c.expected) << c.text << "|" << c.code;
    }
}

TEST(BookingLinks, SequenceComposesEncodedValuesBetweenFixedPieces) {
    ordered_json links = links_with({{"booking_url_1", "https://book.example.com/entry?"},
                                     {"booking_url_2", "user=me"},
                                     {"booking_url_3", "&code="},
                                     {"booking_url_4", "&hours="},
                                     {"booking_url_5", "&text="},
                                     {"booking_url_6", "&done=1"}});
    // The fixed pieces go in unchanged while code, hours and text are percent-encoded as UTF-8. A
    // space becomes %20, the slash %2F, the decimal comma %2C and Ü the two bytes %C3%9C; letters,
    // digits and ~ _ . - stay. Without this a value holding & or = could be taken for another
    // parameter.
    EXPECT_EQ(booking::compose_url(links, "C 1/2", "7,5", QString::fromUtf8("Überprüfung ~a_b.c-d")),
              "https://book.example.com/entry?user=me&code=C%201%2F2&hours=7%2C5"
              "&text=%C3%9Cberpr%C3%BCfung%20~a_b.c-d&done=1");
    // The marker and blank texts are sent empty.
    EXPECT_EQ(booking::compose_url(links, " - ", "8", "  "),
              "https://book.example.com/entry?user=me&code=&hours=8&text=&done=1");
}

TEST(BookingLinks, OwnKeysAndValuesOfOtherTypesAreInsertedAsTheyStand) {
    ordered_json links = booking::default_link_dict();
    links["booking_url_1"] = "https://b.example/";
    links["tenant"] = "acme/";
    links["page"] = 3;
    links["booking_url_sequence"] = {"booking_url_1", "tenant", "page", "missing", "hours"};
    EXPECT_EQ(booking::compose_url(links, "C", "1.5", "T"), "https://b.example/acme/31.5");

    // The sequence alone decides what is inserted, so a piece that is set gives nothing without
    // it.
    ordered_json no_sequence = ordered_json::object();
    no_sequence["booking_url_1"] = "https://b.example/";
    EXPECT_EQ(booking::compose_url(no_sequence, "C", "1", "T"), "");
    // All pieces empty: an empty URL, which counts as failed.
    EXPECT_EQ(booking::compose_url(booking::default_link_dict(), " - ", "", " - "), "");
}

TEST(BookingLinks, OnlyHttpAndHttpsWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://book.example.com/entry?code=C%201", true},
        {"http://localhost:8080/b", true},
        {"HTTPS://Book.Example.com/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"tidrello://book?x=1", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"http:/relative/path", false},
        {"//book.example.com/entry", false},
        {"https://book example.com/", false},
        {"https://book.example.com/%zz", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(booking::openable_url(c.url), c.openable) << c.url;
    }
}

// With "on" the seconds become milliseconds, so "0.5" gives 500 and " 3 " gives 3000 with its
// blanks ignored. Text that is no number, a negative one, nan or one as large as 1e9 falls back to
// 2000, while 0 is accepted as no wait. With "off" the result is 0 whatever the seconds say.
TEST(BookingLinks, WaitIsClampedToTheDefault) {
    struct Case {
        const char* wait;
        const char* seconds;
        int ms;
    } cases[] = {
        {"on", "2", 2000},   {"on", "0.5", 500},     {"on", "0", 0},        {"off", "2", 0},
        {"on", "abc", 2000}, {"on", "1e9", 2000},    {"on", "-1", 2000},    {"on", "nan", 2000},
        {"on", "", 2000},    {"on", " 3 ", 3000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(booking::wait_ms(c.wait, c.seconds), c.ms) << c.wait << " " << c.seconds;
    }
}

class BookingLinkFile : public AppFixture {
protected:
    QString file() const { return path("json/booking_link.json"); }
};

TEST_F(BookingLinkFile, MissingFileIsWrittenWithTheDefaultsInOneLine) {
    QDir(dir.path()).mkpath("json");
    // Loading has two results here: the defaults are returned, and they are also written to the
    // missing file.
    EXPECT_EQ(booking::load_link_file(file()), booking::default_link_dict());
    QByteArray written = read_bytes(file());
    // Compared byte for byte, and below also with the file in the source folder. A change to
    // default_link_dict therefore needs the same change in json/booking_link.json.
    EXPECT_EQ(written, QByteArray::fromStdString(json_util::dump_plain(booking::default_link_dict())));
    EXPECT_FALSE(written.contains('\n'));
    // The delivered file is the same.
    EXPECT_EQ(read_bytes(QStringLiteral(TIDRELLO_SOURCE_DIR) + "/json/booking_link.json"), written);
}

TEST_F(BookingLinkFile, UserFileOverridesTheDefaultsAndABrokenOneLeavesThem) {
    QDir(dir.path()).mkpath("json");
    write_bytes(file(), R"({"booking_url_1": "https://b.example/?", "tenant": "x",
                          "booking_url_sequence": ["booking_url_1", "tenant"]})");
    // Merged key by key: a key in the file replaces the default, a new one such as "tenant" is
    // added, and one that is not named keeps its default. The sequence is replaced as a whole, so
    // hours, code and text drop out of the URL.
    ordered_json links = booking::load_link_file(file());
    EXPECT_EQ(links["booking_url_1"], "https://b.example/?");
    EXPECT_EQ(links["booking_url_2"], "");
    EXPECT_EQ(links["tenant"], "x");
    EXPECT_EQ(booking::compose_url(links, "C", "1", "T"), "https://b.example/?x");

    write_bytes(file(), "{not json");
    EXPECT_EQ(booking::load_link_file(file()), booking::default_link_dict());
    // The defaults are used but not written over the file, so the user can still mend what was
    // typed.
    EXPECT_EQ(read_bytes(file()), "{not json");

    // A file of many gigabytes is a broken one too: refused unread, left as it is.
    const qint64 huge = qint64(64) << 30;
    {
        // The inner scope closes the file before load_link_file opens it.
        QFile sparse(file());
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        sparse.write(R"({"booking_url_1": ")");
        // Stretches the file to 64 GiB, 68,719,476,736 bytes, without writing them; where the file
        // system supports holes it takes up hardly any disk space.
        ASSERT_TRUE(sparse.resize(huge));
    }
    EXPECT_EQ(booking::load_link_file(file()), booking::default_link_dict());
    EXPECT_EQ(QFileInfo(file()).size(), huge);
}

TEST_F(BookingLinkFile, TheAppReadsTheFileOnlyWithTheFlagOn) {
    make_app();
    app->load_booking_link_dict();
    EXPECT_FALSE(app->get_booking_link_access());
    // With the flag off the missing file is not even created, unlike in a direct call of
    // load_link_file.
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(app->get_booking_link_dict(), booking::default_link_dict());

    // Set before the second make_app, so that the new app is built with the flag on; the first one
    // was made with it off.
    booking_link_access = true;
    QDir(dir.path()).mkpath("json");
    write_bytes(file(), R"({"booking_url_1": "https://b.example/"})");
    make_app();
    app->load_booking_link_dict();
    EXPECT_TRUE(app->get_booking_link_access());
    EXPECT_EQ(app->get_booking_link_dict()["booking_url_1"], "https://b.example/");
}

}  // namespace
