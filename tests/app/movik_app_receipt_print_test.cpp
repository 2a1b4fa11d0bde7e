// The receipt print in the application: who gets its view model, on which store, client and
// records, and how long it lives.

#include "app_fixture.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "presentation/printing/viewmodels/receipt_print_view_model.h"

using namespace app_testing;
using testing_support::runTask;

namespace {

const QString kDevices = QString::fromLatin1(BackendPath::kOnlineDevices);
const QString kTemplates = QString::fromLatin1(BackendPath::kOnlineTemplates);
const QString kPrint = QString::fromLatin1(BackendPath::kOnlinePrint);

class MovikAppReceiptPrint : public MovikAppTest {
protected:
    void SetUp() override {
        MovikAppTest::SetUp();
        backend.script(kDevices, {FakeReply::data(Json::array())});
        backend.script(kTemplates, {FakeReply::data(Json::array())});
    }
    ReceiptPrintViewModel* receiptPrint() { return state().shellInputs().receiptPrintViewModel; }
};

} // namespace

TEST_F(MovikAppReceiptPrint, OnlyTheOnlineQueryWithPrintMakesIt) {
    struct Case {
        QStringList permissions;
        bool made;
    };
    const std::vector<Case> cases{
        {{"movik:online:query", "movik:online:print"}, true},
        {{"*:*:*"}, true},
        {{"movik:online:print"}, false},
        {{"movik:online:query"}, false},
    };
    for (const Case& c : cases) {
        start();
        signIn(c.permissions, 1);
        EXPECT_EQ(receiptPrint() != nullptr, c.made) << c.permissions.join(',').toStdString();
        app.reset();
        settle();
    }
}

TEST_F(MovikAppReceiptPrint, ItPrintsForTheChosenStoreOnTheOperatorsRecordsAndGoesWithTheStore) {
    start();
    signIn({"movik:online:query", "movik:online:print"}, 2);
    EXPECT_EQ(receiptPrint(), nullptr) << "no store chosen yet";
    state().select(storeNumbered(2));
    settle();
    QPointer<ReceiptPrintViewModel> first = receiptPrint();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->storeId(), storeNumbered(2).id);
    EXPECT_FALSE(first->busy()) << "not started by the composition root";
    EXPECT_EQ(backend.countOf(kDevices), 0);

    // It sees what any store of the operator's scope holds, and prints through the main client.
    PreferencesOnlineAttemptStore records(preferences, state().operatorScope());
    const OnlinePrintAttempt kept{"pos-receipt-00000000000000aa", "5001", "D-1", "T-1", "CASHIER", "补打"};
    runTask(records.save(storeNumbered(2).id, kept));
    runTask(first->prepare(QStringLiteral("5001"), PrintScene::kCashier));
    EXPECT_EQ(first->attempt(), kept);
    backend.script(kPrint, {FakeReply::data(Json{{"id", "1"}, {"state", "PENDING"}, {"description", ""},
                                                 {"requestKey", "pos-receipt-00000000000000aa"}})});
    runTask(first->submit(QString(), QString(), QString()));
    const auto sent = backend.requestsTo(kPrint);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("tenant-id"), "7");
    EXPECT_TRUE(sent[0].header("Authorization").startsWith("Bearer "));

    state().select(storeNumbered(1));
    settle();
    EXPECT_FALSE(first) << "disposed with its store";
    ASSERT_TRUE(receiptPrint());
    EXPECT_EQ(receiptPrint()->storeId(), storeNumbered(1).id);

    QPointer<ReceiptPrintViewModel> second = receiptPrint();
    state().switchStore();
    settle();
    EXPECT_FALSE(second);
    EXPECT_EQ(receiptPrint(), nullptr);
}
