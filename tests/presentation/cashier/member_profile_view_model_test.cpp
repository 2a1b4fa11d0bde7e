/*
 * Checks how a member's trade orders at one store become sums, a usual buying time and a list of
 * frequent products. Each test scripts a reply of the fake back end, lets load() fetch it through
 * the real client and repository, and reads the results from the view model. The JSON helpers
 * build an order that the repository accepts, so a test changes only the field it is about. View
 * models have no parent: tests put them in `made` for TearDown to delete, or dispose them. Results
 * must come out the same in any time zone of the PC, so one test switches the zone of the process.
 */
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_retail_repository.h"
#include "presentation/cashier/viewmodels/member_profile_view_model.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTimeZone>

#include <ctime>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

const QString kPurchases = QString::fromLatin1(BackendPath::kTradeOrderPage);

// Epoch milliseconds of a UTC wall-clock time on 2026-03-02 (plus `days`).
qint64 utcMs(int hour, int minute = 0, int days = 0) {
    return QDateTime(QDate(2026, 3, 2).addDays(days), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

// A completed order placed at China hour `chinaHour`.
Json order(int chinaHour, Json items = Json::array(), qint64 refund = 0) {
    // China is UTC+8, so adding 16 modulo 24 takes 8 hours off without going negative. Hour 9
    // gives 25 % 24 = 1, 01:00 UTC on 2 March. Hour 7 gives 23, which belongs to the UTC day
    // before, hence -1 day. Either way the order falls on 2 March in China. The price of 1000 fen
    // is ¥10.00.
    return Json{{"id", 1},          {"no", "NO-1"},       {"userId", 501},       {"pickUpStoreId", "9"},
                {"status", 30},     {"payStatus", true},  {"payPrice", 1000},    {"refundPrice", refund},
                {"createTime", utcMs((chinaHour + 16) % 24, 0, chinaHour < 8 ? -1 : 0)},
                {"items", std::move(items)}};
}

// Takes the object by value, so the caller's order stays as it was and calls can be nested to
// change several fields. A key that is not there yet is added.
Json with(Json object, const char* key, Json value) {
    object[key] = std::move(value);
    return object;
}

// One line of an order. The product is known by its spuId; the name may differ from order to
// order.
Json item(const char* spuId, const char* name, qint64 count) {
    return Json{{"spuId", spuId}, {"spuName", name}, {"count", count}};
}

// Runs the test body with the process in another time zone, then restores it.
class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const char* zone) : saved_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        // The old value is already saved by the initialiser list. Changing the variable is not
        // enough: tzset() makes the C library read it again.
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneGuard() {
        // qgetenv() gives an empty array both for an unset variable and for an empty one, so had_
        // decides whether TZ is put back or removed.
        if (had_) {
            qputenv("TZ", saved_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray saved_;
    bool had_;
};

// Needs no theme or widgets, as it tests the view model alone. The back end is declared before the
// client and repository that take their addresses from it, and is destroyed after them.
class MemberProfileTest : public ::testing::Test {
protected:
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 1500ms);
    std::shared_ptr<TarnelRetailRepository> repository =
        TarnelRetailRepository::create(client, TarnelClient::create(backend.appApiUrl(), 1500ms));
    RetailMember member{QStringLiteral("501"), QStringLiteral("团子妈妈"), QStringLiteral("13800000001")};

    // The caller has to put the result in `made` or dispose it, since nothing else deletes it.
    QPointer<MemberProfileViewModel> make(bool canQuery = true) {
        return new MemberProfileViewModel(member, repository, QStringLiteral("9"), canQuery);
    }

    // A view model loaded with these orders.
    QPointer<MemberProfileViewModel> loaded(Json orders) {
        // Counted before the orders are moved into the reply, after which their size could not be
        // relied on.
        const qint64 total = static_cast<qint64>(orders.size());
        backend.script(kPurchases, {FakeReply::data({{"list", std::move(orders)}, {"total", total}})});
        QPointer<MemberProfileViewModel> viewModel = make();
        runTask(viewModel->load());
        // Reports the error text on failure, but the test goes on: EXPECT, because ASSERT cannot
        // be used in a function that returns a value.
        EXPECT_FALSE(viewModel->error().has_value()) << viewModel->error().value_or(QString()).toStdString();
        return viewModel;
    }

    void TearDown() override {
        // Runs while the repository and back end still exist. A view model that has already gone
        // left a null QPointer behind and is skipped, so nothing is deleted twice.
        for (QPointer<MemberProfileViewModel>& viewModel : made) {
            if (viewModel) {
                delete viewModel.data();
            }
        }
    }
    std::vector<QPointer<MemberProfileViewModel>> made;
};

} // namespace

TEST_F(MemberProfileTest, WithoutPermissionNothingIsAsked) {
    QPointer<MemberProfileViewModel> viewModel = make(false);
    made.push_back(viewModel);
    QSignalSpy changes(viewModel.data(), &MemberProfileViewModel::changed);
    runTask(viewModel->load());
    EXPECT_EQ(backend.countOf(kPurchases), 0);
    // Not even a busy notification is sent: load() returns before it changes any state.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(viewModel->busy());
    EXPECT_EQ(viewModel->usualTime(), MemberProfileText::kTooFewOrders);
    // A sum over no orders is 0, which differs from the empty optional of a refused sum.
    EXPECT_EQ(viewModel->paidCent(), 0);
}

TEST_F(MemberProfileTest, FailureKeepsTheEarlierHistoryAndOtherErrorsShowTheFallback) {
    QPointer<MemberProfileViewModel> viewModel = loaded(Json::array({order(9)}));
    made.push_back(viewModel);
    ASSERT_TRUE(viewModel->history().has_value());

    // Status 20 is not that of a completed order, 30 in order(). One such row fails the whole load
    // with the scope text, and the history from the first load stays.
    backend.script(kPurchases, {FakeReply::data({{"list", Json::array({with(order(9), "status", 20)})}, {"total", 1}})});
    runTask(viewModel->load());
    EXPECT_EQ(viewModel->error(), RetailText::kPurchaseScope);
    EXPECT_EQ(viewModel->history()->purchases.size(), 1);
    EXPECT_FALSE(viewModel->busy());

    Json outOfRange = order(9);
    // One millisecond more than 100,000,000 days of 86,400,000 ms. This failure has no text of its
    // own, so the general one is shown.
    outOfRange["createTime"] = 8'640'000'000'000'001LL;
    backend.script(kPurchases, {FakeReply::data({{"list", Json::array({outOfRange})}, {"total", 1}})});
    runTask(viewModel->load());
    EXPECT_EQ(viewModel->error(), kGenericFailureText);
}

TEST_F(MemberProfileTest, ASecondLoadWhileOneRunsIsIgnoredAndALateResultAfterDisposeChangesNothing) {
    backend.script(kPurchases, {FakeReply::data({{"list", Json::array({order(9)})}, {"total", 1}}).after(1500ms)});
    QPointer<MemberProfileViewModel> viewModel = make();
    QSignalSpy changes(viewModel.data(), &MemberProfileViewModel::changed);
    // A QCoro task starts running at the call and not when it is awaited, so busy() is already
    // true on the next line and the one notification has been sent.
    auto first = viewModel->load();
    EXPECT_TRUE(viewModel->busy());
    runTask(viewModel->load()); // ignored at once
    ASSERT_TRUE(backend.waitForRequests(kPurchases, 1));
    EXPECT_EQ(changes.count(), 1);
    viewModel->dispose();
    // Waits for the first load to end, so it has had its chance to notify before the count is
    // compared.
    runTask(std::move(first));
    EXPECT_EQ(backend.countOf(kPurchases), 1);
    EXPECT_EQ(changes.count(), 1) << "no notification after dispose";
    EXPECT_TRUE(spinUntil([&] { return viewModel.isNull(); })) << "disposal deletes it later";
}

TEST_F(MemberProfileTest, UsualTimeBandsInChinaTimeWhateverThePcZone) {
    // The zone is restored by the destructor, so also when an assertion ends the test early.
    TimeZoneGuard zone("America/New_York");
    // Instants on the UTC side: 23:30Z is 07:30 of the next day, 16:00Z is midnight, 09:59Z 17:59, 10:00Z 18:00.
    struct Boundary {
        qint64 ms;
        int chinaHour;
    };
    const std::vector<Boundary> boundaries{
        {utcMs(23, 30), 7}, {utcMs(16, 0), 0}, {utcMs(9, 59), 17}, {utcMs(10, 0), 18}};
    // The hour is read straight from the stored QDateTime, so it must already be in China time and
    // not in that of the process.
    for (const Boundary& b : boundaries) {
        Json row = order(9);
        row["createTime"] = b.ms;
        QPointer<MemberProfileViewModel> viewModel = loaded(Json::array({row}));
        made.push_back(viewModel);
        EXPECT_EQ(viewModel->history()->purchases.at(0).createTime.time().hour(), b.chinaHour) << b.ms;
    }

    struct Case {
        std::vector<int> hours;
        QString expected;
    };
    // The band with the most orders wins, without needing a majority: 2 of 5 is enough when the
    // other bands have one each. A tie for first place counts as dispersed, as with 2 against 2,
    // and fewer than three orders give no answer.
    const std::vector<Case> cases{
        {{9, 10, 14}, QStringLiteral("上午 06–12时 · 2/3 笔")},
        {{9, 14, 20}, MemberProfileText::kDispersed},
        {{9, 10, 14, 15}, MemberProfileText::kDispersed},
        {{9, 10}, MemberProfileText::kTooFewOrders},
        {{7, 0, 17, 18, 5}, QStringLiteral("凌晨 00–06时 · 2/5 笔")},
        {{13, 14, 15}, QStringLiteral("下午 12–18时 · 3/3 笔")},
        {{23, 18, 19, 1, 2, 3, 20}, QStringLiteral("晚间 18–24时 · 4/7 笔")},
    };
    for (const Case& c : cases) {
        Json orders = Json::array();
        for (int hour : c.hours) {
            orders.push_back(order(hour));
        }
        QPointer<MemberProfileViewModel> viewModel = loaded(orders);
        made.push_back(viewModel);
        EXPECT_EQ(viewModel->usualTime(), c.expected) << c.hours.size();
    }

    // A refund of one fen makes an order no habit order; it still counts in the sums.
    QPointer<MemberProfileViewModel> refunded = loaded(Json::array({order(9), order(10), order(11, Json::array(), 1)}));
    made.push_back(refunded);
    EXPECT_EQ(refunded->usualTime(), MemberProfileText::kTooFewOrders);
    EXPECT_EQ(refunded->habitOrders().size(), 2);
    EXPECT_EQ(refunded->paidCent(), 3000);
    EXPECT_EQ(refunded->refundCent(), 1);
}

// The sample's sums run through checked arithmetic: past the ceiling of ¥100,000,000 they are
// refused (shown as "—"), never a wrapped or absurd number.
TEST_F(MemberProfileTest, SampleSumsPastTheCeilingAreRefused) {
    const Json atCeiling = with(with(order(9), "payPrice", kAmountCeilingFen), "refundPrice", kAmountCeilingFen);
    // The limit itself is allowed: ceiling + 0 passes, while ceiling + 1 in the second view model
    // gives an empty optional. Each sum is judged alone, so the refunds there still come through.
    QPointer<MemberProfileViewModel> one = loaded(Json::array({atCeiling, with(order(10), "payPrice", 0)}));
    made.push_back(one);
    EXPECT_EQ(one->paidCent(), std::optional<qint64>(kAmountCeilingFen));
    EXPECT_EQ(one->refundCent(), std::optional<qint64>(kAmountCeilingFen));

    QPointer<MemberProfileViewModel> two = loaded(Json::array({atCeiling, with(order(10), "payPrice", 1)}));
    made.push_back(two);
    EXPECT_EQ(two->paidCent(), std::optional<qint64>());
    EXPECT_EQ(two->refundCent(), std::optional<qint64>(kAmountCeilingFen));
}

TEST_F(MemberProfileTest, FrequentProductsRankByOrdersThenUnitsThenName) {
    // If the refunded order counted, C would reach 2 orders and 10 units and rank first. H shares
    // the name 逗猫棒 with E but not its spuId; merged by name they would have 2 orders and 4 units
    // and push out the products with 3.
    const Json orders = Json::array({
        order(9, Json::array({item("A", "冻干", 1), item("B", "猫砂", 2), item("C", "罐头", 9), item("E", "旧名", 1)})),
        order(10, Json::array({item("A", "冻干新包装", 5), item("B", "猫砂", 1), item("D", "零食", 1),
                               item("D", "零食", 1), item("E", "逗猫棒", 1)})),
        order(11, Json::array({item("D", "零食", 1), item("F", "玩具", 4)})),
        order(12, Json::array({item("F", "玩具", 4), item("C", "罐头", 1)}), 100), // refunded: not counted
        order(13, Json::array({item("G", "白名", 3), item("H", "逗猫棒", 3)})),
        order(14, Json::array({item("G", "白名", 1)})),
    });
    QPointer<MemberProfileViewModel> viewModel = loaded(orders);
    made.push_back(viewModel);
    const QList<MemberProductHabit> habits = viewModel->frequentProducts();
    // Five products appear in two habit orders each, with 6, 4, 3, 3 and 2 units, but the list
    // stops at three.
    ASSERT_EQ(habits.size(), 3);
    // D: in two orders (counted once in the order that lists it twice), 3 units.
    // A: two orders, 6 units, named as met last. B: two orders, 3 units. E: two orders, 2 units.
    // G: two orders, 4 units. C and F: one habit order each, never frequent.
    EXPECT_EQ(habits[0].name, QStringLiteral("冻干新包装"));
    EXPECT_EQ(habits[0].orderCount, 2);
    EXPECT_EQ(habits[0].totalCount, 6);
    EXPECT_EQ(habits[1].name, QStringLiteral("白名"));
    EXPECT_EQ(habits[1].totalCount, 4);
    // B "猫砂" and D "零食" both have 2 orders and 3 units: the name decides (code-unit order).
    EXPECT_EQ(habits[2].name, QStringLiteral("猫砂") < QStringLiteral("零食") ? QStringLiteral("猫砂")
                                                                            : QStringLiteral("零食"));
    EXPECT_EQ(habits[2].totalCount, 3);
}
