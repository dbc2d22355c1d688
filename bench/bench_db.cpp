// The figures of the user database: a save and an open of the encrypted container against the floor of
// their unavoidable steps, and one read-only query in both configurations. Each figure prints one line
// "NAME: X ms (floor Y ms, ratio R)" with the medians of its runs.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

namespace {

constexpr int kAccounts = 500;
const QByteArray kPassword = "bench password";

class SilentMessageBox : public MessageBox {
  public:
    void show_info(const QString&, const QString&) override {}
};

double ms_of(const std::function<void()>& step) {
    auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A working folder with an encrypted and a plain database of the same content.
class BenchDatabases {
  public:
    explicit BenchDatabases(int records)
        : app(AppServices{time, scheduler, random, platform, box, nullptr, nullptr,
                          [](App&) -> std::unique_ptr<Gui> { return nullptr; }, dir.path(), dir.path()}) {
        encrypted = std::make_unique<SqlUserDataManager>(app);
        plain = std::make_unique<SqlUserDataManager>(app);
        encrypted->create_db("database_password_encrypted", "database", "Tidrello_Database_User",
                             "_crypted.sql.gz", kPassword, "");
        plain->create_db("database_unencrypted", "database_plain", "Tidrello_Database_User", ".db", "", "");
        for (SqlUserDataManager* db : {encrypted.get(), plain.get()}) {
            fill(*db, records);
        }
        open_encrypted();
        plain->start_db("database_unencrypted", "database_plain", "Tidrello_Database_User", ".db", "", "");
    }

    void open_encrypted() {
        encrypted = std::make_unique<SqlUserDataManager>(app);
        if (!encrypted->start_db("database_password_encrypted", "database", "Tidrello_Database_User",
                                 "_crypted.sql.gz", kPassword, "")) {
            std::fprintf(stderr, "the encrypted database does not open\n");
            std::abort();
        }
    }
    QString encrypted_file() const { return app.path("database/Tidrello_Database_User_crypted.sql.gz"); }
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
    std::unique_ptr<SqlUserDataManager> encrypted;
    std::unique_ptr<SqlUserDataManager> plain;

  private:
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

void report(const char* name, int records, double figure, double floor) {
    std::printf("%s_%d: %.2f ms (floor %.2f ms, ratio %.2f)\n", name, records, figure, floor, figure / floor);
    std::fflush(stdout);
}

// The unavoidable part of a save: AES-CBC of the dump, base64 of the token, Huffman-only deflate, the
// write and its sync.
double save_floor(const QByteArray& script, const QString& file) {
    return ms_of([&] {
        unsigned char key[16] = {1};
        unsigned char iv[16] = {2};
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        QByteArray cipher(script.size() + 16, Qt::Uninitialized);
        int written = 0;
        int last = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &written,
                          reinterpret_cast<const unsigned char*>(script.constData()),
                          static_cast<int>(script.size()));
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + written, &last);
        EVP_CIPHER_CTX_free(ctx);
        cipher.truncate(written + last);
        QByteArray compressed = container::gzip_compress(fernet::base64url_encode(cipher));
        // The save puts its bytes on the disk before they replace the old file: so does the floor.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(compressed);
        out.flush();
        ::fsync(out.handle());
        out.close();
    });
}

// The unavoidable part of an open: inflating the file and running the script.
double open_floor(const QString& file, const QByteArray& script) {
    return ms_of([&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(container::gzip_decompress(in.readAll(), qint64(1) << 30));
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

void BM_Database(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    BenchDatabases dbs(records);
    const QByteArray script = dbs.dump();
    const QString floor_file = dbs.app.path("floor.bin");
    std::vector<double> save, save_floor_ms, open, open_floor_ms, read_enc, read_plain;
    double hours = 1;
    for (auto _ : state) {
        hours += 1;
        save.push_back(ms_of([&] { dbs.encrypted->account_set_available_hours(7, hours); }));
        save_floor_ms.push_back(save_floor(script, floor_file));
        open.push_back(ms_of([&] { dbs.open_encrypted(); }));
        open_floor_ms.push_back(open_floor(dbs.encrypted_file(), script));
        read_enc.push_back(ms_of([&] { benchmark::DoNotOptimize(dbs.encrypted->get_account_details(7)); }));
        read_plain.push_back(ms_of([&] { benchmark::DoNotOptimize(dbs.plain->get_account_details(7)); }));
    }
    report("encrypted_save", records, median(save), median(save_floor_ms));
    report("encrypted_open", records, median(open), median(open_floor_ms));
    report("read_only_query_encrypted_vs_plain", records, median(read_enc), median(read_plain));
    state.counters["dump_bytes"] = static_cast<double>(script.size());
}
BENCHMARK(BM_Database)->Arg(2000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Database)->Arg(20000)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
