// The payment verification page on its view model, offscreen: the restored id and the edited
// field, the input closed during a read, the result cases, and the two layouts.
#include "payment_fixture.h"

#include "core/foundation/money.h"
#include "presentation/cashier/views/payment_verification_page.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace payment_testing;
using testing_support::runTask;
using testing_support::spinFor;
using testing_support::spinUntil;

namespace {

// The brand theme on the application for one test.
class ScopedTheme {
public:
    // The initialiser list saves font, palette and style sheet before the theme replaces them.
    // They belong to the one QApplication, so without the restore the theme would carry over into
    // later tests of the process.
    ScopedTheme() : font_(QApplication::font()), palette_(QApplication::palette()), styleSheet_(qApp->styleSheet()) {
        Brand::apply(*qApp);
    }
    ~ScopedTheme() {
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }

private:
    QFont font_;
    QPalette palette_;
    QString styleSheet_;
};

// Adds the page to the payment fixture. Tests drive either the widgets or the view model and then
// read what the page shows.
class PaymentPageTest : public PaymentFixture {
protected:
    void TearDown() override {
        // The page goes first, while its view model still exists, because closing the page
        // deactivates the view model. The base class disposes that afterwards.
        page.reset();
        PaymentFixture::TearDown();
    }

    // To open a page again, reset the old one first. The assignment builds the new page before it
    // destroys the old one, whose end would then deactivate the view model under the new page.
    PaymentVerificationPage& open(PaymentViewModel* vm, QSize size = {900, 760}) {
        page = std::make_unique<PaymentVerificationPage>(vm);
        page->resize(size);
        page->show();
        settle();
        return *page;
    }
    void settle() {
        // Handling events can post new ones, for instance for layout, so a single pass may not
        // bring the page to rest.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // Fails only if the picture cannot be saved; it is not compared with anything.
    void shoot(const QString& name, QSize size) {
        page->resize(size);
        settle();
        settle();
        EXPECT_TRUE(page->grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }

    // Declared before the page, so the theme is in place when the page is built and is taken off
    // after the page has gone.
    ScopedTheme theme;
    std::unique_ptr<PaymentVerificationPage> page;
};

} // namespace

TEST_F(PaymentPageTest, ARestoredIdFillsTheUntouchedFieldAndReadsNothing) {
    // The first view model is made just to get a lookup store to save into. The second reads the
    // same folder, as after a restart.
    make()->dispose();
    runTask(lookup->save(kId));
    PaymentViewModel* vm = make();
    open(vm);
    EXPECT_TRUE(vm->active()) << "shown: the view model is in the foreground";
    EXPECT_EQ(page->idField()->objectName(), QStringLiteral("payment-id-input"));
    EXPECT_TRUE(page->idField()->text().isEmpty());

    // The task runs up to its first wait at the call, so the restoring state can be checked before
    // runTask() lets it finish.
    QCoro::Task<void> restoring = vm->initialize();
    EXPECT_EQ(page->shown(), PaymentVerificationPage::Shown::empty);
    EXPECT_EQ(page->emptyTitle(), QStringLiteral("读取上次查证记录"));
    EXPECT_FALSE(page->idField()->isEnabled());
    EXPECT_FALSE(page->verifyButton()->isEnabled());
    runTask(std::move(restoring));

    EXPECT_EQ(page->idField()->text(), kId);
    EXPECT_FALSE(page->edited());
    EXPECT_EQ(page->emptyTitle(), QStringLiteral("输入支付单 ID 开始查证"));
    EXPECT_EQ(page->emptyText(), QStringLiteral("已恢复上次支付单 ID，请重新查证当前状态。"));
    EXPECT_TRUE(page->idField()->isEnabled());
    // Time for an unwanted automatic read to show up: restoring fills in the id but must not query
    // it.
    spinFor(20ms);
    EXPECT_EQ(reads(), 0);

    backend.script(kPayPath, {FakeReply::data(payOrder(10))});
    page->verifyButton()->click();
    ASSERT_TRUE(spinUntil([&] { return page->shown() == PaymentVerificationPage::Shown::order; }));
    EXPECT_EQ(reads(), 1);
}

TEST_F(PaymentPageTest, AFieldTheCashierEditedIsNeverFilledIn) {
    make()->dispose();
    runTask(lookup->save(kId));
    PaymentViewModel* vm = make();
    open(vm);
    page->idField()->setFocus();
    // QLineEdit reports typing as an edit, but not clear(). The field ends up empty and still
    // counts as edited, so the page cannot go by its text alone.
    QTest::keyClicks(page->idField(), QStringLiteral("12"));
    page->idField()->clear();
    QTest::keyClick(page->idField(), Qt::Key_Backspace);
    EXPECT_TRUE(page->edited());
    runTask(vm->initialize());
    EXPECT_EQ(vm->inputId(), kId);
    EXPECT_TRUE(page->idField()->text().isEmpty()) << "typed and cleared: the restore does not fill it";
}

TEST_F(PaymentPageTest, EnterVerifiesAndTheReadsAreCountedUntilTheSeriesEnds) {
    PaymentViewModel* vm = make();
    open(vm);
    backend.script(kPayPath, {FakeReply::data(payOrder(0)).after(40ms)});
    QStringList progress;
    QStringList hintsBetweenReads;
    // Connected after open(), so it runs behind any slot connected there: Qt calls them in the
    // order of connection. The page can thus be read as already redrawn.
    QObject::connect(vm, &PaymentViewModel::changed, page.get(), [&] {
        // True in the pauses of a series, after the first and the second read. The third read ends
        // the series, so two hints are collected.
        if (!vm->reading() && vm->readCount() < 3) {
            hintsBetweenReads << page->hintText();
        }
        if (page->shown() == PaymentVerificationPage::Shown::reading) {
            EXPECT_FALSE(page->idField()->isEnabled());
            EXPECT_TRUE(page->verifyButton()->showsSpinner());
            // The signal can come several times during one read, so a text is kept only when it
            // differs from the last.
            if (progress.isEmpty() || progress.last() != page->readingText()) {
                progress << page->readingText();
            }
        }
    });

    page->idField()->setFocus();
    QTest::keyClicks(page->idField(), kId);
    QTest::keyClick(page->idField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return vm->readCount() == 3 && !vm->reading(); }));

