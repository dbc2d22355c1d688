/*
 * Turns plaintext into authenticated token text and back, using OpenSSL for the cryptography. A
 * 32-byte raw key, derived from a password or decoded from its text, is split in two: the first
 * half signs, the second half encrypts. Encryption lays the plaintext behind room for the header,
 * encrypts it there, signs header and ciphertext, and encodes the result. Decryption decodes the
 * text, checks the signature, and only then decrypts within the same buffer. Text that arrives in
 * pieces goes through the streaming decoder instead: feed it piece by piece, then finish once.
 */
#include "sqlite_db_conn/fernet.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace fernet {
namespace {

constexpr int kIterations = 1024;
constexpr int kKeyBytes = 32;
constexpr int kHalf = 16;
constexpr int kMacBytes = 32;
constexpr unsigned char kVersion = 0x80;

// A character's index is its six-bit value: 'A' is 0, 'a' is 26, '0' is 52 and '_' is 63.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Built at compile time as the inverse of the alphabet. Characters outside it, '=' included, give
// -1, whose sign bit survives an OR, so one comparison can check a whole group.
struct DecodeTable {
    signed char value[256];
    constexpr DecodeTable() : value() {
        for (signed char& v : value) {
            v = -1;
        }
        for (int i = 0; i < 64; ++i) {
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        }
    }
};
constexpr DecodeTable kDecode;

}  // namespace

// The token of a large database is megabytes long, so these run on a table instead of Qt's general
// codec, which is several times slower.
QByteArray base64url_encode(const QByteArray& data) {
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    qsizetype full = data.size() / 3;
    qsizetype rest = data.size() % 3;
    // Every started group of three bytes takes four characters, so 32 bytes give 44.
    QByteArray out((full + (rest ? 1 : 0)) * 4, Qt::Uninitialized);
    char* o = out.data();
    for (qsizetype i = 0; i < full; ++i, in += 3, o += 4) {
        unsigned v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8) | in[2];
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = kAlphabet[v & 63];
    }
    if (rest) {
        // The missing bytes count as zero bits. A single byte 0xFF becomes the values 63 and 48,
        // hence "_w==".
        unsigned v = unsigned(in[0]) << 16 | (rest == 2 ? unsigned(in[1]) << 8 : 0);
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
    }
    return out;
}

// No value unless the text is whole groups of four alphabet characters, padded at the end only.
std::optional<QByteArray> base64url_decode(const QByteArray& text) {
    qsizetype n = text.size();
    if (n % 4 != 0) {
        return std::nullopt;
    }
    // A nonempty length divisible by four is at least 4, so looking two characters back stays
    // inside the text.
    qsizetype pad = n > 0 && text[n - 1] == '=' ? (text[n - 2] == '=' ? 2 : 1) : 0;
    QByteArray out(n / 4 * 3 - pad, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(text.constData());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // A padded last group is left out of the loop, because '=' has no value in the table and would
    // count as invalid there.
    qsizetype groups = n / 4 - (pad ? 1 : 0);
    int invalid = 0;
    for (qsizetype i = 0; i < groups; ++i, in += 4, o += 3) {
        int a = kDecode.value[in[0]], b = kDecode.value[in[1]], c = kDecode.value[in[2]],
            d = kDecode.value[in[3]];
        // Errors are only gathered here and tested once after the loop. The masks below keep a -1
        // from spilling into its neighbours' bits; the output is discarded in that case anyway.
        invalid |= a | b | c | d;
        unsigned v =
            (unsigned(a & 63) << 18) | (unsigned(b & 63) << 12) | (unsigned(c & 63) << 6) | unsigned(d & 63);
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
    }
    if (invalid < 0) {
        return std::nullopt;
    }
    if (pad) {
        int a = kDecode.value[in[0]], b = kDecode.value[in[1]];
        int c = pad == 1 ? kDecode.value[in[2]] : 0;
        if ((a | b | c) < 0) {
            return std::nullopt;
        }
        unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6);
        o[0] = static_cast<unsigned char>(v >> 16);
        if (pad == 1) {
            o[1] = static_cast<unsigned char>(v >> 8);
        }
    }
    return out;
}

