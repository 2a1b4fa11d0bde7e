// The platform orders view model against the fake back end: the poll that gives way to staff,
// ship keys, the print request protocol, the report's dates and disposal.

#include "presentation/orders/online_orders_fixture.h"

#include "core/foundation/detached_task.h"
#include "data/repositories/tarnel_client_texts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace online_orders_testing;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

// Takes the key from the body the back end received, so key checks compare what went over the wire
// and not what the view model says it sent. A body without the field makes at() throw, which fails
// the test.
QString keyOf(const RecordedRequest& request) {
    return QString::fromStdString(request.json().at("requestKey").get<std::string>());
}

// Keeps the order of the shown list, so a comparison with it checks the sorting of the rows as
// well as which orders are there.
QList<QString> idsOf(const OnlineOrdersViewModel& vm) {
    QList<QString> ids;
    for (const ChannelOrder& shown : *vm.orders()) {
        ids << shown.id;
    }
    return ids;
}

} // namespace

TEST_F(OnlineOrdersFixture, InitializeReadsTheFirstPageThenPollsWithTheCurrentFiltersAndPage) {
    OnlineOrdersViewModel* vm = make(60ms);
    runTask(vm->initialize());
    EXPECT_EQ(idsOf(*vm), (QList<QString>{"1001", "1002"}));
    EXPECT_EQ(vm->total(), 2);
    EXPECT_TRUE(vm->pollRunning());
    // Without a filter the query has no status or channel parameter; compare the third read below,
    // where both are appended.
    EXPECT_EQ(backend.requestsTo(kOrders).at(0).rawQuery, "storeId=7&pageNo=1&pageSize=20");

    vm->setChannelFilter(QStringLiteral("MEITUAN"));
    vm->setStatusFilter(QStringLiteral("PAID"));
    vm->setPage(3);
    // The read looked at is the third one: it must carry both filters and page 3 together,
    // whatever the read before it had picked up.
    ASSERT_TRUE(backend.waitForRequests(kOrders, 3, 3s));
    EXPECT_EQ(backend.requestsTo(kOrders).at(2).rawQuery,
              "storeId=7&pageNo=3&pageSize=20&status=PAID&channel=MEITUAN");
    EXPECT_EQ(backend.countOf(kOrder), 0) << "the poll reads the list alone";
}

TEST_F(OnlineOrdersFixture, ATickDuringAShipDoesNothingAndTheNextTickReloads) {
    OnlineOrdersViewModel* vm = make(50ms);
    runTask(vm->initialize());
    runTask(vm->select(listed("1001")));
    // The reply is held for 400 ms while the test looks for 250 ms. At 50 ms a tick, about five
    // ticks fall inside the ship.
    backend.script(kShip, {FakeReply::data(Json{{"description", "已回传"}}).after(400ms)});
    // Started detached because runTask would return after the ship has ended, leaving no moment in
    // which the view model is busy.
    runDetached("test-ship", vm->ship(QStringLiteral("SF1"), std::nullopt));
    ASSERT_TRUE(backend.waitForRequests(kShip, 1));
    // The baseline is taken once the ship has reached the back end, so a poll read from before it
    // is counted in and cannot be mistaken for a tick during the ship.
    const int listsBefore = backend.countOf(kOrders);
    spinFor(250ms); // several ticks
    EXPECT_TRUE(vm->busy());
    EXPECT_EQ(backend.countOf(kOrders), listsBefore);
    ASSERT_TRUE(spinUntil([vm] { return !vm->busy(); }));
    EXPECT_EQ(vm->notice(), QStringLiteral("已回传"));
    // One more list read shows that the skipped ticks did not end the poll.
    EXPECT_TRUE(backend.waitForRequests(kOrders, listsBefore + 1, 2s));
}

