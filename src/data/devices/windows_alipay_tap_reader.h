#pragma once

#include "data/devices/abcp_alipay_tap_reader.h"

#include <QProcessEnvironment>

#include <memory>

// The reader the application makes: the BPaaS reader for Windows, with nothing of its own.
class WindowsAlipayTapReader final : public AbcpAlipayTapReader {
public:
    WindowsAlipayTapReader(QMap<QString, QString> environment, std::shared_ptr<AlipayTapChannel> channel,
                           PayCodeChannelRule payCodeChannel = &paymentChannelForCode, AlipayTapTimeouts timeouts = {})
        : AbcpAlipayTapReader(AlipayTapPlatform::windows, std::move(environment), std::move(channel), payCodeChannel,
                              timeouts) {}
};

// The variables of `environment` whose names begin with "MOVIK_ALIPAY_TAP_" (in exactly this
// case), copied.
QMap<QString, QString> alipayTapEnvironment(const QProcessEnvironment& environment);

// The one reader of the run, configured from the process environment as it is now; a later
// change of the environment is not seen. Without a channel every call reads as not implemented.
std::shared_ptr<AlipayTapReader> createAlipayTapReader(
    std::shared_ptr<AlipayTapChannel> channel,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
