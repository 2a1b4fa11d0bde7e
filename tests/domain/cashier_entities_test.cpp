// The id rule of saved lookup ids and pay orders, and the status texts of pay and cashier orders.
#include "domain/entities/cashier_order.h"
#include "domain/entities/payment_order.h"

#include <gtest/gtest.h>

// Neither length nor digits alone decide. 9223372036854775807 and 9223372036854775808 both have 19
// digits, yet only the first fits, so the value itself has to be compared. Digits must be 0 to 9
// in ASCII: Unicode-aware digit tests also accept the full-width and Arabic-Indic forms listed
// here, even when just one is mixed in.
TEST(ValidPaymentId, AsciiDigitsWithoutLeadingZeroUpToTheLargestSigned64BitValue) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {QStringLiteral("1"), true},
        {QStringLiteral("9223372036854775807"), true},
        {QStringLiteral("1000000000000000000"), true},
        {QStringLiteral("123456789"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("01"), false},
        {QString(), false},
        {QStringLiteral(" 1"), false},
        {QStringLiteral("1 "), false},
        {QStringLiteral("1\n"), false}, // "$" alone would match before a final newline
        {QStringLiteral("12345678901234567890"), false},
        {QStringLiteral("9223372036854775808"), false},
        {QStringLiteral("9999999999999999999"), false},
        {QStringLiteral("-1"), false},
        {QStringLiteral("+1"), false},
        {QStringLiteral("1e3"), false},
        {QStringLiteral("１２３"), false},            // full-width digits
        {QStringLiteral("١٢٣"), false},               // Arabic-Indic digits
        {QStringLiteral("12３"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validPaymentId(c.text), c.valid) << c.text.toStdString();
    }
}

// Codes match exactly and not by range: 5 lies between two known codes and is still unknown. The
// number stays in the text, sign included, so an unexpected status can be reported.
TEST(PaymentOrderStatus, KnownCodesHaveTheirTextsAndOthersShowTheirNumber) {
    const struct {
        qint64 status;
        const char* label;
    } cases[] = {
        {0, "等待支付"}, {10, "支付成功"}, {20, "发生退款"}, {30, "支付关闭"},
        {40, "未知状态（40）"}, {-1, "未知状态（-1）"}, {5, "未知状态（5）"},
    };
    for (const auto& c : cases) {
        PaymentOrder order;
        order.status = c.status;
        EXPECT_EQ(order.statusLabel(), QString::fromUtf8(c.label)) << c.status;
    }
}

// Rules run from refund to closed, complete, paid but not booked, and last to unpaid. Refunded
// means a refund amount above 0 or pay status 20; closed means trade status 40 or pay status 30. A
// refund of 1 on trade status 40 therefore reads as refunded.
TEST(CashierOrderState, FirstRuleThatHoldsNamesTheState) {
    struct Case {
        const char* why;
        qint64 refund;
        qint64 tradeStatus;
        qint64 payStatus;
        bool businessPaid;
        bool lastExtension;
        const char* label;
    };
    const Case cases[] = {
        {"refund beats paid and booked", 100, 30, 10, true, true, "有退款 · 请核对"},
        {"pay status refunded", 0, 30, 20, false, true, "有退款 · 请核对"},
        {"refund beats closed", 1, 40, 30, false, true, "有退款 · 请核对"},
        {"closed trade beats paid and booked", 0, 40, 10, true, true, "已关闭"},
        {"closed pay order", 0, 10, 30, false, false, "已关闭"},
        {"complete", 0, 30, 10, true, true, "收款完成"},
        {"paid, booking not confirmed", 0, 10, 10, false, true, "支付成功 · 业务入账待核实"},
        {"no attempt yet", 0, 10, 0, false, false, "待收款"},
        {"attempt without outcome", 0, 10, 0, false, true, "支付结果待核实"},
    };
    for (const Case& c : cases) {
        CashierOrder order;
        // Larger than either refund amount in the table, so a partial refund is already enough for
        // the refund state.
        order.priceCent = 1000;
        order.refundPriceCent = c.refund;
        order.tradeStatus = c.tradeStatus;
        order.payStatus = c.payStatus;
        order.businessPaid = c.businessPaid;
        // An extension id marks that a payment was attempted; with nothing paid, it alone
        // separates an outcome still to be verified from an order still waiting for payment.
        if (c.lastExtension) {
            order.lastExtensionId = QStringLiteral("E-1");
        }
        EXPECT_EQ(order.stateLabel(), QString::fromUtf8(c.label)) << c.why;
    }
}
