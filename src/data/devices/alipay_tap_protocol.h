#pragma once

// The request and answer texts of the tap reader's "cashier" call.

#include "data/devices/alipay_tap_channel.h"
#include "domain/entities/scan_code.h"

#include <QString>

// The payment channel of a customer's pay code ("wx_bar", "alipay_bar"); fails with AppFailure
// and the pay-code rule's own text for anything else. The scan rules' paymentChannelForCode.
using PayCodeChannelRule = QString (*)(const QString& code);

// The longest "result" text of a cashier answer that is read.
inline constexpr qsizetype kAlipayTapMaxResultLength = 65536;

// The "requestJson" of "cashier": the vendor's cashier page for `amountCent` (above 0) and
// `tradeNo` (1 to 64 ASCII letters, digits, "_" or "-"), else AppFailure "碰一下金额或采码标识无效。".
// Compact JSON; "params" holds the JSON text of the amount in yuan ("0.01"), the trade number,
// the cashier type and "enableSendHid" false.
QString alipayTapRequest(qint64 amountCent, const QString& tradeNo);

// The pay code in a "cashier" answer for `tradeNo`, white space trimmed. Fails with AppFailure
// "碰一下返回无效，请检查设备后重试或使用扫码收款。" unless the answer holds an Alipay pay code for
// exactly this trade number, and with the pay-code rule's own failure ("请扫描微信或支付宝付款码。")
// for a code that is no pay code at all.
QString alipayTapCode(const AlipayTapAnswer& answer, const QString& tradeNo,
                      PayCodeChannelRule payCodeChannel = &paymentChannelForCode);
