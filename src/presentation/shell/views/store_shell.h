#pragma once

#include "core/foundation/clock.h"
#include "presentation/shared/module_key.h"
#include "presentation/shell/views/store_shell_inputs.h"
#include "presentation/shell/views/store_shell_rules.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class DesktopStoreNavigation;
class Note;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class ShortcutDispatcher;
class StoreMenuDrawer;
class StoreMobileNavigation;
class StoreTopBar;
class StoreViewModel;
class BrandArt;

namespace StoreShellText {
inline const QString kExperienceSubtitle = QStringLiteral("体验门店");
inline const QString kLiveSubtitle = QStringLiteral("主站门店");
inline const QString kOpenMenu = QStringLiteral("打开功能菜单");
inline const QString kSearchModules = QStringLiteral("查找功能 (Ctrl+K)");
inline const QString kKeyboardHelp = QStringLiteral("键盘操作说明");
inline const QString kRefresh = QStringLiteral("刷新门店数据");
inline const QString kSwitchStore = QStringLiteral("切换门店");
inline const QString kSwitchStoreMessage = QStringLiteral("切换前请核对当前购物车。未提交内容将留在当前工作台，重新选择会重置。");
inline const QString kExperienceBanner = QStringLiteral("体验模式 · 示例数据，不发生真实交易");
inline const QString kCloseMessage = QStringLiteral("关闭提示");
inline const QString kUnavailableTitle = QStringLiteral("当前业务尚未开通");
inline const QString kOpenSettings = QStringLiteral("查看门店设置");
inline const QString kWarehouseEmptyTitle = QStringLiteral("仓库作业尚未开通");
inline const QString kWarehouseEmptyText = QStringLiteral("请使用已授权的真实账号登录。");
inline const QString kWarehouseEmptyScene = QStringLiteral("inventory");
inline const QString kLoadFailedTitle = QStringLiteral("门店数据暂时无法读取");
inline const QString kReload = QStringLiteral("重新加载");
// Sign-out from the failure state, with the settings page's confirmation.
inline const QString kLogout = QStringLiteral("退出账号");
inline const QString kLogoutTitle = QStringLiteral("退出当前账号");
inline const QString kLogoutMessage = QStringLiteral("退出后，本次体验的购物车和操作记录将重置。正式业务请先核对原单状态。");
inline const QString kLogoutAction = QStringLiteral("退出工作台");
inline const QString kKeyboardHelpTitle = QStringLiteral("键盘操作");
// The keyboard-help text, one entry per line; an empty entry is a blank line.
inline const QStringList kKeyboardHelpLines{
    QStringLiteral("Ctrl+K  查找功能"),  QStringLiteral("Ctrl+1～6  常用业务"),
    QStringLiteral("Ctrl+F  当前页面搜索"), QStringLiteral("F5  刷新当前业务"),
    QString(),                            QStringLiteral("体验收银："),
    QStringLiteral("F6  挂单"),           QStringLiteral("F7  取单"),
    QStringLiteral("F8  核对账单（仍需确认结算）"), QString(),
    QStringLiteral("Tab / Shift+Tab  切换焦点"), QStringLiteral("Enter  提交搜索或扫码"),
    QStringLiteral("Esc  关闭弹窗"),
};
} // namespace StoreShellText

