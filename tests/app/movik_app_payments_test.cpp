// Payment verification in a live session: made with the session from its own permission and the
// saved id of the operator restored; a live store's cashier module shows collection instead.

#include "app_fixture.h"

#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_payment_lookup_store.h"
#include "presentation/cashier/viewmodels/payment_view_model.h"
#include "presentation/cashier/views/payment_verification_page.h"
#include "presentation/shell/views/workspace_pages.h"


using namespace app_testing;
using namespace std::chrono_literals;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

const QString kPayPath = QString::fromLatin1(BackendPath::kPayOrderGet);
const QString kId = QStringLiteral("1880000000000000001");
const QString kPay = QStringLiteral("pay:order:query");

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
};

} // namespace

TEST_F(MovikAppPaymentsTest, ALiveSessionRestoresTheOperatorsLastId) {
    saveEarlierId();
    start();
    signIn({kPay, QStringLiteral("movik:cashier:query")}, 1);
    PaymentViewModel* payments = state().payments();
    ASSERT_NE(payments, nullptr);
    EXPECT_TRUE(payments->canVerify());
    ASSERT_TRUE(spinUntil([&] { return payments->inputId() == kId; })) << "started at once";
    EXPECT_EQ(shell()->inputs().paymentViewModel, payments);
    EXPECT_EQ(backend.countOf(kPayPath), 0) << "the restored id is only offered";

    // A live store has a collection view model: the cashier module shows collection, not the
    // payment verification.
    state().store()->navigate(ModuleKey::cashier);
    settle();
    EXPECT_EQ(page(), nullptr);
}

TEST_F(MovikAppPaymentsTest, TheWildcardDoesNotGrantVerificationAndANewSessionMakesANewViewModel) {
    start();
    signIn({QStringLiteral("*:*:*")}, 2);
    QPointer<PaymentViewModel> first = state().payments();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->canVerify());

    home<StoreChooser>()->storeButtons().at(0)->click();
    settle();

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
