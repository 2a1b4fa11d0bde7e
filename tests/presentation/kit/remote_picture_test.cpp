// Catalogue pictures from a local HTTP server: what shows for each kind of reply, the addresses
// that send nothing, one request for many widgets, what the request carries, where decoding runs,
// and widgets that go away or change address while their picture is on its way.

#include "presentation/shared/kit/remote_picture.h"
#include "presentation/shared/remote_picture_loader.h"
#include "support/fake_backend.h"
#include "support/run_task.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using testing_support::FakeBackend;
using testing_support::FakeReply;
using testing_support::spinUntil;
using namespace std::chrono_literals;

namespace {

// Drives RemotePicture widgets through a RemotePictureLoader against a FakeBackend, and checks
// what they show, what the server was asked and how many pictures were decoded. A test scripts its
// paths first, then calls setUrl() and spins the event loop until the outcome is in. The loader
// keeps decoded pictures, remembered failures and requests under way, so later steps of a test
// depend on what earlier ones left there. Widgets are given a pointer to the loader and are
// created after it, so they are destroyed first.
QByteArray png(QSize size, QColor color = QColor(0xF5, 0x9E, 0x0B)) {
    return testing_support::pngBytes(size, color);
}

// Works bit by bit, lowest bit first: `0u - (crc & 1u)` is all ones when the bit shifted out is 1
// and zero otherwise, so the constant is mixed in just for a 1. The cast to quint8 keeps a byte
// such as 0x89 from being sign-extended into the upper 24 bits.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A tiny PNG whose header claims 60,000 x 60,000 pixels: decoded, it would take gigabytes.
QByteArray bombPng() {
    QByteArray bytes = png(QSize(1, 1));
    const int ihdr = bytes.indexOf("IHDR");
    auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
        }
    };
    // 60000 is 0xEA60, so put() writes the bytes 00 00 EA 60, most significant first as PNG stores
    // numbers. Width and height lie 4 and 8 bytes after the start of the chunk's type.
    put(ihdr + 4, 60000);
    put(ihdr + 8, 60000);
    // The checksum covers the type and the 13 data bytes, 4 + 13 = 17, and sits right after them.
    // It has to be computed once both sizes are written, or a decoder could refuse the file for
    // its checksum and the claimed size would go untested.
    put(ihdr + 17, crc32(bytes.mid(ihdr, 17)));
    return bytes;
}

FakeReply image(const QByteArray& body) {
    return FakeReply::raw(200, body, "image/png");
}

FakeReply redirectTo(const QByteArray& location) {
    FakeReply reply = FakeReply::raw(302, QByteArray(), "text/plain");
    reply.headers.append({"Location", location});
    return reply;
}

RemotePictureLoader::Limits testLimits() {
    RemotePictureLoader::Limits limits;
    limits.maxBytes = 64 * 1024;
    limits.deadline = 600ms;
    return limits;
}

// True once loading has ended, whether in a picture or a failure, so callers check showsPicture()
// next; false means 5 s passed, well beyond the 600 ms deadline.
bool settle(const RemotePicture& picture) {
    return spinUntil([&] { return !picture.loading(); }, 5s);
}

} // namespace

