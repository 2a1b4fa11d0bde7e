// libFuzzer target: whatever text the tap SDK answers a cashier request with, reading the pay
// code out of it ends in a code or in an AppFailure; never a crash, a hang or another exception.
#include "core/foundation/app_failure.h"
#include "data/devices/alipay_tap_protocol.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Any non-empty code counts as an Alipay code here, so that the reader's later steps are reached.
QString anyChannel(const QString& code) {
    if (code.trimmed().isEmpty()) {
        throw AppFailure(QStringLiteral("请扫描微信或支付宝付款码。"));
    }
    return QStringLiteral("alipay_bar");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        (void)alipayTapCode(AlipayTapAnswer::map(1000, text), QStringLiteral("T1"), &anyChannel);
    } catch (const AppFailure&) {
    }
    return 0;
}
