// Renders of the reception module for a person to look at (<build>/gallery/reception-*.png).

#include "reception_fixture.h"

#include "presentation/reception/views/appointment_form.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace reception_testing;

namespace {

// Drives the reception views into states worth looking at and saves a picture of each. Replies are
// scripted on the fake back end first, view model tasks then run to completion against them, and
// the view is shown over the resulting models and shot. The models outlive a shot, so a later step
// in the same test changes them and the next shot shows the same page in its new state. Few values
// are asserted; the pictures are the result.
class ReceptionGalleryTest : public ReceptionTest {};

} // namespace

TEST_F(ReceptionGalleryTest, OutpatientQueueWithTheOriginalVisitAndAnOpenStart) {
    testing_support::runTask(hospital->load());
    // The reply has to be scripted before openVisit asks for it.
    backend.script(kVisit, {FakeReply::data(visitJson())});
    testing_support::runTask(hospital->openVisit(*recordOf(checkedIn())));
    InsertionOrderedMap<qint64> counts;
    // liveQueue takes the counts and the total as given and derives neither from the entries, so
    // they are kept in step by hand: 2 + 1 + 1 = 4, the total and the number of entries below.
    counts.insert(QStringLiteral("WAITING"), 2);
    counts.insert(QStringLiteral("IN_CONSULTATION"), 1);
    counts.insert(QStringLiteral("COMPLETED"), 1);
    StoreViewModel* store = liveQueue(
        {entryOf(),
         entryOf({{"id", "V-10"}, {"doctorId", 32}, {"doctorName", "林知夏"}, {"petName", "雪球·超长名字的萨摩耶幼犬（二号）"}}),
         entryOf({{"id", "V-11"}, {"status", "IN_CONSULTATION"}, {"petName", "可乐"}}),
         entryOf({{"id", "V-12"}, {"status", "COMPLETED"}, {"petName", "年糕"}, {"followUpAt", "2026-03-08 10:00"}})},
        counts, 4);
    testing_support::runTask(store->openHospitalVisit(kToday, QStringLiteral("V-9")));
    showQueue(store, hospital);
    pageWindow->shoot(QStringLiteral("reception-queue"));

    // A start whose reply is lost and whose verification does not come back in time.
    backend.script(kStart, {FakeReply::dropped()});
    // The client was created with 1000 ms, so a reply after 1500 ms comes too late and the start
    // stays open.
    backend.script(kSummary, {FakeReply::data(visitJson("IN_CONSULTATION")).after(std::chrono::milliseconds(1500))});
    // openedVisit is dereferenced here, which holds only because openVisit ran above.
    testing_support::runTask(hospital->startConsultation(*hospital->openedVisit()));
    ShellWindow::settle();
    pageWindow->shoot(QStringLiteral("reception-queue-pending"));

    // "查证原接诊结果" settles it: the card and the counts follow the verified visit.
    Json verified = visitJson("IN_CONSULTATION");
    verified["version"] = 5;
    backend.script(kSummary, {FakeReply::data(verified)});
    testing_support::runTask(hospital->verifyConsultation());
    ShellWindow::settle();
    pageWindow->shoot(QStringLiteral("reception-queue-verified"));
}

TEST_F(ReceptionGalleryTest, OutpatientQueueLockedByAnAppointmentAction) {
    testing_support::runTask(hospital->load());
    backend.script(kDetail, {FakeReply::data(appointmentJson())});
    testing_support::runTask(hospital->select(hospital->items().first()));
    // A handler rather than a list of replies, so a repeated cancel request is dropped too.
    backend.on(kCancel, [](const RecordedRequest&) { return FakeReply::dropped(); });
    testing_support::runTask(hospital->act(AppointmentAction::cancel, hospital->selected(), QStringLiteral("宠主改期")));
    StoreViewModel* store = liveQueue({entryOf()});
    // The width goes into the file name, which keeps the second render from overwriting the first.
    for (const QSize size : {QSize(1376, 800), QSize(696, 500)}) {
        showQueue(store, hospital, size);
        pageWindow->shoot(QStringLiteral("reception-queue-start-locked-%1").arg(size.width()));
    }
}

