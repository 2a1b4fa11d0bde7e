/*
 * Drives the receipt print view model against a scripted back end and a real preferences folder,
 * and checks that one print request keeps one key until its task is acknowledged or its refusal
 * discarded. The usual path is prepare, submit, query and acknowledge: prepare loads the lists and
 * any stored request, submit saves the request and then sends it, and query follows its task.
 * Tests that stand for a restart dispose the view model and make another on the same folder, so
 * that the stored record alone links the two. Replies are scripted before the call that uses them.
 */
#include "presentation/printing/receipt_print_fixture.h"

#include "core/foundation/detached_task.h"
#include "data/repositories/tarnel_client_texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

using namespace receipt_print_testing;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

// Takes the key from the body that arrived, not from the view model, so that comparisons are about
// what the back end really saw. A body without the field throws and fails the test.
QString keyOf(const RecordedRequest& request) {
    return QString::fromStdString(request.json().at("requestKey").get<std::string>());
}

} // namespace

TEST_F(ReceiptPrintFixture, SubmitStoresTheRequestBeforeItLeavesAndSubmitsAQueuedTask) {
    // What the file holds when the print arrives at the back end.
    QString onDisk;
    // The handler runs while the print is still unanswered, so what it reads from the store is
    // what a crash at that moment would leave behind.
    backend.on(kPrint, [this, &onDisk](const RecordedRequest& request) {
        onDisk = storedValue();
        return printAnswer("QUEUED")(request);
    });
    // A print answered with QUEUED is followed by a second request that submits the task. Its
    // answer, ACCEPTED, becomes the state shown.
    backend.script(kSubmit, {FakeReply::data(task("77", "ACCEPTED", "k"))});

    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    EXPECT_EQ(vm->devices().size(), 2);
    // All four templates, unfiltered: the view model offers the whole list, and narrowing it by
    // width and scene is done for the form.
    EXPECT_EQ(vm->templates().size(), 4);
    EXPECT_FALSE(vm->attempt());
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("  顾客要求补打 \n")));

    ASSERT_TRUE(vm->attempt());
    const OnlinePrintAttempt sent = *vm->attempt();
    // Anchored, so the whole key must be the prefix and exactly 16 lower-case hex digits. Without
    // the anchors a longer key would pass as well.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("pos-receipt-[0-9a-f]{16}")))
                    .match(sent.requestKey)
                    .hasMatch())
        << sent.requestKey.toStdString();
    EXPECT_EQ(sent, (OnlinePrintAttempt{sent.requestKey, kOrderId, "D-80", "T-80", "CASHIER", "顾客要求补打"}));
    EXPECT_EQ(onDisk, PreferencesOnlineAttemptStore::valueOf(sent)) << "saved before it was sent";
    EXPECT_EQ(keyOf(backend.requestsTo(kPrint).at(0)), sent.requestKey);
    // The second request names the task by the id from the print's answer, 77, and not by the
    // request key.
    EXPECT_EQ(backend.requestsTo(kSubmit).at(0).rawQuery, "storeId=7&id=77");
    ASSERT_TRUE(vm->task());
    EXPECT_EQ(vm->task()->state, QStringLiteral("ACCEPTED"));
    // ACCEPTED is not final, so the paper may still be to come and the record has to stay.
    EXPECT_FALSE(vm->resolved());
    EXPECT_FALSE(vm->error());
    EXPECT_EQ(stored(), sent) << "kept until its task is acknowledged";
}

