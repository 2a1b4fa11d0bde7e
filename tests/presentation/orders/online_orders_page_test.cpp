// The platform orders page offscreen: the layout by width, the narrow sheet, the pager and the
// filters, the ship sheet's courier fields, the print sheet, the tabs and the task rows.

#include "presentation/orders/online_orders_page_fixture.h"

#include "data/repositories/tarnel_client_texts.h"
#include "presentation/kit/window_keys.h"
#include "presentation/orders/views/online_order_detail.h"
#include "presentation/orders/views/online_orders_page_parts.h"
#include "presentation/orders/views/online_orders_texts.h"
#include "presentation/orders/views/online_print_sheet.h"
#include "presentation/orders/views/online_ship_sheet.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/note.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

using namespace online_orders_testing;
using namespace OnlineOrdersPageText;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

// The two widths stand on either side of the point where the layout changes: at 900 the detail
// pane is hidden and a tap opens a sheet, at 950 the pane is there and no sheet may come. Each
// width gets its own window and view model, so nothing chosen at the first is left at the second.
TEST_F(OnlineOrdersPageFixture, NarrowTabsOpenTheTappedOrderInASheetWideOnesShowItBeside) {
    struct Case {
        int width;
        bool wide;
    };
    for (const Case c : {Case{900, false}, Case{950, true}}) {
        SCOPED_TRACE(c.width);
        open(c.width);
        EXPECT_EQ(page->wide(), c.wide);
        // The pane's visibility has to agree with wide() before anything is tapped, not just once
        // an order is chosen.
        EXPECT_EQ(page->detailPane()->isVisible(), c.wide);
        page->tapOrder(1);
        ASSERT_TRUE(idle());
        settle();
        // Row 1 is the second card, order 1002. The choice is the same in both layouts; what
        // differs is where it is shown.
        EXPECT_EQ(vm->selected()->order.id, QStringLiteral("1002"));
        if (c.wide) {
            EXPECT_EQ(topSheet(), nullptr);
            EXPECT_EQ(page->detail()->heading()->text(), QStringLiteral("美团闪购零售 · 待发货"));
        } else {
            // The view model can be idle before the sheet is up, so the sheet has a wait of its
            // own.
            ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
            EXPECT_EQ(topSheet()->title(), kDetailSheetTitle);
            // The sheet holds an OnlineOrderDetail of its own, so the texts are read from the one
            // found inside it and not from page->detail().
            auto* shown = topSheet()->findChild<OnlineOrderDetail*>();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->externalId()->text(), QStringLiteral("MT-2026-1002"));
            // The second line has nothing after its name, which leaves the space before the line
            // break. Its missing amount is spelled out as 平台未提供 and is not shown as ¥0.00, which
            // would read as a free item.
            EXPECT_EQ(shown->lineTexts(), (QStringList{"皇家幼猫粮 2kg\nx2 · 行实付 ¥39.90", "猫砂 \nx1 · 行实付 平台未提供"}));
            ASSERT_TRUE(closeTop());
        }
        // The window goes first, since its page still works on the view model. The next round's
        // open() then replaces both.
        window.reset();
        vm->dispose();
    }
}

// The first tap leaves order 1001 selected, so a page that opened its sheet on "something is
// selected" would show 1001 after a failed tap on 1002. The sheet has to depend on the success of
// this very selection.
TEST_F(OnlineOrdersPageFixture, AFailedSelectOpensNoSheetOnThePreviousOrder) {
    open(900);
    page->tapOrder(0);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    ASSERT_TRUE(closeTop());
    detailFails = true;
    page->tapOrder(1);
    ASSERT_TRUE(idle());
    // That nothing opens cannot be waited for, so the event loop gets 50 ms in which a wrong sheet
    // would turn up.
    spinFor(50ms);
    EXPECT_EQ(topSheet(), nullptr);
    // A failed load leaves the former selection whole: the id is still that of row 0, neither
    // empty nor 1002.
    EXPECT_EQ(vm->selected()->order.id, QStringLiteral("1001"));
    EXPECT_TRUE(page->errorNote()->isVisible());
}

TEST_F(OnlineOrdersPageFixture, ThePagerAndAFilterChangeReadTheRightPage) {
    // Twenty orders out of 40 fill exactly two pages. This is the edge case for the next button: a
    // test with "greater than" in place of "at least" would offer an empty third page.
    backend.script(kOrders, {FakeReply::data(orderPage(20, 40))});
    open();
    EXPECT_EQ(page->pagerLabel()->text(), QStringLiteral("第 1 页 · 共 40 笔"));
    EXPECT_FALSE(page->previousButton()->isEnabled());
    ASSERT_TRUE(page->nextButton()->isEnabled());
    page->nextButton()->click();
    ASSERT_TRUE(idle());
    EXPECT_EQ(page->pagerLabel()->text(), QStringLiteral("第 2 页 · 共 40 笔"));
    EXPECT_FALSE(page->nextButton()->isEnabled()) << "2 x 20 >= 40";
    EXPECT_TRUE(page->previousButton()->isEnabled());

    // Moves the view model to page 3 first, so that the filter has a page to reset. From page 1
    // the check below would pass even if the filter kept the page.
    vm->setPage(3);
    runTask(vm->reload());
    const int shipped = page->statusBox()->findData(QStringLiteral("SHIPPED"));
    page->statusBox()->setCurrentIndex(shipped);
    // QComboBox sends activated for a person's choice and not for setCurrentIndex(), so the signal
    // is sent by hand.
    emit page->statusBox()->activated(shipped);
    ASSERT_TRUE(idle());
    // The whole query is compared, so a page number left at 3 or a missing filter both fail. A
    // filtered list can be shorter than the page one stood on, hence the return to page 1.
    EXPECT_EQ(backend.requestsTo(kOrders).back().rawQuery, "storeId=7&pageNo=1&pageSize=20&status=SHIPPED");
    EXPECT_EQ(vm->page(), 1);
}