TEST_F(ReceptionGalleryTest, StandByAppointmentList) {
    auto data = std::make_shared<StoreSnapshot>();
    data->unavailable.insert(QStringLiteral("cashier"), QStringLiteral("门店收款服务尚未开通。"));
    HospitalAppointment first = *recordOf(appointmentJson());
    HospitalAppointment second = *recordOf(checkedIn());
    // The two records get different ids and pets to be told apart, and the long complaint shows
    // how a row copes with much text.
    second.id = QStringLiteral("A-8");
    second.petName = QStringLiteral("豆包");
    second.chiefComplaint = QStringLiteral("近一周反复呕吐，精神差，食欲明显下降，昨晚开始腹泻两次，今晨仍未进食，家中另有一只猫同样症状，需要一并评估是否存在传染风险。");
    data->hospitalAppointments = {first, second};
    data->appointmentTotal = 2;
    // The snapshot must be in place before the store is made, since the shop yields it to the
    // store.
    shop->next = data;
    StoreViewModel* store = liveStore();
    show<HospitalAppointmentsView>([this, store] { return new HospitalAppointmentsView(store, clock); });
    pageWindow->shoot(QStringLiteral("reception-appointments"));
}

TEST_F(ReceptionGalleryTest, ExperienceBoardBookingSheetAndNarrowLayouts) {
    // The base fixture stands on 2026-03-01. The clock moves on before the shop and the store are
    // built with it.
    clock->set(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    auto shopNow = std::make_shared<ExperienceShopRepository>(clock);
    const SessionPtr session = ExperienceShopRepository::session();
    auto* store = new StoreViewModel(shopNow, shopNow, session, session->stores().first(), clock);
    models.append(store);
    testing_support::runTask(store->initialize());
    store->navigate(ModuleKey::reception);
    show<ReceptionPage>([this, store] { return new ReceptionPage(store, nullptr, false, clock); });
    pageWindow->shoot(QStringLiteral("reception-board"));
    const auto* board = pageWindow->part<AdaptiveTiles>(QStringLiteral("visit-board"));
    ASSERT_NE(board, nullptr);
    // The expected count comes from the board's real width; the next check then makes sure that
    // this width is enough for four.
    EXPECT_EQ(board->columns(), AdaptiveTiles::columnsFor(board->width(), ReceptionPage::kMinColumnWidth));
    EXPECT_GE(board->columns(), 4) << "the four stages side by side";

    click(pageWindow->part<QAbstractButton>(QStringLiteral("reception-new-booking")));
    pageWindow->shoot(QStringLiteral("reception-booking"));
    // The sheet has to be gone before the next renders, or it would cover the board.
    pageWindow->sheet()->dismiss();
    ShellWindow::settle();

    pageWindow->resize({760, 600});
    EXPECT_EQ(board->columns(), 2);
    pageWindow->shoot(QStringLiteral("reception-board-760"));

    // Long names are cut or wrapped, never clipped.
    auto longNames = std::make_shared<StoreSnapshot>(*store->snapshot());
    for (Visit& visit : longNames->visits) {
        if (visit.id == QStringLiteral("v4") || visit.id == QStringLiteral("v5")) {
            visit.petName = QStringLiteral("雪球·超长名字的萨摩耶幼犬（二号）Snowball");
            visit.ownerName = QStringLiteral("欧阳明月·长期寄养客户（VIP会员）");
            visit.serviceName = QStringLiteral("大型犬深层洁净SPA护理套餐（含修剪造型、药浴与耳道清洁）");
        }
    }
    StoreViewModel* named = experienceStoreWith(longNames);
    named->navigate(ModuleKey::reception);
    show<ReceptionPage>([this, named] { return new ReceptionPage(named, nullptr, false, clock); }, {760, 600});
    pageWindow->shoot(QStringLiteral("reception-board-long-names-760"));
    // A scroll bar limits a value to its maximum, so 10000 simply means the bottom of the page.
    pageWindow->page->findChild<QScrollArea*>()->verticalScrollBar()->setValue(10000);
    pageWindow->shoot(QStringLiteral("reception-board-long-names-760-arriving"));

    auto& window = open(store, {680, 480});
    window.shell->navigate(ModuleKey::reception);
    ShellWindow::settle();
    // This grabs the whole shell window, not just the page; save returns false when the picture
    // can't be written, which fails the test.
    EXPECT_TRUE(window.window.grab().save(kit_testing::galleryPath(QStringLiteral("reception-shell-680"))));
}