TEST_F(OnlineOrdersFixture, APollSlowerThanTheIntervalIsNeverReadTwiceAtOnce) {
    OnlineOrdersViewModel* vm = make(30ms);
    runTask(vm->initialize());
    QList<qint64> arrivals;
    QElapsedTimer clockOfTest;
    clockOfTest.start();
    // The handler notes the time at which a read arrives and then holds the answer for 200 ms, so
    // at a 30 ms interval several ticks pass while the read is out.
    backend.on(kOrders, [&](const RecordedRequest&) {
        arrivals << clockOfTest.elapsed();
        return FakeReply::data(orderPage(2, 2)).after(200ms);
    });
    drain = 400ms;
    spinFor(900ms);
    vm->dispose();
    // A gap needs two arrivals; without this check the loop below could run zero times and pass.
    ASSERT_GE(arrivals.size(), 2);
    for (int i = 1; i < arrivals.size(); ++i) {
        // Arrivals one after another lie at least the 200 ms reply time apart, and 10 ms are
        // allowed for timer slack. Arrivals at 30 and 260 give 230 and pass; a tick that read
        // again at 60 would give 30 and fail.
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 190) << "a read started before the previous one came back";
    }
}

TEST_F(OnlineOrdersFixture, AShipConfirmedWhileThePollReadsSupersedesItAndGoesOutOnce) {
    OnlineOrdersViewModel* vm = make(40ms);
    runTask(vm->initialize());
    runTask(vm->select(listed("1001")));
    // The poll's list is slow and different: it must not land after the ship.
    backend.script(kOrders, {FakeReply::data(orderPage(1, 1, 5001)).after(500ms)});
    // The first list read belongs to initialize, so the second is the poll's. The ship must not
    // start before it is in flight, or there would be nothing to supersede.
    ASSERT_TRUE(backend.waitForRequests(kOrders, 2));
    ASSERT_TRUE(vm->polling());
    EXPECT_FALSE(vm->busy()) << "the poll leaves the controls enabled";
    backend.script(kShip, {FakeReply::data(Json{{"description", "发货已回传"}})});
    runTask(vm->ship(QStringLiteral("SF1"), std::nullopt));
    EXPECT_EQ(backend.countOf(kShip), 1);
    EXPECT_EQ(vm->notice(), QStringLiteral("发货已回传"));
    // Later polls stay out until the superseded read is back and then take long.
    backend.script(kOrders, {FakeReply::data(orderPage(2, 2)).after(1s)});
    drain = 1200ms;
    // The 600 ms outlast the 500 ms of the superseded reply, so its list with order 5001 has had
    // its chance to land before the ids are compared.
    spinFor(600ms);
    EXPECT_EQ(backend.countOf(kShip), 1);
    EXPECT_EQ(idsOf(*vm), (QList<QString>{"1001", "1002"})) << "the superseded poll's list was dropped";
}

TEST_F(OnlineOrdersFixture, APollNeverClearsAUserOperationsTextAndShowsItsOwnOnlyAlone) {
    OnlineOrdersViewModel* vm = make(40ms);
    runTask(vm->initialize());
    runTask(vm->select(listed("1001")));
    // Applied, reply lost: the write's own text stays through the polls.
    backend.script(kShip, {FakeReply::dropped()});
    runTask(vm->ship(QString(), std::nullopt));
    ASSERT_EQ(vm->error(), ClientText::kTransportUnsafe);
    // Two further reads are awaited because polls do not overlap: when the second arrives, the
    // first has been answered. The short spin after it gives the second reply time to be handled
    // too.
    const int lists = backend.countOf(kOrders);
    ASSERT_TRUE(backend.waitForRequests(kOrders, lists + 2));
    spinFor(50ms);
    EXPECT_EQ(vm->error(), ClientText::kTransportUnsafe);

    // A failing poll over that text changes nothing.
    backend.script(kOrders, {FakeReply::raw(503, "")});
    ASSERT_TRUE(backend.waitForRequests(kOrders, backend.countOf(kOrders) + 2));
    spinFor(50ms);
    EXPECT_EQ(vm->error(), ClientText::kTransportUnsafe);
    // The next user operation clears it; then the poll's failure shows, alone.
    backend.script(kTasks, {FakeReply::data(Json::array())});
    runTask(vm->loadTasks());
    // The wait for a value has to come first, since an empty error also differs from the ship's
    // text and would pass the next check on its own.
    EXPECT_TRUE(spinUntil([vm] { return vm->error().has_value(); }, 2s));
    EXPECT_NE(vm->error(), ClientText::kTransportUnsafe);
    // The next good poll clears its own text.
    backend.script(kOrders, {FakeReply::data(orderPage(2, 2))});
    EXPECT_TRUE(spinUntil([vm] { return !vm->error(); }, 2s));
}

