#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "core/account_exchange.h"
#include "core/account_input.h"
#include "core/json_util.h"
#include "user_db_fixture.h"

using namespace account_exchange;

namespace {

QByteArray golden_bytes() {
    QFile file(QStringLiteral(TIDRELLO_SOURCE_DIR) + "/tests/data/account_exchange_golden.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A main account with non-ASCII texts, its sub-account, both as a search found them, and a second main
// account as a row that re-read its record after a reopening.
QList<ordered_json> fixture_objects() {
    AccountListEntry main;
    main.account_id = 7;
    main.main_id = 7;
    main.main_name = QString::fromUtf8("Büro Ärger");
    main.account_kind = 1;
    main.name = QString::fromUtf8("Büro Ärger");
    main.group = QString::fromUtf8("Straße");
    main.description_text = " - ";
    main.project_label = "P-1";
    main.order_label = QString::fromUtf8("Auftrag €");
    main.process_label = " - ";
    main.response_code = "RC7";
    main.response_texts_main = 1;
    main.response_texts = QString::fromUtf8("Meeting;Prüfung");
    main.external_booking = 1;
    main.status = "open";
    main.bookable = 1;
    main.date_expiration = QDate(2027, 3, 5);
    main.available_hours = 12.5;

    AccountListEntry sub = main;
    sub.account_id = 9;
    sub.account_kind = 0;
    sub.name = QString::fromUtf8("Unter 😀");
    sub.description_text = "\"quoted\"\\";
    sub.response_texts_main = 0;
    sub.response_texts = "own";

    AccountRecord reopened;
    reopened.account_id = 12;
    reopened.account_kind = 1;
    reopened.main_id = 12;
    reopened.name = "Plain";
    reopened.status = "open";
    reopened.group = " - ";
    reopened.date_expiration = QDate(2000, 1, 1);
    reopened.available_hours = 0;
    reopened.sum_passed_times = 3.25;
    return {account_object(main), account_object(sub), account_object(reopened)};
}

ImportContext context(QStringList stored_names = {}) {
    return ImportContext{"Import_16.12.2026_file", 100, std::move(stored_names)};
}

// One exchange object with every member the import reads, as text to edit.
ordered_json object(int kind, qint64 id, qint64 main_id, const std::string& name) {
    ordered_json o = ordered_json::object();
    o["account_id"] = id;
    o["main_id"] = main_id;
    o["account_kind"] = kind;
    o["name"] = name;
    o["description_text"] = "d";
    o["project_label"] = "p";
    o["order_label"] = "o";
    o["process_label"] = "pr";
    o["response_code"] = "rc";
    o["response_texts_main"] = 1;
    o["response_texts"] = "a;b";
    o["external_booking"] = 0;
    o["status"] = "open";
    o["bookable"] = 1;
    o["date_expiration"] = "01.02.2030";
    o["available_hours"] = 4.5;
    return o;
}

QByteArray file_of(const QList<ordered_json>& objects) {
    return QByteArray::fromStdString(export_text(objects));
}

// A language of the program's own table as the window looks its texts up; remembers keys it lacks.
class Language {
public:
    explicit Language(const char* name) {
        std::optional<ordered_json> file =
            json_util::read_file(QStringLiteral(TIDRELLO_SOURCE_DIR) + "/json/language.json");
        EXPECT_TRUE(file.has_value());
        if (file) {
            table = (*file)[name];
        }
    }
    QString operator()(const QString& key) {
        auto it = table.find(key.toStdString());
        if (it == table.end()) {
            missing.insert(key.toStdString());
            return key;
        }
        return QString::fromStdString(it->get<std::string>());
    }
    std::set<std::string> missing;

private:
    ordered_json table = ordered_json::object();
};

const char* const kLanguages[] = {"english", "german"};

// The sanitizer's allocator tells every allocation and release, so a test can see how much heap a step
// needs at most. A build without it has no such meter.
#if defined(__SANITIZE_ADDRESS__)
#define TIDRELLO_HEAP_METER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIDRELLO_HEAP_METER 1
#endif
#endif

#ifdef TIDRELLO_HEAP_METER
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}

std::atomic<bool> metering{false};
std::atomic<qint64> held{0};
std::atomic<qint64> most_held{0};

void on_allocation(const volatile void*, std::size_t size) {
    if (metering.load(std::memory_order_relaxed)) {
        qint64 now =
            held.fetch_add(static_cast<qint64>(size), std::memory_order_relaxed) + static_cast<qint64>(size);
        qint64 most = most_held.load(std::memory_order_relaxed);
        while (now > most && !most_held.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
        }
    }
}
void on_release(const volatile void* pointer) {
    if (pointer != nullptr && metering.load(std::memory_order_relaxed)) {
        held.fetch_sub(static_cast<qint64>(__sanitizer_get_allocated_size(pointer)),
                       std::memory_order_relaxed);
    }
}
#endif

// The most heap bytes `step` holds at once beyond what was held before it; no value without the meter.
// So only the sanitizer build (the one the CI runs) measures the heap: a plain build checks the reasons
// of the tests that use this, and how far a text was read where a test checks that, but not their memory.
std::optional<qint64> peak_heap_of(const std::function<void()>& step) {
#ifdef TIDRELLO_HEAP_METER
    static const int installed = __sanitizer_install_malloc_and_free_hooks(on_allocation, on_release);
    EXPECT_NE(installed, 0);
    held = 0;
    most_held = 0;
    metering = true;
    step();
    metering = false;
    return most_held.load();
#else
    step();
    return std::nullopt;
#endif
}

// `head`, then `piece` until the text has about `size` bytes, then `tail`; the last piece loses its
// final character (its separator).
QByteArray filled(const QByteArray& head, const QByteArray& piece, const QByteArray& tail, qint64 size) {
    QByteArray text = head;
    while (text.size() + piece.size() + tail.size() <= size) {
        text.append(piece);
    }
    text.chop(1);
    return text + tail;
}

// A main account as a user with many projects has them, found by a search.
AccountListEntry everyday_entry() {
    AccountListEntry entry;
    entry.account_kind = 1;
    entry.group = "Customers";
    entry.description_text = "Work for the customer";
    entry.project_label = "P-1234";
    entry.order_label = "O-5678";
    entry.response_code = "RC-12";
    entry.response_texts = "meeting;review;travel";
    entry.bookable = 1;
    entry.status = "open";
    entry.date_expiration = QDate(2027, 12, 31);
    entry.available_hours = 120;
    return entry;
}

TEST(AccountExchange, ExportIsTheOneLineAsciiFormOfTheGoldenFile) {
    std::string text = export_text(fixture_objects());
    EXPECT_EQ(QByteArray::fromStdString(text), golden_bytes());
    for (unsigned char c : text) {
        EXPECT_LT(c, 0x80);
    }
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(AccountExchange, MembersStandInTheirOrder) {
    QList<ordered_json> objects = fixture_objects();
    auto keys = [](const ordered_json& o) {
        std::vector<std::string> list;
        for (auto it = o.begin(); it != o.end(); ++it) {
            list.push_back(it.key());
        }
        return list;
    };
    EXPECT_EQ(keys(objects[0]),
              (std::vector<std::string>{"account_id", "main_id", "main_name", "account_kind", "name", "group",
                                        "description_text", "project_label", "order_label", "process_label",
                                        "response_code", "response_texts_main", "response_texts",
                                        "external_booking", "status", "bookable", "date_expiration",
                                        "available_hours"}));
    EXPECT_EQ(keys(objects[2]),
              (std::vector<std::string>{"account_id", "account_kind", "main_id", "name", "description_text",
                                        "project_label", "order_label", "process_label", "response_code",
                                        "response_texts_main", "response_texts", "external_booking", "status",
                                        "group", "bookable", "date_expiration", "available_hours",
                                        "sum_passed_times"}));
    AccountRecord sub;
    sub.account_kind = 0;
    sub.main_name = "M";
    EXPECT_EQ(keys(account_object(sub)).back(), "main_name");
}

TEST(AccountExchange, ImportOfTheGoldenFileGivesNewIdsAndTheNewGroup) {
    ImportResult result = read_exchange_file(golden_bytes(), context());
    ASSERT_TRUE(result.ok) << result.reason_key.toStdString();
    ASSERT_EQ(result.accounts.size(), 3);
    const AccountRecord& main = result.accounts[0];
    const AccountRecord& sub = result.accounts[1];
    EXPECT_EQ(main.account_id, 100);
    EXPECT_EQ(main.main_id, 100);
    EXPECT_EQ(main.name, QString::fromUtf8("Büro Ärger"));
    EXPECT_EQ(main.group, "Import_16.12.2026_file");
    EXPECT_EQ(main.order_label, QString::fromUtf8("Auftrag €"));
    EXPECT_EQ(main.response_texts, QString::fromUtf8("Meeting;Prüfung"));
    EXPECT_EQ(main.date_expiration, QDate(2027, 3, 5));
    EXPECT_DOUBLE_EQ(main.available_hours, 12.5);
    EXPECT_EQ(sub.account_id, 101);
    EXPECT_EQ(sub.account_kind, 0);
    EXPECT_EQ(sub.main_id, 100);
    EXPECT_EQ(sub.name, QString::fromUtf8("Unter 😀"));
    EXPECT_EQ(sub.description_text, "\"quoted\"\\");
    EXPECT_EQ(sub.response_texts, "own");
    EXPECT_EQ(result.accounts[2].account_id, 102);
    EXPECT_EQ(result.accounts[2].date_expiration, QDate(2000, 1, 1));
    EXPECT_EQ(result.accounts[2].available_hours, 0);
}

TEST(AccountExchange, SubAccountsTakeTheSharedFieldsOfTheirMainAccount) {
    ordered_json main = object(1, 5, 5, "M");
    main["bookable"] = 0;
    main["response_texts"] = "x;y";
    ordered_json sub = object(0, 6, 5, "S");
    sub["project_label"] = "other";
    sub["available_hours"] = 99;
    sub["date_expiration"] = "";
    sub["bookable"] = 1;
    sub["response_texts_main"] = 0;
    sub["response_texts"] = "own";
    ImportResult result = read_exchange_file(file_of({main, sub}), context());
    ASSERT_TRUE(result.ok) << result.reason_key.toStdString();
    const AccountRecord& s = result.accounts[1];
    EXPECT_EQ(s.project_label, "p");
    EXPECT_DOUBLE_EQ(s.available_hours, 4.5);
    EXPECT_EQ(s.date_expiration, QDate(2030, 2, 1));
    EXPECT_EQ(s.bookable, 0);
    // The templates are no shared field: under a main account that is not bookable too, the
    // sub-account keeps its own.
    EXPECT_EQ(s.response_texts_main, 0);
    EXPECT_EQ(s.response_texts, "own");
}

// Export from one installation and import into a fresh one, as the accounts tab does both: every
// sub-account keeps its response-texts flag and templates, under a main account bookable or not, with
// templates of its own or its main account's.
class ExchangeRoundTrip : public UserDbFixture {
protected:
    // The file that the accounts tab of this installation writes for all its accounts.
    QString export_all(const QString& folder) {
        RecordViews views(*db, [](const QString& key) { return key; });
        QList<ordered_json> objects;
        for (const AccountListEntry& entry : views.get_account_dict_list_by_search("all")) {
            // The default account is every installation's own and is never exported.
            if (entry.account_id != 0) {
                objects.append(account_object(entry));
            }
        }
        const std::optional<QString> path = first_free_export_path(folder);
        EXPECT_TRUE(path.has_value());
        EXPECT_TRUE(QDir().mkpath(folder));
        write_bytes(*path, QByteArray::fromStdString(export_text(objects)));
        return *path;
    }
    // A fresh installation in another folder in place of this one, which then imports the file.
    QList<AccountRecord> import_into_fresh_installation(const QString& file) {
        db.reset();
        app.reset();
        working_folder = other.path();
        make_app();
        EXPECT_TRUE(app->load_settings());
        db = std::make_unique<SqlUserDataManager>(*app);
        EXPECT_TRUE(db->create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
        // Only the default account is there.
        EXPECT_EQ(db->get_accounts_df().size(), 1);
        ImportResult result = read_exchange_file(
            read_bytes(file), ImportContext{import_group_name(today, file), db->get_new_accountid(),
                                            db->get_account_name_list("all")});
        EXPECT_TRUE(result.ok) << result.reason_key.toStdString();
        QList<AccountRecord> stored;
        for (const AccountRecord& record : result.accounts) {
            EXPECT_TRUE(db->add_account(record));
            stored.append(db->get_account_details(record.account_id));
        }
        return stored;
    }
    QTemporaryDir other;
};

TEST_F(ExchangeRoundTrip, EverySubAccountKeepsItsFlagAndTemplates) {
    const struct {
        int bookable;
        int main_templates;  // the sub-account's flag: 1 for its main account's templates
        const char* stored;  // the sub-account's templates as the account editor stored them
    } cases[] = {
        {1, 0, "eigen2;own2"},
        {1, 1, "m1;m2"},
        {0, 0, "eigen2;own2"},
        {0, 1, "m1;m2"},
    };
    for (const auto& c : cases) {
        AccountRecord main = db->get_account_details(add_main(QString("M%1%2").arg(c.bookable).arg(c.main_templates), c.bookable));
        main.response_texts = "m1;m2";
        ASSERT_TRUE(db->update_main_account(main));
        AccountRecord sub = db->get_account_details(add_sub(main.account_id, "U1"));
        sub.response_texts_main = c.main_templates;
        sub.response_texts = c.stored;
        ASSERT_TRUE(db->update_sub_account(sub));
    }
    const QString file = export_all(path("program/" + export_folder_name));
    const QList<AccountRecord> imported = import_into_fresh_installation(file);
    ASSERT_EQ(imported.size(), 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bookable " << c.bookable << ", main's templates " << c.main_templates);
        auto named = [&](const QString& name, int main_id) {
            auto it = std::find_if(imported.begin(), imported.end(), [&](const AccountRecord& a) {
                return a.name == name && (main_id == 0 ? a.account_kind == 1 : a.main_id == main_id && a.account_kind == 0);
            });
            return it == imported.end() ? AccountRecord{} : *it;
        };
        const AccountRecord main = named(QString("M%1%2").arg(c.bookable).arg(c.main_templates), 0);
        ASSERT_NE(main.account_id, 0);
        const AccountRecord sub = named("U1", main.account_id);
        ASSERT_NE(sub.account_id, 0);
        EXPECT_EQ(main.bookable, c.bookable);
        EXPECT_EQ(main.response_texts, "m1;m2");
        EXPECT_EQ(sub.bookable, c.bookable);
        EXPECT_EQ(sub.response_texts_main, c.main_templates);
        EXPECT_EQ(sub.response_texts, c.stored);
    }
}

TEST(AccountExchange, TextsAreNormalisedLikeTheAccountEditorDoes) {
    ordered_json main = object(1, 5, 5, "M");
    main["description_text"] = "   ";
    main["project_label"] = "";
    main["response_texts"] = "a;b;a";
    ImportResult result = read_exchange_file(file_of({main}), context());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.accounts[0].description_text, " - ");
    EXPECT_EQ(result.accounts[0].project_label, " - ");
    EXPECT_EQ(result.accounts[0].response_texts, "a;b");
}

TEST(AccountExchange, TakenMainNamesGetTheFirstFreeNumber) {
    ordered_json a = object(1, 5, 5, "Alpha");
    ordered_json b = object(1, 8, 8, "Alpha");
    ordered_json sub = object(0, 9, 8, "Alpha");
    ImportResult result = read_exchange_file(file_of({a, b, sub}), context({"Alpha", "Alpha_2", "Beta"}));
    ASSERT_TRUE(result.ok) << result.reason_key.toStdString();
    EXPECT_EQ(result.accounts[0].name, "Alpha_3");
    // Two main accounts of one file are told apart too.
    EXPECT_EQ(result.accounts[1].name, "Alpha_4");
    // A sub-account keeps its name, even one that is taken.
    EXPECT_EQ(result.accounts[2].name, "Alpha");
    EXPECT_EQ(result.accounts[2].main_id, result.accounts[1].account_id);

    // A name as long as the account page holds keeps the number within that length: it is shortened
    // before the number, and never between the two halves of a character outside the BMP.
    const int longest = account_input::longest_text;
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Long {
        const char* what;
        QString name;
        QStringList taken;
        QString stored;
    };
    const Long long_names[] = {
        {"at the limit", QString(longest, 'L'), {QString(longest, 'L')}, QString(longest - 2, 'L') + "_2"},
        {"one below it", QString(longest - 1, 'L'), {QString(longest - 1, 'L')}, QString(longest - 2, 'L') + "_2"},
        {"short enough", QString(longest - 2, 'L'), {QString(longest - 2, 'L')}, QString(longest - 2, 'L') + "_2"},
        {"its shortened form taken too",
         QString(longest, 'L'),
         {QString(longest, 'L'), QString(longest - 2, 'L') + "_2"},
         QString(longest - 2, 'L') + "_3"},
        {"a character outside the BMP at the cut",
         QString(longest - 3, 'L') + smiley + "L",
         {QString(longest - 3, 'L') + smiley + "L"},
         QString(longest - 3, 'L') + "_2"},
    };
    for (const Long& c : long_names) {
        SCOPED_TRACE(c.what);
        ImportResult numbered =
            read_exchange_file(file_of({object(1, 1, 1, c.name.toStdString())}), context(c.taken));
        ASSERT_TRUE(numbered.ok) << numbered.reason_key.toStdString();
        EXPECT_EQ(numbered.accounts[0].name, c.stored);
        EXPECT_LE(numbered.accounts[0].name.size(), longest);
    }
    QStringList thousand = {QString(longest, 'L')};
    for (int n = 2; n < 1000; ++n) {
        thousand.append(QString(longest - 1 - QString::number(n).size(), 'L') + "_" + QString::number(n));
    }
    ImportResult last = read_exchange_file(file_of({object(1, 1, 1, QString(longest, 'L').toStdString())}),
                                           context(thousand));
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(last.accounts[0].name, QString(longest - 5, 'L') + "_1000");

    QStringList all = {"Full"};
    for (int n = 2; n <= 1000; ++n) {
        all.append("Full_" + QString::number(n));
    }
    EXPECT_FALSE(read_exchange_file(file_of({object(1, 1, 1, "Full")}), context(all)).ok);
}

TEST(AccountExchange, AFileWithoutAccountsSaysSo) {
    for (const char* bytes : {"{}", " { }\n"}) {
        ImportResult result = read_exchange_file(bytes, context());
        EXPECT_FALSE(result.ok) << bytes;
        EXPECT_TRUE(result.accounts.isEmpty());
        EXPECT_EQ(result.error_key, "import_no_time_accounts");
    }
}

// The texts of an account pass the account editor's character checks: a comma is refused only in the
// group (which an import names itself), "#", "=" and "/" in every text the account keeps. Control
// characters leave every such text first, as pasted reference data loses them in the account editor.
TEST(AccountExchange, TextsPassTheAccountEditorsCharacterChecks) {
    struct Case {
        const char* key;
        std::string text;
        // What is stored, or no value when the file is refused with `account_text_not_allowed_characters`.
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"description_text", "Design, review and tests", "Design, review and tests"},
        {"name", "Alpha, Beta", "Alpha, Beta"},
        {"project_label", "P-1, P-2", "P-1, P-2"},
        {"order_label", "1,2", "1,2"},
        {"process_label", "a, b", "a, b"},
        {"response_code", "RC,7", "RC,7"},
        {"response_texts", "plan, do;check", "plan, do;check"},
        {"name", "=Alpha #1 / B", std::nullopt},
        {"name", "Alpha#1", std::nullopt},
        {"name", "a=b", std::nullopt},
        {"name", "in/out", std::nullopt},
        {"description_text", "50/50", std::nullopt},
        {"project_label", "#7", std::nullopt},
        {"order_label", "x=1", std::nullopt},
        {"process_label", "a/b", std::nullopt},
        {"response_code", "RC#1", std::nullopt},
        {"response_texts", "a;b=c", std::nullopt},
        {"name", "Al\tpha\n", "Alpha"},
        {"description_text", "line\nfeed\r", "linefeed"},
        {"order_label", "\x1b[31mred\x1b[0m", "[31mred[0m"},
        {"process_label", std::string("nul\0in", 6), "nulin"},
        {"response_code", "del\x7f", "del"},
        {"response_texts", "a;\tb;\u0085c", "a;b;c"},
        // A text of control characters only is empty: the marker.
        {"description_text", "\t\n", " - "},
        // A character behind a removed one is checked as well.
        {"name", "a\n/b", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.text);
        ordered_json main = object(1, 5, 5, "Main");
        main[c.key] = c.text;
        ImportResult result = read_exchange_file(file_of({main}), context());
        if (!c.stored) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.reason_key, "account_text_not_allowed_characters");
            continue;
        }
        ASSERT_TRUE(result.ok) << result.reason_key.toStdString();
        const AccountRecord& a = result.accounts[0];
        const std::map<std::string, QString> stored = {
            {"name", a.name},
            {"description_text", a.description_text},
            {"project_label", a.project_label},
            {"order_label", a.order_label},
            {"process_label", a.process_label},
            {"response_code", a.response_code},
            {"response_texts", a.response_texts}};
        EXPECT_EQ(stored.at(c.key), *c.stored);
    }
    // A sub-account's own texts pass the same checks.
    ordered_json sub = object(0, 6, 5, "Sub, part 1");
    sub["description_text"] = "Tests, reviews";
    ImportResult with_commas = read_exchange_file(file_of({object(1, 5, 5, "M"), sub}), context());
    ASSERT_TRUE(with_commas.ok) << with_commas.reason_key.toStdString();
    EXPECT_EQ(with_commas.accounts[1].name, "Sub, part 1");
    sub["name"] = "Sub=1";
    ImportResult reserved = read_exchange_file(file_of({object(1, 5, 5, "M"), sub}), context());
    EXPECT_EQ(reserved.reason_key, "account_text_not_allowed_characters");
    EXPECT_EQ(reserved.account_number, 2);
}