// The signed-in workbench of one store, the same for the live and the experience store: the top
// bar, the experience banner, the module header, the store view model's message, the module
// navigation (the rail on the desktop; the drawer and the bottom bar in the compact layout), the
// keyboard shortcuts, and the pages of the modules with the ones visited before kept alive.
//
// The shell is bound to its store view model: the composition root makes a new shell for a new
// one. It creates no view model; it picks each module's page and hands it the view models it was
// given. It redraws in place on every change of the store view model and on every change of its
// size; crossing between the desktop and the compact layout keeps the pages and their state.
class StoreShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 64;
    static constexpr int kDrawerMinWidth = 260;
    static constexpr int kDrawerMaxWidth = 336;
    static constexpr qreal kDrawerShare = 0.86;

    explicit StoreShell(StoreShellInputs inputs, std::shared_ptr<Clock> clock = Clock::system(),
                        QWidget* parent = nullptr);
    ~StoreShell() override;

    // Lets go of every view model and action and closes the sheets over the shell and its pages,
    // before the composition root drops the shell; the shell does nothing more from then on.
    void detach();
    bool isDetached() const { return detached_; }

    const StoreShellInputs& inputs() const { return inputs_; }
    StoreViewModel* viewModel() const;
    const StoreShellLayout& layoutSpec() const { return layout_; }
    bool isDesktopLayout() const { return layout_.desktop; }

    // Parts, for the composition root's tests and screenshots.
    DesktopStoreNavigation* rail() const;
    StoreMobileNavigation* bottomBar() const;
    StoreMenuDrawer* drawer() const;
    bool isMenuOpen() const;
    detail::WorkspacePages* workspace() const { return pages_; }
    ShortcutDispatcher* dispatcher() const { return dispatcher_; }

    // What decides the pages: the mode, the view models held and the unavailable modules.
    ShellPageContext pageContext() const;

    // Goes to a module (the selection of the rail, the drawer, the bottom bar and the search).
    void navigate(ModuleKey module);
    // Opens the module search.
    void searchModules();
    // Opens the compact layout's menu drawer (the focused field loses the focus first).
    void openMenu();
    void closeMenu();
    // The keyboard-help sheet.
    void showKeyboardHelp();
    // Asks to switch the store; the composition root then shows the store chooser.
    void switchStore();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The page of a module by the first rule that applies.
    QWidget* body(ModuleKey module);
    // The overlay the current module's page gets.
    ShellOverlay loadingOverlay() const;
    // Refreshes what the current module shows (the refresh button and F5).
    QCoro::Task<void> refresh();
    // Callbacks for the parts: they do nothing once the shell is gone.
    std::function<void(ModuleKey)> navigator();
    std::function<void()> guarded(void (StoreShell::*operation)());
    void buildTopBar();
    void bindShortcuts();
    void sync();
    void applyMode(bool desktop);
    void syncTopBar(const StoreViewModel& vm);
    void syncOverlay(const StoreViewModel& vm);
    QString roleLabel() const;
    detail::WorkspacePages::PageIdentity identityOf(ModuleKey module) const;
    // The shell's inputs as the store pages get them.
    StoreShellInputs storePageInputs();
    QWidget* unavailablePage(ModuleKey module, const QString& reason);
    // The live appointments page, with the way to the original visit of a checked-in appointment.
    QWidget* appointmentWorkbench();
    QWidget* loadFailure(ModuleKey module, const QString& error);
    void startRefresh();  // refresh, not awaited
    void reloadStore();   // the failure state's "重新加载"
    void askLogout();     // the failure state's "退出账号", after the confirmation
    QCoro::Task<void> confirmSwitchStore();
    QCoro::Task<void> confirmLogout();
    QCoro::Task<void> refreshFeature(ShellRefresh kind);

    StoreShellInputs inputs_;
    std::shared_ptr<Clock> clock_;
    StoreShellLayout layout_;
    bool haveLayout_ = false;
    bool detached_ = false;
    bool focusedOnce_ = false;

    QHBoxLayout* root_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QPointer<DesktopStoreNavigation> rail_;
    QPointer<StoreMobileNavigation> bottomBar_;
    QPointer<QWidget> drawerOverlay_;
    QPointer<StoreMenuDrawer> drawer_;

    StoreTopBar* topBar_ = nullptr;

    QWidget* banner_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* headerTitle_ = nullptr;
    BrandArt* headerArt_ = nullptr;
    QWidget* messageBox_ = nullptr;
    Note* message_ = nullptr;

    detail::WorkspacePages* pages_ = nullptr;
    ShortcutDispatcher* dispatcher_ = nullptr;

    // The overlay shown, so that it is rebuilt only when it changes.
    struct OverlayState {
        ShellOverlay kind = ShellOverlay::none;
        ModuleKey module = ModuleKey::cashier;
        QString error;
        bool operator==(const OverlayState&) const = default;
    };
    OverlayState overlay_;
};
