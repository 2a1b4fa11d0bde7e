// The warehouse workspace in the application: the session's view model, the warehouse-only
// workbench of an account without a store, and the page in the store shell.

#include "app_fixture.h"
#include "app_window.h"
#include "data/repositories/backend_paths.h"
#include "data/warehouse/warehouse_json.h"
#include "presentation/kit/window_keys.h"
#include "presentation/shell/views/warehouse_workbench.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"
#include "presentation/warehouse/views/warehouse_page.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace app_testing;
using testing_support::spinUntil;

namespace {

const QString kCatalog = QString::fromLatin1(BackendPath::kWarehouseCatalog);
const QString kWorkspace = QString::fromLatin1(BackendPath::kWarehouseWorkspace);

// Scripts the catalogue and workspace replies before any application exists, so the first read of
// either finds an answer. A test that needs other data scripts the same path again before it signs
// in.
class MovikAppWarehouse : public MovikAppTest {
protected:
    void SetUp() override {
        MovikAppTest::SetUp();
        backend.script(kCatalog, {FakeReply::data(warehouse_json::catalog())});
        backend.script(kWorkspace, {FakeReply::data(warehouse_json::workspace())});
    }
    // Searches below whatever widget is home, so it serves the store shell and the workbench
    // alike. The result is null while no warehouse page is built, and it must be asked for again
    // after navigation, since the page is rebuilt.
    WarehousePage* page() const { return app->homeWidget()->findChild<WarehousePage*>(); }
};

using MovikAppWarehouseGallery = WindowedApp<MovikAppWarehouse>;

} // namespace

TEST_F(MovikAppWarehouse, AnAccountWithoutAStoreWorksInTheWarehouseWorkbench) {
    start();
    // No stores, but the warehouse permission: the home is the workbench instead of the store
    // chooser.
    signIn({QStringLiteral("movik:warehouse:query")}, 0);
    ASSERT_EQ(app->home(), MovikApp::Home::warehouseWorkbench);
    ASSERT_NE(home<WarehouseWorkbench>(), nullptr);
    ASSERT_NE(page(), nullptr);
    QPointer<WarehouseViewModel> vm = state().warehouse();
    ASSERT_FALSE(vm.isNull());
    // The page must use the session's own view model, not one it made itself; otherwise the state
    // and the page would load separately.
    EXPECT_EQ(page()->viewModel(), vm.data());
    EXPECT_TRUE(backend.waitForRequests(kCatalog, 1)) << "the page starts the view model";

    state().logout();
    settle();
    EXPECT_EQ(app->home(), MovikApp::Home::login);
    EXPECT_EQ(state().warehouse(), nullptr);
    // The state has dropped its pointer already, while the object itself may be deleted a little
    // later, so its end is waited for.
    EXPECT_TRUE(spinUntil([&] { return vm.isNull(); })) << "the session's view model is disposed";

    // Without the permission the same account gets the chooser and no view model.
    signIn({QStringLiteral("movik:cashier:query")}, 0);
    EXPECT_EQ(app->home(), MovikApp::Home::storeChooser);
    EXPECT_EQ(state().warehouse(), nullptr);
}

TEST_F(MovikAppWarehouse, TheShellBuildsThePageAnewOnEachVisitAndF5ReadsTheCatalogAgain) {
    start();
    signIn({QStringLiteral("*:*:*")}, 1);
    ASSERT_EQ(app->home(), MovikApp::Home::storeShell);
    ASSERT_NE(state().warehouse(), nullptr);
    EXPECT_EQ(home<StoreShell>()->inputs().warehouseViewModel, state().warehouse());
    // Signing in makes the view model but reads nothing; the first catalogue request comes from
    // the page when it is opened below.
    EXPECT_EQ(backend.countOf(kCatalog), 0) << "the composition root does not start it";

    home<StoreShell>()->navigate(ModuleKey::warehouse);
    settle();
    // The QPointer turns null when this page is destroyed, which is how the test later proves that
    // leaving the module does not keep it.
    QPointer<WarehousePage> first = page();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(backend.waitForRequests(kCatalog, 1));
    // The first read must be over before F5 is pressed, so that the second request can only come
    // from the key.
    ASSERT_TRUE(spinUntil([&] { return !state().warehouse()->loading(); }));

    // The window is not activated in this test, so there may be no focus widget; the home widget
    // then takes the key.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : app->homeWidget();
    QTest::keyClick(target, Qt::Key_F5);
    EXPECT_TRUE(backend.waitForRequests(kCatalog, 2)) << "F5 reads the catalog again";
    ASSERT_TRUE(spinUntil([&] { return !state().warehouse()->loading(); }));

    // Leaving for another module and coming back is what should destroy the first page and build a
    // second.
    home<StoreShell>()->navigate(ModuleKey::reception);
    settle();
    home<StoreShell>()->navigate(ModuleKey::warehouse);
    settle();
    EXPECT_TRUE(spinUntil([&] { return first.isNull(); })) << "the page is not kept";
    ASSERT_NE(page(), nullptr);
    // Three reads in all: the first visit, F5, and the second visit. The view model is the same
    // throughout, so a new page starts it again.
    EXPECT_TRUE(backend.waitForRequests(kCatalog, 3));
}

