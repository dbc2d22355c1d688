#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "core/account_exchange.h"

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
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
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
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    const AccountRecord& s = result.accounts[1];
    EXPECT_EQ(s.project_label, "p");
    EXPECT_DOUBLE_EQ(s.available_hours, 4.5);
    EXPECT_EQ(s.date_expiration, QDate(2030, 2, 1));
    EXPECT_EQ(s.bookable, 0);
    // Not bookable: the sub-account uses its main account's templates.
    EXPECT_EQ(s.response_texts_main, 1);
    EXPECT_EQ(s.response_texts, "x;y");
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
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(result.accounts[0].name, "Alpha_3");
    // Two main accounts of one file are told apart too.
    EXPECT_EQ(result.accounts[1].name, "Alpha_4");
    // A sub-account keeps its name, even one that is taken.
    EXPECT_EQ(result.accounts[2].name, "Alpha");
    EXPECT_EQ(result.accounts[2].main_id, result.accounts[1].account_id);

    QStringList all = {"Full"};
    for (int n = 2; n <= 1000; ++n) {
        all.append("Full_" + QString::number(n));
    }
    EXPECT_FALSE(read_exchange_file(file_of({object(1, 1, 1, "Full")}), context(all)).ok);
}

TEST(AccountExchange, AnEmptyObjectStoresNothingAndIsNoFailure) {
    ImportResult result = read_exchange_file("{}", context());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.accounts.isEmpty());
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
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* check_key = "";
    };
    const Case cases[] = {
        {"not JSON", "Tidrello"},
        {"empty file", ""},
        {"an array", "[]"},
        {"a text", "\"0\""},
        {"a byte-order mark", "\xEF\xBB\xBF" + valid},
        {"truncated", valid.left(valid.size() / 2)},
        {"nested deeply", QByteArray::fromStdString(deep)},
        {"an account that is no object", "{\"0\": 5}"},
        {"a member missing", without("name")},
        {"a main account without its id", without("account_id")},
        {"a text member of another type", with("name", 12)},
        {"a kind given as text", with("account_kind", "1")},
        {"a kind of 2", with("account_kind", 2)},
        {"a flag of 2", with("bookable", 2)},
        {"a flag as fraction", with("external_booking", 0.5)},
        {"a free-text status", with("status", "half open")},
        {"hours as text", with("available_hours", "5")},
        {"negative hours", with("available_hours", -1), "nbr_for_hour_fields"},
        {"too many hours", with("available_hours", 2e6), "nbr_for_hour_fields"},
        {"hours that overflow", QByteArray::fromStdString(
                                    json_util::dump_plain(ordered_json{{"0", good}}))
                                    .replace("4.5", "1e400")},
        {"a date that does not exist", with("date_expiration", "31.02.2025")},
        {"a date in another form", with("date_expiration", "2025-02-01")},
        {"an id out of range", with("account_id", 1e30)},
        {"a name with a comma", with("name", "a,b"), "not_allowed_characters"},
        {"a name of digits only", with("name", "2024"), "not_only_numbers"},
        {"a blank name", with("name", "   "), "not_only_spaces"},
        {"a reserved name", with("name", "Time account"), "no_falid_name"},
        {"a label with a comma", with("order_label", "1,2"), "not_allowed_characters"},
        {"a sub-account before any main account", file_of({object(0, 6, 5, "S"), good})},
        {"a sub-account of another main account", file_of({good, object(0, 6, 4, "S")})},
        {"two sub-accounts of one name", file_of({good, object(0, 6, 5, "S"), object(0, 7, 5, "S")}),
         "name_already_exists"},
        {"invalid UTF-8", "{\"0\": {\"name\": \"\xC3\x28\"}}"},
        {"a bad account after good ones", file_of({good, object(1, 8, 8, "N"), object(1, 9, 9, "2")}),
         "not_only_numbers"},
    };
    for (const Case& c : cases) {
        ImportResult result = read_exchange_file(c.bytes, context());
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.accounts.isEmpty()) << c.what;
        EXPECT_EQ(result.error_key, "import_time_accounts_failed") << c.what;
        EXPECT_EQ(result.check_key, QString(c.check_key)) << c.what << ": " << result.reason.toStdString();
    }
}

TEST(AccountExchange, AFileLargerThanTheLimitIsNotRead) {
    QByteArray big(max_file_bytes + 1, ' ');
    big[0] = '{';
    big[big.size() - 1] = '}';
    ImportResult result = read_exchange_file(big, context());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error_key, "import_file_too_large");
    QByteArray fits = big.left(max_file_bytes - 1) + "}";
    EXPECT_TRUE(read_exchange_file(fits, context()).ok);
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
            EXPECT_FALSE(a.name.contains(','));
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
