/*
 * Carries method calls and their answers between channels through the event loop. A channel
 * forwards to the messenger, which queues the call, looks up the handler and gives it a result
 * object; answering that object queues the reply back to the caller. A call and its reply
 * therefore take two separate trips through the queue, and both are dropped if the messenger is
 * destroyed on the way.
 */
#include "vellum/messenger.h"

#include <QMetaObject>

namespace {

// The result handed to a handler: answers go back to the caller's reply handler, queued on the
// messenger's thread, and only while the messenger lives.
class QueuedMethodResult final : public MethodResult {
public:
    QueuedMethodResult(QPointer<Messenger> messenger, MethodReplyHandler reply)
        : messenger_(std::move(messenger)), reply_(std::move(reply)) {}

protected:
    void deliver(MethodReply reply) override {
        // A caller that passed no reply handler ends here, so handlers can answer without knowing
        // whether anyone listens.
        if (!reply_ || messenger_.isNull()) {
            return;
        }
        // Moving the reply handler out makes this a one-time step, which the answered_ flag in
        // answer() guarantees.
        QMetaObject::invokeMethod(
            messenger_.data(),
            [handler = std::move(reply_), answer = std::move(reply)]() { handler(answer); },
            Qt::QueuedConnection);
    }

private:
    QPointer<Messenger> messenger_;
    MethodReplyHandler reply_;
};

} // namespace

MethodResult::~MethodResult() = default;

void MethodResult::success(MethodValue value) {
    MethodReply reply;
    reply.kind = MethodReply::Kind::success;
    reply.value = std::move(value);
    answer(std::move(reply));
}

void MethodResult::error(std::string code, std::string message) {
    MethodReply reply;
    reply.kind = MethodReply::Kind::error;
    reply.errorCode = std::move(code);
    reply.errorMessage = std::move(message);
    answer(std::move(reply));
}

void MethodResult::notImplemented() {
    MethodReply reply;
    reply.kind = MethodReply::Kind::notImplemented;
    answer(std::move(reply));
}

void MethodResult::answer(MethodReply reply) {
    if (answered_) {
        return;
    }
    answered_ = true;
    deliver(std::move(reply));
}

MethodChannel::MethodChannel(Messenger* messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!messenger_.isNull()) {
        messenger_->setCallHandler(name_, std::move(handler));
    }
}

void MethodChannel::invokeMethod(std::string method, MethodValue arguments, MethodReplyHandler reply) {
    // The reply handler is dropped uncalled here, so the caller gets no error answer.
    if (messenger_.isNull()) {
        return;
    }
    messenger_->send(name_, MethodCall{std::move(method), std::move(arguments)}, std::move(reply));
}

Messenger::Messenger(QObject* parent) : QObject(parent) {}

Messenger::~Messenger() = default;

void Messenger::setCallHandler(const std::string& channel, MethodCallHandler handler) {
    if (handler) {
        handlers_[channel] = std::move(handler);
    } else {
        handlers_.erase(channel);
    }
}

bool Messenger::hasCallHandler(const std::string& channel) const { return handlers_.count(channel) != 0; }

void Messenger::send(const std::string& channel, MethodCall call, MethodReplyHandler reply) {
    // The lambda owns copies of the channel name, call and reply, since the caller's stack is gone
    // when it runs.
    QMetaObject::invokeMethod(
        this,
        [this, channel, call = std::move(call), reply = std::move(reply)]() mutable {
            dispatch(channel, call, std::move(reply));
        },
        Qt::QueuedConnection);
}

void Messenger::dispatch(const std::string& channel, const MethodCall& call, MethodReplyHandler reply) {
    auto result = std::make_unique<QueuedMethodResult>(QPointer<Messenger>(this), std::move(reply));
    // The lookup happens on delivery, not in send(): a handler set after the call was queued still
    // receives it, and one removed meanwhile leads to the not-implemented answer.
    const auto found = handlers_.find(channel);
    if (found == handlers_.end()) {
        result->notImplemented();
        return;
    }
    // A copy: the handler may replace or remove itself while it runs.
    const MethodCallHandler handler = found->second;
    handler(call, std::move(result));
}
