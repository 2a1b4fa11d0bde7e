/*
 * Covers settling a bill in the experience shop, for a visit and for retail. A request carries its
 * lines, a quote and an operation id; the shop checks them against its own records, then books the
 * bill, lowers the stock of goods and completes the visit. The operation id makes a repeat return
 * the first bill. Refused requests must leave orders, stock, visits and the shared counter as they
 * were.
 */
#include "experience_shop_fixture.h"

using testing_support::failureOf;
using testing_support::runTask;

TEST_F(ExperienceShopTest, SettlingVisitOneCompletesItAndLinksItsPrescription) {
    const SaleOrder bill = settle(visitBill("v1"));
    EXPECT_EQ(bill.id, QStringLiteral("EXP-101"));
    EXPECT_EQ(bill.payPrice, 20600);
    EXPECT_EQ(bill.refundPrice, 0);
    EXPECT_EQ(bill.customerName, QStringLiteral("顾清禾"));
    EXPECT_EQ(bill.petName, QStringLiteral("布丁"));
    EXPECT_EQ(bill.statusText, QStringLiteral("体验已结算"));
    EXPECT_EQ(bill.paymentLabel, QStringLiteral("体验微信"));
    EXPECT_EQ(bill.visitId, QStringLiteral("v1"));
    EXPECT_EQ(bill.payTime, clock->now());
    EXPECT_EQ(bill.lines.size(), 3);
    EXPECT_TRUE(bill.detailed);
    // The bill number is the clock's milliseconds times 1000, which leaves room for further
    // numbers within the same millisecond.
    EXPECT_EQ(bill.no, QStringLiteral("EXP") + QString::number(clock->now().toMSecsSinceEpoch() * 1000));

    const StoreSnapshotPtr after = snapshot();
    EXPECT_EQ(after->orders.first().id, bill.id) << "newest first";
    EXPECT_EQ(visit("v1").stage, VisitStage::completed);
    EXPECT_EQ(visit("v1").version, 1);
    EXPECT_EQ(task("EXP-RX-1").orderId, bill.id);
    EXPECT_FALSE(task("EXP-RX-2").orderId.has_value());
    EXPECT_EQ(product("rx1").stock, 20) << "medicine leaves the stock only when dispensed";

    // Bills and bookings share one counter.
    const Visit booked =
        runTask(shop->schedule({customer("m1"), {}, pet("pet2"), product("s1"), staff("st2"), today(12, 0)}));
    EXPECT_EQ(booked.id, QStringLiteral("EXP-V-102"));
}

// A known operation id is answered before the age of the quote matters, so the same request still
// succeeds after an hour. The same id with another payment method or fewer lines is refused and
// does not book a second bill.
TEST_F(ExperienceShopTest, SameOperationBooksOnceAndRefusesOtherContent) {
    const SettleRequest request = visitBill("v1");
    const SaleOrder first = settle(request);
    clock->advanceSeconds(3600); // the quote has long expired
    const SaleOrder again = settle(request);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.no, first.no);
    // Two orders are there from the start, and the repeat adds none to the one booked here.
    EXPECT_EQ(snapshot()->orders.size(), 3);

    SettleRequest cash = request;
    cash.paymentMethod = QStringLiteral("现金");
    EXPECT_EQ(settleFailure(cash), QStringLiteral("该体验操作已完成，不能更换账单内容。"));
    SettleRequest otherLines = request;
    otherLines.lines.removeLast();
    EXPECT_EQ(settleFailure(otherLines), QStringLiteral("该体验操作已完成，不能更换账单内容。"));

    // After a refund the repeat still gives the bill as first booked.
    runTask(shop->refund(first.id));
    // The repeat returns the bill as it was stored for the operation, with no refund, while the
    // order list shows the full 20600 refunded.
    EXPECT_EQ(settle(request).refundPrice, 0);
    EXPECT_EQ(order(first.id).refundPrice, 20600);

    // The time is counted from the advanced clock so that it stays in the future.
    const Visit booked = runTask(shop->schedule(
        {customer("m1"), {}, pet("pet2"), product("s1"), staff("st2"), clock->now().addSecs(3600 * 3)}));
    EXPECT_EQ(booked.id, QStringLiteral("EXP-V-102")) << "the repeats did not move the counter";
}

