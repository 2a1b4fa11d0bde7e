#include "presentation/shell/views/store_shell.h"

#include "core/foundation/money.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/desktop_store_navigation.h"
#include "presentation/shell/views/module_placeholder_page.h"
#include "presentation/shell/views/nav_entry_button.h"
#include "presentation/shell/views/shortcut_dispatcher.h"
#include "presentation/shell/views/store_navigation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

using namespace StoreShellText;

namespace {

constexpr char16_t kMenuGlyph = 0xE5D2;
constexpr char16_t kKeyboardGlyph = 0xE312;
constexpr char16_t kStoreGlyph = 0xE8D1;
constexpr int kHeaderArtWidth = 114;
constexpr int kHeaderArtHeight = 76;
constexpr int kDrawerSlideMs = 200;

// A detached operation ends here: whatever it throws stays here (a view model keeps its own
// failures; a sheet that could not open simply did not open).
template <typename T>
QCoro::Task<void> finishQuietly(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception&) {
    } catch (...) {
    }
}

// The store icon tile of the desktop top bar.
class GlyphTile : public QWidget {
public:
    GlyphTile(char16_t glyph, QWidget* parent) : QWidget(parent), glyph_(glyph) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColors::primarySoft());
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        BrandIcons::paint(painter, QRectF(rect()), glyph_, BrandColors::primary(), 22);
    }

private:
    char16_t glyph_;
};

// A turning arc: the store snapshot is loading.
class LoadingIndicator : public QWidget {
public:
    explicit LoadingIndicator(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
        setObjectName(QStringLiteral("shell-loading"));
        setAccessibleName(QStringLiteral("正在加载"));
        timer_->setInterval(16);
        connect(timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 6) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { timer_->start(); }
    void hideEvent(QHideEvent*) override { timer_->stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), BrandColors::pageBackground());
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF ring(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
        painter.setPen(QPen(KitColors::primaryTint(), 4));
        painter.drawEllipse(ring);
        painter.setPen(QPen(BrandColors::primary(), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, -angle_ * 16, 100 * 16);
    }

private:
    QTimer* timer_;
    int angle_ = 0;
};

// Over the compact shell while the menu drawer is open: the dark scrim (32 %) and the drawer
// sliding in from the left. A click on the scrim or Esc closes it.
class DrawerOverlay : public QWidget {
public:
    DrawerOverlay(QWidget* parent, std::function<void()> onClose) : QWidget(parent), onClose_(std::move(onClose)) {
        setObjectName(QStringLiteral("store-menu-overlay"));
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 82));
    }
    void mousePressEvent(QMouseEvent* event) override {
        const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            if (child->isVisible() && child->geometry().contains(event->position().toPoint())) {
                return;
            }
        }
        close();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void close() {
        if (onClose_) {
            const auto handler = onClose_;
            handler();
        }
    }
    std::function<void()> onClose_;
};

} // namespace

// ---------------------------------------------------------------------------------------------

