// The outpatient queue: what it shows for the snapshot and the clinic view model's state, and the
// start of a consultation end to end on the real repository over the fake back end.

#include "reception_fixture.h"

#include "presentation/kit/window_keys.h"
#include "presentation/reception/views/hospital_appointment_workbench.h"
#include "presentation/reception/views/reception_texts.h"
#include "presentation/shared/kit/note.h"

#include <functional>

using namespace reception_testing;

namespace {

// Helpers that turn the page into text and bring the clinic view model into a given state, so that
// a test can compare the whole queue in one line and a failure shows everything that differs.
class QueueViewTest : public ReceptionTest {
protected:
    // What the queue shows, in one line: the cards (a focused one marked "*") with their status,
    // the consultation buttons (on/off), the notes, and the parts that come and go.
    std::string describe() {
        ShellWindow::settle();
        QStringList cards;
        for (QWidget* card : pageWindow->page->findChildren<QWidget*>(QStringLiteral("queue-entry"))) {
            // Hidden cards stay in the widget tree and must not count. Visibility is asked
            // relative to the page, so it does not depend on the window being on screen.
            if (!card->isVisibleTo(pageWindow->page)) {
                continue;
            }
            cards << card->property("entryId").toString() + (card->property("focused").toBool() ? "*" : "") + "(" +
                         shownText(card->findChild<QWidget*>(QStringLiteral("queue-entry-status"))) + ")";
        }
        QStringList starts;
        // The buttons are looked up on the whole page and not per card, because the card of the
        // original visit has one too; "cards= starts=V-9:on" is therefore a possible result.
        for (auto* start : pageWindow->page->findChildren<ActionButton*>(QStringLiteral("queue-start"))) {
            if (start->isVisibleTo(pageWindow->page)) {
                starts << start->property("entryId").toString() + (start->isEnabled() ? ":on" : ":off");
            }
        }
        int notes = 0;
        for (QWidget* note : pageWindow->page->findChildren<QWidget*>(QStringLiteral("queue-in-consultation"))) {
            notes += note->isVisibleTo(pageWindow->page) ? 1 : 0;
        }
        QStringList parts;
        // The parts are reported in the order of this list, not in that of the screen, so expected
        // strings have to follow it.
        for (const char* name : {"queue-original-card", "queue-consultation-notice", "queue-verify", "queue-focus-note",
                                 "queue-unavailable", "queue-empty", "queue-focus-missing"}) {
            if (shown(QString::fromLatin1(name))) {
                // Drops the six characters of "queue-", so "queue-focus-note" is reported as
                // "focus-note".
                parts << QString::fromLatin1(name).mid(6);
            }
        }
        // All four texts are passed to one arg call, which fills them in a single pass; a percent
        // sign inside a card's text is then not taken for a placeholder.
        return QStringLiteral("cards=%1 starts=%2 notes=%3 parts=%4")
            .arg(cards.join(' '), starts.join(' '), QString::number(notes), parts.join(','))
            .toStdString();
    }

    // A new clinic view model in place of the last, loaded.
    void freshHospital() {
        // The old view model has to go, as it keeps the verified and the opened visit and would
        // carry them into the next case. Back end and client stay, so their request counts run on.
        if (hospital) {
            hospital->dispose();
        }
        hospital = new HospitalAppointmentViewModel(TarnelHospitalAppointmentRepository::create(client), kStore, clock);
        testing_support::runTask(hospital->load());
    }

    // A start whose verification reads `summary` back.
    void startVerified(const HospitalQueueEntry& entry, const Json& summary) {
        // Both replies are scripted before the start, because the verification follows the write
        // within the same call. The task returns once that is over, and nothing may be pending
        // then.
        backend.script(kStart, {FakeReply::data(true)});
        backend.script(kSummary, {FakeReply::data(summary)});
        testing_support::runTask(hospital->startConsultation(entry));
        ASSERT_FALSE(hospital->pendingConsultation().has_value());
    }

