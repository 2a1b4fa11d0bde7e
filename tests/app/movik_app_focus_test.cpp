// Every screen of the program from the keyboard: where the focus is the moment a screen opens, and
// what Tab visits once round it. The login page, the store chooser, every module of the
// experience store and of a live store (each tab of the orders workspace too) and the warehouse
// workbench of an account without a store, in one run of the program: each stop Tab gives the
// focus to is shown, shows that it has the focus, and can act; and after the store's data is read
// again, a page is shown again or the window is resized, the focus is on a control of the page
// that is shown, can act and does not decide.

#include "app_window.h"
#include "live_store.h"

#include "presentation/kit/window_keys.h"
#include "presentation/orders/views/mall_pickup_page.h"
#include "presentation/reception/views/appointment_workbench_parts.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/tab_order.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "presentation/shell/views/warehouse_workbench.h"
#include "presentation/shell/views/workspace_pages.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <map>

using namespace app_testing;
using appointment_workbench::AppointmentRow;
using kit_testing::shownRect;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

constexpr int kMostStops = 300;

// A widget as a person finds it on screen: its kind, its name or text, and the nearest named
// widgets it lies in.
QString describe(const QWidget* widget) {
    if (!widget) {
        return QStringLiteral("(nothing)");
    }
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(widget->objectName());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty()) {
        text += QStringLiteral(" [%1]").arg(button->text());
    } else if (!widget->accessibleName().isEmpty()) {
        text += QStringLiteral(" [%1]").arg(widget->accessibleName());
    }
    int named = 0;
    for (const QWidget* parent = widget->parentWidget(); parent && named < 2; parent = parent->parentWidget()) {
        if (!parent->objectName().isEmpty()) {
            text += QStringLiteral(" in \"%1\"").arg(parent->objectName());
            ++named;
        }
    }
    return text;
}

// A field the user types into: it shows the focus by its caret.
bool isInput(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
        return box->isEditable();
    }
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// Whether the focus on `widget` is good for something: a field, a button, a chip, a drop-down, a
// list with rows, a tab bar, or a card of a page's own making (a widget that names itself to
// screen readers). A frame around other controls (a scroll area, a panel, the shell) is not.
bool canAct(const QWidget* widget) {
    if (isInput(widget) || qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractSlider*>(widget)) {
        return true;
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        return view->model() && view->model()->rowCount(view->rootIndex()) > 0;
    }
    if (qobject_cast<const QAbstractScrollArea*>(widget)) {
        return false;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return (label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard) != 0;
    }
    return !widget->accessibleName().isEmpty();
}

// Enough of `widget` is on screen to see where the focus went.
bool shownEnough(const QWidget* widget) {
    const QRect shown = shownRect(widget);
    return shown.width() >= qMin(widget->width(), 16) && shown.height() >= qMin(widget->height(), 16) &&
           !shown.isEmpty();
}

// How `widget` looks: as it draws itself, and as it stands on screen over what lies behind it (the
// dark rail, a card).
struct Look {
    QImage drawn;
    QImage onScreen;
};

Look look(QWidget* widget) {
    QWidget* window = widget->window();
    return {widget->grab().toImage(), window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage()};
}

// Whether `widget` showed its ring in `focused`, now that it has lost the focus.
bool showedRing(const Look& focused, QWidget* widget) {
    const Look now = look(widget);
    return kit_testing::showsRing(focused.drawn, now.drawn) || kit_testing::showsRing(focused.onScreen, now.onScreen);
}

class MovikAppFocus : public WindowedApp<MovikAppTest> {
protected:
    static QWidget* focused() { return QApplication::focusWidget(); }
    StoreShell* shell() const { return home<StoreShell>(); }

