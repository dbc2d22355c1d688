/*
 * Checks how the user database is stored, as a plain SQLite file and as an encrypted container: a
 * SQL dump, sealed in a Fernet token and compressed with gzip. The parameterised tests hold both
 * configurations to the same behaviour, and the later ones cover the container alone: when it is
 * written, which damage and which scripts it refuses, and what an interrupted save leaves behind.
 * Most of them change data, then open the file with a new object, so that the result comes from
 * disk and not from memory. The last group exchanges files with a Python program to confirm that
 * the format does not depend on this implementation.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <cmath>
#include <QProcess>

#include "sqlite_db_conn/container.h"
#include "sqlite_db_conn/fernet.h"
#include "test_sql_fixture.h"

namespace {

// The exit code starts at -1, so a peer that never started or ran out of time cannot look like a
// successful run with code 0.
struct PeerResult {
    int exit_code = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the Python helper script and waits for it, up to 10 seconds for the start and 60 for the
// end. The arguments are the verb, the password and the container path; results arrive on standard
// output and diagnostics on standard error.
PeerResult run_peer(const QStringList& arguments) {
    QProcess process;
    process.start("python3",
                  QStringList{QString(TIDRELLO_SOURCE_DIR) + "/tests/support/fernet_peer.py"} + arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Importing the module is the whole test: a missing interpreter, a missing module or a timeout of
// 20 seconds all give false.
bool peer_available() {
    QProcess process;
    process.start("python3", {"-c", "import cryptography.fernet"});
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A negative main_id makes the account its own main account: account(5, name) gets main_id 5,
// while account(3, name, 0, 7) becomes a sub-account of 7.
AccountRecord account(int id, const QString& name, int kind = 1, int main_id = -1) {
    AccountRecord a;
    a.account_id = id;
    a.account_kind = kind;
    a.main_id = main_id < 0 ? id : main_id;
    a.name = name;
    return a;
}

// The braces fill the record by position, so the order here must follow the fields of
// PassedTimeRecord. The 0 after the hours marks the record as not booked.
PassedTimeRecord record(int id, int account_id, double hours, const QString& text,
                        QDate date = {2026, 3, 2}) {
    return {id, account_id, date.year(), date.month(), date.day(), hours, 0, text};
}

// The texts that a dump has to carry through unchanged.
const QString kLineFeed = "first line\nsecond line";
const QString kQuotes = "it's \"quoted\" ''twice''";
const QString kNonAscii = QString::fromUtf8("Grüße, 日本語, 🙂, \xe2\x80\xae");
const QString kLong = QString(10000, QChar('x')) + "end";

// The parameter is the name of the configuration, so each TEST_P below runs against the plain file
// and against the encrypted one.
class Container : public SqlFixture, public ::testing::WithParamInterface<const char*> {};

}  // namespace

// --- both configurations -----------------------------------------------------------------------

TEST_P(Container, TextsAndRowOrderSurviveASaveAndAReopen) {
    QString config = GetParam();
    auto db = created(config);
    db->add_account(account(7, kQuotes));
    db->add_account(account(3, kNonAscii, 0, 7));
    db->add_account(account(5, kLineFeed));
    // Ids out of order, so that storage order and id order differ.
    db->add_passed_times(record(9, 7, 3599.0 / 3600.0, kLineFeed));
    // The sum 0.1 + 0.2 is not exactly 0.3 as a double, so a number shortened on its way through
    // the file would show up in the comparison.
    db->add_passed_times(record(2, 3, 0.1 + 0.2, kQuotes));
    db->add_passed_times(record(6, 5, 1e-7, kNonAscii));
    db->add_passed_times(record(4, 0, 8, kLong));
    db->add_backup({8, 3, 2026, 3, 2, 1.5, 0, kLong});
    db->add_backup({1, 7, 2026, 3, 2, 0.25, 1, kLineFeed});
    db->groups_set_fold_up_list({QString::fromUtf8("Grüße 日本"), kQuotes});
    ordered_json before = tables_json(*db);
    // The first object must be gone before the file is opened again, so that the second one
    // depends on what was saved.
    db.reset();

    auto again = reopened(config);
    EXPECT_EQ(tables_json(*again), before);
    RecordTable records = again->get_passed_times_with_accounts();
    ASSERT_EQ(records.size(), 4);
    // Id 9 was stored first and comes back first; sorting by id would put 2 here.
    EXPECT_EQ(records[0].passedid, 9);
    // An exact comparison on purpose: the stored number has to return as the same double, not
    // merely a close one.
    EXPECT_EQ(records[0].hours, 3599.0 / 3600.0);
    EXPECT_EQ(records[0].response_text, kLineFeed);
    EXPECT_EQ(records[1].response_text, kQuotes);
    EXPECT_EQ(records[2].response_text, kNonAscii);
    EXPECT_EQ(records[3].response_text, kLong);
    // The default account comes first, then the ids 7, 3 and 5 in the order in which they were
    // added.
    EXPECT_EQ(again->get_account_name_list(),
              (QStringList{"Without allocation", kQuotes, kNonAscii, kLineFeed}));
    // Backup 8 for account 3 was added before backup 1 for account 7, so ordering by backup id
    // would give 7, 3 instead.
    EXPECT_EQ(again->get_backup_account_id_list(), (QList<int>{3, 7}));
    EXPECT_EQ(again->groups_get_fold_up_list(), (QStringList{QString::fromUtf8("Grüße 日本"), kQuotes}));
}

TEST_P(Container, AFailedOperationLeavesTheDatabaseAsItWas) {
    QString config = GetParam();
    auto db = created(config);
    db->add_passed_times(record(1, 0, 2, "kept"));
    // Taken after the one successful insert, so the two failures that follow must leave exactly
    // these bytes.
    QByteArray file_before = read_bytes(db_file(config));
    // The id exists: the statement fails and nothing of the operation stays.
    EXPECT_THROW(db->add_passed_times(record(1, 0, 5, "duplicate")), DbError);
    // The insert of id 2 succeeds inside the transaction, and the exception thrown after it has to
    // take it back.
    EXPECT_THROW(db->run_in_transaction([&] {
        db->add_passed_times(record(2, 0, 3, "undone"));
        throw DbError("stop");
    }),
                 DbError);
    // Id 2 is free again because its record was rolled back, while id 1 is still in use.
    EXPECT_EQ(db->get_new_passedid(), 2);
    // The encrypted file is replaced as a whole by a save, so equal bytes show that no save took
    // place. The plain file is managed by SQLite and is judged by its rows below.
    if (config != kPlain) {
        EXPECT_EQ(read_bytes(db_file(config)), file_before);
    }
    EXPECT_EQ(reopened(config)->check_unbooked_hours(), 0.0);  // account 0 is not bookable
    EXPECT_EQ(reopened(config)->get_passed_times_with_accounts().size(), 1);
}

TEST_P(Container, NestedOperationsJoinTheOuterTransaction) {
    QString config = GetParam();
    auto db = created(config);
    // The counter already includes the writes made while creating the database, so only the
    // difference from here on counts.
    int writes = db->file_write_count();
    db->run_in_transaction([&] {
        db->delete_backup();
        for (int i = 0; i < 10; ++i) {
            // The id is asked for again in each round, which works only if the reads inside the
            // transaction see the rows just added. Numbering starts at 0 on the emptied table, and
            // the duplicate below relies on that.
            db->add_backup({db->get_new_backupid(), i, 2026, 3, 2, 0.5, 0, " - "});
        }
        // A failing inner operation is undone alone when the caller goes on.
        EXPECT_THROW(db->add_backup({0, 99, 2026, 3, 2, 9, 0, "duplicate id"}), DbError);
        db->groups_set_fold_up_list({"A"});
    });
    EXPECT_EQ(db->get_backup_account_id_list().size(), 10);
    if (config != kPlain) {
        // One delete, ten inserts and one fold-up list are twelve successful changes, yet only the
        // end of the outermost transaction writes the file.
        EXPECT_EQ(db->file_write_count(), writes + 1);
    }
    EXPECT_EQ(reopened(config)->get_backup_account_id_list().size(), 10);
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, Container, ::testing::Values(kPlain, kPassword));

// Compares the dump with SQLite's own quote function on awkward values: fractions without an exact
// binary form, negative zero, very large numbers, infinities, a blob, NULL and texts with quotes
// or line breaks. The table name contains quotes too, so identifiers must be escaped as well.
TEST(Dump, ValuesAreWrittenAsQuoteWritesThemAndReadBackExactly) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "CREATE TABLE \"odd \"\"name\"\"\" (r REAL, v);"
                  "INSERT INTO \"odd \"\"name\"\"\" VALUES (3599.0 / 3600.0, 'it''s'), (0.1 + 0.2, X'00ff'),"
                  "(1e-7, NULL), (2.0, 42), (-0.0, -5), (1e300, 'a\nb'), (123456789012345678.0, ''),"
                  "(9e999, 1.5), (-9e999, 'x');",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    QByteArray dump = container::dump_database(db);
    QList<QByteArray> lines;
    sqlite3_stmt* select = nullptr;
    // SQLite builds the expected INSERT lines itself. The filter on abs(r) leaves out the two
    // infinite rows, which are left to the comparison of the copied table below.
    sqlite3_prepare_v2(
        db,
        "SELECT 'INSERT INTO \"odd \"\"name\"\"\" VALUES(' || quote(r) || ',' || quote(v) || ');' "
        "FROM \"odd \"\"name\"\"\" WHERE abs(r) < 1e308 ORDER BY rowid",
        -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        lines.append(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    }
    sqlite3_finalize(select);
    // Nine rows were inserted and two are infinite, so seven lines remain. The check also catches
    // a failed query, which would leave the loop below with nothing to compare.
    ASSERT_EQ(lines.size(), 7);
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(dump.contains(line + "\n")) << line.toStdString();
    }
    // Run as a plain script, the dump gives the same table back.
    sqlite3* copy = nullptr;
    sqlite3_open(":memory:", &copy);
    // The dump can be passed as a C string because the blob with a zero byte is written as hex
    // digits and not as raw bytes.
    ASSERT_EQ(sqlite3_exec(copy, dump.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(tables_json(copy), tables_json(db));
    sqlite3_close(copy);
    sqlite3_close(db);
}

// --- the run cache of the encrypted configuration --------------------------------------------------

class EncryptedRun : public SqlFixture {};

// Compares both the write counter and the file bytes, because a rewrite could otherwise go
// unnoticed if just one of them were watched.
TEST_F(EncryptedRun, ReadsWriteNothingAndEachChangeWritesOnce) {
    auto db = created(kPassword);
    QByteArray file = read_bytes(db_file(kPassword));
    int writes = db->file_write_count();
    db->get_accounts_df();
    db->get_new_accountid();
    db->check_unbooked_hours(true);
    // An update that matches no row changes nothing either.
    db->account_set_closed(42);
    EXPECT_EQ(db->file_write_count(), writes);
    EXPECT_EQ(read_bytes(db_file(kPassword)), file);

    // Account 0 is the default account that a new database contains, so unlike 42 this id matches
    // a row and causes a save.
    db->account_set_closed(0);
    EXPECT_EQ(db->file_write_count(), writes + 1);
    QByteArray rewritten = read_bytes(db_file(kPassword));
    EXPECT_NE(rewritten, file);
    // The file is one gzip stream of one token: Python's gzip and Fernet read it (see the peer test).
    EXPECT_EQ(rewritten.left(3), QByteArray("\x1f\x8b\x08"));
}

// The schema and the default account have to reach the file in a single write, so that no state
// between them is ever saved. The second call finds an existing database and must return false
// without writing over it.
TEST_F(EncryptedRun, ANewDatabaseIsWrittenOnceWithTheSchemaAndTheDefaultAccount) {
    auto db = make_db();
    ASSERT_TRUE(db->create_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "pw", ""));
    EXPECT_EQ(db->file_write_count(), 1);
    EXPECT_FALSE(db->create_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "pw", ""));
    EXPECT_EQ(db->file_write_count(), 1);
}

// --- damaged and hostile containers -------------------------------------------------------------------

namespace {
// One way to spoil a good container. The function receives the good bytes and returns those to put
// on disk; the password stays the right one unless an entry names another, so a refusal comes from
// the bytes.
struct Damage {
    const char* name;
    std::function<QByteArray(const QByteArray& good)> make;
    QByteArray password = "secret";
};

// Changes one letter in the middle of the token and compresses it again. The gzip layer is then
// intact, so the damage has to be noticed by the token's own authentication.
QByteArray flip_token_byte(const QByteArray& good) {
    QByteArray token = container::gzip_decompress(good, 1 << 26);
    qsizetype at = token.size() / 2;
    // Swapping A and B guarantees a real change and stays within the base64 alphabet, so the token
    // does not fail merely for an illegal character.
    token[at] = token[at] == 'A' ? 'B' : 'A';
    return container::gzip_compress(token);
}

QByteArray endless_stream(const QByteArray&) {
    // 64 MiB of base64 letters deflate to a few hundred KiB: far beyond the cap set below.
    return container::gzip_compress(QByteArray(64 << 20, 'A'));
}
}  // namespace

class DamagedContainer : public SqlFixture {};

TEST_F(DamagedContainer, EveryDamageFailsTheStartAndLeavesTheFileAsItWas) {
    // The temporary database object is destroyed at the end of this statement, before the file is
    // read as the good sample.
    created(kPassword)->add_account(account(1, "data"));
    const QByteArray good = read_bytes(db_file(kPassword));
    const QList<Damage> damages = {
        {"wrong password", [](const QByteArray& g) { return g; }, "Secret"},
        {"truncated file", [](const QByteArray& g) { return g.left(g.size() / 2); }},
        {"cut trailer", [](const QByteArray& g) { return g.left(g.size() - 4); }},
        {"flipped byte in the token", flip_token_byte},
        {"flipped byte in the stream",
         [](const QByteArray& g) {
             QByteArray b = g;
             // Flips a single bit in the compressed data, in contrast to the token damage above,
             // which leaves the compression valid.
             b[b.size() / 2] ^= 0x10;
             return b;
         }},
        {"empty file", [](const QByteArray&) { return QByteArray(); }},
        {"not gzip", [](const QByteArray&) { return QByteArray("SQLite format 3\0 and more", 25); }},
        {"token of an empty script", [](const QByteArray&) { return container_of("", "secret"); }},
        {"script without a schema",
         [](const QByteArray&) { return container_of("BEGIN TRANSACTION;\nCOMMIT;\n", "secret"); }},
        {"script that fails half way",
         [](const QByteArray&) {
             return container_of(
                 "BEGIN TRANSACTION;\nCREATE TABLE accounts(accountid INT);\nINSERT INTO nowhere "
                 "VALUES(1);\nCOMMIT;\n",
                 "secret");
         }},
        {"script with a NUL",
         [](const QByteArray&) {
             // The explicit length carries the part after the NUL into the array; without it the
             // text would end at the NUL and the case would test an ordinary script.
             return container_of(QByteArray("CREATE TABLE a(x);\0DROP TABLE a;", 33), "secret");
         }},
        {"gzip stream that inflates without end", endless_stream},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        QByteArray bytes = damage.make(good);
        write_bytes(db_file(kPassword), bytes);
        auto db = make_db();
        // The cap is 8 MiB, well below the 64 MiB that the endless stream inflates to, so that
        // case has to stop at the limit.
        db->max_inflated_size = 8 << 20;
        EXPECT_FALSE(db->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz",
                                  damage.password, ""));
        // After a failed start the object must refuse to work, not answer as if the database were
        // empty.
        EXPECT_THROW(db->get_accounts_df(), DbError);
        EXPECT_EQ(read_bytes(db_file(kPassword)), bytes);
        EXPECT_EQ(db->file_write_count(), 0);
    }
    // The failures are reported through the return value alone, without opening a message box.
    EXPECT_TRUE(message_box.boxes.isEmpty());
    // Restoring the good bytes and opening them shows that the refusals came from the damage and
    // not from the surroundings of the test.
    write_bytes(db_file(kPassword), good);
    EXPECT_EQ(reopened(kPassword)->get_account_name_list(), (QStringList{"Without allocation", "data"}));
}

namespace {

// The schema with one table's statement replaced.
QByteArray with_table(const QByteArray& table, const QByteArray& create) {
    // Swaps one CREATE TABLE statement of the schema and wraps the result in a transaction, so
    // that a case differs from a valid dump in that table only. The table must occur in the schema
    // script in the spelling searched for.
    QByteArray script = kSchemaScript;
    qsizetype start = script.indexOf("CREATE TABLE " + table + " (");
    // The search stops before the semicolon, which stays in the script, so the replacement has to
    // be given without one.
    qsizetype end = script.indexOf(";\n", start);
    script.replace(start, end - start, create);
    return "BEGIN TRANSACTION;\n" + script + "COMMIT;\n";
}

}  // namespace

// A dump is SQL text, so opening it must accept just the statements that a dump consists of. Each
// script below departs from that form in one way and has to be refused, and a second part checks
// that harmless differences in style still open.
TEST_F(DamagedContainer, OnlyTheDumpsOwnFormOpensAndNothingElseRuns) {
    // ATTACH and VACUUM INTO would create this file if they ran, so its absence shows that the
    // statement was refused before it had an effect.
    const QString outside = path("outside.db");
    // No database is created first in this test, so the folder for the container has to be made by
    // hand.
    QDir(path(".")).mkpath("database");
    const QList<std::pair<const char*, QByteArray>> hostile = {
        {"attach", dump_of("ATTACH DATABASE '" + outside.toUtf8() + "' AS x;\nCREATE TABLE x.t(a);\n")},
        {"vacuum", dump_of("VACUUM INTO '" + outside.toUtf8() + "';\n")},
        {"vacuum between transactions", dump_of("COMMIT;\nVACUUM INTO '" + outside.toUtf8() + "';\nBEGIN;\n")},
        {"pragma inside", dump_of("PRAGMA writable_schema = ON;\n")},
        {"trigger", dump_of("CREATE TRIGGER t AFTER INSERT ON accounts BEGIN DELETE FROM accounts; END;\n")},
        {"view", dump_of("CREATE VIEW v AS SELECT 1;\n")},
        {"delete", dump_of("DELETE FROM accounts;\n")},
        {"update", dump_of("UPDATE accounts SET name = 'b';\n")},
        {"drop", dump_of("DROP TABLE accounts;\n")},
        {"insert select", dump_of("INSERT INTO groups SELECT 2, load_extension('x');\n")},
        {"function as a value", dump_of("INSERT INTO groups VALUES(2, randomblob(10));\n")},
        {"expression as a value", dump_of("INSERT INTO groups VALUES(1+1, 'x');\n")},
        {"insert with columns", dump_of("INSERT INTO groups(groupid) VALUES(2);\n")},
        {"too few values", dump_of("INSERT INTO groups VALUES(2);\n")},
        {"too many values", dump_of("INSERT INTO groups VALUES(2,'a','b');\n")},
        {"temp table", dump_of("CREATE TEMP TABLE t(a);\n")},
        {"unknown table", dump_of("CREATE TABLE notes (a TEXT);\n")},
        {"a table twice", dump_of("CREATE TABLE IF NOT EXISTS groups (groupid INT PRIMARY KEY, fold_up_groups TEXT);\n")},
        {"index on an expression", dump_of("CREATE INDEX i ON passed_times (hours * 2);\n")},
        {"partial index", dump_of("CREATE INDEX i ON passed_times (hours) WHERE hours > 0;\n")},
        {"comment", dump_of("-- a comment\n")},
        {"row after the commit", dump_of("") + "INSERT INTO groups VALUES(2,'x');\n"},
        {"no commit", QByteArray("BEGIN TRANSACTION;\n") + kSchemaScript},
        {"no begin", kSchemaScript + "COMMIT;\n"},
        {"a table missing", "BEGIN TRANSACTION;\n" + kSchemaScript.left(kSchemaScript.indexOf("CREATE TABLE groups")) + "COMMIT;\n"},
        {"default that runs",
         with_table("groups", "CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups TEXT DEFAULT (randomblob(900000000)))")},
        {"generated column",
         with_table("groups", "CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups TEXT AS (randomblob(1000)))")},
        {"without rowid",
         with_table("groups", "CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups TEXT) WITHOUT ROWID")},
        {"check", with_table("groups", "CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups TEXT CHECK (length(randomblob(9000000)) > 0))")},
        {"another column", with_table("groups", "CREATE TABLE groups (groupid INT PRIMARY KEY, fold TEXT)")},
        {"another type", with_table("groups", "CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups BLOB)")},
        {"a column more", with_table("groups", "CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups TEXT, x)")},
        {"no key", with_table("groups", "CREATE TABLE groups (groupid INT, fold_up_groups TEXT)")},
        {"select as table", with_table("groups", "CREATE TABLE groups AS SELECT 1 AS groupid, 'x' AS fold_up_groups")},
    };
    for (const auto& [name, script] : hostile) {
        SCOPED_TRACE(name);
        // The script is sealed with the right password, so decryption succeeds and the refusal
        // must come from the check of the script.
        write_bytes(db_file(kPassword), container_of(script, "secret"));
        EXPECT_FALSE(make_db()->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz",
                                         "secret", ""));
        EXPECT_FALSE(QFileInfo::exists(outside));
    }

    // What other writers of this format put in a dump opens: a leading PRAGMA line, quoted or bare names,
    // keywords in lower case, indexes, line breaks as the sqlite3 shell writes them.
    QByteArray other_writer = "PRAGMA foreign_keys=OFF;\nbegin transaction;\n" + kSchemaScript +
                              "insert into \"passed_times\" values(5,0,2026,3,2,-1.5e-3,0,'it''s');\n"
                              "INSERT INTO [backup_current_times] VALUES(1,0,2026,3,2,9.0e+999,1,"
                              "replace(replace('a\\r\\nb','\\r',char(13)),'\\n',char(10)));\n"
                              "CREATE INDEX by_account ON passed_times (accountid, hours DESC);\n"
                              "CREATE UNIQUE INDEX IF NOT EXISTS \"by id\" ON `groups` (groupid);\n"
                              "COMMIT;";
    write_bytes(db_file(kPassword), container_of(other_writer, "secret"));
    auto db = make_db();
    ASSERT_TRUE(db->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "secret", ""));
    RecordTable records = db->get_passed_times_with_accounts();
    ASSERT_EQ(records.size(), 1);
    // The exponent form -1.5e-3 has to be read as a signed number although this program may write
    // the same value differently.
    EXPECT_EQ(records[0].hours, -1.5e-3);
    EXPECT_EQ(records[0].response_text, QString("it's"));
    auto backup = db->get_backup_details_dict(0);
    ASSERT_TRUE(backup.has_value());
    // The dump holds the line break as backslash sequences inside two nested replace calls: the
    // inner one turns \r into character 13, the outer one turns \n into character 10, which gives
    // a, CR, LF, b.
    EXPECT_EQ(backup->response_text, QString("a\r\nb"));
    // The literal 9.0e+999 is beyond the range of a double and therefore reads as infinity, the
    // usual way for a dump to express it.
    EXPECT_TRUE(std::isinf(backup->hours));
}

// SQLite by default creates a file that does not exist when it opens it, which would turn a wrong
// path into an empty database.
TEST_F(DamagedContainer, APlainDatabaseThatIsMissingIsNotCreatedByOpening) {
    auto db = make_db();
    EXPECT_FALSE(db->start_db(kPlain, "database", "Tidrello_Database_User", ".db", "", ""));
    EXPECT_FALSE(QFileInfo::exists(db_file(kPlain)));
    EXPECT_THROW(db->get_new_accountid(), DbError);
    // Checked a second time because the read in between could also have opened, and so created,
    // the file.
    EXPECT_FALSE(QFileInfo::exists(db_file(kPlain)));
}

TEST_F(DamagedContainer, AMissingEncryptedFileFailsTheStart) {
    EXPECT_FALSE(
        make_db()->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "x", ""));
}

// --- interrupted saves ---------------------------------------------------------------------------

class InterruptedSave : public SqlFixture {
  protected:
    // A database whose file spans several write chunks.
    std::unique_ptr<SqlUserDataManager> big_database() {
        auto db = created(kPassword);
        // The outer transaction joins the 3000 inserts into one save; otherwise each insert would
        // rewrite the whole encrypted file.
        db->run_in_transaction([&] {
            for (int i = 0; i < 3000; ++i) {
                db->add_passed_times(record(i, 0, i / 7.0, QString("record %1 %2").arg(i).arg(i * 7919)));
            }
        });
        return db;
    }
};

TEST_F(InterruptedSave, AWriteThatFailsPartWayKeepsTheOldFileAndTheOldData) {
    auto db = big_database();
    const QByteArray old_file = read_bytes(db_file(kPassword));
    // Makes sure that the file is larger than 196608 bytes, since the hook below has to be called
    // at least twice for the write to fail part way.
    ASSERT_GT(old_file.size(), 3 << 16);
    int calls = 0;
    // Returning false aborts the save. The first call gives 1 < 2 and lets the write go on, the
    // second gives 2 < 2 and stops it after part of the data.
    db->write_progress_hook = [&](qint64) { return ++calls < 2; };
    EXPECT_THROW(db->delete_passed_time_by_passed_id(5), DbError);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(read_bytes(db_file(kPassword)), old_file);
    // The database must be the only file left in the folder, so the partly written one has been
    // removed.
    EXPECT_EQ(QDir(path("database")).entryList(QDir::Files),
              QStringList{"Tidrello_Database_User_crypted.sql.gz"});
    // The kept database still holds the record, and the next save writes the whole of it.
    EXPECT_EQ(db->get_passed_times_with_accounts().size(), 3000);
    db->write_progress_hook = nullptr;
    db->delete_passed_time_by_passed_id(6);
    // Only record 6 is missing from the original 3000. Had the failed deletion of record 5 stayed
    // in memory, this save would have written 2998.
    EXPECT_EQ(reopened(kPassword)->get_passed_times_with_accounts().size(), 2999);
}

// Unlike the failed write above, the process ends here without a chance to tidy up, so the old
// file survives only if a save never writes into it directly.
TEST_F(InterruptedSave, AProcessKilledMidSaveLeavesTheOldFile) {
    auto db = big_database();
    const QByteArray old_file = read_bytes(db_file(kPassword));
    // The child gets its own copy of the open database, so its insert does not alter the parent's
    // object in memory.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child dies with half a file written, as at a power cut, without any clean-up.
        db->write_progress_hook = [](qint64 written) {
            if (written >= (1 << 17)) {
                // _exit skips destructors and exit handlers, so nothing can complete or clean up
                // the save. It happens once 131072 bytes are reported as written.
                _exit(42);
            }
            return true;
        };
        try {
            db->add_passed_times(record(5000, 0, 1, "new"));
        } catch (...) {
        }
        // Keeps the child from returning into the test runner. Code 0 also tells the parent that
        // the hook never ended the process, because only the hook uses 42.
        _exit(0);
    }
    int status = 0;
    // Waiting comes before the file is read, so the comparison cannot run while the child is still
    // writing.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(read_bytes(db_file(kPassword)), old_file);
    EXPECT_EQ(reopened(kPassword)->get_passed_times_with_accounts().size(), 3000);
}

// --- an independent implementation ---------------------------------------------------------------------

class PythonPeer : public SqlFixture {
  protected:
    // Skipping in SetUp keeps GoogleTest from running the test body, so a machine without the
    // Python module reports a skip and not a failure.
    void SetUp() override {
        if (!peer_available()) {
            GTEST_SKIP() << "python3 with the cryptography module is not installed";
        }
    }
};

TEST_F(PythonPeer, AContainerMadeByPythonOpensWithItsRows) {
    QDir(path(".")).mkpath("database");
    // The peer creates the container and prints the rows it stored as JSON, which then serves as
    // the expected content.
    PeerResult made = run_peer({"make", QString::fromUtf8("pässword"), db_file(kPassword)});
    ASSERT_EQ(made.exit_code, 0) << made.errors.toStdString();
    auto expected = json_util::parse(made.output);
    ASSERT_TRUE(expected.has_value());
    auto db = make_db();
    ASSERT_TRUE(db->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz",
                             QString::fromUtf8("pässword").toUtf8(), ""));
    // Compares all the tables as JSON, so values and structure from the other implementation must
    // arrive unchanged; the next two lines look at quotes and non-ASCII text through the normal
    // interface.
    EXPECT_EQ(tables_json(*db), *expected);
    EXPECT_EQ(db->get_account_details(3).main_name, QString("O'Brien \"quoted\""));
    EXPECT_EQ(db->groups_get_fold_up_list(), (QStringList{"Team A", QString::fromUtf8("Ünter")}));

    // Changed and written by us, it is read back by Python.
    db->add_passed_times(record(db->get_new_passedid(), 7, 1.0 / 3.0, kNonAscii + "\n" + kQuotes));
    PeerResult read = run_peer({"read", QString::fromUtf8("pässword"), db_file(kPassword)});
    ASSERT_EQ(read.exit_code, 0) << read.errors.toStdString();
    // The parse result is an optional, so wrapping the expected value lets one comparison also
    // fail on output that is not valid JSON.
    EXPECT_EQ(json_util::parse(read.output), std::optional(tables_json(*db)));
}

// The opposite direction to the test above: the container starts here, and the peer must read the
// same rows from it.
TEST_F(PythonPeer, AContainerWrittenByUsIsReadByPython) {
    auto db = created(kPassword, "right");
    db->add_account(account(4, kQuotes));
    db->add_passed_times(record(0, 4, 3599.0 / 3600.0, kLineFeed));
    db->add_passed_times(record(1, 4, 2.5, kLong));
    db->add_backup({0, 4, 2026, 3, 2, 0.1, 0, kNonAscii});
    PeerResult read = run_peer({"read", "right", db_file(kPassword)});
    ASSERT_EQ(read.exit_code, 0) << read.errors.toStdString();
    EXPECT_EQ(json_util::parse(read.output), std::optional(tables_json(*db)));
    // The same file is read with another password and the peer must report an error, which shows
    // that the content really depends on the password.
    PeerResult wrong = run_peer({"read", "wrong", db_file(kPassword)});
    EXPECT_NE(wrong.exit_code, 0);
}
