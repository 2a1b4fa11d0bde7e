// Collection in a live store: the composition root makes the view model per store with the
// operator's and store's recovery id, the cashier module shows the collection page, F5 looks the
// pending order up before the last one, and pictures of the page in the live shell.

#include "app_fixture.h"
#include "app_window.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_payment_lookup_store.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/workspace_pages.h"

#include "presentation/shared/kit/qr_code_view.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Signs in to a live store, opens the collection page and checks it against scripted orders. A
// recovery id saved in the preferences before sign-in is what the view model finds as the pending
// order; lookups, F5 and collections then change the order on screen. The fixture reaches the page
// whether it stands alone or as a tab of the counter sale. Replies are scripted just before the
// step that uses them, and tests wait for the restore before they look up orders. Derived classes
// take pictures and check the payment code in a real window.
const QString kOrderPath = QString::fromLatin1(BackendPath::kCashierOrder);
const QString kCollectPath = QString::fromLatin1(BackendPath::kCashierCollect);
const QString kPending = QStringLiteral("1880000000000000001");
const QString kLast = QStringLiteral("1880000000000000002");
const QString kQuery = QStringLiteral("movik:cashier:query");

Json order(const QString& id, qint64 payStatus = 0, std::optional<QString> qrAttempt = std::nullopt, int lines = 3) {
    Json list = Json::array();
    for (int i = 0; i < lines; ++i) {
        // Line i has count i + 1 and costs 3900 times that, so the default three lines come to
        // 3900 + 7800 + 11700 = 23400, the order's price. Callers ask for more lines to get a long
        // list; the price stays the same.
        list.push_back(Json{{"name", QStringLiteral("冻干鸡肉粒 500g · 口味%1").arg(i + 1).toStdString()},
                            {"count", i + 1},
                            {"payPriceCent", 3900 * (i + 1)}});
    }
    // One value decides three fields, so an order never contradicts itself: status 10 gives
    // businessPaid true and canCollect false, and any other status the reverse.
    const bool paid = payStatus == 10;
    return Json{{"tradeOrderId", id.toStdString()},
                {"orderNo", "TQ20260302" + id.right(4).toStdString()},
                {"storeId", "11"},
                {"memberId", "7001"},
                {"payOrderId", "9001"},
                {"lastExtensionId", qrAttempt ? Json(qrAttempt->toStdString()) : Json(nullptr)},
                {"priceCent", 23400},
                {"refundPriceCent", 0},
                {"tradeStatus", 10},
                {"payStatus", payStatus},
                {"businessPaid", paid},
                {"canCollect", !paid},
                {"channels", Json::array({"wx_bar", "alipay_bar", "fubei_bar", "wx_native", "alipay_qr"})},
                {"lines", list}};
}

class MovikAppCollectionTest : public MovikAppTest {
protected:
    // The recovery id saved earlier by this operator (1001) of tenant 7 in store 11.
    void savePending() {
        // The id is found again only if server, operator, tenant, purpose and store match those of
        // the later session, so these values must agree with the ones the sign-in uses. Call this
        // before the sign-in, as the view model restores as soon as it is made.
        auto lookup = std::make_shared<PreferencesPaymentLookupStore>(
            preferences, backend.baseUrl(), QStringLiteral("1001"), QStringLiteral("7"),
            PreferencesPaymentLookupStore::kCollectionPurpose, QStringLiteral("11"));
        runTask(lookup->save(kPending));
    }
    StoreShell* shell() const { return home<StoreShell>(); }
    CollectionViewModel* collection() const { return shell() ? shell()->inputs().collectionViewModel : nullptr; }
    // The collection page: the cashier page itself, or the collection tab of the counter sale.
    CollectionPage* page() const {
        QWidget* shown = shell()->workspace()->page(ModuleKey::cashier);
        if (auto* workspace = qobject_cast<RetailWorkspace*>(shown)) {
            return workspace->collectionPage();
        }
        return qobject_cast<CollectionPage*>(shown);
    }
    void openCashier() {
        ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
        state().store()->navigate(ModuleKey::cashier);
        settle();
        if (auto* workspace = qobject_cast<RetailWorkspace*>(shell()->workspace()->page(ModuleKey::cashier))) {
            // With a counter sale the collection page is only one of the tabs and has to be
            // chosen. A cashier page that is the collection itself needs no further step.
            workspace->showCollectionTab(true);
            settle();
        }
        ASSERT_NE(page(), nullptr);
    }
    void pressF5() {
        // Waits for the store's own loading to end before the key is sent. The dispatcher must
        // report the key as handled even when a running lookup means that nothing is read.
        ASSERT_TRUE(spinUntil([&] { return !state().store()->loading(); }));
        EXPECT_TRUE(shell()->dispatcher()->dispatch(shell(), QKeyCombination(Qt::Key_F5)));
    }
};

} // namespace

