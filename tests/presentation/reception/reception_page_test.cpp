// The experience front desk on the demo shop (2026-03-02, 10:00): the board, the steps with
// their confirmations, the hand-over to the cashier and the grooming booking form.

#include "presentation/kit/window_keys.h"
#include "presentation/management/management_fixture.h"

#include "presentation/reception/views/appointment_form.h"
#include "presentation/reception/views/reception_page.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace management_testing;
using reception_detail::AppointmentForm;

namespace {

// Works the front desk page as a person would and checks both what it shows and what the store
// holds afterwards. A visit's step button opens a confirmation sheet, confirming it sends a
// command through the store, and the new snapshot rebuilds the cards. The helpers therefore find
// widgets afresh by object name and visitId property instead of keeping pointers across a step.
// showReception has to run first, because the other helpers read the page it puts into pageWindow.
// Commands may outlast the click, so the tests wait until the store is no longer busy before they
// read a result.
class ExperienceReceptionTest : public PageTest {
protected:
    ReceptionPage* showReception(StoreViewModel* store, bool appointmentsMode = false, QSize size = {1440, 900}) {
        // The store's module and the page's mode come from the same argument, so that the two
        // can't disagree.
        store->navigate(appointmentsMode ? ModuleKey::appointments : ModuleKey::reception);
        auto* page = show<ReceptionPage>(
            [this, store, appointmentsMode] { return new ReceptionPage(store, nullptr, appointmentsMode, clock); }, size);
        return page;
    }

    QWidget* page() const { return pageWindow->page; }

    // The stage columns as "label count: pets" in board order.
    QStringList board() const {
        // Settling first lets pending rebuilds finish, so the columns read are the current ones.
        ShellWindow::settle();
        QStringList columns;
        for (QWidget* column : page()->findChildren<QWidget*>(QStringLiteral("board-column"))) {
            QStringList pets;
            for (QWidget* pet : column->findChildren<QWidget*>(QStringLiteral("visit-pet"))) {
                // The cast is unchecked and relies on widgets named visit-pet being ElidedLabels.
                pets << static_cast<ElidedLabel*>(pet)->text();
            }
            // A column without pets contributes its empty text instead, so it still yields a
            // readable entry after the colon.
            if (pets.isEmpty()) {
                pets = textsOf(column, QStringLiteral("board-column-empty"));
            }
            columns << column->property("stage").toString() + " " +
                           textsOf(column, QStringLiteral("board-column-count")).join(QString()) + ": " + pets.join(',');
        }
        return columns;
    }

    // The visit's card or row on the page, and its step button.
    QWidget* visitNamed(const QString& id) const {
        for (QWidget* widget : page()->findChildren<QWidget*>()) {
            // A widget without the property yields an empty string, so an empty id would match the
            // first visible widget of any kind.
            if (widget->property("visitId").toString() == id && widget->isVisibleTo(page())) {
                return widget;
            }
        }
        return nullptr;
    }
    // Null both when the visit is not shown and when its card has no step button, so callers check
    // the result before using it.
    ActionButton* stepOf(const QString& id) const {
        QWidget* visit = visitNamed(id);
        return visit ? visit->findChild<ActionButton*>(QStringLiteral("visit-step")) : nullptr;
    }
    // Returns a copy. An unknown id gives a default Visit rather than a failure, so a check on its
    // stage alone does not prove that the visit exists.
    Visit visit(StoreViewModel* store, const QString& id) const {
        for (const Visit& visit : store->snapshot()->visits) {
            if (visit.id == id) {
                return visit;
            }
        }
        return {};
    }

    // Presses the step of `id`, then answers its confirmation.
    void step(const QString& id, bool confirm) {
        ActionButton* button = stepOf(id);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE(button, nullptr) << id.toStdString();
        click(button);
        ASSERT_NE(pageWindow->sheet(), nullptr);
        click(pageWindow->sheet()->findChild<QAbstractButton*>(confirm ? QStringLiteral("confirm-action")
                                                                        : QStringLiteral("confirm-cancel")));
        // This lets the sheet close, but the command may still be running. Callers wait for the
        // store before they read the new stage.
        ShellWindow::settle();
    }

