#pragma once

// The tap reader's line to the host: the method channel "cn.tarnel/alipay_tap". The composition
// root puts in the engine's channel; tests put in a scripted host.

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

inline const QString kAlipayTapChannelName = QStringLiteral("cn.tarnel/alipay_tap");

// One answer of the host.
struct AlipayTapAnswer {
    enum class Kind {
        value,         // success with a value
        noValue,       // success without a value
        error,         // the host refused the call (its code and message are not kept)
        notImplemented // no handler for the channel or the method
    };
    Kind kind = Kind::notImplemented;
    // A value that is a map, with its "code" when that is an integer and its "result" when that
    // is a text.
    bool isMap = false;
    std::optional<qint64> code;
    std::optional<QString> result;

    static AlipayTapAnswer map(std::optional<qint64> code, std::optional<QString> result) {
        return AlipayTapAnswer{Kind::value, true, code, std::move(result)};
    }
    static AlipayTapAnswer of(Kind kind) { return AlipayTapAnswer{kind, false, std::nullopt, std::nullopt}; }
};

// A call's arguments: text keys and text values, in the order they are given.
using AlipayTapArguments = QList<QPair<QString, QString>>;

class AlipayTapChannel {
public:
    virtual ~AlipayTapChannel() = default;
    // Calls `method` on the host. `reply` gets the answer at most once, on the UI thread; a call
    // the host never answers never reaches it.
    virtual void invoke(const QString& method, const AlipayTapArguments& arguments,
                        std::function<void(AlipayTapAnswer)> reply) = 0;
};