TEST_F(ReceiptPrintFixture, APrintAppliedWithItsReplyLostIsResumedUnderItsKeyAfterARestart) {
    // The connection ends without an answer, so the client cannot know whether the print was
    // carried out. Sending it again under a new key could print twice.
    backend.on(kPrint, [](const RecordedRequest&) { return FakeReply::dropped(); });
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("核对原交易后补打收银小票")));
    EXPECT_EQ(vm->error(), ClientText::kTransportUnsafe);
    ASSERT_TRUE(vm->attempt());
    EXPECT_FALSE(vm->refused()) << "a lost reply is no refusal";
    const OnlinePrintAttempt first = *vm->attempt();

    // As after a restart: a new view model and store on the same folder.
    vm->dispose();
    // D-80 is missing from the new list, so the resume below cannot depend on the printer still
    // being offered.
    backend.script(kDevices, {FakeReply::data(Json::array({device("D-58", "后台 58 小票机", 58)}))});
    backend.on(kPrint, printAnswer("PENDING"));
    ReceiptPrintViewModel* again = make();
    runTask(again->prepare(kOrderId, PrintScene::kCashier));
    EXPECT_EQ(again->attempt(), first);
    EXPECT_FALSE(again->task()) << "the task is not kept across an open";
    // The form's choices do not matter: the stored request goes out as it was made.
    runTask(again->submit(QStringLiteral("D-58"), QStringLiteral("T-58"), QStringLiteral("别的原因")));
    const auto prints = backend.requestsTo(kPrint);
    // An ASSERT, because the lines below index both requests.
    ASSERT_EQ(prints.size(), 2);
    // Whole bodies are compared, so the second print still names D-80, T-80 and the first reason,
    // although the form passed D-58, T-58 and another one.
    EXPECT_EQ(prints[0].body, prints[1].body) << "one request, one key, at the back end";
    EXPECT_EQ(again->task()->state, QStringLiteral("PENDING"));
}

TEST_F(ReceiptPrintFixture, ALoginEndedByThePrintIsNotRepeatedAndTheRequestIsBackAfterSignIn) {
    backend.script(kPrint, {FakeReply::envelope(401, "token expired")});
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    // One request: a print is not repeated by itself after a 401. The login is reported as ended
    // instead, once.
    EXPECT_EQ(backend.countOf(kPrint), 1);
    EXPECT_EQ(expired, 1);
    // A 401 is about the login and says nothing on the print, so the request is kept and no
    // discard is offered.
    EXPECT_FALSE(vm->refused());
    const OnlinePrintAttempt first = *vm->attempt();

    // Signed in again: the session's view models are new.
    vm->dispose();
    client->setTokens(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}});
    backend.on(kPrint, printAnswer("PRINTED"));
    ReceiptPrintViewModel* again = make();
    runTask(again->prepare(kOrderId, PrintScene::kCashier));
    EXPECT_EQ(again->attempt(), first);
    runTask(again->submit(QString(), QString(), QString()));
    // Index 1, as the back end counts the requests of both view models: 0 was the print that ended
    // the login.
    EXPECT_EQ(keyOf(backend.requestsTo(kPrint).at(1)), first.requestKey);
    // PRINTED is final, so the request is resolved by the print's own answer, without a query.
    EXPECT_TRUE(again->resolved());
}

TEST_F(ReceiptPrintFixture, ATimeOutKeepsTheRequestWithoutOfferingToDiscardIt) {
    // This client gives up after 300 ms while the reply is held for 1500 ms, so the time-out
    // surely comes first.
    auto slow = TarnelClient::create(backend.baseUrl(), 300ms);
    slow->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
    // Just the client differs. The folder is the usual one, which is why stored() finds this view
    // model's request at the end.
    ReceiptPrintViewModel* timed = make({}, slow);
    backend.script(kPrint, {FakeReply::data(task("77", "PENDING", "k")).after(1500ms)});
    runTask(timed->prepare(kOrderId, PrintScene::kCashier));
    runTask(timed->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    EXPECT_EQ(timed->error(), ClientText::kTimeoutUnsafe);
    EXPECT_TRUE(timed->attempt());
    EXPECT_FALSE(timed->refused());
    EXPECT_FALSE(timed->task());
    EXPECT_EQ(stored(), timed->attempt());
}

TEST_F(ReceiptPrintFixture, OnlyAnAnswerWithACodeOutside401And5xxIsARefusal) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool refused;
    };
    // The cases turn on whether the back end clearly said no. An HTTP 400 counts even with
    // envelope code 0, and a 503 inside an envelope is treated like an HTTP 502. A reply that
    // cannot be read leaves the outcome open, just like none at all.
    const std::vector<Case> cases{
        {"an envelope code", FakeReply::envelope(1002003, "打印机已停用"), true},
        {"a 403", FakeReply::raw(403, "{}"), true},
        {"a 404", FakeReply::raw(404, "{}"), true},
        {"an HTTP 400 with code 0", FakeReply::envelope(0, "参数错误", std::nullopt, 400), true},
        {"an envelope code 503", FakeReply::envelope(503, "稍后重试"), false},
        {"an HTTP 502", FakeReply::raw(502, "bad gateway"), false},
        {"an unreadable reply", FakeReply::raw(200, "{oops"), false},
        {"a dropped connection", FakeReply::dropped(), false},
    };
    for (const Case& c : cases) {
        backend.script(kPrint, {c.reply});
        // A new view model for each case, but on the same folder. The first case's record stays
        // there, so the later cases resume that request and differ in the reply alone.
        ReceiptPrintViewModel* each = make();
        runTask(each->prepare(kOrderId, PrintScene::kCashier));
        runTask(each->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
        // Each case sets an error. What separates them is refused(), which decides whether the
        // request may be discarded.
        EXPECT_TRUE(each->error()) << c.name;
        EXPECT_EQ(each->refused(), c.refused) << c.name;
        each->dispose();
    }
}

