/*
 * Runs the hospital appointment view model against a scripted back end and a clock the tests can
 * set, from the day's list to check-in, cancellation, ticket redemption and the start of a
 * consultation. A clear refusal ends an appointment action, while a lost, late or unreadable reply
 * leaves it pending and the model locked. A pending action is settled by reading the appointment
 * again or by sending the original request once more. A consultation start is settled by reading
 * the visit and is not sent again. Most tests script the replies, load and select, act, and then
 * check both the model and the requests that left.
 */
#include "hospital_fixture.h"

#include "data/repositories/tarnel_client_texts.h"

using namespace hospital_testing;

namespace {

using AppointmentViewModelTest = HospitalFixture;

// A client that gives up after 400 ms, so that a held reply becomes a time-out.
class AppointmentTimeoutTest : public HospitalFixture {
protected:
    AppointmentTimeoutTest() : HospitalFixture(400ms) {}
};

// The notice for a check-in that was proved by reading the appointment again, since its own reply
// never came. Two tests end on it.
const QString kSettledCheckIn = QStringLiteral("已查证原预约：已到院。请以原就诊单继续。");

} // namespace

TEST_F(AppointmentViewModelTest, LoadReadsTheOptionsThenThePageAndKeepsTheTotalOnFailure) {
    // The total of 41 is far from the two items on the page, so a total counted from the items
    // would show.
    backend.script(kPage, {FakeReply::data(pageOf(Json::array({appointmentJson(), appointmentJson({{"id", "A-8"}})}), 41)),
                           FakeReply::raw(503, "")});
    runTask(viewModel->load());
    EXPECT_EQ(viewModel->items().size(), 2);
    EXPECT_EQ(viewModel->total(), 41);
    EXPECT_TRUE(viewModel->canManage());
    EXPECT_EQ(viewModel->consultingDoctorId(), QStringLiteral("31"));
    EXPECT_FALSE(viewModel->loading());
    const auto sent = backend.requests();
    // One load sends three requests: the options twice, then the page. Tests that script options
    // have to allow for both reads.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].path, kOptions);
    EXPECT_EQ(sent[1].path, kOptions);
    // The list covers a single day, so begin and end are the same date.
    EXPECT_EQ(sent[2].rawQuery, "storeId=S-1&begin=2026-03-01&end=2026-03-01&pageNo=1&pageSize=20");

    runTask(viewModel->load());
    EXPECT_EQ(viewModel->listError(), ClientText::kServerBusySafe);
    EXPECT_TRUE(viewModel->items().isEmpty());
    // The count outlives the failed read while the items are cleared.
    EXPECT_EQ(viewModel->total(), 41);
    // The rights go with the list, so nothing can be done on the strength of an earlier load.
    EXPECT_FALSE(viewModel->canManage());
    EXPECT_FALSE(viewModel->consultingDoctorId().has_value());
}

TEST_F(AppointmentViewModelTest, ANewerLoadDropsTheOlderResult) {
    // The older reply is held for 400 ms and the newer one comes at once, so the results arrive in
    // the wrong order.
    backend.script(kPage, {FakeReply::data(pageOf(Json::array({appointmentJson()}), 1)).after(400ms),
                           FakeReply::data(pageOf(Json::array({appointmentJson({{"id", "A-9"}})}), 7))});
    auto first = viewModel->load();
    // The first load must have taken the held reply before the second starts, or the two replies
    // could be swapped.
    ASSERT_TRUE(backend.waitForRequests(kPage, 1));
    runTask(viewModel->changeDay(QStringLiteral("2026-03-02")));
    // Run to its end, so that its late result has had the chance to replace the newer one.
    runTask(std::move(first));
    ASSERT_EQ(viewModel->items().size(), 1);
    EXPECT_EQ(viewModel->items().first()->id, QStringLiteral("A-9"));
    EXPECT_EQ(viewModel->total(), 7);
    EXPECT_EQ(viewModel->day(), QStringLiteral("2026-03-02"));
}