    void fault(const QString& screen, const QString& what) {
        // The shell's own controls come round on every module: each fault once, where first seen.
        faults_.emplace(what, screen);
    }
    std::string report() const {
        QStringList lines;
        for (const auto& [what, screen] : faults_) {
            lines << screen + QStringLiteral(": ") + what;
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    void pressTab() {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        settle();
    }

    // Where the focus is the moment a screen opens: on something shown, and in the screen's
    // search or scan field when it shows one.
    void checkFirstFocus(const QString& screen, QWidget* page) {
        QWidget* now = focused();
        if (!now) {
            fault(screen, QStringLiteral("opens with nothing focused"));
            return;
        }
        if (!window.isAncestorOf(now) || !shownEnough(now)) {
            fault(screen, QStringLiteral("opens with the focus on a widget not shown: ") + describe(now));
            return;
        }
        if (!canAct(now)) {
            fault(screen, QStringLiteral("opens with the focus where it shows nothing: ") + describe(now));
        }
        for (SearchField* search : page->findChildren<SearchField*>()) {
            if (search->isVisible() && search->isEnabled()) {
                if (now != search->lineEdit()) {
                    fault(screen, QStringLiteral("opens with the focus on %1, not in its search field %2")
                                      .arg(describe(now), describe(search->lineEdit())));
                }
                return;
            }
        }
    }

    // Tab once round the window from where the focus is. Each stop, the one the focus starts on
    // too, shows its ring while it has the focus (a field shows its caret).
    void walk(const QString& screen) {
        QList<QWidget*> seen;
        QPointer<QWidget> previous = focused();
        Look previousLook = previous ? look(previous) : Look{};
        for (int step = 0; step < kMostStops; ++step) {
            pressTab();
            QWidget* now = focused();
            if (previous && previous != now && previous->isVisible() && !isInput(previous) &&
                !showedRing(previousLook, previous)) {
                fault(screen, QStringLiteral("shows no focus ring: ") + describe(previous));
            }
            if (!now) {
                fault(screen, QStringLiteral("Tab loses the focus after ") + describe(previous));
                return;
            }
            if (seen.contains(now)) {
                return;
            }
            seen << now;
            if (!shownEnough(now)) {
                fault(screen, QStringLiteral("takes the focus where it is not shown: ") + describe(now));
            }
            if (!canAct(now)) {
                fault(screen, QStringLiteral("takes the focus but cannot act: ") + describe(now));
            }
            previous = now;
            previousLook = look(now);
        }
        fault(screen, QStringLiteral("Tab does not come round in %1 stops").arg(kMostStops));
    }

    // Where the focus stands after `what` (a reload, a page shown again, a resize): on a control
    // of the current page, or on its rail entry while it has nothing of its own to focus; shown,
    // able to act, and not one that decides.
    void checkFocusAfter(const QString& screen, const QString& what, ModuleKey module) {
        QWidget* now = focused();
        QWidget* scope = shell()->workspace()->scope(module);
        const QString where = screen + QStringLiteral(" after ") + what;
        if (!now) {
            fault(where, QStringLiteral("leaves nothing focused"));
            return;
        }
        if (!(scope && scope->isAncestorOf(now)) && now != shell()->rail()->entry(module)) {
            fault(where, QStringLiteral("leaves the focus outside the page: ") + describe(now));
            return;
        }
        if (!shownEnough(now)) {
            fault(where, QStringLiteral("leaves the focus on a widget not shown: ") + describe(now));
        }
        if (!canAct(now)) {
            fault(where, QStringLiteral("leaves the focus where it shows nothing: ") + describe(now));
        }
        if (decides(now)) {
            fault(where, QStringLiteral("leaves the focus on a control that decides: ") + describe(now));
        }
    }

    // The store's data read again by F5 (as the user asks for it, whatever has the focus).
    void reload() {
        QTest::keyClick(window.windowHandle(), Qt::Key_F5);
        settle();
        spinUntil([&] { return !state().store() || !state().store()->loading(); });
        testing_support::spinFor(std::chrono::milliseconds(150));
        settle();
    }

    // After the page's data is read again (from where the page opened with the focus), after the
    // page is shown again with the focus left on a control that decides (the user's Tab had
    // brought it there), and after the window is widened and narrowed again.
    void checkReloadRestoreResize(const QString& screen, ModuleKey module, QWidget* opening) {
        if (opening) {
            opening->setFocus(Qt::TabFocusReason);
            settle();
        }
        reload();
        checkFocusAfter(screen, QStringLiteral("F5"), module);
        QWidget* scope = shell()->workspace()->scope(module);
        for (QWidget* stop : scope ? tabStopsAlongLayouts(scope) : QList<QWidget*>()) {
            if (decides(stop) && stop->isVisible() && stop->isEnabled()) {
                stop->setFocus(Qt::TabFocusReason);
                settle();
                const QString left = describe(stop); // the page may be built anew meanwhile
                const ModuleKey other = module == ModuleKey::reports ? ModuleKey::team : ModuleKey::reports;
                shell()->navigate(other);
                settle();
                shell()->navigate(module);
                settle();
                testing_support::spinFor(std::chrono::milliseconds(150));
                settle();
                checkFocusAfter(screen, QStringLiteral("reopening it with the focus on ") + left, module);
                break;
            }
        }
        window.resize(1440, 900);
        settle();
        checkFocusAfter(screen, QStringLiteral("widening the window"), module);
        window.resize(760, 600);
        settle();
        checkFocusAfter(screen, QStringLiteral("narrowing the window"), module);
    }

    // Every module of the shell, as the rail opens it, and each tab of the orders workspace.
    void walkModules(const QString& store) {
        for (ModuleKey module : kModuleKeys) {
            // Each page shows where its focus is before any Tab, as when it is opened by a click.
            window.setAttribute(Qt::WA_KeyboardFocusChange, false);
            shell()->navigate(module);
            settle();
            testing_support::spinFor(std::chrono::milliseconds(150));
            settle();
            const QString screen = store + QStringLiteral(" ") + ::name(module);
            QWidget* page = shell()->workspace()->currentPage();
            if (!page || !shell()->rail()->entry(module)) {
                continue; // a module this store does not offer
            }
            checkFirstFocus(screen, page);
            QPointer<QWidget> opening = focused();
            walk(screen);
            checkReloadRestoreResize(screen, module, opening);
            if (WarehouseViewModel* warehouse = shell()->inputs().warehouseViewModel;
                module == ModuleKey::warehouse && warehouse) {
                runTask(warehouse->selectWarehouse(QStringLiteral("W-1"))); // its documents
                settle();
                walk(screen + QStringLiteral(" documents"));
            }
            if (auto* orders = qobject_cast<MallPickupWorkspace*>(page); orders && orders->tabBar()) {
                for (int tab = 1; tab < orders->tabBar()->count(); ++tab) {
                    orders->tabBar()->setCurrentIndex(tab);
                    testing_support::spinFor(std::chrono::milliseconds(150));
                    settle();
                    walk(screen + QStringLiteral(" tab %1").arg(tab));
                }
            }
        }
    }

    std::map<QString, QString> faults_;
};

} // namespace

TEST_F(MovikAppFocus, EveryScreenOpensWithTheFocusInPlaceAndTabVisitsOnlyControlsThatShowIt) {
    scriptLiveStore(backend);
    openWindow();
    window.resize(760, 600); // the smallest window: the most that scrolls out of view
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();

    // The login page: typing goes into the organisation field at once.
    auto* login = home<LoginPage>();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !state().auth()->initializing(); }));
    settle();
    EXPECT_EQ(focused(), login->organizationField()) << describe(focused()).toStdString();
    walk(QStringLiteral("login"));

    login->experienceButton()->click();
    settle();
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading() && state().store()->snapshot(); }));
    walkModules(QStringLiteral("experience"));

    // A live account with two stores: the chooser, then the first store.
    state().logout();
    settle();
    signIn({QStringLiteral("*:*:*")}, 2);
    auto* chooser = home<StoreChooser>();
    ASSERT_NE(chooser, nullptr);
    settle();
    EXPECT_EQ(focused(), chooser->storeButtons().value(0)) << describe(focused()).toStdString();
    walk(QStringLiteral("store chooser"));
    chooser->storeButtons().at(0)->click();
    settle();
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading(); }));
    walkModules(QStringLiteral("live"));

    // An account that may open no store but the warehouse: its workbench.
    state().logout();
    settle();
    signIn({QStringLiteral("movik:warehouse:query")}, 0);
    ASSERT_NE(home<WarehouseWorkbench>(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return state().warehouse() && state().warehouse()->catalog().has_value(); }));
    settle();
    checkFirstFocus(QStringLiteral("warehouse workbench"), home<WarehouseWorkbench>());
    walk(QStringLiteral("warehouse workbench"));

    EXPECT_TRUE(faults_.empty()) << report();
}