// Only a reference is kept, so `out` must outlive the decoder. Bytes already in it stay in front
// of the decoded ones.
Base64UrlDecoder::Base64UrlDecoder(QByteArray& out) : out_(out) {}

// Expects four alphabet characters: step checks them before they are carried, and finish fills up
// with 'A'.
void Base64UrlDecoder::put_group(const unsigned char* in) {
    int a = kDecode.value[in[0]], b = kDecode.value[in[1]], c = kDecode.value[in[2]], d = kDecode.value[in[3]];
    unsigned v = (unsigned(a & 63) << 18) | (unsigned(b & 63) << 12) | (unsigned(c & 63) << 6) | unsigned(d & 63);
    const char group[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    out_.append(group, 3);
}

// Pieces may be cut anywhere. With six characters, the first four are decoded at once and two are
// carried until the next piece completes their group. After a failure, later calls do nothing and
// keep returning false.
bool Base64UrlDecoder::feed(const char* text, qsizetype size) {
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = in + size;
    while (in < end && valid_) {
        // The direct path needs a group boundary: with characters still carried, every group read
        // here would be shifted. Once padding or white space has been seen, step must judge each
        // character.
        if (carried_ == 0 && !in_tail_) {
            // Whole groups straight from the text, until one holds anything but the alphabet.
            qsizetype groups = (end - in) / 4;
            qsizetype start = out_.size();
            // Room for the most this piece can yield; the resize after the loop cuts it back to
            // the groups really decoded.
            out_.resize(start + groups * 3);
            auto* o = reinterpret_cast<unsigned char*>(out_.data()) + start;
            qsizetype done = 0;
            for (; done < groups; ++done, in += 4, o += 3) {
                int a = kDecode.value[in[0]], b = kDecode.value[in[1]], c = kDecode.value[in[2]],
                    d = kDecode.value[in[3]];
                if ((a | b | c | d) < 0) {
                    break;
                }
                unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
                o[0] = static_cast<unsigned char>(v >> 16);
                o[1] = static_cast<unsigned char>(v >> 8);
                o[2] = static_cast<unsigned char>(v);
            }
            out_.resize(start + done * 3);
            // True only when the loop stopped at a group it could not decode; otherwise fewer than
            // four characters remain.
            if (in + 4 <= end) {
                // A group with padding or a line end: the characters one by one.
                step(in, in + 4);
                in += 4;
                continue;
            }
        }
        // The rest of a group begun in the last piece, a piece's last characters, or the text's end.
        qsizetype count = in_tail_ ? end - in : std::min<qsizetype>(end - in, 4 - carried_);
        step(in, in + count);
        in += count;
    }
    return valid_;
}

// Carries alphabet characters until four make a group. Once the tail has begun, another alphabet
// character makes the text invalid.
void Base64UrlDecoder::step(const unsigned char* in, const unsigned char* end) {
    for (; in < end && valid_; ++in) {
        const unsigned char ch = *in;
        if (ch == '\n' || ch == '\r' || ch == ' ') {
            // Readers of this format tolerate a line end after the token, and nothing after it.
            in_tail_ = true;
            spaced_ = true;
        } else if (ch == '=') {
            in_tail_ = true;
            // Padding must come before any white space, and there may be two characters of it at
            // most.
            valid_ = !spaced_ && ++padding_ <= 2;
        } else if (kDecode.value[ch] >= 0 && !in_tail_) {
            carry_[carried_++] = ch;
            if (carried_ == 4) {
                put_group(carry_);
                carried_ = 0;
            }
        } else {
            valid_ = false;
        }
    }
}

// Accepts an end on a group boundary, or two or three carried characters whose padding makes four.
// Call it once, after the last piece: a second call would append the padded group again.
bool Base64UrlDecoder::finish() {
    if (!valid_ || (carried_ + padding_) % 4 != 0 || (padding_ > 0 && carried_ + padding_ != 4)) {
        return false;
    }
    if (padding_ > 0) {
        for (int i = carried_; i < 4; ++i) {
            // 'A' stands for zero bits. "QQ==" is decoded as "QQAA" to three bytes, and chopping
            // two leaves the single byte 0x41.
            carry_[i] = 'A';
        }
        put_group(carry_);
        out_.chop(padding_);
    }
    return true;
}

namespace {

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

// Frees the context on every way out, including the throws.
struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// Signs with the first 16 bytes of the key only; the other half belongs to the cipher.
QByteArray mac(const QByteArray& raw_key, const char* data, qsizetype size) {
    QByteArray out(kMacBytes, '\0');
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), raw_key.constData(), kHalf, reinterpret_cast<const unsigned char*>(data),
              static_cast<size_t>(size), bytes(out), &length) ||
        length != kMacBytes) {
        throw std::runtime_error("HMAC failed");
    }
    return out;
}

}  // namespace