TEST_F(OnlineOrdersFixture, AShipKeepsItsKeyUntilTheNextSelect) {
    OnlineOrdersViewModel* vm = make();
    runTask(vm->select(listed("1001")));
    // The key exists as soon as the order is selected, before a ship is sent, so the test can hold
    // it against the keys that go out later.
    const std::optional<QString> key = vm->shipRequestKey();
    ASSERT_TRUE(key);
    // The anchored pattern has to match the whole key: "pos-" and sixteen lowercase hex digits, as
    // in pos-00000000000000aa. Unanchored, a longer key that merely contains such a part would
    // pass.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("pos-[0-9a-f]{16}")))
                    .match(*key)
                    .hasMatch());
    // With the first reply dropped, the client cannot know whether the ship was applied. The
    // repeat must therefore carry the same key, by which the back end can recognise it.
    backend.script(kShip, {FakeReply::dropped(), FakeReply::data(Json{{"description", "已回传"}})});
    runTask(vm->ship(QStringLiteral("SF1"), std::nullopt));
    EXPECT_EQ(vm->error(), ClientText::kTransportUnsafe);
    const DeliveryCourier courier{"10015", "王师傅", "13800000000", "31.23", "121.47"};
    // The repeat adds a courier, so its body differs from the first. The key still has to stay,
    // because it belongs to the selection and not to the content.
    runTask(vm->ship(QStringLiteral("SF1"), courier));
    EXPECT_FALSE(vm->error());
    // The same order is selected again on purpose: the select alone renews the key, not a change
    // of order.
    runTask(vm->select(listed("1001")));
    runTask(vm->ship(QStringLiteral("SF1"), std::nullopt));
    const auto ships = backend.requestsTo(kShip);
    ASSERT_EQ(ships.size(), 3);
    EXPECT_EQ(keyOf(ships[0]), *key);
    EXPECT_EQ(keyOf(ships[1]), *key) << "the repeat is the same ship";
    EXPECT_EQ(ships[1].json().at("courier").at("name"), "王师傅");
    EXPECT_NE(keyOf(ships[2]), *key) << "a new select makes a new key";
}

// The list card of an order shipped, synchronised or opened shows what the detail read back at once,
// not the old status until the next poll; the page keeps its rows.
TEST_F(OnlineOrdersFixture, TheListedOrderFollowsItsShipAndSyncAtOnce) {
    OnlineOrdersViewModel* vm = make();
    runTask(vm->initialize());
    runTask(vm->select(listed("1002")));
    // Reads the view model's list anew on each call, so every comparison below sees the cards as
    // they are at that moment, in the form "1001:PAID".
    const auto statuses = [vm] {
        QStringList shown;
        for (const ChannelOrder& listedOrder : *vm->orders()) {
            shown << listedOrder.id + ":" + listedOrder.status;
        }
        return shown;
    };
    ASSERT_EQ(statuses(), (QStringList{"1001:PAID", "1002:PAID"}));
    const int lists = backend.countOf(kOrders);

    // The ship's reply carries a description and no status. SHIPPED can therefore reach the card
    // only through the detail that is read after the ship.
    detailStatus = "SHIPPED";
    backend.script(kShip, {FakeReply::data(Json{{"description", "发货已回传"}})});
    runTask(vm->ship(QStringLiteral("SF1"), std::nullopt));
    EXPECT_EQ(statuses(), (QStringList{"1001:PAID", "1002:SHIPPED"}));

    detailStatus = "COMPLETED";
    // The sync answers a bare true, so here too the new status has to come from reading the detail
    // again.
    backend.script(kSync, {FakeReply::data(true)});
    runTask(vm->syncOrder());
    EXPECT_EQ(statuses(), (QStringList{"1001:PAID", "1002:COMPLETED"}));
    EXPECT_EQ(backend.countOf(kOrders), lists) << "no list read for it";

    // Opening another order shows its detail in its card as well.
    detailStatus = "CANCELLED";
    runTask(vm->select(listed("1001")));
    // Order 1002 keeps COMPLETED although the detail now answers CANCELLED: an update touches the
    // card of the selected order alone.
    EXPECT_EQ(statuses(), (QStringList{"1001:CANCELLED", "1002:COMPLETED"}));

    // A re-read that fails leaves the card as it was.
    detailFails = true;
    runTask(vm->syncOrder());
    EXPECT_TRUE(vm->error().has_value());
    EXPECT_EQ(statuses(), (QStringList{"1001:CANCELLED", "1002:COMPLETED"}));
}

