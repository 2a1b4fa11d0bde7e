#pragma once

#include "data/devices/alipay_tap_channel.h"

#include <QPointer>

class Messenger;

// The tap reader's channel "cn.tarnel/alipay_tap" on the engine's messenger, with its standard
// codec: the arguments go as a map of texts, and the host's answer comes back as it was given
// ("code" an integer, "result" a text). Once the messenger is gone, calls get no answer.
class MessengerAlipayTapChannel final : public AlipayTapChannel {
public:
    explicit MessengerAlipayTapChannel(Messenger* messenger);

    void invoke(const QString& method, const AlipayTapArguments& arguments,
                std::function<void(AlipayTapAnswer)> reply) override;

private:
    QPointer<Messenger> messenger_;
};