TEST(RemotePicture, ShowsThePictureOnlyForAWholeSmallImageInTime) {
    FakeBackend server;
    const QByteArray root = server.rootUrl().toLatin1();
    server.script("/pics/ok.png", {image(png(QSize(300, 200)))});
    server.script("/pics/large.png", {image(QByteArray(200 * 1024, 'x'))});
    server.script("/pics/text.png", {FakeReply::raw(200, "<html>not found</html>", "text/html")});
    // The body is a valid picture, so just the 404 status can keep it from showing.
    server.script("/pics/missing.png", {FakeReply::raw(404, png(QSize(4, 4)), "image/png")});
    server.script("/pics/moved.png", {redirectTo(root + "/pics/ok.png")});
    server.script("/pics/relative.png", {redirectTo("/pics/ok.png")});
    server.script("/pics/to-ftp.png", {redirectTo("ftp://127.0.0.1/pics/ok.png")});
    server.script("/pics/loop.png", {redirectTo(root + "/pics/loop.png")});
    server.script("/pics/slow.png", {image(png(QSize(4, 4))).after(2s)});
    // Bytes keep coming, yet at one piece per 50 ms only about 12 fit in the 600 ms deadline:
    // steady progress must not extend it.
    server.script("/pics/trickle.png", {image(png(QSize(40, 40))).drippedEvery(50ms)});
    server.script("/pics/bomb.png", {image(bombPng())});

    struct Case {
        const char* path;
        bool shows;
    };
    RemotePictureLoader loader(testLimits());
    for (const Case& c : std::vector<Case>{{"/pics/ok.png", true},
                                           {"/pics/large.png", false},
                                           {"/pics/text.png", false},
                                           {"/pics/missing.png", false},
                                           {"/pics/moved.png", true},
                                           {"/pics/relative.png", true},
                                           {"/pics/to-ftp.png", false},
                                           {"/pics/loop.png", false},
                                           {"/pics/slow.png", false},
                                           {"/pics/trickle.png", false},
                                           {"/pics/bomb.png", false}}) {
        RemotePicture picture(&loader, QSize(120, 80), 48);
        picture.setUrl(server.rootUrl() + QString::fromLatin1(c.path));
        EXPECT_TRUE(picture.loading()) << c.path;
        ASSERT_TRUE(settle(picture)) << c.path;
        EXPECT_EQ(picture.showsPicture(), c.shows) << c.path;
    }
    // A redirect is followed a few times, never for ever.
    EXPECT_EQ(server.countOf("/pics/loop.png"), 4);
    EXPECT_EQ(server.countOf("/pics/to-ftp.png"), 1);

    // A failed address is not asked again at once; a good one comes from the cache.
    const int asked = int(server.requests().size());
    RemotePicture again(&loader, QSize(120, 80), 48);
    again.setUrl(server.rootUrl() + QStringLiteral("/pics/text.png"));
    EXPECT_FALSE(again.loading());
    again.setUrl(server.rootUrl() + QStringLiteral("/pics/ok.png"));
    EXPECT_TRUE(again.showsPicture());
    EXPECT_FALSE(again.loading());
    EXPECT_EQ(int(server.requests().size()), asked);
}

TEST(RemotePicture, AddressesOtherThanHttpSendNothing) {
    FakeBackend server;
    server.script("/pics/ok.png", {image(png(QSize(8, 8)))});
    const QString port = QString::number(server.port());
    RemotePictureLoader loader;
    for (const QString& url : {QStringLiteral("ftp://127.0.0.1:%1/pics/ok.png").arg(port),
                               QStringLiteral("file:///etc/hostname"), QStringLiteral("data:image/png;base64,AAAA"),
                               QStringLiteral("javascript:alert(1)"), QStringLiteral("http:///pics/ok.png"),
                               QStringLiteral("//127.0.0.1:%1/pics/ok.png").arg(port), QStringLiteral("ok.png"),
                               QString()}) {
        // A return of 0 means no load was started, and the callback fails the test if it is ever
        // called. Counting requests alone would miss the file: and data: addresses, which need no
        // server.
        EXPECT_EQ(loader.load(url, QSize(10, 10), [](const QImage&) { ADD_FAILURE() << "called"; }), 0u)
            << url.toStdString();
        RemotePicture picture(&loader, QSize(48, 48), 28);
        picture.setUrl(url);
        EXPECT_FALSE(picture.loading());
        EXPECT_FALSE(picture.showsPicture());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().empty());
}