// Names are checked and compared as they are stored, without their control characters.
TEST(AccountExchange, NamesLoseTheirControlCharactersBeforeTheyAreChecked) {
    const std::string nul(1, '\0');
    ImportResult empty = read_exchange_file(file_of({object(1, 5, 5, nul)}), context());
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.reason_key, "no_falid_name");
    // Even when an earlier build stored an empty name, a name of control characters is not numbered.
    ImportResult stored_empty = read_exchange_file(file_of({object(1, 5, 5, "\t\n")}), context({""}));
    EXPECT_EQ(stored_empty.reason_key, "no_falid_name");
    EXPECT_EQ(read_exchange_file(file_of({object(0, 6, 5, nul)}), context()).reason_key,
              "import_reason_sub_without_main");
    ImportResult sub = read_exchange_file(file_of({object(1, 5, 5, "M"), object(0, 6, 5, "\x1b")}), context());
    EXPECT_EQ(sub.reason_key, "no_falid_name");

    // A name that differs from a stored one only by a control character is the stored name.
    ImportResult taken = read_exchange_file(file_of({object(1, 5, 5, "Alpha" + nul)}), context({"Alpha"}));
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(taken.accounts[0].name, "Alpha_2");
    ImportResult siblings = read_exchange_file(
        file_of({object(1, 5, 5, "M"), object(0, 6, 5, "S"), object(0, 7, 5, "S" + nul)}), context());
    EXPECT_EQ(siblings.reason_key, "name_already_exists");
    EXPECT_EQ(siblings.account_number, 3);
}