    EXPECT_EQ(progress.mid(progress.size() - 3),
              (QStringList{QStringLiteral("正在核实原单 · 第 1 次"), QStringLiteral("正在核实原单 · 第 2 次"),
                           QStringLiteral("正在核实原单 · 第 3 次")}));
    EXPECT_EQ(page->shown(), PaymentVerificationPage::Shown::order);
    EXPECT_EQ(page->statusText(), QStringLiteral("等待支付"));
    EXPECT_EQ(page->hintText(), QStringLiteral("本轮查证已结束，仍待支付；可再次查证原单。"));
    EXPECT_TRUE(page->idField()->isEnabled());
    // Qt takes the focus from a widget that is disabled, as the field is during each read, so the
    // page has to give it back.
    EXPECT_TRUE(page->idField()->hasFocus()) << "the keyboard stays in the field";

    EXPECT_EQ(hintsBetweenReads, QStringList(2, QStringLiteral("稍后自动查证，最多 3 次。已扣款请勿重复收款。")));

    // Again: a new series of up to three reads.
    page->verifyButton()->click();
    ASSERT_TRUE(spinUntil([&] { return vm->readCount() == 3 && !vm->reading(); }));
    EXPECT_EQ(reads(), 12);
}

TEST_F(PaymentPageTest, EachStatusHasItsPillColourAndHint) {
    PaymentViewModel* vm = make();
    open(vm);
    // Status 0 is covered by the series test above. 40 stands for a status the page does not know:
    // it shows the number and sends the cashier to the main site.
    const struct {
        qint64 status;
        QString label;
        QColor pill;
        QString hint;
    } cases[] = {
        {10, QStringLiteral("支付成功"), KitColors::success(), QStringLiteral("支付与门店结算分别核实；退款状态请结合已退金额核对。")},
        {20, QStringLiteral("发生退款"), KitColors::amber(), QStringLiteral("支付与门店结算分别核实；退款状态请结合已退金额核对。")},
        {30, QStringLiteral("支付关闭"), KitColors::amber(), QString()},
        {40, QStringLiteral("未知状态（40）"), KitColors::amber(), QStringLiteral("状态暂不支持，请在主站核对原单。")},
    };
    for (const auto& c : cases) {
        backend.script(kPayPath, {FakeReply::data(payOrder(c.status))});
        runTask(vm->verify(kId));
        ASSERT_EQ(page->shown(), PaymentVerificationPage::Shown::order) << c.status;
        EXPECT_EQ(page->statusText(), c.label);
        EXPECT_EQ(page->findChild<StatusPill*>(QStringLiteral("payment-status"))->color(), c.pill) << c.status;
        EXPECT_EQ(page->hintText(), c.hint) << c.status;
    }
    // The rows still show the last case, status 40; the fields other than the status are the same
    // in all cases.
    const QStringList rows = page->rowTexts();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0], QStringLiteral("支付单 ID: ") + kId);
    EXPECT_EQ(rows[6], QStringLiteral("已退金额: ¥0.00"));
    // The expected text is built from the local time with the same helpers, so the check holds in
    // whatever zone the test runs.
    EXPECT_EQ(rows[7], QStringLiteral("支付时间: ") + dayKey(QDateTime::fromMSecsSinceEpoch(1772415000000LL)) +
                           QLatin1Char(' ') + clockText(QDateTime::fromMSecsSinceEpoch(1772415000000LL)));

    // A missing key and a JSON null must look alike: both give a dash. The refund of 0 is a real
    // amount and stays ¥0.00.
    Json bare = payOrder(10);
    bare.erase("channelCode");
    bare["channelOrderNo"] = nullptr;
    bare.erase("successTime");
    backend.script(kPayPath, {FakeReply::data(bare)});
    runTask(vm->verify(kId));
    EXPECT_EQ(page->rowTexts().mid(4), (QStringList{QStringLiteral("支付渠道: —"), QStringLiteral("渠道流水: —"),
                                                   QStringLiteral("已退金额: ¥0.00"), QStringLiteral("支付时间: —")}));
}

