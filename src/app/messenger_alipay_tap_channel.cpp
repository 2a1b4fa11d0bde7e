/*
 * Sends a tap request as a method call whose arguments are a map of strings, and turns the reply
 * into an AlipayTapAnswer before the caller's callback sees it.
 */
#include "app/messenger_alipay_tap_channel.h"

#include "vellum/messenger.h"
#include "vellum/method_channel.h"

namespace {

AlipayTapAnswer answerOf(const MethodReply& reply) {
    switch (reply.kind) {
    case MethodReply::Kind::error:
        return AlipayTapAnswer::of(AlipayTapAnswer::Kind::error);
    case MethodReply::Kind::notImplemented:
        return AlipayTapAnswer::of(AlipayTapAnswer::Kind::notImplemented);
    case MethodReply::Kind::success:
        break;
    }
    // Tested before the map check: a null is not a map either and would otherwise be reported as
    // `value` instead of `noValue`.
    if (reply.value.isNull()) {
        return AlipayTapAnswer::of(AlipayTapAnswer::Kind::noValue);
    }
    if (!reply.value.is<MethodValue::Map>()) {
        return AlipayTapAnswer::of(AlipayTapAnswer::Kind::value);
    }
    // Either integer width is widened to qint64, so 1000 reads the same from both; a missing
    // `code` or one of another type stays empty and the answer is still a map.
    std::optional<qint64> code;
    if (const MethodValue* value = reply.value.find("code")) {
        if (const auto* int32 = value->get<std::int32_t>()) {
            code = *int32;
        } else if (const auto* int64 = value->get<std::int64_t>()) {
            code = *int64;
        }
    }
    std::optional<QString> result;
    if (const MethodValue* value = reply.value.find("result")) {
        if (const auto* text = value->get<std::string>()) {
            result = QString::fromStdString(*text);
        }
    }
    return AlipayTapAnswer::map(code, std::move(result));
}

} // namespace

MessengerAlipayTapChannel::MessengerAlipayTapChannel(Messenger* messenger) : messenger_(messenger) {}

void MessengerAlipayTapChannel::invoke(const QString& method, const AlipayTapArguments& arguments,
                                       std::function<void(AlipayTapAnswer)> reply) {
    if (messenger_.isNull()) {
        return;
    }
    MethodValue::Map map;
    for (const auto& [key, value] : arguments) {
        map.emplace(key.toStdString(), MethodValue(value.toStdString()));
    }
    MethodChannel channel(messenger_.data(), kAlipayTapChannelName.toStdString());
    // The callback owns `reply` by move, so it does not depend on this call's parameter still
    // existing when the answer comes.
    channel.invokeMethod(method.toStdString(), MethodValue(std::move(map)),
                         [reply = std::move(reply)](const MethodReply& answer) { reply(answerOf(answer)); });
}
