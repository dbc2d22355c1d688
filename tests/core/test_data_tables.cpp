/*
 * Checks how DataTables derives image sizes and file names from font size and style, and how it
 * reads, switches and queries the style and language tables. The image tests need only the static
 * image_specs(). The table test writes two small JSON files into a temporary folder and passes
 * their paths to read(), which returns an empty optional when the style file is missing.
 */
#include <gtest/gtest.h>

#include "core/data_tables.h"
#include "support/app_fixture.h"

TEST(DataTables, ImageSizesFollowTheFontSize) {
    struct Case {
        const char* font_size;
        // The last two rows, a size outside 8 to 12 and an empty one, expect the same numbers as
        // size 10, which is the fallback.
        int activation_w, correction_1_w, correction_2_w, height;
    } cases[] = {{"8", 36, 18, 32, 18}, {"9", 38, 19, 34, 19}, {"10", 40, 20, 35, 20},
                 {"11", 42, 21, 36, 21}, {"12", 44, 22, 38, 22}, {"13", 40, 20, 35, 20}, {"", 40, 20, 35, 20}};
    for (const auto& c : cases) {
        QMap<QString, ImageSpec> specs;
        for (const auto& image : DataTables::image_specs(c.font_size, "light")) {
            specs.insert(image.key, image);
        }
        // The map merges duplicate keys, so this demands 16 distinct ones.
        ASSERT_EQ(specs.size(), 16);
        EXPECT_EQ(specs["photo_btn_on"].width, c.activation_w) << c.font_size;
        EXPECT_EQ(specs["photo_btn_plus_font"].width, c.correction_1_w) << c.font_size;
        EXPECT_EQ(specs["photo_btn_minus_minus_font"].width, c.correction_2_w) << c.font_size;
        EXPECT_EQ(specs["photo_btn_pause_head"].height, c.height) << c.font_size;
    }
}

TEST(DataTables, ImageFilesFollowTheStyle) {
    auto file_of = [](const char* style, const char* key) {
        for (const auto& image : DataTables::image_specs("11", style)) {
            if (image.key == key) {
                return image.file.toStdString();
            }
        }
        // An unknown key gives an empty string, which fails the comparison instead of passing
        // unnoticed.
        return std::string();
    };
    EXPECT_EQ(file_of("dark", "photo_btn_off"), "images/btn_off.png");
    // The head variant shares the plain file in the dark style but has its own "_2" file in the
    // light one.
    EXPECT_EQ(file_of("dark", "photo_btn_off_head"), "images/btn_off.png");
    EXPECT_EQ(file_of("light", "photo_btn_off_head"), "images/btn_off_2.png");
    // The capital extension matters on file systems that distinguish case.
    EXPECT_EQ(file_of("light", "photo_btn_highlight_head"), "images/btn_highlight_2.PNG");
    EXPECT_EQ(file_of("blue", "photo_btn_plus_font"), "images/btn_plus_0.png");
    EXPECT_EQ(file_of("dark", "photo_btn_plus_font"), "images/btn_plus_255.png");
}

TEST(DataTables, TablesKeepFileOrderAndSwitch) {
    QTemporaryDir dir;
    // "zeta" stands before "alpha" so that file order and sorted order differ; a QJsonObject would
    // hand the keys back sorted.
    write_bytes(dir.filePath("style.json"), R"({"zeta": {"name": "zeta", "bg": "#fff"}, "alpha": {"name": "alpha"}})");
    write_bytes(dir.filePath("language.json"),
                R"({"german": {"": "", "yes": "Ja"}, "english": {"": "", "yes": "Yes"}})");
    QString error;
    auto tables = DataTables::read(dir.filePath("style.json"), dir.filePath("language.json"), "alpha", "english",
                                   &error);
    ASSERT_TRUE(tables.has_value()) << error.toStdString();
    EXPECT_EQ(tables->get_style_list(), (QStringList{"zeta", "alpha"}));
    EXPECT_EQ(tables->get_language_list(), (QStringList{"german", "english"}));
    EXPECT_EQ(tables->get_style_dict().value("name").toStdString(), "alpha");
    EXPECT_EQ(tables->language_text("yes").toStdString(), "Yes");
    ASSERT_TRUE(tables->load_language_dict("german"));
    EXPECT_EQ(tables->language_text("yes").toStdString(), "Ja");
    EXPECT_FALSE(tables->load_language_dict("french"));
    // A key without a text comes back as itself and is noted, so this lookup must run before the
    // check of the missing keys.
    EXPECT_EQ(tables->language_text("no").toStdString(), "no");
    EXPECT_TRUE(tables->missing_language_keys().contains("no"));
    // A style the file no longer has falls back to the first one.
    auto fallback = DataTables::read(dir.filePath("style.json"), dir.filePath("language.json"), "gone", "english",
                                     &error);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->get_style_dict().value("name").toStdString(), "zeta");
    // A missing file is an error, unlike a missing style name, which falls back.
    EXPECT_FALSE(DataTables::read(dir.filePath("missing.json"), dir.filePath("language.json"), "", "", &error));
}