// Resetting an item view's model clears its current index and can move its scroll position. A poll
// that brings the same orders must therefore leave the rows in place, or the clerk would lose
// their spot at each poll.
TEST_F(OnlineOrdersPageFixture, APollWithTheSameOrdersKeepsTheScrollAndTheChosenCard) {
    backend.script(kOrders, {FakeReply::data(orderPage(20, 40))});
    // A window 600 high cannot show 20 cards, which gives the list something to scroll.
    open(1400, 600);
    QListView* list = page->orderList();
    // The current row is set before the scroll position, because making a row current can itself
    // scroll the view to it.
    list->setCurrentIndex(list->model()->index(15, 0));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const int scrolled = list->verticalScrollBar()->value();
    // Without this guard a list that does not scroll would compare 0 with 0 below and prove
    // nothing.
    ASSERT_GT(scrolled, 0);
    runTask(vm->reload());
    settle();
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(list->currentIndex().row(), 15);
}

// Courier mode needs both the Meituan channel and delivery by the merchant. The second and third
// cases each change one of the two, so a form that looked at just one of them fails here.
TEST_F(OnlineOrdersPageFixture, TheCourierFieldsAppearOnlyForMerchantDeliveredMeituanOrders) {
    struct Case {
        const char* channel;
        const char* mode;
        bool courier;
    };
    for (const Case c : {Case{"MEITUAN", "MERCHANT", true}, Case{"MEITUAN", "PLATFORM", false},
                         Case{"JD_MIAOSONG", "MERCHANT", false}}) {
        ChannelOrder shown;
        shown.channel = QString::fromLatin1(c.channel);
        shown.deliveryMode = QString::fromLatin1(c.mode);
        // The form is built straight from an order, without page or sheet, since what is checked
        // is settled when it is built.
        detail::ShipForm form(nullptr, shown);
        EXPECT_EQ(form.courierMode(), c.courier) << c.channel << c.mode;
        // Outside courier mode there is no provider box at all: the accessor gives null and not a
        // hidden widget, so callers have to test it.
        EXPECT_EQ(form.providerBox() != nullptr, c.courier);
        // requiredMessage() gives null for a field that may stay empty. A tracking number is thus
        // required with a courier and optional without one.
        EXPECT_EQ(form.requiredMessage(form.trackingField()) != nullptr, c.courier) << "tracking required in courier mode";
    }
}

TEST_F(OnlineOrdersPageFixture, TheCourierShipChecksOnPressAndSendsTrimmedValues) {
    open();
    page->tapOrder(0);
    ASSERT_TRUE(idle());
    settle();
    backend.script(kShip, {FakeReply::data(Json{{"description", "已回传美团"}})});
    openShipSheet(page->detail(), vm);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    auto* form = topSheet()->findChild<detail::ShipForm*>();
    ASSERT_TRUE(form && form->courierMode());
    // The box starts on provider 10015. The test later moves it to index 1, which is 10001, so the
    // request must carry the choice and not the default.
    EXPECT_EQ(form->providerBox()->currentData().toString(), QStringLiteral("10015"));
    // Typing 61 letters leaves 60, the field's limit.
    QTest::keyClicks(form->nameField(), QString(61, QLatin1Char('a')));
    EXPECT_EQ(form->nameField()->text().size(), 60);
    // Name and tracking number are given blanks on both sides; the request further down must hold
    // them without.
    form->nameField()->setText(QStringLiteral(" 王师傅 "));
    form->trackingField()->setText(QStringLiteral(" MT-SF-1 "));
    form->phoneField()->setText(QStringLiteral("13800000000"));
    // Blanks alone have to count as empty. The other fields are filled, so the latitude is the one
    // thing that can hold this press back.
    form->latitudeField()->setText(QStringLiteral("   "));
    form->longitudeField()->setText(QStringLiteral("121.47"));
    form->providerBox()->setCurrentIndex(1);
    form->confirmButton()->click();
    // isVisibleTo() asks whether the message is shown within the form, so the answer does not
    // depend on the state of the window.
    EXPECT_TRUE(form->requiredMessage(form->latitudeField())->isVisibleTo(form));
    EXPECT_EQ(form->requiredMessage(form->latitudeField())->text(), kRequired);
    EXPECT_FALSE(form->requiredMessage(form->phoneField())->isVisibleTo(form));
    // The very same form object, so what the clerk has typed is still there for the second press.
    EXPECT_EQ(topSheet()->findChild<detail::ShipForm*>(), form) << "the sheet stays open";

    form->latitudeField()->setText(QStringLiteral(" 31.23 "));
    form->confirmButton()->click();
    ASSERT_TRUE(backend.waitForRequests(kShip, 1));
    ASSERT_TRUE(idle());
    // The first request recorded is the corrected one. Had the press with the blank latitude sent
    // something, that would stand at index 0 and the latitude below would not match.
    const Json body = backend.requestsTo(kShip).at(0).json();
    EXPECT_EQ(body.at("trackingNo"), "MT-SF-1");
    // The object is compared as a whole, so an extra or missing key fails too. The coordinates
    // travel as text: " 31.23 " arrives as "31.23", not as a number.
    EXPECT_EQ(body.at("courier"), (Json{{"providerCode", "10001"}, {"name", "王师傅"}, {"phone", "13800000000"},
                                        {"latitude", "31.23"}, {"longitude", "121.47"}}));
    EXPECT_EQ(page->noticeNote()->text(), QStringLiteral("已回传美团"));
}

