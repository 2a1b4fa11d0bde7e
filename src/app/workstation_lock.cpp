#include "app/workstation_lock.h"

#include <QDir>

WorkstationLock::WorkstationLock(const QString& folder)
    : folder_(folder), file_(QDir(folder).filePath(QString::fromLatin1(kFileName))) {
    // Held for as long as the workstation runs, days on end: only a lock whose process is gone is
    // stale, never one that is merely old.
    file_.setStaleLockTime(0);
}

bool WorkstationLock::take() {
    if (!QDir(folder_).exists() && !QDir().mkpath(folder_)) {
        return true;
    }
    if (file_.tryLock(0)) {
        return true;
    }
    return file_.error() != QLockFile::LockFailedError;
}