TEST(AccountExchange, MalformedAndHostileFilesAreRefusedWhole) {
    const ordered_json good = object(1, 5, 5, "M");
    auto with = [&](const char* key, const ordered_json& value) {
        ordered_json o = good;
        o[key] = value;
        return file_of({o});
    };
    auto without = [&](const char* key) {
        ordered_json o = good;
        o.erase(key);
        return file_of({o});
    };
    std::string deep = "{\"0\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    QByteArray valid = file_of({good, object(0, 6, 5, "S")});
    QByteArray twice = file_of({good, object(1, 6, 6, "N")}).replace("\"1\": {", "\"0\": {");
    // The reason, and the account it concerns (its place in the file; 0 for the file as a whole).
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason_key;
        QStringList reason_args = {};
        int account_number = 1;
    };
    const Case cases[] = {
        {"not JSON", "Tidrello", "import_reason_not_json", {}, 0},
        {"empty file", "", "import_reason_not_json", {}, 0},
        {"an array", "[]", "import_reason_not_accounts", {}, 0},
        {"a text", "\"0\"", "import_reason_not_accounts", {}, 0},
        {"a byte-order mark", "\xEF\xBB\xBF" + valid, "import_reason_not_json", {}, 0},
        {"truncated", valid.left(valid.size() / 2), "import_reason_not_json", {}, 0},
        {"nested deeply", QByteArray::fromStdString(deep), "import_reason_account_not_object"},
        {"a member holding values",
         with("response_texts", ordered_json::array({"a", "b"})),
         "import_reason_member_nested",
         {"response_texts"}},
        {"an account that is no object", "{\"0\": 5}", "import_reason_account_not_object"},
        {"a member missing", without("name"), "import_reason_member_missing", {"name"}},
        {"a main account without its id",
         without("account_id"),
         "import_reason_member_missing",
         {"account_id"}},
        {"a text member of another type", with("name", 12), "import_reason_member_not_text", {"name"}},
        {"a kind given as text",
         with("account_kind", "1"),
         "import_reason_member_not_whole_number",
         {"account_kind"}},
        {"a kind of 2", with("account_kind", 2), "import_reason_member_not_flag", {"account_kind"}},
        {"a flag of 2", with("bookable", 2), "import_reason_member_not_flag", {"bookable"}},
        {"a flag as fraction",
         with("external_booking", 0.5),
         "import_reason_member_not_whole_number",
         {"external_booking"}},
        {"a free-text status", with("status", "half open"), "import_reason_status"},
        {"a status with a control character", with("status", "open\n"), "import_reason_status"},
        {"hours as text",
         with("available_hours", "5"),
         "import_reason_member_not_number",
         {"available_hours"}},
        {"negative hours", with("available_hours", -1), "import_reason_hours"},
        {"too many hours", with("available_hours", 2e6), "import_reason_hours"},
        {"hours that overflow",
         QByteArray::fromStdString(json_util::dump_plain(ordered_json{{"0", good}})).replace("4.5", "1e400"),
         "import_reason_not_json",
         {},
         0},
        {"a date that does not exist", with("date_expiration", "31.02.2025"), "import_reason_date"},
        {"a date in another form", with("date_expiration", "2025-02-01"), "import_reason_date"},
        {"an id out of range",
         with("account_id", 1e30),
         "import_reason_member_not_whole_number",
         {"account_id"}},
        {"a name of digits only", with("name", "2024"), "not_only_numbers"},
        {"a blank name", with("name", "   "), "not_only_spaces"},
        {"a reserved name", with("name", "Time account"), "no_falid_name"},
        {"a sub-account before any main account", file_of({object(0, 6, 5, "S"), good}),
         "import_reason_sub_without_main"},
        {"a sub-account of another main account",
         file_of({good, object(0, 6, 4, "S")}),
         "import_reason_sub_without_main",
         {},
         2},
        {"two sub-accounts of one name",
         file_of({good, object(0, 6, 5, "S"), object(0, 7, 5, "S")}),
         "name_already_exists",
         {},
         3},
        {"a member name twice", twice, "import_reason_not_accounts", {}, 0},
        {"invalid UTF-8", "{\"0\": {\"name\": \"\xC3\x28\"}}", "import_reason_not_json", {}, 0},
        // A NUL byte is no JSON text, after the closing brace as anywhere else.
        {"a NUL byte after the closing brace", valid + QByteArray(1, '\0'), "import_reason_not_json", {}, 0},
        {"more after such a NUL byte",
         valid + QByteArray(1, '\0') + "{\"1\": {}}",
         "import_reason_not_json",
         {},
         0},
        {"a bad account after good ones",
         file_of({good, object(1, 8, 8, "N"), object(1, 9, 9, "2")}),
         "not_only_numbers",
         {},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult result = read_exchange_file(c.bytes, context());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.accounts.isEmpty());
        EXPECT_EQ(result.error_key, "import_time_accounts_failed");
        EXPECT_EQ(result.reason_key, QString(c.reason_key));
        EXPECT_EQ(result.reason_args, c.reason_args);
        EXPECT_EQ(result.account_number, c.account_number);
        // Every reason is a text of both languages, with its blanks filled in.
        for (const char* name : kLanguages) {
            Language language(name);
            QString text = failure_text(result, std::ref(language));
            EXPECT_TRUE(language.missing.empty()) << name << " lacks " << *language.missing.begin();
            EXPECT_FALSE(text.contains(QRegularExpression("%\\d"))) << name << ": " << text.toStdString();
        }
    }
}

