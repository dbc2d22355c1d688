#include "gui/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The toolkit's file name part for an interface language; the empty text for its built-in English.
QString toolkit_code(const QString& language_name) {
    if (language_name == "german") {
        return "de";
    }
    return {};
}

}  // namespace

ToolkitTranslation::ToolkitTranslation(QString folder) : folder_(std::move(folder)) {}

ToolkitTranslation::~ToolkitTranslation() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

QString ToolkitTranslation::system_folder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

void ToolkitTranslation::follow(const QString& language_name) {
    const QString code = toolkit_code(language_name);
    if (translator_ && installed_ == language_name) {
        return;
    }
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
        installed_.clear();
    }
    if (code.isEmpty()) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load("qtbase_" + code, folder_)) {
        // Without the file the choosers stay English; the program's own texts follow all the same.
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    installed_ = language_name;
}
