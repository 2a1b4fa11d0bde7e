/*
 * Pins the sample data a new shop starts with, the session it is used under, and how loading
 * behaves across midnight, for a foreign store and after commands. The expected values are written
 * out here as a second copy of the seed, so a change to the sample data has to be made in both
 * places. Tests that need one record use the fixture's lookups, while those that check counts or
 * order hold a snapshot.
 */
#include "experience_shop_fixture.h"

using testing_support::failureOf;
using testing_support::runTask;

TEST_F(ExperienceShopTest, FreshShopCountsAndFigures) {
    // One snapshot is held for the whole test, so all the counts and figures describe the same
    // moment.
    const StoreSnapshotPtr fresh = snapshot();
    EXPECT_EQ(fresh->products.size(), 13);
    EXPECT_EQ(fresh->customers.size(), 4);
    EXPECT_EQ(fresh->pets.size(), 5);
    EXPECT_EQ(fresh->staff.size(), 4);
    EXPECT_EQ(fresh->visits.size(), 6);
    EXPECT_EQ(fresh->orders.size(), 2);
    EXPECT_EQ(fresh->cages.size(), 6);
    EXPECT_EQ(fresh->followUps.size(), 3);
    EXPECT_EQ(fresh->pharmacyTasks.size(), 2);
    EXPECT_EQ(fresh->paidAmount, 22500);
    EXPECT_EQ(fresh->paidOrders, 2);
    EXPECT_EQ(fresh->metricDescription, QStringLiteral("体验门店示例数据，不代表实际经营情况"));
    // Joined in one expectation, so a failure says that one of the four is filled but not which.
    EXPECT_TRUE(fresh->unavailable.isEmpty() && fresh->queue.isEmpty() && fresh->visitCounts.isEmpty() &&
                fresh->hospitalAppointments.isEmpty());
    EXPECT_FALSE(fresh->visitTotal || fresh->appointmentTotal);
}

TEST_F(ExperienceShopTest, SeededCatalogue) {
    struct Row {
        const char* id;
        QString name;
        qint64 price;
        // Unset means that no stock is kept, which differs from a stock of 0. Here the grooming,
        // consultation and examination rows have none, while the medicine row is counted like the
        // retail goods.
        std::optional<int> stock;
        ItemKind kind;
        bool discount;
        QString barcode;
    };
    const std::vector<Row> rows = {
        {"p1", QStringLiteral("全价鲜肉猫粮"), 18900, 36, ItemKind::retail, true,
         QStringLiteral("6901234560011")},
        {"p2", QStringLiteral("低敏鸡肉犬粮"), 15900, 28, ItemKind::retail, true,
         QStringLiteral("6901234560028")},
        {"p3", QStringLiteral("鲜肉主食冻干"), 6900, 48, ItemKind::retail, true,
         QStringLiteral("6901234560035")},
        {"p4", QStringLiteral("猫咪鲜肉主食罐"), 1800, 86, ItemKind::retail, false,
         QStringLiteral("6901234560042")},
        {"p5", QStringLiteral("原味豆腐猫砂"), 3900, 8, ItemKind::retail, false,
         QStringLiteral("6901234560059")},
        {"p6", QStringLiteral("宠物温和清洁泡沫"), 4900, 24, ItemKind::retail, false,
         QStringLiteral("6901234560066")},
        {"p7", QStringLiteral("轻盈胸背牵引套装"), 8900, 16, ItemKind::retail, false,
         QStringLiteral("6901234560073")},
        {"p8", QStringLiteral("云朵逗猫玩具"), 2900, 32, ItemKind::retail, false,
         QStringLiteral("6901234560080")},
        {"s1", QStringLiteral("小型犬精致洗护"), 9800, std::nullopt, ItemKind::grooming, false,
         QStringLiteral("MV-SVC-001")},
        {"s2", QStringLiteral("猫咪安心洗护"), 16800, std::nullopt, ItemKind::grooming, false,
         QStringLiteral("MV-SVC-002")},
        {"c1", QStringLiteral("普通门诊诊查"), 5000, std::nullopt, ItemKind::consultation, false,
         QStringLiteral("MV-MED-001")},
        {"c2", QStringLiteral("血常规检查"), 12000, std::nullopt, ItemKind::examination, false,
         QStringLiteral("MV-LAB-001")},
        {"rx1", QStringLiteral("处方药品（演示）"), 3600, 20, ItemKind::medicine, false,
         QStringLiteral("EXP-RX-001")},
    };
    const QList<Product> products = snapshot()->products;
    // Asserted rather than expected, because the loop below reads a product for every row and
    // would run past the end of a shorter list.
    ASSERT_EQ(products.size(), qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Matched by position, not by id, so the order of the catalogue is pinned along with its
        // contents. Inserting a product in the middle makes every later row fail.
        const Product& p = products.at(qsizetype(i));
        EXPECT_EQ(p.id, QString::fromLatin1(rows[i].id));
        EXPECT_EQ(p.name, rows[i].name) << rows[i].id;
        EXPECT_EQ(p.price, rows[i].price) << rows[i].id;
        EXPECT_EQ(p.stock, rows[i].stock) << rows[i].id;
        EXPECT_EQ(p.kind, rows[i].kind) << rows[i].id;
        EXPECT_EQ(p.memberDiscount, rows[i].discount) << rows[i].id;
        EXPECT_EQ(p.barcode, rows[i].barcode) << rows[i].id;
    }
    const Product p1 = products.first();
    EXPECT_EQ(p1.category, QStringLiteral("猫咪主粮"));
    EXPECT_EQ(p1.spec, QStringLiteral("鸡肉配方 · 1.5kg"));
    EXPECT_EQ(p1.artKey, QStringLiteral("cat_food"));
    EXPECT_EQ(p1.badge, QStringLiteral("门店热卖"));
    EXPECT_TRUE(product("p2").badge.isEmpty());
    EXPECT_EQ(product("rx1").category, QStringLiteral("药房"));
}

