/*
 * Drives the commands of the experience shop other than settling: moving a visit between stages,
 * booking, dispensing, refunding and closing a follow-up. A command runs as a task against a shop
 * with known records and a clock the test controls, and its effect is then read from the result or
 * from a new snapshot. Dispensing depends on an earlier settlement, so those tests settle the bill
 * of v1 first. Requests with several faults show which check answers first.
 */
#include "experience_shop_fixture.h"

using testing_support::failureOf;
using testing_support::runTask;

namespace {
const QString kPharmacist = QStringLiteral("药房药师");
const QString kOperator = QStringLiteral("EXP-OP-1");
} // namespace

// A caller passes the version it last saw, and a successful move raises it by one, here from 0 to
// 1.
TEST_F(ExperienceShopTest, TransitionFollowsTheVersionAndTheAllowedMoves) {
    const Visit moved = runTask(shop->transition(QStringLiteral("v4"), 0, VisitStage::consulting));
    EXPECT_EQ(moved.version, 1);
    EXPECT_EQ(moved.stage, VisitStage::consulting);
    EXPECT_EQ(visit("v4").version, 1);
    // Version 0 is out of date after the first move. Going from consulting to consulting is not
    // allowed either, yet the version message comes out, so the version is checked before the
    // move.
    EXPECT_EQ(failureOf(shop->transition(QStringLiteral("v4"), 0, VisitStage::consulting)).message(),
              QStringLiteral("预约状态已变化，请刷新后重试。"));
    EXPECT_EQ(failureOf(shop->transition(QStringLiteral("v2"), 0, VisitStage::cancelled)).message(),
              QStringLiteral("当前状态不允许此操作。"));
    EXPECT_EQ(failureOf(shop->transition(QStringLiteral("v9"), 0, VisitStage::waiting)).message(),
              QStringLiteral("预约记录不存在。"));

    // Every move from every stage, each on a fresh visit brought to that stage.
    const QList<std::pair<VisitStage, QList<VisitStage>>> allowed = {
        {VisitStage::booked, {VisitStage::waiting, VisitStage::cancelled}},
        {VisitStage::waiting, {VisitStage::consulting, VisitStage::cancelled}},
        {VisitStage::consulting, {VisitStage::treating, VisitStage::billing}},
        {VisitStage::treating, {VisitStage::billing}},
        {VisitStage::billing, {}},
        {VisitStage::cancelled, {}},
    };
    // The longest way through the stages. Cancelled is not on it and is reached straight from
    // booked.
    const QList<VisitStage> road = {VisitStage::waiting, VisitStage::consulting, VisitStage::treating,
                                    VisitStage::billing};
    for (const auto& [from, targets] : allowed) {
        for (VisitStage to : kVisitStages) {
            // A new shop for each pair, because an accepted move would leave v6 in another stage
            // for the next target.
            auto fresh = std::make_shared<ExperienceShopRepository>(clock);
            qint64 version = 0;
            const QString id = QStringLiteral("v6"); // booked
            if (from == VisitStage::cancelled) {
                runTask(fresh->transition(id, version++, VisitStage::cancelled));
            }
            for (VisitStage step : road) {
                if (from == VisitStage::booked || from == VisitStage::cancelled) {
                    break;
                }
                // The current version is passed and then raised, in step with the shop. For
                // treating the calls pass 0, 1 and 2, which leaves 3 for the move under test; a
                // wrong count would give the version message instead.
                runTask(fresh->transition(id, version++, step));
                if (step == from) {
                    break;
                }
            }
            const QString expected =
                targets.contains(to) ? QString() : QStringLiteral("当前状态不允许此操作。");
            EXPECT_EQ(failureText([&] { runTask(fresh->transition(id, version, to)); }), expected)
                << label(from).toStdString() << " -> " << label(to).toStdString();
        }
    }
}

