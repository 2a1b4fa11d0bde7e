#include "data/repositories/preferences_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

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

// Opens the file (reading it, when it exists) on this thread.
bool opened(const QSettings& settings) { return settings.status() == QSettings::NoError; }

Outcome readOn(const QString& path, const QString& storedKey) {
    QSettings settings(path, QSettings::IniFormat);
    if (!opened(settings)) {
        return {std::nullopt, kUnreadable};
    }
    const QVariant value = settings.value(storedKey);
    if (!value.isValid()) {
        return {};
    }
    // Every value is written as a text, and the INI form gives it back as one.
    if (value.typeId() != QMetaType::QString) {
        return {std::nullopt, kUnreadable};
    }
    return {value.toString(), nullptr};
}

Outcome changeOn(const QString& path, const QString& storedKey, const std::optional<QString>& value) {
    QSettings settings(path, QSettings::IniFormat);
    // A file that cannot be read is never written over: what it holds would be lost.
    if (!opened(settings)) {
        return {std::nullopt, kUnreadable};
    }
    if (value) {
        settings.setValue(storedKey, *value);
    } else {
        settings.remove(storedKey);
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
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

PreferencesStore::PreferencesStore(QString folder)
    : filePath_(folder.isEmpty() ? QString() : QDir(folder).filePath(kFileName)),
      worker_(std::make_unique<QThreadPool>()) {
    // One thread: the operations run one after the other, in the order they were started.
    worker_->setMaxThreadCount(1);
}

// The pool's destructor waits for the operation in hand.
PreferencesStore::~PreferencesStore() = default;

std::shared_ptr<PreferencesStore> PreferencesStore::createDefault() {
    return std::make_shared<PreferencesStore>(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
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
    QFuture<Outcome> pending =
        startOn(worker_.get(), [path = filePath_, stored = storedKey(key), value = std::move(value)] {
            return changeOn(path, stored, value);
        });
    const Outcome outcome = co_await pending;
    throwIfFailed(outcome);
}

QCoro::Task<void> PreferencesStore::remove(QString key) {
    auto self = shared_from_this();
    if (filePath_.isEmpty()) {
        throw PreferencesStoreError(kUnwritable);
    }
    QFuture<Outcome> pending = startOn(worker_.get(), [path = filePath_, stored = storedKey(key)] {
        return changeOn(path, stored, std::nullopt);
    });
    const Outcome outcome = co_await pending;
    throwIfFailed(outcome);
}