    // The count pills, in their order.
    QStringList pills() const {
        ShellWindow::settle();
        QStringList texts;
        // The order of this list is the order in which expected texts are compared.
        for (const char* status : {"WAITING", "IN_CONSULTATION", "COMPLETED", "CANCELLED"}) {
            texts << shownText(part(QStringLiteral("queue-count-") + QString::fromLatin1(status)));
        }
        return texts;
    }

    // Opens V-9 from its checked-in appointment. The view model then holds the visit itself, so
    // the queue can show it even if the page read from the store lacks it.
    void openOriginalVisit() {
        backend.script(kVisit, {FakeReply::data(visitJson())});
        testing_support::runTask(hospital->openVisit(*recordOf(checkedIn())));
        ASSERT_TRUE(hospital->openedVisit().has_value());
    }
};

// The version decides whether this visit overrides the card of the snapshot: 5 is newer than the
// snapshot's 4, while 4 is equal and changes nothing on the card.
Json inConsultation(qint64 version) {
    Json json = visitJson("IN_CONSULTATION");
    json["version"] = version;
    return json;
}

} // namespace

TEST_F(QueueViewTest, ShowsTheSnapshotThroughTheClinicViewModelsState) {
    const HospitalQueueEntry own = entryOf();
    // Doctor 32 is not the operator, 31, so this visit gets a card but no start button in any of
    // the cases.
    const HospitalQueueEntry other = entryOf({{"id", "V-10"}, {"doctorId", 32}, {"petName", "米粒"}});
    const HospitalQueueEntry yesterday = entryOf({{"visitDate", "2026-02-28"}});
    struct Case {
        const char* name;
        QList<HospitalQueueEntry> queue;
        // False shows the queue without a view model, in which case there is nothing to start with
        // and no button appears.
        bool withViewModel;
        std::optional<QString> focus;
        // Runs after the fresh view model is made and before the queue is shown. It looks up the
        // view model when called, so it acts on the one of its own case.
        std::function<void()> prepare;
        std::string expected;
    };
    // The cases vary one thing at a time. A start needs a view model, the operator as doctor, a
    // waiting visit and today's date; on another day the button stays but is off. A verified visit
    // at version 4 leaves the card waiting, at version 5 it turns the card, removes the button and
    // adds a note. With a focus on V-9 and that visit opened, it moves out of the cards into the
    // original card, so it appears once.
    const std::vector<Case> cases{
        {"no view model: read-only", {own}, false, QStringLiteral("V-9"), [] {},
         "cards=V-9*(候诊中) starts= notes=0 parts=focus-note"},
        {"the operator's own waiting visit of today", {own, other}, true, std::nullopt, [] {},
         "cards=V-9(候诊中) V-10(候诊中) starts=V-9:on notes=0 parts="},
        {"the operator's own waiting visit of yesterday", {yesterday}, true, std::nullopt, [] {},
         "cards=V-9(候诊中) starts=V-9:off notes=0 parts="},
        {"a verified visit at the same version", {own}, true, std::nullopt,
         [&] { startVerified(own, inConsultation(4)); },
         "cards=V-9(候诊中) starts=V-9:on notes=0 parts=consultation-notice"},
        {"a verified visit at a higher version", {own}, true, std::nullopt,
         [&] { startVerified(own, inConsultation(5)); },
         "cards=V-9(接诊中) starts= notes=1 parts=consultation-notice"},
        {"an empty queue with the original visit loaded", {}, true, QStringLiteral("V-9"),
         [&] { openOriginalVisit(); }, "cards= starts=V-9:on notes=0 parts=original-card,focus-note"},
        {"the original visit is not shown twice", {own, other}, true, QStringLiteral("V-9"),
         [&] { openOriginalVisit(); }, "cards=V-10(候诊中) starts=V-9:on notes=0 parts=original-card,focus-note"},
        {"a focused visit missing from the page", {other}, true, QStringLiteral("V-9"), [] {},
         "cards=V-10(候诊中) starts= notes=0 parts=original-card,focus-note,focus-missing"},
        {"the focused card is marked", {own, other}, true, QStringLiteral("V-10"), [] {},
         "cards=V-9(候诊中) V-10*(候诊中) starts=V-9:on notes=0 parts=original-card,focus-note"},
        {"an empty queue", {}, true, std::nullopt, [] {}, "cards= starts= notes=0 parts=empty"},
    };
    for (const Case& c : cases) {
        // Names the case in each failure, as all of them fail on the same line.
        SCOPED_TRACE(c.name);
        freshHospital();
        c.prepare();
        StoreViewModel* store = liveQueue(c.queue);
        if (c.focus) {
            // Sets day and focused visit on the store before the queue is built, so the first
            // display already has to take the focus into account.
            testing_support::runTask(store->openHospitalVisit(kToday, *c.focus));
        }
        showQueue(store, c.withViewModel ? hospital.data() : nullptr);
        EXPECT_EQ(describe(), c.expected);
    }
}

