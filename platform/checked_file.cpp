#include "platform/checked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>

namespace {

// A rename is kept across a power cut only once its folder is synced.
bool sync_folder(const QString& file) {
    int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

CheckedFile::CheckedFile(const QString& path) : path_(path), file_(path) {}

CheckedFile::~CheckedFile() { cancel(); }

bool CheckedFile::fail(QString* error, const QString& what) {
    if (error) {
        QString reason = file_.error() != QFileDevice::NoError ? file_.errorString() : what;
        *error = QString("%1 cannot be written (%2)").arg(path_, reason);
    }
    cancel();
    failed_ = true;
    return false;
}

bool CheckedFile::open(QString* error) {
    failed_ = false;
    if (!file_.open(QIODevice::WriteOnly)) {
        return fail(error, "open");
    }
    return true;
}

bool CheckedFile::write(QByteArrayView data, QString* error) {
    if (failed_ || !file_.isOpen()) {
        return fail(error, "not open");
    }
    qint64 done = 0;
    while (done < data.size()) {
        qint64 written = file_.write(data.data() + done, data.size() - done);
        if (written <= 0) {
            return fail(error, "write");
        }
        done += written;
    }
    return true;
}

bool CheckedFile::commit(bool durable, QString* error) {
    if (failed_ || !file_.isOpen()) {
        return fail(error, "not open");
    }
    // The flush hands Qt's buffer to the system: this is where a full disk shows at last.
    if (!file_.flush() || file_.error() != QFileDevice::NoError) {
        return fail(error, "flush");
    }
    if (durable && ::fsync(file_.handle()) != 0) {
        return fail(error, "sync");
    }
    if (!file_.commit()) {
        failed_ = true;
        if (error) {
            *error = QString("%1 cannot be replaced (%2)").arg(path_, file_.errorString());
        }
        return false;
    }
    if (durable) {
        // The new content is in place either way; a failing folder sync only leaves the rename unsynced.
        sync_folder(path_);
    }
    return true;
}

void CheckedFile::cancel() {
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit();
    }
}

bool write_whole_file(const QString& path, QByteArrayView data, QString* error, bool durable) {
    CheckedFile file(path);
    return file.open(error) && file.write(data, error) && file.commit(durable, error);
}