StoreShell::StoreShell(StoreShellInputs inputs, std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), clock_(clock ? std::move(clock) : Clock::system()) {
    setObjectName(QStringLiteral("store-shell"));
    setFocusPolicy(Qt::StrongFocus);

    root_ = new QHBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("shell-main"));
    column_ = new QVBoxLayout(main);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    root_->addWidget(main, 1);

    buildTopBar();
    column_->addWidget(topBar_);

    banner_ = new HairlineBar(KitColors::warningFill(), KitColors::warningBorder(), main);
    banner_->setObjectName(QStringLiteral("shell-experience-banner"));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(16, 6, 16, 7);
    auto* bannerText = Brand::label(kExperienceBanner, 13, QFont::Medium, KitColors::warningText(), banner_);
    bannerText->setObjectName(QStringLiteral("shell-experience-banner-text"));
    bannerRow->addWidget(bannerText, 1);
    column_->addWidget(banner_);

    header_ = new QWidget(main);
    header_->setObjectName(QStringLiteral("shell-module-header"));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(24, 8, 24, 0);
    headerRow->setSpacing(16);
    headerTitle_ = Brand::label(QString(), 22, QFont::Bold, BrandColors::textPrimary(), header_);
    headerTitle_->setObjectName(QStringLiteral("shell-module-title"));
    headerRow->addWidget(headerTitle_, 1, Qt::AlignVCenter);
    const StoreViewModel* first = viewModel();
    headerArt_ = new BrandArt(sceneIdleArt(first ? first->module() : ModuleKey::cashier), kHeaderArtWidth,
                              kHeaderArtHeight, header_);
    headerArt_->setObjectName(QStringLiteral("shell-module-art"));
    headerRow->addWidget(headerArt_, 0, Qt::AlignVCenter);
    column_->addWidget(header_);

    messageBox_ = new QWidget(main);
    messageBox_->setObjectName(QStringLiteral("shell-message"));
    auto* messageRow = new QHBoxLayout(messageBox_);
    messageRow->setContentsMargins(16, 12, 16, 0);
    message_ = new Note(QString(), true, messageBox_);
    message_->setObjectName(QStringLiteral("shell-message-note"));
    auto* close = new IconButton(KitIcons::kClose, kCloseMessage, [this] {
        if (StoreViewModel* vm = viewModel()) {
            vm->clearMessage();
        }
    }, message_);
    close->setObjectName(QStringLiteral("shell-message-close"));
    close->setFixedSize(30, 30); // inside the note: no taller than a line of it needs
    if (auto* noteRow = qobject_cast<QBoxLayout*>(message_->layout())) {
        noteRow->addWidget(close, 0, Qt::AlignVCenter);
    }
    messageRow->addWidget(message_);
    column_->addWidget(messageBox_);

    QPointer<StoreShell> self(this);
    pages_ = new _WorkspacePages(
        [this](ModuleKey module) { return identityOf(module); }, [this](ModuleKey module) { return _body(module); },
        [this](ModuleKey module) {
            const StoreViewModel* vm = viewModel();
            return vm && shellKeepsPage(module, vm->session() && vm->session()->isLive());
        },
        [this] { return dispatcher_ && dispatcher_->isTopMost() && !isMenuOpen(); }, main);
    column_->addWidget(pages_, 1);

    dispatcher_ = new ShortcutDispatcher(this, [self]() -> QWidget* {
        return self && self->pages_ ? self->pages_->currentPage() : nullptr;
    });
    bindShortcuts();

    if (StoreViewModel* vm = viewModel()) {
        connect(vm, &StoreViewModel::changed, this, [this] { sync(); });
    }
    sync();
}

StoreShell::~StoreShell() = default;

void StoreShell::detach() {
    if (detached_) {
        return;
    }
    detached_ = true;
    if (StoreViewModel* vm = viewModel()) {
        disconnect(vm, nullptr, this, nullptr);
    }
    closeMenu();
    if (dispatcher_) {
        // This may run inside one of the dispatcher's own actions.
        dispatcher_->stop();
        dispatcher_->deleteLater();
        dispatcher_ = nullptr;
    }
    inputs_ = StoreShellInputs{};
}

StoreViewModel* StoreShell::viewModel() const {
    StoreViewModel* vm = inputs_.viewModel.data();
    return vm && !vm->disposed() ? vm : nullptr;
}

DesktopStoreNavigation* StoreShell::rail() const {
    return rail_.data();
}

StoreMobileNavigation* StoreShell::bottomBar() const {
    return bottomBar_.data();
}

StoreMenuDrawer* StoreShell::drawer() const {
    return drawer_.data();
}

bool StoreShell::isMenuOpen() const {
    return !drawerOverlay_.isNull();
}