// A refused file names the account and the check that refused it, beside the failure itself.
TEST(AccountExchange, ARefusalTellsWhichAccountAndWhy) {
    ordered_json reserved = object(1, 8, 8, "=Alpha #1 / B");
    ordered_json nameless = object(1, 9, 9, "x");
    nameless.erase("name");
    QList<ordered_json> full;
    for (int i = 0; i < 1000; ++i) {
        full.append(object(1, i + 1, i + 1, "Same"));
    }
    full.append(object(1, 1001, 1001, "Same"));
    for (const char* name : kLanguages) {
        SCOPED_TRACE(name);
        Language language(name);
        const QString failed = language("import_time_accounts_failed");

        QString refused = failure_text(read_exchange_file(file_of({object(1, 5, 5, "Fine"), reserved}), context()),
                                       std::ref(language));
        EXPECT_TRUE(refused.startsWith(failed + "\n\n"));
        EXPECT_TRUE(refused.contains(language("import_refused_named_account").arg("2", "=Alpha #1 / B")));
        EXPECT_TRUE(refused.endsWith(language("account_text_not_allowed_characters")));

        QString missing = failure_text(read_exchange_file(file_of({nameless}), context()), std::ref(language));
        EXPECT_TRUE(missing.contains(language("import_refused_account").arg(1)));
        EXPECT_TRUE(missing.endsWith(language("import_reason_member_missing").arg("name")));

        QString taken = failure_text(read_exchange_file(file_of(full), context()), std::ref(language));
        EXPECT_TRUE(taken.contains("1001"));
        EXPECT_TRUE(taken.contains("Same_1000"));

        EXPECT_EQ(failure_text(read_exchange_file("{}", context()), std::ref(language)),
                  language("import_no_time_accounts"));
        EXPECT_TRUE(language.missing.empty());
    }
    // A long name is cut short for the window.
    ImportResult long_name = read_exchange_file(file_of({object(1, 5, 5, std::string(500, 'x') + "#")}), context());
    EXPECT_EQ(long_name.reason_key, "account_text_not_allowed_characters");
    EXPECT_LT(long_name.account_name.size(), 100);
}

