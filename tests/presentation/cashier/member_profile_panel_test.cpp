// The member profile panel over a real profile read on the fake back end: what a bare member
// shows, with and without the right to read trade orders, and what a history shows.

#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_retail_repository.h"
#include "presentation/cashier/viewmodels/member_profile_view_model.h"
#include "presentation/cashier/views/member_profile_panel.h"
#include "presentation/kit/kit_fixture.h"
#include "support/fake_backend.h"
#include "support/run_task.h"

#include <QPointer>
#include <QTimeZone>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// Shared by all three tests, to script the trade-order replies and to count the requests for them.
const QString kPurchases = QString::fromLatin1(BackendPath::kTradeOrderPage);

// Builds the panel over the real client and repository, so the JSON a test scripts passes through
// the same parsing and checks as a live reply. A test scripts the back end first, then calls
// show(), since showing the panel starts the load when the right is there.
class MemberProfilePanelTest : public kit_testing::ThemedTest {
protected:
    // A panel shown over a member with nothing but an id, a name and a mobile number.
    MemberProfilePanel* show(bool canQueryPurchases) {
        // The tokens go in before the panel is shown, because showing it can send a request at
        // once.
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        // Created without a parent and handed to the panel, which disposes it. The fixture keeps
        // just a QPointer, which turns null once the object is deleted, so TearDown can prove that
        // this happened.
        auto* viewModel = new MemberProfileViewModel(
            RetailMember{QStringLiteral("501"), QStringLiteral("团子妈妈"), QStringLiteral("13800000001"), {}, {}, {}, {},
                         std::nullopt, std::nullopt},
            repository, QStringLiteral("9"), canQueryPurchases);
        panel = std::make_unique<MemberProfilePanel>(viewModel);
        model = viewModel;
        panel->resize(480, 900);
        panel->show();
        return panel.get();
    }
    void TearDown() override {
        // The order matters: dropping the panel disposes the view model, the short spin lets
        // pending work finish, and the explicit DeferredDelete pass carries out a deleteLater(),
        // which by itself only posts an event. Without that pass the null check below could run
        // too early.
        panel.reset();
        spinFor(5ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(model.isNull()) << "the panel disposes its view model";
        ThemedTest::TearDown();
    }

    // Declared first: the initialisers of client and repository read its addresses, and as members
    // are destroyed in reverse order it outlives both.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), 1500ms);
    std::shared_ptr<TarnelRetailRepository> repository =
        TarnelRetailRepository::create(client, TarnelClient::create(backend.appApiUrl(), 1500ms));
    std::unique_ptr<MemberProfilePanel> panel;
    QPointer<MemberProfileViewModel> model;
};

// An order as the back end sends it, with amounts in fen: 2590 shows as ¥25.90. The user id and
// the store match the member 501 and the store "9" used in show(). The id is 1 in every order, so
// orders differ by their number `no`.
Json purchase(const char* no, qint64 pay, qint64 refund, Json items) {
    return Json{{"id", 1},
                {"no", no},
                {"userId", 501},
                {"pickUpStoreId", "9"},
                {"status", 30},
                {"payStatus", true},
                {"payPrice", pay},
                {"refundPrice", refund},
                // 2026-11-21 06:05 UTC: 14:05 in China.
                {"createTime", QDateTime(QDate(2026, 11, 21), QTime(6, 5), QTimeZone::utc()).toMSecsSinceEpoch()},
                {"items", std::move(items)}};
}

} // namespace

