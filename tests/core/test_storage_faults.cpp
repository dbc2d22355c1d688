/*
 * Checks how storage, start and file reading cope with input at the edges: NUL characters in
 * texts, ids beyond 32 bits, damaged or oversized files, deep JSON nesting and a comma as decimal
 * point. A typical database test creates a database through the fixture, destroys its manager and
 * opens the same file with a second one, so that results come from the disk. Tests of damage write
 * the files directly and expect the start to fail; several also check the reported text and that
 * the file is unchanged. The locale, LOCPATH and peak memory belong to the whole process, so the
 * tests that touch them depend on what ran before or must clean up.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <clocale>
#include <ctime>
#include <cstdlib>

#include "core/data_tables.h"
#include "core/settings.h"
#include "sqlite_db_conn/statement.h"
#include "test_sql_fixture.h"

namespace {

// The parameter is the configuration name that created() and reopened() take, so one test body
// covers both the plain and the password database.
class StorageFaults : public SqlFixture, public ::testing::WithParamInterface<const char*> {};

// The text comes in two halves because a const char* ends at its first NUL; a QString holds its
// length and keeps the character in the middle.
QString with_nul(const char* before, const char* after) { return QString(before) + QChar(0) + after; }

// Runs `statements` on a plain database file directly, as another program would.
void change_plain_file(const QString& file, const char* statements) {
    // SQLITE_OPEN_READWRITE without the create flag makes a wrong path fail here instead of
    // leaving a new empty database. A failed ASSERT leaves only this helper, and the calling test
    // runs on.
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &conn, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(conn, statements, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // SQLite allocates the message, so SQLite has to free it; after a successful exec it is null,
    // which sqlite3_free accepts.
    sqlite3_free(message);
    sqlite3_close(conn);
}

}  // namespace

// --- texts with a NUL character -----------------------------------------------------------------------

TEST_P(StorageFaults, ANulCharacterInATextIsNotStoredAndTheDatabaseOpensAgain) {
    const QString config = GetParam();
    auto db = created(config);
    AccountRecord account;
    account.account_id = 1;
    account.main_id = 1;
    // The NUL is dropped and the rest joined: "Name", NUL, "part" comes back as "Namepart". Text
    // after the NUL must not be lost, as it would be if the value were handled as a C string.
    account.name = with_nul("Name", "part");
    account.response_texts = with_nul("first;sec", "ond");
    db->add_account(account);
    db->add_passed_times({1, 1, 2026, 3, 2, 1.5, 0, with_nul("text", "")});
    // The first manager has to be gone before the file is opened again, or the checks would not
    // show what was really written.
    db.reset();

    auto again = reopened(config);
    AccountRecord stored = again->get_account_details(1);
    EXPECT_EQ(stored.name, "Namepart");
    EXPECT_EQ(stored.response_texts, "first;second");
    EXPECT_EQ(again->get_passed_times_with_accounts().value(0).response_text, QString("text"));
    // A later save and the start after it go through as well.
    again->add_passed_times({2, 1, 2026, 3, 2, 2, 0, "more"});
    again.reset();
    EXPECT_EQ(reopened(config)->get_passed_times_with_accounts().size(), 2);
}

TEST_P(StorageFaults, RecordIdsBeyond32BitsHaveANextOne) {
    const QString config = GetParam();
    auto db = created(config);
    // The largest signed 32-bit value. The next id, 2147483648, would turn into -2147483648 if a
    // step on the way kept it in an int.
    const RecordId top = 2147483647;
    db->add_passed_times({top, 0, 2026, 3, 2, 1, 0, "last 32-bit id"});
    db->add_backup({top, 0, 2026, 3, 2, 1, 0, " - "});
    const RecordId next = db->get_new_passedid();
    EXPECT_EQ(next, top + 1);
    EXPECT_EQ(db->get_new_backupid(), top + 1);
    db->add_passed_times({next, 0, 2026, 3, 2, 2, 0, "beyond"});
    // Booking the wide id and deleting the one just below it exercises both paths: the record left
    // over must be 2147483648, with booked at 1.
    db->set_unbooked_time_booked(next);
    db->delete_passed_time_by_passed_id(top);
    db.reset();
    RecordTable records = reopened(config)->get_passed_times_with_accounts();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].passedid, top + 1);
    EXPECT_EQ(records[0].booked, 1);

    // Account ids travel as int: an account at the top of their range leaves no next one, and says so;
    // the data it sits in still opens.
    auto again = reopened(config);
    AccountRecord account;
    account.account_id = 2147483647;
    account.main_id = account.account_id;
    account.name = "top";
    again->add_account(account);
    again.reset();
    auto at_the_top = reopened(config);
    EXPECT_EQ(at_the_top->get_account_details(2147483647).name, "top");
    // 2147483647 + 1 does not fit an int, so the call has to throw rather than return a negative
    // or reused id. Record ids are counted apart from this: the highest stored is top + 1, so the
    // next is top + 2.
    EXPECT_THROW(at_the_top->get_new_accountid(), IdsExhausted);
    EXPECT_EQ(at_the_top->get_new_passedid(), top + 2);
}

// Ids whose low 32 bits equal those of other records: a move or a delete cut to 32 bits would hit
// those others instead.
TEST_P(StorageFaults, RecordsWithIdsBeyond32BitsAreMovedAndDeletedInGroups) {
    const QString config = GetParam();
    auto db = created(config);
    // 4294967296, whose low 32 bits are zero: wide + 1 cut to 32 bits is 1, wide + 2 is 2 and wide
    // + 3 is 3, which are the small ids stored beside them.
    const RecordId wide = RecordId(1) << 32;
    for (RecordId id : {RecordId(1), RecordId(2), RecordId(3), wide + 1, wide + 2, wide + 3, RecordId(2147483648)}) {
        db->add_passed_times({id, 0, 2026, 3, 2, 1, 0, QString::number(id)});
    }
    // Were the ids cut, records 1 and 3 would move to 20 February and record 2 would be deleted,
    // while the wide ones stayed as they were.
    db->change_records_date({wide + 1, wide + 3, 2147483648}, 2026, 2, 20);
    db->delete_passed_times_by_passed_ids({wide + 2});
    db.reset();
    // Month and day are packed into one number, so 2 March is 302 and 20 February is 220.
    // Comparing the whole map also shows that wide + 2 is gone and that no other record is.
    QMap<RecordId, int> day_of;
    for (const RecordTableRow& row : reopened(config)->get_passed_times_with_accounts()) {
        day_of[row.passedid] = row.date_record.month() * 100 + row.date_record.day();
    }
    EXPECT_EQ(day_of, (QMap<RecordId, int>{{1, 302}, {2, 302}, {3, 302}, {wide + 1, 220}, {wide + 3, 220},
                                            {2147483648, 220}}));
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, StorageFaults, ::testing::Values(kPlain, kPassword));

// Adds nothing to SqlFixture; it gives these tests a suite of their own, since GoogleTest wants
// one fixture class per suite name.
class OldContainer : public SqlFixture {};

TEST_F(OldContainer, AScriptThatAnEarlierBuildWroteWithANulCharacterOpensWithoutIt) {
    QDir(path(".")).mkpath("database");
    // The length is given because the constructor would otherwise stop at the NUL, after the 54
    // bytes that end in 'be. The 63 bytes include the NUL and the newline, so the number must
    // change along with the text.
    const QByteArray row("INSERT INTO passed_times VALUES(1,0,2026,3,2,1.0,0,'be\0fore');\n", 63);
    write_bytes(db_file(kPassword), container_of(dump_of(row), "secret"));
    auto db = reopened(kPassword);
    EXPECT_EQ(db->get_passed_times_with_accounts().value(0).response_text, QString("before"));
    // A NUL outside a text is damage, as before.
    write_bytes(db_file(kPassword), container_of(dump_of(QByteArray("\0", 1)), "secret"));
    EXPECT_FALSE(make_db()->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "secret", ""));
}

// --- a damaged plain database -------------------------------------------------------------------------

class DamagedPlainFile : public SqlFixture {};

TEST_F(DamagedPlainFile, FailsTheStartWithATextNamingTheFileAndStaysUntouched) {
    {
        // The block destroys the manager before the file is read, so the bytes kept as the good
        // copy are those of a closed database.
        auto db = created(kPlain);
        db->run_in_transaction([&] {
            for (int i = 0; i < 3000; ++i) {
                db->add_passed_times({i, 0, 2026, 3, 2, 0.5, 0, QString("record %1 with some text").arg(i)});
            }
        });
    }
    const QByteArray good = read_bytes(db_file(kPlain));
    // Guarantees that page 10 exists, and lies within the half that remains when the file is cut
    // short.
    ASSERT_GT(good.size(), 20 * 4096);
    // Replaces exactly one page, so the file keeps its length: page 10 covers bytes 40960 to
    // 45055. The copy leaves the good bytes intact for the other cases.
    auto overwritten_page = [&](int page) {
        QByteArray bytes = good;
        bytes.replace(page * 4096, 4096, QByteArray(4096, '\x55'));
        return bytes;
    };
    struct Damage {
        const char* name;
        std::function<void()> make;
    };
    // The first three cases damage bytes, the others leave a valid SQLite file whose tables differ
    // from those expected. For the schema page the first 100 bytes, SQLite's file header, are put
    // back, so that the file still looks like a database and the damage lies behind the header.
    // The lambdas hold references and run only in the loop below.
    const Damage damages[] = {
        {"an overwritten page of records", [&] { write_bytes(db_file(kPlain), overwritten_page(10)); }},
        {"an overwritten schema page", [&] { write_bytes(db_file(kPlain), overwritten_page(0).replace(0, 100, good.left(100))); }},
        {"the file cut short", [&] { write_bytes(db_file(kPlain), good.left(good.size() / 2)); }},
        {"a missing table", [&] { change_plain_file(db_file(kPlain), "DROP TABLE backup_current_times"); }},
        {"a missing column", [&] { change_plain_file(db_file(kPlain), "ALTER TABLE accounts DROP COLUMN available_hours"); }},
        {"a column more", [&] { change_plain_file(db_file(kPlain), "ALTER TABLE groups ADD COLUMN colour TEXT"); }},
        {"a renamed column", [&] { change_plain_file(db_file(kPlain), "ALTER TABLE passed_times RENAME COLUMN hours TO minutes"); }},
        {"another type",
         [&] {
             change_plain_file(db_file(kPlain),
                               "DROP TABLE groups; CREATE TABLE groups (groupid TEXT PRIMARY KEY, fold_up_groups TEXT)");
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each case starts from the intact file, so damage does not add up.
        write_bytes(db_file(kPlain), good);
        damage.make();
        // Read back after the damage, because SQLite itself writes the file in the SQL cases and
        // its bytes are not known beforehand.
        const QByteArray damaged = read_bytes(db_file(kPlain));
        auto db = make_db();
        EXPECT_FALSE(db->start_db(kPlain, "database", "Tidrello_Database_User", ".db", "", ""));
        EXPECT_EQ(db->get_start_failure().kind, SqlUserDataManager::StartFailure::Kind::damaged);
        EXPECT_EQ(db->get_start_failure().file.toStdString(), "database/Tidrello_Database_User.db");
        EXPECT_EQ(read_bytes(db_file(kPlain)), damaged);
    }
    // The counter-check: the same good bytes open with their 3000 records, so the failures above
    // came from the damage and not from the way the file was put back.
    write_bytes(db_file(kPlain), good);
    auto db = reopened(kPlain);
    EXPECT_EQ(db->get_start_failure().kind, SqlUserDataManager::StartFailure::Kind::none);
    EXPECT_EQ(db->get_passed_times_with_accounts().size(), 3000);
}

TEST_F(DamagedPlainFile, AnotherProgramReadingTheFileIsWaitedFor) {
    auto db = created(kPlain);
    sqlite3* conn = db->open_db_conn();
    {
        Statement timeout(conn, "PRAGMA busy_timeout");
        ASSERT_TRUE(timeout.next());
        EXPECT_GE(timeout.integer(0), 1000);
    }
    db->save_and_close_db(conn);
}

// --- sizes ---------------------------------------------------------------------------------------------

namespace {

// A file of `size` bytes that starts with `head` and holds nothing on the disk after it.
QString sparse_file(const QString& file, const QByteArray& head, qint64 size) {
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(head);
    // Growing the file writes no data: the added range reads as zeros and takes no room on file
    // systems with sparse files. That is what makes sizes of 8 and 64 GiB usable in a test.
    out.resize(size);
    return file;
}

}  // namespace

TEST(GzipSize, AStreamBeyondFourGibibytesIsReadToItsEnd) {
    QTemporaryDir dir;
    const QByteArray member = container::gzip_compress("a short token");
    // Cut to 32 bits, the size would end exactly after the first member and hide what follows.
    const qint64 size = member.size() + (qint64(1) << 32);
    const QString file = sparse_file(dir.filePath("big.gz"), member, size);
    int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Mapping the file gives the decompressor over 4 GiB of address range without first copying it
    // into memory. The mapping outlives the closed descriptor.
    void* mapped = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    // fromRawData does not copy, so the array must not be read once the mapping is released at the
    // end.
    const QByteArray data = QByteArray::fromRawData(static_cast<const char*>(mapped), static_cast<qsizetype>(size));
    EXPECT_THROW(container::gzip_decompress(data, 1 << 20), DbError);
    // The member alone decompresses under the same limit, so the exception above is due to what
    // follows it.
    EXPECT_EQ(container::gzip_decompress(member, 1 << 20), QByteArray("a short token"));
    ::munmap(mapped, static_cast<size_t>(size));
}

TEST_F(OldContainer, AFileLargerThanAnyDatabaseIsRefusedBeforeItIsRead) {
    // The returned manager is a temporary and is destroyed at the end of this statement, before
    // the file is read.
    created(kPassword);
    const QByteArray good = read_bytes(db_file(kPassword));
    // The file begins with a complete valid container, so its size is what sets it apart from one
    // that opens.
    sparse_file(db_file(kPassword), good, qint64(8) << 30);
    auto db = make_db();
    EXPECT_FALSE(db->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "secret", ""));
    EXPECT_EQ(QFileInfo(db_file(kPassword)).size(), qint64(8) << 30);
}

// --- the process locale ----------------------------------------------------------------------------------

namespace {

// A locale whose decimal point is a comma, made for this test when the machine has the locale sources.
class GermanNumbers {
  public:
    GermanNumbers() {
        QProcess localedef;
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", dir_.filePath("de_DE.UTF-8")});
        // Success is judged by the compiled locale being there. If localedef is missing, takes
        // over a minute or lacks its sources, active_ stays false and the test is skipped.
        if (!localedef.waitForFinished(60000) || !QFileInfo::exists(dir_.filePath("de_DE.UTF-8"))) {
            return;
        }
        // LOCPATH must be set before setlocale, which looks there for the compiled locale. The
        // decimal point is then checked as well, since a locale that loads need not use a comma.
        setenv("LOCPATH", QFile::encodeName(dir_.path()).constData(), 1);
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr && *std::localeconv()->decimal_point == ',';
    }
    // The locale is process-wide, so it is put back for the tests that follow. It goes to "C", not
    // to whatever was set before.
    ~GermanNumbers() {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
    bool active() const { return active_; }

  private:
    QTemporaryDir dir_;
    bool active_ = false;
};

}  // namespace

TEST(DumpLocale, RealsAreWrittenAsQuoteWritesThemWhateverTheProcessLocale) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The values cover different ways of writing a real: 0.1 + 0.2 needs 17 significant digits to
    // read back as the same number, 1e-7 is small enough for an exponent, and 2.5 is short.
    // Written with a comma, 2.5 would become 2,5, which SQL reads as two values.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (r REAL); INSERT INTO t VALUES (0.1 + 0.2), (3599.0 / 3600.0), (2.5), "
                           "(1e-7), (-1234.5678)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The expected lines come from SQLite's own quote() and are built before the locale changes,
    // so they cannot pick up the comma.
    QByteArray expected;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT 'INSERT INTO \"t\" VALUES(' || quote(r) || ');' FROM t ORDER BY rowid", -1,
                       &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        expected += reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        expected += '\n';
    }
    sqlite3_finalize(select);

    GermanNumbers german;
    if (!german.active()) {
        sqlite3_close(db);
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }
    const QByteArray dump = container::dump_database(db);
    sqlite3_close(db);
    // The rows are looked for as one block, so their order and line ends have to match too, while
    // the rest of the dump is left open.
    EXPECT_TRUE(dump.contains(expected)) << dump.toStdString();
}

// --- configuration and data files ---------------------------------------------------------------------

namespace {
// Gives brackets nested exactly depth deep: nested(3) is "[[[]]]".
QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }
}  // namespace

TEST(JsonDepth, NestingDeeperThanAllowedIsRefusedAndNothingRunsOutOfStack) {
    EXPECT_FALSE(json_util::parse(nested(100000)).has_value());
    // The object around the arrays counts as a level, making kMaxDepth + 1, one too many; the next
    // line shows that kMaxDepth itself is still accepted.
    EXPECT_FALSE(json_util::parse("{\"a\": " + nested(json_util::kMaxDepth) + "}").has_value());
    EXPECT_TRUE(json_util::parse(nested(json_util::kMaxDepth)).has_value());
    // The second argument is the depth limit: two nested objects exceed 1, while an object holding
    // an empty array just fits 2. Plain values add no level.
    EXPECT_FALSE(json_util::parse(R"({"a": {"b": "c"}})", 1).has_value());
    EXPECT_TRUE(json_util::parse(R"({"a": "b", "c": []})", 2).has_value());
}

TEST_F(OldContainer, DeeplyNestedDataAndSettingsFilesEndTheStartWithTheirText) {
    const QByteArray deep = "{\"light\": {\"name\": " + nested(100000) + "}}";
    // Not only extreme depth is refused: the language case has three levels of objects and the
    // first settings case two, each nested where a text would stand.
    struct Case {
        const char* file;
        QByteArray content;
        const char* failure_start;
    } cases[] = {
        {"json/style.json", deep, "The style file json/style.json is missing or damaged."},
        {"json/language.json", "{\"english\": {\"a\": {\"b\": \"c\"}}}",
         "The language file json/language.json is missing or damaged."},
        {"json/settings.json", "{\"style_name\": {\"x\": \"light\"}}", "The settings file json/settings.json cannot be read."},
        {"json/settings.json", nested(100000), "The settings file json/settings.json cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Puts back what the previous case damaged, and the settings file is removed as well, so
        // that only the file of this case can stop the start.
        install_data_files(dir.path());
        QFile::remove(path("json/settings.json"));
        write_bytes(path(c.file), c.content);
        // Clears what the previous start left in the fixture; without it the count of exactly one
        // message box below would include older boxes.
        app.reset();
        platform.locked_folders.clear();
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        make_app().run();
        ASSERT_EQ(message_box.boxes.size(), 1);
        EXPECT_TRUE(message_box.boxes[0].text.startsWith(c.failure_start)) << message_box.boxes[0].text.toStdString();
        EXPECT_EQ(read_bytes(path(c.file)), c.content);
    }
}

// A file of many gigabytes at a name the program reads whole used to be read whole before it was refused
// (3 GiB cost 3.1 GB and seconds), and one larger than the memory ended the program without a word. Now it
// is refused unread, with the text of a file of that kind that cannot be read.
TEST_F(OldContainer, AFileFarLargerThanAnyOfOursEndsTheStartUnreadWithItsText) {
    struct Case {
        const char* file;
        const char* failure_start;
    } cases[] = {
        {"json/style.json", "The style file json/style.json is missing or damaged."},
        {"json/language.json", "The language file json/language.json is missing or damaged."},
        {"json/settings.json", "The settings file json/settings.json cannot be read."},
        {"login.json", "The login file login.json cannot be read"},
    };
    created(kPlain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        install_data_files(dir.path());
        // Valid settings and login files are written first and the huge file last, since in two
        // cases it replaces one of these.
        write_bytes(path("json/settings.json"), R"({"language_name": "english"})");
        write_bytes(path("login.json"), R"({"user_db_config": "database_unencrypted", "user_str_format": "l"})");
        const qint64 huge = qint64(64) << 30;
        sparse_file(path(c.file), "{\"", huge);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is a high-water mark that never falls, so the difference shows only growth
        // above the highest use so far. The limit of 256 * 1024 kilobytes is 256 MiB, against a
        // file of 64 GiB.
        const long peak_before = usage.ru_maxrss;
        app.reset();
        platform.locked_folders.clear();
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        make_app().run();
        getrusage(RUSAGE_SELF, &usage);
        // Kilobytes: far less than the file, which read whole would take all of the memory there is.
        EXPECT_LT(usage.ru_maxrss - peak_before, 256L * 1024);
        ASSERT_EQ(message_box.boxes.size(), 1);
        EXPECT_TRUE(message_box.boxes[0].text.startsWith(c.failure_start)) << message_box.boxes[0].text.toStdString();
        EXPECT_EQ(QFileInfo(path(c.file)).size(), huge);
    }
}

TEST(SettingsSize, ASettingsFileOfManyKeysIsReadInLinearTime) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.json");
    QByteArray text = "{";
    for (int i = 0; i < 200000; ++i) {
        text += (i ? ", \"key_" : "\"key_") + QByteArray::number(i) + "\": \"value\"";
    }
    // Repeats a key from near the start of the file, so the reader has to find the earlier entry
    // among 200000 and replace its value.
    text += ", \"key_7\": \"last\"}";
    write_bytes(file, text);
    // CPU time, so that a busy machine does not count.
    const std::clock_t start = std::clock();
    SettingsStore settings(file, ordered_json{{"style_name", "light"}});
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.get("style_name"), "light");
    // A key given twice keeps its first place and its last value, as before.
    EXPECT_EQ(settings.get("key_7"), "last");
    // The repeated key adds no entry, and neither does style_name, which get() answers from the
    // defaults given to the constructor.
    EXPECT_EQ(settings.map().size(), 200000u);
    EXPECT_EQ(settings.map().begin().key(), "key_0");
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // Read member by member with a search for an equal key first, this file takes minutes.
    EXPECT_LT(seconds, 20.0);
}