// A select-all export of a few thousand accounts, as a user with many projects writes it, reads back
// whole; its many equal names are numbered in one pass.
TEST(AccountExchange, ALargeExportOfEqualNamesIsReadBack) {
    AccountListEntry entry = everyday_entry();
    const QStringList names = {"Development", "Support", "Meetings", "Travel"};
    QList<ordered_json> objects;
    for (int i = 0; i < 3200; ++i) {
        entry.account_id = entry.main_id = i + 1;
        entry.name = entry.main_name = names[i % names.size()];
        objects.append(account_object(entry));
    }
    QByteArray bytes = file_of(objects);
    EXPECT_GT(bytes.size(), 1024 * 1024);
    ImportResult result = read_exchange_file(bytes, context({"Support", "Travel_2"}));
    ASSERT_TRUE(result.ok) << result.reason_key.toStdString();
    ASSERT_EQ(result.accounts.size(), 3200);
    EXPECT_EQ(result.accounts[0].name, "Development");
    EXPECT_EQ(result.accounts[1].name, "Support_2");
    EXPECT_EQ(result.accounts[3].name, "Travel");
    EXPECT_EQ(result.accounts[7].name, "Travel_3");
    EXPECT_EQ(result.accounts[3196].name, "Development_800");
    EXPECT_EQ(result.accounts[3197].name, "Support_801");
    EXPECT_EQ(result.accounts[3199].name, "Travel_801");
    EXPECT_EQ(result.accounts[3199].account_id, 100 + 3199);

    // A thousand and one equal names: the names and their 999 numbered forms are used up.
    QList<ordered_json> same;
    for (int i = 0; i < 1001; ++i) {
        same.append(object(1, i + 1, i + 1, "Same"));
    }
    ImportResult full = read_exchange_file(file_of(same), context());
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.reason_key, "import_reason_no_free_name");
    EXPECT_EQ(full.reason_args, QStringList({"Same"}));
    EXPECT_EQ(full.account_number, 1001);
    same.removeLast();
    ImportResult fits = read_exchange_file(file_of(same), context());
    ASSERT_TRUE(fits.ok);
    EXPECT_EQ(fits.accounts.back().name, "Same_1000");
}

