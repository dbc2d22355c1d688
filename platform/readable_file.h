#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

#include "platform/path_entry.h"

// A file opened for reading only when it is a regular file. A plain open would wait for ever at a FIFO
// until something writes into it, and a device may never end or may act on being opened: the entry is
// looked at first and only a regular file is opened, without waiting, and the opened handle is looked
// at again, so that an entry swapped in between is refused too.
class ReadableFile {
  public:
    explicit ReadableFile(const QString& path);
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // True when the file is open for reading; otherwise `entry()` says what stands there and `error()` why
    // it is not open.
    bool open();
    FileKind kind() const { return entry_.kind; }
    const PathEntry& entry() const { return entry_; }
    QString error() const { return error_; }
    // The open file, read as any QFile.
    QFile& file() { return file_; }

  private:
    bool fail(const QString& reason);

    QString path_;
    PathEntry entry_;
    QString error_;
    QFile file_;
};

// The whole of a regular file, read through a ReadableFile. At most `max_bytes` + 1 bytes are read, so
// that a larger file shows as larger without being held whole, however large it is: every read of a
// whole file names the most it takes. No value when it cannot be opened or read; what stands there goes
// to `kind` and the reason to `error` when given.
std::optional<QByteArray> read_regular_file(const QString& path, qint64 max_bytes, FileKind* kind = nullptr,
                                            QString* error = nullptr);
