// Collection's view model against the fake back end: the recovery id on disk before the collect
// request leaves and kept until the order is found settled, the channel rules, the re-reads, the
// tap reads and the lifecycle.
#include "collection_fixture.h"

#include "data/repositories/tarnel_client_texts.h"
#include "domain/entities/scan_code.h"

#include <QSettings>

using namespace collection_testing;
using namespace CollectionViewText;
using namespace ClientText;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

// Adds nothing to the fixture. The tests share one pattern: make() builds a view model, show()
// brings an order on screen with one read, a scripted reply waits on a path, runTask() drives the
// operation to its end, and the checks then compare the view model, the saved id and the request
// counts.
class CollectionViewModelTest : public CollectionFixture {};

} // namespace

TEST_F(CollectionViewModelTest, TheRecoveryIdIsOnDiskBeforeTheCollectLeaves) {
    CollectionViewModel* vm = make();
    show(vm, OrderReply{});
    // Stays empty if the collect arrives while the settings file has no id, so the comparison with
    // kOrderA below fails both for a late save and for a wrong id.
    std::optional<QString> savedWhenSent;
    // The file is read while the request is being answered. Reading it after the collect would
    // prove nothing, because the complete order in this reply clears the saved id again.
    backend.on(kCollectPath, [&](const RecordedRequest&) {
        QSettings file(folder.filePath(PreferencesStore::kFileName), QSettings::IniFormat);
        const QVariant value = file.value(PreferencesStore::storedKey(lookup->key()));
        if (value.isValid()) {
            savedWhenSent = value.toString();
        }
        return OrderReply{}.paid().collected();
    });

    // The spaces around the code must not reach the back end: the authCode checked below is the
    // bare code, and the channel is still recognised from it as wx_bar.
    runTask(vm->collect(QStringLiteral(" ") + kWechatCode + QStringLiteral(" ")));

    EXPECT_EQ(savedWhenSent, kOrderA);
    const auto sent = backend.requestsTo(kCollectPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["channelCode"], "wx_bar");
    EXPECT_EQ(sent[0].json()["authCode"], kWechatCode.toStdString());
    ASSERT_TRUE(vm->order());
    EXPECT_TRUE(vm->order()->isComplete());
    EXPECT_FALSE(vm->recoveryId()) << "a complete order settles the collection";
    EXPECT_FALSE(savedId());
    EXPECT_FALSE(vm->qrContent());
    EXPECT_FALSE(vm->busy());
}

// A reply lost after the back end applied the collection: the order leaves the screen with the
// client's unconfirmed text, the id stays saved, no other order is collected (and nothing is sent
// for it) until the first is found settled.
TEST_F(CollectionViewModelTest, ALostCollectReplyBlocksOtherOrdersUntilTheFirstIsVerified) {
    // Three ways to lose the outcome, each with its own text: no reply, a good reply that comes
    // after 1500 ms and so counts as a timeout, and a 502. The 502 is an answer, but it does not
    // tell whether the collection was applied, so it is handled like the other two.
    const std::vector<std::pair<FakeReply, QString>> losses{
        {FakeReply::dropped(), kTransportUnsafe},
        {OrderReply{}.paid().collected().after(1500ms), kTimeoutUnsafe},
        {FakeReply::raw(502, "bad gateway"), kServerBusyUnsafe},
    };
    for (const auto& [loss, text] : losses) {
        SCOPED_TRACE(text.toStdString());
        CollectionViewModel* vm = make();
        // The request counts run on through the whole loop, so each pass compares with the count
        // at its own start.
        const int collectsBefore = collects();
        show(vm, OrderReply{});
        backend.script(kCollectPath, {loss});
        runTask(vm->collect(kWechatCode));

        EXPECT_EQ(collects(), collectsBefore + 1);
        EXPECT_EQ(vm->error(), text);
        // The order goes but its id stays, in memory and in the store. That id is what blocks the
        // next collection and what a later lookup has to settle.
        EXPECT_FALSE(vm->order());
        EXPECT_EQ(vm->recoveryId(), kOrderA);
        EXPECT_EQ(savedId(), kOrderA);

        // Another order can be read but not collected; nothing is sent for it.
        OrderReply other;
        other.id = kOrderB;
        show(vm, other);
        ASSERT_TRUE(vm->order());
        EXPECT_FALSE(vm->canSubmit());
        // The refusal happens before a request is made: the saved id names kOrderA while kOrderB
        // is on screen. The count stays at one more than at the start of the pass.
        runTask(vm->collect(kWechatCode));
        EXPECT_EQ(vm->error(), kVerifyFirst);
        EXPECT_TRUE(vm->order()) << "the order stays shown";
        EXPECT_EQ(collects(), collectsBefore + 1);

        // Verifying the first order finds it complete: the id is cleared, the other one collects.
        show(vm, OrderReply{}.paid());
        EXPECT_FALSE(vm->recoveryId());
        EXPECT_FALSE(savedId());
        show(vm, other);
        EXPECT_TRUE(vm->canSubmit());
        backend.script(kCollectPath, {other.collected()});
        runTask(vm->collect(kWechatCode));
        EXPECT_EQ(collects(), collectsBefore + 2);
        // The count alone would also rise if the first order were posted again, so the id in the
        // body is checked too.
        EXPECT_EQ(backend.requestsTo(kCollectPath).back().json()["tradeOrderId"], kOrderB.toStdString());
        vm->dispose();
        // An id still saved here would be restored by the next make(), and the collect of kOrderA
        // in that pass could then be refused as a second order.
        runTask(lookup->clear());
    }
}