TEST_F(ExperienceShopTest, BillNumbersRiseEvenUnderAClockThatStandsStill) {
    // Each bill needs its own operation id; with a shared one the second call would return the
    // first bill instead of taking a new number.
    const SaleOrder a =
        settle(retailBill({{"p4", 1}}, std::nullopt, QStringLiteral("现金"), QStringLiteral("op-a")));
    const SaleOrder b =
        settle(retailBill({{"p4", 1}}, std::nullopt, QStringLiteral("现金"), QStringLiteral("op-b")));
    const SaleOrder c =
        settle(retailBill({{"p8", 1}}, std::nullopt, QStringLiteral("支付宝"), QStringLiteral("op-c")));
    ASSERT_TRUE(a.no.startsWith(QStringLiteral("EXP")));
    // Skips the three letters of the prefix to compare the rest as a number.
    const qint64 first = a.no.mid(3).toLongLong();
    EXPECT_EQ(first, clock->now().toMSecsSinceEpoch() * 1000);
    EXPECT_EQ(b.no.mid(3).toLongLong(), first + 1);
    EXPECT_EQ(c.no.mid(3).toLongLong(), first + 2);
    EXPECT_EQ(c.paymentLabel, QStringLiteral("体验支付宝"));
    EXPECT_EQ(a.paymentLabel, QStringLiteral("体验现金"));
    EXPECT_EQ(a.customerName, QStringLiteral("散客"));
    EXPECT_TRUE(a.petName.isEmpty());
    EXPECT_FALSE(a.visitId.has_value());
}

TEST_F(ExperienceShopTest, RetailSettlementLowersGoodsStockAndChargesTheDiscountedAmount) {
    const SaleOrder bill = settle(retailBill({{"p1", 1}, {"p4", 1}, {"p1", 2}}, customer("m1")));
    // 18900 earns 945, 1800 nothing, 37800 earns 1890.
    EXPECT_EQ(bill.payPrice, 58500 - 945 - 1890);
    // Both p1 lines count, 1 + 2, which takes the stock from 36 to 33.
    EXPECT_EQ(product("p1").stock, 33);
    EXPECT_EQ(product("p4").stock, 85);
    EXPECT_EQ(product("p2").stock, 28);
    EXPECT_EQ(snapshot()->paidAmount, 22500 + bill.payPrice);
}

