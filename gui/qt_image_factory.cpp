#include "gui/qt_image_factory.h"

#include <QImage>

std::shared_ptr<ImageHandle> QtImageFactory::load(const QString& file_path, int width, int height) {
    QImage image(file_path);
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