TEST_F(QueueViewTest, CountsShowADashForWhatTheBackEndDidNotSay) {
    InsertionOrderedMap<qint64> counts;
    // WAITING and COMPLETED are given, the other two are left out. The given 0 has to show as 0
    // and the missing ones as a dash, so zero and unknown stay apart.
    counts.insert(QStringLiteral("WAITING"), 3);
    counts.insert(QStringLiteral("COMPLETED"), 0);
    StoreViewModel* store = liveQueue({entryOf()}, counts);
    showQueue(store, nullptr);
    EXPECT_EQ(pills(), (QStringList{"候诊中  3", "接诊中  —", "病历已归档  0", "已取消  —"}));
    EXPECT_EQ(shownText(part(QStringLiteral("queue-footer"))),
              QStringLiteral("共 — 条，本页最多 100 条。需要挂号或临床操作时请使用主 PMS 对应岗位入口。"));

    // A queue that could not be read: its reason with a way to read again, and no empty state.
    auto closed = std::make_shared<StoreSnapshot>(*store->snapshot());
    // Works on a copy of the current snapshot, since the store still holds the original. The empty
    // list and the reason go together: the reason has to win over the empty state.
    closed->queue.clear();
    closed->unavailable.insert(QStringLiteral("reception"), QStringLiteral("门诊队列读取失败。"));
    shop->next = closed;
    testing_support::runTask(store->initialize());
    ShellWindow::settle();
    EXPECT_TRUE(shown(QStringLiteral("queue-unavailable")));
    EXPECT_FALSE(shown(QStringLiteral("queue-empty")));
    EXPECT_EQ(part<EmptyState>(QStringLiteral("queue-unavailable-state"))->text(), QStringLiteral("门诊队列读取失败。"));
    // Taken right before the click, so that the reads made to set up the store do not count and
    // the button is seen to cause exactly one.
    const int loads = shop->loads;
    click(part<QAbstractButton>(QStringLiteral("queue-reread")));
    EXPECT_EQ(shop->loads, loads + 1);
}