// Account ids travel as int: a file whose accounts would take ids past the top of that range is refused
// whole, before any id wraps round; one that just fits takes the top id itself.
TEST(AccountExchange, AccountsThatWouldPassTheTopIdRefuseTheFile) {
    constexpr int top = std::numeric_limits<int>::max();
    const QList<ordered_json> file = {object(1, 5, 5, "M"), object(0, 6, 5, "S"), object(1, 7, 7, "N")};
    struct Case {
        int first_id;
        int accounts;
        bool fits;
    };
    for (const Case& c : {Case{top - 2, 3, true}, Case{top - 1, 3, false}, Case{top - 1, 2, true},
                          Case{top, 1, true}, Case{top, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "first id " << c.first_id << ", " << c.accounts << " accounts");
        ImportContext at_the_top = context();
        at_the_top.first_id = c.first_id;
        ImportResult result = read_exchange_file(file_of(file.mid(0, c.accounts)), at_the_top);
        ASSERT_EQ(result.ok, c.fits);
        if (c.fits) {
            ASSERT_EQ(result.accounts.size(), c.accounts);
            EXPECT_EQ(result.accounts.back().account_id, top);
            EXPECT_EQ(result.accounts[0].main_id, c.first_id);
            continue;
        }
        EXPECT_TRUE(result.accounts.isEmpty());
        EXPECT_EQ(result.error_key, "account_ids_exhausted");
        for (const char* name : kLanguages) {
            Language language(name);
            EXPECT_EQ(failure_text(result, std::ref(language)), language("account_ids_exhausted"));
            EXPECT_TRUE(language.missing.empty());
        }
    }
}

// Empty and nested values that no export holds, as many as fit in a file, are refused at the first of
// them and cost next to no memory: a reader that builds the whole text first needs many times the file's
// size for them.
TEST(AccountExchange, ValuesNoExportHoldsAreRefusedWithoutBeingBuilt) {
    constexpr qint64 size = 4 * 1024 * 1024;
    QByteArray good = file_of({object(1, 5, 5, "M")});
    good.chop(2);
    QByteArray empty_accounts = "{";
    for (int i = 0; empty_accounts.size() < size; ++i) {
        empty_accounts += "\"" + QByteArray::number(i) + "\":{},";
    }
    empty_accounts.back() = '}';
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason_key;
        QStringList reason_args = {};
        int account_number = 1;
    };
    const Case cases[] = {
        {"an array of empty objects", filled("[", "{},", "]", size), "import_reason_not_accounts", {}, 0},
        {"an account of empty arrays", filled("{\"0\": [", "[],", "]}", size),
         "import_reason_account_not_object"},
        {"a text of empty objects",
         filled("{\"0\": {\"name\": [", "{},", "]}}", size),
         "import_reason_member_nested",
         {"name"}},
        {"an unread member of empty arrays",
         filled(good + ", \"notes\": [", "[],", "]}}", size),
         "import_reason_member_nested",
         {"notes"}},
        {"empty accounts", empty_accounts, "import_reason_member_missing", {"account_kind"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult result;
        std::optional<qint64> peak = peak_heap_of([&] { result = read_exchange_file(c.bytes, context()); });
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.accounts.isEmpty());
        EXPECT_EQ(result.reason_key, QString(c.reason_key));
        EXPECT_EQ(result.reason_args, c.reason_args);
        EXPECT_EQ(result.account_number, c.account_number);
        // Measured in the sanitizer build only (see peak_heap_of).
        if (peak) {
            EXPECT_LT(*peak, c.bytes.size() / 64) << "bytes held at most: " << *peak;
        }
    }
}

// A large export of main and sub-accounts reads back whole and needs no more memory than a small
// multiple of its size: the accounts it yields, not the text's whole value besides.
TEST(AccountExchange, ALargeExportReadsWithinASmallMultipleOfItsSize) {
    AccountListEntry main = everyday_entry();
    QList<ordered_json> objects;
    for (int id = 1; id <= 6000; ++id) {
        AccountListEntry entry = main;
        entry.account_id = id;
        if (id % 4 == 1) {
            entry.name = entry.main_name = "Customer " + QString::number(id);
            main = entry;
        } else {
            entry.account_kind = 0;
            entry.name = "Part " + QString::number(id % 4);
        }
        entry.main_id = main.account_id;
        objects.append(account_object(entry));
    }
    QByteArray bytes = file_of(objects);
    EXPECT_GT(bytes.size(), 2 * 1024 * 1024);
    ImportResult result;
    std::optional<qint64> peak = peak_heap_of([&] { result = read_exchange_file(bytes, context()); });
    ASSERT_TRUE(result.ok) << result.reason_key.toStdString();
    ASSERT_EQ(result.accounts.size(), objects.size());
    EXPECT_EQ(result.accounts.back().account_id, 100 + objects.size() - 1);
    // The last main account stands at every fourth place.
    EXPECT_EQ(result.accounts.back().main_id,
              result.accounts[(result.accounts.size() - 1) / 4 * 4].account_id);
    // Measured in the sanitizer build only (see peak_heap_of).
    if (peak) {
        std::cout << "file " << bytes.size() << " bytes, " << objects.size()
                  << " accounts, heap held at most " << *peak << " bytes\n";
        EXPECT_LT(*peak, 3 * bytes.size());
    }
}

// A text holds no more than a field of the account page holds, counted as that field counts (UTF-16 code
// units, an escape as its one character), and a number is no longer than a stored one is written: a
// longer one refuses the file, and names the value and the account.
TEST(AccountExchange, TextsLongerThanAFieldAndNumbersLongerThanAStoredOneAreRefused) {
    const std::string longest(account_input::longest_text, 'x');
    const std::string one_more = longest + "x";
    std::string accents;
    std::string smileys;
    for (int i = 0; i < account_input::longest_text; ++i) {
        accents += "\xC3\xA9";
        if (i % 2 == 1) {
            smileys += "\xF0\x9F\x98\x80";  // two code units each
        }
    }
    smileys += "x";
    auto with_text = [](const char* key, const std::string& text) {
        ordered_json o = object(1, 5, 5, "Main");
        o[key] = text;
        return file_of({o});
    };
    auto with_number = [](const char* key, const QByteArray& number) {
        ordered_json o = object(1, 5, 5, "Main");
        o["sum_passed_times"] = 0.0;
        QByteArray bytes = file_of({o});
        const QByteArray member = "\"" + QByteArray(key) + "\": ";
        const qsizetype at = bytes.indexOf(member) + member.size();
        const qsizetype end = bytes.indexOf(',', at) < 0 ? bytes.indexOf('}', at) : bytes.indexOf(',', at);
        return bytes.replace(at, end - at, number);
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        // The reason, or the empty text when the file imports.
        const char* reason_key;
        QStringList reason_args = {};
        int account_number = 1;
    };
    const Case cases[] = {
        {"a name as long as a field holds", with_text("name", longest), ""},
        {"a name one character longer",
         with_text("name", one_more),
         "import_reason_member_text_too_long",
         {"name"}},
        {"a description one character longer",
         with_text("description_text", one_more),
         "import_reason_member_text_too_long",
         {"description_text"}},
        // The export writes every character outside ASCII as an escape: each counts once.
        {"escaped characters as many as a field holds", with_text("order_label", accents), ""},
        {"one escaped character more",
         with_text("order_label", accents + "\xC3\xA9"),
         "import_reason_member_text_too_long",
         {"order_label"}},
        {"characters outside the BMP, two units each", with_text("project_label", smileys), ""},
        {"one unit more",
         with_text("project_label", smileys + "x"),
         "import_reason_member_text_too_long",
         {"project_label"}},
        // Members the import does not read hold what another installation wrote, of any length: a
        // sub-account's main name as long as a field holds plus a number, from an earlier version.
        {"a long text in a member the import does not read", with_text("group", one_more), ""},
        {"a long main name", with_text("main_name", one_more + "_2"), ""},
        {"a long number in a member the import does not read",
         with_number("sum_passed_times", "1.00000000000000000000000000000000e+005"), ""},
        {"a member name that long",
         with_text("name", "M").replace("\"name\"", "\"" + QByteArray(one_more.data()) + "\""),
         "import_reason_account_not_object"},
        {"an account's name that long",
         with_text("name", "M").replace("{\"0\":", "{\"" + QByteArray(one_more.data()) + "\":"),
         "import_reason_not_accounts",
         {},
         0},
        // The longest a stored number is written, and zeros a writer may add.
        {"a double written in full", with_number("available_hours", "1.2345678901234567e+005"), ""},
        {"a negative one of 24 characters", with_number("available_hours", "-1.2345678901234567e-308"),
         "import_reason_hours"},
        {"hours with trailing zeros", with_number("available_hours", "4.5000000000000000000000"), ""},
        {"hours one character longer",
         with_number("available_hours", "4.50000000000000000000000"),
         "import_reason_member_number_too_long",
         {"available_hours"}},
        {"an id of 25 digits",
         with_number("account_id", QByteArray(25, '7')),
         "import_reason_member_number_too_long",
         {"account_id"}},
        {"a flag of 25 digits",
         with_number("bookable", "0000000000000000000000001"),
         "import_reason_not_json",
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult result = read_exchange_file(c.bytes, context());
        if (QString(c.reason_key).isEmpty()) {
            EXPECT_TRUE(result.ok) << result.reason_key.toStdString();
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.accounts.isEmpty());
        EXPECT_EQ(result.reason_key, QString(c.reason_key));
        EXPECT_EQ(result.reason_args, c.reason_args);
        EXPECT_EQ(result.account_number, c.account_number);
    }
    // The stored name of a file that imports is the whole name.
    ImportResult whole = read_exchange_file(with_text("name", longest), context());
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.accounts[0].name.size(), account_input::longest_text);
}

// Both languages tell which value is too long, with the very limits the reading applies.
TEST(AccountExchange, TheRefusalOfALongValueIsTextOfBothLanguages) {
    ordered_json main = object(1, 5, 5, "Main");
    main["name"] = std::string(account_input::longest_text + 1, 'x');
    const ImportResult text = read_exchange_file(file_of({main}), context());
    const ImportResult number = read_exchange_file(
        file_of({object(1, 5, 5, "Main")})
            .replace("\"available_hours\": 4.5", "\"available_hours\": 4.500000000000000000000000"),
        context());
    const std::pair<const char*, QLocale::Language> languages[] = {{"english", QLocale::English},
                                                                   {"german", QLocale::German}};
    for (const auto& [name, locale] : languages) {
        SCOPED_TRACE(name);
        Language language(name);
        const QString shown = failure_text(text, std::ref(language));
        EXPECT_TRUE(shown.startsWith(language("import_time_accounts_failed") + "\n\n"))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(language("import_refused_account").arg(1)));
        EXPECT_TRUE(shown.endsWith(language("import_reason_member_text_too_long").arg("name")));
        EXPECT_TRUE(shown.contains(QLocale(locale).toString(account_input::longest_text)))
            << shown.toStdString();
        const QString number_shown = failure_text(number, std::ref(language));
        EXPECT_TRUE(
            number_shown.endsWith(language("import_reason_member_number_too_long").arg("available_hours")))
            << number_shown.toStdString();
        EXPECT_TRUE(number_shown.contains("24"));
        EXPECT_TRUE(language.missing.empty());
    }
}