ShellPageContext StoreShell::pageContext() const {
    ShellPageContext context;
    const StoreViewModel* vm = viewModel();
    context.live = vm && vm->session() && vm->session()->isLive();
    context.appointments = inputs_.appointmentViewModel != nullptr;
    context.payments = inputs_.paymentViewModel != nullptr;
    context.collection = inputs_.collectionViewModel != nullptr;
    context.retail = inputs_.retailViewModel != nullptr;
    context.prescriptions = inputs_.prescriptionViewModel != nullptr;
    context.warehouse = inputs_.warehouseViewModel != nullptr;
    if (vm && vm->snapshot()) {
        context.unavailable = vm->snapshot()->unavailable;
    }
    return context;
}

QString StoreShell::roleLabel() const {
    const StoreViewModel* vm = viewModel();
    if (!vm || !vm->session()) {
        return {};
    }
    return vm->session()->isExperience() ? vm->experienceRole() : vm->session()->operatorIdentity().role;
}

// ---------------------------------------------------------------------------------------------
// Building

void StoreShell::buildTopBar() {
    topBar_ = new HairlineBar(BrandColors::surface(), BrandColors::border(), this);
    topBar_->setObjectName(QStringLiteral("shell-top-bar"));
    topBar_->setMinimumHeight(kTopBarHeight); // grows with large text
    topBar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(topBar_);
    row->setContentsMargins(12, 10, 12, 11);
    row->setSpacing(6);

    menuButton_ = new IconButton(kMenuGlyph, kOpenMenu, [this] { _openMenu(); }, topBar_);
    menuButton_->setObjectName(QStringLiteral("shell-menu"));
    row->addWidget(menuButton_);
    storeTile_ = new GlyphTile(KitIcons::kStorefront, topBar_);
    storeTile_->setObjectName(QStringLiteral("shell-store-tile"));
    row->addWidget(storeTile_);
    row->addSpacing(4);

    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    storeName_ = new ElidedLabel(QString(), topBar_);
    storeName_->setObjectName(QStringLiteral("shell-store-name"));
    storeName_->setFont(Brand::font(16, QFont::Bold));
    names->addWidget(storeName_);
    subtitle_ = Brand::label(QString(), 12, QFont::Normal, BrandColors::textSecondary(), topBar_);
    subtitle_->setObjectName(QStringLiteral("shell-subtitle"));
    names->addWidget(subtitle_);
    row->addLayout(names, 1);

    date_ = Brand::label(QString(), 13, QFont::Medium, BrandColors::textSecondary(), topBar_);
    date_->setObjectName(QStringLiteral("shell-date"));
    row->addWidget(date_);
    row->addSpacing(6);
    rolePill_ = new StatusPill(QString(), BrandColors::primary(), topBar_);
    rolePill_->setObjectName(QStringLiteral("shell-role"));
    row->addWidget(rolePill_, 0, Qt::AlignVCenter);
    row->addSpacing(4);

    searchButton_ = new IconButton(KitIcons::kSearch, kSearchModules, [this] { _searchModules(); }, topBar_);
    searchButton_->setObjectName(QStringLiteral("shell-search"));
    row->addWidget(searchButton_);
    helpButton_ = new IconButton(kKeyboardGlyph, kKeyboardHelp, [this] { showKeyboardHelp(); }, topBar_);
    helpButton_->setObjectName(QStringLiteral("shell-keyboard-help"));
    row->addWidget(helpButton_);
    refreshButton_ = new IconButton(KitIcons::kRefresh, kRefresh, [this] { startRefresh(); }, topBar_);
    refreshButton_->setObjectName(QStringLiteral("shell-refresh"));
    row->addWidget(refreshButton_);
    if (inputs_.onSwitchStore) {
        switchButton_ = new IconButton(kStoreGlyph, kSwitchStore, [this] { switchStore(); }, topBar_);
        switchButton_->setObjectName(QStringLiteral("shell-switch-store"));
        row->addWidget(switchButton_);
    }
}

