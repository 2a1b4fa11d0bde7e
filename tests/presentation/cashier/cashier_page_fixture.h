#pragma once

// The experience cashier's tests: the store shell on the cashier module of the demo shop (or of
// a shop whose commands can be held), with helpers that find the page, its cards and rows, and
// bring a billing visit to the cart.

#include "presentation/management/management_fixture.h"

#include "presentation/cashier/views/cashier_page.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/mobile_cashier_catalog.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QLineEdit>

namespace cashier_testing {

using management_testing::click;
using management_testing::shownText;
using management_testing::textsOf;
using shell_testing::ShellWindow;

class CashierTest : public management_testing::PageTest {
protected:
    CashierPage* page() const { return qobject_cast<CashierPage*>(window->shell->workspace()->currentPage()); }
    QLineEdit* searchEdit() const { return page()->searchField()->lineEdit(); }

    // The experience shell on the cashier module.
    CashierPage* openCashier(StoreViewModel* vm, QSize size = {1440, 900}) {
        vm->navigate(ModuleKey::cashier);
        open(vm, size);
        ShellWindow::settle();
        return page();
    }

    // The card or row of a product (null while it is out of view).
    QAbstractButton* card(const QString& productId) const {
        return window->window.findChild<QAbstractButton*>(QStringLiteral("product-") + productId);
    }
    QAbstractButton* row(const QString& productId) const {
        return window->window.findChild<QAbstractButton*>(QStringLiteral("mobile-product-") + productId);
    }
    template <typename T = QAbstractButton>
    T* named(const QString& name, QWidget* root = nullptr) const {
        return (root ? root : static_cast<QWidget*>(&window->window))->findChild<T*>(name);
    }

    static Visit visitOf(StoreViewModel* vm, const QString& id) {
        for (const Visit& visit : vm->snapshot()->visits) {
            if (visit.id == id) {
                return visit;
            }
        }
        ADD_FAILURE() << "no visit " << id.toStdString();
        return {};
    }

    static std::optional<Product> productOf(StoreViewModel* vm, const QString& id) {
        for (const Product& product : vm->snapshot()->products) {
            if (product.id == id) {
                return product;
            }
        }
        return std::nullopt;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (!target) {
            target = window->shell;
        }
        QTest::keyClick(target, key, modifiers);
        ShellWindow::settle();
    }

    void shoot(const QString& name) {
        ShellWindow::settle();
        EXPECT_TRUE(window->window.grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }
};

} // namespace cashier_testing
