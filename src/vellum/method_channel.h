#pragma once

#include "vellum/method_value.h"
#include "vellum/vellum_export.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class Messenger;

// One call on a channel: the method name and its arguments (null when the caller gave none).
struct MethodCall {
    std::string method;
    MethodValue arguments;
};

// The answer a caller receives.
struct MethodReply {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    MethodValue value;        // success
    std::string errorCode;    // error
    std::string errorMessage; // error
};

// The handle through which a call is answered, exactly once: the first answer counts, later
// ones are ignored. Answer on the UI thread; the reply reaches the caller queued. A result
// that is destroyed unanswered sends nothing: the caller's own time-out is what ends its wait.
class VELLUM_EXPORT MethodResult {
public:
    virtual ~MethodResult();
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;

    void success(MethodValue value = {});
    void error(std::string code, std::string message);
    void notImplemented();

    bool answered() const { return answered_; }

protected:
    MethodResult() = default;
    virtual void deliver(MethodReply reply) = 0;

private:
    void answer(MethodReply reply);
    bool answered_ = false;
};

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
using MethodReplyHandler = std::function<void(const MethodReply& reply)>;

// A named channel on the messenger. The channel object is a handle: the handler it sets lives in
// the messenger until it is replaced or removed (an empty handler), not until the handle dies.
class VELLUM_EXPORT MethodChannel {
public:
    MethodChannel(Messenger* messenger, std::string name);

    const std::string& name() const { return name_; }

    // Handles every call on this channel; an empty handler removes it, and calls then get the
    // not-implemented answer.
    void setMethodCallHandler(MethodCallHandler handler);

    // Calls the channel's handler, queued on the UI thread; `reply` (optional) receives the
    // answer, queued as well. Nothing is delivered once the messenger is gone.
    void invokeMethod(std::string method, MethodValue arguments = {}, MethodReplyHandler reply = {});

private:
    QPointer<Messenger> messenger_;
    std::string name_;
};
