// The collection page on its view model, offscreen, against the fake back end: the layouts, the
// action column by channels, the pending verification, the dialogs of a collection, the QR code
// and the redraw in place. CollectionPageGallery renders the page for a person to look at.
#include "collection_fixture.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/auth/qr_decode.h"
#include "presentation/cashier/views/collection_page.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/qr_code_view.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace collection_testing;
using namespace CollectionPageText;
using collection_detail::CollectionActions;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

// Puts the page in a window of its own and works it from outside: buttons are found by their
// label, sheets by their title, and text goes in through the fields. The helpers act on the page
// opened last.
class CollectionPageFixture : public CollectionFixture {
protected:
    void SetUp() override {
        CollectionFixture::SetUp();
        // Font, palette and style sheet belong to the whole application, so they are kept before
        // Brand::apply and put back in TearDown; otherwise later tests in the same process would
        // run with the brand's look.
        font_ = QApplication::font();
        palette_ = QApplication::palette();
        styleSheet_ = qApp->styleSheet();
        Brand::apply(*qApp);
    }
    void TearDown() override {
        // The page goes first, while its view model still exists; the base TearDown disposes the
        // view model after that.
        window.reset();
        CollectionFixture::TearDown();
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }

    // Opening again replaces the window and destroys the earlier page with it. A test that must
    // have no page in between, for instance while it changes the text scale, resets `window`
    // itself.
    CollectionPage* open(CollectionViewModel* vm, QSize size = {1440, 900}) {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The window is the parent, so resetting `window` deletes the page and `page` turns null.
        page = new CollectionPage(vm, nullptr, window.get());
        column->addWidget(page);
        window->resize(size);
        window->show();
        settle();
        return page;
    }
    void resize(QSize size) {
        window->resize(size);
        settle();
    }
    // Handles the events that are pending and does not wait for later ones. That is enough for a
    // redraw or a new layout; a reply or a re-read needs spinUntil.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // Null both when the page has no sheet host and when the host shows nothing.
    Sheet* topSheet() const {
        SheetHost* host = SheetHost::find(page);
        return host ? host->top() : nullptr;
    }
    Sheet* waitForSheet(const QString& title) {
        // Takes the first sheet that appears and then checks its title, while waitForTitle() lets
        // other sheets pass until the right one is on top. A wrong title is reported, but the
        // sheet is still returned; null means none came within three seconds.
        if (!spinUntil([this] { return topSheet() != nullptr; }, std::chrono::seconds(3))) {
            return nullptr;
        }
        EXPECT_EQ(topSheet()->title(), title);
        return topSheet();
    }
    // Presses the confirmation's action button.
    void confirm(Sheet* sheet) {
        // Searches the sheet it is given, while press() takes whatever sheet is on top, asks for
        // an enabled button and sends real mouse events.
        for (auto* button : sheet->findChildren<ActionButton*>()) {
            if (button->spec().label == kConfirmDefaultAction) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no confirm button";
    }
    // Waits until the top sheet is the one titled `title`.
    bool waitForTitle(const QString& title) {
        return spinUntil([&] { return topSheet() && topSheet()->title() == title; }, std::chrono::seconds(3));
    }
    // Clicks the top sheet's button labelled `label`.
    bool press(const QString& label) {
        Sheet* sheet = topSheet();
        // Without a sheet the list is empty and the result is false, so a caller can assert on it
        // directly.
        for (ActionButton* button : sheet ? sheet->findChildren<ActionButton*>() : QList<ActionButton*>()) {
            if (button->spec().label == label && button->isEnabled()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
    // The top confirmation's message as plain text.
    QString confirmationText() const {
        auto* label = topSheet() ? topSheet()->findChild<QLabel*>(QStringLiteral("confirm-message")) : nullptr;
        if (!label) {
            return {};
        }
        QTextDocument document;
        // The label holds markup. Going through a document drops the tags, so a test can search
        // for a phrase even where a part of it is set in another style.
        document.setHtml(label->text());
        return document.toPlainText();
    }
    // "扫描顾客付款码", then the code typed into the scan dialog as a scanner does, with Enter.
    void scanPayCode(const QString& code) {
        // A failed ASSERT leaves this helper but not the test that called it, so callers check for
        // the sheet they expect next.
        ASSERT_TRUE(page->actions()->scanButton()->isVisible());
        QTest::mouseClick(page->actions()->scanButton(), Qt::LeftButton);
        ASSERT_TRUE(waitForTitle(kScanPayTitle));
        typeIntoScan(code);
    }
    void typeIntoScan(const QString& code) {
        // The scan dialog must already be on top. The cast gives null for other content, and the
        // assert then stops before the field is used.
        auto* dialog = qobject_cast<ScanInputDialog*>(topSheet()->content());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->field(), code);
        QTest::keyClick(dialog->field(), Qt::Key_Return);
    }
    void shoot(const QString& name) {
        settle();
        settle();
        // Checks that the picture could be written, not how it looks.
        EXPECT_TRUE(window->grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }

    std::unique_ptr<QWidget> window;
    QPointer<CollectionPage> page;
    QFont font_;
    QPalette palette_;
    QString styleSheet_;
};

// Two suites over one fixture, so a test filter can run the checks without writing pictures, or
// the pictures alone.
class CollectionPageTest : public CollectionPageFixture {};
class CollectionPageGallery : public CollectionPageFixture {};

} // namespace

TEST_F(CollectionPageTest, TheSpaceAndTheTextScaleChooseTheLayout) {
    // Both limits are inclusive: 850 by 500 is wide, while one pixel less in either direction is
    // not, however large the other side.
    EXPECT_TRUE(CollectionPage::prefersWide({850, 500}, 1.0));
    EXPECT_FALSE(CollectionPage::prefersWide({849, 800}, 1.0));
    EXPECT_FALSE(CollectionPage::prefersWide({900, 499}, 1.0));
    // Text at 1.5 times still allows the wide layout, but 22/14, about 1.57, does not, even in a
    // window far above the limits.
    EXPECT_TRUE(CollectionPage::prefersWide({1440, 900}, 1.5));
    EXPECT_FALSE(CollectionPage::prefersWide({1440, 900}, 22.0 / 14));
    // Compact starts below a height of 440, or at any height once the text is large enough: 600 is
    // compact at 1.6.
    EXPECT_TRUE(CollectionPage::isCompact({800, 439}, 1.0));
    EXPECT_FALSE(CollectionPage::isCompact({800, 440}, 1.5));
    EXPECT_TRUE(CollectionPage::isCompact({800, 600}, 1.6));

    CollectionViewModel* vm = make();
    // The same limits on a live page: first exactly at 850 by 500, then one pixel narrower.
    open(vm, {850, 500});
    show(vm, OrderReply{});
    settle();
    EXPECT_EQ(page->layout(), CollectionPage::Layout::wide);
    EXPECT_TRUE(page->wideActions()->isVisible());
    resize({849, 800});
    EXPECT_EQ(page->layout(), CollectionPage::Layout::mobile);
    EXPECT_FALSE(page->dockScrolls());
    EXPECT_TRUE(page->mobileDock()->isVisible());
    // 400 is below 440, so the mobile layout turns compact; at 600 further down the dock has to
    // leave the scroll area again.
    resize({800, 400});
    EXPECT_TRUE(page->compact());
    EXPECT_TRUE(page->dockScrolls()) << "compact: the payment dock scrolls with the list";
    EXPECT_TRUE(page->mobileDock()->isVisible());
    resize({800, 600});
    EXPECT_FALSE(page->dockScrolls());

    // At 1.6 times the text the mobile layout serves even a large window.
    window.reset();
    // Set while no page exists, so the next one is built at this scale. It holds until the end of
    // the test.
    const ScopedTextScale scale(1.6);
    open(vm, {1440, 900});
    EXPECT_EQ(page->layout(), CollectionPage::Layout::mobile);
    EXPECT_TRUE(page->dockScrolls());
}

TEST_F(CollectionPageTest, TheActionColumnFollowsTheOrdersChannels) {
    // `configured` is what the tap reader answers, and `texts` is the column from top to bottom.
    // `scanPrimary` is true in the cases without a tap button: the scan button gives up the
    // primary style when the tap is offered.
    struct Case {
        const char* name;
        QStringList channels;
        bool configured;
        QStringList texts;
        bool scanPrimary;
    };
    const std::vector<Case> cases{
        {"WeChat QR only", {QStringLiteral("wx_native")}, true, {kWechatQr}, true},
        {"Alipay code, tap not configured",
         {QStringLiteral("alipay_bar")},
         false,
         {kScanPayCode, kTapUnconfigured},
         true},
        {"every channel, tap configured",
         OrderReply{}.channels,
         true,
         {kTap, kScanPayCode, kMoreChannels, kWechatQr, kAlipayQr},
         false},
        {"no channel", {}, true, {kNoChannel}, true},
    };
    // One page serves the whole table, so a text or button left over from the case before would
    // show up as a difference.
    CollectionViewModel* vm = make();
    open(vm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the lookup, since the reader's flag is a plain field and its change alone
        // tells the page nothing.
        reader->configured = c.configured;
        OrderReply order;
        order.channels = c.channels;
        show(vm, order);
        settle();
        // The window shows the wide layout, but the mobile column has to be filled as well, or it
        // would be out of date after a resize.
        for (CollectionActions* actions : {page->wideActions(), page->mobileActions()}) {
            EXPECT_EQ(actions->shown(), CollectionActions::Shown::buttons);
            EXPECT_EQ(actions->shownTexts(), c.texts);
            EXPECT_EQ(actions->scanButton()->spec().style == ActionStyle::primary, c.scanPrimary);
        }
    }

    // A complete order without a receipt print view model: the note alone.
    show(vm, OrderReply{}.paid());
    settle();
    EXPECT_EQ(page->actions()->shown(), CollectionActions::Shown::complete);
    EXPECT_EQ(page->actions()->shownTexts(), QStringList{kComplete});
    // Paid but not booked: verify first.
    OrderReply paidNotBooked;
    // Unlike paid(), this leaves businessPaid false: the money is recorded, the order is not, and
    // so the column must not call it complete.
    paidNotBooked.payStatus = 10;
    paidNotBooked.canCollect = false;
    show(vm, paidNotBooked);
    settle();
    EXPECT_EQ(page->actions()->shownTexts(), QStringList{kCheckFirst});
}

TEST_F(CollectionPageTest, TheReceiptReprintShowsOnACompleteOrderOnceItIsWired) {
    CollectionViewModel* vm = make();
    open(vm);
    show(vm, OrderReply{}.paid());
    settle();
    EXPECT_EQ(page->actions()->shownTexts(), QStringList{kComplete}) << "no receipt print view model";

    // With a receipt print view model (the page only hands it on) and the dialog wired.
    window.reset();
    // Serves only as a pointer that is not null. There is no object behind it, so nothing in this
    // test may lead the page to call a member through it.
    int handle = 0;
    auto* receiptPrint = reinterpret_cast<ReceiptPrintViewModel*>(&handle);
    // Built by hand, because open() passes no receipt print view model.
    window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    page = new CollectionPage(vm, receiptPrint, window.get());
    column->addWidget(page);
    window->resize(1440, 900);
    window->show();
    show(vm, OrderReply{}.paid());
    settle();
    EXPECT_EQ(page->actions()->shownTexts(), QStringList{kComplete}) << "not wired yet";
    QStringList opened;
    bool busy = false;
    // Both lambdas capture by reference, so the test can read `opened` and switch `busy` after the
    // page is wired.
    page->setReceiptReprint([&](QWidget* from, const QString& id) {
        EXPECT_EQ(from, page.data());
        opened << id;
    }, [&] { return busy; });
    // No settle() in between: wiring the dialog updates the column at once.
    EXPECT_EQ(page->actions()->shownTexts(), (QStringList{kComplete, kReprint}));
    page->actions()->reprintButton()->click();
    EXPECT_EQ(opened, QStringList{kOrderA});
    busy = true;
    // The page cannot see `busy` change, so it has to be told to ask again.
    page->refreshReprint();
    EXPECT_FALSE(page->actions()->reprintButton()->isEnabled());
}

TEST_F(CollectionPageTest, APendingRecoveryShowsItsNoteAndVerifiesTheRecoveryId) {
    // Saved before make(), because the view model loads the id while it is being restored.
    saveId(kOrderA);
    CollectionViewModel* vm = make();
    runTask(vm->lookup(QStringLiteral("0"))); // an error, no order
    open(vm);
    EXPECT_EQ(page->pendingText(), kPendingWide);
    EXPECT_TRUE(page->verifyButton()->isVisible());
    // 800 is below the wide limit of 850, and the mobile layout has a note and a button of its
    // own.
    resize({800, 600});
    EXPECT_EQ(page->pendingText(), kPendingMobile);
    EXPECT_TRUE(page->mobileVerifyButton()->isVisible());

    // Answers with the order that is pending, so the lookup started by the button can end the
    // pending state.
    backend.script(kOrderPath, {OrderReply{}.attempted().reply()});
    page->mobileVerifyButton()->click();
    ASSERT_TRUE(spinUntil([&] { return vm->order() != nullptr; }));
    // The lookup before this one was for "0"; finding kOrderA here shows that the button uses the
    // saved id and not the last one typed.
    EXPECT_EQ(backend.requestsTo(kOrderPath).back().queryValue(QStringLiteral("tradeOrderId")), kOrderA);
    settle();
    EXPECT_TRUE(page->pendingText().isEmpty()) << "the order shown is the one pending";
}

TEST_F(CollectionPageTest, ACancelledPayCodeScanSendsNothing) {
    CollectionViewModel* vm = make();
    open(vm);
    show(vm, OrderReply{});
    settle();
    page->wideActions()->scanButton()->click();
    Sheet* sheet = waitForSheet(kScanPayTitle);
    ASSERT_NE(sheet, nullptr);
    sheet->dismiss();
    // Something that must not happen cannot be waited for, so a late confirmation or request gets
    // 50 ms to appear.
    spinFor(50ms);
    EXPECT_EQ(topSheet(), nullptr) << "no confirmation follows";
    EXPECT_EQ(collects(), 0);
    // An id left behind would make the next start ask for the verification of a payment that was
    // never sent.
    EXPECT_FALSE(savedId());
}

TEST_F(CollectionPageTest, AScannedCodeIsCollectedAfterTheConfirmation) {
    CollectionViewModel* vm = make();
    open(vm);
    show(vm, OrderReply{});
    settle();
    // In place before the first click, so the collect finds its answer as soon as the confirmation
    // is pressed.
    backend.script(kCollectPath, {OrderReply{}.paid().collected()});
    page->wideActions()->scanButton()->click();
    Sheet* scan = waitForSheet(kScanPayTitle);
    ASSERT_NE(scan, nullptr);
    auto* dialog = qobject_cast<ScanInputDialog*>(scan->content());
    ASSERT_NE(dialog, nullptr);
    // Sets the text and submits directly; typeIntoScan() covers the same path with key presses.
    dialog->field()->setText(kWechatCode);
    dialog->submit();
    ASSERT_TRUE(spinUntil([&] { return topSheet() && topSheet()->title() == kConfirmTitle; }));
    confirm(topSheet());
    // The count rises when the request arrives and `busy` falls once the reply has been handled,
    // so both are needed before the page is checked.
    ASSERT_TRUE(spinUntil([&] { return collects() == 1 && !vm->busy(); }));
    EXPECT_EQ(backend.requestsTo(kCollectPath).back().json()["authCode"], kWechatCode.toStdString());
    settle();
    EXPECT_EQ(page->actions()->shown(), CollectionActions::Shown::complete);
}

// A confirmation holds for what the collect sends (the order, its amount due, its last payment
// attempt), not for one read of the order: the re-reads every few seconds replace the order
// object while the cashier reads the amount to the customer.
TEST_F(CollectionPageTest, AConfirmationHoldsThroughRereadsThatLeaveTheOrderAsItWas) {
    // Has to come before make(), which hands the delay to the view model.
    rereadDelay = 100ms;
    CollectionViewModel* vm = make();
    open(vm);
    // With attempt 501 the order has a last extension id, so the request below can be checked for
    // it and not just for the amount.
    OrderReply order = OrderReply{}.attempted();
    show(vm, order);
    settle();
    // paid() works on a copy here, as `order` is shown again, unpaid, for the tap part.
    backend.script(kCollectPath, {OrderReply(order).paid().collected()});
    // Re-read while the scan dialog waits for the code, and again under the confirmation.
    const CashierOrderPtr scanned = vm->order();
    QTest::mouseClick(page->actions()->scanButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForTitle(kScanPayTitle));
    // Compares pointers and not contents: the order read again has the same values, so the new
    // object is the one sign that the re-read came through.
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order() != scanned; }));
    typeIntoScan(kWechatCode);
    ASSERT_TRUE(waitForTitle(kConfirmTitle));
    // -1 means the text is not there.
    EXPECT_EQ(confirmationText().indexOf(kChangedHead), -1) << "nothing changed to tell";
    const CashierOrderPtr asked = vm->order();
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order() != asked; })) << "re-read under the sheet";
    ASSERT_TRUE(press(kConfirmDefaultAction));
    ASSERT_TRUE(spinUntil([&] { return collects() == 1 && !vm->busy(); }));
    // The terms the cashier agreed to travel with the code: amount 12900 and attempt 501, both
    // unchanged by the re-reads.
    const Json sent = backend.requestsTo(kCollectPath).back().json();
    EXPECT_EQ(sent["authCode"], kWechatCode.toStdString());
    EXPECT_EQ(sent["expectedPriceCent"], 12900);
    EXPECT_EQ(sent["expectedLastExtensionId"], "501");

    // The tap confirmation alike: the read starts on the order as confirmed.
    show(vm, order);
    settle();
    ASSERT_TRUE(page->actions()->tapButton()->isVisible());
    QTest::mouseClick(page->actions()->tapButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForTitle(kConfirmTapTitle));
    const CashierOrderPtr tapAsked = vm->order();
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order() != tapAsked; }));
    ASSERT_TRUE(press(kConfirmDefaultAction));
    // Waits for the read itself, since the sheet is pressed before the reader has been asked.
    ASSERT_TRUE(spinUntil([&] { return reader->waiting(); }));
    EXPECT_EQ(reader->amount, 12900);
    // Ends the read that is still waiting, so that no collection is left hanging when the fixture
    // is torn down.
    runTask(vm->cancelTap());
}

