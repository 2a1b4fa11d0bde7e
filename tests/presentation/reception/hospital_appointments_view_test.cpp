// The stand-by appointment list of a live store: the search over what was read, the chips and
// what the footer counts.

#include "reception_fixture.h"

#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QLineEdit>

using namespace reception_testing;

namespace {

// The tests work on one page: a snapshot is queued on the fake shop, a live store is made from it,
// the list is shown over that store, and the row ids and footer text are read back from the
// widgets.
class AppointmentsViewTest : public ReceptionTest {
protected:
    // A live store whose snapshot holds `appointments` (readable), of `total` on the back end.
    StoreViewModel* liveAppointments(QList<HospitalAppointment> appointments, std::optional<qint64> total) {
        auto data = std::make_shared<StoreSnapshot>();
        // The cashier service is marked unavailable with a reason, so nothing about payments has
        // to be filled in for these tests.
        data->unavailable.insert(QStringLiteral("cashier"), QStringLiteral("门店收款服务尚未开通。"));
        data->hospitalAppointments = std::move(appointments);
        // The total is kept apart from the list: five on the back end with three read is a valid
        // snapshot, and no value means the total is unknown, which is not the same as zero.
        data->appointmentTotal = total;
        shop->next = data;
        return liveStore();
    }

    HospitalAppointmentsView* showList(StoreViewModel* store) {
        return show<HospitalAppointmentsView>([this, store] { return new HospitalAppointmentsView(store, clock); });
    }

    QStringList rows() const {
        // Pending layout and posted events are worked off first; otherwise rows of the previous
        // filter could still be found. The ids come in the order of the widget tree, and the tests
        // compare that order too.
        ShellWindow::settle();
        QStringList ids;
        for (QWidget* row : pageWindow->page->findChildren<QWidget*>(QStringLiteral("appointments-row"))) {
            ids << row->property("appointmentId").toString();
        }
        return ids;
    }
    QString footer() const { return shownText(part(QStringLiteral("appointments-footer"))); }
};

// The record is a copy of the fixture's good one, so its fields can be changed here without
// another read of the JSON. The pet's name goes through UTF-8 because it may be Chinese; id and
// status are plain ASCII.
HospitalAppointment appointment(const char* id, const char* pet, const char* status) {
    HospitalAppointment a = *recordOf(appointmentJson());
    a.id = QString::fromLatin1(id);
    a.petName = QString::fromUtf8(pet);
    a.status = QString::fromLatin1(status);
    return a;
}

} // namespace

TEST_F(AppointmentsViewTest, SearchAndChipsNarrowWhatWasReadAndTheFooterCountsBoth) {
    StoreViewModel* store = liveAppointments({appointment("A-1", "Momo", "CONFIRMED"), appointment("A-2", "momo", "CHECKED_IN"),
                                              appointment("A-3", "豆包", "HOLD")},
                                             5);
    HospitalAppointmentsView* view = showList(store);
    QStringList chips;
    for (auto* chip : view->findChildren<SelectionChip*>()) {
        chips << chip->property("statusKey").toString();
    }
    EXPECT_EQ(chips, (QStringList{"ALL", "CONFIRMED", "CHECKED_IN", "HOLD", "CANCELLED", "EXPIRED", "NO_SHOW"}));
    EXPECT_EQ(rows(), (QStringList{"A-1", "A-2", "A-3"}));
    // Three rows match and three were read, while the 5 comes from the snapshot's total and not
    // from the length of the list.
    EXPECT_EQ(footer(), QStringLiteral("本页匹配 3 条 / 已读取 3 条 · 共 5 条，最多读取 100 条。参考价不代表账单或实收。"));

    // Case-sensitive; a typed blank stays in the field while the store keeps the trimmed text.
    QLineEdit* field = view->searchField()->lineEdit();
    QTest::keyClicks(field, QStringLiteral("Mo "));
    EXPECT_EQ(field->text(), QStringLiteral("Mo "));
    EXPECT_EQ(store->appointmentQuery(), QStringLiteral("Mo"));
    // "Mo" is found in "Momo" but not in "momo", so A-2 drops out. Only the first number of the
    // footer follows, from 3 to 1; read and total stay.
    EXPECT_EQ(rows(), QStringList{"A-1"});
    EXPECT_EQ(footer(), QStringLiteral("本页匹配 1 条 / 已读取 3 条 · 共 5 条，最多读取 100 条。参考价不代表账单或实收。"));

    // A chip that matches nothing with the search, then ALL again.
    click(part<QAbstractButton>(QStringLiteral("appointments-chip-CHECKED_IN")));
    // Search and chip apply together: the search leaves A-1, which is CONFIRMED, and the one
    // CHECKED_IN row, A-2, fails the search.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(part<EmptyState>(QStringLiteral("appointments-empty"))->title(), QStringLiteral("没有匹配的预约"));
    // Clearing the search must leave the chip as it was, hence A-2 alone and not all three.
    view->searchField()->clearButton()->click();
    EXPECT_EQ(rows(), QStringList{"A-2"});
    click(part<QAbstractButton>(QStringLiteral("appointments-chip-ALL")));
    EXPECT_EQ(rows(), (QStringList{"A-1", "A-2", "A-3"}));
    EXPECT_TRUE(part<SelectionChip>(QStringLiteral("appointments-chip-ALL"))->isSelected());
    EXPECT_TRUE(ShortcutDispatcher::isBound(view, QKeyCombination(Qt::ControlModifier, Qt::Key_F)));
}

