/*
 * Checks the store's value records by building them in memory and comparing fields, with no
 * service, database or window behind them. Much of it turns on copying: a changed record comes
 * back as a new value, and the one it was made from must still read as before. The rest fixes the
 * texts shown for enum values and raw hospital status strings, and what an absent value means as
 * against zero or empty. No state passes from one test to the next, so they can run in any order.
 */
#include "failure_text.h"

#include "domain/entities/held_cart.h"
#include "domain/entities/hospital_appointment.h"
#include "domain/entities/hospital_queue.h"
#include "domain/entities/pharmacy_task.h"
#include "domain/entities/store_snapshot.h"
#include "domain/entities/visit.h"

#include <gtest/gtest.h>

namespace {

// Builds a retail product in which only the stock varies. An empty optional and 0 are different
// inputs here: the first means that no stock figure is known, the second that nothing is left.
Product food(std::optional<int> stock) {
    return Product{QStringLiteral("p1"),
                   QStringLiteral("全价鲜肉猫粮"),
                   {},
                   {},
                   {},
                   {},
                   {},
                   18900,
                   stock,
                   ItemKind::retail,
                   true};
}

} // namespace

// Compares whole lists, so a kind or stage that is added, dropped or moved in the arrays fails
// here even if its own label is right.
TEST(StoreEntities, LabelsOfKindsAndStagesInTheirOrder) {
    QStringList kinds;
    for (ItemKind kind : kItemKinds) {
        kinds << label(kind);
    }
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("零售商品"), QStringLiteral("诊疗项目"), QStringLiteral("药品费用"),
                           QStringLiteral("检验检查"), QStringLiteral("美容洗护")}));
    QStringList stages;
    for (VisitStage stage : kVisitStages) {
        stages << label(stage);
    }
    EXPECT_EQ(stages,
              (QStringList{QStringLiteral("待到店"), QStringLiteral("候诊中"), QStringLiteral("接诊中"),
                           QStringLiteral("服务中"), QStringLiteral("待结算"), QStringLiteral("已完成"),
                           QStringLiteral("已取消")}));
    // Together these two checks cover the five kinds labelled above: three are medical, two are
    // not.
    EXPECT_TRUE(isMedical(ItemKind::medicine) && isMedical(ItemKind::consultation) &&
                isMedical(ItemKind::examination));
    EXPECT_FALSE(isMedical(ItemKind::retail) || isMedical(ItemKind::grooming));
}

TEST(StoreEntities, WithStageRaisesTheVersionAndKeepsEverythingElse) {
    Visit visit;
    visit.id = QStringLiteral("v1");
    visit.time = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    visit.version = 4;
    visit.charges = {CartLine{food(36), 2, QStringLiteral("v1")}};
    // The targets include billing, the stage the visit already has, so a move to the same stage
    // must also raise the version from 4 to 5.
    for (VisitStage target : kVisitStages) {
        visit.stage = VisitStage::billing;
        const Visit moved = visit.withStage(target);
        EXPECT_EQ(moved.version, 5);
        EXPECT_EQ(moved.stage, target);
        EXPECT_EQ(moved.id, visit.id);
        EXPECT_EQ(moved.time, visit.time);
        // A fatal check, because first() on an empty list is not allowed.
        ASSERT_EQ(moved.charges.size(), 1);
        EXPECT_EQ(moved.charges.first().quantity, 2);
        EXPECT_EQ(visit.version, 4) << "the old record stays as it was";
    }
}

TEST(StoreEntities, PharmacyTaskCopyNeverClearsAField) {
    PharmacyTask task;
    task.id = QStringLiteral("EXP-RX-1");
    task.quantity = 1;
    // A copy without changes must leave the empty optionals empty and not fill them with default
    // values.
    const PharmacyTask same = task.copy();
    EXPECT_EQ(same.id, task.id);
    EXPECT_FALSE(same.orderId || same.dispensedAt || same.dispensedBy);

    const QDateTime at(QDate(2026, 3, 1), QTime(10, 0));
    const PharmacyTask dispensed = task.copy(
        {.orderId = QStringLiteral("EXP-101"), .dispensedAt = at, .dispensedBy = QStringLiteral("EXP-OP-1")});
    // Only orderId is named, so the other members of the argument stay empty, and an empty member
    // means "keep the old value".
    const PharmacyTask relinked = dispensed.copy({.orderId = QStringLiteral("EXP-102")});
    EXPECT_EQ(relinked.orderId, QStringLiteral("EXP-102"));
    EXPECT_EQ(relinked.dispensedAt, at);
    EXPECT_EQ(relinked.dispensedBy, QStringLiteral("EXP-OP-1"));
    // An explicit nullopt looks the same to copy() as a member left out, so EXP-101 stays. A
    // caller therefore cannot clear a field this way.
    EXPECT_EQ(dispensed.copy({.orderId = std::nullopt}).orderId, QStringLiteral("EXP-101"));
}

