#include "core/data_manager.h"

#include "core/app.h"
#include "core/image_factory.h"
#include "sqlite_db_conn/sqlite_user_db.h"

DataManager::DataManager(App& app) : main_app(app), user_db_(std::make_unique<SqlUserDataManager>(app)) {
    tables_ = DataTables::read(app.path("json/style.json"), app.path("json/language.json"),
                               app.get_setting("style_name"), app.get_setting("language_name"), &tables_error_);
}

DataManager::~DataManager() = default;

void DataManager::start_data_management() {}

void DataManager::load_image_dict(const QString& font_size, const QString& style_name) {
    ImageFactory* factory = main_app.image_factory();
    if (factory == nullptr) {
        return;
    }
    ImageDict images;
    for (const ImageSpec& image : DataTables::image_specs(font_size, style_name)) {
        images.insert(image.key, factory->load(main_app.path(image.file), image.width, image.height));
    }
    image_dict_ = std::move(images);
}
