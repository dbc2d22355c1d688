#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/readable_file.h"

// The start-failure text for a file the start must read where something else stands: a FIFO there
// would hold the start for ever, a folder or a device can never be read.
namespace not_a_file {

// The English texts of the keys used here, for a start that has no language file to read them from.
QString english_text(const QString& key);

// "Tidrello cannot read <file>: it is a named pipe (FIFO), not an ordinary file. ..." in the language of
// `text`; no value for a regular or a missing file, which keep their own texts.
std::optional<QString> start_failure(const QString& file, FileKind kind,
                                     const std::function<QString(const QString&)>& text = english_text);

// The same for what stands at `path` now, shown as `shown`.
std::optional<QString> start_failure_at(const QString& path, const QString& shown,
                                        const std::function<QString(const QString&)>& text = english_text);

// The lock file cannot be made where something other than a file stands: named with what stands there.
QString lock_failure_at(const QString& path, const QString& shown,
                        const std::function<QString(const QString&)>& text = english_text);

}  // namespace not_a_file