void StoreShell::bindShortcuts() {
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_K), guarded(&StoreShell::_searchModules));
    static constexpr std::array<Qt::Key, 6> digits{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const ModuleKey module = kShortcutModules[i];
        ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, digits[i]),
                                 [go = navigator(), module] { go(module); });
    }
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::Key_F5), guarded(&StoreShell::startRefresh));
    // The shell's Ctrl+F takes the key and moves no focus; a page that searches binds its own,
    // nearer the focus, and that one acts.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [] {});
}

// ---------------------------------------------------------------------------------------------
// Redraw

void StoreShell::sync() {
    StoreViewModel* vm = viewModel();
    if (detached_ || !vm) {
        return;
    }
    const StoreShellLayout next = storeShellLayout(size(), TextScale::factor());
    if (!haveLayout_ || next.desktop != layout_.desktop) {
        applyMode(next.desktop);
    }
    layout_ = next;
    haveLayout_ = true;

    const ModuleKey module = vm->module();
    const bool experience = vm->session() && vm->session()->isExperience();
    syncTopBar(*vm);
    banner_->setVisible(experience);

    const bool pharmacyUnavailable = vm->snapshot() && vm->snapshot()->unavailable.contains(name(ModuleKey::pharmacy));
    header_->setVisible(layout_.desktop &&
                        shellShowsModuleHeader(module, vm->loading(), vm->loadError().has_value(), pharmacyUnavailable));
    headerTitle_->setText(title(module));
    headerArt_->setName(sceneIdleArt(module));

    messageBox_->setVisible(vm->message().has_value());
    if (vm->message()) {
        message_->setText(*vm->message());
    }

    const bool showWarehouse = inputs_.warehouseViewModel != nullptr;
    if (rail_) {
        rail_->setShowWarehouse(showWarehouse);
        rail_->setSelected(module);
    }
    if (bottomBar_) {
        bottomBar_->setSelected(module);
    }
    if (drawer_) {
        drawer_->setSelected(module);
    }

    pages_->update(module);
    syncOverlay(*vm);
}

void StoreShell::syncTopBar(const StoreViewModel& vm) {
    const bool desktop = layout_.desktop;
    const bool experience = vm.session() && vm.session()->isExperience();
    menuButton_->setVisible(!desktop);
    storeTile_->setVisible(desktop);
    storeName_->setText(vm.store().name);
    subtitle_->setText(desktop ? (experience ? kExperienceSubtitle : kLiveSubtitle) : title(vm.module()));
    date_->setVisible(layout_.date);
    if (layout_.date) {
        date_->setText(dayKey(clock_->now())); // taken at each redraw; no timer moves it at midnight
    }
    rolePill_->setVisible(desktop);
    rolePill_->setText(roleLabel());
    helpButton_->setVisible(layout_.keyboardHelp);
    refreshButton_->setEnabled(!vm.busy() && !vm.loading());
    if (switchButton_) {
        switchButton_->setEnabled(!vm.busy());
    }
}

void StoreShell::syncOverlay(const StoreViewModel& vm) {
    // Rebuilt only when it changes, so that the failure state keeps its focus across redraws.
    OverlayState next;
    next.kind = _loadingOverlay();
    if (next.kind == ShellOverlay::failure) {
        next.module = vm.module();
        next.error = vm.loadError().value_or(QString());
    }
    if (next == overlay_) {
        return;
    }
    overlay_ = next;
    switch (next.kind) {
    case ShellOverlay::none:
        pages_->setOverlay(nullptr);
        break;
    case ShellOverlay::loading:
        pages_->setOverlay(new LoadingIndicator(nullptr));
        break;
    case ShellOverlay::failure:
        pages_->setOverlay(loadFailure(next.module, next.error));
        break;
    }
}

std::function<void(ModuleKey)> StoreShell::navigator() {
    QPointer<StoreShell> self(this);
    return [self](ModuleKey module) {
        if (self) {
            self->_navigate(module);
        }
    };
}