// 前台接待 and 预约排班 read the store's data again after a day is picked, after F5 and after a
// visit's step, with the page under the loading cover meanwhile: the focus stays on the control
// the user pressed, or on the row of the appointment that had it, with its ring.
TEST_F(MovikAppFocus, EveryReloadOfTheStoresDataLeavesTheFocusWhereTheUserWas) {
    scriptLiveStore(backend);
    openWindow();
    window.resize(1440, 900);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    signIn({QStringLiteral("*:*:*")}, 2);
    ASSERT_NE(home<StoreChooser>(), nullptr);
    home<StoreChooser>()->storeButtons().at(0)->click();
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading() && shell(); }));
    shell()->navigate(ModuleKey::reception);
    settle();
    const auto loaded = [&] {
        settle();
        EXPECT_TRUE(spinUntil([&] { return !state().store()->loading(); }));
        testing_support::spinFor(std::chrono::milliseconds(150));
        settle();
    };
    loaded();

    kit_testing::ManualSteadyClock steady; // a person's keys, a person's pace apart
    for (const char* name : {"queue-next-day", "queue-previous-day"}) {
        SCOPED_TRACE(name);
        auto* day = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(day, nullptr);
        day->setFocus(Qt::TabFocusReason);
        const Look before = look(day);
        kit_testing::personKey(steady, Qt::Key_Return);
        loaded();
        EXPECT_EQ(focused(), day) << describe(focused()).toStdString();
        EXPECT_TRUE(kit_testing::showsRing(look(day).drawn, before.drawn) || day->hasFocus());
    }
    auto* previous = window.findChild<QAbstractButton*>(QStringLiteral("queue-previous-day"));
    reload();
    EXPECT_EQ(focused(), previous) << describe(focused()).toStdString();

    // 预约排班: an appointment's row focused, then F5.
    shell()->navigate(ModuleKey::appointments);
    loaded();
    QList<AppointmentRow*> rows;
    ASSERT_TRUE(spinUntil([&] {
        rows = window.findChildren<AppointmentRow*>();
        return rows.size() > 2 && rows.at(2)->isVisible();
    }));
    rows.at(2)->setFocus(Qt::TabFocusReason);
    const QString id = rows.at(2)->appointment()->id;
    reload();
    HospitalAppointmentViewModel* appointments = shell()->inputs().appointmentViewModel;
    ASSERT_TRUE(spinUntil([&] { return !appointments || !appointments->loading(); }));
    loaded();
    auto* row = qobject_cast<AppointmentRow*>(focused());
    ASSERT_NE(row, nullptr) << describe(focused()).toStdString();
    EXPECT_EQ(row->appointment()->id, id);
}

