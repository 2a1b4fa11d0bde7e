/*
 * Runs a tap read as a fixed sequence on the channel: the shared "initialize", then "cashier",
 * then "stop". readCode drives the sequence and ends in cancel, which an outside caller may also
 * use to end a read early; both then wait for the same stop. call turns the channel's callback
 * into something a coroutine can await, with a time limit. The flags and shared results carry the
 * state from one suspension to the next without a lock, so everything must stay on one thread.
 */
#include "data/devices/abcp_alipay_tap_reader.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "data/devices/alipay_tap_texts.h"
#include "data/dto/contract_json.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace {

const QString kStopRequest =
    QStringLiteral(R"({"page":"cashier","operateType":"pop","bpaasExecutor":"nfc","__bpaas_ipc_timeout__":5000})");

// A missing code counts as a failure.
bool isSuccessCode(const std::optional<qint64>& code) { return code && (*code == 0 || *code == 1000); }

// Works on its own copy, so the constructor can still read the sign from its argument afterwards.
QMap<QString, QString> withoutSign(QMap<QString, QString> environment) {
    environment.remove(kAlipayTapEnvironmentPrefix + QStringLiteral("SIGN"));
    return environment;
}

} // namespace

// hasSign_ is computed from sign_, so sign_ must stay declared before it. It remembers that a sign
// was given after runInitialization has emptied sign_.
AbcpAlipayTapReader::AbcpAlipayTapReader(AlipayTapPlatform platform, QMap<QString, QString> environment,
                                         std::shared_ptr<AlipayTapChannel> channel, PayCodeChannelRule payCodeChannel,
                                         AlipayTapTimeouts timeouts)
    : platform_(platform),
      environment_(withoutSign(environment)),
      sign_(environment.value(kAlipayTapEnvironmentPrefix + QStringLiteral("SIGN"))),
      hasSign_(!sign_.isEmpty()),
      channel_(std::move(channel)),
      payCodeChannel_(payCodeChannel),
      timeouts_(timeouts) {}

QString AbcpAlipayTapReader::setting(const QString& name) const {
    return environment_.value(kAlipayTapEnvironmentPrefix + name);
}

// Asks hasSign_ rather than sign_, so the answer does not change once the sign has been handed
// over.
bool AbcpAlipayTapReader::configuredFor(const QString& server, const QString& storeId, const QString& tenantId) const {
    return !setting(QStringLiteral("APP_ID")).isEmpty() && !setting(QStringLiteral("APP_VERSION")).isEmpty() &&
           hasSign_ && setting(QStringLiteral("SERVER")) == server &&
           setting(QStringLiteral("TENANT_ID")) == tenantId && setting(QStringLiteral("STORE_ID")) == storeId;
}

QCoro::Task<AlipayTapAnswer> AbcpAlipayTapReader::call(QString method, AlipayTapArguments arguments,
                                                       std::chrono::milliseconds timeout) {
    const std::shared_ptr<AbcpAlipayTapReader> self = shared_from_this();
    // The answer and the time-out race for one outcome; whichever comes second is dropped.
    auto outcome = std::make_shared<SharedResult<AlipayTapAnswer>>(kTapTimeoutText);
    // The callbacks hold only a weak pointer. When this coroutine ends, the outcome goes with it,
    // and a late reply or timer finds nothing to complete.
    const std::weak_ptr<SharedResult<AlipayTapAnswer>> pending = outcome;
    if (channel_) {
        channel_->invoke(method, arguments, [pending](AlipayTapAnswer answer) {
            if (const auto waiting = pending.lock()) {
                waiting->resolve(std::move(answer));
            }
        });
    } else {
        outcome->resolve(AlipayTapAnswer::of(AlipayTapAnswer::Kind::notImplemented));
    }
    // The timer is not cancelled by a reply: after an answer at 2 s, a 65 s limit still fires and
    // then fails to lock the pointer.
    QTimer::singleShot(timeout, QCoreApplication::instance(), [pending] {
        if (const auto waiting = pending.lock()) {
            waiting->fail(std::make_exception_ptr(AppFailure(kTapTimeoutText)));
        }
    });
    AlipayTapAnswer answer = co_await outcome->wait();
    // A success without a value is passed on, because its meaning differs by method: runStop takes
    // it as closed, readCode as no code, runInitialization as a failure.
    switch (answer.kind) {
    case AlipayTapAnswer::Kind::notImplemented:
        throw AppFailure(kTapNoAdapterText);
    case AlipayTapAnswer::Kind::error:
        throw AppFailure(kTapServiceUnavailableText);
    default:
        co_return answer;
    }
}

