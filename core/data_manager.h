#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/data_tables.h"

class App;
class SqlUserDataManager;

// The data facade through which every window reaches its data.
class DataManager {
public:
    explicit DataManager(App& app);
    ~DataManager();

    // False when the style or language file could not be read; the reason is in `get_tables_error`.
    bool tables_ok() const { return tables_.has_value(); }
    QString get_tables_error() const { return tables_error_; }

    void start_data_management();

    // The user database, created with the facade and kept for the run.
    SqlUserDataManager& get_user_db() { return *user_db_; }

    // --- data tables ---------------------------------------------------------------------------
    bool load_style_dict(const QString& style_name) { return tables_->load_style_dict(style_name); }
    const TextTable& get_style_dict() const { return tables_->get_style_dict(); }
    QStringList get_style_list() const { return tables_->get_style_list(); }
    bool load_language_dict(const QString& language_name) { return tables_->load_language_dict(language_name); }
    const TextTable& get_language_dict() const { return tables_->get_language_dict(); }
    QStringList get_language_list() const { return tables_->get_language_list(); }
    // The current language's text for a key.
    QString language_text(const QString& key) const { return tables_->language_text(key); }
    const DataTables& tables() const { return *tables_; }
    // Builds the image table anew for a font size and a style, through the GUI's image factory.
    void load_image_dict(const QString& font_size, const QString& style_name);
    const ImageDict& get_image_dict() const { return image_dict_; }

private:
    App& main_app;
    std::optional<DataTables> tables_;
    QString tables_error_;
    ImageDict image_dict_;
    std::unique_ptr<SqlUserDataManager> user_db_;
};
