// The collection page driven as a scanner drives it: keys into whatever has the focus, a pay code
// ended by two Enters, against the fake back end.
#include "collection_fixture.h"

#include "presentation/cashier/views/collection_page.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/kit/shell_stand_in.h"
#include "presentation/kit/window_keys.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using namespace collection_testing;
using namespace CollectionPageText;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

class CollectionScannerTest : public CollectionFixture {
protected:
    void TearDown() override {
        window.reset();
        shell.reset();
        CollectionFixture::TearDown();
    }

    // The page as the shell holds it: in its focus scope.
    CollectionPage* open(CollectionViewModel* vm) {
        window = std::make_unique<QWidget>();
        shell.emplace(window.get());
        page = new CollectionPage(vm, nullptr, window.get());
        shell->pageColumn()->addWidget(page);
        window->resize(1440, 900);
        window->show();
        kit_testing::settle();
        return page;
    }
    // Opened on an unpaid order in the active window, where the keys of the platform layer go.
    void openActive(CollectionViewModel* vm) {
        open(vm);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        show(vm, OrderReply{});
        kit_testing::settle();
    }
    QList<Sheet*> sheets() const {
        SheetHost* host = SheetHost::find(page);
        return host ? host->sheets() : QList<Sheet*>{};
    }
    bool topIs(const QString& title) const { return !sheets().isEmpty() && sheets().last()->title() == title; }
    // Keys go where the focus is, as a scanner's do.
    static void type(const QString& text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, text);
    }
    static void enter() {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Return);
    }
    // The pay code button by Tab, Enter; the code scanned; Enter on the amount once seen; the
    // collect answered.
    void collectByKeys(CollectionViewModel* vm) {
        page->wideActions()->scanButton()->setFocus(Qt::TabFocusReason);
        enter();
        ASSERT_TRUE(spinUntil([&] { return topIs(kScanPayTitle); }));
        type(kWechatCode);
        enter();
        ASSERT_TRUE(spinUntil([&] { return topIs(kConfirmTitle); }));
        clock.advance(400);
        enter();
        ASSERT_TRUE(spinUntil([&] { return collects() == 1 && !vm->busy() && sheets().isEmpty(); }));
        kit_testing::settle();
    }

    kit_testing::BrandTheme theme;
    kit_testing::ManualSteadyClock clock;
    std::unique_ptr<QWidget> window;
    std::optional<kit_testing::ShellStandIn> shell;
    QPointer<CollectionPage> page;
};

} // namespace

TEST_F(CollectionScannerTest, AScannersSecondEnterDoesNotConfirmTheAmountButALaterEnterDoes) {
    CollectionViewModel* vm = make();
    open(vm);
    show(vm, OrderReply{});
    kit_testing::settle();
    backend.script(kCollectPath, {OrderReply{}.paid().collected()});

    page->wideActions()->scanButton()->click();
    ASSERT_TRUE(spinUntil([&] { return topIs(kScanPayTitle); }));
    type(kWechatCode);
    enter();
    ASSERT_TRUE(spinUntil([&] { return topIs(kConfirmTitle); }));
    clock.advance(15);
    enter(); // the scanner's CR LF: the second Enter, 15 ms after the first

    spinFor(50ms);
    EXPECT_EQ(sheets().size(), 1) << "one confirmation on screen";
    EXPECT_TRUE(topIs(kConfirmTitle));
    EXPECT_EQ(collects(), 0) << "the cashier has not seen the amount yet";

    clock.advance(400);
    enter(); // the cashier, having checked the amount
    ASSERT_TRUE(spinUntil([&] { return collects() == 1 && !vm->busy(); }));
    EXPECT_EQ(backend.requestsTo(kCollectPath).back().json()["authCode"], kWechatCode.toStdString());
    EXPECT_TRUE(sheets().isEmpty());
    spinFor(50ms);
    EXPECT_EQ(collects(), 1);
}

// The keyboard through a collection: while the collection runs the focus waits in the page (the
// pay code button is gone), and once the order is paid it is in the order field for the next
// order: never out of the page, never on a way to collect. One more Enter collects nothing.
TEST_F(CollectionScannerTest, ThroughACollectionTheFocusStaysInThePageAndEndsInTheOrderField) {
    CollectionViewModel* vm = make();
    ASSERT_NO_FATAL_FAILURE(openActive(vm));
    backend.script(kCollectPath, {OrderReply{}.paid().collected()});
    collection_detail::CollectionActions* actions = page->wideActions();
    ASSERT_NO_FATAL_FAILURE(collectByKeys(vm));
    ASSERT_EQ(actions->shown(), collection_detail::CollectionActions::Shown::complete);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, page->orderField())
        << "focused: " << (focused ? focused->metaObject()->className() + std::string(" ") + focused->objectName().toStdString() : "");

    kit_testing::enterAt(0);
    spinFor(100ms);
    EXPECT_EQ(collects(), 1);
    EXPECT_TRUE(sheets().isEmpty());
    EXPECT_EQ(shell->searchPresses(), 0);
}

