/*
 * Puts OpenSSL's random generator behind the program's Random interface.
 */
#pragma once

#include "core/random.h"

class OpenSslRandom : public Random {
public:
    QByteArray bytes(int count) override;
};