    AppointmentForm* openForm() {
        click(pageWindow->part<QAbstractButton>(QStringLiteral("reception-new-booking")));
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. Callers check for null instead.
        EXPECT_NE(pageWindow->sheet(), nullptr);
        return pageWindow->sheet() ? pageWindow->sheet()->findChild<AppointmentForm*>() : nullptr;
    }

    static void choose(QComboBox* field, int index) {
        field->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand to look like one.
        emit field->activated(index);
        ShellWindow::settle();
    }
    // The first owner, pet and groomer, and the grooming item `item`.
    static void fill(AppointmentForm* form, int item = 0) {
        // The owner comes first: choosing one clears the pet and replaces the pet field, so
        // petField must be asked for after that.
        choose(form->ownerField(), 0);
        choose(form->petField(), 0);
        choose(form->itemField(), item);
        choose(form->groomerField(), 0);
    }
};

} // namespace

TEST_F(ExperienceReceptionTest, AVisitGoesFromBookedToTheCashierThroughItsConfirmations) {
    StoreViewModel* store = experienceStore();
    showReception(store);
    // 团子 (v5) is still booked and so missing from all four columns; it is one of the two counted
    // under the arriving heading.
    EXPECT_EQ(board(), (QStringList{"候诊中 1: 豆包", "接诊中 1: 年糕", "服务中 1: 可乐", "待结算 1: 布丁"}));
    EXPECT_EQ(pageWindow->part<PageHeading>(QStringLiteral("reception-arriving"))->subtitle(),
              QStringLiteral("小程序与门店预约统一接待 · 2 位"));

    // Going back from the confirmation changes nothing.
    ActionButton* checkIn = stepOf(QStringLiteral("v5"));
    ASSERT_NE(checkIn, nullptr);
    EXPECT_EQ(checkIn->spec().label, QStringLiteral("到店签到"));
    click(checkIn);
    ASSERT_NE(pageWindow->sheet(), nullptr);
    EXPECT_EQ(pageWindow->sheet()->title(), QStringLiteral("到店签到"));
    EXPECT_EQ(shownText(pageWindow->sheet()->findChild<QWidget*>(QStringLiteral("confirm-message"))).contains(
                  QStringLiteral("团子：待到店 → 候诊中。此操作仅更新体验流程状态。")),
              true);
    click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-cancel")));
    // The stage is read from the store and not from the page, so this shows that no command went
    // through.
    EXPECT_EQ(visit(store, QStringLiteral("v5")).stage, VisitStage::booked);

    // Each row holds the label offered and the stage reached by pressing it. The rows form a
    // chain, each starting from the stage the row before it reached, so their order matters.
    const std::vector<std::pair<QString, VisitStage>> steps{{QStringLiteral("到店签到"), VisitStage::waiting},
                                                            {QStringLiteral("开始接诊"), VisitStage::consulting},
                                                            {QStringLiteral("进入服务"), VisitStage::treating},
                                                            {QStringLiteral("服务完成"), VisitStage::billing}};
    for (const auto& [label, next] : steps) {
        // The button is looked up again on each pass, because the step before it rebuilt the
        // cards.
        ASSERT_NE(stepOf(QStringLiteral("v5")), nullptr) << label.toStdString();
        EXPECT_EQ(stepOf(QStringLiteral("v5"))->spec().label, label);
        step(QStringLiteral("v5"), true);
        // step returns once the sheet is answered; the new stage is in the snapshot only when the
        // command has finished.
        ASSERT_TRUE(testing_support::spinUntil([&] { return !store->busy(); }));
        EXPECT_EQ(visit(store, QStringLiteral("v5")).stage, next) << label.toStdString();
    }
    // Only the last column has grown, from 1 to 2, while the arriving count falls from 2 to 1: one
    // visit moved and the others stayed.
    EXPECT_EQ(board(), (QStringList{"候诊中 1: 豆包", "接诊中 1: 年糕", "服务中 1: 可乐", "待结算 2: 布丁,团子"}));
    EXPECT_EQ(pageWindow->part<PageHeading>(QStringLiteral("reception-arriving"))->subtitle(),
              QStringLiteral("小程序与门店预约统一接待 · 1 位"));

    // With goods in the cart the visit stays here with the reason; with an empty cart it goes.
    for (const Product& product : store->snapshot()->products) {
        // A retail product without a stock figure counts as having none. One product is enough to
        // fill the cart.
        if (product.kind == ItemKind::retail && product.stock.value_or(0) > 0) {
            store->add(product);
            break;
        }
    }
    // Were the cart empty, the hand-over below would go through and the refusal would not be
    // tested.
    ASSERT_FALSE(store->cart().isEmpty());
    auto* bring = visitNamed(QStringLiteral("v5"))->findChild<ActionButton*>(QStringLiteral("visit-to-cashier"));
    ASSERT_NE(bring, nullptr);
    click(bring);
    EXPECT_EQ(store->message(), QStringLiteral("请先挂起当前购物车，再带入原业务账单。"));
    EXPECT_EQ(store->module(), ModuleKey::reception);
    store->clearCart();
    // Found again, since the card may have been rebuilt after the first press.
    bring = visitNamed(QStringLiteral("v5"))->findChild<ActionButton*>(QStringLiteral("visit-to-cashier"));
    click(bring);
    EXPECT_EQ(store->module(), ModuleKey::cashier);
    EXPECT_EQ(store->sourceVisitId(), QStringLiteral("v5"));
}

