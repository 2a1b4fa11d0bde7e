#pragma once

// The store shell's tests: a shop whose loads can be held or failed, live and experience store
// view models, and a window like the application's (the shell under a sheet host) at a chosen
// size, with the brand theme on.

#include "presentation/kit/kit_fixture.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/clock.h"
#include "core/foundation/shared_result.h"
#include "data/repositories/experience_shop_repository.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/store_shell.h"
#include "support/run_task.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace shell_testing {

// A shop that yields `next`, or throws `failure`; with `hold`, each load waits for its gate.
class ScriptedShop final : public ShopRepository {
public:
    StoreSnapshotPtr next = emptyStoreSnapshot();
    std::exception_ptr failure;
    bool hold = false;
    std::vector<std::shared_ptr<SharedResult<>>> gates;
    int loads = 0;

    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity, std::optional<QString>) override {
        ++loads;
        const StoreSnapshotPtr result = next;
        const std::exception_ptr error = failure;
        if (hold) {
            auto gate = std::make_shared<SharedResult<>>();
            gates.push_back(gate);
            co_await gate->wait();
        }
        if (error) {
            std::rethrow_exception(error);
        }
        co_return result;
    }

    // Lets every held load end.
    void release() {
        for (const auto& gate : gates) {
            if (!gate->isDone()) {
                gate->resolve({});
            }
        }
    }
};

inline StoreIdentity storeNamed(const QString& id, const QString& name) {
    return StoreIdentity{id, QStringLiteral("M-1"), name, QStringLiteral("上海市长宁区"), true};
}

inline SessionPtr liveSession(QList<StoreIdentity> stores = {storeNamed(QStringLiteral("S-1"), QStringLiteral("长宁旗舰店"))}) {
    return std::make_shared<const Session>(
        SessionMode::live, OperatorIdentity{QStringLiteral("OP-9"), QStringLiteral("林晓"), QStringLiteral("门店员工")},
        std::move(stores), QSet<QString>{QStringLiteral("*:*:*")});
}

inline const QString kCatalogReason = QStringLiteral("当前门店尚未配置可售商品与服务项目。");

// A live snapshot as the back end gives it: the modules a live store never opens are unavailable.
inline StoreSnapshotPtr liveSnapshot() {
    auto data = std::make_shared<StoreSnapshot>();
    data->unavailable.insert(QStringLiteral("cashier"), QStringLiteral("门店收款服务尚未开通，请联系管理员完成配置。"));
    data->unavailable.insert(QStringLiteral("catalog"), kCatalogReason);
    data->unavailable.insert(QStringLiteral("customers"), QStringLiteral("客户与宠物的门店访问范围尚未开通。"));
    data->unavailable.insert(QStringLiteral("pharmacy"), QStringLiteral("药房服务尚未开通。"));
    data->unavailable.insert(QStringLiteral("appointments"), QStringLiteral("预约读取失败。"));
    return data;
}

// The shell inside a window, with a sheet host over the window's content as the application has.
class ShellWindow {
public:
    explicit ShellWindow(StoreShellInputs inputs, QSize size = {1440, 900},
                         std::shared_ptr<Clock> clock = std::make_shared<FixedClock>(
                             QDateTime(QDate(2026, 3, 2), QTime(10, 0)))) {
        window.setAttribute(Qt::WA_QuitOnClose, false);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        content = new QWidget(&window);
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        shell = new StoreShell(std::move(inputs), std::move(clock), content);
        inner->addWidget(shell);
        column->addWidget(content);
        SheetHost::install(content);
        window.resize(size);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }

    void resize(QSize size) {
        window.resize(size);
        settle();
    }

    // Lets queued calls, layouts and deferred deletions run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    template <typename T = QWidget>
    T* part(const QString& name) const {
        return window.findChild<T*>(name);
    }

    // The open sheet on top, or null.
    Sheet* sheet() const {
        SheetHost* host = SheetHost::find(shell);
        return host ? host->top() : nullptr;
    }

    QWidget window;
    QWidget* content = nullptr;
    QPointer<StoreShell> shell;
};

class ShellTest : public kit_testing::ThemedTest {
protected:
    void TearDown() override {
        window.reset();
        for (auto& vm : models) {
            delete vm.data();
        }
        ThemedTest::TearDown();
    }

    // An experience store on the demo shop, loaded.
    StoreViewModel* experienceStore() {
        const SessionPtr session = ExperienceShopRepository::session();
        auto* vm = new StoreViewModel(experienceShop, experienceShop, session, session->stores().first(), clock);
        testing_support::runTask(vm->initialize());
        models.append(vm);
        return vm;
    }

    // A live store on the scripted shop (loaded unless the shop holds its loads).
    StoreViewModel* liveStore(SessionPtr session = liveSession()) {
        if (!shop->next || shop->next->unavailable.isEmpty()) {
            shop->next = liveSnapshot();
        }
        auto* vm = new StoreViewModel(nullptr, shop, session, session->stores().first(), clock);
        QCoro::Task<void> loading = vm->initialize();
        if (!shop->hold) {
            testing_support::runTask(std::move(loading));
        }
        models.append(vm);
        return vm;
    }

    ShellWindow& open(StoreShellInputs inputs, QSize size = {1440, 900}) {
        if (!inputs.onLogout) {
            inputs.onLogout = [this] { ++logouts; };
        }
        if (inputs.server.isEmpty()) {
            inputs.server = QStringLiteral("https://api.example.cn/admin-api");
        }
        window = std::make_unique<ShellWindow>(std::move(inputs), size, clock);
        return *window;
    }
    ShellWindow& open(StoreViewModel* vm, QSize size = {1440, 900}) {
        StoreShellInputs inputs;
        inputs.viewModel = vm;
        return open(std::move(inputs), size);
    }

    // Presses `key` with exactly `modifiers` where the focus is (the shell when nothing has it).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target) {
            target = window->shell;
        }
        QTest::keyClick(target, key, modifiers);
        ShellWindow::settle();
    }

    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    std::shared_ptr<ExperienceShopRepository> experienceShop = std::make_shared<ExperienceShopRepository>(clock);
    std::shared_ptr<ScriptedShop> shop = std::make_shared<ScriptedShop>();
    QList<QPointer<StoreViewModel>> models;
    std::unique_ptr<ShellWindow> window;
    int logouts = 0;
};

} // namespace shell_testing