std::function<void()> StoreShell::guarded(void (StoreShell::*operation)()) {
    QPointer<StoreShell> self(this);
    return [self, operation] {
        if (self) {
            (self.data()->*operation)();
        }
    };
}

void StoreShell::applyMode(bool desktop) {
    const StoreViewModel* vm = viewModel();
    const ModuleKey module = vm ? vm->module() : ModuleKey::cashier;
    if (desktop) {
        closeMenu();
        if (bottomBar_) {
            bottomBar_->hide();
            bottomBar_->deleteLater();
            bottomBar_ = nullptr;
        }
        if (!rail_) {
            rail_ = new DesktopStoreNavigation(module, navigator(), guarded(&StoreShell::_searchModules),
                                               inputs_.warehouseViewModel != nullptr, this);
            rail_->setObjectName(QStringLiteral("desktop-store-navigation"));
            root_->insertWidget(0, rail_);
        }
        return;
    }
    if (rail_) {
        // A rail that leaves the screen starts collapsed when it comes back.
        rail_->hide();
        rail_->deleteLater();
        rail_ = nullptr;
    }
    if (!bottomBar_) {
        bottomBar_ = new StoreMobileNavigation(module, navigator(), guarded(&StoreShell::_openMenu), this);
        column_->addWidget(bottomBar_);
    }
}

_WorkspacePages::PageIdentity StoreShell::identityOf(ModuleKey module) const {
    const ShellPageContext context = pageContext();
    const ShellPage page = shellPageFor(module, context);
    _WorkspacePages::PageIdentity identity;
    identity.kind = int(page);
    switch (page) {
    case ShellPage::warehouseWorkspace:
        identity.binding = inputs_.warehouseViewModel;
        break;
    case ShellPage::retailWorkspace:
        identity.binding = inputs_.retailViewModel;
        break;
    case ShellPage::collectionPage:
        identity.binding = inputs_.collectionViewModel;
        break;
    case ShellPage::prescriptionWorkbench:
        identity.binding = inputs_.prescriptionViewModel;
        break;
    case ShellPage::paymentVerification:
        identity.binding = inputs_.paymentViewModel;
        break;
    case ShellPage::appointmentWorkbench:
        identity.binding = inputs_.appointmentViewModel;
        break;
    case ShellPage::unavailable:
        identity.binding = viewModel();
        identity.detail = context.unavailable.value(name(module)).value_or(QString());
        break;
    default:
        identity.binding = viewModel();
        break;
    }
    return identity;
}

// ---------------------------------------------------------------------------------------------
// Pages

QWidget* StoreShell::_body(ModuleKey module) {
    const ShellPageContext context = pageContext();
    switch (shellPageFor(module, context)) {
    case ShellPage::unavailable:
        return unavailablePage(module, context.unavailable.value(name(module)).value_or(QString()));
    case ShellPage::warehouseEmpty: {
        auto* empty = new EmptyState(kWarehouseEmptyTitle, kWarehouseEmptyText, kWarehouseEmptyScene);
        empty->setObjectName(QStringLiteral("shell-warehouse-empty"));
        return empty;
    }
    default:
        // Pages that later features bring (the clinic pages, the live cashier, the store pages,
        // the warehouse workspace) show the plain placeholder until they are there.
        return new ModulePlaceholderPage(module);
    }
}

QWidget* StoreShell::unavailablePage(ModuleKey module, const QString& reason) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shell-unavailable"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    QPointer<StoreShell> self(this);
    auto* settings = new ActionButton(
        ActionButtonSpec{.label = kOpenSettings,
                         .onPressed =
                             [self] {
                                 if (self && self->viewModel()) {
                                     self->viewModel()->navigate(ModuleKey::settings);
                                 }
                             },
                         .style = ActionStyle::neutral},
        nullptr);
    settings->setObjectName(QStringLiteral("shell-open-settings"));
    auto* empty = new EmptyState(kUnavailableTitle, reason, scene(module), settings);
    auto* surface = new Surface(empty, 32);
    column->addWidget(surface, 1);
    return page;
}