// A start whose outcome was settled by "查证原接诊结果": the counts move with the verified visit
// as its card does, without waiting for the next read of the queue.
TEST_F(QueueViewTest, TheCountsFollowTheVerifiedVisit) {
    struct Case {
        const char* name;
        qint64 verifiedVersion;
        QStringList pills;
    };
    // The snapshot has one waiting and two in consultation at version 4. Verified at 5, the visit
    // moves from one pill to the other: 1 - 1 = 0 and 2 + 1 = 3. Verified at 4, the counts are
    // taken to hold already and stay 1 and 2. COMPLETED was not given and stays a dash in both.
    const std::vector<Case> cases{
        {"verified at a higher version", 5, {"候诊中  0", "接诊中  3", "病历已归档  —", "已取消  0"}},
        {"verified at the snapshot's version", 4, {"候诊中  1", "接诊中  2", "病历已归档  —", "已取消  0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHospital();
        InsertionOrderedMap<qint64> counts;
        counts.insert(QStringLiteral("WAITING"), 1);
        counts.insert(QStringLiteral("IN_CONSULTATION"), 2);
        counts.insert(QStringLiteral("CANCELLED"), 0);
        StoreViewModel* store = liveQueue({entryOf()}, counts, 3);
        showQueue(store, hospital);
        // The start's reply is lost and its first verification fails: the outcome stays open.
        backend.script(kStart, {FakeReply::dropped()});
        // Used in order: the 503 answers the verification that follows the lost start, the second
        // reply answers the click on the verify button.
        backend.script(kSummary, {FakeReply::raw(503, ""), FakeReply::data(inConsultation(c.verifiedVersion))});
        testing_support::runTask(hospital->startConsultation(entryOf()));
        ASSERT_TRUE(hospital->pendingConsultation().has_value());
        // While the outcome is open nothing is known to have moved, so the pills still show the
        // snapshot.
        EXPECT_EQ(pills(), (QStringList{"候诊中  1", "接诊中  2", "病历已归档  —", "已取消  0"}));

        click(part<QAbstractButton>(QStringLiteral("queue-verify")));
        // The click only sends the request; the event loop has to run until the reply has settled
        // the outcome.
        ASSERT_TRUE(testing_support::spinUntil([&] { return !hospital->pendingConsultation().has_value(); }));
        EXPECT_EQ(pills(), c.pills);
    }
}

TEST_F(QueueViewTest, TheDayMovesByCalendarDaysAndOnlyAnotherDayDropsTheFocus) {
    StoreViewModel* store = liveQueue({entryOf()});
    testing_support::runTask(store->openHospitalVisit(kToday, QStringLiteral("V-9")));
    showQueue(store, hospital);
    EXPECT_EQ(shownText(part(QStringLiteral("queue-day"))), kToday);

    // Picking the same day keeps the focus.
    testing_support::runTask(store->setAppointmentDay(store->appointmentDay()));
    // Setting the day anew is not enough to lose the focus; the day has to differ.
    EXPECT_EQ(store->focusedVisitId(), QStringLiteral("V-9"));
    click(part<QAbstractButton>(QStringLiteral("queue-next-day")));
    EXPECT_FALSE(store->focusedVisitId().has_value());
    EXPECT_EQ(shownText(part(QStringLiteral("queue-day"))), QStringLiteral("2026-03-02"));
    EXPECT_FALSE(shown(QStringLiteral("queue-focus-note")));

    // A day across the spring change of summer time is 23 hours long.
    const QTimeZone berlin("Europe/Berlin");
    // The zone comes from the system's data, which may be missing. Skipping leaves the test here,
    // after the checks above have run.
    if (!berlin.isValid()) {
        GTEST_SKIP() << "no time zone data";
    }
    // Clocks in Berlin go forward on 2026-03-29. Going back 24 hours from 00:30 on the 30th would
    // give 23:30 on the 28th and skip a day; going back one calendar day gives 00:30 on the 29th.
    testing_support::runTask(store->setAppointmentDay(QDateTime(QDate(2026, 3, 30), QTime(0, 30), berlin)));
    click(part<QAbstractButton>(QStringLiteral("queue-previous-day")));
    EXPECT_EQ(dayKey(store->appointmentDay()), QStringLiteral("2026-03-29"));
    click(part<QAbstractButton>(QStringLiteral("queue-previous-day")));
    EXPECT_EQ(dayKey(store->appointmentDay()), QStringLiteral("2026-03-28"));
    // Two steps back also keep the time of day, which shows that no hour was lost on the way.
    EXPECT_EQ(store->appointmentDay().time(), QTime(0, 30));
}

// The start: the confirmation, the write, its verification, and the store read again only once
// the outcome is known.
TEST_F(QueueViewTest, AStartedConsultationIsVerifiedBeforeTheQueueIsReadAgain) {
    struct Case {
        const char* name;
        FakeReply start;
    };
    // Both cases expect the same end: whether the reply to the write arrives or is lost, the
    // summary read afterwards decides.
    const std::vector<Case> cases{{"started", FakeReply::data(true)}, {"start reply lost", FakeReply::dropped()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHospital();
        StoreViewModel* store = liveQueue({entryOf()});
        showQueue(store, hospital);
        backend.script(kStart, {c.start});
        backend.script(kSummary, {FakeReply::data(inConsultation(5))});
        // What the store will find when it reads again. It agrees with the verified visit, so the
        // card is the same from either source.
        nextQueue({entryOf({{"status", "IN_CONSULTATION"}, {"version", 5}})});
        // The back end lives through both cases and its count goes on, so the checks compare with
        // this value and not with zero.
        const int starts = backend.countOf(kStart);

        // Going back sends nothing.
        click(part<QAbstractButton>(QStringLiteral("queue-start")));
        ASSERT_NE(pageWindow->sheet(), nullptr);
        EXPECT_EQ(pageWindow->sheet()->title(), QStringLiteral("开始接诊"));
        EXPECT_EQ(shownText(pageWindow->sheet()->findChild<QWidget*>(QStringLiteral("queue-start-message"))),
                  QStringLiteral("布丁 · 韩景明\n原就诊单 V-9\n请确认本人负责该宠物本次接诊。"));
        click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("queue-start-back")));
        EXPECT_EQ(backend.countOf(kStart), starts);

        const int loads = shop->loads;
        click(part<QAbstractButton>(QStringLiteral("queue-start")));
        click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("queue-start-confirm")));
        // The new read of the store comes last, after write and verification, so waiting for it
        // waits for the whole chain.
        ASSERT_TRUE(testing_support::spinUntil([&] { return shop->loads == loads + 1; }));
        // One write only, also when its reply was lost: the outcome is looked up and the start is
        // not sent again.
        EXPECT_EQ(backend.countOf(kStart), starts + 1);
        EXPECT_EQ(describe(), "cards=V-9(接诊中) starts= notes=1 parts=consultation-notice");
    }
}