QByteArray derive_key(const QByteArray& password, const QByteArray& salt) {
    QByteArray key(kKeyBytes, '\0');
    static const unsigned char empty = 0;
    const unsigned char* salt_bytes = salt.isEmpty() ? &empty : bytes(salt);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), salt_bytes,
                          static_cast<int>(salt.size()), kIterations, EVP_sha256(), kKeyBytes,
                          bytes(key)) != 1) {
        throw std::runtime_error("key derivation failed");
    }
    return key;
}

QByteArray key_text(const QByteArray& raw_key) { return base64url_encode(raw_key); }

// Only 44 characters with one '=' pass, since 11 groups of three bytes less one make 32.
std::optional<QByteArray> raw_key(const QByteArray& key_text) {
    std::optional<QByteArray> decoded = base64url_decode(key_text);
    if (!decoded || decoded->size() != kKeyBytes) {
        return std::nullopt;
    }
    return decoded;
}

QByteArray encrypt_in_place(const QByteArray& raw_key, QByteArray& buffer, qint64 unix_seconds,
                            const QByteArray& iv) {
    if (raw_key.size() != kKeyBytes || iv.size() != kHalf || buffer.size() < kHeaderBytes) {
        throw std::invalid_argument("bad key, IV or buffer");
    }
    // A buffer holding just the header room is an empty plaintext; padding still makes one cipher
    // block of it.
    const qsizetype plain_size = buffer.size() - kHeaderBytes;
    // Within the reserved capacity this neither moves nor copies the plaintext.
    buffer.resize(kHeaderBytes + plain_size + kTrailerBytes);
    // Taken after the resize, which may move the buffer.
    unsigned char* out = bytes(buffer);
    out[0] = kVersion;
    for (int i = 0; i < 8; ++i) {
        // Big-endian: the highest byte comes first, with shifts running from 56 down to 0.
        out[1 + i] = static_cast<unsigned char>((static_cast<quint64>(unix_seconds) >> (56 - 8 * i)) & 0xff);
    }
    std::memcpy(out + 9, iv.constData(), kHalf);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int last = 0;
    // CBC encrypts in place when input and output are the same bytes.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(raw_key) + kHalf, out + 9) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out + kHeaderBytes, &written, out + kHeaderBytes,
                          static_cast<int>(plain_size)) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + kHeaderBytes + written, &last) != 1) {
        throw std::runtime_error("cipher failed");
    }
    // Padding adds 1 to 16 bytes: 100 plaintext bytes give 112 of ciphertext, so 137 bytes are
    // signed and the token has 169. The resize allowed for 173, hence the truncation below.
    const qsizetype signed_size = kHeaderBytes + written + last;
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), raw_key.constData(), kHalf, out, static_cast<size_t>(signed_size), out + signed_size,
              &length) ||
        length != kMacBytes) {
        throw std::runtime_error("HMAC failed");
    }
    buffer.truncate(signed_size + kMacBytes);
    return base64url_encode(buffer);
}