// By Enter: a visit's step (its cards built again with the visit moved on) leaves the focus in
// the page on a control that moves no visit; 后一天 keeps it. Never in the shell; one more Enter
// moves no visit.
TEST_F(ExperienceReceptionTest, AfterAStepOrADayByEnterTheFocusStaysInThePageOffTheSteps) {
    kit_testing::ManualSteadyClock steady;
    struct Case {
        const char* what;
        bool appointments;
        const char* button; // a step's label, or a control's name
    };
    const QList<Case> cases{
        {"开始接诊 at the front desk", false, "开始接诊"},
        {"到店签到 on the schedule", true, "到店签到"},
        {"后一天 at the front desk", false, "reception-next-day"},
    };
    // Joins the id and stage of every visit, so that comparing two lists shows a move of any
    // visit, not only of the one under test.
    const auto stages = [](const StoreViewModel* store) {
        QStringList all;
        for (const Visit& visit : store->snapshot()->visits) {
            all << visit.id + QLatin1Char(':') + QString::number(int(visit.stage));
        }
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreViewModel* store = experienceStore();
        showReception(store, c.appointments);
        const auto press = [&steady] {
            kit_testing::personKey(steady, Qt::Key_Return);
            ShellWindow::settle();
        };
        // The text is tried as an object name first, which finds the day button. Only when that
        // finds nothing does the loop below take it as a label and keep the first visible step
        // that carries it.
        QWidget* button = pageWindow->part(QString::fromUtf8(c.button));
        for (ActionButton* step : page()->findChildren<ActionButton*>(QStringLiteral("visit-step"))) {
            if (!button && step->isVisibleTo(page()) && step->spec().label == QString::fromUtf8(c.button)) {
                button = step;
            }
        }
        ASSERT_NE(button, nullptr);
        // Asked before the press, as the step's button may not survive the rebuild that follows.
        const bool isStep = decides(button);
        const QString day = dayKey(store->appointmentDay());
        button->setFocus(Qt::TabFocusReason);
        press();
        if (isStep) {
            ASSERT_NE(pageWindow->sheet(), nullptr);
            pageWindow->sheet()->repaint(); // seen
            // Without this advance the Enter would count as too early and the sheet would stay
            // open, as ASecondEnterDoesNotConfirmAVisitsStep shows.
            steady.advance(Sheet::kEnterGuardMs);
            kit_testing::enterAt(steady.now());
            ShellWindow::settle();
        }
        // Both conditions are needed: the command may end before the sheet has closed, and the
        // focus settles only after both.
        ASSERT_TRUE(testing_support::spinUntil([&] { return !store->busy() && !pageWindow->sheet(); }));
        ShellWindow::settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(page()->isAncestorOf(focused)) << focused->objectName().toStdString();
        EXPECT_FALSE(decides(focused)) << focused->objectName().toStdString();
        if (!isStep) {
            EXPECT_NE(dayKey(store->appointmentDay()), day);
            // Changing the day keeps this button alive, so the very same widget must still have
            // the focus. After a step only the weaker rule above can hold, because the pressed
            // button is replaced.
            EXPECT_EQ(focused, button);
            continue;
        }
        // Taken after the first step has been applied, so any difference later comes from the
        // extra Enter alone.
        const QStringList before = stages(store);
        press();
        EXPECT_EQ(pageWindow->sheet(), nullptr);
        EXPECT_EQ(stages(store), before);
        // An Enter that had slipped out of the page to the shell's search would be counted here.
        EXPECT_EQ(pageWindow->shell->searchPresses(), 0);
    }
}

