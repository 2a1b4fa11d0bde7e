/*
 * Checks the pick-up view model without a page, over the real client and the fake back end. scan()
 * turns a code into a reference and looks its order up, reload() repeats the lookup for the kept
 * reference, and confirm() hands over the order on screen. A confirmation whose outcome is not
 * proven sets a lock, which a later lookup showing status 30 lifts. The tests judge by the view
 * model's state and by how many requests the back end recorded, so an action that must do nothing
 * is proven by an unchanged count.
 */
#include "mall_pickup_fixture.h"

#include <QUrl>

#include <functional>

using namespace pickup_testing;

namespace {

using MallPickupViewModelTest = MallPickupFixture;

} // namespace

TEST_F(MallPickupViewModelTest, AScanLooksTheOrderUpAndAProvenHandOverLeavesNoLock) {
    backend.script(kConfirm, {FakeReply::data(orderJson(30))});
    // Blanks before the code and a line break after it must not get it refused.
    runTask(viewModel->scan(QStringLiteral("  ") + code() + QStringLiteral("\n")));
    // One notification when the scan starts and the view model turns busy, one when the order is
    // there.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(viewModel->reference(), kReference);
    ASSERT_TRUE(viewModel->order());
    EXPECT_EQ(viewModel->order()->tradeStatus, 10);
    EXPECT_TRUE(viewModel->canConfirm());
    EXPECT_FALSE(viewModel->busy());
    // The store goes out as text: a number 88 would not equal this.
    EXPECT_EQ(backend.requestsTo(kLookup).at(0).json()["storeId"], "88");

    runTask(viewModel->confirm(viewModel->order()));
    EXPECT_EQ(backend.countOf(kConfirm), 1);
    ASSERT_TRUE(viewModel->order());
    // The lookup was scripted with status 10, so the 30 comes from the confirmation's own reply.
    EXPECT_EQ(viewModel->order()->tradeStatus, 30);
    EXPECT_FALSE(viewModel->outcomeUncertain());
    EXPECT_FALSE(viewModel->error());
    EXPECT_FALSE(viewModel->canConfirm());
}