// Choosing an order (a tap, or the list and Enter) greys the list while the order loads, and a
// ship greys the page: the focus waits in the page and comes back to the list, never to the shell
// nor to the ship button; one more Enter ships nothing.
TEST_F(OnlineOrdersPageFixture, AfterChoosingOrShippingTheFocusIsBackOnTheList) {
    // The focus checks below need an active window: without one QApplication::focusWidget() is
    // null and the keys go nowhere.
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QListView* list = page->orderList();
    kit_testing::ManualSteadyClock clock;
    const auto press = [&clock](Qt::Key key) {
        kit_testing::personKey(clock, key);
        settle();
    };
    // Gives an empty id while nothing is selected, so the waits below can poll it from the start.
    const auto chosen = [this] { return vm->selected() ? vm->selected()->order.id : QString(); };
    const auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : std::string("(nothing)");
    };
    // The delay keeps the list greyed for a while. Qt moves the focus off a widget that is
    // disabled, and an instant reply could hide that the page has to bring it back.
    backend.script(kOrder, {FakeReply::data(orderDetail(order(QStringLiteral("1002")))).after(100ms)});

    // A tap on the second card.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    // Both conditions are needed: the view model may not be busy yet just after the click, and the
    // new id alone does not say that the list is enabled again.
    ASSERT_TRUE(spinUntil([&] { return chosen() == QStringLiteral("1002") && !vm->busy(); }));
    settle();
    EXPECT_TRUE(list->hasFocus()) << focusedName();

    // The list and Enter: the first card.
    backend.script(kOrder, {FakeReply::data(orderDetail(order(QStringLiteral("1001")))).after(100ms)});
    // From the second card up to the first. The arrow moves the current row, and Enter then
    // chooses it.
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return chosen() == QStringLiteral("1001") && !vm->busy(); }));
    settle();
    EXPECT_TRUE(list->hasFocus()) << focusedName();

    // The ship button by Tab, its sheet, the courier's fields, then its confirmation.
    backend.script(kShip, {FakeReply::data(Json{{"description", "已回传美团"}}).after(100ms)});
    // The pointer is taken once and used in the checks below.
    ActionButton* ship = page->detail()->shipButton();
    // A disabled widget cannot take the focus, so the test waits for the button to be usable
    // before setFocus().
    ASSERT_TRUE(spinUntil([&] { return ship->isVisible() && ship->isEnabled(); }));
    ship->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ship->hasFocus());
    press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }))
        << "focused: " << focusedName() << (vm->busy() ? ", busy" : "") << (ship->isEnabled() ? "" : ", greyed") << (ship->spec().onPressed ? "" : ", no action") << (QApplication::activeWindow() == window.get() ? "" : ", inactive") << " chosen " << chosen().toStdString();
    auto* form = topSheet()->findChild<detail::ShipForm*>();
    ASSERT_NE(form, nullptr);
    form->nameField()->setText(QStringLiteral("王师傅"));
    form->trackingField()->setText(QStringLiteral("MT-SF-1"));
    form->phoneField()->setText(QStringLiteral("13800000000"));
    form->latitudeField()->setText(QStringLiteral("31.23"));
    form->longitudeField()->setText(QStringLiteral("121.47"));
    // click() does not move the focus as a mouse would, so the focus is still inside the sheet
    // when the ship begins and the sheet closes.
    form->confirmButton()->click();
    ASSERT_TRUE(backend.waitForRequests(kShip, 1));
    // The ship's end and the sheet's closing can come in either order, and the focus is settled
    // only after both.
    ASSERT_TRUE(spinUntil([&] { return !vm->busy() && topSheet() == nullptr; }));
    settle();
    EXPECT_TRUE(list->hasFocus()) << focusedName();
    // The decisive press: on the ship button this Enter would open the sheet again, while on the
    // list it merely chooses the first card once more.
    press(Qt::Key_Return);
    ASSERT_TRUE(idle());
    settle();
    // Counted over the whole test: the one confirmed ship and nothing from the later Enter.
    EXPECT_EQ(backend.countOf(kShip), 1);
    EXPECT_EQ(topSheet(), nullptr);
    EXPECT_EQ(shell->searchPresses(), 0);
}

