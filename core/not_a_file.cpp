#include "core/not_a_file.h"

#include <QHash>

namespace not_a_file {

namespace {

QString kind_key(FileKind kind) {
    switch (kind) {
    case FileKind::folder:
        return "file_kind_folder";
    case FileKind::fifo:
        return "file_kind_fifo";
    case FileKind::socket:
        return "file_kind_socket";
    case FileKind::character_device:
        return "file_kind_character_device";
    case FileKind::block_device:
        return "file_kind_block_device";
    case FileKind::regular:
    case FileKind::missing:
    case FileKind::other:
        break;
    }
    return "file_kind_other";
}

}  // namespace

QString english_text(const QString& key) {
    static const QHash<QString, QString> texts = {
        {"file_not_a_file", "Tidrello cannot read %1: it is %2, not an ordinary file. Nothing was changed. Put "
                            "the file itself back in its place, then start Tidrello again."},
        {"start_lock_not_a_file", "Tidrello cannot use its lock file %1: it is %2, not an ordinary file. Nothing "
                                  "was changed. Remove it, then start Tidrello again."},
        {"file_kind_folder", "a folder"},
        {"file_kind_fifo", "a named pipe (FIFO)"},
        {"file_kind_socket", "a socket"},
        {"file_kind_character_device", "a character device"},
        {"file_kind_block_device", "a block device"},
        {"file_kind_other", "a special file"},
    };
    return texts.value(key, key);
}

std::optional<QString> start_failure(const QString& file, FileKind kind,
                                     const std::function<QString(const QString&)>& text) {
    if (!is_special(kind)) {
        return std::nullopt;
    }
    return text("file_not_a_file").arg(file, text(kind_key(kind)));
}

std::optional<QString> start_failure_at(const QString& path, const QString& shown,
                                        const std::function<QString(const QString&)>& text) {
    return start_failure(shown, file_kind(path), text);
}

QString lock_failure_at(const QString& path, const QString& shown,
                        const std::function<QString(const QString&)>& text) {
    return text("start_lock_not_a_file").arg(shown, text(kind_key(file_kind(path))));
}

}  // namespace not_a_file
