#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches catalogue pictures from the addresses the catalogue gives, apart from the back-end
// client: its own network access, no tenant, token or cookie headers, plain http and https only.
// A reply is cut off past the byte limit or the deadline; redirects are followed by hand, at most
// a few times and only to http or https (never from https down to http). Pictures are decoded on
// a worker thread, scaled down while decoding to cover the box asked for, and refused when their
// stated size is beyond the pixel limit, so that a small file cannot unpack into a huge image.
//
// Several asks for one address share one request. Decoded pictures stay in a small cache keyed by
// address and box (least recently used go first); an address that failed is not asked again for a
// minute. An ask is cancelled by its ticket: when nobody waits for an address any more, its reply
// is aborted, and a decode nobody waits for is skipped if it has not started.
class RemotePictureLoader : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxBytes = 2 * 1024 * 1024;
        std::chrono::milliseconds deadline{15000};
        int maxRedirects = 3;
        qint64 maxPixels = 4096LL * 4096; // the picture's own size, before scaling
        int allocationLimitMb = 64;
        qint64 cacheBytes = 24LL * 1024 * 1024;
        std::chrono::milliseconds retryAfter{60000};
    };
    using Ticket = quint64;
    // The decoded picture, or a null image when the address could not give one.
    using Done = std::function<void(const QImage&)>;

    explicit RemotePictureLoader(QObject* parent = nullptr);
    explicit RemotePictureLoader(Limits limits, QObject* parent = nullptr);
    ~RemotePictureLoader() override;

    // Whether an address may be fetched at all: valid, http or https, with a host.
    static bool fetchable(const QUrl& url);

    // The picture decoded for `box` (device pixels) when the cache holds it.
    std::optional<QImage> cached(const QString& url, QSize box);
    // Whether the address failed a short while ago (asking again would fail the same way).
    bool failedRecently(const QString& url) const;

    // Fetches and decodes the picture for `box`; `done` runs later on this thread, once, unless
    // the ticket is cancelled first. Returns 0, and never calls `done`, when the address is not
    // fetchable or failed recently.
    Ticket load(const QString& url, QSize box, Done done);
    void cancel(Ticket ticket);

    // Runs on the decoding thread before each decode (tests watch where decoding happens).
    void setDecodeObserver(std::function<void()> observer);

private:
    struct Waiter {
        Ticket ticket = 0;
        QSize box;
        Done done;
    };
    struct Fetch;
    struct Decode;

    void start(Fetch* fetch, const QUrl& url);
    void received(Fetch* fetch);
    void finished(Fetch* fetch, QNetworkReply* reply);
    void fail(const QString& url);
    void decode(const QString& url, QByteArray bytes, QSize box, std::vector<Waiter> waiters);
    void decoded(quint64 id, const QImage& image);
    void remember(const QString& key, const QImage& image);

    Limits limits_;
    QNetworkAccessManager* network_;
    std::function<void()> observer_;
    Ticket nextTicket_ = 0;
    quint64 nextDecode_ = 0;
    std::map<QString, std::unique_ptr<Fetch>> fetches_;
    std::map<quint64, std::unique_ptr<Decode>> decodes_;
    struct CacheEntry {
        QString key;
        QImage image;
    };
    std::list<CacheEntry> lru_;
    QHash<QString, std::list<CacheEntry>::iterator> index_;
    qint64 cachedBytes_ = 0;
    QHash<QString, qint64> failedAt_; // address -> monotonic ms of the failure
};