// A ship whose reply was lost, then the list read again (the refresh, or the poll with the focus
// on the ship button to repeat it): where the list shows the order shipped, the detail shows
// it so too and offers no ship, and the focus stays in the page, shown, off any decision; one more
// Enter ships nothing. Where the list shows it unchanged, the repeat stays offered.
TEST_F(OnlineOrdersPageFixture, AfterALostShipReplyTheDetailFollowsTheOrderAsTheListShowsIt) {
    struct Case {
        const char* what;
        // True where the back end has shipped the order although its reply was lost.
        bool applied;
        bool byPoll;
    };
    const auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName().toStdString() : std::string("(nothing)");
    };
    // The back end's side: order 1001 waits for its ship until it has been shipped. (Shared: a
    // poll may still be answered after the test's end.)
    const auto shipped = std::make_shared<bool>(false);
    // List and detail are both built from here, so they agree at any moment. The version goes from
    // 3 to 4 together with the status, as the order has changed.
    const auto shown = [shipped](const QString& id) {
        const bool sent = *shipped && id == QStringLiteral("1001");
        Json made = order(id, sent ? "SHIPPED" : "PAID");
        made["version"] = sent ? 4 : 3;
        return made;
    };
    // The second argument turns false for order 1001 once it is shipped, as it then no longer
    // waits for its ship.
    backend.on(kOrder, [shipped, shown](const RecordedRequest& request) {
        const QString id = queryValue(request, QStringLiteral("id"));
        return FakeReply::data(orderDetail(shown(id), !(*shipped && id == QStringLiteral("1001"))));
    });
    backend.on(kOrders, [shown](const RecordedRequest&) {
        return FakeReply::data(
            Json{{"list", Json::array({shown(QStringLiteral("1001")), shown(QStringLiteral("1002"))})}, {"total", 2}});
    });
    for (const Case c : {Case{"shipped, the refresh", true, false}, Case{"shipped, the poll", true, true},
                         Case{"not shipped, the poll", false, true}}) {
        SCOPED_TRACE(c.what);
        // There is no view model before the first case. Later cases drop the page of the case
        // before, and TearDown takes the last window.
        if (vm) {
            window.reset();
            vm->dispose();
        }
        *shipped = false;
        // With an hour between polls, a new list in the first case can come from the refresh
        // button alone; the 200 ms let the other two see a poll within the test.
        open(1400, 900, true, true, c.byPoll ? 200ms : std::chrono::hours(1));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        kit_testing::ManualSteadyClock clock;
        const auto press = [&clock](Qt::Key key) {
            kit_testing::personKey(clock, key);
            settle();
        };
        page->tapOrder(0);
        ASSERT_TRUE(idle());
        settle();
        // The same button is checked again after the list is read, so the change must reach the
        // existing widget.
        ActionButton* ship = page->detail()->shipButton();
        ASSERT_TRUE(ship->isEnabled());

        // Lost on its way back; whether it went through only the back end knows (and says so from
        // here on, once the clerk stands on the ship button to repeat it).
        backend.script(kShip, {FakeReply::dropped()});
        runTask(vm->ship(QStringLiteral("SF1"), std::nullopt));
        // Makes sure that the page is in the doubtful state before the list is read. A clear
        // success or failure would make the rest of the case meaningless.
        ASSERT_EQ(vm->error(), ClientText::kTransportUnsafe);
        settle();
        ship->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(ship->hasFocus());
        *shipped = c.applied;
        // The back end is shared by the three cases, so its counts go on growing. The checks
        // compare with these values and not with fixed numbers.
        const int lists = backend.countOf(kOrders);
        const int ships = backend.countOf(kShip);
        if (c.byPoll) {
            // The request is recorded before its answer has been taken in, so the end of the poll
            // is waited for as well.
            ASSERT_TRUE(backend.waitForRequests(kOrders, lists + 1));
            ASSERT_TRUE(spinUntil([this] { return !vm->polling(); }));
        } else {
            // Here the focus starts on the refresh button, which the reload may grey, so this case
            // also checks that the focus finds its way back.
            page->refreshButton()->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Return);
            ASSERT_TRUE(backend.waitForRequests(kOrders, lists + 1));
            ASSERT_TRUE(idle());
        }
        settle();

        const QString status = c.applied ? QStringLiteral("配送中") : QStringLiteral("待发货");
        // Row and heading are checked against the same word, so a list that moved on while the
        // detail stayed behind fails.
        EXPECT_TRUE(page->orderList()->model()->index(0, 0).data(detail::OnlineOrderModel::titleRole).toString().endsWith(status));
        EXPECT_EQ(page->detail()->heading()->text().toStdString(), (QStringLiteral("美团闪购零售 · ") + status).toStdString());
        EXPECT_EQ(ship->isEnabled(), !c.applied) << "the ship is offered only while the order waits for it";
        QWidget* focused = QApplication::focusWidget();
        // Greying the button that holds the focus can leave the window without any focused widget,
        // and the clerk's next key would then be lost.
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(page->isAncestorOf(focused)) << focusedName();
        EXPECT_TRUE(focused->isVisible()) << focusedName();
        if (c.applied) {
            EXPECT_FALSE(decides(focused)) << focusedName();
            press(Qt::Key_Return);
            ASSERT_TRUE(idle());
            settle();
            // Enter may open something on the widget that now has the focus. A sheet is therefore
            // allowed here as long as it is not the ship sheet.
            if (Sheet* sheet = topSheet()) {
                EXPECT_NE(sheet->title().toStdString(), kShipTitle.toStdString()) << "one more Enter opens no ship";
                ASSERT_TRUE(closeTop());
            }
            // Nor a ship confirmed in a sheet opened before the list was read.
            runTask(vm->ship(QStringLiteral("SF1"), std::nullopt));
            // The view model itself has to refuse: greying the button does not stop a call made
            // from a sheet that was already open. The count includes the lost ship, so it must not
            // grow.
            EXPECT_EQ(backend.countOf(kShip), ships);
        }
        EXPECT_EQ(shell->searchPresses(), 0);
    }
}

