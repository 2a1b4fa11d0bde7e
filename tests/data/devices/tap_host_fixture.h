#pragma once

// A scripted host for the tap reader: records every call on the channel and answers it from a
// queue per method, later on the event loop, as the engine would; a call without a scripted
// answer waits until the test answers it. Like the real bridge, a "stop" first answers every
// waiting "cashier" with no value.

#include "data/devices/alipay_tap_channel.h"
#include "data/devices/windows_alipay_tap_reader.h"

#include "support/run_task.h"

#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tap_reader_testing {

struct HostCall {
    QString method;
    AlipayTapArguments arguments;
    std::function<void(AlipayTapAnswer)> reply;
    bool answered = false;
};

class ScriptedTapHost final : public AlipayTapChannel {
public:
    // nullopt in the queue: that call waits for the test.
    void script(const QString& method, std::vector<std::optional<AlipayTapAnswer>> answers) {
        auto& queue = scripts_[method];
        for (auto& answer : answers) {
            queue.push_back(std::move(answer));
        }
    }

    void invoke(const QString& method, const AlipayTapArguments& arguments,
                std::function<void(AlipayTapAnswer)> reply) override {
        if (method == QStringLiteral("stop")) {
            for (std::size_t index = 0; index < calls.size(); ++index) {
                if (calls[index].method == QStringLiteral("cashier") && !calls[index].answered) {
                    answer(index, AlipayTapAnswer::of(AlipayTapAnswer::Kind::noValue));
                }
            }
        }
        calls.push_back(HostCall{method, arguments, std::move(reply), false});
        std::optional<AlipayTapAnswer> scripted = defaultAnswer(method);
        auto& queue = scripts_[method];
        if (!queue.empty()) {
            scripted = queue.front();
            queue.pop_front();
        }
        if (scripted) {
            answer(calls.size() - 1, *scripted);
        }
    }

    // Answers call `index` on the next pass of the event loop (also after a time-out).
    void answer(std::size_t index, AlipayTapAnswer answer) {
        calls[index].answered = true;
        QTimer::singleShot(0, [reply = calls[index].reply, answer] { reply(answer); });
    }

    QStringList methods() const {
        QStringList names;
        for (const HostCall& call : calls) {
            names << call.method;
        }
        return names;
    }
    std::optional<std::size_t> waiting(const QString& method) const {
        for (std::size_t index = 0; index < calls.size(); ++index) {
            if (calls[index].method == method && !calls[index].answered) {
                return index;
            }
        }
        return std::nullopt;
    }

    std::vector<HostCall> calls;

private:
    static std::optional<AlipayTapAnswer> defaultAnswer(const QString& method) {
        if (method == QStringLiteral("initialize")) {
            return AlipayTapAnswer::map(1000, QStringLiteral("{}"));
        }
        if (method == QStringLiteral("stop")) {
            return AlipayTapAnswer::of(AlipayTapAnswer::Kind::noValue);
        }
        return std::nullopt;
    }

    std::map<QString, std::deque<std::optional<AlipayTapAnswer>>> scripts_;
};

inline QMap<QString, QString> configuredEnvironment() {
    return QMap<QString, QString>{{QStringLiteral("MOVIK_ALIPAY_TAP_APP_ID"), QStringLiteral("app-9")},
                                  {QStringLiteral("MOVIK_ALIPAY_TAP_APP_VERSION"), QStringLiteral("3.2.1")},
                                  {QStringLiteral("MOVIK_ALIPAY_TAP_SIGN"), QStringLiteral("sig\"n")},
                                  {QStringLiteral("MOVIK_ALIPAY_TAP_SERVER"), QStringLiteral("https://api.example.cn/admin-api")},
                                  {QStringLiteral("MOVIK_ALIPAY_TAP_TENANT_ID"), QStringLiteral("7")},
                                  {QStringLiteral("MOVIK_ALIPAY_TAP_STORE_ID"), QStringLiteral("11")}};
}

// The "result" text of a cashier answer that carries `barCode` for `tradeNo`.
inline QString cashierResult(const QString& tradeNo, const QString& barCode, const QString& innerCode = QStringLiteral("1000")) {
    const QString extInfo = QStringLiteral(R"({"tradeNo":"%1","barCode":"%2"})").arg(tradeNo, barCode);
    QString escaped = extInfo;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral(R"({"success":true,"result":{"code":%1,"extInfo":"%2"}})").arg(innerCode, escaped);
}

inline const QString kAlipayCode = QStringLiteral("2888123456789012");
inline const QString kWeChatCode = QStringLiteral("134567890123456789");

} // namespace tap_reader_testing
