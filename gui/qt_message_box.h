#pragma once

#include "core/message_box.h"

// An information box for the moments when no window of ours is open.
class QtMessageBox : public MessageBox {
public:
    void show_info(const QString& title, const QString& text) override;
};
