/*
 * Carries tap-reader calls between the application's method channel and the bridge. An incoming
 * call is turned by readCall into a TapCall and handed to the bridge's handler together with a
 * MessengerTapResult, through which the handler answers that one call. In the other direction, a
 * completion becomes an event posted to the window. The factory at the end joins both halves into
 * one bridge.
 */
#include "host/alipay_tap_edge.h"

#include "vellum/messenger.h"
#include "vellum/method_channel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

class MessengerTapResult final : public TapMethodResult {
public:
    explicit MessengerTapResult(std::unique_ptr<MethodResult> result) : result_(std::move(result)) {}

    void SuccessWithResult(std::int32_t code, std::string text) override {
        result_->success(MethodValue(MethodValue::Map{{"code", MethodValue(code)}, {"result", MethodValue(std::move(text))}}));
    }
    void SuccessWithoutValue() override { result_->success(); }
    void Error(const std::string& code, const std::string& message) override { result_->error(code, message); }
    void NotImplemented() override { result_->notImplemented(); }

private:
    std::unique_ptr<MethodResult> result_;
};

// Arguments stay absent when the call brought no map, which differs from an empty map. A key whose
// value is not text is kept with an empty optional, so the handler can tell a wrong type from a
// missing key.
TapCall readCall(const MethodCall& call) {
    TapCall read{call.method, std::nullopt};
    if (const auto* map = call.arguments.get<MethodValue::Map>()) {
        TapArgumentMap arguments;
        for (const auto& [key, value] : *map) {
            const auto* text = value.get<std::string>();
            arguments.emplace(key, text != nullptr ? std::optional<std::string>(*text) : std::nullopt);
        }
        read.arguments = std::move(arguments);
    }
    return read;
}

class MessengerTapChannel final : public TapCallChannel {
public:
    explicit MessengerTapChannel(Messenger& messenger) : channel_(&messenger, kTapChannelName) {}

    void SetCallHandler(Handler handler) override {
        // An empty handler has to be passed on as empty: wrapped in the lambda below it would look
        // like a set handler and fail at the next call.
        if (!handler) {
            channel_.setMethodCallHandler({});
            return;
        }
        channel_.setMethodCallHandler([handler = std::move(handler)](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            handler(readCall(call), std::make_unique<MessengerTapResult>(std::move(result)));
        });
    }

private:
    MethodChannel channel_;
};

} // namespace

std::unique_ptr<TapCallChannel> MakeMessengerTapChannel(Messenger& messenger) {
    return std::make_unique<MessengerTapChannel>(messenger);
}

// Any post_to_window already in `seams` is replaced. postEvent may be called from any thread and
// takes ownership of the event, so a completion reaches the window through its own thread's event
// loop.
std::unique_ptr<TapBridge> MakeAlipayTouchBridge(Messenger& messenger, QWidget* window, TapBridgeSeams seams) {
    // The window outlives the bridge, and completions are posted only while the bridge lives.
    seams.post_to_window = [window] { QCoreApplication::postEvent(window, new QEvent(kTapResultMessage)); };
    return std::make_unique<AlipayTouchBridge>(MakeMessengerTapChannel(messenger), std::move(seams));
}