// Two Enters 150 ms apart on 开始接诊 open its confirmation and leave it open: the second came
// before the vet could read it. A later Enter starts the consultation once.
TEST_F(QueueViewTest, ASecondEnterDoesNotConfirmTheStartOfAConsultation) {
    freshHospital();
    StoreViewModel* store = liveQueue({entryOf()});
    showQueue(store, hospital);
    backend.script(kStart, {FakeReply::data(true)});
    backend.script(kSummary, {FakeReply::data(inConsultation(5))});
    nextQueue({entryOf({{"status", "IN_CONSULTATION"}, {"version", 5}})});
    // Time for the Enter guard is moved by hand, so the outcome does not depend on how fast the
    // machine runs.
    kit_testing::ManualSteadyClock steady;
    // The button needs the keyboard focus for Enter to press it.
    part<QAbstractButton>(QStringLiteral("queue-start"))->setFocus(Qt::TabFocusReason);
    kit_testing::personKey(steady, Qt::Key_Return);
    ShellWindow::settle();
    ASSERT_NE(pageWindow->sheet(), nullptr);
    kit_testing::personKey(steady, Qt::Key_Return);
    // Gives a start sent by mistake the time to reach the back end; without the wait a count of
    // zero would prove little.
    testing_support::spinFor(std::chrono::milliseconds(50));
    EXPECT_NE(pageWindow->sheet(), nullptr);
    EXPECT_EQ(backend.countOf(kStart), 0);

    // Moves the clock on by the length of the guard, after which the same key counts as a
    // decision.
    steady.advance(Sheet::kEnterGuardMs);
    kit_testing::enterAt(steady);
    ASSERT_TRUE(testing_support::spinUntil([&] { return backend.countOf(kStart) == 1 && !pageWindow->sheet(); }));
    // Waits once more after the first start, so that a second one would be seen.
    testing_support::spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(backend.countOf(kStart), 1);
}

