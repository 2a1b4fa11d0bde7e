// The whole application in one process, offscreen: the engine layer with its two plug-ins over a
// host-like window, the application's start-up with MovikApp and real widgets. It starts on the
// login page, enters the experience store, moves through the modules with Ctrl+1..6 and closes
// the window with the frame's close button.

#include "app_fixture.h"

#include "core/desktop/desktop_frame.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "support/temporary_home.h"
#include "vellum/display_plugin.h"
#include "vellum/engine.h"
#include "vellum/window_manager_plugin.h"

using namespace app_testing;
using testing_support::spinUntil;

namespace {

// The host's window as far as the application sees it: a hidden top-level whose child is the
// engine's view and whose events reach the engine's window hooks first.
class HostWindow : public QWidget {
public:
    HostWindow() {
        setAttribute(Qt::WA_QuitOnClose, false);
        view = new QWidget(this);
        resize(800, 600);
    }
    QWidget* view;
    Engine* engine = nullptr;

protected:
    bool event(QEvent* event) override {
        if (engine != nullptr && engine->handleTopLevelWindowEvent(this, event)) {
            return true;
        }
        if (event->type() == QEvent::Resize) {
            view->setGeometry(rect());
        }
        return QWidget::event(event);
    }
};

QPointer<MovikApp> started;

// The module's entry point, as the engine calls it.
void entryPoint(Engine* engine) {
    started = startMovikApp(engine);
}

class MovikAppEndToEnd : public kit_testing::ThemedTest {
protected:
    void TearDown() override {
        DesktopWindowNative::install(nullptr);
        ThemedTest::TearDown();
    }

private:
    // The remembered-organisation database goes to a home of this test.
    testing_support::TemporaryHome home_;
};

} // namespace

TEST_F(MovikAppEndToEnd, StartsEntersTheExperienceStoreSwitchesModulesAndCloses) {
    auto window = std::make_unique<HostWindow>();
    auto engine = std::make_unique<Engine>(EngineProject(QStringLiteral("data")), &entryPoint, window->view);
    window->engine = engine.get();
    DisplayPluginRegisterWithRegistrar(engine->registrarForPlugin(QString::fromLatin1(kDisplayPluginName)));
    WindowManagerPluginRegisterWithRegistrar(engine->registrarForPlugin(QString::fromLatin1(kWindowManagerPluginName)));
    engine->runQueued();

    // Start: the window is shown after its first frame, frameless and titled, on the login page.
    ASSERT_TRUE(spinUntil([&] { return !started.isNull() && window->isVisible(); }));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("棠栖 · 门店工作台"));
    EXPECT_TRUE(started->frame()->hasChrome());
    ASSERT_EQ(started->home(), MovikApp::Home::login);
    auto* login = qobject_cast<LoginPage*>(started->homeWidget());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(started->frame()->isAncestorOf(login)) << "every screen lies inside the frame";

    // The experience store: straight into its shell.
    QTest::mouseClick(login->experienceButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return started->home() == MovikApp::Home::storeShell; }));
    auto* shell = qobject_cast<StoreShell*>(started->homeWidget());
    ASSERT_NE(shell, nullptr);
    StoreViewModel* store = shell->viewModel();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->isExperience());
    EXPECT_TRUE(started->frame()->signedIn());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(spinUntil([&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == shell || shell->isAncestorOf(focused));
    }));

    // Ctrl+1..6 through the window, as typed.
    const std::vector<std::pair<Qt::Key, ModuleKey>> digits{
        {Qt::Key_2, ModuleKey::reception}, {Qt::Key_3, ModuleKey::appointments}, {Qt::Key_4, ModuleKey::customers},
        {Qt::Key_5, ModuleKey::pharmacy},  {Qt::Key_6, ModuleKey::orders},       {Qt::Key_1, ModuleKey::cashier},
    };
    for (const auto& [key, module] : digits) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        settle();
        EXPECT_EQ(store->module(), module) << name(module).toStdString();
        EXPECT_TRUE(shell->rail()->entry(module)->isSelected());
    }

    // Close: the frame's close button closes the window (queued by the window service).
    QTest::mouseClick(started->frame()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !window->isVisible(); }));

    window->engine = nullptr;
    engine.reset();
    window.reset();
    settle();
    EXPECT_TRUE(started.isNull());
}
