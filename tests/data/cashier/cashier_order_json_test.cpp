// Reading a cashier order: every field checked in a fixed order, so that the first fault decides
// the text the cashier sees.
#include "data/dto/cashier_order_json.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The two texts are written out here instead of being taken from the code under test, so a change
// of wording there makes the cases fail.
const QString kState = QStringLiteral("原订单支付状态不完整，请查证原单。");
const QString kAmount = QStringLiteral("原订单金额异常，请核对主站。");

// A sound order as the back end sends it, read through the contract decoder.
Json soundOrder() {
    // The order goes through the decoder as raw text, because the large trade id must keep all its
    // digits. It mixes ids sent as numbers and as texts, has a null attempt, and holds an unknown
    // key that the reader has to ignore.
    return decodeContract(R"({"tradeOrderId":9007199254740993,"orderNo":"NO-1","storeId":12,"memberId":"M-7",
        "payOrderId":88,"lastExtensionId":null,"priceCent":12900,"refundPriceCent":0,"tradeStatus":10,
        "payStatus":0,"businessPaid":false,"canCollect":true,"channels":["wx_bar","alipay_qr"],
        "lines":[{"name":"皇家幼犬粮","count":2,"payPriceCent":12900}],"extra":{"ignored":true}})");
}

// Turns the outcome into a text, so that accepted and refused orders fit in one table. Only
// AppFailure is caught; another exception ends the test as an error. A refusal must carry no code.
QString failureText(const Json& json) {
    try {
        cashierOrderFromJson(json);
    } catch (const AppFailure& failure) {
        EXPECT_FALSE(failure.code());
        return failure.message();
    }
    return QStringLiteral("(accepted)");
}

} // namespace

TEST(CashierOrderJson, ReadsEveryFieldIdsAsTexts) {
    const CashierOrder order = cashierOrderFromJson(soundOrder());
    EXPECT_EQ(order.tradeOrderId, QStringLiteral("9007199254740993")) << "beyond 2^53: kept digit for digit";
    EXPECT_EQ(order.orderNo, QStringLiteral("NO-1"));
    EXPECT_EQ(order.storeId, QStringLiteral("12"));
    EXPECT_EQ(order.memberId, QStringLiteral("M-7"));
    EXPECT_EQ(order.payOrderId, QStringLiteral("88"));
    // This id alone may be null or absent, which means there was no attempt; an empty text is
    // still refused, as the table below shows.
    EXPECT_EQ(order.lastExtensionId, std::nullopt);
    EXPECT_EQ(order.priceCent, 12900);
    EXPECT_EQ(order.refundPriceCent, 0);
    EXPECT_EQ(order.tradeStatus, 10);
    EXPECT_EQ(order.payStatus, 0);
    EXPECT_FALSE(order.businessPaid);
    EXPECT_TRUE(order.canCollect);
    EXPECT_EQ(order.channels, (QStringList{QStringLiteral("wx_bar"), QStringLiteral("alipay_qr")}));
    ASSERT_EQ(order.lines.size(), 1);
    EXPECT_EQ(order.lines[0].name, QStringLiteral("皇家幼犬粮"));
    EXPECT_EQ(order.lines[0].count, 2);
    EXPECT_EQ(order.lines[0].payPriceCent, 12900);
    // The label is no field of the reply: the order works it out from what was read.
    EXPECT_EQ(order.stateLabel(), QStringLiteral("待收款"));
}