TEST_F(CollectionViewModelTest, A401OnTheCollectEndsTheLoginAfterOnePost) {
    CollectionViewModel* vm = make();
    show(vm, OrderReply{});
    backend.script(kCollectPath, {FakeReply::raw(401, R"({"code":401,"msg":"expired"})")});
    runTask(vm->collect(kWechatCode));
    // Leaves time for a token refresh or a repeated post to show itself before the requests are
    // counted.
    spinFor(20ms);
    EXPECT_EQ(collects(), 1);
    EXPECT_EQ(backend.countOf(kRefreshPath), 0) << "a write is never repeated after a refresh";
    EXPECT_EQ(expiries, 1);
    EXPECT_FALSE(vm->canQuery());
    EXPECT_FALSE(vm->order());
    // The lost login clears the screen and the permission but not the saved id, so the collection
    // can still be verified after a new login.
    EXPECT_EQ(savedId(), kOrderA) << "the outcome of the write is still unknown";

    // Without the permission every operation does nothing.
    runTask(vm->lookup(kOrderA));
    // The one read is the show() before the collect. The lookup just above adds none, because the
    // permission is gone.
    EXPECT_EQ(reads(), 1);
}

TEST_F(CollectionViewModelTest, ARestartFindsTheRecoveryIdAgain) {
    // The id has to be saved before make(), which restores it as part of building the view model.
    saveId(kOrderA);
    CollectionViewModel* vm = make();
    EXPECT_TRUE(vm->restored());
    EXPECT_EQ(vm->recoveryId(), kOrderA);
    // The restored id is also filled in as the lookup id, but no order is read on its own. Until a
    // lookup shows one, canSubmit() stays false.
    EXPECT_EQ(vm->lookupId(), kOrderA);
    EXPECT_FALSE(vm->order());
    EXPECT_FALSE(vm->canSubmit());
}

TEST_F(CollectionViewModelTest, AnUnreadableRecoveryIdKeepsEverythingClosedUntilARestoreSucceeds) {
    // Not a valid id: the store refuses to read it, and the view model stays unrestored.
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, so
        // the bad value is in the file before make() reads it.
        QSettings file(folder.filePath(PreferencesStore::kFileName), QSettings::IniFormat);
        // The key is made of the purpose, the back end address, tenant, operator and store. It has
        // to match the key the view model's store reads; with any other key the bad value would go
        // unnoticed and the restore would succeed.
        file.setValue(PreferencesStore::storedKey(PreferencesPaymentLookupStore::keyFor(
                          PreferencesPaymentLookupStore::kCollectionPurpose, backend.baseUrl(), kTenant, kOperator,
                          kStore)),
                      QStringLiteral("0"));
    }
    CollectionViewModel* vm = make();
    EXPECT_FALSE(vm->restored());
    EXPECT_EQ(vm->error(), kRestoreFailed);
    runTask(vm->lookup(kOrderA));
    // While the restore has not succeeded even a lookup is held back, and no request leaves.
    EXPECT_EQ(reads(), 0);

    // Replaces the bad value under the same key. A second initialize() on the same view model then
    // restores it and clears the error, with no need for a new view model.
    saveId(kOrderB);
    runTask(vm->initialize());
    EXPECT_TRUE(vm->restored());
    EXPECT_FALSE(vm->error());
    EXPECT_EQ(vm->recoveryId(), kOrderB);
}

