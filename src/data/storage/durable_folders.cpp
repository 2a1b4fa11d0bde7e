#include "data/storage/durable_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace durable_file {

NativePath nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

} // namespace durable_file

DurableFolders::DurableFolders(Sync sync)
    : sync_(sync ? std::move(sync) : Sync([](const QString& folder) {
          return durable_file::syncFolder(durable_file::nativePath(folder));
      })) {}

std::shared_ptr<DurableFolders> DurableFolders::ofThisRun() {
    static const std::shared_ptr<DurableFolders> folders = std::make_shared<DurableFolders>();
    return folders;
}

bool DurableFolders::make(const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    std::lock_guard lock(mutex_);
    // The folders from the first one known to be synced down to `target`. A folder whose
    // presence cannot even be told ends the way up: nothing above it can be made or judged from
    // here, and the folders below it fail to be made.
    QStringList way;
    for (QString current = target; !QDir(current).isRoot();) {
        const durable_file::Presence presence = durable_file::presenceOf(durable_file::nativePath(current));
        if (presence == durable_file::Presence::Unknown ||
            (presence == durable_file::Presence::Present && synced_.contains(current))) {
            break;
        }
        synced_.remove(current); // gone since it was synced: it is made again below
        way.prepend(current);
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current) {
            break;
        }
        current = parent;
    }
    for (const QString& current : std::as_const(way)) {
        // Another program may make the folder at the same moment: a folder standing there will do.
        if (!QFileInfo(current).isDir() && !QDir().mkdir(current) && !QFileInfo(current).isDir()) {
            return false;
        }
        if (!sync_(QFileInfo(current).absolutePath())) {
            return false;
        }
        synced_.insert(current);
    }
    return QFileInfo(target).isDir();
}

bool DurableFolders::syncEntries(const QString& folder) const {
    return sync_(folder);
}
