#pragma once

#include <QString>
#include <memory>

// A loaded, scaled image. The core only holds it; the GUI knows what it is.
class ImageHandle {
public:
    virtual ~ImageHandle() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// The core decides which file and size each image key needs; the GUI loads and scales it.
class ImageFactory {
public:
    virtual ~ImageFactory() = default;
    // Returns no image when the file cannot be read.
    virtual std::shared_ptr<ImageHandle> load(const QString& file_path, int width, int height) = 0;
};