TEST_F(MovikAppCollectionTest, ALiveStoreCollectsAndRefreshesThePendingOrderFirst) {
    savePending();
    start();
    signIn({kQuery}, 1);
    CollectionViewModel* vm = collection();
    ASSERT_NE(vm, nullptr);
    EXPECT_TRUE(vm->canQuery());
    EXPECT_EQ(vm->storeId(), QStringLiteral("11"));
    EXPECT_EQ(vm->tenantId(), QStringLiteral("7"));
    EXPECT_EQ(vm->server(), backend.baseUrl());
    ASSERT_TRUE(spinUntil([&] { return vm->restored(); })) << "started at once";
    EXPECT_EQ(vm->recoveryId(), kPending);

    openCashier();
    EXPECT_EQ(page()->viewModel(), vm);
    EXPECT_TRUE(vm->active());
    EXPECT_FALSE(page()->pendingText().isEmpty());

    // Another order looked up; F5 then reads the pending one, not the last.
    backend.script(kOrderPath, {FakeReply::data(order(kLast))});
    runTask(vm->lookup(kLast));
    ASSERT_EQ(vm->lookupId(), kLast);
    // Status 10 makes the pending order a paid one, which is why its recovery id is expected to
    // disappear afterwards. An unpaid order is used where the order only has to change on screen.
    backend.script(kOrderPath, {FakeReply::data(order(kPending, 10))});
    pressF5();
    // The order is optional and may be missing while the reply is on its way, so it is tested
    // before its id is read.
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order()->tradeOrderId == kPending; }));
    EXPECT_EQ(backend.requestsTo(kOrderPath).back().queryValue(QStringLiteral("tradeOrderId")), kPending);
    ASSERT_TRUE(spinUntil([&] { return !vm->recoveryId(); })) << "found complete: settled";

    // F5 while a lookup runs does nothing.
    backend.script(kOrderPath, {FakeReply::data(order(kLast)).after(300ms)});
    // Counts the lookup about to start as well. The number must be unchanged after F5 and the end
    // of the lookup; one more would mean that the key had started its own read.
    const int reads = backend.countOf(kOrderPath) + 1;
    QCoro::Task<void> looking = vm->lookup(kLast);
    ASSERT_TRUE(backend.waitForRequests(kOrderPath, reads));
    ASSERT_TRUE(vm->busy());
    pressF5();
    // The coroutine was started above and kept in a variable, so the key could be pressed in the
    // middle. It is moved in here to be finished before the counts are compared.
    runTask(std::move(looking));
    settle();
    EXPECT_EQ(backend.countOf(kOrderPath), reads);
    EXPECT_EQ(vm->order()->tradeOrderId, kLast);

    // Ctrl+F: to the order field.
    shell()->setFocus();
    EXPECT_TRUE(shell()->dispatcher()->dispatch(shell(), QKeyCombination(Qt::ControlModifier, Qt::Key_F)));
    settle();
    EXPECT_TRUE(page()->orderField()->hasFocus());
}

