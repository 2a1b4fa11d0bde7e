#pragma once

// The fake back end every repository test talks to: a real HTTP server on 127.0.0.1 with an
// ephemeral port. Per path it answers from a script (a queue of replies, the last one
// repeating) or from a handler, and it records every request as it arrived. A reply may come
// after a delay, be dropped, be cut short, or trickle in a byte at a time.
//
//     FakeBackend backend;
//     backend.script("/movik/context", {FakeReply::data({{"stores", Json::array()}})});
//     auto client = TarnelClient::create(backend.baseUrl());
//     ... runTask(client->request("/movik/context")) ...
//     EXPECT_EQ(backend.requestsTo("/movik/context").at(0).header("tenant-id"), "1");
//
// Paths are written as the client calls them: requests under "/admin-api" are keyed and
// recorded without that prefix; requests under "/app-api" (the catalogue client) keep theirs.
// A write that the back end applies but whose reply is lost is a handler that records the
// effect and returns FakeReply::dropped().

#include "data/dto/contract_json.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QHttpServerResponder;
class QTcpSocket;

namespace testing_support {

struct RecordedRequest {
    QByteArray method;   // "GET", "POST"
    QString path;        // without "/admin-api"
    QByteArray rawQuery; // exactly as sent, still percent-encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header value by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The query's name=value pairs, percent-decoded ("+" stays "+"), in their order.
    QList<QPair<QString, QString>> queryItems() const;
    // The first value of a query parameter; nullopt when absent.
    std::optional<QString> queryValue(const QString& name) const;
    // The body as JSON (throws when it is not JSON).
    Json json() const;
};

struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers; // further response headers
    std::chrono::milliseconds delay{0};
    bool drop = false; // close the connection without an answer (after the delay)
    // Announce this many body bytes but send only `body`, then close: a truncated reply.
    std::optional<qint64> declaredLength;
    // Send the status line and headers, then the body one byte per interval: a reply that keeps
    // moving but takes long to finish.
    std::optional<std::chrono::milliseconds> drip;

    // {"code":0,"msg":"","data":data}
    static FakeReply data(const Json& data);
    // {"code":code,"msg":msg} plus "data" when given.
    static FakeReply envelope(qint64 code, const QString& msg, std::optional<Json> data = std::nullopt,
                              int status = 200);
    static FakeReply raw(int status, QByteArray body, QByteArray contentType = "application/json");
    static FakeReply dropped();

    FakeReply after(std::chrono::milliseconds wait) const;
    // The same reply, its body sent one byte every `interval` after the headers.
    FakeReply drippedEvery(std::chrono::milliseconds interval) const;
};

class FakeBackend : public QAbstractHttpServer {
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    FakeBackend();
    ~FakeBackend() override;

    quint16 port() const { return port_; }
    QString rootUrl() const;    // http://127.0.0.1:PORT
    QString baseUrl() const;    // http://127.0.0.1:PORT/admin-api
    QString appApiUrl() const;  // http://127.0.0.1:PORT/app-api

    // Replies for a path, one per request in this order; the last repeats. Replaces any earlier script.
    void script(const QString& path, std::vector<FakeReply> replies);
    // Computed replies for a path (takes precedence over a script).
    void on(const QString& path, Handler handler);

    std::vector<RecordedRequest> requests() const { return requests_; }
    std::vector<RecordedRequest> requestsTo(const QString& path) const;
    int countOf(const QString& path) const;
    // Runs the event loop until `count` requests to `path` have arrived; false when the deadline passes.
    bool waitForRequests(const QString& path, int count,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10));

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    FakeReply replyFor(const RecordedRequest& request);
    void drip(std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> connection,
              QByteArray body, std::chrono::milliseconds interval);

    quint16 port_ = 0;
    std::vector<RecordedRequest> requests_;
    std::map<QString, std::deque<FakeReply>> scripts_;
    std::map<QString, Handler> handlers_;
};

} // namespace testing_support