// The day is China's; the slot ends at its end, read as China time.
TEST_F(AppointmentViewModelTest, TodayAndTheCheckInWindowFollowChinaTime) {
    struct Case {
        const char* name;
        QDateTime now;
        Json appointment;
        QString today;
        bool canCheckIn;
        QString cancelLabel;
    };
    // China is eight hours ahead of UTC, so 23:30 on 1 March is 07:30 on 2 March there.
    const QDateTime utc2330 = QDateTime(QDate(2026, 3, 1), QTime(23, 30), QTimeZone::utc());
    // At 07:30 China time the slot that ended at 23:59 the day before is over, and the one ending
    // at 08:30 has an hour left. The end itself no longer counts: 10:59 still allows a check-in
    // before 11:00, and 11:00 does not. An end with its own offset, or one that is no time at all,
    // is treated as over. Tomorrow's appointment cannot be checked in yet, but giving it up is a
    // cancellation and not a no-show.
    const std::vector<Case> cases = {
        {"PC on UTC late at night: the PC's date is over in China", utc2330,
         appointmentJson({{"startAt", "2026-03-01 23:00"}, {"endAt", "2026-03-01 23:59"}}), QStringLiteral("2026-03-02"),
         false, AppointmentText::kNoShow},
        {"PC on UTC late at night: China's next morning is today", utc2330,
         appointmentJson({{"startAt", "2026-03-02 08:00"}, {"endAt", "2026-03-02 08:30"}}), QStringLiteral("2026-03-02"),
         true, AppointmentText::kCancel},
        {"a minute before the slot end", chinaTime(QStringLiteral("2026-03-01 10:59")), appointmentJson(), kToday, true,
         AppointmentText::kCancel},
        {"at the exact slot end", chinaTime(QStringLiteral("2026-03-01 11:00")), appointmentJson(), kToday, false,
         AppointmentText::kNoShow},
        {"an end that carries its own offset", chinaTime(QStringLiteral("2026-03-01 10:00")),
         appointmentJson({{"endAt", "2026-03-01 11:00+08:00"}}), kToday, false, AppointmentText::kNoShow},
        {"an end that is no time", chinaTime(QStringLiteral("2026-03-01 10:00")), appointmentJson({{"endAt", "待定"}}),
         kToday, false, AppointmentText::kNoShow},
        {"tomorrow", chinaTime(QStringLiteral("2026-03-01 10:00")),
         appointmentJson({{"startAt", "2026-03-02 10:30"}, {"endAt", "2026-03-02 11:00"}}), kToday, false,
         AppointmentText::kCancel},
    };
    for (const Case& c : cases) {
        clock->set(c.now);
        backend.script(kDetail, {FakeReply::data(c.appointment)});
        // Selecting reads the appointment again, so the detail reply has to be the same one for
        // the case to hold.
        runTask(viewModel->select(recordOf(c.appointment)));
        EXPECT_EQ(viewModel->today(), c.today) << c.name;
        EXPECT_EQ(viewModel->canCheckIn(), c.canCheckIn) << c.name;
        // Cancelling stays possible in every case; the time changes only what it is called.
        EXPECT_TRUE(viewModel->canCancel()) << c.name;
        EXPECT_EQ(viewModel->cancelLabel(), c.cancelLabel) << c.name;
    }
}

TEST_F(AppointmentViewModelTest, TheReasonIsTrimmedAndAtMostAThousandUnits) {
    backend.script(kCancel, {FakeReply::data(appointmentJson({{"status", "CANCELLED"}}))});
    struct Case {
        QString reason;
        bool sent;
    };
    // Blank once trimmed, one over the limit, and just within it: 999 letters and a space are 1000
    // units before trimming and 999 after.
    const std::vector<Case> cases = {
        {QStringLiteral("   "), false},
        {QString(1001, QLatin1Char('x')), false},
        {QString(999, QLatin1Char('x')) + QStringLiteral(" "), true},
    };
    for (const Case& c : cases) {
        backend.script(kDetail, {FakeReply::data(appointmentJson())});
        // Selects afresh in each round, because the case that is sent changes the appointment.
        loadAndSelectFirst();
        // The back end keeps counting over all cases, so each one is judged by the difference.
        const int before = backend.countOf(kCancel);
        runTask(viewModel->act(AppointmentAction::cancel, viewModel->selected(), c.reason));
        EXPECT_EQ(backend.countOf(kCancel) - before, c.sent ? 1 : 0) << c.reason.size();
        if (!c.sent) {
            EXPECT_EQ(viewModel->notice(), AppointmentText::kReasonRequired);
        }
    }
    // The trailing space is gone: what left was the trimmed reason of 999 letters.
    EXPECT_EQ(backend.requestsTo(kCancel).back().json()["reason"], std::string(999, 'x'));
}

