// The figures of the user database: a save and an open of the encrypted container against the floor of
// their unavoidable steps, and one read-only query in both configurations. Each figure prints a line
// "NAME: X ms (floor Y ms, ratio R)" with the medians of its runs' wall time, and "NAME_cpu: ..." with
// those of the thread's CPU time (the wall time carries the load of a shared machine).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/gui.h"
#include "core/message_box.h"
#include "core/qt_scheduler.h"
#include "platform/linux_platform.h"
#include "platform/system_time_source.h"
#include "sqlite_db_conn/container.h"
#include "sqlite_db_conn/fernet.h"
#include "sqlite_db_conn/openssl_random.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "bench_timing.h"

namespace {

constexpr int kAccounts = 500;
const QByteArray kPassword = "bench password";

// Returns at once from each notice, so that no dialog can hold up a run that nobody attends.
class SilentMessageBox : public MessageBox {
  public:
    void show_info(const QString&, const QString&) override {}
    void show_warning(const QString&, const QString&) override {}
};

// A working folder with an encrypted and a plain database of the same content.
class BenchDatabases {
  public:
    // Members are initialised in the order of their declaration, so the folder, the clock and the
    // other services exist before app takes them. The GUI factory returns null, as the databases
    // are used without a window.
    explicit BenchDatabases(int records)
        : app(AppServices{time, scheduler, random, platform, box, nullptr, nullptr,
                          [](App&) -> std::unique_ptr<Gui> { return nullptr; }, dir.path(), dir.path()}) {
        encrypted = std::make_unique<SqlUserDataManager>(app);
        plain = std::make_unique<SqlUserDataManager>(app);
        encrypted->create_db("database_password_encrypted", "database", "Tidrello_Database_User",
                             "_crypted.sql.gz", kPassword, "");
        plain->create_db("database_unencrypted", "database_plain", "Tidrello_Database_User", ".db", "", "");
        // Both databases are filled through the instances that created them. Afterwards the
        // encrypted one is replaced by a new instance that opens the file, while the plain one is
        // started in place.
        for (SqlUserDataManager* db : {encrypted.get(), plain.get()}) {
            fill(*db, records);
        }
        open_encrypted();
        plain->start_db("database_unencrypted", "database_plain", "Tidrello_Database_User", ".db", "", "");
    }

    // Opens the container through a new instance each time; the former one is destroyed before
    // start_db runs. BM_Database times the whole call, so that destruction counts towards the open
    // figure. A failed open ends the program, because the later figures would have no database to
    // work on.
    void open_encrypted() {
        encrypted = std::make_unique<SqlUserDataManager>(app);
        if (!encrypted->start_db("database_password_encrypted", "database", "Tidrello_Database_User",
                                 "_crypted.sql.gz", kPassword, "")) {
            std::fprintf(stderr, "the encrypted database does not open\n");
            std::abort();
        }
    }
    // Must match the folder, name and suffix given to create_db and start_db, since the open floor
    // and the Python peer read this very file.
    QString encrypted_file() const { return app.path("database/Tidrello_Database_User_crypted.sql.gz"); }
    // Returns the SQL script of the encrypted database's contents. save_floor encrypts it and
    // open_floor runs it, so both floors handle the same amount of data as the real steps. The
    // connection is handed back through save_and_close_db once the script is complete.
    QByteArray dump() {
        sqlite3* conn = encrypted->open_db_conn();
        QByteArray script = container::dump_database(conn);
        encrypted->save_and_close_db(conn);
        return script;
    }

    QTemporaryDir dir;
    SystemTimeSource time;
    QtScheduler scheduler;
    OpenSslRandom random;
    LinuxPlatform platform;
    SilentMessageBox box;
    App app;
    // Both instances were built on app and are declared after it, so they are destroyed before it.
    std::unique_ptr<SqlUserDataManager> encrypted;
    std::unique_ptr<SqlUserDataManager> plain;

