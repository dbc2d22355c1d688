#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A whole-file write that never reports success for bytes that did not reach the file. Qt's QSaveFile
// alone is not enough: a final buffer flush that fails on a full disk is not reported by commit(), which
// then renames the short file over the target. Here every write and the flush are checked before the
// temporary file may replace the target; with `durable` the bytes and the rename are synced to the disk
// first. Any failure leaves the target as it was, removes the temporary file and gives the reason.
class CheckedFile {
  public:
    explicit CheckedFile(const QString& path);
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    bool open(QString* error);
    bool write(QByteArrayView data, QString* error);
    bool commit(bool durable, QString* error);
    // Drops what was written; the target stays as it was.
    void cancel();

  private:
    bool fail(QString* error, const QString& what);

    QString path_;
    QSaveFile file_;
    bool failed_ = false;
};

// The whole content of `path` replaced by `data` through a CheckedFile.
bool write_whole_file(const QString& path, QByteArrayView data, QString* error = nullptr,
                      bool durable = false);
