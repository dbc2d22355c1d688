#include "gui/qt_image_factory.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "platform/readable_file.h"

namespace {

// Far more than any button image or icon the program shows holds; a larger file is not read whole.
constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

// The bytes of an image file, read only from a regular file: QImage opens any file it is given and waits
// for ever at a FIFO. A file larger than any image is read as no image, as a damaged one is.
QByteArray image_bytes(const QString& file_path) {
    QByteArray bytes = read_regular_file(file_path, kMaxImageBytes).value_or(QByteArray());
    return bytes.size() > kMaxImageBytes ? QByteArray() : bytes;
}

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
