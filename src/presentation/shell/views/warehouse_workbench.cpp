/*
 * Stacks a fixed-height bar, with a title and a logout button, over a given body widget, and
 * places the keyboard focus once. The constructor builds the whole tree and wraps the body in a
 * FocusScope; the first showEvent() then hands the body to OpeningFocus, unless the focus already
 * lies inside. A null body is accepted and leaves the space under the bar empty.
 */
#include "presentation/shell/views/warehouse_workbench.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/opening_focus.h"
#include "presentation/shell/views/nav_entry_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace WarehouseWorkbenchText;

WarehouseWorkbench::WarehouseWorkbench(QWidget* body, std::function<void()> onLogout, QWidget* parent)
    : QWidget(parent), body_(body), opening_(new OpeningFocus(this)) {
    setObjectName(QStringLiteral("warehouse-workbench"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new HairlineBar(BrandColors::surface(), BrandColors::border(), this);
    bar->setFixedHeight(56);
    bar->setObjectName(QStringLiteral("warehouse-workbench-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 6, 12, 7);
    auto* title = Brand::label(kTitle, 17, QFont::Bold, BrandColors::textPrimary(), bar);
    title->setObjectName(QStringLiteral("warehouse-workbench-title"));
    row->addWidget(title, 1);
    // An empty onLogout is allowed: calling it unchecked would throw std::bad_function_call.
    logout_ = new TextButton(kLogout, [onLogout] {
        if (onLogout) {
            onLogout();
        }
    }, bar);
    logout_->setObjectName(QStringLiteral("warehouse-workbench-logout"));
    row->addWidget(logout_);
    column->addWidget(bar);
    if (body_) {
        // The focus stays in the workspace when its controls are greyed or built again.
        auto* scope = new FocusScope(this);
        scope->setObjectName(QStringLiteral("warehouse-workbench-scope"));
        scope->setFocusPolicy(Qt::ClickFocus);
        auto* inside = new QVBoxLayout(scope);
        inside->setContentsMargins(0, 0, 0, 0);
        // The layout makes the scope the body's parent, so the body is deleted with the workbench.
        inside->addWidget(body_);
        column->addWidget(scope, 1);
    } else {
        column->addStretch(1);
    }
}

void WarehouseWorkbench::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (focusPlaced_) {
        return;
    }
    // Set even when the focus is left alone below, so showing the workbench again never moves it.
    focusPlaced_ = true;
    QWidget* focused = window()->focusWidget();
    if (!focused || !isAncestorOf(focused)) {
        // The body's first field or list, with its ring; the body holds the keyboard until
        // one shows.
        opening_->place(body_ ? body_ : this, nullptr);
    }
}
