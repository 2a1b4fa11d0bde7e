#pragma once

#include "vellum/method_channel.h"
#include "vellum/vellum_export.h"

#include <QObject>

#include <map>
#include <string>

// The engine's messenger: one call handler per channel name; every call and every reply is
// delivered queued on the messenger's (the UI) thread, never inside the caller's stack.
class VELLUM_EXPORT Messenger : public QObject {
    Q_OBJECT
public:
    explicit Messenger(QObject* parent = nullptr);
    ~Messenger() override;

    void setCallHandler(const std::string& channel, MethodCallHandler handler);
    bool hasCallHandler(const std::string& channel) const;

    // Delivers `call` to the channel's handler on the next pass of the event loop; without a
    // handler the caller gets the not-implemented answer.
    void send(const std::string& channel, MethodCall call, MethodReplyHandler reply);

private:
    void dispatch(const std::string& channel, const MethodCall& call, MethodReplyHandler reply);

    std::map<std::string, MethodCallHandler> handlers_;
};