TEST(StoreEntities, NoStockIsNeverShortAndZeroStockIs) {
    // Without a stock figure even a million pieces do not count as short.
    EXPECT_FALSE(food(std::nullopt).isShortOf(1000000));
    EXPECT_TRUE(food(0).isShortOf(1));
    // The limit itself is enough: 3 in stock covers 3, and only the fourth piece makes it short.
    EXPECT_FALSE(food(3).isShortOf(3));
    EXPECT_TRUE(food(3).isShortOf(4));
}

TEST(StoreEntities, HeldCartKeepsTheLinesItWasMadeWith) {
    QList<CartLine> cart{CartLine{food(36), 1, std::nullopt}};
    const HeldCart held{QStringLiteral("H-1"), QDateTime::currentDateTime(), cart, std::nullopt, std::nullopt,
                        std::nullopt};
    // QList shares its data until one side writes. Both this write and the append must therefore
    // change the cart alone and leave the held list at one line of quantity 1.
    cart[0].quantity = 7;
    cart.append(CartLine{food(36), 2, std::nullopt});
    ASSERT_EQ(held.lines.size(), 1);
    EXPECT_EQ(held.lines.first().quantity, 1);
}

TEST(StoreEntities, EmptySnapshotHoldsNothing) {
    const StoreSnapshotPtr empty = emptyStoreSnapshot();
    EXPECT_TRUE(empty->products.isEmpty() && empty->visits.isEmpty() && empty->orders.isEmpty() &&
                empty->hospitalAppointments.isEmpty() && empty->queue.isEmpty());
    EXPECT_TRUE(empty->unavailable.isEmpty() && empty->visitCounts.isEmpty());
    EXPECT_TRUE(empty->metricDescription.isEmpty());
    // The totals are optionals: an empty snapshot says "not known", which is not the same as a
    // total of 0.
    EXPECT_FALSE(empty->paidAmount || empty->paidOrders || empty->visitTotal || empty->appointmentTotal);
    // Compares the pointers, not the contents. The first snapshot is still held here, so the
    // second cannot happen to get the same address.
    EXPECT_NE(emptyStoreSnapshot(), empty) << "each load is a snapshot of its own";
}

TEST(StoreEntities, UnavailableModulesKeepTheirInsertionOrder) {
    InsertionOrderedMap<QString> unavailable;
    unavailable.insert(QStringLiteral("shift"), QStringLiteral("a"));
    unavailable.insert(QStringLiteral("cashier"), QStringLiteral("b"));
    // A repeated key replaces the value but keeps its first place: "shift" stays ahead of
    // "cashier" and now reads "c".
    unavailable.insert(QStringLiteral("shift"), QStringLiteral("c"));
    EXPECT_EQ(unavailable.keys(), (QList<QString>{QStringLiteral("shift"), QStringLiteral("cashier")}));
    EXPECT_EQ(unavailable.value(QStringLiteral("shift")), QStringLiteral("c"));
    // A missing key gives an empty optional, so it can be told from a key stored with an empty
    // text.
    EXPECT_FALSE(unavailable.value(QStringLiteral("team")).has_value());
}

TEST(StoreEntities, HospitalStatusLabels) {
    // Matching is exact and case-sensitive: "hold" is as unknown as "PENDING". An unknown status
    // is shown with its raw text in the brackets, so that it can still be read off the screen.
    const std::vector<std::pair<const char*, QString>> appointments = {
        {"HOLD", QStringLiteral("待确认")},
        {"CONFIRMED", QStringLiteral("待到院")},
        {"CHECKED_IN", QStringLiteral("已到院")},
        {"CANCELLED", QStringLiteral("已取消")},
        {"EXPIRED", QStringLiteral("已过期")},
        {"NO_SHOW", QStringLiteral("未到院")},
        {"PENDING", QStringLiteral("未知状态（PENDING）")},
        {"hold", QStringLiteral("未知状态（hold）")},
    };
    for (const auto& [status, text] : appointments) {
        HospitalAppointment appointment;
        appointment.status = QString::fromLatin1(status);
        EXPECT_EQ(appointment.statusLabel(), text) << status;
    }
    // The queue has its own wording, so the two label functions cannot share one table: COMPLETED,
    // for one, reads as an archived record. An empty status leaves the brackets empty.
    const std::vector<std::pair<const char*, QString>> visits = {
        {"WAITING", QStringLiteral("候诊中")},       {"IN_CONSULTATION", QStringLiteral("接诊中")},
        {"COMPLETED", QStringLiteral("病历已归档")}, {"CANCELLED", QStringLiteral("已取消")},
        {"", QStringLiteral("未知状态（）")},
    };
    for (const auto& [status, text] : visits) {
        HospitalQueueEntry entry;
        entry.status = QString::fromLatin1(status);
        EXPECT_EQ(entry.statusLabel(), text) << status;
    }
}
