#pragma once

#include "core/foundation/shared_result.h"
#include "data/devices/alipay_tap_channel.h"
#include "data/devices/alipay_tap_protocol.h"
#include "domain/devices/alipay_tap_reader.h"

#include <QMap>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The platform a tap reader serves; the application uses only `windows`.
enum class AlipayTapPlatform { windows };

// The prefix of the process environment's variables that configure the reader.
inline const QString kAlipayTapEnvironmentPrefix = QStringLiteral("MOVIK_ALIPAY_TAP_");
// The SDK library's path when MOVIK_ALIPAY_TAP_DLL_PATH is empty.
inline const QString kAlipayTapDefaultDllPath = QStringLiteral("C:\\opt\\ant-abcp\\bpaas_api.dll");

// How long each call on the channel may take; the host sets no time-out of its own.
struct AlipayTapTimeouts {
    std::chrono::milliseconds initialize{45000};
    std::chrono::milliseconds read{65000};
    std::chrono::milliseconds stop{6000};
};

// The tap reader over the vendor's BPaaS SDK, driven through the host's channel: one
// "initialize" for the whole run (its outcome kept for good), then for every read "cashier" and
// exactly one "stop", also when the read failed or was cancelled. A stop that fails leaves the
// reader stuck until the application restarts. Everything runs on the UI thread. Owned by a
// shared_ptr: its calls keep it alive while they run.
class AbcpAlipayTapReader : public AlipayTapReader, public std::enable_shared_from_this<AbcpAlipayTapReader> {
public:
    // `environment`: the configuration variables by their full names.
    AbcpAlipayTapReader(AlipayTapPlatform platform, QMap<QString, QString> environment,
                        std::shared_ptr<AlipayTapChannel> channel,
                        PayCodeChannelRule payCodeChannel = &paymentChannelForCode, AlipayTapTimeouts timeouts = {});

    bool configuredFor(const QString& server, const QString& storeId, const QString& tenantId) const override;
    QCoro::Task<std::optional<QString>> readCode(qint64 amountCent, QString tradeNo) override;
    QCoro::Task<> cancel() override;

    AlipayTapPlatform platform() const { return platform_; }
    // A setting by its name behind the prefix ("APP_ID"); "" when the variable is missing. The
    // SIGN is not among them: it is held apart and let go once the run's "initialize" is sent.
    QString setting(const QString& name) const;
    bool isBusy() const { return busy_; }
    bool isStuck() const { return stuck_; }

private:
    // One call with its time-out; the host's refusals and silence become AppFailure.
    QCoro::Task<AlipayTapAnswer> call(QString method, AlipayTapArguments arguments, std::chrono::milliseconds timeout);
    static QCoro::Task<> runInitialization(std::shared_ptr<AbcpAlipayTapReader> self,
                                           std::shared_ptr<SharedResult<>> outcome);
    static QCoro::Task<> runStop(std::shared_ptr<AbcpAlipayTapReader> self, std::shared_ptr<SharedResult<>> outcome);

    const AlipayTapPlatform platform_;
    const QMap<QString, QString> environment_;
    QString sign_;
    const bool hasSign_;
    const std::shared_ptr<AlipayTapChannel> channel_;
    const PayCodeChannelRule payCodeChannel_;
    const AlipayTapTimeouts timeouts_;
    // The one "initialize" of this run, never reset.
    std::shared_ptr<SharedResult<>> initialization_;
    // The "stop" that is running; none again as soon as it ends.
    std::shared_ptr<SharedResult<>> stopInFlight_;
    // The stop of the current read; cleared when a read starts.
    std::shared_ptr<SharedResult<>> readStop_;
    bool busy_ = false;
    bool cancelled_ = false;
    bool stuck_ = false;
};
