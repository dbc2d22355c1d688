#pragma once

#include <QString>

// A plain information box; the GUI shows it on an invisible root when no window of ours is open.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show_info(const QString& title, const QString& text) = 0;
};