TEST_F(OnlineOrdersFixture, AnExpiredLoginEndsAShipWithoutARepeatButAPollRenewsOnce) {
    OnlineOrdersViewModel* vm = make(40ms);
    runTask(vm->initialize());
    runTask(vm->select(listed("1001")));
    backend.script(kShip, {FakeReply::envelope(401, "expired")});
    runTask(vm->ship(QStringLiteral("SF1"), std::nullopt));
    // A ship is a write, so it is not sent a second time after the 401; the expiry is reported
    // once instead.
    EXPECT_EQ(backend.countOf(kShip), 1);
    EXPECT_EQ(expired, 1);

    // New tokens stand in for a fresh login. The poll needs a refresh token to renew with when its
    // own read meets the 401.
    client->setTokens(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}});
    backend.script(path(BackendPath::kRefreshToken), {FakeReply::data(Json{{"accessToken", "a3"}, {"refreshToken", "r3"}})});
    // Order 7001 is in the second reply alone, so seeing it proves that the read went out again
    // after the renewal.
    backend.script(kOrders, {FakeReply::envelope(401, "expired"), FakeReply::data(orderPage(1, 1, 7001))});
    ASSERT_TRUE(spinUntil([vm] { return !vm->orders()->isEmpty() && vm->orders()->at(0).id == "7001"; }, 3s));
    EXPECT_EQ(backend.countOf(path(BackendPath::kRefreshToken)), 1);
    // Still the one expiry from the ship: a renewal that succeeds is not reported as an expired
    // login.
    EXPECT_EQ(expired, 1);
}

TEST_F(OnlineOrdersFixture, APrintIsStoredBeforeItLeavesAndAQueuedTaskIsSubmitted) {
    OnlineOrdersViewModel* vm = make();
    runTask(vm->select(listed("1001")));
    runTask(vm->preparePrint());
    EXPECT_FALSE(vm->attempt());
    EXPECT_EQ(vm->devices().size(), 2);
    QString onDisk;
    // The handler runs when the print request arrives, so the value read here is what the disk
    // held at that moment. Read after the print had ended, it would say nothing about which came
    // first.
    backend.on(kPrint, [this, &onDisk](const RecordedRequest& request) {
        onDisk = storedValue(QStringLiteral("1001"));
        // printAnswer returns a handler, which is called at once. Its QUEUED state is what makes
        // the view model go on to submit the task, and the submit's ACCEPTED is the state seen at
        // the end.
        return printAnswer("QUEUED")(request);
    });
    backend.script(kSubmit, {FakeReply::data(task("77", "ACCEPTED", "k"))});
    runTask(vm->print(QStringLiteral("D-80"), QStringLiteral("T-NEW"), QStringLiteral(" 顾客要求 ")));
    ASSERT_TRUE(vm->attempt());
    // The key is generated, so it is copied from the attempt itself and not really compared here;
    // the order, device, template, kind and reason are.
    EXPECT_EQ(*vm->attempt(), (OnlinePrintAttempt{vm->attempt()->requestKey, "1001", "D-80", "T-NEW", "NEW", " 顾客要求 "}))
        << "the reason goes as typed";
    EXPECT_EQ(onDisk, PreferencesOnlineAttemptStore::valueOf(*vm->attempt())) << "on disk before the print arrived";
    EXPECT_EQ(backend.requestsTo(kPrint).at(0).json().at("orderId"), "1001");
    EXPECT_EQ(vm->task()->state, QStringLiteral("ACCEPTED"));
}