// A service lasts 90 minutes, so two starts of one employee must lie at least 90 minutes apart.
// 09:01 is 89 minutes before 10:30 and clashes, while 09:00 just fits. The last start is 18:30,
// which ends at 20:00; 18:31 would run past closing. 07:59 is outside opening hours as well, but
// the past time is reported first. 08:59 is tried on the next day, where it is sure to be in the
// future.
TEST_F(ExperienceShopTest, GroomingBookingWithinOpeningHoursAndWithoutClash) {
    // st2 serves v3 at 10:30 and v5 at 14:00.
    const std::vector<std::pair<QDateTime, QString>> cases = {
        {today(12, 0), {}},  // exactly 90 minutes after 10:30
        {today(15, 30), {}}, // exactly 90 minutes after 14:00
        {today(18, 30), {}}, // the last start
        {today(9, 0), {}},   // exactly 90 minutes before 10:30
        {today(9, 1), QStringLiteral("该员工在此时段已有服务，请选择其他时间。")},
        {today(12, 31), QStringLiteral("该员工在此时段已有服务，请选择其他时间。")},
        {today(12, 30, 30), QStringLiteral("该员工在此时段已有服务，请选择其他时间。")}, // 89.5 minutes: 89
        {today(11, 59), QStringLiteral("该员工在此时段已有服务，请选择其他时间。")},
        {today(18, 31), QStringLiteral("请选择营业时间 09:00～20:00 内可完成的90分钟服务时段。")},
        {today(19, 0), QStringLiteral("请选择营业时间 09:00～20:00 内可完成的90分钟服务时段。")},
        {today(8, 59).addDays(1), QStringLiteral("请选择营业时间 09:00～20:00 内可完成的90分钟服务时段。")},
        {today(7, 59), QStringLiteral("预约时间须晚于当前时间。")},
    };
    for (const auto& [time, failure] : cases) {
        // Bookings accepted earlier in the table must not count: one kept at 12:00 would itself
        // clash with 12:31 and hide the check against 14:00.
        auto fresh = std::make_shared<ExperienceShopRepository>(clock);
        const ScheduleRequest request{customer("m1"), QStringLiteral("洗澡"), pet("pet2"),
                                      product("s1"),  staff("st2"),           time};
        EXPECT_EQ(failureText([&] { runTask(fresh->schedule(request)); }), failure)
            << time.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(ExperienceShopTest, BookingBuildsTheVisitFromTheShopsRecords) {
    // Only the id of the passed customer counts. The outdated name must not reach the visit, which
    // takes the name from the shop's own record.
    Customer stale = customer("m1");
    stale.name = QStringLiteral("旧名字");
    const Visit booked = runTask(shop->schedule(
        {stale, QStringLiteral("怕吹风"), pet("pet2"), product("s1"), staff("st2"), today(16, 30)}));
    EXPECT_EQ(booked.id, QStringLiteral("EXP-V-101"));
    EXPECT_EQ(booked.customerId, QStringLiteral("m1"));
    EXPECT_EQ(booked.ownerName, QStringLiteral("顾清禾"));
    EXPECT_EQ(booked.petId, QStringLiteral("pet2"));
    EXPECT_EQ(booked.petName, QStringLiteral("可乐"));
    EXPECT_EQ(booked.species, QStringLiteral("DOG"));
    EXPECT_EQ(booked.serviceName, QStringLiteral("小型犬精致洗护"));
    EXPECT_EQ(booked.staffName, QStringLiteral("叶青岚"));
    EXPECT_EQ(booked.note, QStringLiteral("怕吹风"));
    EXPECT_EQ(booked.source, QStringLiteral("门店预约"));
    EXPECT_EQ(booked.stage, VisitStage::booked);
    EXPECT_EQ(booked.version, 0);
    // The booked service becomes the first charge. It has no source reference, unlike a line that
    // comes from a visit's bill.
    ASSERT_EQ(booked.charges.size(), 1);
    EXPECT_EQ(booked.charges.first().product.id, QStringLiteral("s1"));
    EXPECT_FALSE(booked.charges.first().sourceRef.has_value());
    EXPECT_EQ(snapshot()->visits.last().id, booked.id);

    // A second booking of st2 right after the first clashes with it.
    EXPECT_EQ(failureOf(shop->schedule(
                            {customer("m4"), {}, pet("pet5"), product("s2"), staff("st2"), today(17, 0)}))
                  .message(),
              QStringLiteral("该员工在此时段已有服务，请选择其他时间。"));
    // A cancelled visit frees its slot.
    runTask(shop->transition(QStringLiteral("v5"), 0, VisitStage::cancelled));
    EXPECT_NO_THROW(runTask(
        shop->schedule({customer("m4"), {}, pet("pet5"), product("s2"), staff("st2"), today(14, 0)})));
}

// The lookups run customer, pet, staff, product; then come the pet's owner, the kind of service
// and the groomer. The early requests carry several unknown ids so that the order shows: with
// staff st9 and product x both unknown, the staff message wins. The final count of six visits
// shows that no refusal left a booking behind.
TEST_F(ExperienceShopTest, BookingRefusalsInOrder) {
    const auto request = [this](const char* customerId, const char* petId, const char* productId,
                                const char* staffId) {
        // Only the ids are replaced, and the other fields keep their valid values, so a refusal
        // must come from looking up the id.
        ScheduleRequest r{customer("m1"), {}, pet("pet2"), product("s1"), staff("st2"), today(12, 0)};
        r.customer.id = QString::fromLatin1(customerId);
        r.pet.id = QString::fromLatin1(petId);
        r.product.id = QString::fromLatin1(productId);
        r.staff.id = QString::fromLatin1(staffId);
        return r;
    };
    const std::vector<std::pair<ScheduleRequest, QString>> cases = {
        {request("m9", "pet9", "x", "st9"), QStringLiteral("宠主档案不存在。")},
        {request("m1", "pet9", "x", "st9"), QStringLiteral("宠物档案不存在。")},
        {request("m1", "pet2", "x", "st9"), QStringLiteral("员工档案不存在。")},
        {request("m1", "pet2", "x", "st2"), QStringLiteral("项目资料不存在。")},
        {request("m1", "pet3", "c1", "st1"), QStringLiteral("请选择该宠主的宠物。")},
        {request("m1", "pet2", "c1", "st1"),
         QStringLiteral("体验预约支持洗护项目，诊疗挂号需使用排班号源。")},
        {request("m1", "pet2", "p1", "st2"),
         QStringLiteral("体验预约支持洗护项目，诊疗挂号需使用排班号源。")},
        {request("m1", "pet2", "s1", "st1"), QStringLiteral("请选择在岗美容师。")},
    };
    for (const auto& [r, failure] : cases) {
        EXPECT_EQ(failureOf(shop->schedule(r)).message(), failure);
    }
    EXPECT_EQ(snapshot()->visits.size(), 6);
}

TEST_F(ExperienceShopTest, DispensingNeedsAPaidReviewedTaskAndTheRightDrug) {
    // The blanks around the drug code and batch number are deliberate: this same request succeeds
    // further down, so both are trimmed before they are compared.
    const DispenseRequest rx1{
        QStringLiteral("  EXP-RX-001 "), QStringLiteral(" EXP202611"), kOperator, 1, kPharmacist,
        QStringLiteral("EXP-RX-1")};
    EXPECT_EQ(failureOf(shop->dispense(rx1)).message(), QStringLiteral("尚未完成结算，或账单已退费。"));

    settle(visitBill("v1"));
    // Moves the clock off the moment of payment, so the dispensing time checked below cannot be
    // the payment time by chance.
    clock->advanceSeconds(60);
    // Settling v1 does not link EXP-RX-2 to a bill, yet that task is refused for its missing
    // review, so the review is checked before the payment. A wrong code, batch or quantity shares
    // one message.
    const std::vector<std::pair<std::function<void(DispenseRequest&)>, QString>> refusals = {
        {[](DispenseRequest& r) {
             // Both role and task are wrong, and the role message shows that the role is checked
             // before the task is looked up.
             r.role = QStringLiteral("前台收银");
             r.taskId = QStringLiteral("none");
         },
         QStringLiteral("仅药房药师岗位可以执行体验发药。")},
        {[](DispenseRequest& r) { r.operatorId = QStringLiteral("EXP-DOCTOR-1"); },
         QStringLiteral("仅药房药师岗位可以执行体验发药。")},
        {[](DispenseRequest& r) { r.taskId = QStringLiteral("EXP-RX-9"); },
         QStringLiteral("发药任务不存在。")},
        {[](DispenseRequest& r) { r.taskId = QStringLiteral("EXP-RX-2"); },
         QStringLiteral("处方尚未审核，禁止发药。")},
        {[](DispenseRequest& r) { r.quantity = 2; },
         QStringLiteral("药品条码、批号或数量不匹配，请重新核对。")},
        {[](DispenseRequest& r) { r.batchNo = QStringLiteral("EXP202612"); },
         QStringLiteral("药品条码、批号或数量不匹配，请重新核对。")},
        {[](DispenseRequest& r) { r.drugCode = QStringLiteral("EXP-RX-002"); },
         QStringLiteral("药品条码、批号或数量不匹配，请重新核对。")},
    };
    for (const auto& [change, failure] : refusals) {
        DispenseRequest r = rx1;
        change(r);
        EXPECT_EQ(failureOf(shop->dispense(r)).message(), failure);
    }
    EXPECT_EQ(product("rx1").stock, 20);

    runTask(shop->dispense(rx1));
    EXPECT_EQ(product("rx1").stock, 19);
    EXPECT_EQ(task("EXP-RX-1").dispensedAt, clock->now());
    EXPECT_EQ(task("EXP-RX-1").dispensedBy, kOperator);
    EXPECT_TRUE(task("EXP-RX-1").orderId.has_value());
    EXPECT_EQ(failureOf(shop->dispense(rx1)).message(), QStringLiteral("该任务已发药，请勿重复执行。"));
}

TEST_F(ExperienceShopTest, NoDispensingOnARefundedBillOrAnExpiredBatch) {
    const DispenseRequest rx1{
        QStringLiteral("EXP-RX-001"), QStringLiteral("EXP202611"), kOperator, 1, kPharmacist,
        QStringLiteral("EXP-RX-1")};
    const SaleOrder bill = settle(visitBill("v1"));
    // One millisecond past the expiry is enough for a refusal.
    clock->set(task("EXP-RX-1").expiresAt.addMSecs(1));
    EXPECT_EQ(failureOf(shop->dispense(rx1)).message(), QStringLiteral("当前批次已过期，禁止发药。"));

    // The clock still stands past the expiry, but after the refund the payment message comes out,
    // so payment is checked before the batch date.
    runTask(shop->refund(bill.id));
    EXPECT_EQ(failureOf(shop->dispense(rx1)).message(), QStringLiteral("尚未完成结算，或账单已退费。"));
    EXPECT_EQ(task("EXP-RX-1").orderId, bill.id) << "the task keeps its refunded bill";
    EXPECT_EQ(visit("v1").stage, VisitStage::completed);
}

TEST_F(ExperienceShopTest, RefundKeepsThePaidFigureAndIsHarmlessToRepeat) {
    // The refund is the whole paid amount and is written beside it. Repeating it gives the same
    // 18900, not a second refund on top.
    const SaleOrder refunded = runTask(shop->refund(QStringLiteral("exp-o1")));
    EXPECT_EQ(refunded.refundPrice, 18900);
    EXPECT_EQ(refunded.statusText, QStringLiteral("体验已退费"));
    EXPECT_EQ(refunded.payPrice, 18900);
    EXPECT_EQ(refunded.no, QStringLiteral("EXP202611210001"));
    EXPECT_EQ(product("p1").stock, 36) << "stock is not restored";
    const SaleOrder again = runTask(shop->refund(QStringLiteral("exp-o1")));
    EXPECT_EQ(again.refundPrice, 18900);
    EXPECT_EQ(again.statusText, QStringLiteral("体验已退费"));
    EXPECT_EQ(failureOf(shop->refund(QStringLiteral("EXP-999"))).message(),
              QStringLiteral("原体验账单不存在。"));

    // The new bill adds 1800 to the 22500 the shop starts with and is placed first, which moves
    // exp-o1 from position 0 to 1.
    settle(retailBill({{"p4", 1}}));
    const StoreSnapshotPtr after = snapshot();
    EXPECT_EQ(after->paidAmount, 22500 + 1800) << "refunded bills still count as paid";
    EXPECT_EQ(after->paidOrders, 3);
    EXPECT_EQ(after->orders.at(1).id, QStringLiteral("exp-o1")) << "refunded in place";
}

TEST_F(ExperienceShopTest, FollowUpResultIsTrimmedAndRequired) {
    // The id f9 is unknown as well, so the blank result is refused before the task is looked up.
    EXPECT_EQ(failureOf(shop->completeFollowUp(QStringLiteral("f9"), QStringLiteral("  \t "))).message(),
              QStringLiteral("请记录实际回访结果。"));
    EXPECT_EQ(failureOf(shop->completeFollowUp(QStringLiteral("f9"), QStringLiteral("已回访"))).message(),
              QStringLiteral("回访任务不存在。"));
    runTask(shop->completeFollowUp(QStringLiteral("f2"), QStringLiteral("  已预约下周接种  ")));
    FollowUp done = byId(snapshot()->followUps, QStringLiteral("f2"));
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.result, QStringLiteral("已预约下周接种"));
    EXPECT_EQ(done.dueAt, today(15, 0));
    // A task that is already done can be completed again, and the later result replaces the
    // earlier one.
    runTask(shop->completeFollowUp(QStringLiteral("f2"), QStringLiteral("已接种")));
    EXPECT_EQ(byId(snapshot()->followUps, QStringLiteral("f2")).result, QStringLiteral("已接种"));
    EXPECT_FALSE(byId(snapshot()->followUps, QStringLiteral("f1")).done);
}