ShellOverlay StoreShell::_loadingOverlay() const {
    const StoreViewModel* vm = viewModel();
    if (!vm) {
        return ShellOverlay::none;
    }
    return shellOverlayFor(shellPageFor(vm->module(), pageContext()), vm->loading(), vm->loadError().has_value());
}

QWidget* StoreShell::loadFailure(ModuleKey module, const QString& error) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("shell-load-failure"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    auto* reload = new ActionButton(ActionButtonSpec{.label = kReload,
                                                     .onPressed = guarded(&StoreShell::reloadStore),
                                                     .icon = KitIcons::kRefresh,
                                                     .style = ActionStyle::primary},
                                    nullptr);
    reload->setObjectName(QStringLiteral("shell-reload"));
    column->addWidget(new EmptyState(kLoadFailedTitle, error, scene(module), reload), 0, Qt::AlignHCenter);
    // A store whose data keeps failing still lets the user sign out: the settings page, where
    // sign-out normally lives, is under this overlay.
    auto* logout = new ActionButton(ActionButtonSpec{.label = kLogout,
                                                     .onPressed = guarded(&StoreShell::askLogout),
                                                     .style = ActionStyle::neutral},
                                    box);
    logout->setObjectName(QStringLiteral("shell-logout"));
    logout->setMinimumWidth(reload->sizeHint().width());
    column->addWidget(logout, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

// ---------------------------------------------------------------------------------------------
// Operations

void StoreShell::_navigate(ModuleKey module) {
    StoreViewModel* vm = viewModel();
    if (detached_ || !vm) {
        return;
    }
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    closeMenu();
    vm->navigate(module);
    // Entering the appointments module reads the live appointment list again; that list belongs
    // to the appointment workbench's view model, which comes with the clinic front desk.
}

void StoreShell::_searchModules() {
    const StoreViewModel* vm = viewModel();
    if (detached_ || !vm) {
        return;
    }
    QPointer<StoreShell> self(this);
    finishQuietly(showStoreModuleSearch(this, inputs_.warehouseViewModel != nullptr, vm->module(), navigator()));
}

void StoreShell::_openMenu() {
    const StoreViewModel* vm = viewModel();
    if (detached_ || !vm || layout_.desktop || isMenuOpen()) {
        return;
    }
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    QPointer<StoreShell> self(this);
    auto* overlay = new DrawerOverlay(this, guarded(&StoreShell::closeMenu));
    overlay->setGeometry(rect());
    const int width = qBound(kDrawerMinWidth, int(kDrawerShare * this->width()), kDrawerMaxWidth);
    const SessionPtr& session = vm->session();
    drawer_ = new StoreMenuDrawer(
        width, inputs_.warehouseViewModel != nullptr, vm->module(), vm->store().name,
        session ? session->operatorIdentity().displayName : QString(), roleLabel(),
        [self](ModuleKey module) {
            if (self) {
                self->closeMenu();
                self->_navigate(module);
            }
        },
        guarded(&StoreShell::closeMenu), overlay);
    drawer_->setGeometry(-width, 0, width, height());
    drawerOverlay_ = overlay;
    overlay->show();
    overlay->raise();
    overlay->setFocus(Qt::OtherFocusReason);
    auto* slide = new QPropertyAnimation(drawer_, "pos", drawer_);
    slide->setDuration(kDrawerSlideMs);
    slide->setStartValue(QPoint(-width, 0));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void StoreShell::closeMenu() {
    if (drawerOverlay_) {
        drawerOverlay_->hide();
        drawerOverlay_->deleteLater();
    }
    drawerOverlay_ = nullptr;
    drawer_ = nullptr;
}

void StoreShell::startRefresh() {
    finishQuietly(_refresh());
}

void StoreShell::reloadStore() {
    if (StoreViewModel* vm = viewModel()) {
        finishQuietly(vm->initialize());
    }
}

void StoreShell::askLogout() {
    finishQuietly(confirmLogout());
}

QCoro::Task<void> StoreShell::_refresh() {
    QPointer<StoreShell> self(this);
    QPointer<StoreViewModel> vm(viewModel());
    if (detached_ || !vm) {
        co_return;
    }
    const ShellRefresh refresh = shellRefreshFor(vm->module(), pageContext(), vm->busy(), vm->loading());
    switch (refresh) {
    case ShellRefresh::dropped:
        co_return;
    case ShellRefresh::store: {
        QCoro::Task<void> loading = vm->initialize();
        co_await std::move(loading);
        co_return;
    }
    default: {
        QCoro::Task<void> feature = refreshFeature(refresh);
        co_await std::move(feature);
        co_return;
    }
    }
}

QCoro::Task<void> StoreShell::refreshFeature(ShellRefresh refresh) {
    // The appointment workbench, the live cashier, the prescription workbench, the warehouse
    // workspace and the payment verification refresh through their own view models; those come
    // with their features, and a shell without them never reaches this.
    Q_UNUSED(refresh);
    co_return;
}

void StoreShell::showKeyboardHelp() {
    if (detached_) {
        return;
    }
    QStringList escaped;
    for (const QString& line : kKeyboardHelpLines) {
        escaped << line.toHtmlEscaped();
    }
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("keyboard-help-text"));
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<div style=\"line-height:200%; white-space:pre-wrap\">") +
                  escaped.join(QLatin1Char('\n')) + QStringLiteral("</div>"));
    text->setAccessibleDescription(kKeyboardHelpLines.join(QLatin1Char('\n')));
    text->setFont(Brand::font(14));
    Brand::setTextColor(text, BrandColors::textPrimary());
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    finishQuietly(sheetDialog(this, text, kKeyboardHelpTitle));
}

