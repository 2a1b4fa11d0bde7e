// Payment verification's view model against the fake back end: the id saved before the read, at
// most three reads three seconds (here: a few milliseconds) apart while the order waits, results
// dropped after deactivation, and the permission withdrawn by a 403.
#include "payment_fixture.h"

#include <QSettings>

using namespace payment_testing;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

class PaymentViewModelTest : public PaymentFixture {};

} // namespace

TEST_F(PaymentViewModelTest, VerifiesTheTrimmedIdAfterSavingIt) {
    PaymentViewModel* vm = make();
    vm->activate();
    // What the preferences file holds when the read arrives at the back end.
    std::optional<QString> savedWhenRead;
    // The handler runs at the moment the request reaches the back end and opens the preferences
    // file itself, so it sees what was stored by then and not what lookup would answer afterwards.
    backend.on(kPayPath, [&](const RecordedRequest&) {
        QSettings file(folder.filePath(PreferencesStore::kFileName), QSettings::IniFormat);
        const QVariant value = file.value(PreferencesStore::storedKey(lookup->key()));
        // A missing entry leaves savedWhenRead empty, which then fails the comparison with kId
        // instead of passing for an empty id.
        if (value.isValid()) {
            savedWhenRead = value.toString();
        }
        return FakeReply::data(payOrder(10));
    });
    QSignalSpy changes(vm, &PaymentViewModel::changed);

    // The space on each side must be gone before the id is used at all: the stored value, inputId
    // and currentId are each compared with the bare kId.
    runTask(vm->verify(QStringLiteral(" ") + kId + QStringLiteral(" ")));

    EXPECT_EQ(savedWhenRead, kId) << "the id is on disk before the read goes out";
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(vm->inputId(), kId);
    EXPECT_EQ(vm->currentId(), kId);
    ASSERT_TRUE(vm->order());
    EXPECT_EQ(vm->order()->status, 10);
    EXPECT_EQ(vm->checkedAt(), clock->now());
    EXPECT_EQ(vm->readCount(), 1);
    EXPECT_FALSE(vm->reading());
    EXPECT_FALSE(vm->error());
    EXPECT_FALSE(vm->notice());
    EXPECT_FALSE(vm->hasPendingRead()) << "a paid order is not read again";
    // A lower bound, so further notifications during a read do not break the test.
    EXPECT_GE(changes.count(), 3);
    EXPECT_EQ(savedId(), kId);
}

TEST_F(PaymentViewModelTest, AnInvalidIdShowsItsTextAndChangesNothingElse) {
    PaymentViewModel* vm = make();
    backend.script(kPayPath, {FakeReply::data(payOrder(10))});
    // A successful read comes first, so that there is an order, a check time and a stored id for
    // the invalid texts to clear or to leave alone.
    runTask(vm->verify(kId));
    const quint64 generation = vm->generation();

    // A leading zero, zero itself, letters, a number too large and full-width digits.
    // 12345678901234567890 would fit an unsigned 64-bit integer but is above the signed maximum of
    // 9223372036854775807. The full-width digits count as digits for QChar::isDigit, so a check
    // built on that function would let them through.
    for (const QString& text : {QStringLiteral("0123"), QStringLiteral("0"), QStringLiteral("abc"),
                                QStringLiteral("12345678901234567890"), QStringLiteral("１２３")}) {
        runTask(vm->verify(text));
        EXPECT_EQ(vm->error(), QStringLiteral("请输入有效的支付单 ID。")) << text.toStdString();
        EXPECT_FALSE(vm->order());
        EXPECT_FALSE(vm->checkedAt());
        EXPECT_EQ(vm->inputId(), kId);
        EXPECT_EQ(vm->generation(), generation);
    }
    // Still the one request of the first verify: the five rejected texts sent nothing and did not
    // overwrite the stored id.
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(savedId(), kId);
}

