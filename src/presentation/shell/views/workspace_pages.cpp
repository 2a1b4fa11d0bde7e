#include "presentation/shell/views/workspace_pages.h"

#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/tab_order.h"
#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace detail {

namespace {

// Where typing goes when a page opens: its search or scan field, else its first text field, in
// the order Tab visits them; null when it has none.
QWidget* firstInputOf(QWidget* scope) {
    orderTabsAlongLayouts(scope);
    QLineEdit* first = nullptr;
    for (QWidget* widget = scope->nextInFocusChain(); widget && widget != scope; widget = widget->nextInFocusChain()) {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (!edit || edit->isReadOnly() || !edit->isVisible() || !edit->isEnabled() ||
            !(edit->focusPolicy() & Qt::TabFocus) || !scope->isAncestorOf(edit)) {
            continue;
        }
        if (qobject_cast<SearchField*>(edit->parentWidget())) {
            return edit;
        }
        first = first ? first : edit;
    }
    return first;
}

} // namespace

WorkspacePages::WorkspacePages(IdentityOf identityOf, PageBuilder pageBuilder, KeepRule keepAlive,
                               std::function<bool()> mayFocus, QWidget* parent)
    : QWidget(parent), identityOf_(std::move(identityOf)), pageBuilder_(std::move(pageBuilder)),
      keepAlive_(std::move(keepAlive)), mayFocus_(std::move(mayFocus)) {
    setObjectName(QStringLiteral("workspace-pages"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { noteFocus(now); });
}

WorkspacePages::~WorkspacePages() {
    disconnect(focusWatch_);
}

void WorkspacePages::update(ModuleKey module) {
    const bool changed = !started_ || module != module_;
    const ModuleKey previous = module_;
    module_ = module;
    started_ = true;
    if (keepAlive_ && keepAlive_(module)) {
        slot(module).kept = true;
    }
    if (changed && previous != module && !slot(previous).kept) {
        drop(previous);
    }
    // Every built page follows its identity; the current one is built when missing.
    for (ModuleKey key : kModuleKeys) {
        Slot& entry = slot(key);
        if (key != module && !entry.kept) {
            continue;
        }
        const PageIdentity identity = identityOf_ ? identityOf_(key) : PageIdentity{};
        if (entry.page.isNull() || !(entry.identity == identity)) {
            build(key, identity);
        }
    }
    applyVisibility();
    if (changed) {
        QPointer<WorkspacePages> self(this);
        const ModuleKey target = module;
        QTimer::singleShot(0, this, [self, target] {
            if (self && self->module_ == target && (!self->mayFocus_ || self->mayFocus_())) {
                self->focusCurrent();
            }
        });
    }
}

void WorkspacePages::setOverlay(QWidget* overlay) {
    if (overlay_ == overlay) {
        return;
    }
    if (overlay_) {
        overlay_->hide();
        overlay_->deleteLater();
    }
    overlay_ = overlay;
    if (overlay_) {
        overlay_->setParent(this);
        overlay_->setGeometry(rect());
        overlay_->setAutoFillBackground(true);
        overlay_->show();
        overlay_->raise();
    }
    applyVisibility();
}

QWidget* WorkspacePages::page(ModuleKey module) const {
    return slot(module).page.data();
}

QWidget* WorkspacePages::scope(ModuleKey module) const {
    return slot(module).scope.data();
}

QList<ModuleKey> WorkspacePages::builtModules() const {
    QList<ModuleKey> built;
    for (ModuleKey key : kModuleKeys) {
        if (!slot(key).page.isNull()) {
            built.append(key);
        }
    }
    return built;
}

QList<ModuleKey> WorkspacePages::keptModules() const {
    QList<ModuleKey> kept;
    for (ModuleKey key : kModuleKeys) {
        if (slot(key).kept) {
            kept.append(key);
        }
    }
    return kept;
}

void WorkspacePages::focusCurrent() {
    Slot& entry = slot(module_);
    if (entry.scope.isNull() || !entry.scope->isVisible() || !entry.scope->isEnabled()) {
        return;
    }
    QWidget* target = entry.lastFocus;
    if (!target || !entry.scope->isAncestorOf(target) || !target->isVisible() || !target->isEnabled()) {
        target = firstInputOf(entry.scope);
    }
    if (!target) {
        target = entry.scope;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void WorkspacePages::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const Slot& entry : slots_) {
        if (entry.scope) {
            entry.scope->setGeometry(rect());
        }
    }
    if (overlay_) {
        overlay_->setGeometry(rect());
    }
}

QWidget* WorkspacePages::ensureScope(ModuleKey module) {
    Slot& entry = slot(module);
    if (entry.scope.isNull()) {
        // Tab goes through its page in the order its layouts show, and the focus stays in the page.
        auto* scope = new FocusScope(this);
        scope->setObjectName(QStringLiteral("workspace-scope-") + name(module));
        scope->setFocusPolicy(Qt::ClickFocus);
        auto* layout = new QVBoxLayout(scope);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        scope->setGeometry(rect());
        scope->hide();
        entry.scope = scope;
        // Scopes stack in the order of the modules.
        for (ModuleKey key : kModuleKeys) {
            if (key > module && slot(key).scope) {
                scope->stackUnder(slot(key).scope);
                break;
            }
        }
    }
    return entry.scope;
}

void WorkspacePages::build(ModuleKey module, const PageIdentity& identity) {
    QWidget* scope = ensureScope(module);
    Slot& entry = slot(module);
    discardPage(entry);
    entry.identity = identity;
    QWidget* page = pageBuilder_ ? pageBuilder_(module) : nullptr;
    if (!page) {
        page = new QWidget;
    }
    scope->layout()->addWidget(page);
    entry.page = page;
}

void WorkspacePages::drop(ModuleKey module) {
    Slot& entry = slot(module);
    discardPage(entry);
    entry.identity = PageIdentity{};
}

void WorkspacePages::discardPage(Slot& entry) {
    if (entry.page) {
        // Its sheets go with it, now that it is whole.
        SheetHost::closeSheetsOf(entry.page);
        entry.page->hide();
        entry.page->deleteLater();
        entry.page = nullptr;
    }
    entry.lastFocus = nullptr;
}

void WorkspacePages::applyVisibility() {
    for (ModuleKey key : kModuleKeys) {
        Slot& entry = slot(key);
        if (entry.scope.isNull()) {
            continue;
        }
        const bool current = key == module_ && started_;
        entry.scope->setVisible(current);
        // Under the overlay the page keeps its state but takes no input and no focus.
        entry.scope->setEnabled(!current || overlay_.isNull());
    }
    if (overlay_) {
        overlay_->raise();
    }
}

void WorkspacePages::noteFocus(QWidget* now) {
    if (!now || !isAncestorOf(now)) {
        return;
    }
    for (Slot& entry : slots_) {
        if (entry.scope && entry.scope->isAncestorOf(now)) {
            entry.lastFocus = now;
            return;
        }
    }
}

} // namespace detail