TEST_F(ReceiptPrintFixture, ARefusedRequestIsDiscardedOnlyWhenTheBackEndHoldsNoTaskForIt) {
    backend.script(kPrint, {FakeReply::envelope(1002003, "打印机已停用")});
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    EXPECT_EQ(vm->error(), QStringLiteral("打印机已停用"));
    ASSERT_TRUE(vm->refused());
    const OnlinePrintAttempt refused = *vm->attempt();

    // The task list holds one under its key after all: it becomes current, the record stays.
    backend.script(kTasks, {FakeReply::data(Json::array({task("5", "PRINTED", QStringLiteral("other")),
                                                         task("6", "FAILED", refused.requestKey, "纸张用尽")}))});
    // Task 5 belongs to another key and is passed over; task 6 carries the refused key. So the
    // request did reach the back end, and dropping its record would lose track of that task.
    runTask(vm->discard());
    EXPECT_EQ(backend.requestsTo(kTasks).at(0).rawQuery, "storeId=7");
    ASSERT_TRUE(vm->task());
    EXPECT_EQ(vm->task()->id, QStringLiteral("6"));
    // The task found cancels the refusal: the request now ends by acknowledging the task and no
    // longer by a discard.
    EXPECT_FALSE(vm->refused());
    EXPECT_EQ(stored(), refused);
    // FAILED is final as well, so it can be acknowledged, and that removes the record.
    runTask(vm->acknowledge());
    EXPECT_EQ(stored(), std::nullopt);

    // Refused again, and this time the back end holds nothing: the record goes, a new key follows.
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    // Refused without a new script: the back end goes on giving its last scripted print reply.
    ASSERT_TRUE(vm->refused());
    const QString secondKey = vm->attempt()->requestKey;
    EXPECT_NE(secondKey, refused.requestKey);
    backend.script(kTasks, {FakeReply::data(Json::array())});
    runTask(vm->discard());
    EXPECT_FALSE(vm->attempt());
    EXPECT_FALSE(vm->refused());
    EXPECT_EQ(stored(), std::nullopt);
    backend.on(kPrint, printAnswer("PENDING"));
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    const auto prints = backend.requestsTo(kPrint);
    // A set drops duplicates, so three prints leave three entries only if all their keys differ.
    EXPECT_EQ(QSet<QString>({keyOf(prints[0]), keyOf(prints[1]), keyOf(prints[2])}).size(), 3);

    // Nothing to discard without a refusal: the task list is not even read.
    const int reads = backend.countOf(kTasks);
    // The current request has a PENDING task and no refusal, so discard must leave it alone. The
    // count was taken before the call to show that it asks nothing.
    runTask(vm->discard());
    EXPECT_EQ(backend.countOf(kTasks), reads);
    EXPECT_TRUE(vm->attempt());
}

TEST_F(ReceiptPrintFixture, AFailedReadOfTheTaskListKeepsTheRefusedRecord) {
    backend.script(kPrint, {FakeReply::envelope(1002003, "模板已停用")});
    // A failed read does not show that there is no task. Only a list that was read and lacks the
    // key allows the record to go.
    backend.script(kTasks, {FakeReply::raw(500, "")});
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    runTask(vm->discard());
    // The error now tells of the failed read and has replaced the text of the refusal.
    EXPECT_EQ(vm->error(), ClientText::kServerBusySafe);
    EXPECT_TRUE(vm->refused()) << "still offered";
    EXPECT_TRUE(stored());
}

