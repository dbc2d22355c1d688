/*
 * Fills a buffer from OpenSSL's random generator and throws when that fails, so callers never get
 * the zero-filled buffer.
 */
#include "sqlite_db_conn/openssl_random.h"

#include <openssl/rand.h>

#include <stdexcept>

QByteArray OpenSslRandom::bytes(int count) {
    QByteArray out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1) {
        throw std::runtime_error("no random bytes available");
    }
    return out;
}
