// Payment verification in a live session: made with the session from its own permission, the
// saved id of the operator restored into the cashier module's page, F5 and Ctrl+F there, and
// pictures of the page in the live shell.

#include "app_fixture.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_payment_lookup_store.h"
#include "presentation/cashier/viewmodels/payment_view_model.h"
#include "presentation/cashier/views/payment_verification_page.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QLineEdit>

using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

const QString kPayPath = QString::fromLatin1(BackendPath::kPayOrderGet);
const QString kId = QStringLiteral("1880000000000000001");
const QString kPay = QStringLiteral("pay:order:query");

Json payOrder(qint64 status) {
    return Json{{"id", kId.toStdString()},  {"appId", "3"},         {"merchantOrderId", "M-20260302-0007"},
                {"subject", "皇家幼犬粮 2kg"}, {"price", 12900},       {"refundPrice", 0},
                {"status", status},          {"channelCode", "wx_bar"}, {"channelOrderNo", "4200001234202603020007"},
                {"successTime", 1772415000000LL}};
}

class MovikAppPaymentsTest : public MovikAppTest {
protected:
    // The id saved earlier by this operator (1001) of tenant 7 on this back end.
    void saveEarlierId() {
        auto lookup = std::make_shared<PreferencesPaymentLookupStore>(preferences, backend.baseUrl(),
                                                                      QStringLiteral("1001"), QStringLiteral("7"));
        runTask(lookup->save(kId));
    }
    StoreShell* shell() const { return home<StoreShell>(); }
    PaymentVerificationPage* page() const {
        return qobject_cast<PaymentVerificationPage*>(shell()->workspace()->page(ModuleKey::cashier));
    }
    void openCashier() {
        ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
        state().store()->navigate(ModuleKey::cashier);
        settle();
        ASSERT_NE(page(), nullptr);
    }
};

} // namespace

TEST_F(MovikAppPaymentsTest, ALiveSessionRestoresTheOperatorsLastIdIntoTheCashierPage) {
    saveEarlierId();
    start();
    signIn({kPay, QStringLiteral("movik:cashier:query")}, 1);
    PaymentViewModel* payments = state().payments();
    ASSERT_NE(payments, nullptr);
    EXPECT_TRUE(payments->canVerify());
    ASSERT_TRUE(spinUntil([&] { return payments->inputId() == kId; })) << "started at once";
    EXPECT_EQ(shell()->inputs().paymentViewModel, payments);

    openCashier();
    EXPECT_EQ(page()->viewModel(), payments);
    EXPECT_EQ(page()->idField()->text(), kId);
    EXPECT_EQ(backend.countOf(kPayPath), 0) << "the restored id is only offered";

    // F5 verifies the id on offer, once the store has loaded.
    ASSERT_TRUE(spinUntil([&] { return !state().store()->loading(); }));
    backend.script(kPayPath, {FakeReply::data(payOrder(10))});
    EXPECT_TRUE(shell()->dispatcher()->dispatch(shell(), QKeyCombination(Qt::Key_F5)));
    ASSERT_TRUE(spinUntil([&] { return payments->order().has_value(); }));
    EXPECT_EQ(backend.countOf(kPayPath), 1);

    // Ctrl+F: to the id field, its text selected.
    shell()->setFocus();
    EXPECT_TRUE(shell()->dispatcher()->dispatch(shell(), QKeyCombination(Qt::ControlModifier, Qt::Key_F)));
    settle();
    EXPECT_TRUE(page()->idField()->hasFocus());
    EXPECT_EQ(page()->idField()->selectedText(), kId);
}

TEST_F(MovikAppPaymentsTest, TheWildcardDoesNotGrantVerificationAndANewSessionMakesANewViewModel) {
    start();
    signIn({QStringLiteral("*:*:*")}, 2);
    QPointer<PaymentViewModel> first = state().payments();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->canVerify());

    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();
    openCashier();
    EXPECT_EQ(page()->shown(), PaymentVerificationPage::Shown::denied);

    state().switchStore();
    settle();
    EXPECT_EQ(state().payments(), first.data()) << "the store switch keeps the session's view model";

    state().logout();
    settle();
    EXPECT_TRUE(first.isNull() || first->disposed());
    EXPECT_EQ(state().payments(), nullptr);
    signIn({kPay}, 1);
    ASSERT_NE(state().payments(), nullptr);
    EXPECT_NE(state().payments(), first.data());
    EXPECT_TRUE(state().payments()->canVerify());
}

// Pictures of the cashier module in the live shell without a collection view model, under
// <build>/gallery/.
class MovikAppPaymentsGallery : public MovikAppPaymentsTest {
protected:
    void shootStates(const QString& suffix, const QList<QSize>& sizes) {
        saveEarlierId();
        start(sizes.first());
        signIn({kPay}, 1);
        openCashier();
        PaymentViewModel* payments = state().payments();
        ASSERT_TRUE(spinUntil([&] { return payments->inputId().has_value() && !state().store()->loading(); }));
        shoot(QStringLiteral("restored"), suffix, sizes);

        backend.script(kPayPath, {FakeReply::data(payOrder(0)).after(2s)});
        QCoro::Task<void> reading = payments->verify(kId);
        ASSERT_TRUE(backend.waitForRequests(kPayPath, 1));
        shoot(QStringLiteral("reading"), suffix, sizes);
        page()->lifecycleChanged(AppLifecycleState::inactive);
        page()->lifecycleChanged(AppLifecycleState::resumed);
        shoot(QStringLiteral("interrupted"), suffix, sizes);
        runTask(std::move(reading));

        backend.script(kPayPath, {FakeReply::data(payOrder(0))});
        runTask(payments->verify(kId));
        ASSERT_TRUE(spinUntil([&] { return payments->readCount() == 3 && !payments->reading(); }, 12s));
        shoot(QStringLiteral("waiting-ended"), suffix, sizes);

        Json paid = payOrder(10);
        paid["merchantOrderId"] = "M-20260302-0007-MOVIK-STORE-0012-CASHIER-RECEIPT-000000000001";
        backend.script(kPayPath, {FakeReply::data(paid)});
        runTask(payments->verify(kId));
        shoot(QStringLiteral("paid"), suffix, sizes);

        backend.script(kPayPath, {FakeReply::raw(403, "{}")});
        runTask(payments->verify(kId));
        shoot(QStringLiteral("denied"), suffix, sizes);
    }

    void shoot(const QString& state, const QString& suffix, const QList<QSize>& sizes) {
        for (const QSize size : sizes) {
            app->resize(size);
            settle();
            settle();
            const QString name = QStringLiteral("app-payments-%1%2-%3x%4")
                                     .arg(state, suffix)
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(app->grab().save(kit_testing::galleryPath(name))) << name.toStdString();
        }
    }
};

TEST_F(MovikAppPaymentsGallery, LiveCashierStates) {
    shootStates(QString(), {{1440, 900}, {640, 480}});
}

TEST_F(MovikAppPaymentsGallery, LiveCashierStatesWithLargeText) {
    ScopedTextScale large(1.6);
    shootStates(QStringLiteral("-large"), {{1440, 900}});
}