// Two Enters 150 ms apart on a visit's step open its confirmation and leave it open: the second
// came before anyone could read it. A later Enter moves the visit on.
TEST_F(ExperienceReceptionTest, ASecondEnterDoesNotConfirmAVisitsStep) {
    kit_testing::ManualSteadyClock steady;
    StoreViewModel* store = experienceStore();
    showReception(store, false);
    ActionButton* step = nullptr;
    for (ActionButton* candidate : page()->findChildren<ActionButton*>(QStringLiteral("visit-step"))) {
        // Takes the first step a person could really press; hidden or disabled ones would ignore
        // the key.
        if (!step && candidate->isVisibleTo(page()) && candidate->isEnabled()) {
            step = candidate;
        }
    }
    ASSERT_NE(step, nullptr);
    // Snapshots are compared by pointer: the store takes a new one when a visit moves. Holding the
    // old one here also keeps its address from being used again.
    const StoreSnapshotPtr before = store->snapshot();
    step->setFocus(Qt::TabFocusReason);
    kit_testing::personKey(steady, Qt::Key_Return);
    ShellWindow::settle();
    ASSERT_NE(pageWindow->sheet(), nullptr);
    // The clock is not advanced by the guard time between the two presses, so this one falls
    // inside it.
    kit_testing::personKey(steady, Qt::Key_Return);
    ShellWindow::settle();
    EXPECT_NE(pageWindow->sheet(), nullptr);
    EXPECT_EQ(store->snapshot(), before);

    steady.advance(Sheet::kEnterGuardMs);
    kit_testing::enterAt(steady);
    // Waits for the visit to have moved as well as for the sheet to close; a closed sheet alone
    // could also mean that it was dismissed.
    EXPECT_TRUE(testing_support::spinUntil([&] { return store->snapshot() != before && !pageWindow->sheet(); }));
}

TEST_F(ExperienceReceptionTest, AnEmptyDayStillShowsWhoIsArrivingAndTheAppointmentListShowsEveryStage) {
    StoreViewModel* store = experienceStore();
    showReception(store);
    click(pageWindow->part<QAbstractButton>(QStringLiteral("reception-next-day")));
    // The shop's visits are on 2026-03-02, so one day on there is nothing to show, yet the
    // arriving heading stays with a count of 0.
    EXPECT_EQ(dayKey(store->appointmentDay()), QStringLiteral("2026-03-03"));
    EXPECT_NE(pageWindow->part<EmptyState>(QStringLiteral("reception-day-empty")), nullptr);
    EXPECT_EQ(pageWindow->part<PageHeading>(QStringLiteral("reception-arriving"))->subtitle(),
              QStringLiteral("小程序与门店预约统一接待 · 0 位"));
    EXPECT_TRUE(pageWindow->part(QStringLiteral("reception-front-desk-note"))->isVisibleTo(page()));
    click(pageWindow->part<QAbstractButton>(QStringLiteral("reception-today")));
    EXPECT_EQ(dayKey(store->appointmentDay()), QStringLiteral("2026-03-02"));

    // Appointments mode: one row per visit of the day, closed ones with their text.
    auto closed = std::make_shared<StoreSnapshot>(*store->snapshot());
    closed->visits[0].stage = VisitStage::completed;
    closed->visits[1].stage = VisitStage::cancelled;
    StoreViewModel* list = experienceStoreWith(closed);
    showReception(list, true);
    EXPECT_EQ(pageWindow->part<PageHeading>(QStringLiteral("reception-heading"))->title(), QStringLiteral("预约安排"));
    // Six rows include the two visits closed above, which the list keeps and marks with a text.
    EXPECT_EQ(page()->findChildren<QWidget*>(QStringLiteral("visit-row")).size(), 6);
    EXPECT_EQ(textsOf(page(), QStringLiteral("visit-closed")), (QStringList{"原单已完成", "预约已取消"}));
    // The arriving card and the board belong to the front desk mode, so neither may be built here.
    EXPECT_EQ(pageWindow->part(QStringLiteral("reception-arriving")), nullptr);
    EXPECT_EQ(pageWindow->part(QStringLiteral("visit-board")), nullptr);
}

