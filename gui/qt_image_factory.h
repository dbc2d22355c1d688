#pragma once

#include <QIcon>
#include <QPixmap>

#include "core/image_factory.h"

// An image of the image table as the GUI draws it.
class QImageHandle : public ImageHandle {
public:
    explicit QImageHandle(QPixmap pixmap) : pixmap_(std::move(pixmap)) {}
    int width() const override { return pixmap_.width(); }
    int height() const override { return pixmap_.height(); }
    const QPixmap& pixmap() const { return pixmap_; }

private:
    QPixmap pixmap_;
};

// Loads an image file and scales it smoothly to the size the core asks for.
class QtImageFactory : public ImageFactory {
public:
    std::shared_ptr<ImageHandle> load(const QString& file_path, int width, int height) override;
};

// The pixmap of an image-table entry; a null pixmap when the entry is missing or not ours.
QPixmap pixmap_of(const std::shared_ptr<ImageHandle>& handle);

// The icon in an image file, with every size the file holds; the empty icon when it is no image or no
// regular file (a FIFO there would hold the program for ever once the icon is drawn).
QIcon icon_from_file(const QString& file_path);