TEST_F(AppointmentViewModelTest, AnActionOnARecordThatIsNoLongerSelectedIsRefused) {
    loadAndSelectFirst();
    const HospitalAppointmentRef listed = viewModel->items().first();
    ASSERT_NE(listed, viewModel->selected()); // the selection was read again
    // Records are told apart by object and not by id: this one is the same appointment from the
    // list, but not the object now selected.
    runTask(viewModel->act(AppointmentAction::checkIn, listed, QStringLiteral("本人到院")));
    // A new record with the same content is turned away too. Acting on it would confirm something
    // other than what is on the screen.
    runTask(viewModel->act(AppointmentAction::checkIn, recordOf(appointmentJson()), QStringLiteral("本人到院")));
    EXPECT_EQ(backend.countOf(kCheckIn), 0);
}

TEST_F(AppointmentViewModelTest, ACheckInAppliedWhoseReplyIsLostIsSettledByTheReRead) {
    // The first detail reply serves the selection, the second the read that follows the write.
    backend.script(kDetail, {FakeReply::data(appointmentJson()), FakeReply::data(checkedIn())});
    backend.on(kCheckIn, [](const RecordedRequest&) { return FakeReply::dropped(); });
    loadAndSelectFirst();
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral(" 本人携宠到院 ")));

    // The list holds the notices shown along the way. This one was replaced when the new read
    // settled the matter, so notice() alone would miss it.
    EXPECT_TRUE(notices.contains(AppointmentText::kNotConfirmed));
    EXPECT_EQ(viewModel->notice(), kSettledCheckIn);
    EXPECT_FALSE(viewModel->pendingAction().has_value());
    EXPECT_FALSE(viewModel->locked());
    EXPECT_EQ(viewModel->selected()->status, QStringLiteral("CHECKED_IN"));
    // Settled by reading alone: the check-in was not sent a second time.
    EXPECT_EQ(backend.countOf(kCheckIn), 1);
    EXPECT_EQ(backend.requestsTo(kCheckIn).at(0).json()["reason"], "本人携宠到院");
}

TEST_F(AppointmentTimeoutTest, ATimedOutCheckInStaysPendingAndItsRetrySendsTheSameRequest) {
    // Every detail read still shows the appointment not checked in, so reading again after the
    // time-out cannot settle the action.
    backend.script(kDetail, {FakeReply::data(appointmentJson())});
    // The first reply takes 1500 ms against the client's limit of 400 ms; the second, for the
    // retry, comes at once.
    backend.script(kCheckIn, {FakeReply::data("V-9").after(1500ms), FakeReply::data("V-9")});
    loadAndSelectFirst();
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院")));

    EXPECT_TRUE(notices.contains(AppointmentText::kNotConfirmed));
    EXPECT_EQ(viewModel->notice(), AppointmentText::kStillPending);
    ASSERT_TRUE(viewModel->pendingAction().has_value());
    EXPECT_TRUE(viewModel->locked());
    EXPECT_FALSE(viewModel->canCheckIn());

    // The appointment changes version meanwhile; the retry still sends the one the user confirmed.
    backend.script(kDetail, {FakeReply::data(appointmentJson({{"version", 4}})), FakeReply::data(checkedIn())});
    // The appointment has a new version but is still not checked in, so the action stays pending
    // and can be retried.
    runTask(viewModel->reloadSelected());
    EXPECT_EQ(viewModel->selected()->version, 4);
    runTask(viewModel->retryOriginal());
    const auto sent = backend.requestsTo(kCheckIn);
    ASSERT_EQ(sent.size(), 2u);
    // The retry repeats the stored request as it is. Building it anew from the selection would
    // send version 4, which the user never confirmed.
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_EQ(sent[1].json()["version"], 3);
    EXPECT_FALSE(viewModel->pendingAction().has_value());
    // This time the reply arrived, so the notice names the visit from it, V-9, and not the result
    // of a later read.
    EXPECT_EQ(viewModel->notice(), QStringLiteral("到院已登记，原就诊单 V-9。正在核对最新状态。"));
    EXPECT_EQ(viewModel->selected()->status, QStringLiteral("CHECKED_IN"));
}