// An order that did change under the confirmation is not collected on the old terms: the
// confirmation comes back with what changed, and the pay code scanned once serves the next press.
// An order that can no longer be collected says so and offers to verify it.
TEST_F(CollectionPageTest, AConfirmationOfAnOrderThatChangedAsksAgainAndKeepsThePayCode) {
    rereadDelay = 100ms;
    const OrderReply before = OrderReply{}.attempted();
    // The back end answers `before` until a confirmation is on screen, then `after` for good.
    OrderReply after = before;
    bool changed = false;
    // The answer is chosen as each request arrives. The scan dialog has another title, so re-reads
    // under it still get `before`; the first one under the confirmation sets `changed`, which then
    // stays true even after the sheet is gone.
    backend.on(kOrderPath, [&](const RecordedRequest&) {
        changed = changed || (topSheet() && topSheet()->title() == kConfirmTitle);
        return (changed ? after : before).reply();
    });
    // Brings the page to a confirmation whose order has changed underneath. `changed` is cleared
    // before the lookup, so the page starts from `before` again and the change cannot arrive until
    // the confirmation is open.
    const auto scanUnderChange = [&](const OrderReply& next) {
        after = next;
        changed = false;
        runTask(viewModel->lookup(before.id));
        settle();
        scanPayCode(kWechatCode);
        ASSERT_TRUE(waitForTitle(kConfirmTitle));
        // `changed` tells that the request was asked, not that its reply was taken in, so the
        // order in the view model is compared as well.
        ASSERT_TRUE(spinUntil([&] {
            const CashierOrderPtr& shown = viewModel->order();
            return changed && shown && shown->priceCent == next.priceCent && shown->payStatus == next.payStatus &&
                   shown->lastExtensionId == next.lastExtensionId;
        })) << "the re-read under the sheet";
    };

    struct Case {
        const char* name;
        OrderReply changed;
        QString notice; // in the confirmation that comes back
    };
    // 100 yuan is not the step here but 10: 12900 to 13900 cents reads as ¥129.00 to ¥139.00 in
    // the notice.
    OrderReply dearer = before;
    dearer.priceCent = 13900;
    const std::vector<Case> cases{
        {"amount", dearer, QStringLiteral("应收金额由 ¥129.00 变为 ¥139.00")},
        {"payment attempt", OrderReply(before).attempted(QStringLiteral("502")), QStringLiteral("主站记录了新的支付尝试")},
    };
    CollectionViewModel* vm = make();
    open(vm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count runs on through all cases, so each one measures from where it began.
        const int sentBefore = collects();
        backend.script(kCollectPath, {OrderReply(c.changed).paid().collected()});
        scanUnderChange(c.changed);
        // The second confirmation has the same title, so it can only be told apart from the first
        // by its object.
        Sheet* first = topSheet();
        ASSERT_TRUE(press(kConfirmDefaultAction));
        ASSERT_TRUE(spinUntil([&] { return topSheet() && topSheet() != first; })) << "asked again";
        EXPECT_EQ(topSheet()->title(), kConfirmTitle);
        EXPECT_NE(confirmationText().indexOf(c.notice), -1) << confirmationText().toStdString();
        // The amount due must be the new one: ¥139.00 in the first case, still ¥129.00 in the
        // second, where only the attempt moved.
        EXPECT_NE(confirmationText().indexOf(kDuePrefix + money(c.changed.priceCent)), -1);
        spinFor(20ms);
        EXPECT_EQ(collects(), sentBefore) << "nothing sent on the old terms";

        // Pressed with no scan in between, so the code in the request can only be the one kept
        // from the first round.
        ASSERT_TRUE(press(kConfirmDefaultAction));
        ASSERT_TRUE(spinUntil([&] { return collects() == sentBefore + 1 && !vm->busy(); }));
        const Json sent = backend.requestsTo(kCollectPath).back().json();
        EXPECT_EQ(sent["authCode"], kWechatCode.toStdString()) << "the code scanned once";
        EXPECT_EQ(sent["expectedPriceCent"], c.changed.priceCent);
        EXPECT_EQ(sent["expectedLastExtensionId"], c.changed.lastExtensionId->toStdString());
        // One change asks once more; a further sheet here would mean the new terms were not
        // accepted as confirmed.
        EXPECT_EQ(topSheet(), nullptr);
    }

    // Paid meanwhile (the customer's QR went through): nothing is sent, the page says why and
    // offers to verify the order.
    const int sentBefore = collects();
    // Amount and attempt stay as they were, 12900 and 501, so it is the paid state alone that
    // stops this collection.
    scanUnderChange(OrderReply(before).paid());
    ASSERT_TRUE(press(kConfirmDefaultAction));
    ASSERT_TRUE(waitForTitle(kChangedTitle));
    EXPECT_NE(confirmationText().indexOf(kChangedNotCollectable), -1) << confirmationText().toStdString();
    // Taken just before the press, since the view model has been reading the order on its own all
    // along.
    const int readsBefore = reads();
    ASSERT_TRUE(press(kVerifyOriginal));
    ASSERT_TRUE(spinUntil([&] { return reads() > readsBefore && !vm->busy(); }));
    EXPECT_EQ(collects(), sentBefore);
}