TEST_F(QueueViewTest, AnUnverifiedStartKeepsTheQueueAndLocksTheWorkbench) {
    testing_support::runTask(hospital->load());
    StoreViewModel* store = liveQueue({entryOf()});
    showQueue(store, hospital);
    backend.script(kStart, {FakeReply::dropped()});
    // The test needs the client to give up on the first read before its 1500 ms are over, so that
    // the outcome stays open. The delay also leaves time to look at the button while it is
    // loading. The second reply is for the verify button.
    backend.script(kSummary, {FakeReply::data(inConsultation(5)).after(std::chrono::milliseconds(1500)),
                              FakeReply::data(inConsultation(5))});
    const int loads = shop->loads;
    click(part<QAbstractButton>(QStringLiteral("queue-start")));
    click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("queue-start-confirm")));
    // While the start runs its button turns, and that says enough.
    ASSERT_TRUE(testing_support::spinUntil([&] { return hospital->consultationBusy(); }));
    ShellWindow::settle();
    EXPECT_TRUE(part<ActionButton>(QStringLiteral("queue-start"))->isLoading());
    EXPECT_FALSE(shown(QStringLiteral("queue-start-locked")));
    // The limit is raised to five seconds because the slow verification has to run out first.
    ASSERT_TRUE(testing_support::spinUntil([&] { return !hospital->consultationBusy(); }, std::chrono::seconds(5)));
    ShellWindow::settle();

    EXPECT_EQ(shop->loads, loads) << "nothing read again while the outcome is open";
    // The pointer is used again after the verification, so the test relies on the view updating
    // this note in place and not making a new one.
    auto* notice = part<Note>(QStringLiteral("queue-consultation-notice"));
    EXPECT_TRUE(notice->isVisibleTo(pageWindow->page));
    EXPECT_TRUE(notice->isWarning());
    EXPECT_EQ(notice->text(), hospital->consultationNotice().value_or(QString()));
    EXPECT_TRUE(shown(QStringLiteral("queue-verify")));
    // The card still shows the snapshot's status, since nothing newer was verified, and the start
    // is off so that it cannot be sent twice.
    EXPECT_EQ(describe(), "cards=V-9(候诊中) starts=V-9:off notes=0 parts=consultation-notice,verify");
    // The greyed start says why beside it and on it, and what to press.
    const QString why = AppointmentText::kVerifyUnconfirmed + ReceptionText::kStartPressVerify;
    ASSERT_TRUE(shown(QStringLiteral("queue-start-locked")));
    EXPECT_EQ(shownText(part(QStringLiteral("queue-start-locked"))), why);
    EXPECT_EQ(part(QStringLiteral("queue-start"))->toolTip(), why);
    // The reason has to contain the caption of the button that settles it, or the user would look
    // for a name that is not on the page.
    EXPECT_TRUE(why.contains(ReceptionText::kVerifyConsultation));

    // The workbench on the same view model is locked as well, and says why beside its day
    // buttons.
    HospitalAppointmentWorkbench workbench(hospital, {});
    // The workbench is built after the start went open, so it has to take the lock from the view
    // model's present state and not from a later change.
    EXPECT_FALSE(workbench.findChild<QWidget*>(QStringLiteral("appointment-previous-day"))->isEnabled());
    auto* locked = workbench.findChild<Note*>(QStringLiteral("appointment-locked"));
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->isVisibleTo(&workbench));
    EXPECT_TRUE(locked->text().startsWith(QStringLiteral("接诊结果待确认，请勿另建挂号。"))) << locked->text().toStdString();
    EXPECT_TRUE(locked->text().contains(QStringLiteral("查证原接诊结果"))) << "where to settle it";

    // The verification settles it; the queue is then read again by the user.
    click(part<QAbstractButton>(QStringLiteral("queue-verify")));
    ASSERT_TRUE(testing_support::spinUntil([&] { return !hospital->pendingConsultation().has_value(); }));
    ShellWindow::settle();
    EXPECT_FALSE(notice->isWarning());
    EXPECT_FALSE(shown(QStringLiteral("queue-verify")));
    // The card has moved on through the verified version 5 alone; the test has not asked the store
    // for a new queue.
    EXPECT_EQ(describe(), "cards=V-9(接诊中) starts= notes=1 parts=consultation-notice");
    // The same workbench has to unlock by following the view model, as it is not rebuilt here.
    EXPECT_FALSE(locked->isVisibleTo(&workbench));
    EXPECT_TRUE(workbench.findChild<QWidget*>(QStringLiteral("appointment-previous-day"))->isEnabled());
}

