/*
 * Loads real module files through the view controller and checks what the host sees of them. The
 * module's entry point runs from the event loop and leaves its traces as properties on the
 * engine's view or as a handler on a channel, so the tests spin until a trace appears before they
 * read it. The engine test uses the same controller to look up plug-ins and to send window events
 * through the hooks.
 */
#include "test_modules.h"

#include "support/run_task.h"
#include "vellum/display_plugin.h"
#include "vellum/engine.h"
#include "vellum/messenger.h"
#include "vellum/view_controller.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace testing_support;

TEST(ViewController, AModuleThatCannotBeLoadedGivesNoEngineAndNoView) {
    struct Case {
        const char* name;
        EngineProject project;
    };
    // The cases fail at successive steps: no file to load, a file without the default entry point,
    // and a good module asked for a name it does not have.
    const std::vector<Case> cases{
        {"missing file", testProject("no_such_module")},
        {"no entry point", testProject("vellum_test_module_without_entry")},
        {"unknown entry point name", testProject("vellum_test_module", "vellum_no_such_entry")},
    };
    // The case name is printed with a failure, since the checks are the same for all three.
    for (const Case& c : cases) {
        ViewController controller(800, 600, c.project);
        EXPECT_EQ(controller.engine(), nullptr) << c.name;
        EXPECT_EQ(controller.view(), nullptr) << c.name;
        EXPECT_FALSE(controller.loadError().isEmpty()) << c.name;
    }
}

TEST(ViewController, RunsTheEntryPointQueuedWithTheArgumentsInOrder) {
    EngineProject project = testProject();
    // An argument with a space, an empty one and one outside ASCII show that nothing is split,
    // dropped or re-encoded on the way. The module hands them back as raw bytes for the comparison
    // below.
    project.entrypointArguments = {"--first", "a b", "", "门店"};
    ViewController controller(640, 480, project);
    ASSERT_NE(controller.engine(), nullptr);
    ASSERT_NE(controller.view(), nullptr);
    EXPECT_EQ(controller.view()->size(), QSize(640, 480));

    // Not while the controller is being made: the host registers its plug-ins first.
    EXPECT_FALSE(controller.view()->property("entryPoint").isValid());
    // Fatal on failure, as the values read next would only be empty.
    ASSERT_TRUE(spinUntil([&] { return controller.view()->property("entryPoint").isValid(); }));

    EXPECT_EQ(controller.view()->property("entryPoint").toString(), QStringLiteral("vellum_app_main"));
    const auto arguments = controller.view()->property("entryArguments").value<QByteArrayList>();
    EXPECT_EQ(arguments, (QByteArrayList{"--first", "a b", "", QByteArray("门店")}));
}

TEST(ViewController, RunsANamedEntryPointAndServesItsChannels) {
    ViewController custom(320, 240, testProject("vellum_test_module", "vellum_test_custom_entry"));
    ASSERT_TRUE(spinUntil([&] { return custom.view()->property("entryPoint").isValid(); }));
    EXPECT_EQ(custom.view()->property("entryPoint").toString(), QStringLiteral("vellum_test_custom_entry"));

    ViewController controller(320, 240, testProject());
    // The module sets this handler in its queued entry point. A call delivered before that would
    // be answered as not implemented.
    ASSERT_TRUE(spinUntil([&] { return controller.engine()->messenger()->hasCallHandler("test/echo"); }));
    // Empty until the answer comes, which tells a missing reply from one with a null value.
    std::optional<MethodReply> reply;
    MethodChannel(controller.engine()->messenger(), "test/echo")
        .invokeMethod("echo", MethodValue::Map{{"requestJson", "{}"}}, [&reply](const MethodReply& answer) { reply = answer; });
    ASSERT_TRUE(spinUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->kind, MethodReply::Kind::success);
    EXPECT_EQ(*reply->value.find("requestJson")->get<std::string>(), "{}");
}

TEST(Engine, KeepsOneRegistrarPerPluginAndOffersWindowEventsInOrder) {
    ViewController controller(320, 240, testProject());
    Engine* engine = controller.engine();
    PluginRegistrar* display = engine->registrarForPlugin(QString::fromLatin1(kDisplayPluginName));
    // Asking again under the same name must return the same object, not a second registrar.
    EXPECT_EQ(engine->registrarForPlugin(QString::fromLatin1(kDisplayPluginName)), display);
    DisplayPluginRegisterWithRegistrar(display);
    auto* plugin = engine->plugin<DisplayPlugin>(QString::fromLatin1(kDisplayPluginName));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(engine->plugin(QStringLiteral("vellum/unknown")), nullptr);
    const DisplayInfo info = plugin->primaryDisplay();
    EXPECT_EQ(info.size, QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(info.visibleSize, QGuiApplication::primaryScreen()->availableGeometry().size());

    // Declared before the owners, so it is destroyed after them: the hooks hold a reference to it
    // and go with their owners.
    std::vector<int> calls;
    QObject firstOwner;
    // On the heap so that it can be destroyed in the middle of the test, while the other owner
    // stays.
    auto secondOwner = std::make_unique<QObject>();
    engine->addTopLevelWindowHook(&firstOwner, [&calls](QWidget*, QEvent*) {
        calls.push_back(1);
        return false;
    });
    engine->addTopLevelWindowHook(secondOwner.get(), [&calls](QWidget*, QEvent*) {
        calls.push_back(2);
        return true;
    });
    engine->addTopLevelWindowHook(&firstOwner, [&calls](QWidget*, QEvent*) {
        calls.push_back(3);
        return false;
    });
    QEvent event(QEvent::User);
    EXPECT_TRUE(controller.handleTopLevelWindowEvent(nullptr, &event));
    EXPECT_EQ(calls, (std::vector<int>{1, 2})); // the first that handles it ends the round

    secondOwner.reset(); // a hook goes with its owner
    calls.clear();
    // With hook 2 gone, hooks 1 and 3 both return false, so the round reaches its end and the
    // event counts as not handled.
    EXPECT_FALSE(controller.handleTopLevelWindowEvent(nullptr, &event));
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}
