#pragma once

// The folder syncs a store asks for, seen through the sync it is given.

#include "data/storage/durable_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <memory>
#include <mutex>
#include <string>

namespace testing_support {

// Records every folder synced, in order, from any thread, and fails the syncs of the folders it
// is told to.
class FolderSyncLog {
  public:
    DurableFolders::Sync sync() const {
        return [state = state_](const QString& folder) {
            std::lock_guard lock(state->mutex);
            state->synced += folder;
            return !state->failing.contains(folder);
        };
    }
    QStringList synced() const {
        std::lock_guard lock(state_->mutex);
        return state_->synced;
    }
    void clear() {
        std::lock_guard lock(state_->mutex);
        state_->synced.clear();
    }
    void setFailing(const QString& folder, bool failing) {
        std::lock_guard lock(state_->mutex);
        if (failing) {
            state_->failing.insert(folder);
        } else {
            state_->failing.remove(folder);
        }
    }
    // Fails the syncs of `folder` and of every folder above it, as for folders that cannot be
    // opened for reading (a parent of the home that others may pass through but not list).
    void setFailingFrom(const QString& folder) {
        for (QString current = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());;) {
            setFailing(current, true);
            if (QDir(current).isRoot()) {
                break;
            }
            current = QFileInfo(current).absolutePath();
        }
    }

  private:
    struct State {
        std::mutex mutex;
        QStringList synced;
        QSet<QString> failing;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The syncs that make `folder` (standing already) durable when nothing is known synced yet and
// every folder counts as the program's own (its root is the root of the file system): the parent
// of every folder from the root down to `folder`, outermost first.
inline QStringList parentsDownTo(const QString& folder) {
    QStringList parents;
    for (QString current = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QDir(current).isRoot();) {
        current = QFileInfo(current).absolutePath();
        parents.prepend(current);
    }
    return parents;
}

// Folders one to a line, for comparing in a test.
inline std::string lines(const QStringList& folders) {
    return folders.join(u'\n').toStdString();
}

} // namespace testing_support