TEST_F(ExperienceShopTest, RefusalsComeInOrderAndChangeNothing) {
    // The quote is made for m1 and the request then names m4, so the lines agree and only the
    // customer differs.
    const auto stale = [this](SettleRequest request) {
        request.quote = experienceQuote(request.lines, customer("m1"), std::nullopt, clock->now());
        request.customer = customer("m4");
        return request;
    };
    struct Case {
        const char* name;
        // Builds the request when the case runs, so the quote is made at that point.
        std::function<SettleRequest()> request;
        QString failure;
    };
    const std::vector<Case> cases = {
        {"unknown customer",
         [&] {
             auto r = retailBill({{"p1", 1}}, customer("m1"));
             r.customer->id = QStringLiteral("m9");
             return r;
         },
         QStringLiteral("宠主档案不存在。")},
        {"unknown pet",
         [&] {
             auto r = visitBill("v1");
             r.pet->id = QStringLiteral("pet9");
             return r;
         },
         QStringLiteral("宠物档案不存在。")},
        {"pet of another owner",
         [&] {
             auto r = visitBill("v1");
             r.pet = pet("pet3");
             return r;
         },
         kCartPetOwnerMismatch},
        {"quote of another customer",
         [&] {
             return stale(retailBill({{"p1", 1}}));
         },
         QStringLiteral("账单内容已变化或报价已过期，请重新核对。")},
        {"unsupported method",
         [&] {
             return retailBill({{"p1", 1}}, std::nullopt, QStringLiteral("银联"));
         },
         QStringLiteral("请选择受支持的体验支付方式。")},
        {"tampered amounts",
         [&] {
             auto r = retailBill({{"p1", 1}}, customer("m1"));
             // The changed quote adds up in itself, 18900 less 0, but not against the shop's own
             // sum for m1, which is 18900 less 945.
             r.quote.discount = 0;
             r.quote.payable = r.quote.subtotal;
             return r;
         },
         QStringLiteral("报价金额不一致，请重新核对。")},
        {"stock over two lines",
         [&] {
             // Five and four each fit the stock of 8, but together they need 9, so the quantities
             // of one product must be added up over the lines.
             return retailBill({{"p5", 5}, {"p5", 4}});
         },
         QStringLiteral("原味豆腐猫砂库存不足，请重新选择。")},
        {"sourced line without source visit",
         [&] {
             auto r = visitBill("v1");
             r.sourceVisitId.reset();
             return r;
         },
         QStringLiteral("原单状态或宠主关联已变化。")},
        {"visit not at billing",
         [&] {
             auto r = visitBill("v1");
             r.sourceVisitId = QStringLiteral("v3");
             return r;
         },
         QStringLiteral("原单状态或宠主关联已变化。")},
        {"charges left out",
         [&] {
             auto r = visitBill("v1");
             r.lines.removeLast();
             // The quote is made again for the shorter list, so it matches its lines and the
             // request gets as far as the comparison with the visit's charges.
             r.quote = experienceQuote(r.lines, r.customer, r.pet, clock->now());
             return r;
         },
         QStringLiteral("原单费用不完整或被更改。")},
        {"charges reordered",
         [&] {
             auto r = visitBill("v1");
             r.lines.swapItemsAt(0, 1);
             r.quote = experienceQuote(r.lines, r.customer, r.pet, clock->now());
             return r;
         },
         QStringLiteral("原单费用不完整或被更改。")},
        {"price changed",
         [&] {
             auto r = retailBill({{"p4", 1}});
             // The new quote agrees with the price of 1, so only the comparison with the shop's
             // product record can catch it.
             r.lines[0].product.price = 1;
             r.quote = experienceQuote(r.lines, r.customer, r.pet, clock->now());
             return r;
         },
         QStringLiteral("商品资料已变化，请重新选择。")},
        {"discount flag changed",
         [&] {
             auto r = retailBill({{"p4", 1}});
             // No new quote is needed: without a customer there is no discount, so the flag
             // changes no amount. The product record is still compared on it.
             r.lines[0].product.memberDiscount = true;
             return r;
         },
         QStringLiteral("商品资料已变化，请重新选择。")},
    };
    const StoreSnapshotPtr before = snapshot();
    for (const Case& c : cases) {
        EXPECT_EQ(settleFailure(c.request()), c.failure) << c.name;
    }
    const StoreSnapshotPtr after = snapshot();
    EXPECT_EQ(after->orders.size(), before->orders.size());
    EXPECT_EQ(byId(after->products, QStringLiteral("p5")).stock, 8);
    EXPECT_EQ(byId(after->visits, QStringLiteral("v1")).stage, VisitStage::billing);
    const SaleOrder next =
        settle(retailBill({{"p4", 1}}, std::nullopt, QStringLiteral("现金"), QStringLiteral("op-n")));
    EXPECT_EQ(next.id, QStringLiteral("EXP-101")) << "no refusal moved the counter";
}

TEST_F(ExperienceShopTest, QuoteExpiresAfterThreeHundredSeconds) {
    const SettleRequest request = retailBill({{"p1", 1}});
    clock->advanceSeconds(300);
    SettleRequest onTime = request;
    EXPECT_EQ(settle(onTime).payPrice, 18900);
    // A separate operation id is needed, since the default one is already settled and would not
    // reach the expiry check. This quote is made after the first wait, so its own 300 seconds
    // start here: exactly 300 still passes, and one millisecond more is refused.
    SettleRequest late =
        retailBill({{"p1", 1}}, std::nullopt, QStringLiteral("微信"), QStringLiteral("op-late"));
    clock->advanceMilliseconds(300001);
    EXPECT_EQ(settleFailure(late), QStringLiteral("账单内容已变化或报价已过期，请重新核对。"));
}

// An id missing from the shop's products ends in an exception of the standard library, not in a
// refusal with a message for the user. The quote is made again so that it fits the changed line,
// and no order is booked.
TEST_F(ExperienceShopTest, UnknownProductIsNotARefusal) {
    SettleRequest request = retailBill({{"p1", 1}});
    request.lines[0].product.id = QStringLiteral("p99");
    request.quote = experienceQuote(request.lines, request.customer, request.pet, clock->now());
    EXPECT_THROW(runTask(shop->settle(request)), std::out_of_range);
    EXPECT_EQ(snapshot()->orders.size(), 2);
}