TEST_F(ExperienceReceptionTest, ABusyStoreDisablesTheStepsButNotTheHandOver) {
    auto data = std::make_shared<StoreSnapshot>(*store_data::snapshot());
    for (Visit& visit : data->visits) {
        // All visits are put on the day the page shows; a visit on another day would have no row
        // to press.
        visit.time = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    }
    StoreViewModel* store = experienceStoreWith(data);
    // A held command does not finish until its gate is resolved, which keeps the store busy long
    // enough to look at the buttons.
    fakeShop->holdCommands = true;
    showReception(store, true);
    click(stepOf(QStringLiteral("v2")));
    click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action")));
    ASSERT_TRUE(store->busy());
    EXPECT_FALSE(stepOf(QStringLiteral("v2"))->isEnabled());
    EXPECT_TRUE(visitNamed(QStringLiteral("v1"))->findChild<ActionButton*>(QStringLiteral("visit-to-cashier"))->isEnabled());
    // Lets the held step end, so that the test does not finish with a command still open.
    fakeShop->commandGates.front()->resolve({});
    ASSERT_TRUE(testing_support::spinUntil([&] { return !store->busy(); }));
}

TEST_F(ExperienceReceptionTest, TheBookingFormChecksWithTheDemoShop) {
    StoreViewModel* store = experienceStore();
    showReception(store);
    QPointer<AppointmentForm> form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(pageWindow->sheet()->title(), QStringLiteral("新建洗护预约"));
    EXPECT_EQ(form->time(), QDateTime(QDate(2026, 3, 3), QTime(10, 0))) << "tomorrow at 10:00";
    EXPECT_EQ(form->timeButton()->spec().label, QStringLiteral("2026-03-03 10:00"));

    // Without an owner there is no pet; a new owner clears the pet and replaces the list.
    EXPECT_EQ(form->petField()->count(), 0);
    choose(form->ownerField(), 0);
    EXPECT_EQ(form->petField()->count(), 2);
    choose(form->petField(), 1);
    EXPECT_EQ(form->pet()->id, QStringLiteral("pet2"));
    // A QPointer turns null when its widget is deleted, which is how the check below tells a new
    // field from one that was merely refilled.
    QPointer<QComboBox> firstPets = form->petField();
    choose(form->ownerField(), 1);
    ShellWindow::settle();
    EXPECT_TRUE(firstPets.isNull()) << "a new field for the new owner";
    EXPECT_FALSE(form->pet().has_value());
    QStringList secondPets;
    // The expected entries are worked out from the snapshot, in its order, so the field must show
    // exactly the second owner's pets as name and breed.
    for (const Pet& pet : store->snapshot()->pets) {
        if (pet.ownerId == QStringLiteral("m2")) {
            secondPets << pet.name + QStringLiteral(" · ") + pet.breed;
        }
    }
    ASSERT_FALSE(secondPets.isEmpty());
    EXPECT_EQ(form->petField()->count(), secondPets.size());
    EXPECT_EQ(form->petField()->itemText(0), secondPets.first());

    // Incomplete: nothing is sent.
    const qsizetype visits = store->snapshot()->visits.size();
    // The change of owner has just cleared the pet, and no item or groomer is chosen yet, so the
    // form refuses by itself.
    click(form->submitButton());
    EXPECT_EQ(form->error(), QStringLiteral("请完整选择宠主、宠物、项目和员工。"));
    EXPECT_EQ(store->snapshot()->visits.size(), visits);

    choose(form->petField(), 0);
    choose(form->itemField(), 0);
    choose(form->groomerField(), 0);
    EXPECT_EQ(form->groomer()->name, QStringLiteral("叶青岚"));
    // The blanks at both ends are there for the check after the booking, which would notice any
    // trimming.
    typeText(form->noteField(), QStringLiteral(" 怕吹风 "));

    // A service takes 90 minutes and must end by 20:00, so 18:30 is the last start. One at 18:31
    // would end at 20:01, and one at 08:59 begins a minute before opening.
    const QString hours = QStringLiteral("请选择营业时间 09:00～20:00 内可完成的90分钟服务时段。");
    // The visit at 14:00 takes the groomer until 15:30. A start at 15:29 overlaps it by a minute;
    // one at 15:30 does not, since the end of a slot is free again.
    const QString taken = QStringLiteral("该员工在此时段已有服务，请选择其他时间。");
    struct Case {
        QDateTime time;
        std::optional<QString> error; // none: booked
    };
    // The groomer has a booked visit today at 14:00.
    const std::vector<Case> cases{
        {QDateTime(QDate(2026, 3, 3), QTime(18, 31)), hours},
        {QDateTime(QDate(2026, 3, 3), QTime(8, 59)), hours},
        {QDateTime(QDate(2026, 3, 2), QTime(15, 29)), taken},
        {QDateTime(QDate(2026, 3, 2), QTime(15, 30)), std::nullopt},
    };
    // The case that succeeds has to come last, because booking closes the form that the others
    // reuse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        form->setTime(c.time);
        click(form->submitButton());
        // A successful booking destroys the form, so the pointer is tested before saving is called
        // on it.
        ASSERT_TRUE(testing_support::spinUntil([&] { return !form || !form->saving(); }));
        if (c.error) {
            ASSERT_TRUE(form);
            EXPECT_EQ(form->error(), c.error);
            EXPECT_EQ(form->customer()->id, QStringLiteral("m2")) << "the choices are kept";
        } else {
            ShellWindow::settle();
            EXPECT_EQ(pageWindow->sheet(), nullptr) << "closed after the booking";
        }
    }
    // The new visit is expected at the end of the list, after those the shop began with.
    const Visit booked = store->snapshot()->visits.last();
    EXPECT_EQ(booked.note, QStringLiteral(" 怕吹风 ")) << "sent as typed";
    EXPECT_EQ(booked.stage, VisitStage::booked);
    EXPECT_EQ(dayKey(store->appointmentDay()), QStringLiteral("2026-03-02"));
    QWidget* row = visitNamed(booked.id);
    ASSERT_NE(row, nullptr);
    // A visit that is only booked belongs to the arriving card and not to a stage column, so its
    // row must sit there.
    EXPECT_EQ(row->parentWidget()->objectName(), QStringLiteral("reception-arriving-card"));
}