void StoreShell::switchStore() {
    if (detached_ || !inputs_.onSwitchStore) {
        return;
    }
    finishQuietly(confirmSwitchStore());
}

QCoro::Task<void> StoreShell::confirmSwitchStore() {
    QPointer<StoreShell> self(this);
    QCoro::Task<bool> asking = confirmAction(this, kSwitchStore, kSwitchStoreMessage);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || self->detached_ || !self->isVisible()) {
        co_return;
    }
    const std::function<void()> onSwitchStore = self->inputs_.onSwitchStore; // the shell goes away in it
    if (onSwitchStore) {
        onSwitchStore();
    }
}

QCoro::Task<void> StoreShell::confirmLogout() {
    QPointer<StoreShell> self(this);
    QCoro::Task<bool> asking = confirmAction(this, kLogoutTitle, kLogoutMessage, kLogoutAction, true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || self->detached_ || !self->isVisible()) {
        co_return;
    }
    const std::function<void()> onLogout = self->inputs_.onLogout;
    if (onLogout) {
        onLogout();
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void StoreShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (drawerOverlay_) {
        drawerOverlay_->setGeometry(rect());
        if (drawer_) {
            drawer_->resize(drawer_->width(), height());
        }
    }
    sync();
}

void StoreShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (focusedOnce_) {
        return;
    }
    focusedOnce_ = true;
    // The shell takes the keyboard focus, so that the shortcuts work before any field has it;
    // the current page's scope takes it when the page is there.
    QPointer<StoreShell> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->detached_) {
            return;
        }
        QWidget* focused = QApplication::focusWidget();
        if (focused && self->isAncestorOf(focused)) {
            return;
        }
        self->setFocus(Qt::OtherFocusReason);
        if (self->pages_ && self->dispatcher_ && self->dispatcher_->isTopMost()) {
            self->pages_->focusCurrent();
        }
    });
}

void StoreShell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::pageBackground());
}