TEST_F(MemberProfilePanelTest, ABareMemberWithoutTheTradeOrderRightShowsEveryDefaultAndNoProgress) {
    show(false);
    // Gives a request started by mistake time to reach the back end before the count is compared
    // with 0.
    spinFor(20ms);
    EXPECT_FALSE(panel->showsProgress());
    EXPECT_EQ(backend.countOf(kPurchases), 0);
    const QStringList texts = panel->texts();
    EXPECT_EQ(texts.first(), QStringLiteral("身份与会员权益"));
    EXPECT_EQ(texts.count(QStringLiteral("未设置等级")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("未提供")), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("尚无会员标签")));
    EXPECT_TRUE(texts.contains(QStringLiteral("尚无服务备注")));
    // Identity, portrait, the note, then the member id last.
    const auto at = [&](const QString& text) { return texts.indexOf(text); };
    EXPECT_LT(at(QStringLiteral("成长值")), at(QStringLiteral("会员画像与服务提示")));
    EXPECT_LT(at(QStringLiteral("会员画像与服务提示")),
              at(QStringLiteral("当前岗位未授权查询历史订单，消费指标与习惯暂不展示。")));
    EXPECT_EQ(texts.at(texts.size() - 2), QStringLiteral("会员编号"));
    EXPECT_EQ(texts.last(), QStringLiteral("501"));
}

TEST_F(MemberProfilePanelTest, AnEmptyHistoryShowsZeroesAndARefundedOrderItsRefund) {
    // The delay keeps the load running long enough for the progress display to be seen.
    backend.script(kPurchases, {FakeReply::data(Json{{"list", Json::array()}, {"total", 0}}).after(150ms)});
    show(true);
    EXPECT_TRUE(spinUntil([&] { return panel->showsProgress(); })) << "the one load starts when shown";
    ASSERT_TRUE(spinUntil([&] { return model->history().has_value(); }));
    // The history can be set before the panel has redrawn, so the event loop runs a little longer
    // before the texts are read.
    spinFor(10ms);
    QStringList texts = panel->texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("0 笔")));
    // The three sums paid, refunded and net. With no orders they are a plain zero, not the dash of
    // a refused sum.
    EXPECT_EQ(texts.count(QStringLiteral("¥0.00")), 3);
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "统计范围：本店最近 0 笔已完成自提订单；时间为北京时间。样本金额不代表历史累计。")));
    EXPECT_TRUE(texts.contains(QStringLiteral("暂未发现重复购买商品，保留观察。")));
    EXPECT_TRUE(texts.contains(QStringLiteral("数据不足，至少需要 3 笔未退款完成订单")));
    EXPECT_TRUE(texts.contains(QStringLiteral("本店尚无已完成订单")));
    EXPECT_EQ(backend.countOf(kPurchases), 1);

    // Reloaded with a fully refunded order without items: the refund shows, the net stays 0.
    backend.script(kPurchases,
                   {FakeReply::data(Json{{"list", Json::array({purchase("NO-7", 2590, 2590, Json::array())})},
                                         {"total", 1}})});
    runTask(model->load());
    spinFor(10ms);
    texts = panel->texts();
    // count() and contains() compare whole entries, so the longer lines that also hold ¥25.90 are
    // not counted here. Net is 2590 - 2590 = 0, shown as ¥0.00.
    EXPECT_EQ(texts.count(QStringLiteral("¥25.90")), 2) << "paid and refunded";
    EXPECT_TRUE(texts.contains(QStringLiteral("¥0.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2026-11-21 14:05下单 · ¥25.90")));
    EXPECT_TRUE(texts.contains(QStringLiteral("订单 NO-7")));
    EXPECT_TRUE(texts.contains(QStringLiteral("已退款 ¥25.90")));
}

// Sums past the ceiling of amounts show as "—", never as a wrapped or absurd figure.
TEST_F(MemberProfilePanelTest, SumsPastTheCeilingShowAsADash) {
    const Json items = Json::array();
    // Each amount is acceptable alone; the paid sum is one fen past the ceiling. Net is worked out
    // from paid and so turns into a dash too, while the refunds add up to 0 + 1 = 1 fen.
    backend.script(kPurchases, {FakeReply::data(Json{{"list", Json::array({purchase("NO-1", kAmountCeilingFen, 0, items),
                                                                          purchase("NO-2", 1, 1, items)})},
                                                     {"total", 2}})});
    show(true);
    ASSERT_TRUE(spinUntil([&] { return model->history().has_value(); }));
    spinFor(10ms);
    const QStringList texts = panel->texts();
    EXPECT_EQ(texts.count(QStringLiteral("—")), 2) << "paid and net";
    EXPECT_TRUE(texts.contains(QStringLiteral("¥0.01"))) << "the refund stays within";
}