TEST_F(ExperienceReceptionTest, ABookingAtTheLastSlotMovesThePageToItsDay) {
    StoreViewModel* store = experienceStore();
    showReception(store);
    AppointmentForm* form = openForm();
    ASSERT_NE(form, nullptr);
    fill(form, 1);
    // The latest start there is: 18:30 plus 90 minutes ends exactly at 20:00.
    form->setTime(QDateTime(QDate(2026, 3, 3), QTime(18, 30)));
    click(form->submitButton());
    ASSERT_TRUE(testing_support::spinUntil([&] { return pageWindow->sheet() == nullptr; }));
    ShellWindow::settle();
    // The page was on 2026-03-02. It follows the booking to its day, so the new visit is in sight
    // without further clicks.
    EXPECT_EQ(dayKey(store->appointmentDay()), QStringLiteral("2026-03-03"));
    EXPECT_EQ(pageWindow->part<PageHeading>(QStringLiteral("reception-arriving"))->subtitle(),
              QStringLiteral("小程序与门店预约统一接待 · 1 位"));
    EXPECT_EQ(textsOf(page(), QStringLiteral("visit-time")), QStringList{"18:30"});
}

// The time button: a day from today to 90 days ahead, then the hour and minute; going back from
// either picker keeps the time.
TEST_F(ExperienceReceptionTest, TheTimeButtonTakesADayThenATime) {
    StoreViewModel* store = experienceStore();
    showReception(store);
    QPointer<AppointmentForm> form = openForm();
    ASSERT_NE(form, nullptr);
    const QDateTime initial = form->time();

    struct Case {
        const char* name;
        bool pickDay;
        bool pickTime;
    };
    // The cases share one form. The first two must leave its time alone, because each pass expects
    // the pickers to open on 2026-03-03 at 10:00 again.
    for (const Case c : {Case{"day dismissed", false, false}, Case{"time dismissed", true, false},
                         Case{"both picked", true, true}}) {
        SCOPED_TRACE(c.name);
        click(form->timeButton());
        auto* calendar = pageWindow->sheet()->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->minimumDate(), QDate(2026, 3, 2));
        // 90 days from 2026-03-02: 29 to the end of March, 30 for April and 31 for May.
        EXPECT_EQ(calendar->maximumDate(), QDate(2026, 5, 31));
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 3));
        if (!c.pickDay) {
            pageWindow->sheet()->dismiss();
            ShellWindow::settle();
            EXPECT_EQ(form->time(), initial);
            continue;
        }
        calendar->setSelectedDate(QDate(2026, 3, 20));
        click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("date-picker-confirm")));
        // Confirming the day brings up the time picker, so sheet() is asked again; the calendar
        // found above belongs to the step before.
        ASSERT_NE(pageWindow->sheet(), nullptr);
        auto* hour = pageWindow->sheet()->findChild<QSpinBox*>(QStringLiteral("time-picker-hour"));
        auto* minute = pageWindow->sheet()->findChild<QSpinBox*>(QStringLiteral("time-picker-minute"));
        ASSERT_TRUE(hour && minute);
        EXPECT_EQ(hour->text(), QStringLiteral("10"));
        EXPECT_EQ(minute->text(), QStringLiteral("00"));
        if (!c.pickTime) {
            click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("time-picker-cancel")));
            // The day picked a moment ago, the 20th, is dropped too: the form takes a new time
            // only when both pickers are confirmed.
            EXPECT_EQ(form->time(), initial);
            continue;
        }
        hour->setValue(18);
        minute->stepBy(-1); // wraps round to 59
        EXPECT_EQ(minute->text(), QStringLiteral("59"));
        // Five is a single digit, so the button's label must pad it to 18:05.
        minute->setValue(5);
        click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("time-picker-confirm")));
    }
    ASSERT_TRUE(form);
    EXPECT_EQ(form->time(), QDateTime(QDate(2026, 3, 20), QTime(18, 5)));
    EXPECT_EQ(form->timeButton()->spec().label, QStringLiteral("2026-03-20 18:05"));
    EXPECT_NE(form->time(), initial);
}