// The notice a ship leaves floats over an edge of the list: nothing under the pointer moves,
// neither the list nor the detail with its buttons, also while the ship runs. Closed, it stays
// closed until another note comes.
TEST_F(OnlineOrdersPageFixture, ANoteAfterAShipFloatsOverTheListAndMovesNothing) {
    open();
    page->tapOrder(0);
    ASSERT_TRUE(idle());
    settle();
    // In window coordinates, so that widgets with different parents can be compared.
    const auto where = [this](const QWidget* widget) {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    };
    // Both places are taken before the ship and serve as the measure for everything after it.
    const QRect list = where(page->orderList());
    const QRect detail = where(page->detailPane());
    // The 200 ms leave time to measure the layout while the ship is still running.
    backend.script(kShip, {FakeReply::data(Json{{"description", "平台已受理发货回传，请查询原单核对结果。"}}).after(200ms)});
    // The task is kept and not awaited yet: a QCoro task starts at once, so the test can look at
    // the page in the middle of the ship and await the rest below.
    QCoro::Task<void> shipping = vm->ship(QStringLiteral("SF1234567890"), std::nullopt);
    ASSERT_TRUE(spinUntil([this] { return vm->busy(); }));
    settle();
    EXPECT_EQ(where(page->orderList()), list) << "while the ship runs";
    EXPECT_EQ(where(page->detailPane()), detail);
    runTask(std::move(shipping));
    settle();

    ASSERT_TRUE(page->noticeNote()->isVisible());
    EXPECT_EQ(page->noticeNote()->text(), QStringLiteral("平台已受理发货回传，请查询原单核对结果。"));
    EXPECT_EQ(where(page->orderList()), list);
    EXPECT_EQ(where(page->detailPane()), detail);
    const QRect notes = where(page->notes());
    // The notes must lie wholly within the list; a strip that stuck out would cover the filters or
    // the pager.
    EXPECT_TRUE(list.contains(notes)) << "over the list";
    // Either edge will do here. QRect counts its last row in bottom() for both rectangles, so
    // equal values mean that they end on the same pixel row.
    EXPECT_TRUE(notes.top() == list.top() || notes.bottom() == list.bottom()) << "at an edge";
    EXPECT_EQ(notes.width(), list.width());
    EXPECT_FALSE(notes.intersects(detail));

    auto* close = page->noticeNote()->findChild<QAbstractButton*>(QStringLiteral("online-orders-notice-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), kCloseNote);
    close->click();
    settle();
    EXPECT_FALSE(page->notes()->isVisible());
    // The reload succeeds and brings no new message. The view model's change must not open the
    // closed notice again.
    runTask(vm->reload());
    settle();
    EXPECT_FALSE(page->noticeNote()->isVisible()) << "the same notice stays closed";

    // An error that comes later shows, in the same place.
    backend.script(kOrders, {FakeReply::raw(503, "")});
    // The failed read is a new message and has to show even though the clerk closed the one
    // before.
    runTask(vm->reload());
    settle();
    ASSERT_TRUE(vm->error().has_value());
    EXPECT_TRUE(page->errorNote()->isVisible());
    EXPECT_TRUE(list.contains(where(page->notes())));
    EXPECT_EQ(where(page->orderList()), list);
}

// The notice a ship leaves keeps off the chosen card, whose status it has just changed, at the
// sizes the page has in the windows people use (1440 x 900, 1080 x 760, 760 x 600): over the
// list's bottom edge while the card stands under its top edge, back over the top edge once the
// list is scrolled and the card stands lower.
TEST_F(OnlineOrdersPageFixture, TheNoteAfterAShipLeavesTheChosenCardInView) {
    // Eight orders, so that the list is long enough to scroll at the smallest size.
    backend.script(kOrders, {FakeReply::data(orderPage(8, 8))});
    backend.script(kShip, {FakeReply::data(Json{{"description", "平台已受理发货回传，请查询原单核对结果。"}})});
    const auto where = [this](const QWidget* widget) {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    };
    // The part of the card in `row` the list shows.
    const auto card = [&](int row) {
        // visualRect() can reach beyond the viewport for a card that is partly scrolled out, so it
        // is cut to the visible part before being moved to window coordinates. A card out of sight
        // gives an empty rectangle, which intersects nothing.
        QWidget* view = page->orderList()->viewport();
        const QRect item = page->orderList()->visualRect(page->orderList()->model()->index(row, 0));
        return item.intersected(view->rect()).translated(view->mapTo(window.get(), QPoint(0, 0)));
    };
    // Chooses the order in the row, ships it and leaves its notice on the page, which is where
    // each of the checks below begins.
    const auto shipChosen = [&](int row) {
        page->tapOrder(row);
        ASSERT_TRUE(idle());
        if (topSheet()) { // a narrow page opens the order in a sheet
            ASSERT_TRUE(closeTop());
        }
        // Set after the tap and put back after the ship: the order is first read as waiting, the
        // read after the ship finds it shipped, and the next call starts from a waiting order
        // again.
        detailStatus = "SHIPPED";
        runTask(vm->ship(QStringLiteral("SF1234567890"), std::nullopt));
        detailStatus = "PAID";
        settle();
        ASSERT_TRUE(page->noticeNote()->isVisible());
        // The card must have changed its status already, or the notice would be keeping off a card
        // with nothing new to show.
        ASSERT_TRUE(page->orderList()->model()->index(row, 0).data(detail::OnlineOrderModel::titleRole).toString().endsWith(QStringLiteral("配送中")));
    };
    struct Case {
        const char* window;
        QSize page;
    };
    // The second size is the page's own inside that window, so 1440 x 900 leaves it 1374 x 643.
    // The smallest comes last because the scrolling below goes on in it.
    for (const Case& c : {Case{"1440x900", {1374, 643}}, Case{"1080x760", {1014, 503}}, Case{"760x600", {694, 427}}}) {
        SCOPED_TRACE(c.window);
        if (vm) {
            window.reset();
            vm->dispose();
        }
        open(c.page.width() - 2 * OnlineOrdersPage::kMargin, c.page.height());
        shipChosen(0);
        // Card 0 stands under the top edge, so the notice has to take the bottom one.
        EXPECT_FALSE(where(page->notes()).intersects(card(0))) << "the notice covers the shipped card";
        EXPECT_TRUE(where(page->orderList()).contains(where(page->notes())));
    }

    // The list scrolled: the notice moves to whichever edge the chosen card leaves free.
    shipChosen(2);
    // The page is still the 694 x 427 one from the last round, now with the third card chosen.
    QScrollBar* bar = page->orderList()->verticalScrollBar();
    // visualRect() counts from the viewport's top, so the bar's value is added to get the place
    // within the whole list. A card at 120 with the bar at 50 lies at 170, and setting the bar to
    // 170 brings it to the top edge. This holds while the bar counts pixels.
    bar->setValue(page->orderList()->visualRect(page->orderList()->model()->index(2, 0)).top() + bar->value());
    settle();
    // Guards the next check: in a list that had not moved, the card would not have come up to the
    // top edge.
    ASSERT_GT(bar->value(), 0);
    EXPECT_FALSE(where(page->notes()).intersects(card(2))) << "the card scrolled to the top edge";
    bar->setValue(0);
    settle();
    EXPECT_FALSE(where(page->notes()).intersects(card(2))) << "the list scrolled back";
    // With the list at its start the third card stands lower, which frees the top edge, and the
    // notice must have gone back to it.
    EXPECT_EQ(where(page->notes()).top(), where(page->orderList()).top());
}

// A second operation must not start over a running one, so the button follows the view model's
// busy state whatever that operation is. Here it is a load of the tasks, which has nothing to do
// with shipping.
TEST_F(OnlineOrdersPageFixture, TheShipConfirmationWaitsWhileAnOperationRuns) {
    open();
    page->tapOrder(0);
    ASSERT_TRUE(idle());
    openShipSheet(page->detail(), vm);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    auto* form = topSheet()->findChild<detail::ShipForm*>();
    backend.script(kTasks, {FakeReply::data(Json::array()).after(300ms)});
    // Started without waiting for its end, so the next line sees the load still under way. There
    // is no turn of the event loop in between: the button has to be greyed at once.
    runDetached("test-tasks", vm->loadTasks());
    EXPECT_FALSE(form->confirmButton()->isEnabled());
    ASSERT_TRUE(idle());
    // Enabled although the form's fields are still empty, since the fields are checked on the
    // press and do not grey the button.
    EXPECT_TRUE(form->confirmButton()->isEnabled());
}

// Follows a stored attempt through its whole life: restored and locked, sent again, pending,
// printed, acknowledged and unlocked. An attempt whose result is unknown has to be repeated as it
// was, since a changed one could print a second receipt.
TEST_F(OnlineOrdersPageFixture, ARestoredPrintRequestIsLockedAndResumedWhateverThePrinterList) {
    open();
    page->tapOrder(0);
    ASSERT_TRUE(idle());
    // Device D-GONE is not among the printers the sheet will list. The attempt is saved first,
    // because the sheet looks for it as it opens.
    runTask(store->save(kStoreId, OnlinePrintAttempt{"pos-0123456789abcdef", "1001", "D-GONE", "T-NEW", "NEW", "原因"}));
    openOnlinePrint(page->detail(), vm);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr && !vm->busy(); }));
    EXPECT_EQ(topSheet()->title(), kPrintNewTitle);
    auto* form = topSheet()->findChild<detail::OnlinePrintForm*>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->restoredNote()->isVisibleTo(form));
    EXPECT_FALSE(form->deviceBox()->isEnabled());
    // Read-only and not disabled, so the stored reason can still be read and copied.
    EXPECT_TRUE(form->reasonField()->isReadOnly());
    // Index -1 shows no printer. Falling back to the first one would name a device the request was
    // not made for.
    EXPECT_EQ(form->deviceBox()->currentIndex(), -1) << "the stored device is no longer listed";
    EXPECT_EQ(form->mainButton()->spec().label, kResume);
    // Resuming needs no choice in the box, as the device is part of the stored request; a missing
    // printer must not block it.
    ASSERT_TRUE(form->mainButton()->isEnabled());

    backend.on(kPrint, printAnswer("PENDING"));
    form->mainButton()->click();
    ASSERT_TRUE(backend.waitForRequests(kPrint, 1));
    ASSERT_TRUE(idle());
    // The key is the stored one and not a new one, which is what makes this a repeat of the same
    // request.
    EXPECT_EQ(backend.requestsTo(kPrint).at(0).json().at("requestKey"), "pos-0123456789abcdef");
    EXPECT_EQ(form->taskNote()->text(), QStringLiteral("等待厂商确认：已推送到厂商"));
    EXPECT_TRUE(form->taskNote()->isWarning());
    // A pending task cannot be acknowledged: that would unlock the form while the receipt may
    // still come out.
    EXPECT_FALSE(form->acknowledgeButton()->isVisibleTo(form));
    EXPECT_FALSE(form->mainButton()->isEnabled()) << "no second print while a task is shown";

    // The same task, 77, now printed. The query changes what the form shows without sending
    // another print.
    backend.script(kRefresh, {FakeReply::data(task("77", "PRINTED", "pos-0123456789abcdef", "出纸成功"))});
    form->queryButton()->click();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(form->taskNote()->isWarning());
    ASSERT_TRUE(form->acknowledgeButton()->isVisibleTo(form));
    // Acknowledging ends the stored attempt, and with it the lock and the resume label.
    form->acknowledgeButton()->click();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(form->locked());
    EXPECT_EQ(form->reasonField()->text(), QStringLiteral("原因")) << "the choices stay, unlocked";
    EXPECT_EQ(form->mainButton()->spec().label, OnlineOrdersPageText::kSubmit);
}