TEST_F(CollectionPageTest, ThePaymentQrDecodesToItsContentByteForByte) {
    CollectionViewModel* vm = make();
    open(vm);
    OrderReply order;
    order.channels = {QStringLiteral("wx_native")};
    show(vm, order);
    // The ampersand and the Chinese characters would expose any escaping or a wrong text encoding
    // on the way into the QR code.
    const QString content = QStringLiteral("weixin://wxpay/bizpayurl?pr=Ab3xYz9&门店=12");
    backend.script(kCollectPath, {OrderReply(order).attempted().collected(content)});
    // A channel without a pay code asks for a QR to show, and the scripted reply carries its
    // content.
    runTask(vm->collect(std::nullopt, QStringLiteral("wx_native")));
    settle();
    // One size on each side of the wide limit, so the code is read back at both of its side
    // lengths.
    for (QSize size : {QSize(1440, 900), QSize(800, 600)}) {
        resize(size);
        QrCodeView* qr = page->qrView();
        ASSERT_NE(qr, nullptr);
        EXPECT_TRUE(qr->isVisible());
        EXPECT_EQ(qr->width(), size.width() > 1000 ? CollectionPage::kWideQrSide : CollectionPage::kMobileQrSide);
        // Decodes the pixels as drawn, so the size and the painting are tested together with the
        // content.
        EXPECT_EQ(auth_testing::decodeQr(qr->grab().toImage()), content.toUtf8());
    }
}

