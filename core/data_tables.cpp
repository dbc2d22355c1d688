/*
 * Turns the style file and the language file into in-memory text tables and keeps one table of
 * each as the current one. Reading either yields a complete object, with a style and a language
 * already selected, or no object and a reason. Switching later only picks another table already
 * held in memory, so the files are not opened again. Text lookups go to the current language table
 * and note the keys it lacks. The list of image files and sizes is independent of these tables and
 * depends only on its two arguments.
 */
#include "core/data_tables.h"

#include <functional>

#include "core/not_a_file.h"

namespace {

// The texts of one table of a language file that was read, for a failure met before the tables are made;
// the English defaults for what it lacks.
std::function<QString(const QString&)> texts_of(const std::optional<ordered_json>& language_file,
                                                const QString& language_name) {
    // The file is captured by reference and the name by copy, so the returned function must not
    // outlive the optional it was given; the caller uses it up while its local file object still
    // exists.
    return [&language_file, name = language_name.toStdString()](const QString& key) {
        if (language_file && language_file->is_object()) {
            auto table = language_file->find(name);
            if (table != language_file->end() && table->is_object()) {
                auto text = table->find(key.toStdString());
                if (text != table->end() && text->is_string()) {
                    return QString::fromStdString(text->get<std::string>());
                }
            }
        }
        // Reached when the file was not read, the named table is absent, or the entry is missing
        // or not a string.
        return not_a_file::english_text(key);
    };
}

}  // namespace

std::optional<DataTables> DataTables::read(const QString& style_path, const QString& language_path,
                                           const QString& style_name, const QString& language_name,
                                           QString* error) {
    // Lets each failure be a single return; a caller that passes no error pointer just gets the
    // empty result.
    auto fail = [error](const QString& text) -> std::optional<DataTables> {
        if (error) {
            *error = text;
        }
        return std::nullopt;
    };
    // Both files are maps of flat tables: two levels, and nothing deeper is read.
    auto style_file = json_util::read_file(style_path, nullptr, 2);
    // Read before the style file is checked, because a failure of the style file is worded with
    // the language file's texts.
    auto language_file = json_util::read_file(language_path, nullptr, 2);
    if (!style_file || !style_file->is_object()) {
        if (auto special = not_a_file::start_failure_at(style_path, "json/style.json",
                                                        texts_of(language_file, language_name))) {
            return fail(*special);
        }
        return fail("The style file json/style.json is missing or damaged.");
    }
    if (!language_file || !language_file->is_object()) {
        // No texts are handed over here, since the file that would supply them is the one that
        // failed.
        if (auto special = not_a_file::start_failure_at(language_path, "json/language.json")) {
            return fail(*special);
        }
        return fail("The language file json/language.json is missing or damaged.");
    }
    DataTables tables;
    tables.styles_ = tables_of(*style_file, tables.style_names_);
    tables.languages_ = tables_of(*language_file, tables.language_names_);
    // A file such as {} or {"a": 1} is a valid object yet gives no table. Stopping here also
    // guarantees that the name lists are not empty when first() is called below.
    if (tables.styles_.isEmpty() || tables.languages_.isEmpty()) {
        return fail("The style or language file holds no table.");
    }
    // A name the files lack (a style removed from the file) falls back to the first one.
    if (!tables.load_style_dict(style_name)) {
        tables.load_style_dict(tables.style_names_.first());
    }
    if (!tables.load_language_dict(language_name)) {
        tables.load_language_dict(tables.language_names_.first());
    }
    return tables;
}

// Entries that are not objects are skipped and get no name, so names and tables stay in step.
QMap<QString, TextTable> DataTables::tables_of(const ordered_json& file, QStringList& names) {
    QMap<QString, TextTable> tables;
    for (const auto& entry : file.items()) {
        if (!entry.value().is_object()) {
            continue;
        }
        TextTable table;
        for (const auto& item : entry.value().items()) {
            const auto& value = item.value();
            // Values that are not strings are kept as their JSON text: 12 becomes "12" and true
            // becomes "true".
            table.insert(QString::fromStdString(item.key()),
                         value.is_string() ? QString::fromStdString(value.get<std::string>())
                                           : QString::fromStdString(value.dump()));
        }
        QString name = QString::fromStdString(entry.key());
        // The map sorts by name, so this list is what preserves the file's order, and with it
        // which table counts as the first for the fallback.
        names.append(name);
        tables.insert(name, std::move(table));
    }
    return tables;
}