TEST_F(AppointmentViewModelTest, OnlyARefusalWithACodeOutsideFiveHundredsClearsThePendingAction) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool pending;
        QString notice;
    };
    // In the first three cases the write may have been carried out: a 503 in either form, or a
    // reply that does not hold an appointment. In the last three the back end has decided against
    // it, so there is nothing left to find out.
    const std::vector<Case> cases = {
        {"HTTP 503", FakeReply::raw(503, ""), true, AppointmentText::kStillPending},
        {"envelope 503", FakeReply::envelope(503, QStringLiteral("服务繁忙")), true, AppointmentText::kStillPending},
        {"a reply that is no appointment", FakeReply::data(Json::object()), true, AppointmentText::kStillPending},
        {"HTTP 403", FakeReply::raw(403, ""), false, ClientText::kForbidden},
        {"HTTP 404", FakeReply::raw(404, ""), false, ClientText::kNotFound},
        {"stale version refused", FakeReply::envelope(1'002'000, QStringLiteral("预约已变更，请刷新后重试。")), false,
         QStringLiteral("预约已变更，请刷新后重试。")},
    };
    for (const Case& c : cases) {
        backend.script(kCancel, {c.reply});
        // The read after the write shows no change, so the reply to the write alone decides
        // between pending and cleared.
        backend.script(kDetail, {FakeReply::data(appointmentJson())});
        loadAndSelectFirst();
        // Drops the notices of loading and of the cases before, so that the check for the
        // unconfirmed notice is about this action.
        notices.clear();
        runTask(viewModel->act(AppointmentAction::cancel, viewModel->selected(), QStringLiteral("宠主改期")));
        EXPECT_EQ(viewModel->pendingAction().has_value(), c.pending) << c.name;
        EXPECT_EQ(notices.contains(AppointmentText::kNotConfirmed), c.pending) << c.name;
        EXPECT_EQ(viewModel->notice(), c.notice) << c.name;
        if (c.pending) {
            // Settle it the way the user would: the re-read shows the appointment cancelled.
            backend.script(kDetail, {FakeReply::data(appointmentJson({{"status", "CANCELLED"}}))});
            // It also releases the lock. A case left pending would block the load and the
            // selection of the next one.
            runTask(viewModel->reloadSelected());
            // A cancelled appointment has no visit to go on with.
            EXPECT_EQ(viewModel->notice(), QStringLiteral("已查证原预约：已取消。")) << c.name;
            EXPECT_FALSE(viewModel->locked()) << c.name;
        }
    }
}

TEST_F(AppointmentViewModelTest, AnUnauthorizedWriteEndsTheLoginWithoutARenewal) {
    backend.script(kCheckIn, {FakeReply::raw(401, "")});
    loadAndSelectFirst();
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院")));
    EXPECT_EQ(expired, 1);
    // A write is not sent again under a new token, so no renewal is tried and the login ends at
    // once.
    EXPECT_EQ(backend.countOf(kRefresh), 0);
    // The 401 is an answer, unlike a lost reply, so nothing stays pending.
    EXPECT_FALSE(viewModel->pendingAction().has_value());
    EXPECT_EQ(viewModel->notice(), ClientText::kLoginExpired);
}

TEST_F(AppointmentViewModelTest, AnUnauthorizedReReadRenewsOnceAndSettlesThePendingAction) {
    backend.script(kRefresh, {FakeReply::data(Json{{"accessToken", "a2"}, {"refreshToken", "r2"}})});
    backend.on(kCheckIn, [](const RecordedRequest&) { return FakeReply::dropped(); });
    // In order: the selection, the read after the lost check-in, which gets a 401, and the same
    // read again under the new token.
    backend.script(kDetail, {FakeReply::data(appointmentJson()), FakeReply::raw(401, ""), FakeReply::data(checkedIn())});
    loadAndSelectFirst();
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院")));
    // A read may be repeated without harm, so here the token is renewed and the login goes on,
    // unlike after a 401 to a write.
    EXPECT_EQ(backend.countOf(kRefresh), 1);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(viewModel->notice(), kSettledCheckIn);
    EXPECT_FALSE(viewModel->pendingAction().has_value());
    // Proves that the last read went out under the new token.
    EXPECT_EQ(backend.requestsTo(kDetail).back().header("Authorization"), "Bearer a2");
}