TEST_F(OnlineOrdersFixture, AStoredRequestWinsOverTheSheetAndSurvivesARestart) {
    // A cancelled order with a "NEW" request still stored prints that one, before any "CANCEL".
    detailStatus = "CANCELLED";
    OnlineOrdersViewModel* vm = make();
    // Both requests go straight into the store before the order is selected, as if an earlier run
    // had left them there. They differ in key, device, template, kind and reason, so a mix of the
    // two would show.
    runTask(store->save(kStoreId, OnlinePrintAttempt{"pos-00000000000000aa", "1001", "D-58", "T-NEW58", "NEW", "旧原因"}));
    runTask(store->save(kStoreId, OnlinePrintAttempt{"pos-00000000000000bb", "1001", "D-80", "T-CANCEL", "CANCEL", "取消"}));
    backend.script(kPrint, {FakeReply::dropped()});
    runTask(vm->select(listed("1001")));
    runTask(vm->preparePrint());
    EXPECT_EQ(vm->attempt()->requestKey, QStringLiteral("pos-00000000000000aa"));
    // The device, template and reason passed here are the sheet's and must all give way: the body
    // sent carries D-58 and the stored key.
    runTask(vm->print(QStringLiteral("D-80"), QStringLiteral("T-CANCEL"), QStringLiteral("新原因")));
    EXPECT_EQ(vm->error(), ClientText::kTransportUnsafe);
    EXPECT_FALSE(vm->refused()) << "a lost reply is no refusal";

    // As after a restart: a new view model and store on the same folder.
    vm->dispose();
    backend.on(kPrint, printAnswer("PENDING"));
    OnlineOrdersViewModel* again = make();
    runTask(again->select(listed("1001")));
    // No sheet values are given, so what goes out can come from nothing but the stored request.
    runTask(again->print(QString(), QString(), QString()));
    const auto prints = backend.requestsTo(kPrint);
    ASSERT_EQ(prints.size(), 2);
    // The whole bodies are compared: a repeat that changed the reason or template under the same
    // key would not be the same request.
    EXPECT_EQ(prints[0].body, prints[1].body);
    EXPECT_EQ(keyOf(prints[1]), QStringLiteral("pos-00000000000000aa"));
    EXPECT_EQ(prints[1].json().at("deviceId"), "D-58");
    EXPECT_EQ(again->task()->state, QStringLiteral("PENDING"));
}

TEST_F(OnlineOrdersFixture, AFailedStoreWriteSendsNothing) {
    // A plain file stands where the store's parent folder would have to be. Nothing can be created
    // beneath a file, so the save fails without any change to permissions.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    OnlineOrdersViewModel* vm = make(std::chrono::hours(1), true, true, folder.filePath(QStringLiteral("blocker/movik")));
    runTask(vm->select(listed("1001")));
    runTask(vm->print(QStringLiteral("D-80"), QStringLiteral("T-NEW"), QStringLiteral("补打")));
    EXPECT_EQ(vm->error(), OnlineOrdersText::kUnconfirmed);
    EXPECT_FALSE(vm->attempt());
    // The order of steps is store first, send second: a print whose request could not be kept must
    // not reach the back end, since it could not be repeated with its key afterwards.
    EXPECT_EQ(backend.countOf(kPrint), 0);
}