TEST_F(ExperienceShopTest, SeededPeopleVisitsOrdersAndTasks) {
    const StoreSnapshotPtr fresh = snapshot();
    EXPECT_EQ(customer("m4").balance, 120000);
    EXPECT_EQ(customer("m1").tags, (QStringList{QStringLiteral("多宠家庭"), QStringLiteral("洗护常客")}));
    EXPECT_EQ(pet("pet1").caution, QStringLiteral("对鸡肉敏感，服务前请核对"));
    EXPECT_EQ(pet("pet4").ownerId, QStringLiteral("m3"));
    EXPECT_EQ(staff("st2").roleCode, QStringLiteral("美容师"));
    EXPECT_EQ(staff("st2").adminUserId, QStringLiteral("EXP-GROOMER-1"));
    for (const StaffMember& member : fresh->staff) {
        EXPECT_EQ(member.status, QStringLiteral("在岗"));
    }

    const std::vector<std::tuple<const char*, QTime, VisitStage, qint64>> visits = {
        {"v1", QTime(9, 30), VisitStage::billing, 20600},  {"v2", QTime(10, 0), VisitStage::consulting, 0},
        {"v3", QTime(10, 30), VisitStage::treating, 9800}, {"v4", QTime(11, 0), VisitStage::waiting, 0},
        {"v5", QTime(14, 0), VisitStage::booked, 16800},   {"v6", QTime(16, 0), VisitStage::booked, 0},
    };
    // The last column is the sum of price times quantity over the visit's charges. For v1 it is
    // 20600, the same as one each of c1, c2 and rx1 at catalogue prices: 5000 + 12000 + 3600. A
    // visit without charges skips the inner loop and sums to 0.
    for (const auto& [id, time, stage, charged] : visits) {
        const Visit v = visit(id);
        EXPECT_EQ(v.time, QDateTime(QDate(2026, 3, 2), time)) << id;
        EXPECT_EQ(v.stage, stage) << id;
        // A transition is called with a version, so the test that moves v4 passes 0 and relies on
        // this start value.
        EXPECT_EQ(v.version, 0) << id;
        qint64 sum = 0;
        for (const CartLine& charge : v.charges) {
            sum += charge.product.price * charge.quantity;
            // Each charge points back to its own visit, and the visit's lines are what the fixture
            // copies into a cashier bill.
            EXPECT_EQ(charge.sourceRef, v.id) << id;
            EXPECT_EQ(charge.quantity, 1) << id;
        }
        EXPECT_EQ(sum, charged) << id;
    }
    EXPECT_EQ(visit("v5").source, QStringLiteral("小程序预约"));
    EXPECT_EQ(visit("v6").source, QStringLiteral("电话预约"));
    EXPECT_EQ(visit("v1").note, QStringLiteral("已审核处方，结算后请到药房核对发药。"));

    // Guards the reads at positions 0 and 1 below.
    ASSERT_EQ(fresh->orders.size(), 2);
    const SaleOrder first = fresh->orders.at(0);
    EXPECT_EQ(first.id, QStringLiteral("exp-o1"));
    EXPECT_EQ(first.no, QStringLiteral("EXP202611210001"));
    EXPECT_EQ(first.paymentLabel, QStringLiteral("体验微信"));
    // Seeded times are set hours of the shop's day, not offsets from the moment it was made. With
    // the clock at 08:00, this payment at 09:12 lies ahead of now.
    EXPECT_EQ(first.payTime, today(9, 12));
    EXPECT_TRUE(first.detailed);
    EXPECT_EQ(fresh->orders.at(1).lines.first().quantity, 2);
    EXPECT_EQ(fresh->orders.at(1).paymentLabel, QStringLiteral("体验现金"));

    // Both expiries count whole days from noon of the shop's day, 365 for the first task and 180
    // for the second.
    EXPECT_EQ(task("EXP-RX-1").expiresAt, today(12, 0).addDays(365));
    EXPECT_EQ(task("EXP-RX-2").expiresAt, today(12, 0).addDays(180));
    EXPECT_FALSE(task("EXP-RX-2").reviewed);
    EXPECT_FALSE(task("EXP-RX-1").orderId.has_value());
    EXPECT_EQ(fresh->followUps.at(1).dueAt, today(15, 0));
    EXPECT_EQ(fresh->cages.at(3).plan, QStringLiteral("明日 18:00 离店"));
}

