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
    open(vm);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    show(vm, OrderReply{});
    kit_testing::settle();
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