// An unknown name returns false and leaves the current table as it was, which lets the reader try
// a name and then fall back.
bool DataTables::load_style_dict(const QString& style_name) {
    auto it = styles_.constFind(style_name);
    if (it == styles_.constEnd()) {
        return false;
    }
    style_dict_ = it.value();
    return true;
}

bool DataTables::load_language_dict(const QString& language_name) {
    auto it = languages_.constFind(language_name);
    if (it == languages_.constEnd()) {
        return false;
    }
    language_dict_ = it.value();
    return true;
}

QString DataTables::language_text(const QString& key) const {
    auto it = language_dict_.constFind(key);
    if (it == language_dict_.constEnd()) {
        // The set is mutable so that this const lookup can record the gap; a key asked for
        // repeatedly is held once.
        missing_keys_.insert(key);
        return key;
    }
    return it.value();
}

QList<ImageSpec> DataTables::image_specs(const QString& font_size, const QString& style_name) {
    struct Size {
        int activation_w, height, correction_1_w, correction_2_w;
    };
    static const QMap<QString, Size> sizes = {
        {"8", {36, 18, 18, 32}}, {"9", {38, 19, 19, 34}}, {"10", {40, 20, 20, 35}},
        {"11", {42, 21, 21, 36}}, {"12", {44, 22, 22, 38}},
    };
    // A font size outside 8 to 12 gets the measures of size 10, so "14" gives activation images of
    // 40 by 20.
    Size size = sizes.value(font_size, sizes.value("10"));
    // Only the exact name "dark" selects the dark column; every other style name, known or not,
    // takes the other one.
    bool dark = style_name == "dark";
    enum Kind { activation, correction_1, correction_2 };
    struct Row {
        const char* key;
        const char* dark_file;
        const char* other_file;
        Kind kind;
    };
    // For size "12", photo_btn_plus_font becomes images/btn_plus_255.png in the dark style and
    // images/btn_plus_0.png otherwise, 22 by 22 in both cases.
    static const Row rows[] = {
        {"photo_btn_on", "btn_on.png", "btn_on.png", activation},
        {"photo_btn_not_bookable", "btn_not_bookable.png", "btn_not_bookable.png", activation},
        {"photo_btn_highlight", "btn_highlight.PNG", "btn_highlight.PNG", activation},
        {"photo_btn_off", "btn_off.png", "btn_off.png", activation},
        {"photo_btn_pause", "btn_pause.png", "btn_pause.png", activation},
        {"photo_btn_highlight_head", "btn_highlight.PNG", "btn_highlight_2.PNG", activation},
        {"photo_btn_off_head", "btn_off.png", "btn_off_2.png", activation},
        {"photo_btn_pause_head", "btn_pause.png", "btn_pause_2.png", activation},
        {"photo_btn_plus_strong_highlight", "btn_plus_110.png", "btn_plus_146.png", correction_1},
        {"photo_btn_plus_font", "btn_plus_255.png", "btn_plus_0.png", correction_1},
        {"photo_btn_plus_plus_strong_highlight", "btn_plus_plus_110.png", "btn_plus_plus_146.png", correction_2},
        {"photo_btn_plus_plus_font", "btn_plus_plus_255.png", "btn_plus_plus_0.png", correction_2},
        {"photo_btn_minus_strong_highlight", "btn_minus_110.png", "btn_minus_146.png", correction_1},
        {"photo_btn_minus_font", "btn_minus_255.png", "btn_minus_0.png", correction_1},
        {"photo_btn_minus_minus_strong_highlight", "btn_minus_minus_110.png", "btn_minus_minus_146.png",
         correction_2},
        {"photo_btn_minus_minus_font", "btn_minus_minus_255.png", "btn_minus_minus_0.png", correction_2},
    };
    QList<ImageSpec> specs;
    for (const Row& row : rows) {
        // Only the width varies with the kind; the height is shared by all images of one font
        // size.
        int width = row.kind == activation     ? size.activation_w
                    : row.kind == correction_1 ? size.correction_1_w
                                               : size.correction_2_w;
        specs.append({row.key, QString("images/") + (dark ? row.dark_file : row.other_file), width, size.height});
    }
    return specs;
}
