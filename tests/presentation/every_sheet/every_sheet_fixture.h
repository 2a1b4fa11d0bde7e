#pragma once

// The one table of every sheet and dialog of the program, worked with the keyboard alone: what
// has the focus the moment a sheet shows, what typing there does, and what Enter then does. One
// row a sheet, opened through its page as a user opens it. The rows are built by feature in the
// files beside this one; every_sheet_keyboard_test.cpp walks them all.

#include "presentation/cashier/cashier_page_fixture.h"

#include "core/foundation/detached_task.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/printing/views/receipt_print_texts.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/scanning/scan_input_dialog.h"

#include <QLabel>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <typeinfo>
#include <vector>

namespace every_sheet {

using management_testing::click;
using management_testing::typeText;
using shell_testing::ShellWindow;
using testing_support::spinUntil;

// What a sheet has given back, for the kit's own sheets that a row opens directly.
struct Outcome {
    bool done = false;
    QVariant value;
};

template <typename T>
QVariant asVariant(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}
inline QVariant asVariant(bool value) { return value; }

template <typename T>
QCoro::Task<void> keepOutcome(QCoro::Task<T> task, std::shared_ptr<Outcome> outcome) {
    const T value = co_await std::move(task);
    outcome->value = asVariant(value);
    outcome->done = true;
}

// The first of the buttons named `name` under `root` that can be pressed.
inline ActionButton* firstEnabled(QWidget* root, const QString& name) {
    for (auto* button : root->findChildren<ActionButton*>(name)) {
        if (button->isEnabled() && button->isVisibleTo(root)) {
            return button;
        }
    }
    return nullptr;
}

class EverySheetTest;

// Where the focus must be the moment the sheet shows.
enum class Focus {
    field,         // the first input field (named by `focusName`)
    defaultButton, // the default button, the sheet having no field
    sheet,         // nothing inside: the sheet has neither (Enter does nothing there)
    choice,        // the first row of a list to choose from (named by `focusName`): Enter chooses it
};

struct SheetCase {
    const char* name;
    std::function<void(EverySheetTest&)> open; // through the page, as a user opens it
    Focus focus;
    QString focusName; // the object name of the widget focused at once (or inside which it lies)
    QString typed;     // typed where the focus is, then Enter
    std::function<void(EverySheetTest&)> effect;
};

inline void PrintTo(const SheetCase& row, std::ostream* out) {
    *out << row.name;
}

class EverySheetTest : public cashier_testing::CashierTest, public ::testing::WithParamInterface<SheetCase> {
public:
    using CashierTest::experienceStore;
    using CashierTest::experienceStoreWith;
    using CashierTest::liveStoreWith;
    using CashierTest::named;
    using CashierTest::openCashier;
    using CashierTest::pageWindow;
    using CashierTest::press;
    using CashierTest::productOf;
    using CashierTest::window;
    using management_testing::PageTest::fakeShop;
    using management_testing::PageTest::show;
    using shell_testing::ShellTest::clock;
    using shell_testing::ShellTest::liveStore;
    using shell_testing::ShellTest::logouts;
    using shell_testing::ShellTest::open;
    using shell_testing::ShellTest::shop;

    void TearDown() override {
        sheetsClosed();
        CashierTest::TearDown();
        // After the pages over them: the last made goes first.
        while (!rigs_.empty()) {
            rigs_.pop_back();
        }
    }

    // What a row works on besides the store (a fake back end and the view models over it): made
    // on first use, the same one for the rest of the row, and gone after the pages.
    template <typename Rig>
    Rig& rig() {
        for (const HeldRig& held : rigs_) {
            if (*held.type == typeid(Rig)) {
                return *static_cast<Rig*>(held.rig.get());
            }
        }
        auto made = std::make_shared<Rig>();
        rigs_.push_back({&typeid(Rig), made});
        return *made;
    }