TEST(RemotePicture, ManyWidgetsShareOneBareRequestDecodedOffTheUiThread) {
    FakeBackend server;
    // The 100 ms delay keeps the first request open while the second widget asks, so the second
    // has to join it rather than find a finished picture in the cache.
    server.script("/pics/cat.png", {image(png(QSize(600, 400))).after(100ms)});
    RemotePictureLoader loader;
    std::atomic<int> decodes{0};
    std::atomic<bool> onUiThread{false};
    QThread* const ui = QThread::currentThread();
    loader.setDecodeObserver([&] {
        ++decodes;
        if (QThread::currentThread() == ui) {
            onUiThread = true;
        }
    });
    const QString url = server.rootUrl() + QStringLiteral("/pics/cat.png");
    RemotePicture first(&loader, QSize(120, 80), 48);
    RemotePicture second(&loader, QSize(120, 80), 48);
    first.setUrl(url);
    second.setUrl(url);
    ASSERT_TRUE(spinUntil([&] { return first.showsPicture() && second.showsPicture(); }));
    EXPECT_EQ(server.countOf("/pics/cat.png"), 1);
    EXPECT_EQ(decodes.load(), 1);
    EXPECT_FALSE(onUiThread.load());

    // Decoded no larger than what covers the box; the cache answers the next widget at once.
    const std::optional<QImage> kept = loader.cached(url, QSize(120, 80));
    ASSERT_TRUE(kept.has_value());
    // 600 x 400 scaled by 0.2 is exactly 120 x 80; both have the ratio 3:2, so nothing spills over
    // the box.
    EXPECT_EQ(kept->size(), QSize(120, 80));
    RemotePicture third(&loader, QSize(120, 80), 48);
    third.setUrl(url);
    EXPECT_TRUE(third.showsPicture());
    EXPECT_EQ(server.countOf("/pics/cat.png"), 1);

    const auto request = server.requestsTo("/pics/cat.png").at(0);
    for (const QByteArray& name : {QByteArray("Authorization"), QByteArray("tenant-id"), QByteArray("Cookie")}) {
        EXPECT_FALSE(request.hasHeader(name)) << name.constData();
    }
}

TEST(RemotePicture, AWidgetGoneOrMovedOnNeverGetsTheOldPicture) {
    FakeBackend server;
    server.script("/pics/a.png", {image(png(QSize(40, 40), Qt::red)).after(300ms)});
    server.script("/pics/b.png", {image(png(QSize(40, 40), Qt::blue))});
    RemotePictureLoader loader;
    std::atomic<int> decodes{0};
    loader.setDecodeObserver([&] { ++decodes; });
    const QString a = server.rootUrl() + QStringLiteral("/pics/a.png");

    // Deleted while its reply is on the way: the reply is dropped, nothing is decoded.
    auto gone = std::make_unique<RemotePicture>(&loader, QSize(40, 40), 28);
    gone->setUrl(a);
    // Waits until the server has the request, so the widget is deleted with the reply pending and
    // not before anything was sent.
    ASSERT_TRUE(server.waitForRequests("/pics/a.png", 1));
    gone.reset();
    // The condition never holds, so this spins the full 600 ms, twice the reply's delay: a reply
    // that was not dropped would have been decoded by then.
    spinUntil([] { return false; }, 600ms);
    EXPECT_EQ(decodes.load(), 0);
    EXPECT_FALSE(loader.cached(a, QSize(40, 40)).has_value());

    // A reused tile moved on to another address shows that one, never the slower first one.
    RemotePicture reused(&loader, QSize(40, 40), 28);
    reused.resize(40, 40);
    // Wants the same slow address and so keeps its request alive after `reused` leaves; once
    // `stays` shows it, the late red picture has arrived and had its chance to replace the blue
    // one.
    RemotePicture stays(&loader, QSize(40, 40), 28);
    reused.setUrl(a);
    stays.setUrl(a);
    reused.setUrl(server.rootUrl() + QStringLiteral("/pics/b.png"));
    ASSERT_TRUE(spinUntil([&] { return stays.showsPicture(); }));
    EXPECT_TRUE(reused.showsPicture());
    EXPECT_EQ(reused.grab().toImage().pixelColor(20, 20), QColor(Qt::blue));
    // One request for the deleted widget, which left nothing in the cache, and one shared by
    // `reused` and `stays`.
    EXPECT_EQ(server.countOf("/pics/a.png"), 2);
}
