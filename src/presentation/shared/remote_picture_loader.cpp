/*
 * Downloads pictures over http or https, decodes them on worker threads to fit a box, and keeps
 * the results in a cache bounded by bytes. load() adds a waiter to a matching decode or to the one
 * transfer for its address; the reply then passes through received() and finished(), which starts
 * a decode per box, and decoded() stores the image and calls the waiters. Failed addresses are
 * refused for a while. load() does not look in the cache, so a caller asks cached() first. Only
 * decodePicture() runs off the loader's thread, so the maps need no lock.
 */
#include "presentation/shared/remote_picture_loader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Counts from the first call and ignores changes of the system clock, which would otherwise
// stretch or cut the retry pause.
qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// The box is part of the key, for example the address, a line break and "64x48", so one picture at
// two sizes makes two entries.
QString cacheKey(const QString& url, QSize box) {
    return url + QLatin1Char('\n') + QString::number(box.width()) + QLatin1Char('x') + QString::number(box.height());
}

// Runs on a worker thread: the picture scaled down while decoding so that it just covers `box`,
// or a null image for bytes that are no picture, a picture beyond the pixel limit, or one the
// reader refuses to allocate.
QImage decodePicture(QByteArray bytes, QSize box, qint64 maxPixels, int allocationLimitMb,
                     std::shared_ptr<std::atomic_bool> cancelled, std::function<void()> observer) {
    // The flag is read only here, before the work begins; a decode already under way runs to its
    // end.
    if (cancelled->load()) {
        return {};
    }
    if (observer) {
        observer();
    }
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMb);
    const QSize size = reader.size();
    // The size is checked before read() decodes the pixels, so an oversized picture costs little.
    // The 64-bit product matters: 50000 by 50000 would overflow an int.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels) {
        return {};
    }
    if (box.isValid() && !box.isEmpty()) {
        // The larger ratio makes both sides cover the box: 4000x2000 for 500x500 gives 0.125 and
        // 0.25, so it is read at 1000x500. A picture smaller than that keeps its size and is not
        // enlarged.
        const double factor = std::max(double(box.width()) / size.width(), double(box.height()) / size.height());
        if (factor < 1.0) {
            reader.setScaledSize(QSize(std::max(1, int(std::ceil(size.width() * factor))),
                                       std::max(1, int(std::ceil(size.height() * factor)))));
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// One transfer per address, shared by its waiters even when their boxes differ. A redirect
// replaces the reply but keeps the waiters.
struct RemotePictureLoader::Fetch {
    QString url;
    QPointer<QNetworkReply> reply;
    QByteArray bytes;
    int redirects = 0;
    bool tooLarge = false;
    std::vector<Waiter> waiters;
};

// The flag is shared with the worker, so it stays valid there even after this job or the loader is
// gone.
struct RemotePictureLoader::Decode {
    QString url;
    QSize box;
    std::vector<Waiter> waiters;
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
};

RemotePictureLoader::RemotePictureLoader(QObject* parent) : RemotePictureLoader(Limits{}, parent) {}

RemotePictureLoader::RemotePictureLoader(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), network_(new QNetworkAccessManager(this)) {
    // Redirects are left to finished(), which checks each target before following it.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

RemotePictureLoader::~RemotePictureLoader() {
    for (auto& [url, fetch] : fetches_) {
        if (fetch->reply) {
            // Disconnected first, because abort() emits finished() and would call back into a
            // loader being destroyed. Waiters are not told.
            fetch->reply->disconnect(this);
            fetch->reply->abort();
        }
    }
    for (auto& [id, job] : decodes_) {
        job->cancelled->store(true);
    }
}

bool RemotePictureLoader::fetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::optional<QImage> RemotePictureLoader::cached(const QString& url, QSize box) {
    const auto found = index_.constFind(cacheKey(url, box));
    if (found == index_.constEnd()) {
        return std::nullopt;
    }
    // splice() moves the entry to the front without invalidating list iterators, so those held in
    // index_ remain right.
    lru_.splice(lru_.begin(), lru_, *found);
    return lru_.front().image;
}

bool RemotePictureLoader::failedRecently(const QString& url) const {
    const auto found = failedAt_.constFind(url);
    return found != failedAt_.constEnd() && monotonicMs() - *found < limits_.retryAfter.count();
}

void RemotePictureLoader::setDecodeObserver(std::function<void()> observer) {
    observer_ = std::move(observer);
}

// Returns 0 when the address is refused, and then done is not called.
RemotePictureLoader::Ticket RemotePictureLoader::load(const QString& url, QSize box, Done done) {
    const QUrl address(url);
    if (!fetchable(address) || failedRecently(url)) {
        return 0;
    }
    const Waiter waiter{++nextTicket_, box, std::move(done)};
    // A decode of the same picture for the same box already running takes one more waiter.
    for (auto& [id, job] : decodes_) {
        // A cancelled decode may end with a null image although the picture is good, so a new
        // caller must not join it.
        if (job->url == url && job->box == box && !job->cancelled->load()) {
            job->waiters.push_back(waiter);
            return waiter.ticket;
        }
    }
    auto& fetch = fetches_[url];
    if (!fetch) {
        fetch = std::make_unique<Fetch>();
        fetch->url = url;
        fetch->waiters.push_back(waiter);
        start(fetch.get(), address);
    } else {
        fetch->waiters.push_back(waiter);
    }
    return waiter.ticket;
}

void RemotePictureLoader::cancel(Ticket ticket) {
    if (ticket == 0) {
        return;
    }
    const auto drop = [ticket](std::vector<Waiter>& waiters) {
        const auto it = std::find_if(waiters.begin(), waiters.end(), [ticket](const Waiter& w) { return w.ticket == ticket; });
        if (it == waiters.end()) {
            return false;
        }
        waiters.erase(it);
        return true;
    };
    for (auto it = fetches_.begin(); it != fetches_.end(); ++it) {
        if (drop(it->second->waiters)) {
            if (it->second->waiters.empty()) {
                // Nobody waits for this address any more: stop its transfer.
                QPointer<QNetworkReply> reply = it->second->reply;
                // The reply was copied out first, as erasing destroys the fetch that holds it.
                fetches_.erase(it);
                if (reply) {
                    // With the finished handler disconnected, nothing else would delete the reply,
                    // hence the deleteLater() below.
                    reply->disconnect(this);
                    reply->abort();
                    reply->deleteLater();
                }
            }
            return;
        }
    }
    for (auto& [id, job] : decodes_) {
        if (drop(job->waiters)) {
            if (job->waiters.empty()) {
                // The job stays in decodes_ until its watcher reports; the flag lets a worker that
                // has not begun skip the decode.
                job->cancelled->store(true);
            }
            return;
        }
    }
}

// Runs once per hop, so each redirect gets a new reply and a new deadline.
void RemotePictureLoader::start(Fetch* fetch, const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "image/*");
    // Drops what a redirect's own body left behind, which would otherwise precede the picture's
    // bytes.
    fetch->bytes.clear();
    QNetworkReply* reply = network_->get(request);
    fetch->reply = reply;
    const QString key = fetch->url;
    // The lookups by address keep a callback from touching a fetch that was dropped meanwhile.
    const auto current = [this, key, reply]() -> Fetch* {
        // The reply is compared too, since the same address may by now have a newer one.
        const auto found = fetches_.find(key);
        return found != fetches_.end() && found->second->reply == reply ? found->second.get() : nullptr;
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, current, this] {
        Fetch* owner = current();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Stops early on the announced length; received() still counts the real bytes, as the
        // header may be absent or wrong.
        if (owner && length.isValid() && length.toLongLong() > limits_.maxBytes) {
            owner->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [current, this] {
        if (Fetch* owner = current()) {
            received(owner);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, current, this] {
        if (Fetch* owner = current()) {
            finished(owner, reply);
        } else {
            reply->deleteLater();
        }
    });
    // A deadline for the whole reply, not an idle time-out: a reply that trickles is cut off too.
    QTimer::singleShot(limits_.deadline, reply, [reply] { reply->abort(); });
}

void RemotePictureLoader::received(Fetch* fetch) {
    QNetworkReply* reply = fetch->reply;
    const qint64 room = limits_.maxBytes - fetch->bytes.size();
    const qint64 available = reply->bytesAvailable();
    if (available > room) {
        // Set before abort(), which can run finished() at once and destroy the fetch, so nothing
        // here may use it afterwards.
        fetch->tooLarge = true;
        reply->abort();
        return;
    }
    fetch->bytes += reply->read(available);
}

void RemotePictureLoader::finished(Fetch* fetch, QNetworkReply* reply) {
    reply->deleteLater();
    // A copy, because fail() erases the fetch that owns the string and still needs the address.
    const QString url = fetch->url;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400 && !fetch->tooLarge) {
        // The raw header: Qt's parsed one drops a relative address.
        const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"));
        const QUrl target = reply->url().resolved(location);
        const bool downgrade = reply->url().scheme().toLower() == QLatin1String("https") &&
                               target.scheme().toLower() != QLatin1String("https");
        // With a limit of 3, three redirects are followed and a fourth fails. A step from https
        // down to http also fails.
        if (!location.isEmpty() && fetch->redirects < limits_.maxRedirects && fetchable(target) && !downgrade) {
            ++fetch->redirects;
            fetch->tooLarge = false;
            start(fetch, target);
            return;
        }
        fail(url);
        return;
    }
    if (fetch->tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        fail(url);
        return;
    }
    // Takes the bytes still unread in the reply, under the same limit.
    received(fetch);
    if (fetch->tooLarge || fetch->bytes.isEmpty()) {
        fail(url);
        return;
    }
    // One decode per box asked for.
    const QByteArray bytes = fetch->bytes;
    std::vector<Waiter> waiters = std::move(fetch->waiters);
    fetches_.erase(url);
    // Waiters for boxes A, B, A take two rounds: A with two waiters, then B.
    while (!waiters.empty()) {
        const QSize box = waiters.front().box;
        std::vector<Waiter> same;
        std::vector<Waiter> rest;
        for (Waiter& waiter : waiters) {
            (waiter.box == box ? same : rest).push_back(std::move(waiter));
        }
        decode(url, bytes, box, std::move(same));
        waiters = std::move(rest);
    }
}

void RemotePictureLoader::fail(const QString& url) {
    failedAt_.insert(url, monotonicMs());
    // Keeps the table bounded: the 513th address clears the rest, which may then be tried again
    // early.
    if (failedAt_.size() > 512) {
        failedAt_.clear();
        failedAt_.insert(url, monotonicMs());
    }
    const auto found = fetches_.find(url);
    if (found == fetches_.end()) {
        return;
    }
    // Moved out and erased before the callbacks, which may call load() or cancel() and change the
    // map.
    std::vector<Waiter> waiters = std::move(found->second->waiters);
    fetches_.erase(found);
    for (const Waiter& waiter : waiters) {
        if (waiter.done) {
            waiter.done(QImage());
        }
    }
}

void RemotePictureLoader::decode(const QString& url, QByteArray bytes, QSize box, std::vector<Waiter> waiters) {
    const quint64 id = ++nextDecode_;
    auto job = std::make_unique<Decode>();
    job->url = url;
    job->box = box;
    job->waiters = std::move(waiters);
    const std::shared_ptr<std::atomic_bool> cancelled = job->cancelled;
    decodes_[id] = std::move(job);
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so that a decode ending at once is still reported.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, id] {
        watcher->deleteLater();
        decoded(id, watcher->future().resultCount() > 0 ? watcher->result() : QImage());
    });
    QFuture<QImage> future = QtConcurrent::run(decodePicture, std::move(bytes), box, limits_.maxPixels,
                                               limits_.allocationLimitMb, cancelled, observer_);
    watcher->setFuture(future);
}

void RemotePictureLoader::decoded(quint64 id, const QImage& image) {
    const auto found = decodes_.find(id);
    if (found == decodes_.end()) {
        return;
    }
    const std::unique_ptr<Decode> job = std::move(found->second);
    decodes_.erase(found);
    if (image.isNull()) {
        // A null image from a cancelled job says nothing about the picture, so the address is not
        // marked as failed.
        if (!job->cancelled->load()) {
            failedAt_.insert(job->url, monotonicMs());
        }
    } else {
        remember(cacheKey(job->url, job->box), image);
    }
    for (const Waiter& waiter : job->waiters) {
        if (waiter.done) {
            waiter.done(image);
        }
    }
}

void RemotePictureLoader::remember(const QString& key, const QImage& image) {
    if (const auto found = index_.constFind(key); found != index_.constEnd()) {
        cachedBytes_ -= (*found)->image.sizeInBytes();
        lru_.erase(*found);
        index_.remove(key);
    }
    // An image larger than the whole cache would push out every other entry and then itself.
    if (image.sizeInBytes() > limits_.cacheBytes) {
        return;
    }
    lru_.push_front(CacheEntry{key, image});
    index_.insert(key, lru_.begin());
    cachedBytes_ += image.sizeInBytes();
    // With a limit of 100, adding 30 to 90 makes 120, so the least recently used entries go until
    // at most 100 remain.
    while (cachedBytes_ > limits_.cacheBytes && !lru_.empty()) {
        cachedBytes_ -= lru_.back().image.sizeInBytes();
        index_.remove(lru_.back().key);
        lru_.pop_back();
    }
}