// A file of one huge value (a name or number of many MiB, as a damaged or hostile file has it) is refused
// within that value: the reading neither builds it nor converts it, so it costs next to no memory and
// time, where it used to cost many times the file's size and seconds on the event loop.
TEST(AccountExchange, AHugeValueIsRefusedWithoutBeingBuilt) {
    constexpr qint64 size = 16 * 1024 * 1024;
    QByteArray good = file_of({object(1, 5, 5, "M")});
    good.chop(2);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason_key;
        const char* member;
    };
    const Case cases[] = {
        {"a name", good + ", \"name\": \"" + QByteArray(size, 'x') + "\"}}",
         "import_reason_member_text_too_long", "name"},
        {"a text of escapes",
         good + ", \"description_text\": \"" + QByteArray("\\u00e9").repeated(size / 6) + "\"}}",
         "import_reason_member_text_too_long", "description_text"},
        {"a number", good + ", \"available_hours\": 1" + QByteArray(size, '0') + "}}",
         "import_reason_member_number_too_long", "available_hours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), size - 8);
        ImportResult result;
        std::optional<qint64> peak = peak_heap_of([&] { result = read_exchange_file(c.bytes, context()); });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.reason_key, QString(c.reason_key));
        EXPECT_EQ(result.reason_args, QStringList{c.member});
        EXPECT_EQ(result.account_number, 1);
        EXPECT_EQ(result.account_name, "M");
        // Measured in the sanitizer build only (see peak_heap_of); how far the reading goes is checked
        // in every build by the reader's own test. The parser holds the longest text it admits a few
        // times over (as read, as decoded, in its message): a bound of the limit, not of the file.
        const qint64 longest_as_escapes = 6 * account_input::longest_text;
        if (peak) {
            EXPECT_LT(*peak, 8 * longest_as_escapes) << "bytes held at most: " << *peak;
        }
    }
}

