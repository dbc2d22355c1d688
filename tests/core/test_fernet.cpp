/*
 * Checks the fernet functions first against the published test vectors and then with keys and
 * tokens made on the spot. The vector tests read a JSON file, turn each item's secret into a raw
 * key and compare the result of encrypt or decrypt with what the item states. The remaining tests
 * cover key derivation and the refusal of tokens that were altered, shortened or wrongly padded.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/json_util.h"
#include "sqlite_db_conn/fernet.h"

namespace {

// The published vectors travel with the tests, so a checkout anywhere runs them.
QString vector_dir() { return QString(TIDRELLO_SOURCE_DIR) + "/tests/data/fernet/"; }

// An unreadable file gives an empty array after the failed expectation, so the callers assert that
// the list is not empty; otherwise their loops would pass without checking anything.
ordered_json vectors(const char* file) {
    auto json = json_util::read_file(vector_dir() + file);
    EXPECT_TRUE(json.has_value()) << file;
    return json ? *json : ordered_json::array();
}

QByteArray text(const ordered_json& item, const char* key) {
    return QByteArray::fromStdString(item[key].get<std::string>());
}

QByteArray key_of(const ordered_json& item) {
    auto key = fernet::raw_key(text(item, "secret"));
    EXPECT_TRUE(key.has_value());
    // The expectation above has already failed the test if there is no key; the fallback only lets
    // the loop go on to the next item.
    return key.value_or(QByteArray(32, '\0'));
}

}  // namespace

TEST(Fernet, PublishedGenerateVectorsGiveTheirTokens) {
    ordered_json all = vectors("generate.json");
    ASSERT_FALSE(all.empty());
    for (const auto& item : all) {
        QByteArray iv;
        for (int byte : item["iv"]) {
            iv.append(static_cast<char>(byte));
        }
        qint64 now =
            QDateTime::fromString(QString::fromStdString(item["now"]), Qt::ISODate).toSecsSinceEpoch();
        // A token depends on the time and the initialization vector, so both are passed in from
        // the item; only then can the result be compared character by character.
        EXPECT_EQ(fernet::encrypt(key_of(item), text(item, "src"), now, iv), text(item, "token"));
    }
}

TEST(Fernet, PublishedVerifyVectorsGiveTheirTexts) {
    ordered_json all = vectors("verify.json");
    ASSERT_FALSE(all.empty());
    for (const auto& item : all) {
        EXPECT_EQ(fernet::decrypt(key_of(item), text(item, "token")), std::optional(text(item, "src")));
    }
}

// The container checks no time-to-live: tokens refused only for their time still open.
TEST(Fernet, InvalidVectorsAreRefusedExceptForTimeAlone) {
    ordered_json all = vectors("invalid.json");
    ASSERT_FALSE(all.empty());
    // Items are recognised by their exact description, so these texts must match the vector file
    // to the letter.
    const QStringList time_only = {"far-future TS (unacceptable clock skew)", "expired TTL"};
    for (const auto& item : all) {
        QString desc = QString::fromStdString(item["desc"]);
        auto plaintext = fernet::decrypt(key_of(item), text(item, "token"));
        if (time_only.contains(desc)) {
            EXPECT_TRUE(plaintext.has_value()) << desc.toStdString();
        } else {
            EXPECT_FALSE(plaintext.has_value()) << desc.toStdString();
        }
    }
}

TEST(Fernet, KeyIsPbkdf2OfThePasswordWithTheEmptySalt) {
    EXPECT_EQ(fernet::key_text(fernet::derive_key("secret", "")),
              "qnkyd8gyZcmXVzxphLWPw1lnnNE3hTasMVTkBaPiyF4=");
    EXPECT_NE(fernet::derive_key("secret", ""), fernet::derive_key("Secret", ""));
}

TEST(Fernet, RoundTripAndRefusalOfAnotherKeyOrAlteredToken) {
    QByteArray key = fernet::derive_key("right", "");
    QByteArray plaintext = QByteArray(40000, 'x') + "\n\xc3\xa4";
    QByteArray token = fernet::encrypt(key, plaintext, 1'700'000'000, QByteArray(16, '\x07'));
    EXPECT_EQ(fernet::decrypt(key, token), plaintext);
    EXPECT_EQ(fernet::decrypt(key, token + "\n"), plaintext);
    EXPECT_FALSE(fernet::decrypt(fernet::derive_key("wrong", ""), token));
    // Character 12 starts the fourth group of four and so falls on byte 9, the first after the
    // version byte and the eight time bytes. The last position lies before the final group, where
    // a changed character could touch only unused padding bits.
    for (qsizetype at : {qsizetype(0), qsizetype(12), token.size() / 2, token.size() - 5}) {
        QByteArray altered = token;
        // Picks a letter that differs from the present one, so the token really changes.
        altered[at] = altered[at] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(fernet::decrypt(key, altered)) << at;
    }
    // Removing four characters keeps the length a multiple of four, so the length alone does not
    // give the cut away.
    EXPECT_FALSE(fernet::decrypt(key, token.left(token.size() - 4)));
    EXPECT_FALSE(fernet::decrypt(key, ""));
    // Every padding length of the token text, and padding only where it belongs.
    for (int length = 0; length < 40; ++length) {
        // A token has 57 bytes besides the encrypted text, which grows in steps of 16. Lengths 0
        // to 15 give 73 bytes and two padding signs, 16 to 31 give 89 and one, 32 to 39 give 105
        // and none.
        QByteArray short_text(length, 'p');
        QByteArray short_token = fernet::encrypt(key, short_text, 0, QByteArray(16, '\0'));
        EXPECT_EQ(short_token.size() % 4, 0);
        EXPECT_EQ(fernet::decrypt(key, short_token), short_text) << length;
        EXPECT_EQ(short_token, QByteArray::fromBase64(short_token, QByteArray::Base64UrlEncoding)
                                   .toBase64(QByteArray::Base64UrlEncoding));
        QByteArray unpadded = short_token;
        while (unpadded.endsWith('=')) {
            unpadded.chop(1);
        }
        // Tokens that had no padding are unchanged by the loop above and remain valid, so they are
        // left out.
        if (unpadded != short_token) {
            EXPECT_FALSE(fernet::decrypt(key, unpadded)) << length;
        }
    }
    QByteArray inner_padding = token;
    inner_padding[40] = '=';
    EXPECT_FALSE(fernet::decrypt(key, inner_padding));
}