TEST_F(ExperienceShopTest, SessionIsTheExperienceOne) {
    const SessionPtr session = ExperienceShopRepository::session();
    EXPECT_TRUE(session->isExperience());
    EXPECT_EQ(session->operatorIdentity().id, QStringLiteral("EXP-OP-1"));
    EXPECT_EQ(session->operatorIdentity().displayName, QStringLiteral("宋小米"));
    EXPECT_EQ(session->operatorIdentity().role, QStringLiteral("前台收银"));
    // The whole set is compared, so one permission more would fail as surely as a missing one.
    EXPECT_EQ(session->permissions(), QSet<QString>{QStringLiteral("experience")});
    EXPECT_FALSE(session->has(u"movik:cashier:query"));
    // The fixture takes the first store of this session for every load, so an empty list would
    // break all the tests built on it.
    ASSERT_EQ(session->stores().size(), 1);
    const StoreIdentity store = session->stores().first();
    EXPECT_EQ(store.id, QStringLiteral("EXP-STORE-1"));
    EXPECT_EQ(store.merchantId, QStringLiteral("EXP-MERCHANT-1"));
    EXPECT_EQ(store.name, QStringLiteral("棠栖 · 云朵宠物生活馆"));
    EXPECT_EQ(store.address, QStringLiteral("体验门店 · 所有数据均为示例"));
    EXPECT_TRUE(store.open);
}

// The clock is moved twice around the construction: the shop is made one second before midnight
// and first loaded at 00:01 of the next day. If the seed took its day from the load, v1 would fall
// on the new day at 09:30 instead of the old one.
TEST_F(ExperienceShopTest, ShopMadeJustBeforeMidnightKeepsThatDaysTimes) {
    clock->set(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59)));
    // The fixture's own shop was already made at 08:00, so a second one is needed to test the late
    // start.
    auto lateShop = std::make_shared<ExperienceShopRepository>(clock);
    clock->set(QDateTime(QDate(2026, 3, 3), QTime(0, 1)));
    const StoreSnapshotPtr loaded = runTask(lateShop->load(experienceStore(), QStringLiteral("2026-03-03")));
    EXPECT_EQ(lateShop->seededAt().date(), QDate(2026, 3, 2));
    EXPECT_EQ(byId(loaded->visits, QStringLiteral("v1")).time, QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    EXPECT_EQ(loaded->orders.first().payTime, QDateTime(QDate(2026, 3, 2), QTime(9, 12)));
    EXPECT_EQ(loaded->followUps.last().dueAt, QDateTime(QDate(2026, 3, 2), QTime(18, 0)));
}

TEST_F(ExperienceShopTest, OtherStoreIsRefused) {
    StoreIdentity other = experienceStore();
    // Only the id is changed and the name and address still match, so the refusal must rest on the
    // id.
    other.id = QStringLiteral("S-1");
    EXPECT_EQ(failureOf(shop->load(other)).message(), QStringLiteral("体验数据与当前门店不匹配。"));
    // The refused load leaves the shop usable: its own store still loads with both seeded orders.
    EXPECT_EQ(snapshot()->orders.size(), 2);
}

TEST_F(ExperienceShopTest, SnapshotTakenBeforeACommandKeepsItsLists) {
    // Taken before the two commands and kept, so that changes made in place to shared lists would
    // show up in it.
    const StoreSnapshotPtr before = snapshot();
    // Sells two of p1, so its stock goes from 36 to 34 and the orders from 2 to 3 in the later
    // snapshot, while the earlier one keeps 36 and 2.
    settle(retailBill({{"p1", 2}}));
    runTask(shop->transition(QStringLiteral("v4"), 0, VisitStage::consulting));
    EXPECT_EQ(before->orders.size(), 2);
    EXPECT_EQ(byId(before->products, QStringLiteral("p1")).stock, 36);
    EXPECT_EQ(byId(before->visits, QStringLiteral("v4")).stage, VisitStage::waiting);
    const StoreSnapshotPtr after = snapshot();
    EXPECT_EQ(after->orders.size(), 3);
    EXPECT_EQ(byId(after->products, QStringLiteral("p1")).stock, 34);
}