TEST(AccountExchange, AFileLargerThanTheLimitIsNotRead) {
    QByteArray big(max_file_bytes + 1, ' ');
    big[0] = '{';
    big[big.size() - 1] = '}';
    ImportResult result = read_exchange_file(big, context());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error_key, "import_file_too_large");
    // A file of the limit's size is read: this one is no JSON from its first byte on.
    QByteArray fits = big.left(max_file_bytes);
    fits[0] = 'x';
    ImportResult read = read_exchange_file(fits, context());
    EXPECT_EQ(read.error_key, "import_time_accounts_failed");
    EXPECT_EQ(read.reason_key, "import_reason_not_json");
}

// Mutated exports: whatever a file holds, reading it neither crashes nor lets an account through that
// the checks would refuse.
TEST(AccountExchange, MutatedFilesNeverCrashAndNeverPassUnchecked) {
    const QByteArray seed = golden_bytes();
    std::mt19937 random(20261216);
    const char tokens[] = "{}[]\",:0123456789.-eE \\u";
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = seed;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            int at = static_cast<int>(random() % bytes.size());
            switch (random() % 5) {
                case 0:
                    bytes[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    bytes.insert(at, tokens[random() % (sizeof(tokens) - 1)]);
                    break;
                case 2:
                    bytes.remove(at, 1 + static_cast<int>(random() % 8));
                    break;
                case 3:
                    bytes.truncate(at);
                    break;
                default:
                    bytes.insert(at, bytes.mid(static_cast<int>(random() % bytes.size()), 40));
                    break;
            }
        }
        ImportResult result = read_exchange_file(bytes, context());
        if (!result.ok) {
            EXPECT_TRUE(result.accounts.isEmpty());
            continue;
        }
        ++accepted;
        int main_id = -1;
        for (const AccountRecord& a : result.accounts) {
            EXPECT_TRUE(a.account_kind == 0 || a.account_kind == 1);
            EXPECT_TRUE(a.status == "open" || a.status == "closed");
            EXPECT_TRUE(std::isfinite(a.available_hours) && a.available_hours >= 0);
            EXPECT_TRUE(a.bookable == 0 || a.bookable == 1);
            for (const QString& text : {a.name, a.description_text, a.project_label, a.order_label,
                                        a.process_label, a.response_code, a.response_texts}) {
                EXPECT_FALSE(text.contains('#') || text.contains('=') || text.contains('/'));
                EXPECT_EQ(text, account_input::without_control_characters(text));
            }
            if (a.account_kind == 1) {
                main_id = a.account_id;
            }
            EXPECT_EQ(a.main_id, main_id);
        }
    }
    // Some mutations (inside texts) leave a valid file: the loop checks accepted ones too.
    EXPECT_GT(accepted, 0);
}

TEST(AccountExchange, ImportGroupNameLosesReservedCharacters) {
    QDate day(2026, 3, 4);
    EXPECT_EQ(import_group_name(day, "/x/y/Tidrello_TA_3.json"), "Import_04.03.2026_Tidrello_TA_3");
    EXPECT_EQ(import_group_name(day, "/x/a.b.json"), "Import_04.03.2026_a.b");
    EXPECT_EQ(import_group_name(day, "/x/we,ird#na=me.json"), "Import_04.03.2026_weirdname");
    EXPECT_EQ(import_group_name(day, "/x/noext"), "Import_04.03.2026_noext");
}

TEST(AccountExchange, ExportNumbersFillGapsAndStopAt999) {
    QTemporaryDir dir;
    auto touch = [&](int n) {
        QFile file(dir.filePath("Tidrello_TA_" + QString::number(n) + ".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(first_free_export_path(dir.path()), dir.filePath("Tidrello_TA_1.json"));
    for (int n : {1, 2, 3}) {
        touch(n);
    }
    QFile::remove(dir.filePath("Tidrello_TA_2.json"));
    EXPECT_EQ(first_free_export_path(dir.path()), dir.filePath("Tidrello_TA_2.json"));
    for (int n = 2; n <= 999; ++n) {
        touch(n);
    }
    EXPECT_FALSE(first_free_export_path(dir.path()).has_value());
}

}  // namespace