TEST_F(ReceiptPrintFixture, AFailedSaveSendsNothing) {
    // A plain file stands where the store below needs a folder: nothing can be created under
    // "blocker/movik", so the save fails.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReceiptPrintViewModel* blocked = make(folder.filePath(QStringLiteral("blocker/movik")));
    runTask(blocked->prepare(kOrderId, PrintScene::kCashier));
    runTask(blocked->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    EXPECT_EQ(blocked->error(), kGenericFailureText);
    // No attempt is left in memory either, so a request that was never stored does not look as if
    // it could be resumed.
    EXPECT_FALSE(blocked->attempt());
    EXPECT_FALSE(blocked->task());
    // Saving comes first for this reason: a print sent without a record could not be found again
    // under its key after a crash.
    EXPECT_EQ(backend.countOf(kPrint), 0);
}

TEST_F(ReceiptPrintFixture, OnlyAFinalTaskIsAcknowledgedAndTheNextPrintIsANewRequest) {
    backend.on(kPrint, printAnswer("PENDING"));
    // Submitted before any prepare: with no order to print, the call ends in an error and nothing
    // is sent.
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    EXPECT_EQ(vm->error(), ReceiptPrintText::kNoOrder);
    EXPECT_EQ(backend.countOf(kPrint), 0);

    runTask(vm->prepare(QStringLiteral("TEST"), PrintScene::kTest));
    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-CASHIER"), QStringLiteral("设备模板试打")));
    EXPECT_FALSE(storedValue(QStringLiteral("TEST"), PrintScene::kTest).isEmpty()) << "stored under TEST and TEST";
    const QString firstKey = vm->attempt()->requestKey;
    // Too early, as the task is still PENDING. The call reports that and keeps the attempt, so the
    // task can still be followed.
    runTask(vm->acknowledge());
    EXPECT_EQ(vm->error(), ReceiptPrintText::kNotResolved);
    EXPECT_TRUE(vm->attempt());

    backend.script(kRefresh, {FakeReply::data(task("77", "PRINTED", firstKey, "出纸成功"))});
    runTask(vm->query());
    EXPECT_EQ(backend.requestsTo(kRefresh).at(0).rawQuery, "storeId=7&id=77");
    EXPECT_TRUE(vm->resolved());
    runTask(vm->acknowledge());
    // The successful acknowledge also clears the error left by the early one.
    EXPECT_FALSE(vm->error());
    EXPECT_FALSE(vm->attempt());
    EXPECT_FALSE(vm->task());
    EXPECT_EQ(stored(QStringLiteral("TEST"), PrintScene::kTest), std::nullopt);

    runTask(vm->submit(QStringLiteral("D-80"), QStringLiteral("T-CASHIER"), QStringLiteral("设备模板试打")));
    // Printer, template and reason are the same as before, and still the key is new. A repeated
    // key would make the back end see the old request.
    EXPECT_NE(vm->attempt()->requestKey, firstKey);
}

TEST_F(ReceiptPrintFixture, AStoredRequestStaysCurrentWhenThePrinterListFails) {
    const OnlinePrintAttempt kept{"pos-receipt-0123456789abcdef", kOrderId, "D-GONE", "T-80", "CASHIER", "补打"};
    runTask(store->save(kStoreId, kept));
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    // The first open fills the lists, so that the failed one below has something to keep.
    ASSERT_EQ(vm->devices().size(), 2);

    backend.script(kDevices, {FakeReply::raw(503, "")});
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    EXPECT_EQ(vm->error(), ClientText::kServerBusySafe);
    EXPECT_EQ(vm->attempt(), kept) << "a submit resumes it rather than making a second request";
    EXPECT_EQ(vm->devices().size(), 2) << "the lists of the previous open stay";

    backend.on(kPrint, printAnswer("PENDING"));
    runTask(vm->submit(QString(), QString(), QString()));
    // The whole body is compared. It names D-GONE, which is in no list, and the reason and key
    // from the record, although submit was given empty strings.
    EXPECT_EQ(backend.requestsTo(kPrint).at(0).json(),
              (Json{{"storeId", "7"}, {"deviceId", "D-GONE"}, {"templateId", "T-80"}, {"tradeOrderId", "1001"},
                    {"scene", "CASHIER"}, {"reason", "补打"}, {"requestKey", "pos-receipt-0123456789abcdef"}}));
}

TEST_F(ReceiptPrintFixture, BusyCallsAreDroppedAndNothingIsSentOrNotifiedOnceDisposed) {
    // QUEUED would normally lead to a second request. The 400 ms delay leaves time to dispose the
    // view model before this answer arrives.
    backend.script(kPrint, {FakeReply::data(task("77", "QUEUED", "k")).after(400ms)});
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    // Created after prepare, so it counts the signals of the submit and what follows.
    QSignalSpy changes(vm, &ReceiptPrintViewModel::changed);
    runDetached("test-submit", vm->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打")));
    ASSERT_TRUE(backend.waitForRequests(kPrint, 1));
    EXPECT_TRUE(vm->busy());
    runTask(vm->prepare(QStringLiteral("2002"), PrintScene::kCashier));
    EXPECT_EQ(vm->orderId(), kOrderId) << "dropped while busy";

    const int before = changes.size();
    // Turns null when the object is deleted, which lets the test see the deletion without touching
    // the object.
    QPointer<ReceiptPrintViewModel> watched(vm);
    vm->dispose();
    // Twice the 400 ms of the held reply, so the answer has had time to arrive and to cause a
    // request or a signal if it could.
    spinFor(800ms);
    EXPECT_EQ(backend.countOf(kSubmit), 0) << "the queued task is not submitted after disposal";
    EXPECT_FALSE(watched) << "deleted later";
    EXPECT_EQ(changes.size(), before);
}

// The child half of the kill test below: prints against a back end that holds its reply.
TEST(ReceiptPrintCrash, ChildPrintsAndWaitsToBeKilled) {
    // Both variables are set by the parent test. In an ordinary run they are empty and the test
    // skips itself.
    const QString folderPath = qEnvironmentVariable("MOVIK_PRINT_CHILD_FOLDER");
    const QString root = qEnvironmentVariable("MOVIK_PRINT_CHILD_BACKEND");
    if (folderPath.isEmpty() || root.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of ARequestOnDiskSurvivesAKillWhileThePrintIsOnItsWay";
    }
    // The time-out is as long as the parent holds its reply, 60 s, so the child does not give up
    // before it is killed.
    auto client = TarnelClient::create(root + QStringLiteral("/admin-api"), 60s);
    client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
    // Folder and scope must match those of the parent's store, or its prepare would not find the
    // record written here.
    auto store = std::make_shared<PreferencesOnlineAttemptStore>(
        std::make_shared<PreferencesStore>(folderPath),
        PreferencesOnlineAttemptStore::scopeFor(root + QStringLiteral("/admin-api"), QStringLiteral("1"),
                                                QStringLiteral("42")));
    auto* viewModel = new ReceiptPrintViewModel(store, TarnelOnlineOrderRepository::create(client), kStoreId);
    runTask(viewModel->prepare(kOrderId, PrintScene::kCashier));
    QCoro::Task<void> printing = viewModel->submit(QStringLiteral("D-80"), QStringLiteral("T-80"), QStringLiteral("补打"));
    // Runs the event loop that the print needs, and keeps the process alive with the request open.
    // Getting past this line means the kill never came.
    spinFor(60s);
    FAIL() << "should have been killed";
}

TEST_F(ReceiptPrintFixture, ARequestOnDiskSurvivesAKillWhileThePrintIsOnItsWay) {
    backend.script(kPrint, {FakeReply::data(task("77", "PENDING", "k")).after(60s)});
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOVIK_PRINT_CHILD_FOLDER"), folder.path());
    environment.insert(QStringLiteral("MOVIK_PRINT_CHILD_BACKEND"), backend.rootUrl());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // Starts this same test program again, with a filter that leaves the child test alone to run.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ReceiptPrintCrash.ChildPrintsAndWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The arrival of the print is the sign to kill: as the request is saved before it is sent, the
    // record must be on disk by now. On failure the child's output is shown.
    ASSERT_TRUE(backend.waitForRequests(kPrint, 1, 60s)) << child.readAll().constData();
    child.kill(); // SIGKILL: nothing of the child runs any more
    ASSERT_TRUE(child.waitForFinished(10000));
    // Tells a killed child from one that ended by itself, for instance by skipping its test.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The parent reads the folder for this order only now, so what it finds was written by the
    // child.
    runTask(vm->prepare(kOrderId, PrintScene::kCashier));
    ASSERT_TRUE(vm->attempt());
    EXPECT_EQ(vm->attempt()->requestKey, keyOf(backend.requestsTo(kPrint).at(0)));
    EXPECT_EQ(vm->attempt()->deviceId, QStringLiteral("D-80"));
}