  private:
    // Each value follows from the id alone, so both databases get the same contents and repeated
    // runs stay comparable.
    static void fill(SqlUserDataManager& db, int records) {
        db.run_in_transaction([&] {
            for (int id = 1; id < kAccounts; ++id) {
                AccountRecord account;
                account.account_id = id;
                account.account_kind = id % 5 == 0 ? 0 : 1;
                account.main_id = id % 5 == 0 ? id - 1 : id;
                account.name =
                    QString("Account %1 for the project of customer %2").arg(id).arg(id * 37 % 101);
                account.project_label = QString("P-%1").arg(10000 + id);
                account.group = QString("Group %1").arg(id % 17);
                account.bookable = id % 3 == 0 ? 0 : 1;
                account.response_texts = "Meeting;Development;Review";
                db.add_account(account);
            }
            for (int id = 0; id < records; ++id) {
                int day = id % 600;
                // With 2,000 records the day values run through 0 to 599 three times and then on
                // to 199. Dates up to 65 days back therefore get 12 records each, the oldest ones
                // 9.
                QDate date = QDate(2026, 3, 1).addDays(-day / 3);
                PassedTimeRecord record{
                    id,          1 + id * 7 % (kAccounts - 1),
                    date.year(), date.month(),
                    date.day(),  (1 + id % 29) * 0.2583333333333333,
                    id % 4 == 0, QString("Response text %1, step %2").arg(id % 300).arg(id % 7)};
                db.add_passed_times(record);
            }
        });
    }
};

// The ratio is taken between the two medians, not lap by lap: 30 ms against a floor of 20 ms
// prints 1.50.
void report(const char* name, int records, const Laps& figure, const Laps& floor) {
    std::printf("%s_%d: %.2f ms (floor %.2f ms, ratio %.2f)\n", name, records, figure.wall_median(),
                floor.wall_median(), figure.wall_median() / floor.wall_median());
    std::printf("%s_%d_cpu: %.2f ms (floor %.2f ms, ratio %.2f)\n", name, records, figure.cpu_median(),
                floor.cpu_median(), figure.cpu_median() / floor.cpu_median());
    std::fflush(stdout);
}

// The unavoidable part of a save: AES-CBC of the dump, base64 of the token, Huffman-only deflate, the
// write and its sync.
Lap save_floor(const QByteArray& script, const QString& file) {
    return lap_of([&] {
        // The output is never decrypted, so fixed values serve here; AES does the same work for
        // other ones.
        unsigned char key[16] = {1};
        unsigned char iv[16] = {2};
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        // CBC padding adds 1 to 16 bytes, so 16 spare bytes are enough: 100 bytes become 112, and
        // 96 become 112 as well.
        QByteArray cipher(script.size() + 16, Qt::Uninitialized);
        int written = 0;
        int last = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &written,
                          reinterpret_cast<const unsigned char*>(script.constData()),
                          static_cast<int>(script.size()));
        // The final call puts the last padded block behind the bytes already written. Only both
        // counts together give the true length, to which the buffer is then cut.
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + written, &last);
        EVP_CIPHER_CTX_free(ctx);
        cipher.truncate(written + last);
        QByteArray compressed = container::gzip_compress(fernet::base64url_encode(cipher));
        // The save puts its bytes on the disk before they replace the old file: so does the floor.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(compressed);
        // QFile holds bytes in its own buffer. They must reach the system first, or the sync below
        // would not cover them.
        out.flush();
        ::fsync(out.handle());
        out.close();
    });
}

