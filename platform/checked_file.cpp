/*
 * Writes a file given by its path: the path is split into a folder, opened once, and a name in it,
 * and each step goes on to the FolderFile. The order is open, write as often as needed, commit.
 */
#include "platform/checked_file.h"

#include <QFileInfo>

// With /w as working folder, "db/a.txt" becomes folder /w/db and name a.txt.
CheckedFile::CheckedFile(const QString& path)
    : folder_(QFileInfo(path).absolutePath(), OpenFolder::OwnLink::followed), file_(folder_, QFileInfo(path).fileName()) {}

bool CheckedFile::open(QString* error) { return file_.open(error); }

bool CheckedFile::write(QByteArrayView data, QString* error) { return file_.write(data, error); }

bool CheckedFile::commit(bool durable, QString* error) { return file_.commit(durable, error); }

void CheckedFile::cancel() { file_.cancel(); }

QString CheckedFile::open_file_name() const { return file_.open_file_name(); }

bool write_whole_file(const QString& path, QByteArrayView data, QString* error, bool durable, int* error_number) {
    CheckedFile file(path);
    if (file.open(error) && file.write(data, error) && file.commit(durable, error)) {
        return true;
    }
    // Set on failure only; after a success the caller's variable keeps its old value.
    if (error_number != nullptr) {
        *error_number = file.error_number();
    }
    return false;
}
