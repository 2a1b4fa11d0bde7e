#pragma once

// One running workstation per user. Two windows over one user's files would each take the other's
// write-ahead records for their own (the counter sale keeps one pending order key per operator and
// store), so a second start must end before it reads or writes anything. The lock is a file in
// the user's local application-data folder (not the roaming one, which another machine may
// carry); a lock left by a program that was killed names a process that no longer runs, and the
// next start takes it over.

#include <QLockFile>
#include <QString>

class WorkstationLock {
public:
    static constexpr const char* kFileName = "workstation.lock";

    // The lock of the workstation whose local data lies in `folder`.
    explicit WorkstationLock(const QString& folder);
    WorkstationLock(const WorkstationLock&) = delete;
    WorkstationLock& operator=(const WorkstationLock&) = delete;

    // Takes the lock, to be held while this object lives: false when another running workstation
    // of the user holds it. A lock that cannot be made at all (a folder that cannot be written)
    // counts as taken: the stores then say what is wrong with the folder, as before.
    bool take();

private:
    QString folder_;
    QLockFile file_;
};