// Choosing a printer decides which templates are offered, and the print button needs a printer, a
// template and a reason. The test fills these step by step and then takes one away at a time.
TEST_F(OnlineOrdersPageFixture, TheTemplatesFollowTheChosenPrintersWidthAndTheScene) {
    open();
    page->tapOrder(0);
    ASSERT_TRUE(idle());
    openOnlinePrint(page->detail(), vm);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr && !vm->busy(); }));
    auto* form = topSheet()->findChild<detail::OnlinePrintForm*>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->reasonField()->text(), kDefaultReason);
    // The width comes from the printer, so without one there is nothing to offer.
    EXPECT_EQ(form->templateBox()->count(), 0) << "no printer chosen";
    EXPECT_FALSE(form->mainButton()->isEnabled());
    EXPECT_EQ(form->deviceBox()->itemText(0), QStringLiteral("前台小票机 · 飞鹅云 · 80mm"));
    form->chooseDevice(QStringLiteral("D-80"));
    form->chooseTemplate(QStringLiteral("T-NEW"));
    // The default reason is still in its field, so printer and template are all that was missing.
    EXPECT_TRUE(form->mainButton()->isEnabled());
    // From 80 mm to 58 mm: the template chosen before does not fit the new width and must be
    // dropped. Kept, it would send an 80 mm layout to the narrow printer.
    form->chooseDevice(QStringLiteral("D-58"));
    EXPECT_FALSE(form->chosenTemplate());
    ASSERT_EQ(form->templateBox()->count(), 1);
    EXPECT_EQ(form->templateBox()->itemText(0), QStringLiteral("新订单 58"));
    // A fitting template is chosen again, so that the blank reason below is the only cause left
    // for a greyed button.
    form->chooseTemplate(QStringLiteral("T-NEW58"));
    form->reasonField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(form->mainButton()->isEnabled()) << "a blank reason";
}