// Rows with two faults fix the order of the checks: flags, amounts, trade id, order number, the
// other ids, statuses, channels, lines. Moving a check changes which text the cashier sees.
TEST(CashierOrderJson, TheFirstFailingCheckDecidesTheText) {
    using Change = std::function<void(Json&)>;
    // An amount must first be an integer no higher than the ceiling, or kContractNumberMissing
    // results. Then a negative price or refund, or a refund above the price, gives kAmount: with
    // price 12900 a refund of 12900 is accepted and 99999 is not. Line amounts have the ceiling
    // but may be negative, so -100 passes.
    const struct {
        const char* why;
        Change change;
        QString text;
    } cases[] = {
        {"sound, free of charge", [](Json& j) { j["priceCent"] = 0; }, QStringLiteral("(accepted)")},
        {"absent attempt is none", [](Json& j) { j.erase("lastExtensionId"); }, QStringLiteral("(accepted)")},
        {"empty lists", [](Json& j) { j["channels"] = Json::array(); j["lines"] = Json::array(); },
         QStringLiteral("(accepted)")},
        {"all refunded", [](Json& j) { j["refundPriceCent"] = 12900; }, QStringLiteral("(accepted)")},
        {"flag as text, all else sound", [](Json& j) { j["businessPaid"] = "true"; }, kState},
        {"flags before amounts", [](Json& j) { j.erase("canCollect"); j.erase("priceCent"); }, kState},
        {"fraction", [](Json& j) { j["priceCent"] = 12.5; }, kContractNumberMissing},
        {"beyond 2^53 arrives as text", [](Json& j) { j["refundPriceCent"] = "9007199254740993"; },
         kContractNumberMissing},
        {"refund above a zero price", [](Json& j) { j["priceCent"] = 0; j["refundPriceCent"] = 1; }, kAmount},
        {"negative price", [](Json& j) { j["priceCent"] = -1; }, kAmount},
        {"negative refund", [](Json& j) { j["refundPriceCent"] = -1; }, kAmount},
        {"price at the ceiling", [](Json& j) { j["priceCent"] = kAmountCeilingFen; }, QStringLiteral("(accepted)")},
        {"price past the ceiling", [](Json& j) { j["priceCent"] = kAmountCeilingFen + 1; }, kContractNumberMissing},
        {"negative line amount", [](Json& j) { j["lines"][0]["payPriceCent"] = -100; }, QStringLiteral("(accepted)")},
        {"line amount past the ceiling", [](Json& j) { j["lines"][0]["payPriceCent"] = kAmountCeilingFen + 1; },
         kContractNumberMissing},
        {"amounts before ids", [](Json& j) { j["refundPriceCent"] = 99999; j.erase("tradeOrderId"); }, kAmount},
        {"empty trade id", [](Json& j) { j["tradeOrderId"] = ""; }, kContractIdMissing},
        {"trade id before number", [](Json& j) { j.erase("tradeOrderId"); j["orderNo"] = 5; }, kContractIdMissing},
        {"number not text", [](Json& j) { j["orderNo"] = 5; }, kContractTextMissing},
        {"number before store", [](Json& j) { j["orderNo"] = nullptr; j.erase("storeId"); }, kContractTextMissing},
        {"member null", [](Json& j) { j["memberId"] = nullptr; }, kContractIdMissing},
        {"pay order real", [](Json& j) { j["payOrderId"] = 8.5; }, kContractIdMissing},
        {"empty attempt", [](Json& j) { j["lastExtensionId"] = ""; }, kContractIdMissing},
        {"status as text", [](Json& j) { j["tradeStatus"] = "40"; }, kContractNumberMissing},
        {"statuses before channels", [](Json& j) { j.erase("payStatus"); j["channels"] = 1; }, kContractNumberMissing},
        {"channels not a list", [](Json& j) { j["channels"] = "wx_bar"; }, kContractListMissing},
        {"channel not a text", [](Json& j) { j["channels"] = Json::array({"wx_bar", 3}); }, kContractTextMissing},
        {"channels before lines", [](Json& j) { j["channels"] = nullptr; j["lines"] = nullptr; }, kContractListMissing},
        {"lines missing", [](Json& j) { j.erase("lines"); }, kContractListMissing},
        {"line not an object", [](Json& j) { j["lines"] = Json::array({"x"}); }, kContractNotObject},
        {"line without name", [](Json& j) { j["lines"][0].erase("name"); }, kContractTextMissing},
        {"line count real", [](Json& j) { j["lines"][0]["count"] = 1.0; }, kContractNumberMissing},
    };
    for (const auto& c : cases) {
        // Each row starts from a new sound order, so its changes do not add up with those of the
        // rows before.
        Json json = soundOrder();
        c.change(json);
        EXPECT_EQ(failureText(json), c.text) << c.why;
    }
}
