#include "data/storage/durable_folders.h"

#include <QCoreApplication>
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

namespace {

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Whether `path` is `folder` or lies below it; both clean and absolute.
bool isWithin(const QString& path, const QString& folder) {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    if (path.compare(folder, kCase) == 0) {
        return true;
    }
    // A root of the file system ("/", "C:/") already ends in its separator.
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/', kCase);
}

} // namespace

DurableFolders::DurableFolders(Sync sync)
    : sync_(sync ? std::move(sync) : Sync([](const QString& folder) {
          return durable_file::syncFolder(durable_file::nativePath(folder));
      })) {}

std::shared_ptr<DurableFolders> DurableFolders::ofThisRun() {
    static const std::shared_ptr<DurableFolders> folders = std::make_shared<DurableFolders>();
    return folders;
}

QString DurableFolders::programRoot(const QString& dataFolder) {
    if (dataFolder.isEmpty()) {
        return {};
    }
    const QString folder = cleanAbsolute(dataFolder);
    const QString organisation = QCoreApplication::organizationName();
    const QString parent = QFileInfo(folder).absolutePath();
    if (!organisation.isEmpty() && !QDir(parent).isRoot() && QFileInfo(parent).fileName() == organisation) {
        return parent;
    }
    return folder;
}

bool DurableFolders::make(const QString& folder, const QString& root) {
    if (folder.isEmpty()) {
        return false;
    }
    const QString target = cleanAbsolute(folder);
    QString own = root.isEmpty() ? target : cleanAbsolute(root);
    if (!isWithin(target, own)) {
        own = target;
    }
    std::lock_guard lock(mutex_);
    // The folders to sync into their parents, from the outermost down to `target`. The way up
    // ends at a folder known synced in this run, and above the program's own folders at the
    // first one standing that this run did not make. A folder whose presence cannot even be told
    // ends it too: nothing above it can be made or judged from here, and the folders below it
    // fail to be made.
    QStringList way;
    for (QString current = target; !QDir(current).isRoot();) {
        const durable_file::Presence presence = durable_file::presenceOf(durable_file::nativePath(current));
        if (presence == durable_file::Presence::Unknown) {
            break;
        }
        if (presence == durable_file::Presence::Present) {
            if (synced_.contains(current) || (!isWithin(current, own) && !unsynced_.contains(current))) {
                break;
            }
        } else {
            synced_.remove(current); // gone since it was synced: it is made again below
        }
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
        unsynced_.insert(current);
        if (!sync_(QFileInfo(current).absolutePath())) {
            return false;
        }
        unsynced_.remove(current);
        synced_.insert(current);
    }
    return QFileInfo(target).isDir();
}

bool DurableFolders::syncEntries(const QString& folder) const {
    return sync_(folder);
}