TEST_F(PaymentPageTest, AFailureShowsTheOriginalIdAndTheNoDoubleChargeLine) {
    // The id cannot be stored here, yet the read goes ahead. The storage notice and the error of
    // the read are shown side by side, neither hiding the other.
    PaymentViewModel* vm = make(true, unwritableFolder());
    open(vm);
    // A successful reply with null data means that no such order was found.
    backend.script(kPayPath, {FakeReply::data(nullptr)});
    runTask(vm->verify(kId));
    EXPECT_EQ(page->shown(), PaymentVerificationPage::Shown::error);
    EXPECT_EQ(page->errorText(), QStringLiteral("未查到支付单，请核对 ID 与企业。"));
    EXPECT_EQ(page->noticeText(), QStringLiteral("无法保存查证记录，退出前请记下原支付单 ID。"));
    auto* original = page->findChild<QWidget*>(QStringLiteral("payment-original-id"));
    ASSERT_NE(original, nullptr);
    EXPECT_TRUE(original->isVisible());
    EXPECT_EQ(original->accessibleName(), kId);
}

TEST_F(PaymentPageTest, GoingAwayDeactivatesAndADeniedPageShowsOnlyWhy) {
    PaymentViewModel* vm = make();
    open(vm);
    backend.script(kPayPath, {FakeReply::data(payOrder(10)).after(200ms)});
    QCoro::Task<void> verifying = vm->verify(kId);
    // Makes sure the read is under way, so closing the page interrupts it and does not merely come
    // before it.
    ASSERT_TRUE(backend.waitForRequests(kPayPath, 1));
    page.reset();
    EXPECT_FALSE(vm->active());
    EXPECT_EQ(vm->error(), QStringLiteral("查证已中断，请重新核实原单。"));
    // Lets the interrupted task end before the page is opened again. The error is kept in the view
    // model, so the new page shows it straight away.
    runTask(std::move(verifying));

    // A 403 withdraws the permission: the page turns to its no-permission state.
    open(vm);
    EXPECT_EQ(page->shown(), PaymentVerificationPage::Shown::error);
    backend.script(kPayPath, {FakeReply::raw(403, "{}")});
    runTask(vm->verify(kId));
    EXPECT_EQ(page->shown(), PaymentVerificationPage::Shown::denied);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("payment-denied"))->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("payment-main"))->isVisible());
}

