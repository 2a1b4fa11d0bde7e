#pragma once

// The platform orders page offscreen in a window with a sheet host, over a view model on the
// fake back end.

#include "presentation/kit/kit_fixture.h"
#include "presentation/kit/shell_stand_in.h"
#include "presentation/orders/online_orders_fixture.h"

#include "core/foundation/detached_task.h"
#include "presentation/orders/views/online_orders_page.h"
#include "presentation/shared/sheet_host.h"

#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace online_orders_testing {

class OnlineOrdersPageFixture : public OnlineOrdersFixture {
protected:
    void SetUp() override {
        theme_.emplace();
    }
    void TearDown() override {
        window.reset();
        shell.reset();
        theme_.reset();
    }

    // The page over a started view model, in a window whose tab is `tabWidth` wide; the list is
    // polled every `pollInterval`.
    OnlineOrdersPage* open(int tabWidth = 1400, int height = 900, bool canPrint = true, bool canReport = true,
                           std::chrono::milliseconds pollInterval = std::chrono::hours(1)) {
        vm = make(pollInterval, canPrint, canReport);
        testing_support::runTask(vm->initialize());
        window = std::make_unique<QWidget>();
        window->resize(tabWidth + 2 * OnlineOrdersPage::kMargin, height);
        // As the shell holds it: in its focus scope.
        shell.emplace(window.get());
        page = new OnlineOrdersPage(vm, window.get());
        shell->pageColumn()->addWidget(page);
        SheetHost::install(window.get());
        window->show();
        settle();
        return page;
    }
    // The page in the active window (where the keyboard's keys go) with its first order chosen.
    void openOnFirstOrder() {
        open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        page->tapOrder(0);
        ASSERT_TRUE(idle());
        settle();
    }
    static void settle() { kit_testing::settle(); }
    Sheet* topSheet() const {
        SheetHost* host = page ? SheetHost::find(page) : nullptr;
        return host ? host->top() : nullptr;
    }
    bool closeTop() {
        if (Sheet* sheet = topSheet()) {
            sheet->dismiss();
        }
        return testing_support::spinUntil([this] { return topSheet() == nullptr; });
    }
    bool idle() {
        return testing_support::spinUntil([this] { return !vm->busy(); });
    }

    std::unique_ptr<QWidget> window;
    std::optional<kit_testing::ShellStandIn> shell;
    QPointer<OnlineOrdersPage> page;
    OnlineOrdersViewModel* vm = nullptr;

private:
    std::optional<kit_testing::BrandTheme> theme_;
};

} // namespace online_orders_testing
