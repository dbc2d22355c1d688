#include "gui/qt_image_factory.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "platform/readable_file.h"

namespace {

// The bytes of an image file, read only from a regular file: QImage opens any file it is given and waits
// for ever at a FIFO.
QByteArray image_bytes(const QString& file_path) { return read_regular_file(file_path, -1).value_or(QByteArray()); }

}  // namespace

std::shared_ptr<ImageHandle> QtImageFactory::load(const QString& file_path, int width, int height) {
    const QImage image = QImage::fromData(image_bytes(file_path));
    if (image.isNull() || width <= 0 || height <= 0) {
        return nullptr;
    }
    QImage scaled = image.convertToFormat(QImage::Format_ARGB32)
                        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return std::make_shared<QImageHandle>(QPixmap::fromImage(scaled));
}

QPixmap pixmap_of(const std::shared_ptr<ImageHandle>& handle) {
    if (auto* image = dynamic_cast<QImageHandle*>(handle.get())) {
        return image->pixmap();
    }
    return {};
}

QIcon icon_from_file(const QString& file_path) {
    QByteArray bytes = image_bytes(file_path);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QIcon icon;
    // An icon file holds one image for each size.
    do {
        QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}