TEST_F(PaymentPageTest, TheButtonStandsBesideTheFieldFrom540AndNormalText) {
    // Both limits are included: a width of 540 and a text scale of 1.5. Above that scale no width
    // helps, as 2000 at 1.6 shows. The order rows follow the same pattern from 320.
    EXPECT_FALSE(PaymentVerificationPage::inputFitsOneLine(539, 1.0));
    EXPECT_TRUE(PaymentVerificationPage::inputFitsOneLine(540, 1.0));
    EXPECT_TRUE(PaymentVerificationPage::inputFitsOneLine(540, 1.5));
    EXPECT_FALSE(PaymentVerificationPage::inputFitsOneLine(2000, 1.6));
    EXPECT_FALSE(PaymentVerificationPage::rowsFitSideBySide(319, 1.0));
    EXPECT_TRUE(PaymentVerificationPage::rowsFitSideBySide(320, 1.0));
    EXPECT_FALSE(PaymentVerificationPage::rowsFitSideBySide(2000, 1.6));

    // On the page: the row the field stands in is what decides.
    PaymentViewModel* vm = make();
    open(vm, {900, 700});
    auto* row = page->findChild<QWidget*>(QStringLiteral("payment-input-row"));
    // The width the page takes up around the row. Adding it back gives the row an exact width:
    // with 60 px around it, a page of 599 makes a row of 539.
    const int chrome = page->width() - row->width();
    page->resize(539 + chrome, 700);
    settle();
    EXPECT_EQ(row->width(), 539);
    EXPECT_FALSE(page->inputOnOneLine());
    // Stacked: the button stands under the field and is as wide as the row. Side by side, it
    // begins above the field's lower edge and to the right of it.
    EXPECT_GT(page->verifyButton()->y(), page->idField()->y());
    EXPECT_EQ(page->verifyButton()->width(), row->width());
    page->resize(540 + chrome, 700);
    settle();
    EXPECT_TRUE(page->inputOnOneLine());
    EXPECT_LT(page->verifyButton()->y(), page->idField()->geometry().bottom());
    EXPECT_GT(page->verifyButton()->x(), page->idField()->geometry().right());
}

// Saves pictures for people to look at: a restored id, then a paid order in a wide and a narrow
// window.
TEST_F(PaymentPageTest, Gallery) {
    make()->dispose();
    runTask(lookup->save(kId));
    PaymentViewModel* vm = make();
    open(vm);
    runTask(vm->initialize());
    shoot(QStringLiteral("payment-restored-900x700"), {900, 700});

    Json paid = payOrder(10);
    // Long numbers, to show how the rows cope with them, above all at a width of 520.
    paid["merchantOrderId"] = "M-20260302-0007-MOVIK-STORE-0012-CASHIER-RECEIPT-000000000001";
    paid["channelOrderNo"] = "42000012342026030200071234567890123456789012345678";
    backend.script(kPayPath, {FakeReply::data(paid)});
    runTask(vm->verify(kId));
    shoot(QStringLiteral("payment-paid-900x700"), {900, 700});
    shoot(QStringLiteral("payment-paid-520x760"), {520, 760});
}

TEST_F(PaymentPageTest, LeavingTheForegroundCutsAReadAndReturningDoesNotResumeIt) {
    PaymentViewModel* vm = make();
    open(vm);
    backend.script(kPayPath, {FakeReply::data(payOrder(10)).after(200ms)});
    QCoro::Task<void> verifying = vm->verify(kId);
    ASSERT_TRUE(backend.waitForRequests(kPayPath, 1));

    // Here the page stays open and only the application leaves the foreground, which must cut the
    // read just as closing the page does.
    page->lifecycleChanged(AppLifecycleState::inactive);
    EXPECT_FALSE(vm->active());
    EXPECT_EQ(page->shown(), PaymentVerificationPage::Shown::error) << "redrawn at once";
    EXPECT_EQ(page->errorText(), QStringLiteral("查证已中断，请重新核实原单。"));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("payment-original-id"))->isVisible());

    page->lifecycleChanged(AppLifecycleState::resumed);
    EXPECT_TRUE(vm->active());
    // The reply comes after the view model is active again. It must still be dropped, because it
    // belongs to the read that was cut, and no second request may have been sent.
    runTask(std::move(verifying));
    EXPECT_EQ(page->shown(), PaymentVerificationPage::Shown::error) << "the late reply is dropped";
    EXPECT_EQ(reads(), 1);
}
