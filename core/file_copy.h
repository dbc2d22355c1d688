#pragma once

#include <QString>

// File copies that never leave a torn target and never copy a file onto itself.
namespace file_copy {

// Copies `source` to `destination` through a temporary file in the destination's folder that is renamed
// over the target, so the target is either the old file or the whole new one. False, with the reason
// in `error`, when the source cannot be read, the target cannot be written or both are the same file.
bool copy_atomically(const QString& source, const QString& destination, QString* error = nullptr);

// Renames `source` to `destination`, replacing it in one step.
bool replace_by_rename(const QString& source, const QString& destination, QString* error = nullptr);

// The absolute path with every link resolved; the part that does not exist yet is appended as written.
QString canonical_path(const QString& path);

// True when `path` is `folder` itself or lies anywhere inside it (links resolved).
bool is_same_or_inside(const QString& path, const QString& folder);

}  // namespace file_copy