TEST_F(AppointmentsViewTest, TheRowSaysWhatTheAppointmentIsAndTheBodyWhyThereIsNone) {
    HospitalAppointment booked = *recordOf(checkedIn());
    booked.source = QStringLiteral("WECHAT");
    booked.paymentMode = QStringLiteral("ONLINE");
    booked.paymentStatus = QStringLiteral("PAID");
    StoreViewModel* store = liveAppointments({booked}, std::nullopt);
    showList(store);
    const QStringList facts = textsOf(pageWindow->page, QStringLiteral("appointments-row-fact"));
    EXPECT_EQ(facts, (QStringList{"医生 韩景明", "参考价 " + money(8000) + " / 次", "收款状态 PAID", "结算方式 ONLINE"}));
    EXPECT_EQ(shownText(part(QStringLiteral("appointments-row-title"))), QStringLiteral("布丁 · 内科门诊"));
    EXPECT_EQ(shownText(part(QStringLiteral("appointments-row-slot"))), QStringLiteral("2026-03-01 10:30 — 2026-03-01 11:00"));
    EXPECT_EQ(shownText(part(QStringLiteral("appointments-row-ids"))), QStringLiteral("预约 A-7 · WECHAT\n原就诊单 V-9"));
    // The snapshot was given no total, so the footer shows a dash where a number would claim
    // knowledge.
    EXPECT_TRUE(footer().contains(QStringLiteral("共 — 条")));

    // A long complaint is cut at two lines.
    auto* complaint = part<reception_detail::ClampedText>(QStringLiteral("appointments-row-complaint"));
    ASSERT_NE(complaint, nullptr);
    // Three hundred characters without a blank cannot fit two lines of width 200, so the second
    // line has to end in the ellipsis, U+2026. The widget gets no parent here and is deleted by
    // hand below.
    auto* longer = new reception_detail::ClampedText(QString(300, QChar(0x54B3)), 2, Brand::font(13), Qt::black);
    const QStringList lines = longer->linesFor(200);
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    delete longer;

    // Nothing read at all, and a list that could not be read.
    StoreViewModel* none = liveAppointments({}, 0);
    showList(none);
    EXPECT_EQ(part<EmptyState>(QStringLiteral("appointments-empty"))->title(), QStringLiteral("该日期暂无到院预约"));
    auto failed = std::make_shared<StoreSnapshot>();
    failed->unavailable.insert(QStringLiteral("appointments"), QStringLiteral("预约读取失败。"));
    shop->next = failed;
    // The store already on show reads again, so the page has to change from empty to unavailable
    // by itself, without a second showList.
    testing_support::runTask(none->initialize());
    ShellWindow::settle();
    EXPECT_EQ(part<EmptyState>(QStringLiteral("appointments-unavailable"))->text(), QStringLiteral("预约读取失败。"));
    EXPECT_FALSE(shown(QStringLiteral("appointments-footer")));
}

// In the shell, Ctrl+F puts the focus in the search wherever it was.
TEST_F(AppointmentsViewTest, CtrlFFindsTheSearchInTheShell) {
    StoreViewModel* store = liveAppointments({appointment("A-1", "Momo", "CONFIRMED")}, 1);
    auto& window = open(store);
    window.shell->navigate(ModuleKey::appointments);
    ShellWindow::settle();
    auto* view = window.shell->findChild<HospitalAppointmentsView*>();
    ASSERT_NE(view, nullptr);
    // The focus is moved off the search first, or the check below could pass without the shortcut
    // doing anything.
    window.shell->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), view->searchField()->lineEdit());
}