TEST_F(PaymentViewModelTest, AWaitingOrderIsReadThreeTimesAndNoMore) {
    PaymentViewModel* vm = make();
    vm->activate();
    // This single scripted reply answers all six requests expected below.
    backend.script(kPayPath, {FakeReply::data(payOrder(0))});
    std::vector<int> counts;
    // The signal also comes when a read has ended, so the count is noted only while reading()
    // holds. A count that rose after the read was over would be missing from the list.
    QObject::connect(vm, &PaymentViewModel::changed, vm, [&] {
        if (vm->reading()) {
            counts.push_back(vm->readCount());
        }
    });

    runTask(vm->verify(kId));
    // The task of verify ends after the first read. The second and third come later from the event
    // loop, so the test has to keep it spinning until they are done.
    ASSERT_TRUE(spinUntil([&] { return vm->readCount() == 3 && !vm->reading(); }));
    // Four further delays give a fourth read ample time to show itself before the requests are
    // counted.
    spinFor(retryDelay * 4);

    EXPECT_EQ(reads(), 6) << "each read of a waiting order asks twice: sync=false, then sync=true";
    EXPECT_EQ(vm->readCount(), 3);
    EXPECT_FALSE(vm->hasPendingRead());
    ASSERT_TRUE(vm->order());
    EXPECT_EQ(vm->order()->status, 0);
    // std::unique drops neighbouring repeats and nothing else: 0, 1, 1, 2, 2, 3 becomes 0, 1, 2,
    // 3, while a count that fell back to an earlier value would stay visible.
    EXPECT_EQ(std::vector<int>(counts.begin(), std::unique(counts.begin(), counts.end())), (std::vector<int>{0, 1, 2, 3}));
    const auto requests = backend.requestsTo(kPayPath);
    // With two requests to a read, indexes 4 and 5 are the pair sent by the third read.
    EXPECT_EQ(requests[4].rawQuery, "id=1880000000000000001&sync=false");
    EXPECT_EQ(requests[5].rawQuery, "id=1880000000000000001&sync=true");
}

TEST_F(PaymentViewModelTest, AnOrderPaidOnTheSecondReadIsNotReadAThirdTime) {
    PaymentViewModel* vm = make();
    vm->activate();
    // Replies are used up in request order. The first read takes two waiting answers; the second
    // gets a waiting one for sync=false and the paid one for sync=true. That makes two reads and
    // four requests.
    backend.script(kPayPath, {FakeReply::data(payOrder(0)), FakeReply::data(payOrder(0)), FakeReply::data(payOrder(0)),
                              FakeReply::data(payOrder(10))});
    runTask(vm->verify(kId));
    ASSERT_TRUE(spinUntil([&] { return vm->readCount() == 2 && !vm->reading(); }));
    spinFor(retryDelay * 4);
    EXPECT_EQ(vm->readCount(), 2);
    EXPECT_EQ(reads(), 4);
    ASSERT_TRUE(vm->order());
    EXPECT_EQ(vm->order()->status, 10);
}

TEST_F(PaymentViewModelTest, WithoutTheForegroundAWaitingOrderIsNotReadAgain) {
    PaymentViewModel* vm = make();
    // The order is still waiting, so the missing activation is the one reason for no re-read. The
    // first read does not depend on it.
    backend.script(kPayPath, {FakeReply::data(payOrder(0))});
    runTask(vm->verify(kId)); // never activated
    spinFor(retryDelay * 3);
    EXPECT_EQ(vm->readCount(), 1);
    EXPECT_FALSE(vm->hasPendingRead());
}