// The order field names the order on screen: after F5 has read the pending order it no longer
// shows the id typed last. (A re-read of the same order leaves what is being typed: the page's
// own tests.)
TEST_F(MovikAppCollectionTest, TheOrderFieldNamesTheOrderOnScreenAfterARefresh) {
    savePending();
    start();
    signIn({kQuery}, 1);
    openCashier();
    CollectionViewModel* vm = collection();
    ASSERT_TRUE(spinUntil([&] { return vm->restored() && !state().store()->loading(); }));

    QLineEdit* field = page()->orderField();
    backend.script(kOrderPath, {FakeReply::data(order(kLast))});
    field->setFocus();
    // The id goes in as key events, which the field treats as typing; setText would not count as
    // an edit by the user.
    QTest::keyClicks(field, kLast);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order()->tradeOrderId == kLast && !vm->busy(); }));

    backend.script(kOrderPath, {FakeReply::data(order(kPending))});
    QTest::keyClick(shell(), Qt::Key_F5);
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order()->tradeOrderId == kPending && !vm->busy(); }));
    settle();
    EXPECT_EQ(field->text().toStdString(), kPending.toStdString());

}

TEST_F(MovikAppCollectionTest, EachStoreChoiceMakesAFreshViewModelThatFindsTheRecoveryIdAgain) {
    savePending();
    start();
    signIn({QStringLiteral("*:*:*")}, 2);
    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    // The guarded pointer turns null if the switch deletes the view model. The check below accepts
    // that or an object that still exists but has been disposed.
    QPointer<CollectionViewModel> first = collection();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->canQuery()) << "the wildcard grants the query";
    ASSERT_TRUE(spinUntil([&] { return first->restored(); }));

    state().switchStore();
    settle();
    EXPECT_TRUE(first.isNull() || first->disposed());
    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    CollectionViewModel* second = collection();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    ASSERT_TRUE(spinUntil([&] { return second->restored(); }));
    // The id is kept in the preferences and not in the view model, so the second one finds it
    // although the first is gone. Nothing in this test looks the order up, so nothing settles it.
    EXPECT_EQ(second->recoveryId(), kPending);
}

TEST_F(MovikAppCollectionTest, WithoutThePermissionTheCashierPageSaysWhy) {
    start();
    // A permission that does not grant the query. The view model is still made, but canQuery() is
    // false, and the page shows its denied layout in place of the order field.
    signIn({QStringLiteral("pay:order:query")}, 1);
    ASSERT_NE(collection(), nullptr);
    EXPECT_FALSE(collection()->canQuery());
    openCashier();
    EXPECT_EQ(page()->layout(), CollectionPage::Layout::denied);
}

// Pictures of the cashier module in the live shell, under <build>/gallery/.
class MovikAppCollectionGallery : public MovikAppCollectionTest {
protected:
    // The states build on one another in one session, so their order matters: the pending notice
    // is taken before the first lookup, the payment code needs the unpaid order of the second
    // lookup, and the failure comes last.
    void shootStates(const QString& suffix, const QList<QSize>& sizes) {
        savePending();
        start(sizes.first());
        signIn({kQuery}, 1);
        openCashier();
        CollectionViewModel* vm = collection();
        ASSERT_TRUE(spinUntil([&] { return vm->restored() && !state().store()->loading(); }));
        shoot(QStringLiteral("pending"), suffix, sizes);

        backend.script(kOrderPath, {FakeReply::data(order(kPending, 10))});
        runTask(vm->lookup(kPending));
        shoot(QStringLiteral("complete"), suffix, sizes);

        backend.script(kOrderPath, {FakeReply::data(order(kLast, 0, std::nullopt, 12))});
        runTask(vm->lookup(kLast));
        // The first reply for this order has no attempt id; the collected one carries "501" as
        // lastExtensionId, as an order does once a code has been asked for. Twelve lines keep the
        // page long enough to show how the code shares the space with the list.
        Json collected{{"order", order(kLast, 0, QStringLiteral("501"), 12)},
                       {"displayMode", "qr_code"},
                       {"displayContent", "https://qr.alipay.com/bax08861xyzAb3"}};
        backend.script(kCollectPath, {FakeReply::data(collected)});
        // Holds back the re-read that follows the collection, so no answer changes the page while
        // the pictures of the code are taken at the different sizes.
        backend.script(kOrderPath, {FakeReply::data(order(kLast, 0, QStringLiteral("501"), 12)).after(60s)});
        runTask(vm->collect(std::nullopt, QStringLiteral("alipay_qr")));
        shoot(QStringLiteral("qr"), suffix, sizes);

        // The connection is dropped instead of answered, which brings up the failure state for an
        // order that had been read before.
        backend.script(kOrderPath, {FakeReply::dropped()});
        runTask(vm->lookup(kLast));
        shoot(QStringLiteral("failure"), suffix, sizes);
    }

