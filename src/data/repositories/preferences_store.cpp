#include "data/repositories/preferences_store.h"

#include "data/repositories/preferences_ini.h"
#include "data/storage/durable_file.h"
#include "data/storage/durable_folders.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <string_view>
#include <utility>

namespace {

// What the worker hands back: no exception crosses the thread.
struct Outcome {
    std::optional<QString> value;
    const char* failure = nullptr; // none: success
};

constexpr char kUnreadable[] = "the preferences file cannot be read";
constexpr char kUnwritable[] = "the preferences file cannot be written";
constexpr char kUnexpected[] = "the preferences file could not be worked on";

// How long a change waits for another program that holds the file (the lock QSettings takes too).
constexpr int kLockWaitMs = 5000;

// The file as it stands on disk, read afresh by every operation: nothing of it is kept between
// operations, so a file that was unreadable a moment ago is read again as soon as it is back.
// Only a file the file system says does not exist is an empty one: a file that cannot be read,
// that QSettings would find malformed, or whose existence could not even be checked (no search
// permission on the folder, a link loop, an I/O error) is no file at all (nothing).
std::optional<PreferencesIni> load(const QString& path) {
    switch (durable_file::presenceOf(durable_file::nativePath(path))) {
    case durable_file::Presence::Absent:
        return PreferencesIni::parse({});
    case durable_file::Presence::Unknown:
        return std::nullopt;
    case durable_file::Presence::Present:
        break;
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return PreferencesIni::parse(std::move(text));
}

Outcome readOn(const QString& path, const QString& storedKey) {
    const std::optional<PreferencesIni> ini = load(path);
    if (!ini) {
        return {std::nullopt, kUnreadable};
    }
    const std::optional<PreferencesIni::Value> value = ini->value(storedKey);
    if (!value || value->kind == PreferencesIni::Value::Kind::Nothing) {
        return {};
    }
    // Every value is written as a text; anything else is not ours to take for one.
    if (value->kind != PreferencesIni::Value::Kind::Text) {
        return {std::nullopt, kUnreadable};
    }
    return {value->text, nullptr};
}

// Writes `text` in place of the file, whole (see durable_file::replaceFile), then makes the
// rename itself durable: a write that returned survives a kill and a power cut alike.
bool replaceFile(const QString& path, const QByteArray& text, const DurableFolders& folders) {
    return durable_file::replaceFile(durable_file::nativePath(path), std::string_view(text.constData(), size_t(text.size()))) &&
           folders.syncEntries(QFileInfo(path).absolutePath());
}

Outcome changeOn(const QString& path, const QString& storedKey, const std::optional<QString>& value,
                 const QString& root, DurableFolders& folders, const std::shared_ptr<std::atomic_bool>& swept) {
    // Nothing stored: nothing to remove, and nothing to write. Only a file that is surely not
    // there counts; a removal whose file cannot even be checked fails below like a read.
    if (!value && durable_file::presenceOf(durable_file::nativePath(path)) == durable_file::Presence::Absent) {
        return {};
    }
    if (!folders.make(QFileInfo(path).absolutePath(), root)) {
        return {std::nullopt, kUnwritable};
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        return {std::nullopt, kUnwritable};
    }
    // A run killed between writing its temporary file and the rename left that file behind;
    // the first change of this run clears away those of runs that have ended.
    if (!swept->exchange(true)) {
        durable_file::removeAbandonedTemporaries(durable_file::nativePath(path));
    }
    // A file that cannot be read is never written over: what it holds would be lost.
    std::optional<PreferencesIni> ini = load(path);
    if (!ini) {
        return {std::nullopt, kUnreadable};
    }
    if (!value) {
        if (!ini->value(storedKey)) {
            return {};
        }
        if (!ini->remove(storedKey)) {
            return {std::nullopt, kUnwritable};
        }
    } else if (!ini->setText(storedKey, *value)) {
        return {std::nullopt, kUnwritable};
    }
    if (!replaceFile(path, ini->text(), folders)) {
        return {std::nullopt, kUnwritable};
    }
    return {};
}

template <typename Work>
QFuture<Outcome> startOn(QThreadPool* worker, Work work) {
    return QtConcurrent::run(worker, [work = std::move(work)]() -> Outcome {
        try {
            return work();
        } catch (...) {
            return {std::nullopt, kUnexpected};
        }
    });
}

void throwIfFailed(const Outcome& outcome) {
    if (outcome.failure) {
        throw PreferencesStoreError(outcome.failure);
    }
}

} // namespace

const QString PreferencesStore::kFileName = QStringLiteral("preferences.ini");

PreferencesStore::PreferencesStore(QString folder, FolderSync syncFolder, QString root)
    : filePath_(folder.isEmpty() ? QString() : QDir(folder).filePath(kFileName)),
      root_(root.isEmpty() ? folder : std::move(root)),
      folders_(syncFolder ? std::make_shared<DurableFolders>(std::move(syncFolder)) : DurableFolders::ofThisRun()),
      swept_(std::make_shared<std::atomic_bool>(false)), worker_(std::make_unique<QThreadPool>()) {
    // One thread: the operations run one after the other, in the order they were started.
    worker_->setMaxThreadCount(1);
}

// The pool's destructor waits for the operation in hand.
PreferencesStore::~PreferencesStore() = default;

std::shared_ptr<PreferencesStore> PreferencesStore::createDefault() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return std::make_shared<PreferencesStore>(folder, FolderSync{}, DurableFolders::programRoot(folder));
}

QString PreferencesStore::storedKey(const QString& key) {
    static constexpr char kHex[] = "0123456789abcdef";
    QString stored;
    const QByteArray bytes = key.toUtf8();
    stored.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '.' || byte == '-') {
            stored += QLatin1Char(char(byte));
        } else {
            stored += QLatin1Char('_');
            stored += QLatin1Char(kHex[byte >> 4]);
            stored += QLatin1Char(kHex[byte & 0x0F]);
        }
    }
    return stored;
}

QCoro::Task<std::optional<QString>> PreferencesStore::read(QString key) {
    auto self = shared_from_this();
    if (filePath_.isEmpty()) {
        throw PreferencesStoreError(kUnreadable);
    }
    // Started apart from the co_await: GCC 12 destroys a closure temporary of a co_await
    // expression twice.
    QFuture<Outcome> pending = startOn(worker_.get(), [path = filePath_, stored = storedKey(key)] {
        return readOn(path, stored);
    });
    const Outcome outcome = co_await pending;
    throwIfFailed(outcome);
    co_return outcome.value;
}

QCoro::Task<void> PreferencesStore::write(QString key, QString value) {
    auto self = shared_from_this();
    if (filePath_.isEmpty()) {
        throw PreferencesStoreError(kUnwritable);
    }
    QFuture<Outcome> pending = startOn(worker_.get(), [path = filePath_, stored = storedKey(key), value = std::move(value),
                                                        root = root_, folders = folders_, swept = swept_] {
        return changeOn(path, stored, value, root, *folders, swept);
    });
    const Outcome outcome = co_await pending;
    throwIfFailed(outcome);
}

QCoro::Task<void> PreferencesStore::remove(QString key) {
    auto self = shared_from_this();
    if (filePath_.isEmpty()) {
        throw PreferencesStoreError(kUnwritable);
    }
    QFuture<Outcome> pending =
        startOn(worker_.get(), [path = filePath_, stored = storedKey(key), root = root_, folders = folders_,
                                swept = swept_] {
            return changeOn(path, stored, std::nullopt, root, *folders, swept);
        });
    const Outcome outcome = co_await pending;
    throwIfFailed(outcome);
}
