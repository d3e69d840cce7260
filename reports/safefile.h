#pragma once

#include <QByteArray>
#include <QString>

namespace report {

/// Writes a file completely or not at all: the bytes go to a new file beside the target, every write,
/// the flush to disk and the close are checked, and only then is it renamed over the target. On any
/// failure (disk full, folder gone, target a folder) the new file is removed, the target is left as it
/// was, and the failure is thrown with the file's name and the system's reason.
void writeFileSafely(const QString &path, const QByteArray &bytes);

} // namespace report