TEST_F(OnlineOrdersPageFixture, EveryTabTapLoadsAgainAndTheReportNeedsItsRight) {
    backend.script(kTasks, {FakeReply::data(Json::array({task("5", "PENDING", QStringLiteral("pos-1"), "等待回执")}))});
    // The last argument takes away the right to the report; printing stays allowed.
    open(1400, 900, true, false);
    QTabBar* tabs = page->tabBar();
    // On the second round the tab is already the current one and setCurrentIndex() changes
    // nothing. The second load can therefore come from the click alone.
    for (int i = 0; i < 2; ++i) {
        emit tabs->tabBarClicked(1);
        tabs->setCurrentIndex(1);
        ASSERT_TRUE(idle());
    }
    EXPECT_EQ(backend.countOf(kTasks), 2);
    EXPECT_EQ(page->taskList()->model()->rowCount(), 1);

    // A row's query shows the answer in that row at once; the list itself is not read again.
    backend.script(kRefresh, {FakeReply::data(task("5", "PRINTED", QStringLiteral("pos-1"), "出纸成功"))});
    page->queryTaskAt(0);
    // The answer is awaited through task(), since the view model may still be idle right after the
    // call.
    ASSERT_TRUE(spinUntil([this] { return vm->task().has_value() && !vm->busy(); }));
    settle();
    // The row shows the new status from the query's answer, while the scripted list would still
    // say PENDING.
    EXPECT_EQ(page->taskList()->model()->index(0, 0).data().toString(), QStringLiteral("厂商确认已打印"));
    EXPECT_EQ(backend.countOf(kTasks), 2);

    emit tabs->tabBarClicked(2);
    tabs->setCurrentIndex(2);
    settle();
    // Without the right the report is not even asked for. The tab still opens and explains itself
    // by its empty state, and no error is shown, as nothing has failed.
    EXPECT_EQ(backend.countOf(kReport), 0);
    EXPECT_EQ(page->reportEmpty()->title(), kNoReportRightTitle);
    EXPECT_FALSE(page->errorNote()->isVisible());
}