TEST_F(CollectionPageTest, AReReadNeitherTakesTheFocusNorMovesTheLines) {
    CollectionViewModel* vm = make();
    open(vm, {1440, 700});
    OrderReply order = OrderReply{}.attempted();
    // Eighty lines in a window 700 high give the list something to scroll; without a scroll range
    // the check on the position would prove nothing.
    order.lines = 80;
    show(vm, order);
    settle();
    QScrollBar* bar = page->wideLinesScroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Halfway down, so a jump to the top and a jump to the end would both be noticed.
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    EXPECT_EQ(page->wideField()->text(), order.id) << "the field names the order on screen";
    page->wideField()->setFocus();
    page->wideField()->selectAll();
    // Replaces the selected id with the start of a new one. A re-read that wrote the order's id
    // back into the field would destroy what is being typed.
    QTest::keyClicks(page->wideField(), QStringLiteral("18"));
    // Waits for two re-reads, so the result does not rest on a single redraw.
    ASSERT_TRUE(spinUntil([&] { return vm->pollCount() >= 2; }));
    settle();
    EXPECT_TRUE(page->wideField()->hasFocus());
    EXPECT_EQ(page->wideField()->text(), QStringLiteral("18"));
    EXPECT_EQ(bar->value(), position);
    EXPECT_EQ(page->linesView()->rowCount(), 80);

    // Enter in the field looks the typed order up, as a scanner typing into it does.
    OrderReply other;
    other.id = kOrderB;
    // Set before Enter is pressed, as the lookup starts from the key press.
    backend.script(kOrderPath, {other.reply()});
    page->wideField()->setText(kOrderB);
    QTest::keyClick(page->wideField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->order() && vm->order()->tradeOrderId == kOrderB; }));
    EXPECT_EQ(page->mobileField()->text(), kOrderB) << "both layouts hold one text";
}