TEST_F(CollectionViewModelTest, AnIdThatCannotBeSavedSendsNothing) {
    // Set before make(), yet the restore still succeeds, since it reads and does not write. The
    // failure first shows when collect() tries to save the id.
    writesFail = true;
    CollectionViewModel* vm = make();
    ASSERT_TRUE(vm->restored());
    show(vm, OrderReply{});
    runTask(vm->collect(kWechatCode));
    EXPECT_EQ(vm->error(), kSaveFailed);
    EXPECT_FALSE(vm->order());
    // Nothing was sent, so there is no outcome to verify, and the view model must not keep an id
    // that would block other orders.
    EXPECT_FALSE(vm->recoveryId());
    EXPECT_EQ(collects(), 0);
}

// Which states of the order settle the saved id, found by a lookup after a lost reply.
TEST_F(CollectionViewModelTest, OnlyACompleteRefundedOrClosedPayOrderSettlesTheRecovery) {
    struct Case {
        const char* name;
        OrderReply order;
        bool settles;
    };
    // These orders differ from a plain unpaid or a paid order in one field, so a pass shows what
    // that field does. With payStatus 20 or 30 the id is settled, with 10 it is not. A tradeStatus
    // of 40 does not settle it while the pay order waits, nor does a refund of 100 on a paid
    // order.
    OrderReply closedTradeWaiting;
    closedTradeWaiting.tradeStatus = 40;
    OrderReply paidNotBooked;
    paidNotBooked.payStatus = 10;
    OrderReply refundedWhilePaid = OrderReply{}.paid();
    refundedWhilePaid.refundPriceCent = 100;
    OrderReply payRefunded;
    payRefunded.payStatus = 20;
    OrderReply payClosed;
    payClosed.payStatus = 30;
    const std::vector<Case> cases{
        {"complete", OrderReply{}.paid(), true},
        {"trade closed while its pay order waits", closedTradeWaiting, false},
        {"paid but not booked", paidNotBooked, false},
        {"a refund while paid", refundedWhilePaid, false},
        {"pay order refunded", payRefunded, true},
        {"pay order closed", payClosed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved before the view model is made, so the pass starts with a recovery id and the
        // lookup of the same order decides whether it is kept.
        saveId(kOrderA);
        CollectionViewModel* vm = make();
        show(vm, c.order);
        // Makes sure the read itself was accepted. Otherwise a kept id could come from a failed
        // lookup and not from the state of the order.
        ASSERT_TRUE(vm->order());
        // The id in memory and the saved one must go together. If just one were cleared, the block
        // on other orders would differ before and after a restart.
        EXPECT_EQ(!vm->recoveryId().has_value(), c.settles);
        EXPECT_EQ(!savedId().has_value(), c.settles);
        vm->dispose();
    }
}

TEST_F(CollectionViewModelTest, TheChannelFollowsTheRules) {
    struct Case {
        const char* name;
        std::optional<QString> code;
        std::optional<QString> channel;
        QStringList offered;
        std::optional<QString> sentChannel; // none: refused with `text`
        QString text;
    };
    const QStringList all = OrderReply{}.channels;
    // A channel given by the caller wins over the one the code suggests: an Alipay code alone
    // gives alipay_bar, but with fubei_bar it goes out as fubei_bar. The result must also be among
    // the offered channels, so in the last case alipay_bar is refused where the order offers
    // wx_bar alone.
    const std::vector<Case> cases{
        {"WeChat code", kWechatCode, std::nullopt, all, QStringLiteral("wx_bar"), {}},
        {"Alipay code", kAlipayCode, std::nullopt, all, QStringLiteral("alipay_bar"), {}},
        {"WeChat QR", std::nullopt, QStringLiteral("wx_native"), all, QStringLiteral("wx_native"), {}},
        {"Fubei with a code", kAlipayCode, QStringLiteral("fubei_bar"), all, QStringLiteral("fubei_bar"), {}},
        {"Fubei without a code", std::nullopt, QStringLiteral("fubei_bar"), all, std::nullopt, kFubeiNeedsCode},
        {"a code with a QR channel", kWechatCode, QStringLiteral("alipay_qr"), all, std::nullopt, kCodeChannelMismatch},
        {"not a pay code", QStringLiteral("12345"), std::nullopt, all, std::nullopt, kPayCodeRefusedText},
        {"no channel at all", std::nullopt, std::nullopt, all, std::nullopt, kChannelNotOffered},
        {"a channel not offered", kAlipayCode, std::nullopt, {QStringLiteral("wx_bar")}, std::nullopt,
         kChannelNotOffered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionViewModel* vm = make();
        OrderReply order;
        order.channels = c.offered;
        show(vm, order);
        const int before = collects();
        backend.script(kCollectPath, {order.attempted().collected()});
        runTask(vm->collect(c.code, c.channel));
        if (c.sentChannel) {
            ASSERT_EQ(collects(), before + 1);
            const Json body = backend.requestsTo(kCollectPath).back().json();
            EXPECT_EQ(body["channelCode"], c.sentChannel->toStdString());
            // A QR collection must leave authCode out of the body altogether, not send it empty.
            EXPECT_EQ(body.contains("authCode"), c.code.has_value());
            EXPECT_FALSE(vm->error());
        } else {
            EXPECT_EQ(collects(), before);
            EXPECT_EQ(vm->error(), c.text);
            // These refusals take the order off the screen, unlike the refusal with kVerifyFirst,
            // which leaves it shown.
            EXPECT_FALSE(vm->order());
            EXPECT_FALSE(savedId()) << "nothing is saved for a refused collection";
        }
        vm->dispose();
        // In the accepted cases the reply holds an attempt that still waits, so the id is not
        // settled. It is removed here so that the next pass starts without one.
        runTask(lookup->clear());
    }
}

TEST_F(CollectionViewModelTest, TheLookupTakesIdsAndOrderCodesOfThisStoreOnly) {
    CollectionViewModel* vm = make();
    // The document code carries the store, tenant and back end address along with the order id.
    // The lookup unpacks it and sends the bare id, as the query value below shows.
    const QString code = DocumentCode{ScanPurpose::order, kOrderA, kStore, kTenant, backend.baseUrl()}.encode();
    show(vm, OrderReply{});
    backend.script(kOrderPath, {OrderReply{}.reply()});
    runTask(vm->lookup(code));
    ASSERT_TRUE(vm->order());
    EXPECT_EQ(backend.requestsTo(kOrderPath).back().queryValue(QStringLiteral("tradeOrderId")), kOrderA);

    const QString otherStore = DocumentCode{ScanPurpose::order, kOrderA, QStringLiteral("13"), kTenant,
                                            backend.baseUrl()}.encode();
    // The first text is all digits but larger than a signed 64-bit number can hold (at most
    // 9223372036854775807). The third uses full-width digits, which Unicode counts as digits but
    // an id may not contain. The last is a well-formed document code of store 13.
    const std::vector<std::pair<QString, QString>> refused{
        {QStringLiteral("12345678901234567890"), kInvalidId},
        {QStringLiteral("0"), kInvalidId},
        {QStringLiteral("０１"), kInvalidId},
        {QString(), kInvalidId},
        {otherStore, kDocumentCodeRefusedText},
    };
    const int before = reads();
    for (const auto& [text, message] : refused) {
        SCOPED_TRACE(text.toStdString());
        runTask(vm->lookup(text));
        EXPECT_EQ(vm->error(), message);
        EXPECT_FALSE(vm->order());
        // A refused text does not replace the lookup id, which still names the last order that was
        // accepted.
        EXPECT_EQ(vm->lookupId(), kOrderA);
    }
    // All five texts were refused before a request was made.
    EXPECT_EQ(reads(), before);

    // A reply for another order or store is not shown.
    OrderReply wrongStore;
    wrongStore.storeId = QStringLiteral("13");
    show(vm, wrongStore);
    EXPECT_EQ(vm->error(), kMismatch);
    EXPECT_FALSE(vm->order());
}

TEST_F(CollectionViewModelTest, TheCollectReplyMustKeepItsPayOrderAndMember) {
    CollectionViewModel* vm = make();
    show(vm, OrderReply{});
    OrderReply moved = OrderReply{}.attempted();
    // The order on screen has another pay order id. The reply arrived and is well formed, but it
    // cannot be tied to the payment that was started, so the order is dropped and the recovery id
    // kept for a later lookup.
    moved.payOrderId = QStringLiteral("89");
    backend.script(kCollectPath, {moved.collected()});
    runTask(vm->collect(kWechatCode));
    EXPECT_EQ(vm->error(), kLinkChanged);
    EXPECT_FALSE(vm->order());
    EXPECT_EQ(vm->recoveryId(), kOrderA);
}

// A confirmed collection goes out only on the terms confirmed: the same order, amount due and last
// payment attempt, whichever read of the order is on screen.
TEST_F(CollectionViewModelTest, AConfirmedCollectionGoesOutOnlyOnTheTermsConfirmed) {
    CollectionViewModel* vm = make();
    vm->activate(); // a tap read needs the page shown
    show(vm, OrderReply{});
    const CollectionTerms terms = CollectionTerms::of(*vm->order());
    EXPECT_TRUE(vm->holds(terms));
    struct Case {
        const char* name;
        CollectionTerms confirmed;
    };
    // Each copy changes one of the three terms, so a check that skipped one of them would let that
    // case through.
    CollectionTerms dearer = terms;
    dearer.priceCent += 1;
    CollectionTerms attempted = terms;
    attempted.lastExtensionId = QStringLiteral("501");
    CollectionTerms other = terms;
    other.tradeOrderId = kOrderB;
    for (const Case& c : {Case{"amount", dearer}, Case{"attempt", attempted}, Case{"order", other}}) {
        SCOPED_TRACE(c.name);
        // Both ways to collect take the confirmed terms and must refuse them alike: false goes
        // through the pay code, true through the tap reader.
        for (bool tap : {false, true}) {
            show(vm, OrderReply{});
            EXPECT_FALSE(vm->holds(c.confirmed));
            runTask(tap ? vm->collectWithTap(c.confirmed) : vm->collect(kWechatCode, std::nullopt, c.confirmed));
            EXPECT_EQ(vm->error(), kChangedSinceConfirmed) << tap;
            EXPECT_TRUE(vm->order()) << "the order stays on screen";
        }
        EXPECT_EQ(collects(), 0);
        // The terms are compared before the reader is started, so a customer is not asked to tap
        // for an amount that no longer holds.
        EXPECT_EQ(reader->reads, 0);
        EXPECT_FALSE(savedId());
    }

    // The terms were taken from an earlier read and still hold, because they are compared by value
    // and not by which read they came from.
    show(vm, OrderReply{}); // a new read of the same order
    backend.script(kCollectPath, {OrderReply{}.paid().collected()});
    runTask(vm->collect(kWechatCode, std::nullopt, terms));
    EXPECT_EQ(collects(), 1);
}

// When the order is read again: every rereadDelay while the page is shown, at most five times
// after one lookup or collection, and only while a payment may still arrive.
TEST_F(CollectionViewModelTest, ReReadsFollowOnlyAPendingPayment) {
    struct Case {
        const char* name;
        OrderReply order;
        int rereads;
    };
    OrderReply paidNotBooked = OrderReply{}.attempted();
    paidNotBooked.payStatus = 10;
    OrderReply closed = OrderReply{}.attempted();
    closed.tradeStatus = 40;
    OrderReply payClosed = OrderReply{}.attempted();
    payClosed.payStatus = 30;
    const std::vector<Case> cases{
        {"an attempt waits", OrderReply{}.attempted(), 5},
        {"paid, not booked", paidNotBooked, 5},
        {"waiting with no attempt", OrderReply{}, 0},
        {"complete", OrderReply{}.paid(), 0},
        {"trade closed", closed, 0},
        {"pay order closed", payClosed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionViewModel* vm = make();
        // Re-reads need the page shown. Without this call the expected counts of five would be
        // zero, as the end of the test shows.
        vm->activate();
        const int before = reads();
        show(vm, c.order);
        // Nine delays are enough for the five allowed re-reads with time to spare, so a sixth
        // would be seen.
        spinFor(rereadDelay * 9);
        // The 1 is the lookup made by show(). An order with a waiting attempt gives 1 + 5 = 6
        // reads, a complete one gives 1 + 0 = 1.
        EXPECT_EQ(reads() - before, 1 + c.rereads);
        EXPECT_EQ(vm->pollCount(), c.rereads);
        // After the limit, or when no payment is awaited, no timer may be left running.
        EXPECT_FALSE(vm->hasPendingReread());
        vm->dispose();
    }

    // Not shown: no re-read at all.
    CollectionViewModel* vm = make();
    const int before = reads();
    show(vm, OrderReply{}.attempted());
    spinFor(rereadDelay * 3);
    EXPECT_EQ(reads() - before, 1);
}

TEST_F(CollectionViewModelTest, AQrCollectionShowsItsCodeUntilAReReadFindsThePayment) {
    CollectionViewModel* vm = make();
    vm->activate();
    OrderReply order;
    order.channels = {QStringLiteral("alipay_qr")};
    show(vm, order);
    backend.script(kCollectPath, {OrderReply(order).attempted().collected(QStringLiteral("https://qr.alipay.com/Ab3x"))});
    OrderReply paid = OrderReply(order).attempted();
    paid.payStatus = 10;
    // Two replies for two re-reads: the first finds the attempt still waiting, the second finds it
    // paid.
    backend.script(kOrderPath, {OrderReply(order).attempted().reply(), paid.reply()});

    runTask(vm->collect(std::nullopt, QStringLiteral("alipay_qr")));
    EXPECT_EQ(vm->qrContent(), QStringLiteral("https://qr.alipay.com/Ab3x"));
    EXPECT_FALSE(backend.requestsTo(kCollectPath).back().json().contains("authCode"));
    ASSERT_TRUE(spinUntil([&] { return vm->pollCount() == 1; }));
    spinFor(10ms);
    EXPECT_TRUE(vm->qrContent()) << "still waiting";
    // The QR code goes as soon as the pay order is paid, although the order is not yet booked. An
    // order in that state is still re-read, which is why a third read follows and can fail below.
    ASSERT_TRUE(spinUntil([&] { return vm->pollCount() == 2 && !vm->qrContent(); }));
    ASSERT_TRUE(vm->order());
    EXPECT_EQ(vm->order()->payStatus, 10);

    // A re-read that fails drops the order, and no further re-read follows.
    backend.script(kOrderPath, {FakeReply::dropped()});
    ASSERT_TRUE(spinUntil([&] { return vm->error().has_value(); }));
    EXPECT_FALSE(vm->order());
    const int after = reads();
    spinFor(rereadDelay * 3);
    EXPECT_EQ(reads(), after);
}

TEST_F(CollectionViewModelTest, HidingThePageDuringALookupLeavesItUnconfirmed) {
    CollectionViewModel* vm = make();
    vm->activate();
    backend.script(kOrderPath, {OrderReply{}.reply().after(200ms)});
    // The task is held and not run to its end, so the page can be hidden while the read is still
    // on its way.
    QCoro::Task<void> looking = vm->lookup(kOrderA);
    // Waits until the back end has the request. Hiding the page earlier would test a lookup that
    // had not yet left.
    ASSERT_TRUE(backend.waitForRequests(kOrderPath, 1));
    EXPECT_TRUE(vm->busy());
    vm->deactivate();
    // Hiding ends the busy state at once, without waiting for the reply, which is still up to 200
    // ms away.
    EXPECT_FALSE(vm->busy());
    EXPECT_EQ(vm->error(), kUnconfirmed);
    runTask(std::move(looking));
    // Longer than the 200 ms delay of the reply, so the reply has had time to arrive before the
    // order is checked.
    spinFor(250ms);
    EXPECT_FALSE(vm->order()) << "the late reply is dropped";
    EXPECT_EQ(vm->error(), kUnconfirmed);
}

TEST_F(CollectionViewModelTest, ATapReadCollectsTheAlipayCodeOnTheUnchangedOrder) {
    CollectionViewModel* vm = make();
    vm->activate();
    show(vm, OrderReply{});
    ASSERT_TRUE(vm->canTap());
    // After the tap the order is read once more before the collect is sent, so this reply is used
    // between the reader's answer and the post.
    backend.script(kOrderPath, {OrderReply{}.reply()});
    backend.script(kCollectPath, {OrderReply{}.paid().collected()});

    QCoro::Task<void> tapping = vm->collectWithTap();
    // The reader can be answered once it is waiting; until then the tap is still being set up.
    ASSERT_TRUE(spinUntil([&] { return reader->waiting(); }));
    EXPECT_TRUE(vm->tapping());
    EXPECT_TRUE(vm->busy());
    // The reader is given the order's amount in cents, and a trade number made of the order id, an
    // underscore and a further part.
    EXPECT_EQ(reader->amount, 12900);
    EXPECT_TRUE(reader->tradeNo.startsWith(kOrderA + QLatin1Char('_')));
    reader->answer(kAlipayCode);
    runTask(std::move(tapping));

    const auto sent = backend.requestsTo(kCollectPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["channelCode"], "alipay_bar");
    EXPECT_EQ(sent[0].json()["authCode"], kAlipayCode.toStdString());
    EXPECT_TRUE(vm->order()->isComplete());
    EXPECT_FALSE(vm->tapping());
}

TEST_F(CollectionViewModelTest, ATapCodeIsDroppedWhenItIsNotAlipayOrTheOrderChanged) {
    // A WeChat code: the order stays, the tap failure shows.
    CollectionViewModel* vm = make();
    vm->activate();
    show(vm, OrderReply{});
    QCoro::Task<void> tapping = vm->collectWithTap();
    ASSERT_TRUE(spinUntil([&] { return reader->waiting(); }));
    reader->answer(kWechatCode);
    runTask(std::move(tapping));
    EXPECT_EQ(vm->tapError(), kTapNotAlipay);
    EXPECT_TRUE(vm->order());
    // A code of the wrong kind is a failure of the tap alone. The order stays and the general
    // error stays empty, so a second tap can follow below without a new lookup.
    EXPECT_FALSE(vm->error());

    // The amount changed on the back end during the read: the code is not used.
    OrderReply changed;
    // The order on screen costs 12900, so the read made after the tap no longer matches it.
    changed.priceCent = 13900;
    backend.script(kOrderPath, {changed.reply()});
    tapping = vm->collectWithTap();
    ASSERT_TRUE(spinUntil([&] { return reader->waiting(); }));
    reader->answer(kAlipayCode);
    runTask(std::move(tapping));
    EXPECT_EQ(vm->tapError(), kChangedDuringTap);
    // Here the order itself is out of date, so the message is also set as the general error and
    // the order is dropped. A new lookup is needed before collecting.
    EXPECT_EQ(vm->error(), kChangedDuringTap);
    EXPECT_FALSE(vm->order());
    EXPECT_EQ(collects(), 0);
    EXPECT_FALSE(savedId());
}

TEST_F(CollectionViewModelTest, CancellingOrHidingATapReadStopsTheReader) {
    CollectionViewModel* vm = make();
    vm->activate();
    show(vm, OrderReply{});
    QCoro::Task<void> tapping = vm->collectWithTap();
    ASSERT_TRUE(spinUntil([&] { return reader->waiting(); }));
    // Cancelling must also end the waiting tap task, which is then run to its end. The order stays
    // shown and no tap error is left, since the cashier chose to stop.
    runTask(vm->cancelTap());
    runTask(std::move(tapping));
    EXPECT_EQ(reader->cancels, 1);
    EXPECT_FALSE(vm->tapping());
    EXPECT_FALSE(vm->busy());
    EXPECT_TRUE(vm->order());
    EXPECT_FALSE(vm->tapError());

    // The page hidden during the read: the reader's cancel starts, a late code is never used.
    reader->cancelFailure = QStringLiteral("碰一下设备未确认关闭。");
    tapping = vm->collectWithTap();
    ASSERT_TRUE(spinUntil([&] { return reader->waiting(); }));
    vm->deactivate();
    // Checked before the event loop runs again: the cancel has to start inside deactivate()
    // itself, not at some later turn.
    EXPECT_EQ(reader->cancels, 2);
    EXPECT_FALSE(vm->tapping());
    EXPECT_FALSE(vm->order());
    runTask(std::move(tapping));
    spinFor(10ms);
    EXPECT_EQ(vm->tapError(), QStringLiteral("碰一下设备未确认关闭。"));
    EXPECT_EQ(collects(), 0);

    // An unconfigured reader offers no tap.
    reader->configured = false;
    // Hiding the page dropped the order, so the page is shown and the order read again before the
    // tap is judged.
    vm->activate();
    show(vm, OrderReply{});
    // The order can still be collected by code or QR; just the tap is withdrawn.
    EXPECT_TRUE(vm->canSubmit());
    EXPECT_FALSE(vm->canTap());
}

TEST_F(CollectionViewModelTest, AForbiddenReadWithdrawsThePermission) {
    CollectionViewModel* vm = make();
    backend.script(kOrderPath, {FakeReply::raw(403, R"({"code":403,"msg":"无权限"})")});
    runTask(vm->lookup(kOrderA));
    EXPECT_FALSE(vm->canQuery());
    runTask(vm->lookup(kOrderA));
    // The count stays at the one read that was answered with 403, so the second lookup was stopped
    // before it was sent.
    EXPECT_EQ(reads(), 1);
}