// Static, with self as a parameter, so that the coroutine frame owns the reader while it is
// suspended. Both endings go into the outcome, on which readCode waits.
QCoro::Task<> AbcpAlipayTapReader::runInitialization(std::shared_ptr<AbcpAlipayTapReader> self,
                                                     std::shared_ptr<SharedResult<>> outcome) {
    try {
        QString dllPath = self->setting(QStringLiteral("DLL_PATH"));
        if (dllPath.isEmpty()) {
            dllPath = kAlipayTapDefaultDllPath;
        }
        Json request = Json::object();
        // The sign is needed for this one call of the run only.
        request["bpaasSign"] = std::exchange(self->sign_, QString()).toStdString();
        request["encode_sys_ansi"] = 0;
        const AlipayTapArguments arguments{{QStringLiteral("dllPath"), dllPath},
                                           {QStringLiteral("appId"), self->setting(QStringLiteral("APP_ID"))},
                                           {QStringLiteral("appVersion"), self->setting(QStringLiteral("APP_VERSION"))},
                                           {QStringLiteral("requestJson"), QString::fromStdString(request.dump())}};
        const AlipayTapAnswer answer =
            co_await self->call(QStringLiteral("initialize"), arguments, self->timeouts_.initialize);
        if (answer.kind != AlipayTapAnswer::Kind::value || !answer.isMap || !isSuccessCode(answer.code)) {
            throw AppFailure(kTapInitializeFailedText);
        }
        outcome->resolve({});
    } catch (...) {
        // The failure stays in initialization_, so later reads fail with it without a new
        // "initialize", yet each still sends its stop.
        outcome->fail(std::current_exception());
    }
}

QCoro::Task<> AbcpAlipayTapReader::runStop(std::shared_ptr<AbcpAlipayTapReader> self,
                                           std::shared_ptr<SharedResult<>> outcome) {
    std::exception_ptr failure;
    try {
        const AlipayTapArguments arguments{{QStringLiteral("appId"), self->setting(QStringLiteral("APP_ID"))},
                                           {QStringLiteral("requestJson"), kStopRequest}};
        const AlipayTapAnswer answer = co_await self->call(QStringLiteral("stop"), arguments, self->timeouts_.stop);
        const bool closed = answer.kind == AlipayTapAnswer::Kind::noValue ||
                            (answer.kind == AlipayTapAnswer::Kind::value && answer.isMap && isSuccessCode(answer.code));
        if (!closed) {
            throw AppFailure(kTapStopUnconfirmedText);
        }
    } catch (const AppFailure&) {
        // The device did not confirm that its page closed: no further read until a restart.
        self->stuck_ = true;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the outcome completes, so that no waiter resumes while this finished stop
    // still blocks the next read.
    if (self->stopInFlight_ == outcome) {
        self->stopInFlight_.reset();
    }
    if (failure) {
        outcome->fail(failure);
    } else {
        outcome->resolve({});
    }
}

QCoro::Task<std::optional<QString>> AbcpAlipayTapReader::readCode(qint64 amountCent, QString tradeNo) {
    // A bad amount or trade number ends the read before anything else.
    const QString request = alipayTapRequest(amountCent, tradeNo);
    // Refused before any member changes, so a second call leaves the running read as it was.
    if (busy_ || stopInFlight_ || stuck_) {
        throw AppFailure(kTapNotStoppedText);
    }
    const std::shared_ptr<AbcpAlipayTapReader> self = shared_from_this();
    busy_ = true;
    cancelled_ = false;
    // Forgets the previous read's stop. Otherwise cancel() would await that finished result and
    // this read would send no stop of its own.
    readStop_.reset();

    std::optional<QString> code;
    std::exception_ptr failure;
    try {
        if (!initialization_) {
            initialization_ = std::make_shared<SharedResult<>>(kTapInitializeFailedText);
            runDetached("tap reader initialize", runInitialization(self, initialization_));
        }
        const std::shared_ptr<SharedResult<>> initialization = initialization_;
        co_await initialization->wait();
        // cancel() may have run during the wait above. Then "cashier" is not sent and the read
        // ends without a code.
        if (!cancelled_) {
            const AlipayTapArguments arguments{{QStringLiteral("appId"), setting(QStringLiteral("APP_ID"))},
                                               {QStringLiteral("requestJson"), request}};
            const AlipayTapAnswer answer = co_await call(QStringLiteral("cashier"), arguments, timeouts_.read);
            // The flag is tested again because a cancel can also arrive during "cashier"; a code
            // answered after that is dropped.
            if (!cancelled_ && answer.kind != AlipayTapAnswer::Kind::noValue) {
                code = alipayTapCode(answer, tradeNo, payCodeChannel_);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // Every read ends with its one stop, whatever came before; a failed stop is the outcome.
    try {
        // busy_ must still be true here, since cancel() returns early without it and no stop would
        // be sent. If an outside caller has already started the stop, this only waits for it.
        co_await cancel();
    } catch (...) {
        // Released even after a failed stop; from then on stuck_ is what turns further reads away.
        busy_ = false;
        throw;
    }
    busy_ = false;
    // The read's own failure was held back until the stop had succeeded.
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return code;
}

QCoro::Task<> AbcpAlipayTapReader::cancel() {
    const std::shared_ptr<AbcpAlipayTapReader> self = shared_from_this();
    cancelled_ = true;
    if (!busy_) {
        co_return;
    }
    // The first caller starts the stop; later callers during the same read share its result, so
    // "stop" goes out once.
    if (!readStop_) {
        readStop_ = std::make_shared<SharedResult<>>(kTapStopUnconfirmedText);
        // Must be set before runStop starts. Without a channel, runStop can finish inside the
        // runDetached call, and an assignment after it would leave stopInFlight_ set and block
        // later reads.
        stopInFlight_ = readStop_;
        runDetached("tap reader stop", runStop(self, readStop_));
    }
    // The local copy keeps the result alive during the wait, whatever happens to readStop_.
    const std::shared_ptr<SharedResult<>> stop = readStop_;
    co_await stop->wait();
}
