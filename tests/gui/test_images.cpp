// The button images and the icon delivered beside the program: exact names, loadable, transparent, and
// drawn so that they survive the scaling to every size class.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace {

const QString kSourceDir = QStringLiteral(TIDRELLO_SOURCE_DIR);

enum class SizeClass { activation, correction_1, correction_2 };

struct ImageFile {
    const char* name;
    SizeClass size_class;
};

// Every file the image table reads, in both style variants.
const ImageFile kImageFiles[] = {
    {"btn_on.png", SizeClass::activation},
    {"btn_not_bookable.png", SizeClass::activation},
    {"btn_highlight.PNG", SizeClass::activation},
    {"btn_highlight_2.PNG", SizeClass::activation},
    {"btn_off.png", SizeClass::activation},
    {"btn_off_2.png", SizeClass::activation},
    {"btn_pause.png", SizeClass::activation},
    {"btn_pause_2.png", SizeClass::activation},
    {"btn_plus_0.png", SizeClass::correction_1},
    {"btn_plus_110.png", SizeClass::correction_1},
    {"btn_plus_146.png", SizeClass::correction_1},
    {"btn_plus_255.png", SizeClass::correction_1},
    {"btn_minus_0.png", SizeClass::correction_1},
    {"btn_minus_110.png", SizeClass::correction_1},
    {"btn_minus_146.png", SizeClass::correction_1},
    {"btn_minus_255.png", SizeClass::correction_1},
    {"btn_plus_plus_0.png", SizeClass::correction_2},
    {"btn_plus_plus_110.png", SizeClass::correction_2},
    {"btn_plus_plus_146.png", SizeClass::correction_2},
    {"btn_plus_plus_255.png", SizeClass::correction_2},
    {"btn_minus_minus_0.png", SizeClass::correction_2},
    {"btn_minus_minus_110.png", SizeClass::correction_2},
    {"btn_minus_minus_146.png", SizeClass::correction_2},
    {"btn_minus_minus_255.png", SizeClass::correction_2},
};

// Width and height of each size class for the font sizes 8 to 12.
QList<QSize> sizes_of(SizeClass c) {
    switch (c) {
        case SizeClass::activation:
            return {{36, 18}, {38, 19}, {40, 20}, {42, 21}, {44, 22}};
        case SizeClass::correction_1:
            return {{18, 18}, {19, 19}, {20, 20}, {21, 21}, {22, 22}};
        case SizeClass::correction_2:
            return {{32, 18}, {34, 19}, {35, 20}, {36, 21}, {38, 22}};
    }
    return {};
}

QImage load(const QString& name) {
    QImage image(kSourceDir + "/images/" + name);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Share of pixels that are at least half opaque.
double coverage(const QImage& image) {
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) >= 128;
    }
    return double(opaque) / (image.width() * image.height());
}

}  // namespace

TEST(Images, EveryFileExistsUnderItsExactName) {
    // The file system may tell cases apart: "btn_highlight.PNG" is not "btn_highlight.png".
    const QStringList present = QDir(kSourceDir + "/images").entryList(QDir::Files);
    QSet<QString> expected;
    for (const auto& file : kImageFiles) {
        expected.insert(file.name);
        EXPECT_TRUE(present.contains(file.name, Qt::CaseSensitive)) << file.name;
    }
    for (const auto& name : present)
        EXPECT_TRUE(expected.contains(name)) << "unexpected file " << name.toStdString();
    EXPECT_EQ(expected.size(), 24);
}

TEST(Images, LoadWithTransparencyAndScaleToEverySizeClass) {
    for (const auto& file : kImageFiles) {
        SCOPED_TRACE(file.name);
        QImageReader reader(kSourceDir + "/images/" + file.name);
        EXPECT_EQ(reader.format(), "png");
        const QImage image = load(file.name);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(QImage(kSourceDir + "/images/" + file.name).hasAlphaChannel());
        // The corners are background and must let the widget's colour through.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        for (const QSize& size : sizes_of(file.size_class)) {
            // Drawn larger than it is shown, so scaling only ever reduces it.
            EXPECT_GE(image.width(), 2 * size.width());
            EXPECT_GE(image.height(), 2 * size.height());
            EXPECT_NEAR(double(image.width()) / image.height(), double(size.width()) / size.height(), 0.1);
            const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_GT(coverage(scaled), 0.05) << size.width() << "x" << size.height() << " is nearly empty";
        }
    }
}

// The number in a correction file's name is the grey level of its glyph: 0 black and 255 white for the
// text colour under the pointer, 110 and 146 the quieter resting shades of the dark and the light styles.
TEST(Images, CorrectionGlyphsHaveTheGreyOfTheirName) {
    for (const auto& file : kImageFiles) {
        if (file.size_class == SizeClass::activation) continue;
        const QString name = file.name;
        const int grey = name.section('_', -1).section('.', 0, 0).toInt();
        const QImage image = load(name);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) < 255) continue;
                ++opaque;
                EXPECT_EQ(qRed(p), grey) << file.name;
                EXPECT_EQ(qGreen(p), grey) << file.name;
                EXPECT_EQ(qBlue(p), grey) << file.name;
                if (qRed(p) != grey) return;
            }
        }
        EXPECT_GT(opaque, 0) << file.name;
    }
}

// The two glyph kinds must not be mixed up: a plus has ink above and below its centre, a minus only on
// the centre line.
TEST(Images, PlusAndMinusFilesShowTheirGlyph) {
    for (const auto& file : kImageFiles) {
        if (file.size_class == SizeClass::activation) continue;
        const QString name = file.name;
        const QImage image = load(name);
        const int x = file.size_class == SizeClass::correction_1 ? image.width() / 2 : image.width() / 4 + 2;
        const bool ink_above = qAlpha(image.pixel(x, image.height() / 2 - image.height() / 5)) > 128;
        const bool ink_centre = qAlpha(image.pixel(x, image.height() / 2)) > 128;
        EXPECT_TRUE(ink_centre) << file.name;
        EXPECT_EQ(ink_above, name.startsWith("btn_plus")) << file.name;
    }
}

TEST(Icon, LogoHoldsTheShortcutAndWindowSizes) {
    QImageReader reader(kSourceDir + "/Logo.ico");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    QSet<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), image.height());
        EXPECT_TRUE(image.hasAlphaChannel());
        sizes.insert(image.width());
    }
    EXPECT_EQ(sizes, (QSet<int>{16, 32, 48, 256}));

    const QImage png(kSourceDir + "/Logo.png");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(256, 256));
    EXPECT_TRUE(png.hasAlphaChannel());
}

// Every colour of the style file must be one that the toolkit accepts.
TEST(Styles, EveryColourIsAValidColour) {
    QFile file(kSourceDir + "/json/style.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto styles = nlohmann::ordered_json::parse(file.readAll().toStdString());
    for (auto style = styles.begin(); style != styles.end(); ++style) {
        for (auto entry = style.value().begin(); entry != style.value().end(); ++entry) {
            if (entry.key() == "name") continue;
            const QColor colour(QString::fromStdString(entry.value().get<std::string>()));
            EXPECT_TRUE(colour.isValid()) << style.key() << " " << entry.key();
            EXPECT_EQ(colour.alpha(), 255) << style.key() << " " << entry.key();
        }
    }
}