TEST_F(MovikAppWarehouseGallery, ShellAndWorkbench) {
    // Three documents that differ in type or status, so the pictures show more than one kind of
    // row. Scripted before the sign-in, ahead of any read of the workspace.
    backend.script(kWorkspace, {FakeReply::data(warehouse_json::workspace(Json::array(
                                   {warehouse_json::document("D-1"), warehouse_json::document("D-2", "MOVE"),
                                    warehouse_json::document("D-3", "RETURN", "SUBMITTED")})))});
    openWindow();
    signIn({QStringLiteral("*:*:*")}, 1);
    home<StoreShell>()->navigate(ModuleKey::warehouse);
    ASSERT_TRUE(spinUntil([&] { return state().warehouse()->catalog().has_value(); }));
    // Runs the selection to its end, so the pictures are not taken halfway through it.
    testing_support::runTask(state().warehouse()->selectWarehouse(QStringLiteral("W-1")));
    shoot(QStringLiteral("app-warehouse-shell-1440x900"), {1440, 900});
    shoot(QStringLiteral("app-warehouse-shell-760x600"), {760, 600});
    state().logout();
    settle();

    signIn({QStringLiteral("movik:warehouse:query")}, 0);
    // The sign-out disposed the earlier view model, so the new session's catalogue has to be
    // awaited afresh. The null test guards the call while no view model exists.
    ASSERT_TRUE(spinUntil([&] { return state().warehouse() && state().warehouse()->catalog().has_value(); }));
    shoot(QStringLiteral("app-warehouse-workbench-1440x900"), {1440, 900});
}

namespace {

using MovikAppWarehouseInWindow = WindowedApp<MovikAppWarehouse>;

} // namespace

// A warehouse-only account registers an exception by keys: once the document has been read again
// the focus is in the reason, emptied, inside the workbench (not on the exception again, not on
// 退出); one more Enter sends nothing.
TEST_F(MovikAppWarehouseInWindow, TheWorkbenchKeepsTheFocusInTheReasonAfterAnException) {
    const QString kDocument = QString::fromLatin1(BackendPath::kWarehouseDocument);
    const QString kAction = QString::fromLatin1(BackendPath::kWarehouseAction);
    backend.script(kCatalog, {FakeReply::data(warehouse_json::catalog(Json{{"operate", true}}))});
    // Version 2 answers the first opening and version 3 the reading after the action. The changed
    // number is how the test later knows that the second reply has been taken in.
    backend.script(kDocument, {FakeReply::data(warehouse_json::documentDetail(warehouse_json::document("3103", "SHIP", "READY", 2))),
                               FakeReply::data(warehouse_json::documentDetail(warehouse_json::document("3103", "SHIP", "READY", 3)))});
    backend.script(kAction, {FakeReply::data(nullptr)});
    openWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    signIn({QStringLiteral("movik:warehouse:query")}, 0);
    ASSERT_NE(home<WarehouseWorkbench>(), nullptr);
    WarehouseViewModel* vm = state().warehouse();
    ASSERT_TRUE(spinUntil([&] { return vm->catalog().has_value() && !vm->loading(); }));
    testing_support::runTask(vm->selectWarehouse(QStringLiteral("W-1")));
    testing_support::runTask(vm->open(QStringLiteral("3103")));
    settle();

    // This pointer is used again after the document has been read anew, so the page must keep the
    // same field and not rebuild it.
    QPlainTextEdit* reason = page()->reasonField();
    reason->setFocus(Qt::TabFocusReason);
    reason->setPlainText(QStringLiteral("外箱破损"));
    auto* exception = page()->findChild<QWidget*>(QStringLiteral("warehouse-exception"));
    ASSERT_NE(exception, nullptr);
    // Moves the focus off the reason, so finding it there at the end proves that the page brought
    // it back.
    exception->setFocus(Qt::TabFocusReason);
    kit_testing::ManualSteadyClock steady; // a person's keys, a person's pace apart
    kit_testing::personKey(steady, Qt::Key_Return);
    // Each condition closes a gap: the action was sent once, nothing is still running, and the
    // detail shown is the reread one. `detail()` is tested before it is dereferenced because it
    // can be empty.
    ASSERT_TRUE(spinUntil([&] {
        return backend.countOf(kAction) == 1 && !vm->busy() && !vm->loading() && vm->detail() &&
               vm->detail()->document.version == 3;
    }));
    settle();
    // On failure the message names the widget that has the focus instead, or says that nothing has
    // it.
    EXPECT_TRUE(reason->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                                     : std::string("(nothing)"));
    EXPECT_TRUE(reason->toPlainText().isEmpty());
    kit_testing::personKey(steady, Qt::Key_Return);
    // A request that must not come cannot be waited for, so the loop runs for 100 ms to let a
    // wrong one arrive before the count is checked.
    testing_support::spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(backend.countOf(kAction), 1);
}