// The demo shop's refusal is shown once, in the sheet (the store keeps no message for the shell
// to show behind it) and in view; the fields above it stay where they were, and the focus comes
// back to the field the booking was sent from, not to the sheet's close button.
TEST_F(ExperienceReceptionTest, ARefusalShowsOnceInTheSheetAndKeepsTheFocusInItsField) {
    // The same refusal is tried in a large and a small window, as the sheet may need to scroll in
    // the small one.
    for (const QSize size : {QSize(1440, 900), QSize(760, 600)}) {
        SCOPED_TRACE(size.width());
        StoreViewModel* store = experienceStore();
        showReception(store, false, size);
        QPointer<AppointmentForm> form = openForm();
        ASSERT_NE(form, nullptr);
        // Everything is filled in so that the refusal comes from the shop's opening hours and not
        // from the form's own check for missing choices.
        fill(form);
        form->setTime(QDateTime(QDate(2026, 3, 3), QTime(18, 31)));
        ShellWindow::settle();
        form->groomerField()->setFocus(Qt::OtherFocusReason);
        const QScrollArea* scroll = pageWindow->sheet()->scrollArea();
        // Noted before the booking is sent, since the refusal adds a note to the sheet and may
        // itself change what there is to scroll.
        const bool scrolls = scroll->verticalScrollBar()->maximum() > 0;
        const QPoint fieldAt = form->groomerField()->mapTo(&pageWindow->window, QPoint(0, 0));

        // Enter in the last drop-down sends the booking.
        QTest::keyClick(form->groomerField(), Qt::Key_Return);
        // Waiting for the end of saving alone could succeed before the booking has even started,
        // so the error is waited for as well.
        ASSERT_TRUE(testing_support::spinUntil([&] { return form && !form->saving() && form->error(); }));
        ShellWindow::settle();
        EXPECT_EQ(form->error(), QStringLiteral("请选择营业时间 09:00～20:00 内可完成的90分钟服务时段。"));
        auto* note = form->findChild<Note*>(QStringLiteral("booking-error"));
        EXPECT_TRUE(note->isVisibleTo(form));
        // The note's rectangle is moved into the viewport's coordinates; contains then demands
        // that all of it is visible, not just an edge.
        EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(note->mapTo(scroll->viewport(), QPoint(0, 0)), note->size())))
            << "the refusal is in view";
        EXPECT_FALSE(store->message().has_value()) << "not again behind the sheet";
        EXPECT_EQ(QApplication::focusWidget(), form->groomerField());
        // In a sheet that scrolls, bringing the note into view may move the fields, so their place
        // is compared only when nothing scrolls.
        if (!scrolls) {
            EXPECT_EQ(form->groomerField()->mapTo(&pageWindow->window, QPoint(0, 0)), fieldAt) << "the sheet did not move";
        }

        // Sent from the button, the refusal brings the focus to the first field.
        form->submitButton()->setFocus(Qt::MouseFocusReason);
        click(form->submitButton());
        ASSERT_TRUE(testing_support::spinUntil([&] { return form && !form->saving(); }));
        ShellWindow::settle();
        EXPECT_EQ(QApplication::focusWidget(), form->ownerField());
        EXPECT_FALSE(store->message().has_value());
    }
}