TEST_F(AppointmentViewModelTest, WhilePendingOnlyTheReReadAndTheRetryAreTaken) {
    backend.on(kCheckIn, [](const RecordedRequest&) { return FakeReply::dropped(); });
    // No detail reply is scripted here, so the fixture's own serves both the selection and the
    // read after the write. It shows no check-in, and the action stays pending.
    loadAndSelectFirst();
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院")));
    ASSERT_TRUE(viewModel->pendingAction().has_value());
    // Counts requests of every kind, so that any call below that reaches the back end shows,
    // whatever it asks for.
    const auto requests = backend.requests().size();
    const HospitalAppointmentRef selected = viewModel->selected();

    runTask(viewModel->changeDay(QStringLiteral("2026-03-02")));
    runTask(viewModel->filter(QStringLiteral("HOLD")));
    runTask(viewModel->movePage(2));
    runTask(viewModel->select(recordOf(appointmentJson({{"id", "A-8"}}))));
    viewModel->back();
    EXPECT_FALSE(runTask(viewModel->lookupTicket(QStringLiteral("T-1"))));
    // Even the selected appointment takes no second action while the first is open, since the two
    // could contradict each other.
    runTask(viewModel->act(AppointmentAction::cancel, selected, QStringLiteral("改期")));
    EXPECT_EQ(backend.requests().size(), requests);
    EXPECT_EQ(viewModel->day(), kToday);
    // Still the very same object, so neither back() nor the other selection has touched it.
    EXPECT_EQ(viewModel->selected(), selected);

    // The one write still let through: the original check-in, which brings its count from 1 to 2.
    runTask(viewModel->retryOriginal());
    EXPECT_EQ(backend.countOf(kCheckIn), 2);
}