TEST_F(OnlineOrdersFixture, OnlyTheRequestsOwnFinalTaskIsAcknowledgedAndSelectStartsAfresh) {
    OnlineOrdersViewModel* vm = make();
    runTask(vm->select(listed("1001")));
    backend.on(kPrint, printAnswer("PENDING"));
    runTask(vm->print(QStringLiteral("D-80"), QStringLiteral("T-NEW"), QStringLiteral("补打")));
    const QString firstKey = vm->attempt()->requestKey;

    struct Case {
        const char* name;
        OnlinePrintTask answer;
    };
    // The two cases fail one condition apiece: the first has the right key but is not final, the
    // second is final but has another key. Passing either condition alone must not be enough.
    const QList<Case> refusedCases{
        {"still pending", {"77", "PENDING", "等待", firstKey}},
        {"another request's task", {"77", "PRINTED", "出纸", QStringLiteral("pos-ffffffffffffffff")}},
    };
    for (const Case& c : refusedCases) {
        backend.script(kRefresh, {FakeReply::data(task("77", c.answer.state.toUtf8().constData(), c.answer.requestKey))});
        // The query brings the scripted answer into the view model, so the acknowledge that
        // follows has that very task to judge.
        runTask(vm->queryTask(*vm->task()));
        runTask(vm->acknowledgePrint());
        EXPECT_EQ(vm->error(), OnlineOrdersText::kNotFinal) << c.name;
        EXPECT_TRUE(stored(QStringLiteral("1001"))) << c.name;
    }

    // Another order chosen: the print state of the first is gone from view, its record stays.
    backend.script(kRefresh, {FakeReply::data(task("77", "PRINTED", firstKey))});
    runTask(vm->queryTask(*vm->task()));
    runTask(vm->select(listed("1002")));
    EXPECT_FALSE(vm->attempt());
    EXPECT_FALSE(vm->task());
    runTask(vm->acknowledgePrint());
    EXPECT_EQ(vm->error(), OnlineOrdersText::kNotFinal);
    EXPECT_TRUE(stored(QStringLiteral("1001")));

    runTask(vm->select(listed("1001")));
    runTask(vm->preparePrint());
    // The record of 1001 is still stored, so this print repeats it under firstKey. Its answer is
    // PENDING; the query after it brings the PRINTED task that may be acknowledged.
    runTask(vm->print(QString(), QString(), QString()));
    runTask(vm->queryTask(*vm->task()));
    runTask(vm->acknowledgePrint());
    EXPECT_FALSE(vm->error());
    EXPECT_EQ(vm->notice(), OnlineOrdersText::kAcknowledged);
    EXPECT_FALSE(stored(QStringLiteral("1001")));
    runTask(vm->print(QStringLiteral("D-80"), QStringLiteral("T-NEW"), QStringLiteral("再打")));
    // The acknowledge removed the record, so the next print takes the sheet's values and a new
    // key.
    EXPECT_NE(vm->attempt()->requestKey, firstKey);
}

TEST_F(OnlineOrdersFixture, ARefusedPrintIsDiscardedOnlyWhenTheBackEndHoldsNoTaskForIt) {
    OnlineOrdersViewModel* vm = make();
    runTask(vm->select(listed("1001")));
    // An answer with an error code is a refusal, unlike the dropped reply in the test above, which
    // leaves refused() false.
    backend.script(kPrint, {FakeReply::envelope(1002003, "打印机已停用")});
    runTask(vm->print(QStringLiteral("D-80"), QStringLiteral("T-NEW"), QStringLiteral("补打")));
    ASSERT_TRUE(vm->refused());
    const QString refusedKey = vm->attempt()->requestKey;

    // The task carries the refused key. Even though it FAILED, it shows that the back end knows
    // the request, so the discard takes the task over and keeps the record.
    backend.script(kTasks, {FakeReply::data(Json::array({task("6", "FAILED", refusedKey, "纸张用尽")}))});
    runTask(vm->discardPrint());
    EXPECT_EQ(vm->task()->id, QStringLiteral("6")) << "the back end made a task after all";
    EXPECT_TRUE(stored(QStringLiteral("1001")));
    EXPECT_FALSE(vm->refused());

    runTask(vm->select(listed("1001")));
    // The record survived, so the same request goes out again and meets the same refusal, which
    // brings the refused state back for the second discard.
    runTask(vm->print(QString(), QString(), QString()));
    ASSERT_TRUE(vm->refused());
    // An empty task list is what lets the discard through: both the attempt in view and the stored
    // record go.
    backend.script(kTasks, {FakeReply::data(Json::array())});
    runTask(vm->discardPrint());
    EXPECT_FALSE(vm->attempt());
    EXPECT_FALSE(stored(QStringLiteral("1001")));
    backend.on(kPrint, printAnswer("PENDING"));
    runTask(vm->print(QStringLiteral("D-80"), QStringLiteral("T-NEW"), QStringLiteral("补打")));
    EXPECT_NE(keyOf(backend.requestsTo(kPrint).back()), refusedKey);
}