QByteArray encrypt(const QByteArray& raw_key, const QByteArray& plaintext, qint64 unix_seconds,
                   const QByteArray& iv) {
    QByteArray buffer;
    // Reserving header, plaintext and trailer together lets encrypt_in_place grow the buffer
    // without moving it.
    buffer.reserve(kHeaderBytes + plaintext.size() + kTrailerBytes);
    buffer.resize(kHeaderBytes);
    buffer.append(plaintext);
    return encrypt_in_place(raw_key, buffer, unix_seconds, iv);
}

std::optional<QByteArray> decrypt(const QByteArray& raw_key, const QByteArray& token) {
    if (raw_key.size() != kKeyBytes) {
        return std::nullopt;
    }
    // Readers of this format tolerate a line end after the token.
    QByteArray text = token;
    while (!text.isEmpty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.chop(1);
    }
    std::optional<QByteArray> decoded = base64url_decode(text);
    if (!decoded) {
        return std::nullopt;
    }
    return decrypt_decoded(raw_key, std::move(*decoded));
}

bool has_token_form(const QByteArray& token_bytes) {
    // Goes negative for short input, and the test for a positive size then stops before the first
    // byte is read. The smallest token that passes has 73 bytes.
    const qsizetype cipher_size = token_bytes.size() - kHeaderBytes - kMacBytes;
    return cipher_size > 0 && cipher_size % kHalf == 0 && static_cast<unsigned char>(token_bytes[0]) == kVersion;
}

std::optional<QByteArray> decrypt_decoded(const QByteArray& raw_key, QByteArray&& token_bytes) {
    if (raw_key.size() != kKeyBytes) {
        return std::nullopt;
    }
    std::optional<QByteArray> decoded(std::move(token_bytes));
    const QByteArray& data = *decoded;
    // The length test also protects the sizes below: at least the 25 header bytes remain to be
    // signed.
    if (data.size() < kHeaderBytes + kMacBytes || static_cast<unsigned char>(data[0]) != kVersion) {
        return std::nullopt;
    }
    qsizetype signed_size = data.size() - kMacBytes;
    QByteArray expected = mac(raw_key, data.constData(), signed_size);
    // Comparing before decrypting means a wrong key or a changed byte ends here, with the
    // ciphertext untouched.
    if (CRYPTO_memcmp(expected.constData(), data.constData() + signed_size, kMacBytes) != 0) {
        return std::nullopt;
    }
    qsizetype cipher_size = signed_size - kHeaderBytes;
    if (cipher_size <= 0 || cipher_size % kHalf != 0) {
        return std::nullopt;
    }
    // Decrypted where it lies: the plaintext takes the ciphertext's place, then moves to the front.
    QByteArray& plain = *decoded;
    unsigned char* at = bytes(plain);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int last = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(raw_key) + kHalf, at + 9) != 1 ||
        EVP_DecryptUpdate(ctx.get(), at + kHeaderBytes, &written, at + kHeaderBytes,
                          static_cast<int>(cipher_size)) != 1) {
        throw std::runtime_error("cipher failed");
    }
    // Bad padding is a property of the token and gives no value, whereas a failing cipher call
    // above throws. The buffer already holds decrypted bytes, so it is wiped first.
    if (EVP_DecryptFinal_ex(ctx.get(), at + kHeaderBytes + written, &last) != 1) {
        OPENSSL_cleanse(at, static_cast<size_t>(plain.size()));
        return std::nullopt;
    }
    const qsizetype plain_size = written + last;
    // Source and target lie only 25 bytes apart and can overlap, which memcpy does not allow.
    std::memmove(at, at + kHeaderBytes, static_cast<size_t>(plain_size));
    // The move leaves the plaintext's old end behind. For 100 bytes in a 169-byte token, the last
    // 69 are wiped, and this must precede the truncation, which only shortens the size.
    OPENSSL_cleanse(at + plain_size, static_cast<size_t>(plain.size() - plain_size));
    plain.truncate(plain_size);
    return std::move(plain);
}

}  // namespace fernet