TEST_F(PaymentViewModelTest, AReadCutByDeactivationIsDroppedAndSaysSo) {
    PaymentViewModel* vm = make();
    vm->activate();
    // The reply is held back long enough for deactivate to run while the request is in flight.
    backend.script(kPayPath, {FakeReply::data(payOrder(10)).after(300ms)});
    // The task is kept and not run to its end here, because the deactivation must fall between the
    // request and its reply.
    QCoro::Task<void> verifying = vm->verify(kId);
    ASSERT_TRUE(backend.waitForRequests(kPayPath, 1));
    const quint64 generation = vm->generation();

    vm->deactivate();
    EXPECT_FALSE(vm->reading());
    // The text is set by deactivate itself, before the late reply has come in.
    EXPECT_EQ(vm->error(), QStringLiteral("查证已中断，请重新核实原单。"));
    EXPECT_NE(vm->generation(), generation);

    // Only after the reply has arrived and the coroutine has ended can the test tell that the
    // result was dropped and the error left in place.
    runTask(std::move(verifying));
    spinFor(50ms);
    EXPECT_FALSE(vm->order()) << "the late result is dropped";
    EXPECT_EQ(vm->error(), QStringLiteral("查证已中断，请重新核实原单。"));
    EXPECT_EQ(vm->currentId(), kId);

    // Back in the foreground nothing resumes by itself; verifying again reads afresh.
    vm->activate();
    spinFor(50ms);
    EXPECT_EQ(reads(), 1);
    runTask(vm->verify(kId));
    ASSERT_TRUE(vm->order());
    EXPECT_FALSE(vm->error());
}

TEST_F(PaymentViewModelTest, DeactivationStopsTheReReadsAndClearsTheResult) {
    PaymentViewModel* vm = make();
    vm->activate();
    backend.script(kPayPath, {FakeReply::data(payOrder(0))});
    // The task returns with the next read still waiting for its delay, so deactivate is tested
    // here between two reads, not during one.
    runTask(vm->verify(kId));
    ASSERT_TRUE(vm->hasPendingRead());
    vm->deactivate();
    EXPECT_FALSE(vm->hasPendingRead());
    EXPECT_FALSE(vm->order());
    EXPECT_FALSE(vm->error()) << "nothing was being read";
    spinFor(retryDelay * 3);
    // Both requests belong to the first read, the sync=false ask and the sync=true ask.
    EXPECT_EQ(reads(), 2);
}

TEST_F(PaymentViewModelTest, A403WithdrawsThePermissionForGood) {
    PaymentViewModel* vm = make();
    vm->activate();
    backend.script(kPayPath, {FakeReply::envelope(403, QStringLiteral("没有该操作权限"))});
    runTask(vm->verify(kId));
    EXPECT_FALSE(vm->canVerify());
    EXPECT_TRUE(vm->error());

    // A good reply is now ready, so a request that slipped through would be answered with an order
    // and raise the count above 1.
    backend.script(kPayPath, {FakeReply::data(payOrder(10))});
    runTask(vm->verify(kId));
    runTask(vm->initialize());
    EXPECT_EQ(reads(), 1);
    EXPECT_FALSE(vm->initializing());
}

TEST_F(PaymentViewModelTest, A401WhoseRenewalSucceedsRepeatsTheRead) {
    PaymentViewModel* vm = make();
    // The first answer refuses the old token and the second serves the repeated read, hence two
    // requests. Unlike a 403, a 401 followed by a renewal leaves canVerify true.
    backend.script(kPayPath, {FakeReply::raw(401, "{}"), FakeReply::data(payOrder(10))});
    backend.script(kRefreshPath, {FakeReply::data(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}})});
    runTask(vm->verify(kId));
    EXPECT_TRUE(vm->canVerify());
    ASSERT_TRUE(vm->order()) << (vm->error() ? vm->error()->toStdString() : std::string());
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(backend.requestsTo(kPayPath).back().header("Authorization"), "Bearer a2");
}