namespace {

using MovikAppFocusGallery = MovikAppFocus;

} // namespace

// Pictures under <build>/gallery/: the login page and the store chooser as they open, and the
// experience pharmacy's task list reached by Tab, with its ring on the row Enter opens.
TEST_F(MovikAppFocusGallery, FirstFocusAndTheRingsTabShows) {
    openWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(spinUntil([&] { return !state().auth()->initializing(); }));
    const QList<QSize> sizes{{760, 600}, {1080, 760}, {1440, 900}};
    for (const QSize size : sizes) {
        shoot(QStringLiteral("app-focus-login-%1x%2").arg(size.width()).arg(size.height()), size);
    }

    signIn({QStringLiteral("*:*:*")}, 2);
    for (const QSize size : sizes) {
        shoot(QStringLiteral("app-focus-chooser-%1x%2").arg(size.width()).arg(size.height()), size);
    }

    state().logout();
    settle();
    home<LoginPage>()->experienceButton()->click();
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading() && state().store()->snapshot(); }));
    shell()->navigate(ModuleKey::pharmacy);
    settle();
    testing_support::spinFor(std::chrono::milliseconds(150));
    for (int i = 0; i < 20 && (!focused() || focused()->objectName() != QStringLiteral("pharmacy-task-list")); ++i) {
        pressTab();
    }
    ASSERT_EQ(focused()->objectName(), QStringLiteral("pharmacy-task-list"));
    shoot(QStringLiteral("app-focus-pharmacy-list-1080x760"), {1080, 760});
}