    // The sheet on top, wherever the row opened it.
    Sheet* sheet() const {
        if (window && window->sheet()) {
            return window->sheet();
        }
        return pageWindow ? pageWindow->sheet() : nullptr;
    }
    // Whether the sheet on top is (or comes to be) the one titled `title`.
    bool sheetTitled(const QString& title) const {
        return spinUntil([this, &title] { return sheet() && sheet()->title() == title; });
    }
    // The widget named `name` in the sheet on top.
    template <typename T = QWidget>
    T* inSheet(const QString& name) const {
        return sheet() ? sheet()->findChild<T*>(name) : nullptr;
    }
    // A bare page in a window, for the kit's sheets.
    QWidget* bare() { return show<QWidget>([] { return new QWidget; }); }
    template <typename T>
    void start(QCoro::Task<T> task) {
        runDetached("every-sheet", keepOutcome(std::move(task), outcome));
    }
    // The object name of the focused widget.
    static QString focusedName() {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }
    // The hint shown right under the field named `name` in the sheet on top (a text of several
    // lines saying how it is sent), or an empty text when there is none there.
    QString hintUnder(const QString& name) const {
        auto* field = inSheet<QWidget>(name);
        if (!field || !field->isVisible()) {
            return {};
        }
        const QRect at(field->mapTo(sheet(), QPoint(0, 0)), field->size());
        for (auto* hint : sheet()->findChildren<QLabel*>(QStringLiteral("ctrl-enter-hint"))) {
            const QRect shown(hint->mapTo(sheet(), QPoint(0, 0)), hint->size());
            const int gap = shown.top() - at.bottom() - 1;
            if (hint->isVisible() && gap >= 0 && gap <= 12 && shown.left() < at.right() && shown.right() > at.left()) {
                return hint->text();
            }
        }
        return {};
    }
    // Types `text` where the focus is.
    static void type(const QString& text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        typeText(focused, text);
    }
    // Enter where the focus is.
    static void enter(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Return, modifiers);
        ShellWindow::settle();
    }
    // Tab until the widget named `name` has the focus (at most once round a sheet's controls).
    static bool tabTo(const QString& name) {
        for (int i = 0; i < 12 && QApplication::focusWidget() && focusedName() != name; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return focusedName() == name;
    }
    // Enter once the sheet on top takes it (for a sheet that guards money or stock).
    void enterAfterGuard() {
        steady.advance(Sheet::kEnterGuardMs);
        enter();
    }
    // A print form (its fields named `prefix` and "-device", "-template", "-reason") whose printer
    // was typed and Enter pressed: the template typed (`templateKey`), Enter, the reason as
    // offered, Enter.
    static void printThrough(const QString& prefix, const QString& templateKey) {
        ASSERT_EQ(focusedName(), prefix + QStringLiteral("-template"));
        type(templateKey);
        enter();
        ASSERT_EQ(focusedName(), prefix + QStringLiteral("-reason"));
        enter();
    }
    // A destructive confirmation of a print request to discard: Enter does nothing however late;
    // the action reached by Tab takes an Enter once the sheet has been seen. `held` says whether
    // the request is still there.
    void discardByKeyboard(const std::function<bool()>& held) {
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->title(), ReceiptPrintSheetText::kDiscardTitle);
        steady.advance(Sheet::kEnterGuardMs);
        enter();
        EXPECT_TRUE(held()) << "Enter does not destroy";
        ASSERT_TRUE(tabTo(QStringLiteral("confirm-action")));
        enter();
        EXPECT_TRUE(spinUntil([&held] { return !held(); }));
    }
    void sheetsClosed() {
        while (Sheet* open = sheet()) {
            open->dismiss();
            ShellWindow::settle();
        }
    }
    bool closedWith(const QVariant& value) const {
        return spinUntil([this] { return outcome->done; }) && outcome->value == value && !sheet();
    }

    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    kit_testing::ManualSteadyClock steady;
    StoreViewModel* store = nullptr;
    QWidget* page = nullptr;
    StoreSnapshotPtr before;
    int switches = 0;
    std::optional<QCoro::Task<std::optional<QString>>> scan;

private:
    struct HeldRig {
        const std::type_info* type;
        std::shared_ptr<void> rig;
    };
    std::vector<HeldRig> rigs_;
};

// The rows, by feature.
QList<SheetCase> kitAndShellSheets();
QList<SheetCase> storePageSheets();
QList<SheetCase> cashierSheets();
QList<SheetCase> clinicSheets();
QList<SheetCase> ordersAndStockSheets();
QList<SheetCase> printingSheets();

} // namespace every_sheet