TEST_F(AppointmentViewModelTest, TicketLookupNeedsTheRightAndMovesTheDayWithoutReloadingTheList) {
    backend.script(kLookup, {FakeReply::data(appointmentJson({{"id", "A-20"}, {"startAt", "2026-03-05 09:00"}}))});
    // Loaded before the options are scripted, because the load reads the options twice and would
    // use up both replies.
    runTask(viewModel->load());
    // Each lookup reads the options afresh: the first finds no right to tickets, the second finds
    // it.
    backend.script(kOptions, {FakeReply::data(options(false)), FakeReply::data(options())});
    EXPECT_FALSE(runTask(viewModel->lookupTicket(QStringLiteral("T-1"))));
    EXPECT_EQ(viewModel->lookupError(), AppointmentText::kNoTicketRight);
    // The right is checked before the ticket is sent, so the code does not leave without it.
    EXPECT_EQ(backend.countOf(kLookup), 0);

    const int pages = backend.countOf(kPage);
    EXPECT_TRUE(runTask(viewModel->lookupTicket(QStringLiteral("  T-1 "))));
    EXPECT_EQ(backend.requestsTo(kLookup).at(0).json()["code"], "T-1");
    EXPECT_EQ(viewModel->selected()->id, QStringLiteral("A-20"));
    EXPECT_EQ(viewModel->ticketCode(), QStringLiteral("T-1"));
    // The day is taken from the start of the appointment found, 2026-03-05 09:00.
    EXPECT_EQ(viewModel->day(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(viewModel->notice(), AppointmentText::kTicketFound);
    EXPECT_FALSE(viewModel->lookupError().has_value());
    EXPECT_EQ(backend.countOf(kPage), pages);
    // The list still holds what was loaded for the earlier day, although the day has moved on.
    EXPECT_EQ(viewModel->items().first()->id, QStringLiteral("A-7"));
}

TEST_F(AppointmentViewModelTest, ARedemptionIsSentWithTheTicketCodeAndARetryKeepsIt) {
    backend.script(kLookup, {FakeReply::data(appointmentJson())});
    backend.on(kRedeem, [](const RecordedRequest&) { return FakeReply::dropped(); });
    runTask(viewModel->load());
    ASSERT_TRUE(runTask(viewModel->lookupTicket(QStringLiteral("T-1"))));
    // The same action as a plain check-in. Because the selection came from a ticket, it goes to
    // the redemption address with the code.
    runTask(viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("核对无误")));
    ASSERT_TRUE(viewModel->pendingAction().has_value());
    // Selecting again is refused while pending, so the ticket code stays with the action.
    runTask(viewModel->retryOriginal());
    const auto sent = backend.requestsTo(kRedeem);
    ASSERT_EQ(sent.size(), 2u);
    // Compared as text, so the order of the fields counts as well as their values.
    EXPECT_EQ(QString::fromUtf8(sent[0].body),
              QStringLiteral(R"({"storeId":"S-1","code":"T-1","id":"A-7","version":3,"reason":"核对无误"})"));
    EXPECT_EQ(sent[1].body, sent[0].body);
    // The redemption stands in place of the check-in and is not sent beside it.
    EXPECT_EQ(backend.countOf(kCheckIn), 0);
}

TEST_F(AppointmentViewModelTest, AConsultationStartIsAlwaysVerified) {
    struct Case {
        const char* name;
        Json doctorOptions;     // the second options read, just before the start
        bool startSent;
        const char* summaryStatus;
        QString intermediate;
        QString notice;
    };
    // Both the operator and the list of doctors move from 31 to 32, so the visit no longer belongs
    // to the person signed in.
    Json otherDoctor = options();
    otherDoctor["operatorId"] = 32;
    otherDoctor["doctors"] = Json::array({Json{{"id", 32}}});
    // In the first case the start is sent and its reply lost, and the visit proves that it worked.
    // In the second the start is held back, yet the visit is still read, and it is found waiting
    // as before.
    const std::vector<Case> cases = {
        {"start reply lost", options(), true, "IN_CONSULTATION",
         AppointmentText::kStartUnconfirmed + ClientText::kTransportUnsafe,
         QStringLiteral("原就诊单 V-9 已开始接诊，可在医院医生工作台继续病历、检查与处方。")},
        {"veterinarian changed", otherDoctor, false, "WAITING",
         QStringLiteral("请查询原就诊单确认结果。当前兽医岗位已变化，无法开始该就诊。"),
         QStringLiteral("原就诊单 V-9：候诊中。请按当前状态继续。")},
    };
    backend.on(kStart, [](const RecordedRequest&) { return FakeReply::dropped(); });
    for (const Case& c : cases) {
        // The load takes the first two options replies, and the start takes the third. A change of
        // veterinarian therefore shows only at the last moment.
        backend.script(kOptions, {FakeReply::data(options()), FakeReply::data(options()), FakeReply::data(c.doctorOptions)});
        backend.script(kSummary, {FakeReply::data(visitJson(c.summaryStatus))});
        runTask(viewModel->load());
        const HospitalQueueEntry entry = hospitalQueueEntry(visitJson());
        // Still allowed under the options of the load, so in the second case it is the fresh read
        // that stops the start.
        ASSERT_TRUE(viewModel->canStartConsultation(entry)) << c.name;
        const int starts = backend.countOf(kStart);
        QStringList seen;
        // The intermediate notice is replaced before startConsultation ends, so it has to be
        // caught from the signal.
        const auto connection = QObject::connect(viewModel, &HospitalAppointmentViewModel::changed, [&] {
            if (viewModel->consultationNotice()) {
                seen.append(*viewModel->consultationNotice());
            }
        });
        runTask(viewModel->startConsultation(entry));
        // The slot writes to seen, which ends with this round of the loop. Left connected, it
        // would write to a list that is gone.
        QObject::disconnect(connection);
        EXPECT_EQ(backend.countOf(kStart) - starts, c.startSent ? 1 : 0) << c.name;
        EXPECT_TRUE(seen.contains(c.intermediate)) << c.name;
        EXPECT_EQ(viewModel->consultationNotice(), c.notice) << c.name;
        EXPECT_FALSE(viewModel->pendingConsultation().has_value()) << c.name;
        EXPECT_EQ(viewModel->verifiedVisit()->status, QString::fromLatin1(c.summaryStatus)) << c.name;
        EXPECT_FALSE(viewModel->locked()) << c.name;
    }
    // Only a waiting visit of the operator, dated today in China.
    EXPECT_FALSE(viewModel->canStartConsultation(hospitalQueueEntry(visitJson("WAITING", "2026-02-28"))));
    EXPECT_FALSE(viewModel->canStartConsultation(hospitalQueueEntry(visitJson("IN_CONSULTATION"))));
}

TEST_F(AppointmentTimeoutTest, AnUnverifiedConsultationKeepsTheModelLockedAndIsNeverStartedTwice) {
    backend.on(kStart, [](const RecordedRequest&) { return FakeReply::dropped(); });
    // The first read of the visit takes 1500 ms and times out at 400 ms, so neither the start nor
    // its check has an answer.
    backend.script(kSummary, {FakeReply::data(visitJson("IN_CONSULTATION")).after(1500ms),
                              FakeReply::data(visitJson("IN_CONSULTATION"))});
    runTask(viewModel->load());
    const HospitalQueueEntry entry = hospitalQueueEntry(visitJson());
    runTask(viewModel->startConsultation(entry));
    // The notice joins two texts: that the check is unconfirmed, and why the read failed.
    EXPECT_EQ(viewModel->consultationNotice(), AppointmentText::kVerifyUnconfirmed + ClientText::kTimeoutSafe);
    EXPECT_TRUE(viewModel->pendingConsultation().has_value());
    EXPECT_TRUE(viewModel->locked());
    EXPECT_FALSE(viewModel->canStartConsultation(entry));
    // A second start is dropped without a request. The first may have taken effect, and only
    // reading the visit can tell.
    runTask(viewModel->startConsultation(entry));
    EXPECT_EQ(backend.countOf(kStart), 1);

    // Reads the visit once more and gets the second reply, which settles the matter and opens the
    // lock.
    runTask(viewModel->verifyConsultation());
    EXPECT_FALSE(viewModel->pendingConsultation().has_value());
    EXPECT_FALSE(viewModel->locked());
    EXPECT_EQ(backend.countOf(kStart), 1);
}

TEST_F(AppointmentViewModelTest, TheOriginalVisitIsReadForACheckedInAppointmentOnly) {
    backend.script(kVisit, {FakeReply::data(visitJson())});
    // Not checked in, so there is no visit to read. The call opens nothing and sends nothing, as
    // the count of 1 below shows.
    runTask(viewModel->openVisit(*recordOf(appointmentJson())));
    EXPECT_FALSE(viewModel->openedAppointment().has_value());
    runTask(viewModel->openVisit(*recordOf(checkedIn())));
    ASSERT_TRUE(viewModel->openedVisit().has_value());
    EXPECT_EQ(viewModel->openedVisit()->id, QStringLiteral("V-9"));
    EXPECT_EQ(backend.countOf(kVisit), 1);
    // The visit is asked for by the id of the appointment, A-7, and not by its own, V-9.
    EXPECT_EQ(backend.requestsTo(kVisit).at(0).rawQuery, "id=A-7");
}

TEST_F(AppointmentViewModelTest, DisposalMidWriteTouchesNothing) {
    backend.script(kCheckIn, {FakeReply::data("V-9").after(300ms)});
    loadAndSelectFirst();
    const auto requests = backend.requests().size();
    // Not run to its end yet, so that the disposal can fall between the request and its reply.
    auto acting = viewModel->act(AppointmentAction::checkIn, viewModel->selected(), QStringLiteral("本人到院"));
    ASSERT_TRUE(backend.waitForRequests(kCheckIn, 1));
    viewModel->dispose();
    // Taken after the disposal, so a signal sent by dispose() itself does not count against the
    // check.
    const int changesAtDisposal = changes;
    EXPECT_TRUE(viewModel->items().isEmpty());
    EXPECT_FALSE(viewModel->selected());
    // Lets the late reply arrive and the action finish on a disposed model, which must neither
    // change nor signal anything.
    runTask(std::move(acting));
    spinFor(50ms);
    EXPECT_EQ(changes, changesAtDisposal);
    // One more request than before, the check-in itself: the read that normally follows a write is
    // left out after disposal.
    EXPECT_EQ(backend.requests().size(), requests + 1);
    EXPECT_TRUE(viewModel.isNull()); // deleted later, once the event loop ran
}
