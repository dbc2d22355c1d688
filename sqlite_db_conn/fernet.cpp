#include "sqlite_db_conn/fernet.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <stdexcept>

namespace fernet {
namespace {

constexpr int kIterations = 1024;
constexpr int kKeyBytes = 32;
constexpr int kHalf = 16;
constexpr int kHeaderBytes = 1 + 8 + 16;
constexpr int kMacBytes = 32;
constexpr unsigned char kVersion = 0x80;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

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
    qsizetype pad = n > 0 && text[n - 1] == '=' ? (text[n - 2] == '=' ? 2 : 1) : 0;
    QByteArray out(n / 4 * 3 - pad, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(text.constData());
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    qsizetype groups = n / 4 - (pad ? 1 : 0);
    int invalid = 0;
    for (qsizetype i = 0; i < groups; ++i, in += 4, o += 3) {
        int a = kDecode.value[in[0]], b = kDecode.value[in[1]], c = kDecode.value[in[2]], d = kDecode.value[in[3]];
        invalid |= a | b | c | d;
        unsigned v = (unsigned(a & 63) << 18) | (unsigned(b & 63) << 12) | (unsigned(c & 63) << 6) | unsigned(d & 63);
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

namespace {

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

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

// One pass of AES-128-CBC with PKCS#7 padding. No value when the padding of a decryption is wrong.
std::optional<QByteArray> aes_cbc(const QByteArray& raw_key, const unsigned char* iv, const char* data,
                                  qsizetype size, bool encrypt) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(raw_key) + kHalf, iv,
                                  encrypt ? 1 : 0) != 1) {
        throw std::runtime_error("cipher unavailable");
    }
    QByteArray out(size + kHalf, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), bytes(out), &written, reinterpret_cast<const unsigned char*>(data),
                         static_cast<int>(size)) != 1) {
        throw std::runtime_error("cipher failed");
    }
    if (EVP_CipherFinal_ex(ctx.get(), bytes(out) + written, &last) != 1) {
        if (encrypt) {
            throw std::runtime_error("cipher failed");
        }
        return std::nullopt;
    }
    out.truncate(written + last);
    return out;
}

}  // namespace

QByteArray derive_key(const QByteArray& password, const QByteArray& salt) {
    QByteArray key(kKeyBytes, '\0');
    static const unsigned char empty = 0;
    const unsigned char* salt_bytes = salt.isEmpty() ? &empty : bytes(salt);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), salt_bytes,
                          static_cast<int>(salt.size()), kIterations, EVP_sha256(), kKeyBytes, bytes(key)) != 1) {
        throw std::runtime_error("key derivation failed");
    }
    return key;
}

QByteArray key_text(const QByteArray& raw_key) { return base64url_encode(raw_key); }

std::optional<QByteArray> raw_key(const QByteArray& key_text) {
    std::optional<QByteArray> decoded = base64url_decode(key_text);
    if (!decoded || decoded->size() != kKeyBytes) {
        return std::nullopt;
    }
    return decoded;
}

QByteArray encrypt(const QByteArray& raw_key, const QByteArray& plaintext, qint64 unix_seconds,
                   const QByteArray& iv) {
    if (raw_key.size() != kKeyBytes || iv.size() != kHalf) {
        throw std::invalid_argument("bad key or IV");
    }
    QByteArray token;
    token.reserve(kHeaderBytes + plaintext.size() + kHalf + kMacBytes);
    token.append(static_cast<char>(kVersion));
    for (int shift = 56; shift >= 0; shift -= 8) {
        token.append(static_cast<char>((static_cast<quint64>(unix_seconds) >> shift) & 0xff));
    }
    token.append(iv);
    token.append(*aes_cbc(raw_key, bytes(iv), plaintext.constData(), plaintext.size(), true));
    token.append(mac(raw_key, token.constData(), token.size()));
    return base64url_encode(token);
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
    const QByteArray& data = *decoded;
    if (data.size() < kHeaderBytes + kMacBytes || static_cast<unsigned char>(data[0]) != kVersion) {
        return std::nullopt;
    }
    qsizetype signed_size = data.size() - kMacBytes;
    QByteArray expected = mac(raw_key, data.constData(), signed_size);
    if (CRYPTO_memcmp(expected.constData(), data.constData() + signed_size, kMacBytes) != 0) {
        return std::nullopt;
    }
    qsizetype cipher_size = signed_size - kHeaderBytes;
    if (cipher_size <= 0 || cipher_size % kHalf != 0) {
        return std::nullopt;
    }
    return aes_cbc(raw_key, bytes(data) + 9, data.constData() + kHeaderBytes, cipher_size, false);
}

}  // namespace fernet
