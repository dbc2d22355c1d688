#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/json_util.h"

class ImageFactory;
class ImageHandle;

// A table of texts by key: a style table or a language table.
using TextTable = QHash<QString, QString>;
using ImageDict = QMap<QString, std::shared_ptr<ImageHandle>>;

// One entry of the image table: which file a key uses for a style, and its size.
struct ImageSpec {
    QString key;
    QString file;
    int width = 0;
    int height = 0;
};

// The style file and the language file, read once; one table of each is current.
class DataTables {
public:
    // Reads both files; no value (and the reason in `error`) when one cannot be read or lacks the name.
    static std::optional<DataTables> read(const QString& style_path, const QString& language_path,
                                          const QString& style_name, const QString& language_name,
                                          QString* error);

    bool load_style_dict(const QString& style_name);
    bool load_language_dict(const QString& language_name);
    const TextTable& get_style_dict() const { return style_dict_; }
    const TextTable& get_language_dict() const { return language_dict_; }
    QStringList get_style_list() const { return style_names_; }
    QStringList get_language_list() const { return language_names_; }

    // The current language's text for a key. A key the table lacks gives the key itself and is noted,
    // so tests can fail on texts that are missing.
    QString language_text(const QString& key) const;
    const QSet<QString>& missing_language_keys() const { return missing_keys_; }

    // Which file and size each image key needs for a font size and a style.
    static QList<ImageSpec> image_specs(const QString& font_size, const QString& style_name);

private:
    static QMap<QString, TextTable> tables_of(const ordered_json& file, QStringList& names);

    QMap<QString, TextTable> styles_;
    QMap<QString, TextTable> languages_;
    QStringList style_names_;
    QStringList language_names_;
    TextTable style_dict_;
    TextTable language_dict_;
    mutable QSet<QString> missing_keys_;
};
