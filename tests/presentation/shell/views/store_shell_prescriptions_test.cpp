// The pharmacy module of a live store in the shell: the prescription workbench over the
// prescription view model, built anew on each visit, F5, Ctrl+F, and the compact layout.

#include "shell_fixture.h"

#include "presentation/pharmacy/prescription_fixture.h"
#include "presentation/pharmacy/views/prescription_workbench.h"

#include <QLineEdit>

using namespace shell_testing;
using prescription_testing::detailJson;
using prescription_testing::headers;
using prescription_testing::pageOf;
using testing_support::FakeBackend;
using testing_support::FakeReply;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Drives a live store's shell against a scripted fake backend, so that the tests can count and
// inspect the page reads that reach it. Each test opens the shell with openLive, navigates to
// pharmacy and waits for the view model's loading flag to drop before it looks at anything.
// Backend scripts, client and view model are ready before a window exists, and at the end the
// window goes before the view model is disposed.
class ShellPrescriptionsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        client->setTokens(Json{{"accessToken", "a1"}, {"refreshToken", "r1"}});
        backend.script(prescription_testing::kPage, {FakeReply::data(pageOf(headers(20), 45))});
        backend.script(prescription_testing::kDetail, {FakeReply::data(detailJson())});
        prescriptions = new PrescriptionViewModel(TarnelPrescriptionRepository::create(client), prescription_testing::kStore,
                                                  prescription_testing::kTenant, backend.baseUrl());
    }
    void TearDown() override {
        // The window goes first because its workbench points at the view model; dispose() then
        // meets no page that still uses it.
        window.reset();
        if (prescriptions) {
            prescriptions->dispose();
        }
        // Gives work queued by the two steps above a few milliseconds to run before the base
        // fixture comes down.
        testing_support::spinFor(std::chrono::milliseconds(5));
        ShellTest::TearDown();
    }

    ShellWindow& openLive(QSize size = {1440, 900}) {
        StoreShellInputs inputs;
        inputs.viewModel = liveStore();
        inputs.prescriptionViewModel = prescriptions;
        return open(std::move(inputs), size);
    }
    // Looked up on each call rather than remembered, since every visit builds a new workbench;
    // null while the window holds none.
    PrescriptionWorkbench* workbench() const { return window->window.findChild<PrescriptionWorkbench*>(); }
    int pageReads() const { return backend.countOf(prescription_testing::kPage); }

    // Must stay above client, whose initializer asks it for the base URL: members are initialised
    // in the order of their declaration.
    FakeBackend backend;
    std::shared_ptr<TarnelClient> client = TarnelClient::create(backend.baseUrl(), std::chrono::seconds(3));
    QPointer<PrescriptionViewModel> prescriptions;
};

} // namespace

TEST_F(ShellPrescriptionsTest, EachVisitBuildsTheWorkbenchAnewAndLoadsPageOne) {
    ShellWindow& shell = openLive();
    EXPECT_EQ(pageReads(), 0) << "nothing is read before the module is opened";

    // The live snapshot marks pharmacy unavailable, yet the workbench stands.
    shell.shell->navigate(ModuleKey::pharmacy);
    ShellWindow::settle();
    // A QPointer turns null when the widget is destroyed, which is how the test sees later that
    // the page was not kept.
    QPointer<PrescriptionWorkbench> first = workbench();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->viewModel(), prescriptions.data());
    EXPECT_EQ(shell.part(QStringLiteral("shell-unavailable")), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !prescriptions->loading(); }));
    // Page 2 and a prescription are loaded so that the checks after leaving mean something: detail
    // must vanish and the page must fall back to 1. Only load(2) adds to the page reads, 1 + 1 =
    // 2; the prescription is read from another endpoint.
    runTask(prescriptions->load(2));
    runTask(prescriptions->read(QStringLiteral("501")));
    EXPECT_EQ(pageReads(), 2);

    shell.shell->navigate(ModuleKey::reception);
    ShellWindow::settle();
    EXPECT_TRUE(first.isNull()) << "not kept";
    EXPECT_FALSE(prescriptions->detail()) << "the prescription goes with the page";
    shell.shell->navigate(ModuleKey::pharmacy);
    ShellWindow::settle();
    ASSERT_NE(workbench(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !prescriptions->loading(); }));
    EXPECT_EQ(pageReads(), 3);
    EXPECT_EQ(prescriptions->page(), 1);
    EXPECT_EQ(backend.requestsTo(prescription_testing::kPage).back().queryValue(QStringLiteral("pageNo")),
              QStringLiteral("1"));
}

TEST_F(ShellPrescriptionsTest, RefreshReadsTheCurrentPageUnlessALoadRuns) {
    ShellWindow& shell = openLive();
    shell.shell->navigate(ModuleKey::pharmacy);
    ASSERT_TRUE(spinUntil([&] { return !prescriptions->loading(); }));
    // Page 3 differs from the page a new visit loads, so a refresh that started over at page 1
    // would show in the query.
    runTask(prescriptions->load(3));
    ASSERT_EQ(pageReads(), 2);

    press(Qt::Key_F5);
    // Loading alone is false before the refresh begins as well as after it ends, so the count has
    // to reach 3 too.
    ASSERT_TRUE(spinUntil([&] { return pageReads() == 3 && !prescriptions->loading(); }));
    EXPECT_EQ(backend.requestsTo(prescription_testing::kPage).back().queryValue(QStringLiteral("pageNo")),
              QStringLiteral("3"));

    // The reply is held back 300 ms to keep the load running while the second F5 arrives.
    backend.script(prescription_testing::kPage, {FakeReply::data(pageOf(headers(20), 45)).after(std::chrono::milliseconds(300))});
    press(Qt::Key_F5);
    ASSERT_TRUE(prescriptions->loading());
    press(Qt::Key_F5);
    ASSERT_TRUE(spinUntil([&] { return !prescriptions->loading(); }));
    EXPECT_EQ(pageReads(), 4) << "F5 during a load reads nothing more";
}

TEST_F(ShellPrescriptionsTest, CtrlFPutsTheFocusInTheReadField) {
    ShellWindow& shell = openLive();
    shell.shell->navigate(ModuleKey::pharmacy);
    ASSERT_TRUE(spinUntil([&] { return !prescriptions->loading(); }));
    auto* field = shell.part<QLineEdit>(QStringLiteral("prescription-field"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("501"));
    // Takes the focus off the field, so that only Ctrl+F can bring it back; the text set before
    // shows that the key also selects it.
    shell.shell->setFocus();
    ShellWindow::settle();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("501"));
}

TEST_F(ShellPrescriptionsTest, Gallery) {
    ShellWindow& shell = openLive({1440, 900});
    shell.shell->navigate(ModuleKey::pharmacy);
    ASSERT_TRUE(spinUntil([&] { return !prescriptions->loading(); }));
    runTask(prescriptions->read(QStringLiteral("501")));
    ShellWindow::settle();
    EXPECT_TRUE(shell.window.grab().save(kit_testing::galleryPath(QStringLiteral("shell-prescriptions-1440x900"))));
    // Below the desktop layout's minimum in both directions, 700 wide and 500 high.
    shell.resize({680, 480});
    EXPECT_FALSE(shell.shell->isDesktopLayout());
    EXPECT_TRUE(shell.window.grab().save(kit_testing::galleryPath(QStringLiteral("shell-prescriptions-compact-680x480"))));
}
