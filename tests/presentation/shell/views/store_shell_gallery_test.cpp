// Renders the store shell to PNG files under <build>/gallery/ for a person to look at:
// `tests_presentation --gtest_filter='StoreShellGallery*'`.

#include "shell_fixture.h"

#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/store_navigation.h"

using namespace shell_testing;

namespace {

// Brings the store shell into chosen states and saves a picture of each for a person to judge; for
// those pictures the tests check little more than that the file was written. Each picture shows
// what the steps before it left behind, so their order matters. Settling before the grab lets
// queued layouts and deletions into the picture. The paint test differs: it reads the pixels back
// and fails on a page that is drawn blank.
void shootWindow(ShellWindow& shell, const QString& name) {
    ShellWindow::settle();
    EXPECT_TRUE(shell.window.grab().save(kit_testing::galleryPath(name))) << name.toStdString();
}

class StoreShellGallery : public ShellTest {};
class StoreShellPaint : public ShellTest {};

} // namespace

TEST_F(StoreShellGallery, ExperienceShellAtBothSizes) {
    StoreViewModel* vm = experienceStore();
    ShellWindow& shell = open(vm, {1440, 900});
    shootWindow(shell, QStringLiteral("shell-experience-1440x900"));
    vm->holdCart(); // an empty cart: the refusal is the shell's message
    shootWindow(shell, QStringLiteral("shell-experience-message-1440x900"));
    // Removes the message so that it does not show in the smaller picture.
    vm->clearMessage();
    shell.resize({760, 600});
    shootWindow(shell, QStringLiteral("shell-experience-760x600"));
}

TEST_F(StoreShellGallery, CompactShellWithItsDrawer) {
    ScopedTextScale large(1.6);
    StoreViewModel* vm = experienceStore();
    vm->navigate(ModuleKey::orders);
    ShellWindow& shell = open(vm, {760, 600});
    shootWindow(shell, QStringLiteral("shell-experience-compact-760x600"));
    shell.shell->openMenu();
    // settle() runs only what is already due, so a timed wait lets the drawer finish opening.
    QTest::qWait(260);
    shootWindow(shell, QStringLiteral("shell-experience-compact-drawer-760x600"));
}

TEST_F(StoreShellGallery, LiveShellStates) {
    StoreViewModel* vm = liveStore();
    vm->navigate(ModuleKey::catalog);
    ShellWindow& shell = open(vm, {1280, 800});
    shootWindow(shell, QStringLiteral("shell-live-unavailable-1280x800"));
    shop->failure = std::make_exception_ptr(AppFailure(QStringLiteral("连接主站超时，请检查网络后重试。")));
    // The shop reads its failure as a load starts, so it is set before this call and cleared
    // before the next one.
    testing_support::runTask(vm->initialize());
    shootWindow(shell, QStringLiteral("shell-live-load-failure-1280x800"));
    shell.shell->rail()->toggleButton()->click();
    vm->navigate(ModuleKey::warehouse);
    shop->failure = nullptr;
    testing_support::runTask(vm->initialize());
    shootWindow(shell, QStringLiteral("shell-live-rail-expanded-1280x800"));
}

TEST_F(StoreShellGallery, ExperienceShellOnEveryModule) {
    StoreViewModel* vm = experienceStore();
    ShellWindow& shell = open(vm, {1440, 900});
    const auto shootAll = [&](const QString& suffix) {
        for (ModuleKey module : kModuleKeys) {
            shell.shell->navigate(module);
            shootWindow(shell, QStringLiteral("shell-module-%1-%2").arg(name(module), suffix));
        }
    };
    shootAll(QStringLiteral("1440x900"));
    shell.resize({760, 600});
    shootAll(QStringLiteral("760x600"));
    // The scale changes after the shell and its pages exist, so this round also covers pages
    // adapting to larger text.
    ScopedTextScale large(1.6);
    shell.resize({1080, 760});
    shootAll(QStringLiteral("compact-1080x760"));
}

// A page that rebuilds itself for a new size is drawn when the resize reaches it during a grab
// of the window (the shell delivers a hidden page's pending resize as it is first painted).
TEST_F(StoreShellPaint, PagesRebuiltForANewSizeAreDrawnOnTheirFirstGrab) {
    StoreViewModel* vm = experienceStore();
    ShellWindow& shell = open(vm, {1440, 900});
    // Builds and paints each page at the first size; without this pass the pages would have
    // nothing to rebuild later.
    for (ModuleKey module : kModuleKeys) {
        shell.shell->navigate(module);
        ShellWindow::settle();
        (void)shell.window.grab();
    }
    ScopedTextScale large(1.6);
    shell.resize({1080, 760});
    ShellWindow::settle();
    for (ModuleKey module : {ModuleKey::pharmacy, ModuleKey::cashier}) {
        shell.shell->navigate(module);
        ShellWindow::settle();
        QWidget* page = shell.shell->workspace()->currentPage();
        ASSERT_TRUE(page);
        const QImage picture = shell.window.grab().toImage();
        // Limits the sample to the page itself, since the colours of the rail around it could hide
        // a blank page.
        const QRect area(page->mapTo(&shell.window, QPoint(0, 0)), page->size());
        QSet<QRgb> colours;
        // Every seventh pixel both ways is enough: a page left as plain background gives one
        // colour, far below the more than 8 required.
        for (int y = area.top(); y < area.bottom(); y += 7) {
            for (int x = area.left(); x < area.right(); x += 7) {
                colours.insert(picture.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 8) << name(module).toStdString() << " is drawn blank";
    }
}
