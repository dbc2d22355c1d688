#pragma once

#include <QByteArray>

// Source of unpredictable bytes (the initialisation vectors of the encrypted database).
class Random {
public:
    virtual ~Random() = default;
    virtual QByteArray bytes(int count) = 0;
};
