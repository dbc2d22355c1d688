#include "platform/checked_file.h"

#include <QFileInfo>

CheckedFile::CheckedFile(const QString& path)
    : folder_(QFileInfo(path).absolutePath(), OpenFolder::OwnLink::followed), file_(folder_, QFileInfo(path).fileName()) {}

bool CheckedFile::open(QString* error) { return file_.open(error); }

bool CheckedFile::write(QByteArrayView data, QString* error) { return file_.write(data, error); }

bool CheckedFile::commit(bool durable, QString* error) { return file_.commit(durable, error); }

void CheckedFile::cancel() { file_.cancel(); }

QString CheckedFile::open_file_name() const { return file_.open_file_name(); }

bool write_whole_file(const QString& path, QByteArrayView data, QString* error, bool durable) {
    CheckedFile file(path);
    return file.open(error) && file.write(data, error) && file.commit(durable, error);
}
