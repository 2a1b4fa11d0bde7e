/*
 * Builds the JSON text of a "cashier" request and takes the pay code out of the answer. The answer
 * is unwrapped in layers: the map's code, its result text parsed as an object, then extInfo, a
 * text that is parsed once more. A layer of the wrong shape ends in the one failure of
 * invalidAnswer(), so the caller cannot tell which check refused it.
 */
#include "data/devices/alipay_tap_protocol.h"

#include "core/foundation/app_failure.h"
#include "data/devices/alipay_tap_texts.h"
#include "data/dto/contract_json.h"

#include <QRegularExpression>

namespace {

// Anchored, so the whole text must match: "A-1" passes, "A 1" does not.
const QRegularExpression& tradeNoPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    return pattern;
}

[[noreturn]] void invalidAnswer() { throw AppFailure(kTapAnswerInvalidText); }

// A JSON object from the device's text, else the invalid-answer failure.
Json objectFrom(const std::string& text) {
    Json parsed;
    try {
        parsed = decodeContract(text);
    } catch (const ContractFormatError&) {
        invalidAnswer();
    } catch (const nlohmann::json::exception&) {
        invalidAnswer();
    }
    if (!parsed.is_object()) {
        invalidAnswer();
    }
    return parsed;
}

} // namespace

QString alipayTapRequest(qint64 amountCent, const QString& tradeNo) {
    if (amountCent <= 0 || !tradeNoPattern().match(tradeNo).hasMatch()) {
        throw AppFailure(kTapRequestInvalidText);
    }
    // Whole-number arithmetic keeps the amount exact: 1205 splits into 12 and 5, padded to
    // "12.05".
    const QString amount =
        QStringLiteral("%1.%2").arg(amountCent / 100).arg(amountCent % 100, 2, 10, QLatin1Char('0'));
    Json params = Json::object();
    params["amount"] = amount.toStdString();
    params["tradeNo"] = tradeNo.toStdString();
    params["cashierType"] = "cashier";
    params["enableSendHid"] = false;
    Json request = Json::object();
    request["page"] = "cashier";
    request["operateType"] = "show";
    request["bpaasExecutor"] = "nfc";
    request["__bpaas_ipc_timeout__"] = 60000;
    request["params"] = params.dump();
    return QString::fromStdString(request.dump());
}

QString alipayTapCode(const AlipayTapAnswer& answer, const QString& tradeNo, PayCodeChannelRule payCodeChannel) {
    if (answer.kind != AlipayTapAnswer::Kind::value || !answer.isMap || !answer.code ||
        (*answer.code != 0 && *answer.code != 1000)) {
        invalidAnswer();
    }
    // Measured before parsing, so an overlong text never reaches the parser; a length of exactly
    // 65536 still passes.
    if (!answer.result || answer.result->size() > kAlipayTapMaxResultLength) {
        invalidAnswer();
    }
    const Json outer = objectFrom(answer.result->toStdString());
    const Json& success = fieldOf(outer, "success");
    if (!success.is_boolean() || !success.get<bool>()) {
        invalidAnswer();
    }
    const Json& result = fieldOf(outer, "result");
    const Json& code = fieldOf(result, "code");
    if (!result.is_object() || !code.is_number_integer() || code.get<qint64>() != 1000) {
        invalidAnswer();
    }
    const Json& extInfoText = fieldOf(result, "extInfo");
    if (!extInfoText.is_string()) {
        invalidAnswer();
    }
    const Json extInfo = objectFrom(extInfoText.get<std::string>());
    // Ties the code to this read: an answer that carries another trade number is refused even if
    // its pay code is valid.
    const Json& answeredTradeNo = fieldOf(extInfo, "tradeNo");
    if (!answeredTradeNo.is_string() || QString::fromStdString(answeredTradeNo.get<std::string>()) != tradeNo) {
        invalidAnswer();
    }
    const Json& barCode = fieldOf(extInfo, "barCode");
    if (!barCode.is_string()) {
        invalidAnswer();
    }
    const QString payCode = QString::fromStdString(barCode.get<std::string>());
    // The rule sees the code before it is trimmed. A code it names "wx_bar" is a real pay code but
    // is still refused here.
    if (payCodeChannel(payCode) != QStringLiteral("alipay_bar")) {
        invalidAnswer();
    }
    return payCode.trimmed();
}