// A tracking number scanned into 确认发货 fills its field and ships nothing: the clerk reads it
// and ships with an Enter of their own.
TEST_F(OnlineOrdersPageFixture, AScannedTrackingNumberShipsOnlyOnTheClerksOwnEnter) {
    detailMode = "PLATFORM"; // one field, the tracking number
    // The helper's own ASSERTs end just the helper, so this wrapper is what stops the test when
    // the page did not open properly.
    ASSERT_NO_FATAL_FAILURE(openOnFirstOrder());
    backend.script(kShip, {FakeReply::data(Json{{"description", "已回传美团"}})});
    kit_testing::ManualSteadyClock clock;
    ActionButton* ship = page->detail()->shipButton();
    ASSERT_TRUE(spinUntil([&] { return ship->isVisible() && ship->isEnabled(); }));
    ship->setFocus(Qt::TabFocusReason);
    kit_testing::enterAt(clock);
    ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr; }));
    auto* form = topSheet()->findChild<detail::ShipForm*>();
    ASSERT_TRUE(form && !form->courierMode());
    // The field must have the focus as soon as the sheet is up, or the scanned characters would go
    // elsewhere.
    ASSERT_TRUE(form->trackingField()->hasFocus());
    topSheet()->repaint(); // on screen

    // Puts time between the Enter that opened the sheet and the scan, so that the two are not
    // taken for one run of keys.
    clock.advance(1500);
    kit_testing::scanThroughWindow(clock, QStringLiteral("SF1234567890"));
    // The wait is meant to run out: a request within 300 ms would mean that the Enter at the end
    // of the scan had shipped the order.
    EXPECT_FALSE(backend.waitForRequests(kShip, 1, std::chrono::milliseconds(300))) << "shipped on the scanner's Enter";
    ASSERT_NE(topSheet(), nullptr);
    // The complete number and nothing else: the scanner's Enter neither cut it short nor left
    // anything in the field.
    EXPECT_EQ(form->trackingField()->text(), QStringLiteral("SF1234567890"));

    // The pause sets the next Enter apart from the scan. Right behind it, the key would be taken
    // as part of the scan and held back.
    clock.advance(600);
    kit_testing::enterAt(clock);
    ASSERT_TRUE(backend.waitForRequests(kShip, 1));
    EXPECT_EQ(backend.requestsTo(kShip).at(0).json().at("trackingNo"), "SF1234567890");
    ASSERT_TRUE(idle());
    // One ship in all, so the scanner's Enter was dropped and not merely delayed.
    EXPECT_EQ(backend.countOf(kShip), 1);
}

// 补打小票 by the keyboard alone: the button, its sheet, then Esc or the sheet's close button. The
// focus is back on the button after either, so that the next Tab or Enter goes on from there.
TEST_F(OnlineOrdersPageFixture, EscOrTheCloseButtonOnThePrintSheetGivesTheFocusBackToItsButton) {
    // The order is chosen first, because the print button belongs to the detail of a chosen order.
    ASSERT_NO_FATAL_FAILURE(openOnFirstOrder());
    kit_testing::ManualSteadyClock clock;
    const auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? (focused->metaObject()->className() + (" " + focused->objectName().toStdString()))
                       : std::string("(nothing)");
    };
    // Taken once for both ways: the focus has to return to this very button, not to one built
    // anew.
    ActionButton* print = page->detail()->printButton();
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    // The lambdas work on the sheet that is open when they are called, so each may run only after
    // its sheet is up.
    const Way ways[] = {
        {"Esc", [&] { kit_testing::personKey(clock, Qt::Key_Escape); }},
        {"close button",
         [&] {
             topSheet()->closeButton()->setFocus(Qt::TabFocusReason);
             kit_testing::personKey(clock, Qt::Key_Return);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // On the second round the button may still be greyed from the first sheet, and a greyed
        // button would refuse the focus.
        ASSERT_TRUE(spinUntil([&] { return print->isVisible() && print->isEnabled(); }));
        print->setFocus(Qt::TabFocusReason);
        kit_testing::personKey(clock, Qt::Key_Return);
        ASSERT_TRUE(spinUntil([this] { return topSheet() != nullptr && !vm->busy(); }));
        settle();
        way.close();
        // The focus is handed back as the sheet goes, so it is checked after the sheet is gone and
        // the event loop has settled.
        ASSERT_TRUE(spinUntil([this] { return topSheet() == nullptr; }));
        settle();
        EXPECT_EQ(QApplication::focusWidget(), print) << "focused: " << focusedName();
    }
}
