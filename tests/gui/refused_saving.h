#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <optional>

#include "support/ordinary_user.h"

// While it lives, the folder may not be written, as an ordinary user meets it: the tests run as root in
// CI, whom a folder's permissions do not stop.
class ClosedFolder {
  public:
    explicit ClosedFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
        EXPECT_EQ(::chmod(folder_.constData(), 0555), 0);
        user_.emplace();
    }
    ~ClosedFolder() {
        user_.reset();
        ::chmod(folder_.constData(), 0755);
    }
    ClosedFolder(const ClosedFolder&) = delete;
    ClosedFolder& operator=(const ClosedFolder&) = delete;

  private:
    QByteArray folder_;
    std::optional<OrdinaryUser> user_;
};

// What a change of the database file `database_file` says when its folder may not be written, in the
// language of `text`: "failed", and the reason beneath it.
inline QString refused_change_text(const std::function<QString(const char*)>& text, const QString& database_file) {
    return text("failed") + "\n" +
           text("saving_could_not_write")
               .arg(database_file, text("saving_reason_no_permission").arg(QFileInfo(database_file).absolutePath()));
}
