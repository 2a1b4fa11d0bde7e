#include "presentation/shell/views/workspace_pages.h"

#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/opening_focus.h"
#include "presentation/shared/kit/scroll_reveal.h"
#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace detail {

WorkspacePages::WorkspacePages(IdentityOf identityOf, PageBuilder pageBuilder, KeepRule keepAlive,
                               std::function<bool()> mayFocus, StandInOf standInOf, QWidget* parent)
    : QWidget(parent), identityOf_(std::move(identityOf)), pageBuilder_(std::move(pageBuilder)),
      keepAlive_(std::move(keepAlive)), mayFocus_(std::move(mayFocus)), standInOf_(std::move(standInOf)),
      opening_(new OpeningFocus(this)) {
    setObjectName(QStringLiteral("workspace-pages"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget* old, QWidget* now) { noteFocus(old, now); });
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
        opening_->cancel();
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
    // Back where the user left the page, by the scope's rule (never onto a control that decides).
    auto* scope = qobject_cast<FocusScope*>(entry.scope.data());
    if (QWidget* back = scope ? scope->placeOnReturn(entry.lastFocus) : nullptr) {
        opening_->cancel();
        focusOnOpening(back);
        return;
    }
    // The page's first field or list; a page that has none yet shows the focus on its stand-in
    // (its entry in the rail) until its list shows.
    opening_->place(entry.scope, standInOf_ ? standInOf_(module_) : nullptr);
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

void WorkspacePages::noteFocus(QWidget* old, QWidget* now) {
    if (!now || !isAncestorOf(now)) {
        return;
    }
    for (Slot& entry : slots_) {
        if (entry.scope && entry.scope->isAncestorOf(now)) {
            entry.lastFocus = now;
            if (old) { // a move, not the focus given back after a rebuild
                revealEntered(entry.scope, old, now);
            }
            return;
        }
    }
}

void WorkspacePages::revealEntered(QWidget* scope, QWidget* old, QWidget* now) {
    // A scroll area brings its control into view when Tab moves inside it; one that the focus
    // enters from outside it (from the rail, a sheet, the page's header, as the page opens) is
    // brought into view here. A control as large as the view (a grid of cards that shows its
    // current card itself) is left where it is.
    for (QWidget* above = now->parentWidget(); above && above != scope; above = above->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(above);
        if (!scroll || !scroll->widget() || scroll->widget() == now || !scroll->widget()->isAncestorOf(now) ||
            scroll->isAncestorOf(old)) {
            continue;
        }
        const QSize view = scroll->viewport()->size();
        if (now->width() <= view.width() && now->height() <= view.height()) {
            revealInScroll(scroll, {now}, kRevealMargin);
        }
    }
}

} // namespace detail
