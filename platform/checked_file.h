#pragma once

#include <QByteArrayView>
#include <QString>

#include "platform/open_folder.h"

// The program's one whole-file writer for a path: every file it writes in the working folder and below
// goes through it. The bytes go to a temporary file created anew beside the target (exclusively, never
// through a link), which replaces the target by one rename only when every write succeeded. The rename
// replaces whatever stands at the name, a link included, and never writes through a link to its target:
// another process that can write into the folder cannot plant a link there that makes the program
// overwrite some other file. A folder at the name is never replaced; the write fails then. The folders
// on the way are the caller's path and are followed as given (a database folder linked to a synced
// drive). With `durable` the bytes and the rename are synced to the disk first. Any failure leaves the
// target as it was, removes the temporary file and gives the reason.
class CheckedFile {
  public:
    explicit CheckedFile(const QString& path);
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    bool open(QString* error);
    bool write(QByteArrayView data, QString* error);
    bool commit(bool durable, QString* error);
    // Drops what was written; the target stays as it was.
    void cancel();
    // The error number of the last failure, 0 when it was no system call's.
    int error_number() const { return file_.error_number(); }
    // While open: a name of the temporary file itself, for a library that insists on opening its file by
    // a name. It leads to the file this writer made, whatever another process does to the folder.
    QString open_file_name() const;

  private:
    OpenFolder folder_;
    FolderFile file_;
};

// The whole content of `path` replaced by `data` through a CheckedFile; on failure `error_number` receives
// the error number of the step that failed (0 when it was no system call's).
bool write_whole_file(const QString& path, QByteArrayView data, QString* error = nullptr,
                      bool durable = false, int* error_number = nullptr);
