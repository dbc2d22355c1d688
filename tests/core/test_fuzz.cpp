// Mutated copies of every file the program reads at start must be refused or read, never crash it, and
// never be changed by the reading.
#include <gtest/gtest.h>

#include <random>

#include "core/data_tables.h"
#include "core/settings.h"
#include "test_sql_fixture.h"

namespace {

// One random change of the kinds that damage files: a flipped bit, a byte replaced, a piece cut out,
// repeated, or put in from elsewhere, the end cut off. Several changes may pile up.
QByteArray mutate(QByteArray data, std::mt19937& rng) {
    // Gives an index from 0 to n - 1, and 0 when n is 0 or less, as after a truncation to nothing.
    // The 0 is then no valid index, so the cases that write data[at] ask isEmpty() first.
    auto pick = [&rng](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(n - 1, 0))(rng); };
    int changes = 1 + static_cast<int>(pick(3));
    for (int i = 0; i < changes; ++i) {
        qsizetype at = pick(data.size());
        // The length may run one past the end: with 10 bytes and at = 8 it is 1 to 3, though only
        // 2 bytes are left. remove() and mid() stop at the end by themselves.
        qsizetype length = 1 + pick(std::min<qsizetype>(64, data.size() - at + 1));
        switch (pick(7)) {
            case 0:
                // Shifting 1 by 0 to 7 sets one bit, so the XOR changes just that bit.
                if (!data.isEmpty()) data[at] = static_cast<char>(data[at] ^ (1 << pick(8)));
                break;
            case 1:
                if (!data.isEmpty()) data[at] = static_cast<char>(pick(256));
                break;
            case 2:
                data.remove(at, length);
                break;
            case 3:
                data.insert(at, data.mid(at, length));
                break;
            case 4:
                data.insert(at, data.mid(pick(data.size()), length));
                break;
            case 5:
                // With at = 0 nothing is left. Later rounds on the empty array change nothing,
                // since there is no byte to replace, cut or copy.
                data.truncate(at);
                break;
            default: {
                // The characters that matter to a parser.
                static const char kSyntax[] = "'\"[](){},;:\\\0-+.eE0Xx \n";
                // The - 1 leaves out the literal's closing NUL. The \0 written among the
                // characters stays in the choice.
                if (!data.isEmpty()) data[at] = kSyntax[pick(sizeof kSyntax - 1)];
            }
        }
    }
    return data;
}

class Fuzz : public SqlFixture {
  protected:
    // The seed is fixed and the fixture is built anew for each test, so the round number from
    // SCOPED_TRACE is enough to find a failing input again.
    std::mt19937 rng{20261216};
};

}  // namespace

TEST_F(Fuzz, MutatedContainersAreRefusedOrReadAndStayAsTheyWere) {
    {
        auto db = created(kPassword);
        AccountRecord account;
        account.account_id = 1;
        account.main_id = 1;
        // The quotes here, and the line break and umlauts in the records below, put text that
        // needs escaping into the script that is damaged later.
        account.name = "O'Brien \"quoted\"";
        db->add_account(account);
        db->add_passed_times({1, 1, 2026, 3, 2, 3599.0 / 3600.0, 0, "line\nbreak"});
        db->add_backup({1, 1, 2026, 3, 2, 0.25, 1, QString::fromUtf8("Grüße")});
    }
    const QByteArray good_file = read_bytes(db_file(kPassword));
    const QByteArray key = fernet::derive_key("secret", "");
    // The layers come off from the outside in: gzip, then the token, then the script. The loop
    // puts them back on in the reverse order.
    const QByteArray script = *fernet::decrypt(key, container::gzip_decompress(good_file, 1 << 20));
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // Half damage the file as it lies; half damage the script under a valid token, which reaches the
        // loader.
        QByteArray bytes = i % 2 ? mutate(good_file, rng)
                                 : container::gzip_compress(fernet::encrypt(key, mutate(script, rng), 1'700'000'000,
                                                                            QByteArray(16, 'v')));
        write_bytes(db_file(kPassword), bytes);
        auto db = make_db();
        // Either answer passes. A start that succeeds must also survive the two queries, which go
        // through what the damaged script loaded.
        if (db->start_db(kPassword, "database", "Tidrello_Database_User", "_crypted.sql.gz", "secret", "")) {
            db->get_accounts_df();
            db->get_passed_times_with_accounts();
        }
        ASSERT_EQ(read_bytes(db_file(kPassword)), bytes);
    }
}

TEST_F(Fuzz, MutatedSettingsAreRefusedOrReadAndStayAsTheyWere) {
    const QString file = path("json/settings.json");
    ASSERT_TRUE(SettingsStore(file, app->get_default_settings_dict()).load());
    const QByteArray good = read_bytes(file);
    // Mutating an empty array gives an empty array, so without this check all the rounds could
    // pass on no input.
    ASSERT_FALSE(good.isEmpty());
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        QByteArray bytes = mutate(good, rng);
        write_bytes(file, bytes);
        SettingsStore settings(file, app->get_default_settings_dict());
        if (settings.load()) {
            settings.get("style_name");
            settings.get("no such key");
        }
        ASSERT_EQ(read_bytes(file), bytes);
    }
}

TEST_F(Fuzz, MutatedStyleAndLanguageFilesAreRefusedOrReadAndStayAsTheyWere) {
    for (const char* name : {"json/style.json", "json/language.json"}) {
        SCOPED_TRACE(name);
        const QByteArray good = read_bytes(path(name));
        ASSERT_FALSE(good.isEmpty());
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE(i);
            QByteArray bytes = mutate(good, rng);
            write_bytes(path(name), bytes);
            QString error;
            // Both files are read though only one is damaged, so a refusal comes from the file
            // named in the trace.
            auto tables = DataTables::read(path("json/style.json"), path("json/language.json"), "light", "english", &error);
            if (tables) {
                tables->language_text("no such key");
                tables->get_style_dict().value("background");
            } else {
                // error is new in each round, so its text cannot be left from an earlier refusal.
                EXPECT_FALSE(error.isEmpty());
            }
            ASSERT_EQ(read_bytes(path(name)), bytes);
        }
        // The language rounds need a whole style file again, or they would be refused for the
        // wrong file.
        write_bytes(path(name), good);
    }
}