TEST_F(MallPickupViewModelTest, AConfirmationLocksUnlessItsOutcomeIsProvenOrDefinitelyRefused) {
    const QString uncertain = MallPickupViewText::kUncertain;
    int applied = 0;
    // Three outcomes. With no usable answer the lock is set and the order leaves the screen; a 30
    // for store 89 belongs here, as it proves nothing for store 88. A readable answer other than
    // 30 locks too but keeps the order. A definite refusal does not lock and shows its own text:
    // envelope 503 counts as one, unlike 500, 502 and 504, and HTTP 403 wins over an envelope code
    // of 0.
    const struct {
        const char* name;
        // A function and not a finished reply, so that `applied` goes up when the request arrives
        // and not while the table is built.
        std::function<FakeReply()> reply;
        bool locked;
        QString error;
        bool answered = false; // a reply that reads: the order it shows stays on screen
    } cases[] = {
        {"timed out", [] { return FakeReply::data(orderJson(30)).after(kTimeout * 3); }, true, uncertain},
        {"applied, reply lost", [&applied] { ++applied; return FakeReply::dropped(); }, true, uncertain},
        {"HTTP 500", [] { return FakeReply::raw(500, "oops"); }, true, uncertain},
        {"envelope 500", [] { return FakeReply::envelope(500, QStringLiteral("系统异常")); }, true, uncertain},
        {"envelope 502", [] { return FakeReply::envelope(502, QStringLiteral("网关异常")); }, true, uncertain},
        {"envelope 504", [] { return FakeReply::envelope(504, QStringLiteral("网关超时")); }, true, uncertain},
        {"unreadable", [] { return FakeReply::raw(200, "{not json"); }, true, uncertain},
        {"reply of another store", [] { return FakeReply::data(with(orderJson(30), "/storeId", 89)); }, true, uncertain},
        {"still waiting", [] { return FakeReply::data(orderJson(10)); }, true, uncertain, true},
        {"cancelled instead", [] { return FakeReply::data(orderJson(40)); }, true, uncertain, true},
        {"envelope 503", [] { return FakeReply::envelope(503, QStringLiteral("核销服务维护中")); }, false,
         QStringLiteral("核销服务维护中")},
        {"HTTP 403", [] { return FakeReply::envelope(0, QStringLiteral("x"), std::nullopt, 403); }, false,
         ClientText::kForbidden},
        {"envelope refusal", [] { return FakeReply::envelope(1008, QStringLiteral("提货码已失效")); }, false,
         QStringLiteral("提货码已失效")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh view model: under a lock left by the case before, confirm()
        // would send nothing.
        QPointer<MallPickupViewModel> model = makeViewModel(true);
        backend.on(kConfirm, [&c](const RecordedRequest&) { return c.reply(); });
        // The back end's count runs on through all cases, so each one compares with its own start.
        const int before = backend.countOf(kConfirm);
        runTask(model->scan(code()));
        runTask(model->confirm(model->order()));
        EXPECT_EQ(backend.countOf(kConfirm), before + 1);
        EXPECT_EQ(model->outcomeUncertain(), c.locked);
        EXPECT_EQ(model->error(), c.error);
        // A refusal takes the order off the screen as well, although it sets no lock; a new lookup
        // has to come before another attempt.
        EXPECT_EQ(model->order() != nullptr, c.answered);
        EXPECT_FALSE(model->busy());
        model->dispose();
    }
    // The hand-over reached the back end once: the lost reply did not make the client send it
    // again.
    EXPECT_EQ(applied, 1);
}

TEST_F(MallPickupViewModelTest, TheLockHoldsUntilALookupShowsTheOrderFinished) {
    backend.on(kConfirm, [](const RecordedRequest&) { return FakeReply::dropped(); });
    runTask(viewModel->scan(code()));
    runTask(viewModel->confirm(viewModel->order()));
    ASSERT_TRUE(viewModel->outcomeUncertain());
    EXPECT_FALSE(viewModel->order()) << "the card goes";

    // Another order's code is refused without a lookup, and the code of the locked order stays.
    runTask(viewModel->scan(code(QStringLiteral("9002"))));
    EXPECT_EQ(viewModel->error(), MallPickupViewText::kLocked);
    EXPECT_EQ(viewModel->reference(), kReference);
    EXPECT_EQ(backend.countOf(kLookup), 1);

    // The same order again: still waiting (10) keeps the lock, with no text, and no way to confirm.
    backend.script(kLookup, {FakeReply::data(orderJson(10)), FakeReply::raw(502, ""), FakeReply::data(orderJson(30))});
    runTask(viewModel->scan(code()));
    ASSERT_TRUE(viewModel->order());
    EXPECT_TRUE(viewModel->order()->canPickUp);
    EXPECT_TRUE(viewModel->outcomeUncertain());
    EXPECT_FALSE(viewModel->error());
    EXPECT_FALSE(viewModel->canConfirm());
    // The refusal sits in confirm() itself and does not depend on a disabled button: the order
    // allows pick-up, yet no second request leaves.
    runTask(viewModel->confirm(viewModel->order()));
    EXPECT_EQ(backend.countOf(kConfirm), 1);

    // A failed lookup keeps it too; one showing 30 lifts it.
    runTask(viewModel->reload());
    EXPECT_TRUE(viewModel->outcomeUncertain());
    EXPECT_EQ(viewModel->error(), ClientText::kServerBusySafe);
    runTask(viewModel->reload());
    EXPECT_FALSE(viewModel->outcomeUncertain());
    EXPECT_FALSE(viewModel->error());

    backend.script(kLookup, {FakeReply::data(orderJson(10, std::nullopt, 9002))});
    runTask(viewModel->scan(code(QStringLiteral("9002"))));
    // With the lock gone, the code that was refused above is accepted.
    EXPECT_EQ(viewModel->reference()->tradeOrderId, QStringLiteral("9002"));
    EXPECT_TRUE(viewModel->canConfirm());
}

TEST_F(MallPickupViewModelTest, OneRequestPerPressAndOnlyForTheOrderOnScreen) {
    backend.script(kConfirm, {FakeReply::data(orderJson(30)).after(100ms)});
    runTask(viewModel->scan(code()));
    const PickupOrderPtr shown = viewModel->order();

    // An equal copy is not the order on screen.
    runTask(viewModel->confirm(std::make_shared<const PickupOrder>(*shown)));
    EXPECT_EQ(backend.countOf(kConfirm), 0);

    // A second press while the first runs does nothing, and so do a scan and a reload.
    auto first = viewModel->confirm(shown);
    EXPECT_TRUE(viewModel->busy());
    runTask(viewModel->confirm(shown));
    runTask(viewModel->scan(code(QStringLiteral("9002"))));
    runTask(viewModel->reload());
    runTask(std::move(first));
    EXPECT_EQ(backend.countOf(kConfirm), 1);
    // The scan and the reload were dropped and not queued: even after the first call ended, only
    // the opening lookup was sent.
    EXPECT_EQ(backend.countOf(kLookup), 1);
    EXPECT_EQ(viewModel->order()->tradeStatus, 30);

    // The order of a finished hand-over cannot be handed over again.
    runTask(viewModel->confirm(viewModel->order()));
    EXPECT_EQ(backend.countOf(kConfirm), 1);
}

TEST_F(MallPickupViewModelTest, AFailedScanKeepsThePreviousCodeForTheNextLookup) {
    runTask(viewModel->scan(code()));
    runTask(viewModel->scan(QStringLiteral("movik://v1/pickup?orderId=9002")));
    EXPECT_EQ(viewModel->error(), MallPickupText::kCodeRefused);
    EXPECT_FALSE(viewModel->order());
    EXPECT_EQ(viewModel->reference(), kReference);
    runTask(viewModel->reload());
    // Two and not three: the refused code was turned down before any request, and the reload asked
    // for the kept 9001.
    EXPECT_EQ(backend.countOf(kLookup), 2);
    EXPECT_EQ(backend.requestsTo(kLookup).at(1).json()["tradeOrderId"], "9001");
    ASSERT_TRUE(viewModel->order());
    EXPECT_FALSE(viewModel->error());

    // A code issued by another back end (the full base URL as issuer) is refused too.
    const QString fullIssuer = QStringLiteral("movik://v1/pickup?orderId=9001&pickUpStoreId=77&verifyCode=12345678&tenantId=1&issuer=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(backend.baseUrl()));
    runTask(viewModel->scan(fullIssuer));
    EXPECT_EQ(viewModel->error(), MallPickupText::kCodeRefused);
}

TEST_F(MallPickupViewModelTest, WithoutTheRightNothingHappens) {
    QPointer<MallPickupViewModel> model = makeViewModel(false);
    const int before = changes;
    runTask(model->scan(code()));
    runTask(model->reload());
    EXPECT_FALSE(model->reference());
    EXPECT_FALSE(model->error());
    EXPECT_EQ(changes, before);
    // The view model stops both calls itself; the back end is not needed to refuse them.
    EXPECT_EQ(backend.requests().size(), 0u);
    model->dispose();
}

TEST_F(MallPickupViewModelTest, DisposalDropsWhatArrivesLater) {
    backend.script(kLookup, {FakeReply::data(orderJson()).after(100ms)});
    auto scanning = viewModel->scan(code());
    // Makes sure the lookup has reached the back end, so that disposal really falls between
    // request and reply.
    ASSERT_TRUE(backend.waitForRequests(kLookup, 1));
    const int before = changes;
    // The object is still read after dispose(), so dispose() must not delete it on the spot.
    MallPickupViewModel* model = viewModel;
    model->dispose();
    EXPECT_FALSE(model->reference());
    // The task still runs to its end; its result just no longer changes the count of
    // notifications.
    runTask(std::move(scanning));
    EXPECT_EQ(changes, before);
}
