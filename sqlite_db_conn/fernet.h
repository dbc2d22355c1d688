#pragma once

#include <QByteArray>
#include <optional>

// The Fernet token format: version 0x80, creation time, IV, AES-128-CBC ciphertext, HMAC-SHA256; the
// token travels as base64url text with padding.
namespace fernet {

// Base64url with padding; decoding refuses anything but whole groups of four alphabet characters with
// the padding at the end.
QByteArray base64url_encode(const QByteArray& data);
std::optional<QByteArray> base64url_decode(const QByteArray& text);

// The same decoding for a token text that comes in pieces, appending to `out` as it goes; the text may
// end in line ends or spaces. `feed` and `finish` give false once the text is not a token text.
class Base64UrlDecoder {
public:
    explicit Base64UrlDecoder(QByteArray& out);
    bool feed(const char* text, qsizetype size);
    bool finish();

private:
    void step(const unsigned char* in, const unsigned char* end);
    void put_group(const unsigned char* in);

    QByteArray& out_;
    unsigned char carry_[4] = {};
    int carried_ = 0;
    int padding_ = 0;
    bool in_tail_ = false;
    bool spaced_ = false;
    bool valid_ = true;
};

// PBKDF2-HMAC-SHA256, 1024 iterations, 32 bytes: the raw key (16 signing bytes, 16 encryption bytes).
QByteArray derive_key(const QByteArray& password, const QByteArray& salt);

// The key text: base64url of the raw key with padding (44 characters), and back. No value when the
// text is not a key.
QByteArray key_text(const QByteArray& raw_key);
std::optional<QByteArray> raw_key(const QByteArray& key_text);

// The token text of `plaintext` under the raw key, stamped with `unix_seconds` and `iv` (16 bytes).
QByteArray encrypt(const QByteArray& raw_key, const QByteArray& plaintext, qint64 unix_seconds,
                   const QByteArray& iv);

// The bytes in front of the ciphertext in a token: version, time and IV.
inline constexpr qsizetype kHeaderBytes = 1 + 8 + 16;
// The bytes a token adds after the plaintext at most: padding and HMAC.
inline constexpr qsizetype kTrailerBytes = 16 + 32;

// The same token text, made where the plaintext lies: `buffer` holds kHeaderBytes of room, then the
// plaintext. The plaintext is encrypted in place, so that no copy of it is made or left in the buffer.
QByteArray encrypt_in_place(const QByteArray& raw_key, QByteArray& buffer, qint64 unix_seconds,
                            const QByteArray& iv);

// Whether token bytes have a token's form: the version, a header, at least one whole cipher block and the
// HMAC. What can be told of a token without its key.
bool has_token_form(const QByteArray& token_bytes);

// The plaintext of a token text, or no value when the token is damaged or made under another key. The
// checks run in this order: base64url, version, length, HMAC (constant time), block size, padding. The
// creation time is not checked.
std::optional<QByteArray> decrypt(const QByteArray& raw_key, const QByteArray& token);
// The same for the token's bytes, base64url decoded already; they are decrypted where they lie.
std::optional<QByteArray> decrypt_decoded(const QByteArray& raw_key, QByteArray&& token_bytes);

}  // namespace fernet
