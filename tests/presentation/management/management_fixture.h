#pragma once

// The store pages' tests: a page inside a window like the application's (with a sheet host over
// its content) at a chosen size, on the experience shop or a scripted live store.

#include "presentation/shell/store_fixture.h"
#include "presentation/kit/shell_stand_in.h"
#include "presentation/shell/views/shell_fixture.h"

#include "core/foundation/money.h"
#include "presentation/shared/sheet_host.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

namespace management_testing {

using shell_testing::ShellWindow;

// One page in a window with a sheet host, as the shell's pages stand: in a focus scope, with a
// stand-in for the shell's search button where the focus would land when it fell out of the page.
class PageWindow {
public:
    PageWindow(std::function<QWidget*()> make, QSize size) {
        window.setAttribute(Qt::WA_QuitOnClose, false);
        content = new QWidget(&window);
        shell.emplace(content);
        page = make();
        page->setParent(shell->scope());
        shell->pageColumn()->addWidget(page);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content);
        SheetHost::install(content);
        window.resize(size);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        ShellWindow::settle();
    }

    void resize(QSize size) {
        window.resize(size);
        ShellWindow::settle();
    }

    // The open sheet on top, or null.
    Sheet* sheet() const {
        SheetHost* host = SheetHost::find(page);
        return host ? host->top() : nullptr;
    }

    template <typename T = QWidget>
    T* part(const QString& name) const {
        return window.findChild<T*>(name);
    }

    void shoot(const QString& name) {
        ShellWindow::settle();
        EXPECT_TRUE(window.grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }

    QWidget window;
    QWidget* content = nullptr;
    std::optional<kit_testing::ShellStandIn> shell;
    QPointer<QWidget> page;
};

// The text a widget shows: a label's, an amount's, a pill's or a note's.
QString shownText(const QWidget* widget);

// The texts of the named children of `root` that are not hidden themselves, in the order they
// were made.
QStringList textsOf(const QWidget* root, const QString& name);

// Types `text` into `target` one character at a time, as a keyboard or a scanner does (also
// characters QTest's key table does not know).
void typeText(QWidget* target, const QString& text);

// Clicks a button and lets what it started run.
void click(QAbstractButton* button);

class PageTest : public shell_testing::ShellTest {
protected:
    void TearDown() override {
        pageWindow.reset();
        ShellTest::TearDown();
    }

    template <typename Page>
    Page* show(std::function<Page*()> make, QSize size = {1440, 900}) {
        pageWindow = std::make_unique<PageWindow>([make] { return make(); }, size);
        return static_cast<Page*>(pageWindow->page.data());
    }

    // A live store whose snapshot is `snapshot` (with the live store's unavailable modules).
    StoreViewModel* liveStoreWith(std::shared_ptr<StoreSnapshot> snapshot) {
        snapshot->unavailable = shell_testing::liveSnapshot()->unavailable;
        shop->next = std::move(snapshot);
        return liveStore();
    }

    // An experience store on `fakeShop` (whose commands a test can hold or fail), loaded with
    // `snapshot`.
    StoreViewModel* experienceStoreWith(StoreSnapshotPtr snapshot) {
        fakeShop->next = std::move(snapshot);
        const SessionPtr session = ExperienceShopRepository::session();
        auto* vm = new StoreViewModel(fakeShop, fakeShop, session, session->stores().first(), clock);
        models.append(vm);
        testing_support::runTask(vm->initialize());
        return vm;
    }

    std::shared_ptr<FakeShop> fakeShop = std::make_shared<FakeShop>();
    std::unique_ptr<PageWindow> pageWindow;
};

} // namespace management_testing