    void shoot(const QString& state, const QString& suffix, const QList<QSize>& sizes) {
        for (const QSize size : sizes) {
            app->resize(size);
            settle();
            settle();
            // State and suffix are filled in together, then the size: "qr" with "-large" gives
            // "app-collection-qr-large-1440x900". The suffix keeps large-text pictures from
            // overwriting the normal ones.
            const QString name = QStringLiteral("app-collection-%1%2-%3x%4")
                                     .arg(state, suffix)
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(app->grab().save(kit_testing::galleryPath(name))) << name.toStdString();
        }
    }
};

TEST_F(MovikAppCollectionGallery, LiveCashierStates) {
    shootStates(QString(), {{1440, 900}, {800, 600}, {640, 420}});
}

TEST_F(MovikAppCollectionGallery, LiveCashierStatesWithLargeText) {
    ScopedTextScale large(1.6);
    shootStates(QStringLiteral("-large"), {{1440, 900}});
}

// The payment QR in the desktop window: whole in view, under no button, as soon as it appears;
// from 1080 x 760 without scrolling (the panel's top stays where it was).
class MovikAppCollectionInWindow : public WindowedApp<MovikAppCollectionTest> {};

TEST_F(MovikAppCollectionInWindow, ThePaymentQrIsWhollyInViewWhenItAppears) {
    openWindow();
    signIn({kQuery}, 1);
    openCashier();
    CollectionViewModel* vm = collection();
    ASSERT_TRUE(spinUntil([&] { return vm->restored() && !state().store()->loading(); }));
    for (const QSize size : {QSize(1440, 900), QSize(1080, 760), QSize(760, 600)}) {
        const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height());
        window.resize(size);
        settle();
        // A new lookup at each size brings back the order without a code, so the code appears
        // afresh in a page already laid out for this size and does not just survive a resize.
        backend.script(kOrderPath, {FakeReply::data(order(kLast, 0, std::nullopt, 12))});
        runTask(vm->lookup(kLast));
        settle();
        Json collected{{"order", order(kLast, 0, QStringLiteral("501"), 12)},
                       {"displayMode", "qr_code"},
                       {"displayContent", "weixin://wxpay/bizpayurl?pr=Xq8b3Zk" + where}};
        backend.script(kCollectPath, {FakeReply::data(collected)});
        backend.script(kOrderPath, {FakeReply::data(order(kLast, 0, QStringLiteral("501"), 12)).after(60s)});
        runTask(vm->collect(std::nullopt, QStringLiteral("wx_native")));
        settle();
        kit_testing::settleLayouts();
        const QrCodeView* qr = page()->qrView();
        ASSERT_NE(qr, nullptr) << where;
        EXPECT_TRUE(kit_testing::shownWhole(qr)) << where;
        // The buttons are searched in the whole window, not only in the page, so one that belongs
        // to the surrounding shell and covers the code is found too.
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            EXPECT_FALSE(kit_testing::shownRect(button).intersects(kit_testing::shownRect(qr)))
                << where << ": " << button->objectName().toStdString() << " " << button->text().toStdString();
        }
        // Holds for 1440 x 900 and 1080 x 760; at a height of 600 the panel may scroll to bring
        // the code into view. Only scroll areas that contain the code are asked, as others may
        // stand anywhere.
        if (size.height() >= 760) {
            for (const QScrollArea* scroll : page()->findChildren<QScrollArea*>()) {
                if (scroll->isAncestorOf(qr)) {
                    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << where << ": shown without scrolling";
                }
            }
        }
    }
}