TEST_F(PaymentViewModelTest, FailuresBecomeTheirTexts) {
    PaymentViewModel* vm = make();
    Json badTime = payOrder(10);
    // The rest of the order is the one accepted elsewhere, so the success time alone causes the
    // failure.
    badTime["successTime"] = 9000000000000000LL;
    const struct {
        FakeReply reply;
        QString text;
    } cases[] = {
        {FakeReply::data(nullptr), QStringLiteral("未查到支付单，请核对 ID 与企业。")},
        {FakeReply::data(payOrder(10, QStringLiteral("1880000000000000002"))), QStringLiteral("返回的支付单不一致，请重新查证。")},
        {FakeReply::data(badTime), QStringLiteral("暂时无法完成操作，请稍后重试。")},
        {FakeReply::dropped(), QStringLiteral("无法连接主站，请检查网络或连接设置。")},
    };
    // One view model goes through all the cases, so each failure must also leave it able to verify
    // again. The id asked for is always kId, which is why an order ending in 2 counts as a
    // different one.
    for (const auto& c : cases) {
        backend.script(kPayPath, {c.reply});
        runTask(vm->verify(kId));
        EXPECT_EQ(vm->error(), c.text);
        EXPECT_FALSE(vm->order());
        EXPECT_TRUE(vm->canVerify());
    }
}

TEST_F(PaymentViewModelTest, AnIdThatCannotBeSavedIsANoticeAndTheReadStillRuns) {
    PaymentViewModel* vm = make(true, unwritableFolder());
    // The back end answers normally, so the failed save is the only trouble. It is reported
    // through notice() and leaves error() empty.
    backend.script(kPayPath, {FakeReply::data(payOrder(10))});
    runTask(vm->verify(kId));
    EXPECT_EQ(vm->notice(), QStringLiteral("无法保存查证记录，退出前请记下原支付单 ID。"));
    ASSERT_TRUE(vm->order());
    EXPECT_FALSE(vm->error());
}

TEST_F(PaymentViewModelTest, InitializeOffersTheSavedIdAndReadsNothing) {
    make()->dispose();
    runTask(lookup->save(kId));
    PaymentViewModel* vm = make();
    // The task is held so that initializing() can be seen as true before the event loop lets the
    // load finish.
    QCoro::Task<void> restoring = vm->initialize();
    EXPECT_TRUE(vm->initializing());
    runTask(std::move(restoring));
    EXPECT_FALSE(vm->initializing());
    EXPECT_EQ(vm->inputId(), kId);
    // A restored id is offered as input and does not become the current one; that takes a verify.
    EXPECT_FALSE(vm->currentId());
    EXPECT_EQ(reads(), 0);
    vm->dispose();

    // A value that is no id, written by hand.
    auto preferences = std::make_shared<PreferencesStore>(folder.path());
    runTask(preferences->write(lookup->key(), QStringLiteral("abc")));
    PaymentViewModel* damaged = make();
    runTask(damaged->initialize());
    EXPECT_EQ(damaged->notice(), QStringLiteral("上次查证记录无法读取，请输入原支付单 ID。"));
    EXPECT_FALSE(damaged->inputId());
    damaged->dispose();

    PaymentViewModel* denied = make(false);
    // The unreadable value is still stored, yet without the permission neither an id nor the
    // notice about it appears.
    runTask(denied->initialize());
    EXPECT_FALSE(denied->inputId());
    EXPECT_FALSE(denied->notice());
    runTask(denied->verify(kId));
    EXPECT_EQ(reads(), 0);
}

TEST_F(PaymentViewModelTest, AfterDisposeNothingChangesOrIsSent) {
    PaymentViewModel* vm = make();
    vm->activate();
    // A waiting order would lead to re-reads if the view model were still in use, so their absence
    // later on says something.
    backend.script(kPayPath, {FakeReply::data(payOrder(0)).after(100ms)});
    QSignalSpy changes(vm, &PaymentViewModel::changed);
    QCoro::Task<void> verifying = vm->verify(kId);
    ASSERT_TRUE(backend.waitForRequests(kPayPath, 1));
    // Taken once the request has gone out, so the signals from the start of the read are already
    // counted and any later one comes after dispose.
    const int before = changes.count();
    vm->dispose();
    EXPECT_TRUE(vm->disposed());
    runTask(std::move(verifying));
    spinFor(retryDelay * 3);
    EXPECT_EQ(changes.count(), before);
    EXPECT_EQ(reads(), 2) << "the read in flight ends with its own second ask; no re-read follows";
    EXPECT_TRUE(viewModel.isNull()) << "deleted from the event loop";
}