// A collect whose reply is lost, then 查证原单 by Enter: while each runs the focus waits in the
// page, and after each it is on a control of the page that collects nothing, never in the shell:
// after the lost reply on 查证原单, the way forward. One more Enter collects nothing.
TEST_F(CollectionScannerTest, AfterALostCollectAndItsVerifyTheFocusStaysInThePageOffTheWaysToCollect) {
    CollectionViewModel* vm = make();
    ASSERT_NO_FATAL_FAILURE(openActive(vm));
    const auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->metaObject()->className() + std::string(" ") + focused->objectName().toStdString()
                       : std::string("(nothing)");
    };
    const auto expectInPageOffDecisions = [&] {
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && page->isAncestorOf(focused)) << focusedName();
        EXPECT_FALSE(decides(focused)) << focusedName();
    };

    backend.script(kCollectPath, {FakeReply::dropped()});
    ASSERT_NO_FATAL_FAILURE(collectByKeys(vm));
    ASSERT_TRUE(page->verifyButton()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), page->verifyButton()) << focusedName();
    expectInPageOffDecisions();

    // One more Enter: 查证原单, the order paid meanwhile.
    backend.script(kOrderPath, {OrderReply{}.paid().reply()});
    page->verifyButton()->setFocus(Qt::TabFocusReason);
    kit_testing::enterAt(clock);
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order()->businessPaid && !vm->busy(); }));
    EXPECT_EQ(collects(), 1);
    kit_testing::settle();
    expectInPageOffDecisions();
    kit_testing::enterAt(0);
    spinFor(100ms);
    EXPECT_EQ(collects(), 1);
    EXPECT_TRUE(sheets().isEmpty());
    EXPECT_EQ(shell->searchPresses(), 0);
}

// The pay code typed, Return, and Return again 100 ms later while the program is busy (both wait
// in the queue and come one right after the other): the first takes the code and 确认收款
// follows; the second reaches nothing under the sheets, not the page's pay code button, where it
// would open a second 扫描顾客付款码 under the confirmation.
TEST_F(CollectionScannerTest, ASecondEnterWhileTheNextSheetIsOpeningReachesNothingUnderIt) {
    CollectionViewModel* vm = make();
    ASSERT_NO_FATAL_FAILURE(openActive(vm));
    page->wideActions()->scanButton()->setFocus(Qt::TabFocusReason);
    enter();
    ASSERT_TRUE(spinUntil([&] { return topIs(kScanPayTitle); }));
    type(kWechatCode);

    kit_testing::enterAt(clock.now());
    clock.advance(100);
    kit_testing::enterAt(clock.now());
    ASSERT_TRUE(spinUntil([&] { return topIs(kConfirmTitle); }));
    spinFor(50ms);
    QStringList titles;
    for (Sheet* sheet : sheets()) {
        titles << sheet->title();
    }
    EXPECT_EQ(titles.join(QStringLiteral(" | ")).toStdString(), kConfirmTitle.toStdString());
    EXPECT_EQ(collects(), 0);

    // Esc closes the confirmation, and nothing was left under it. Once the collection has ended,
    // the page takes its keys again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return sheets().isEmpty(); }));
    spinFor(50ms);
    EXPECT_TRUE(sheets().isEmpty());
    EXPECT_EQ(collects(), 0);
    ASSERT_EQ(QApplication::focusWidget(), page->wideActions()->scanButton());
    enter();
    EXPECT_TRUE(spinUntil([&] { return topIs(kScanPayTitle); }));
}

// A code scanned while 确认收款 shows the amount is not used there, however long after it opened:
// neither a product's barcode nor the same pay code again collects. The sheet stays as it was and
// says so; the cashier's own Enter then collects once.
TEST_F(CollectionScannerTest, AScanWhileTheAmountIsShownCollectsNothing) {
    CollectionViewModel* vm = make();
    ASSERT_NO_FATAL_FAILURE(openActive(vm));
    backend.script(kCollectPath, {OrderReply{}.paid().collected()});
    page->wideActions()->scanButton()->setFocus(Qt::TabFocusReason);
    kit_testing::personKey(clock, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return topIs(kScanPayTitle); }));
    kit_testing::scanThroughWindow(clock, kWechatCode);
    ASSERT_TRUE(spinUntil([&] { return topIs(kConfirmTitle); }));
    Sheet* confirmation = sheets().last();
    for (const QString& code : {QStringLiteral("6900201010000"), kWechatCode}) {
        clock.advance(1500);
        kit_testing::scanThroughWindow(clock, code);
        spinFor(50ms);
        EXPECT_EQ(sheets(), QList<Sheet*>{confirmation}) << code.toStdString();
        EXPECT_EQ(collects(), 0) << code.toStdString();
    }
    EXPECT_EQ(confirmation->scanRefusal(), kScanNotUsedText);

    clock.advance(400);
    kit_testing::enterAt(clock);
    ASSERT_TRUE(spinUntil([&] { return collects() == 1 && !vm->busy(); }));
    EXPECT_EQ(backend.requestsTo(kCollectPath).back().json()["authCode"], kWechatCode.toStdString());
}
