/*
 * Chooses which control gets the focus when a page or sheet opens, and waits for one if none is
 * ready. openingStop searches the focus chain; when it finds nothing, OpeningFocus parks the focus
 * on a holder and watches the application for controls being shown inside the scope. Each retry
 * searches again, and the wait ends once a stop is found or the focus has left the holder.
 */
#include "presentation/shared/kit/opening_focus.h"

#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/tab_order.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kOpeningStop[] = "kitOpeningStop";

bool isFieldOrList(const QWidget* widget) {
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) {
        return true;
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        // A list without rows is passed over, as there is nothing in it to select yet.
        return view->model() && view->model()->rowCount(view->rootIndex()) > 0;
    }
    return widget->property(kOpeningStop).toBool();
}

} // namespace

QWidget* openingStop(QWidget* scope) {
    // The search below follows the focus chain, so the chain has to be put in layout order first.
    orderTabsAlongLayouts(scope);
    QWidget* firstText = nullptr;
    QWidget* firstOther = nullptr;
    // The focus chain is a ring, so the walk ends when it comes back to the scope.
    for (QWidget* widget = scope->nextInFocusChain(); widget && widget != scope; widget = widget->nextInFocusChain()) {
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus) ||
            !scope->isAncestorOf(widget)) {
            continue;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->isReadOnly()) {
            // A search field wins at once, even over a text field met earlier. Otherwise the first
            // editable text field is taken, then the first other stop.
            if (qobject_cast<SearchField*>(edit->parentWidget())) {
                return edit;
            }
            firstText = firstText ? firstText : edit;
        } else if (!firstOther && isFieldOrList(widget)) {
            firstOther = widget;
        }
    }
    return firstText ? firstText : firstOther;
}

void markOpeningStop(QWidget* widget) {
    widget->setProperty(kOpeningStop, true);
}

void focusOnOpening(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    // Styles read this window attribute to decide whether to draw the focus frame, and setFocus
    // with OtherFocusReason does not set it.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->update();
}

OpeningFocus::~OpeningFocus() {
    cancel();
}

void OpeningFocus::place(QWidget* scope, QWidget* standIn) {
    cancel();
    if (QWidget* stop = openingStop(scope)) {
        focusOnOpening(stop);
        return;
    }
    if (standIn) {
        focusOnOpening(standIn);
    } else {
        // The scope holds the focus itself, so that retry can still tell whether the user has
        // moved it.
        standIn = scope;
        standIn->setFocus(Qt::OtherFocusReason);
    }
    scope_ = scope;
    holder_ = standIn;
    qApp->installEventFilter(this); // each control that shows from now on
}

void OpeningFocus::cancel() {
    if (holder_) {
        qApp->removeEventFilter(this);
    }
    holder_ = nullptr;
    scope_ = nullptr;
}

bool OpeningFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && scope_ && watched->isWidgetType() &&
        scope_->isAncestorOf(static_cast<QWidget*>(watched))) {
        retry_.request();
    }
    return QObject::eventFilter(watched, event);
}

void OpeningFocus::retry() {
    if (!holder_ || !scope_ || holder_->window()->focusWidget() != holder_) {
        cancel(); // the focus has moved on: the page is the user's now
        return;
    }
    if (!scope_->isVisible() || !scope_->isEnabled()) {
        // Still waiting: the filter stays installed, and a later show can ask again.
        return;
    }
    if (QWidget* stop = openingStop(scope_)) {
        // Ends the watch before the focus moves off the holder.
        cancel();
        focusOnOpening(stop);
    }
}