// The unavoidable part of an open: inflating the file and running the script.
Lap open_floor(const QString& file, const QByteArray& script) {
    return lap_of([&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        // The inflated bytes are not used any further; DoNotOptimize keeps the compiler from
        // dropping the work that is being timed.
        benchmark::DoNotOptimize(container::gzip_decompress(in.readAll(), qint64(1) << 30));
        // The script runs in a new in-memory database, so the floor holds the SQL work without
        // writing a database file.
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

// The same container opened and saved by the Python stack (the interoperability tests' peer), measured
// in the same run: wall and CPU medians of `runs` opens and saves, or nothing when Python cannot run it.
struct PeerFigures {
    Lap open;
    Lap save;
    bool valid = false;
};

PeerFigures python_figures(const QString& file, int runs) {
    PeerFigures figures;
    QProcess process;
    process.start("python3", {QString(TIDRELLO_SOURCE_DIR) + "/tests/support/fernet_peer.py", "time",
                              QString::fromUtf8(kPassword), file, QString::number(runs)});
    // No start within 10 seconds, no end within five minutes or a nonzero exit code returns the
    // figures with valid still false, and the caller then prints no comparison.
    if (!process.waitForStarted(10000) || !process.waitForFinished(300000) || process.exitCode() != 0) {
        return figures;
    }
    int found = 0;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        QList<QByteArray> parts = line.split(' ');
        // A usable line is a word and two numbers with single spaces between them; the empty piece
        // after the last line break is skipped here too.
        if (parts.size() != 3) {
            continue;
        }
        Lap lap{parts[1].toDouble(), parts[2].toDouble()};
        if (parts[0] == "open") {
            figures.open = lap;
            ++found;
        } else if (parts[0] == "save") {
            figures.save = lap;
            ++found;
        }
    }
    // One figure alone does not count: an open line without a save line leaves the result invalid.
    figures.valid = found == 2;
    return figures;
}

void report_against_python(const char* name, int records, const Laps& figure, const Lap& python) {
    std::printf("%s_vs_python_%d: %.2f ms (python %.2f ms, ratio %.2f)\n", name, records, figure.wall_median(),
                python.wall_ms, figure.wall_median() / python.wall_ms);
    std::printf("%s_vs_python_%d_cpu: %.2f ms (python %.2f ms, ratio %.2f)\n", name, records,
                figure.cpu_median(), python.cpu_ms, figure.cpu_median() / python.cpu_ms);
    std::fflush(stdout);
}

void BM_Database(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    BenchDatabases dbs(records);
    // Dumped once before the loop, so each lap of the floors works on the same bytes. The saves in
    // the loop change just the available hours of one account.
    const QByteArray script = dbs.dump();
    const QString floor_file = dbs.app.path("floor.bin");
    Laps save, save_floor_ms, open, open_floor_ms, read_enc, read_plain;
    double hours = 1;
    for (auto _ : state) {
        // The first lap stores 2, the next 3, so each save has a changed value to write.
        hours += 1;
        // Each figure and its floor take turns within one lap, so a slow phase of the machine
        // falls on both rather than distorting their ratio.
        save.add(lap_of([&] { dbs.encrypted->account_set_available_hours(7, hours); }));
        save_floor_ms.add(save_floor(script, floor_file));
        open.add(lap_of([&] { dbs.open_encrypted(); }));
        open_floor_ms.add(open_floor(dbs.encrypted_file(), script));
        read_enc.add(lap_of([&] { benchmark::DoNotOptimize(dbs.encrypted->get_account_details(7)); }));
        read_plain.add(lap_of([&] { benchmark::DoNotOptimize(dbs.plain->get_account_details(7)); }));
    }
    report("encrypted_save", records, save, save_floor_ms);
    report("encrypted_open", records, open, open_floor_ms);
    // The plain database takes the place of the floor here: the ratio compares the same query in
    // both configurations.
    report("read_only_query_encrypted_vs_plain", records, read_enc, read_plain);
    // Of the two registrations below, only the one with 20,000 records gets here and starts
    // Python.
    if (records >= 20000) {
        PeerFigures python = python_figures(dbs.encrypted_file(), 7);
        if (python.valid) {
            report_against_python("encrypted_open", records, open, python.open);
            report_against_python("encrypted_save", records, save, python.save);
        } else {
            std::printf("the Python stack did not run: no comparison\n");
        }
    }
    state.counters["dump_bytes"] = static_cast<double>(script.size());
}
BENCHMARK(BM_Database)->Arg(2000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Database)->Arg(20000)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
