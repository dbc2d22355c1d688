#pragma once

#include <QByteArrayView>
#include <QString>
#include <sys/types.h>

#include <functional>
#include <optional>

// A folder held by its descriptor. Every name below it is looked up from that descriptor one part at a
// time, and no link is followed there: once the folder is open, another process that swaps one of its
// sub-folders for a link cannot carry a write anywhere else.
class OpenFolder {
  public:
    // Whether the last part of the opened path may itself be a link to a folder; the parts before it
    // are the caller's path and are followed as given.
    enum class OwnLink { refused, followed };
    explicit OpenFolder(const QString& path, OwnLink own_link = OwnLink::refused);
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool is_open() const { return fd_ >= 0; }
    // Why the folder is not open; empty when it is.
    const QString& error() const { return error_; }
    // The error number of the failed open, 0 when it is open or the failure was no system call's.
    int error_number() const { return error_number_; }
    const QString& path() const { return path_; }
    int descriptor() const { return fd_; }

    // The sub-folder `name` (one part of a path), made first when it is missing. Not open when `name`
    // is a link, not a folder, or cannot be made. `before_opening` runs between making it and opening
    // it, the moment at which another process could swap it for a link (a test does so there).
    OpenFolder sub_folder(const QString& name, const std::function<void()>& before_opening = {}) const;

  private:
    OpenFolder(int fd, QString path, QString error, int error_number = 0);

    int fd_ = -1;
    QString path_;
    QString error_;
    int error_number_ = 0;
};

// A whole-file write of the entry `name` in an open folder that never reports success for bytes that did
// not reach the file: the bytes go to a new temporary file beside it (temporary_file_name), which
// replaces the entry by one rename only when every write succeeded. What an earlier write of the entry
// cut short left there is removed first. A link standing at `name` is replaced by the file, never
// written through. Any failure leaves the entry as it was and removes the temporary file. One writer of
// an entry at a time: a second one would take the first one's temporary for a leftover.
class FolderFile {
  public:
    FolderFile(const OpenFolder& folder, const QString& name);
    ~FolderFile();
    FolderFile(const FolderFile&) = delete;
    FolderFile& operator=(const FolderFile&) = delete;

    bool open(QString* error);
    bool write(QByteArrayView data, QString* error);
    // With `durable` the bytes and the rename are synced to the disk first.
    bool commit(bool durable, QString* error);
    // Drops what was written; the entry stays as it was.
    void cancel();
    // The error number of the last failure (ENOSPC, EACCES), 0 when it was no system call's.
    int error_number() const { return error_number_; }
    // While open: the temporary file's name through the process's own descriptor table, which leads to
    // the file this writer made and to no other, whatever stands in the folder by then. Empty when not open.
    QString open_file_name() const;

  private:
    bool fail(QString* error, const QString& what, int error_number);

    const OpenFolder& folder_;
    QString name_;
    QByteArray temporary_;
    int fd_ = -1;
    // The permissions of the file the write replaces, which the new one takes.
    std::optional<mode_t> kept_mode_;
    int error_number_ = 0;
};

// The whole content of the entry `name` in `folder` replaced by `data` through a FolderFile.
bool write_file_in(const OpenFolder& folder, const QString& name, QByteArrayView data, QString* error = nullptr,
                   bool durable = false);