TEST_F(CollectionPageTest, WithoutThePermissionThePageSaysWhy) {
    // `false` is the permission to query; the rest of the view model is built as usual.
    CollectionViewModel* vm = make(false);
    open(vm);
    EXPECT_EQ(page->layout(), CollectionPage::Layout::denied);
    EXPECT_TRUE(page->findChild<EmptyState*>()->isVisible());
    EXPECT_EQ(page->findChild<EmptyState*>()->title(), kDeniedTitle);
}

TEST_F(CollectionPageTest, ThePageFollowsTheLifecycleAndHidingStopsATapRead) {
    CollectionViewModel* vm = make();
    open(vm);
    EXPECT_TRUE(vm->active()) << "made: active";
    show(vm, OrderReply{});
    // Started without waiting, because the task ends only when the reader is answered or
    // cancelled; runTask would block here. Calling the view model directly also skips the
    // confirmation.
    runDetached("tap", vm->collectWithTap());
    ASSERT_TRUE(spinUntil([&] { return reader->waiting(); }));
    settle();
    EXPECT_EQ(page->actions()->shown(), CollectionActions::Shown::tapping);

    page->lifecycleChanged(AppLifecycleState::inactive);
    EXPECT_TRUE(vm->tapping()) << "inactive is ignored";
    // Hiding has to cancel the tap, not just the drawing of it: the reader counts one cancel, and
    // the column is already empty without a settle().
    page->lifecycleChanged(AppLifecycleState::hidden);
    EXPECT_FALSE(vm->active());
    EXPECT_EQ(reader->cancels, 1);
    EXPECT_EQ(page->actions()->shown(), CollectionActions::Shown::nothing);
    page->lifecycleChanged(AppLifecycleState::resumed);
    EXPECT_TRUE(vm->active());
    // The view model outlives the page here, so it can still be asked whether the page switched it
    // off.
    window.reset();
    EXPECT_FALSE(vm->active()) << "destroyed: deactivated";
}

