/*
 * Serves HTTP to a test from the event loop the test itself runs, so nothing is recorded or
 * answered while that loop stands still. An arriving request is first turned into a record and
 * stored, then matched to a reply by its path, and the reply goes out at once, from a one-shot
 * timer, or byte by byte from a repeating one. Storing comes before answering, so a test can wait
 * for a request whose reply is still held back. The records, scripts and handlers have no lock:
 * set them up and read them on the server's thread.
 */
#include "fake_backend.h"

#include "run_task.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace testing_support {

namespace {
const QString kAdminPrefix = QStringLiteral("/admin-api");

// Methods without a case of their own, such as PATCH and OPTIONS, are all recorded as "OTHER", so
// a test that must tell them apart needs a new case here.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}
} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// Tells an absent header from one sent with an empty value, which header() returns alike.
bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QList<QPair<QString, QString>> RecordedRequest::queryItems() const {
    QList<QPair<QString, QString>> items;
    // Splitting an empty array yields one empty part, which would show up as a pair with an empty
    // name.
    if (rawQuery.isEmpty()) {
        return items;
    }
    // Splits before decoding, so an encoded separator stays inside its value: "q=a%26b&flag&c=x=y"
    // gives ("q", "a&b"), ("flag", "") and ("c", "x=y"), since only the first "=" of a part
    // divides it.
    for (const QByteArray& part : rawQuery.split('&')) {
        const qsizetype equals = part.indexOf('=');
        const QByteArray name = equals < 0 ? part : part.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return items;
}

// A parameter sent without a value yields an empty string, not nullopt. Names are compared decoded
// and case-sensitively.
std::optional<QString> RecordedRequest::queryValue(const QString& name) const {
    for (const auto& [key, value] : queryItems()) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

Json RecordedRequest::json() const { return Json::parse(body.toStdString()); }

FakeReply FakeReply::data(const Json& data) {
    Json envelope = Json::object();
    envelope["code"] = 0;
    envelope["msg"] = "";
    envelope["data"] = data;
    return raw(200, QByteArray::fromStdString(envelope.dump()));
}

// `code` goes into the body and `status` onto the status line, independently: envelope(401,
// "expired") still travels as HTTP 200 unless a status is passed too.
FakeReply FakeReply::envelope(qint64 code, const QString& msg, std::optional<Json> data, int status) {
    Json envelope = Json::object();
    envelope["code"] = code;
    envelope["msg"] = msg.toStdString();
    if (data) {
        envelope["data"] = *data;
    }
    return raw(status, QByteArray::fromStdString(envelope.dump()));
}

FakeReply FakeReply::raw(int status, QByteArray body, QByteArray contentType) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

FakeReply FakeReply::dropped() {
    FakeReply reply;
    reply.drop = true;
    return reply;
}

// Works on a copy, so a shared reply stays unchanged and calls chain: raw(200,
// "abcd").after(50ms).drippedEvery(5ms) sends its headers after about 50 ms and its last byte
// about 20 ms later.
FakeReply FakeReply::after(std::chrono::milliseconds wait) const {
    FakeReply copy = *this;
    copy.delay = wait;
    return copy;
}

FakeReply FakeReply::drippedEvery(std::chrono::milliseconds interval) const {
    FakeReply copy = *this;
    copy.drip = interval;
    return copy;
}

FakeBackend::FakeBackend() {
    // Port 0 lets the system pick a free port, so several back ends can run side by side; listen
    // returns 0 on failure.
    port_ = listen(QHostAddress::LocalHost, 0);
    if (port_ == 0) {
        throw std::runtime_error("the fake back end could not listen on 127.0.0.1");
    }
}

FakeBackend::~FakeBackend() = default;

QString FakeBackend::rootUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
QString FakeBackend::baseUrl() const { return rootUrl() + kAdminPrefix; }
QString FakeBackend::appApiUrl() const { return rootUrl() + QStringLiteral("/app-api"); }

// An empty list leaves the path answering 404, as if it had never been scripted.
void FakeBackend::script(const QString& path, std::vector<FakeReply> replies) {
    scripts_[path] = std::deque<FakeReply>(replies.begin(), replies.end());
}

void FakeBackend::on(const QString& path, Handler handler) { handlers_[path] = std::move(handler); }

std::vector<RecordedRequest> FakeBackend::requestsTo(const QString& path) const {
    std::vector<RecordedRequest> matching;
    for (const auto& request : requests_) {
        if (request.path == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

int FakeBackend::countOf(const QString& path) const { return int(requestsTo(path).size()); }

// Counts from the back end's construction, not from this call: after two earlier requests, waiting
// for one more means passing 3.
bool FakeBackend::waitForRequests(const QString& path, int count, std::chrono::milliseconds deadline) {
    return spinUntil([&] { return countOf(path) >= count; }, deadline);
}

FakeReply FakeBackend::replyFor(const RecordedRequest& request) {
    if (const auto handler = handlers_.find(request.path); handler != handlers_.end()) {
        return handler->second(request);
    }
    const auto script = scripts_.find(request.path);
    if (script == scripts_.end() || script->second.empty()) {
        return FakeReply::envelope(404, QStringLiteral("no script for this path"), std::nullopt, 404);
    }
    FakeReply reply = script->second.front();
    // The last reply is never popped: a script of A, B answers A, B, B and so on.
    if (script->second.size() > 1) {
        script->second.pop_front();
    }
    return reply;
}

bool FakeBackend::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    QString path = request.url().path(QUrl::FullyEncoded);
    // The slash in the test keeps "/admin-apix/y" whole, while cutting only the prefix leaves
    // "/admin-api/movik/context" as "/movik/context". The path stays percent-encoded, so scripts
    // and handlers must be keyed in that form.
    if (path.startsWith(kAdminPrefix + QLatin1Char('/'))) {
        path = path.mid(kAdminPrefix.size());
    }
    recorded.path = path;
    recorded.rawQuery = request.url().query(QUrl::FullyEncoded).toLatin1();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Stored before the reply is chosen, so a handler that calls countOf for its own path already
    // counts the current request.
    requests_.push_back(recorded);

    const FakeReply reply = replyFor(recorded);
    // The responder can only be moved; sharing it makes the lambda copyable and lets drip keep it
    // after the lambda is gone.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    QPointer<QTcpSocket> connection(socket);
    auto answer = [this, responder, connection, reply] {
        // The client may have given up during the delay; the QPointer turns null once the socket
        // is deleted.
        if (!connection || connection->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        if (reply.drop) {
            connection->abort();
            return;
        }
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        responder->writeHeader("Content-Type", reply.contentType);
        responder->writeHeader("Content-Length",
                               QByteArray::number(reply.declaredLength.value_or(reply.body.size())));
        for (const auto& [name, value] : reply.headers) {
            responder->writeHeader(name, value);
        }
        if (reply.drip) {
            drip(responder, connection, reply.body, *reply.drip);
            return;
        }
        responder->writeBody(reply.body);
        // With 10 body bytes and 50 declared, the client still expects 40. disconnectFromHost
        // first flushes what is pending, so the 10 bytes go out before the close; abort would
        // discard them.
        if (reply.declaredLength && *reply.declaredLength > reply.body.size()) {
            connection->disconnectFromHost();
        }
    };
    if (reply.delay.count() > 0) {
        // With `this` as context, destroying the back end cancels answers still waiting.
        QTimer::singleShot(reply.delay, this, answer);
    } else {
        answer();
    }
    return true;
}

void FakeBackend::drip(std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> connection,
                       QByteArray body, std::chrono::milliseconds interval) {
    auto* timer = new QTimer(this);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, responder, connection, body, sent] {
        // The end is noticed one tick after the last byte: 3 bytes at 10 ms leave at about 10, 20
        // and 30 ms, and the timer goes at 40. Deleting the timer also frees the lambda and its
        // hold on the responder.
        if (!connection || connection->state() != QAbstractSocket::ConnectedState || *sent >= body.size()) {
            timer->deleteLater();
            return;
        }
        responder->writeBody(body.constData() + *sent, 1);
        ++*sent;
    });
    timer->start(interval);
}

void FakeBackend::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) { socket->abort(); }

} // namespace testing_support
