// The collection page driven as a scanner drives it: keys into whatever has the focus, a pay code
// ended by two Enters, against the fake back end.
#include "collection_fixture.h"

#include "presentation/cashier/views/collection_page.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace collection_testing;
using namespace CollectionPageText;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

class CollectionScannerTest : public CollectionFixture {
protected:
    void TearDown() override {
        window.reset();
        CollectionFixture::TearDown();
    }

    CollectionPage* open(CollectionViewModel* vm) {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        page = new CollectionPage(vm, nullptr, window.get());
        column->addWidget(page);
        window->resize(1440, 900);
        window->show();
        kit_testing::settle();
        return page;
    }
    // The page in the active window, showing an order that can be collected.
    CollectionPage* openOnAnOrder(CollectionViewModel* vm) {
        open(vm);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        show(vm, OrderReply{});
        kit_testing::settle();
        return page;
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

    kit_testing::BrandTheme theme;
    kit_testing::ManualSteadyClock clock;
    std::unique_ptr<QWidget> window;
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

// The keyboard through a collection: the pay code button's column keeps the focus while its
// button goes (the collection runs) and once the order is paid; it never falls out of the page,
// where the next Tab would start from the top bar.
TEST_F(CollectionScannerTest, TheFocusStaysInTheActionColumnThroughACollection) {
    CollectionViewModel* vm = make();
    openOnAnOrder(vm);
    backend.script(kCollectPath, {OrderReply{}.paid().collected()});
    collection_detail::CollectionActions* actions = page->wideActions();
    actions->scanButton()->setFocus(Qt::TabFocusReason);

    enter();
    ASSERT_TRUE(spinUntil([&] { return topIs(kScanPayTitle); }));
    type(kWechatCode);
    enter();
    ASSERT_TRUE(spinUntil([&] { return topIs(kConfirmTitle); }));
    clock.advance(400);
    enter();
    ASSERT_TRUE(spinUntil([&] { return collects() == 1 && !vm->busy() && sheets().isEmpty(); }));
    kit_testing::settle();
    ASSERT_EQ(actions->shown(), collection_detail::CollectionActions::Shown::complete);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->isVisible() && (focused == actions || actions->isAncestorOf(focused)))
        << "focused: " << focused->metaObject()->className() << " " << focused->objectName().toStdString();
}

// The pay code typed, Return, and Return again 100 ms later while the program is busy (both wait
// in the queue and come one right after the other): the first takes the code and 确认收款
// follows; the second reaches nothing under the sheets, not the page's pay code button, where it
// would open a second 扫描顾客付款码 under the confirmation.
TEST_F(CollectionScannerTest, ASecondEnterWhileTheNextSheetIsOpeningReachesNothingUnderIt) {
    CollectionViewModel* vm = make();
    openOnAnOrder(vm);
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