// Pictures of the rings this program shows where Qt's own marks were faint or missing: the rail's
// entry of a page that has nothing of its own to focus (the module shown, then another one reached
// by Tab), the day of 前台接待, the orders page's two tab bars, the first appointment of
// 预约排班 and the warehouse chooser of 仓库作业, each as its page opens or as Tab reaches it.
TEST_F(MovikAppFocusGallery, TheRingsOfTheRailTheTabBarsAndEachPagesFirstStop) {
    scriptLiveStore(backend);
    openWindow();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(spinUntil([&] { return !state().auth()->initializing(); }));
    home<LoginPage>()->experienceButton()->click();
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading() && state().store()->snapshot(); }));
    const QSize size{1080, 760};
    const auto open = [&](ModuleKey module) {
        window.setAttribute(Qt::WA_KeyboardFocusChange, false);
        shell()->navigate(module);
        settle();
        testing_support::spinFor(std::chrono::milliseconds(150));
        settle();
    };
    const auto tabTo = [&](const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (int i = 0; i < 60 && (!focused() || focused()->objectName() != name); ++i) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab, modifiers);
            settle();
        }
        return focused() && focused()->objectName() == name;
    };

    open(ModuleKey::team);
    shoot(QStringLiteral("app-focus-rail-current"), size);
    ASSERT_TRUE(tabTo(QStringLiteral("desktop-nav-cashier")));
    shoot(QStringLiteral("app-focus-rail-other"), size);
    open(ModuleKey::reception);
    shoot(QStringLiteral("app-focus-reception-day"), size);

    state().logout();
    settle();
    signIn({QStringLiteral("*:*:*")}, 2);
    home<StoreChooser>()->storeButtons().at(0)->click();
    ASSERT_TRUE(spinUntil([&] { return state().store() && !state().store()->loading(); }));
    open(ModuleKey::orders);
    ASSERT_TRUE(tabTo(QStringLiteral("orders-workspace-tabs"), Qt::ShiftModifier)); // the tabs stand above the list
    shoot(QStringLiteral("app-focus-orders-tabs"), size);
    auto* orders = qobject_cast<MallPickupWorkspace*>(shell()->workspace()->currentPage());
    ASSERT_NE(orders, nullptr);
    orders->tabBar()->setCurrentIndex(orders->tabBar()->count() - 1);
    settle();
    ASSERT_TRUE(tabTo(QStringLiteral("online-orders-tabs"), Qt::ShiftModifier));
    shoot(QStringLiteral("app-focus-online-orders-tabs"), size);
    open(ModuleKey::appointments);
    ASSERT_TRUE(spinUntil([&] { return focused() && focused()->objectName() == QStringLiteral("appointment-row"); }));
    shoot(QStringLiteral("app-focus-appointments-row"), size);
    open(ModuleKey::warehouse);
    ASSERT_TRUE(spinUntil([&] { return focused() && focused()->objectName() == QStringLiteral("warehouse-chooser"); }));
    shoot(QStringLiteral("app-focus-warehouse-chooser"), size);
}