// ---------------------------------------------------------------------------------------------

TEST_F(CollectionPageGallery, Renders) {
    // An id from an earlier run with no order on screen gives the first picture its pending note.
    saveId(kOrderB);
    CollectionViewModel* vm = make();
    open(vm);
    shoot(QStringLiteral("collection-pending-1440"));

    // Cleared before the next make(), which would otherwise restore the id and draw the note
    // again.
    runTask(lookup->clear());
    // TearDown reaches only the view model made last, so this one is ended here.
    vm->dispose();
    vm = make();
    open(vm);
    OrderReply order;
    order.lines = 6;
    show(vm, order);
    // The copy carries the attempt and the QR content; `order` itself stays without an attempt for
    // the pictures further down.
    backend.script(kCollectPath, {OrderReply(order).attempted().collected(QStringLiteral("https://qr.alipay.com/bax08861"))});
    runTask(vm->collect(std::nullopt, QStringLiteral("alipay_qr")));
    shoot(QStringLiteral("collection-qr-1440"));
    resize({800, 600});
    shoot(QStringLiteral("collection-qr-800"));
    // 420 is below the compact limit of 440, so this picture has the dock scrolling with the
    // lines.
    resize({640, 420});
    shoot(QStringLiteral("collection-qr-640-compact"));

    resize({1440, 900});
    show(vm, OrderReply{}.paid());
    shoot(QStringLiteral("collection-complete-1440"));

    // Puts a collectable order back in place of the paid one, as the tap needs one.
    show(vm, order);
    runDetached("tap", vm->collectWithTap());
    spinUntil([&] { return reader->waiting(); });
    shoot(QStringLiteral("collection-tapping-1440"));
    // Ends the waiting read, so the buttons are back for the next picture.
    runTask(vm->cancelTap());

    resize({800, 600});
    show(vm, order);
    shoot(QStringLiteral("collection-buttons-800"));

    resize({1440, 900});
    // No reply comes back for this lookup, which gives the page a failure to show.
    backend.script(kOrderPath, {FakeReply::dropped()});
    runTask(vm->lookup(kOrderA));
    shoot(QStringLiteral("collection-failure-1440"));

    window.reset();
    // Between closing the old window and opening the new one, so the page is built at this scale.
    // At 1.6 even 1440 by 900 gets the mobile layout.
    const ScopedTextScale scale(1.6);
    open(vm, {1440, 900});
    show(vm, order);
    shoot(QStringLiteral("collection-scale-1.6"));
}
