#include "gui/painted_row.h"

#include "gui/style_classes/style_classes.h"
#include "gui/window_additionals.h"

void CellTip::schedule(QWidget* row, App& app, const QRect& cell, const QString& text) {
    if (tip_ != nullptr && cell_ != cell) {
        delete tip_;
        tip_ = nullptr;
    }
    if (tip_ == nullptr) {
        tip_ = new CreateInfo(row, app, cell.x() + 30, 25);
        cell_ = cell;
    }
    tip_->scheduleinfo(text);
}

void CellTip::hide() {
    if (tip_ != nullptr) {
        tip_->hideinfo();
    }
}

void CellTip::refresh() {
    if (tip_ != nullptr) {
        tip_->refresh();
    }
}

void CellTip::set_text(const QString& text) {
    if (tip_ != nullptr) {
        tip_->text = text;
    }
}