TEST_F(OnlineOrdersFixture, RightsAreCheckedBeforeAnythingIsRead) {
    // The two false arguments take away the print and the report right; selecting an order still
    // works without them.
    OnlineOrdersViewModel* vm = make(std::chrono::hours(1), false, false);
    runTask(vm->select(listed("1001")));
    runTask(vm->preparePrint());
    EXPECT_EQ(vm->error(), OnlineOrdersText::kNoPrintRight);
    runTask(vm->loadMetrics());
    EXPECT_EQ(vm->error(), OnlineOrdersText::kNoReportRight);
    // Counts cannot be negative, so a sum of zero means that neither the devices nor the report
    // were asked for.
    EXPECT_EQ(backend.countOf(kDevices) + backend.countOf(kReport), 0);
}

TEST_F(OnlineOrdersFixture, TheReportRunsFromTodaysMidnightToTheNextCalendarDays) {
    struct Case {
        const char* name;
        QDateTime now;
        const char* begin;
        const char* end;
    };
    // The end is the next calendar day, not 24 hours on. In Berlin the clocks go back on
    // 2026-10-25, so midnight plus 24 hours would be 23:00 on the same date. The other case
    // carries the day over into a new month and year.
    const QList<Case> cases{
        {"new year's eve", QDateTime(QDate(2026, 12, 31), QTime(23, 59), chinaTimeZone()), "2026-12-31 00:00:00",
         "2027-01-01 00:00:00"},
        {"a 25-hour day", QDateTime(QDate(2026, 10, 25), QTime(22, 0), QTimeZone("Europe/Berlin")),
         "2026-10-25 00:00:00", "2026-10-26 00:00:00"},
    };
    backend.script(kReport, {FakeReply::data(Json{{"channels", Json::array()}})});
    OnlineOrdersViewModel* vm = make();
    for (const Case& c : cases) {
        // One view model serves both cases, so it has to read the clock at every load and not once
        // when it is made.
        clock->set(c.now);
        runTask(vm->loadMetrics());
        const Json body = backend.requestsTo(kReport).back().json();
        EXPECT_EQ(body.at("begin"), c.begin) << c.name;
        EXPECT_EQ(body.at("end"), c.end) << c.name;
    }
}

TEST_F(OnlineOrdersFixture, DisposeMidReadChangesNothingAndStopsThePoll) {
    OnlineOrdersViewModel* vm = make(40ms);
    runTask(vm->initialize());
    backend.script(kOrders, {FakeReply::data(orderPage(1, 1, 9001)).after(300ms)});
    runDetached("test-reload", vm->reload());
    ASSERT_TRUE(backend.waitForRequests(kOrders, 2));
    // The spy starts after the read has left, so the changes made by starting the reload are not
    // counted, but any made by dispose or by the late reply are.
    QSignalSpy changes(vm, &OnlineOrdersViewModel::changed);
    const QPointer<OnlineOrdersViewModel> guard(vm);
    vm->dispose();
    EXPECT_FALSE(vm->pollRunning());
    // The guard turns null when the view model is deleted. That takes a turn of the event loop,
    // which is why pollRunning() can still be read just after dispose.
    EXPECT_TRUE(spinUntil([&guard] { return guard.isNull(); }));
    // Long enough for the 300 ms reply to come back and for about ten 40 ms ticks, had the poll
    // gone on.
    spinFor(400ms);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(backend.countOf(kOrders), 2);
}
