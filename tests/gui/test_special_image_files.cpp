// The images and icons read at start: a FIFO at one of their names used to hold the start for ever
// before any window showed.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>

#include "gui/qt_image_factory.h"
#include "support/fifo_guard.h"

TEST(SpecialImageFiles, AFifoAtAnImageOrIconIsSkippedAtOnceWhileTheRealFilesStillLoad) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("btn_on.png");
    ASSERT_TRUE(make_fifo(fifo));
    QtImageFactory factory;
    std::shared_ptr<ImageHandle> image = std::make_shared<QImageHandle>(QPixmap(1, 1));
    QIcon icon = QIcon(QPixmap(1, 1));
    EXPECT_TRUE(ends_in_time({fifo}, [&] {
        image = factory.load(fifo, 42, 21);
        icon = icon_from_file(fifo);
    }));
    EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(icon.isNull());

    // The program's own files: the image at its size, the icon with each size the file holds.
    const QString source = TIDRELLO_SOURCE_DIR;
    image = factory.load(source + "/images/btn_on.png", 42, 21);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 42);
    EXPECT_EQ(image->height(), 21);
    const QIcon logo = icon_from_file(source + "/Logo.ico");
    EXPECT_EQ(logo.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(256, 256)}));
    EXPECT_FALSE(icon_from_file(source + "/Logo.png").isNull());
}

// An image or icon file of many gigabytes was read whole before it was decoded, and one larger than the
// memory ended the program without a word. It is read as no image, without holding its size.
TEST(SpecialImageFiles, AFileLargerThanAnyImageIsSkippedUnread) {
    QTemporaryDir dir;
    const QString source = TIDRELLO_SOURCE_DIR;
    const qint64 huge = qint64(64) << 30;
    QtImageFactory factory;
    for (const char* name : {"images/btn_on.png", "Logo.ico"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QFileInfo(name).fileName());
        ASSERT_TRUE(QFile::copy(source + "/" + name, file));
        {
            // A real image at its start: only its size tells it apart.
            QFile grown(file);
            ASSERT_TRUE(grown.open(QIODevice::ReadWrite));
            ASSERT_TRUE(grown.resize(huge));
        }
        EXPECT_EQ(factory.load(file, 42, 21), nullptr);
        EXPECT_TRUE(icon_from_file(file).isNull());
        EXPECT_EQ(QFileInfo(file).size(), huge);
    }
}