// A cancellation whose outcome is open locks the start of a consultation too: the greyed button
// says why, with the appointment's own text, and only while the lock holds.
TEST_F(QueueViewTest, AnAppointmentActionAwaitingItsOutcomeSaysWhyTheStartIsLocked) {
    testing_support::runTask(hospital->load());
    StoreViewModel* store = liveQueue({entryOf()});
    showQueue(store, hospital);
    // Checked before the cancellation as well, so that the reason seen later is known to come from
    // it.
    EXPECT_FALSE(shown(QStringLiteral("queue-start-locked")));

    backend.script(kDetail, {FakeReply::data(appointmentJson())});
    testing_support::runTask(hospital->select(hospital->items().first()));
    // The reply to the cancellation is lost, so the view model cannot tell whether it took effect
    // and keeps the action pending.
    backend.on(kCancel, [](const RecordedRequest&) { return FakeReply::dropped(); });
    testing_support::runTask(hospital->act(AppointmentAction::cancel, hospital->selected(), QStringLiteral("宠主改期")));
    ASSERT_TRUE(hospital->pendingAction().has_value());
    ShellWindow::settle();
    // The start is off although no consultation is open: the list of parts holds neither the
    // consultation notice nor the verify button.
    EXPECT_EQ(describe(), "cards=V-9(候诊中) starts=V-9:off notes=0 parts=");
    ASSERT_TRUE(shown(QStringLiteral("queue-start-locked")));
    EXPECT_EQ(shownText(part(QStringLiteral("queue-start-locked"))), AppointmentText::kNotConfirmed);

    // The re-read settles it: the start is open again and the reason goes.
    backend.script(kDetail, {FakeReply::data(appointmentJson({{"status", "CANCELLED"}}))});
    // Reading the appointment again finds it CANCELLED, which answers the open question and
    // releases the lock on the start.
    testing_support::runTask(hospital->reloadSelected());
    ShellWindow::settle();
    EXPECT_EQ(describe(), "cards=V-9(候诊中) starts=V-9:on notes=0 parts=");
    EXPECT_FALSE(shown(QStringLiteral("queue-start-locked")));
}

// The operator's own waiting visit of another day: the start is greyed, and says it is for the
// day of the visit.
TEST_F(QueueViewTest, AStartOfAnotherDaySaysItIsForTheDayOfTheVisit) {
    testing_support::runTask(hospital->load());
    // Only the date differs from the default visit. The clock stands on 2026-03-01, so the visit
    // of 2026-02-28 is not today's, while its doctor is still the operator; hence a button that is
    // shown but off.
    StoreViewModel* store = liveQueue({entryOf({{"visitDate", "2026-02-28"}})});
    showQueue(store, hospital);
    EXPECT_EQ(describe(), "cards=V-9(候诊中) starts=V-9:off notes=0 parts=");
    ASSERT_TRUE(shown(QStringLiteral("queue-start-locked")));
    EXPECT_EQ(shownText(part(QStringLiteral("queue-start-locked"))), ReceptionText::kStartOnlyToday);
    EXPECT_EQ(part(QStringLiteral("queue-start"))->toolTip(), ReceptionText::kStartOnlyToday);
}

// A veterinarian who opens reception first: entering it reads who consults, so the start shows.
TEST_F(QueueViewTest, AVeterinarianEnteringReceptionFirstGetsTheStart) {
    StoreViewModel* store = liveQueue({entryOf()});
    StoreShellInputs inputs;
    inputs.viewModel = store;
    // The clinic view model is passed in without a load() in this test, so what it knows about the
    // operator has to come from entering the module.
    inputs.appointmentViewModel = hospital;
    auto& window = open(std::move(inputs));
    window.shell->navigate(ModuleKey::reception);
    ASSERT_TRUE(backend.waitForRequests(kOptions, 1));
    // The back end having seen the request does not mean the reply was read, so the test also
    // waits until the view model knows the doctor.
    ASSERT_TRUE(testing_support::spinUntil([&] { return hospital->consultingDoctorId().has_value(); }));
    ShellWindow::settle();
    auto* start = window.part<ActionButton>(QStringLiteral("queue-start"));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisibleTo(window.shell));
    EXPECT_TRUE(start->isEnabled());
}