// A booking sent while another command still runs is not made; the form says why instead of
// going quiet.
TEST_F(ExperienceReceptionTest, ABookingRefusedForABusyStoreSaysSo) {
    auto data = std::make_shared<StoreSnapshot>(*store_data::snapshot());
    StaffMember groomer;
    groomer.id = QStringLiteral("st2");
    groomer.name = QStringLiteral("叶青岚");
    groomer.roleCode = QStringLiteral("美容师");
    groomer.status = QStringLiteral("在岗");
    // The staff list is replaced by this one groomer, so that fill has a known choice at index 0.
    data->staff = {groomer};
    StoreViewModel* store = experienceStoreWith(data);
    fakeShop->holdCommands = true;
    showReception(store, true);
    click(stepOf(QStringLiteral("v2")));
    click(pageWindow->sheet()->findChild<QAbstractButton*>(QStringLiteral("confirm-action")));
    ASSERT_TRUE(store->busy());
    // Shows that the step under way has left no message of its own before the form is opened.
    ASSERT_FALSE(store->message().has_value());

    QPointer<AppointmentForm> form = openForm();
    ASSERT_NE(form, nullptr);
    fill(form);
    click(form->submitButton());
    // Nothing is waited for here: the refusal comes within the click itself, while the first
    // command is still held.
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(form->error(), QStringLiteral("正在处理，请等待操作完成。"));
    // The front gate is that of the v2 step, the first command held; releasing it lets the store
    // become idle before the test ends.
    fakeShop->commandGates.front()->resolve({});
    ASSERT_TRUE(testing_support::spinUntil([&] { return !store->busy(); }));
}
