#include "presentation/shared/kit/focus_scope.h"

#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/scroll_reveal.h"
#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/kit/sheet_focus.h"
#include "presentation/shared/kit/tab_order.h"
#include "presentation/shared/sheet_host.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

constexpr char kDecidesProperty[] = "movikDecides";
constexpr char kFocusKeyProperty[] = "movikFocusKey";
constexpr char kWayForwardProperty[] = "movikWayForward";
// Neighbours kept on each side of the focused control: enough to place it when the part of the
// page around it is built again.
constexpr qsizetype kNeighbours = 8;

// The stop among `stops` that is `widget` or holds it (a control whose insides take the focus).
qsizetype stopIndex(const QList<QWidget*>& stops, const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const qsizetype at = stops.indexOf(const_cast<QWidget*>(w));
        if (at >= 0) {
            return at;
        }
    }
    return -1;
}

// The page of a stacked widget that `control` stands in (inside `scope`), or null.
QWidget* stackPageOf(QWidget* control, const QWidget* scope) {
    for (QWidget* w = control; w && w != scope; w = w->parentWidget()) {
        if (qobject_cast<const QStackedWidget*>(w->parentWidget())) {
            return w;
        }
    }
    return nullptr;
}

// Whether the stacked widget of `page` shows in its place a page with nothing to focus (a list's
// loading state): what stood on `page` comes back with it, or is built again.
bool stackShowsNothingInPlaceOf(const QWidget* page) {
    const auto* stack = page ? qobject_cast<const QStackedWidget*>(page->parentWidget()) : nullptr;
    if (!stack || !stack->isVisible() || !stack->currentWidget() || stack->currentWidget() == page) {
        return false;
    }
    for (const QWidget* inside : stack->currentWidget()->findChildren<QWidget*>()) {
        if (inside->isVisible() && inside->isEnabled() && (inside->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            return false;
        }
    }
    return true;
}

// A control just added to a shown layout: Qt shows it once the event loop comes round.
bool aboutToShow(const QWidget* widget) {
    return !widget->isVisible() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
           widget->parentWidget() && widget->parentWidget()->isVisible();
}

bool isSearchField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) && qobject_cast<const SearchField*>(widget->parentWidget());
}

} // namespace

void setDecides(QWidget* control, bool decides) {
    if (control) {
        control->setProperty(kDecidesProperty, decides);
    }
}

void setFocusKey(QWidget* control, const QString& key) {
    if (control) {
        control->setProperty(kFocusKeyProperty, key);
    }
}

bool decides(const QWidget* control) {
    if (!control) {
        return false;
    }
    const QVariant marked = control->property(kDecidesProperty);
    if (marked.isValid()) {
        return marked.toBool();
    }
    const auto* button = qobject_cast<const ActionButton*>(control);
    return button && button->spec().style == ActionStyle::danger;
}

void setWayForward(QWidget* control, bool wayForward) {
    if (control) {
        control->setProperty(kWayForwardProperty, wayForward);
    }
}

bool isWayForward(const QWidget* control) {
    return control && control->property(kWayForwardProperty).toBool();
}

LayoutChange::LayoutChange(const QWidget* page) : scope_(FocusScope::of(page)) {
    if (scope_) {
        ++scope_->layoutChanges_;
    }
}

LayoutChange::~LayoutChange() {
    if (scope_) {
        --scope_->layoutChanges_;
    }
}

FocusScope::FocusScope(QWidget* parent) : QWidget(parent) {
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &FocusScope::focusChanged);
}

FocusScope::~FocusScope() {
    // ~QWidget clears the focus of the controls inside after this class is gone.
    disconnect(focusWatch_);
    if (watching_) {
        qApp->removeEventFilter(this);
    }
}

FocusScope* FocusScope::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<const FocusScope*>(w)) {
            return const_cast<FocusScope*>(scope);
        }
    }
    return nullptr;
}

bool FocusScope::holdForGoneControl() {
    // Qt hands the focus on from a control that is disabled or hidden under it: it waits here.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != this && isAncestorOf(focused) && isVisible() && isEnabled() &&
        (!focused->isEnabled() || !focused->isVisible())) {
        if (focused != current_.address) {
            note(focused);
        }
        hold(true);
        return true;
    }
    return false;
}

bool FocusScope::focusNextPrevChild(bool next) {
    if (holdForGoneControl()) {
        return true;
    }
    orderTabsAlongLayouts(this);
    return QWidget::focusNextPrevChild(next);
}

void FocusScope::focusChanged(QWidget* old, QWidget* now) {
    if (now == this) {
        return; // it waits here, or the page's empty space was clicked
    }
    if (now && isAncestorOf(now)) {
        if (now->focusPolicy() == Qt::NoFocus && !now->focusProxy()) {
            // No control: Qt's own last resort, as when a stacked widget shows another page in
            // place of the one that had the focus (it focuses the page itself). The focus waits
            // here for the control it left instead.
            if (!holding_) {
                hold(true);
            } else {
                setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        stopHolding();
        note(now);
        return;
    }
    if (now) {
        stopHolding(); // to a sheet, or the user went to the shell
        return;
    }
    // Deleted (or its focus cleared) with nothing else given the focus; or the page disabled
    // under it (an overlay covers the page while its data is read again: Qt clears the focus).
    // Only the address is compared: the control may be half destroyed, and so may the page
    // around it.
    if (old && old == current_.address && window()->focusWidget() != old && isVisible()) {
        hold(false);
    }
}

void FocusScope::note(QWidget* control) {
    current_ = noted(control);
}

FocusScope::Control FocusScope::noted(QWidget* control) const {
    Control noted;
    noted.widget = control;
    noted.address = control;
    noted.name = control->objectName();
    noted.key = control->property(kFocusKeyProperty).toString();
    noted.stackPage = stackPageOf(control, this);
    noted.decides = decides(control);
    const QList<QWidget*> stops = tabStopsAlongLayouts(const_cast<FocusScope*>(this));
    const qsizetype at = stopIndex(stops, control);
    if (at < 0) {
        return noted;
    }
    for (qsizetype i = at - 1; i >= 0 && noted.before.size() < kNeighbours; --i) {
        noted.before.append(stops.at(i));
    }
    for (qsizetype i = at + 1; i < stops.size() && noted.after.size() < kNeighbours; ++i) {
        noted.after.append(stops.at(i));
    }
    return noted;
}

QWidget* FocusScope::placeOnReturn(QWidget* last) {
    if (!takes(last)) {
        return nullptr;
    }
    if (!decides(last)) {
        return last;
    }
    // A control that decides (the user's Tab had brought the focus there): its nearest control,
    // as after its reply.
    Control from = last == current_.address ? current_ : noted(last);
    from.decides = true;
    QWidget* target = nearest(tabStopsAlongLayouts(this), from);
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->selectAll();
    }
    return target;
}

void FocusScope::holdAfterSheet(const QWidget* opener) {
    if (isVisible() && isEnabled() && current_.address && (!opener || opener == current_.address)) {
        hold(true);
    }
}

void FocusScope::hold(bool parkNow) {
    lost_ = current_;
    lost_.relaidOut = layoutChanges_ > 0;
    if (lost_.widget && parkNow) {
        lost_.decides = decides(lost_.widget); // as it stands now (a button may change its step)
    }
    holding_ = true;
    looked_ = false;
    answered_ = false;
    if (!watching_) {
        watching_ = true;
        qApp->installEventFilter(this);
    }
    if (parkNow) {
        setFocus(Qt::OtherFocusReason);
    }
    resumeLater_.request();
}

bool FocusScope::holdsFor(const QWidget* part) const {
    const QWidget* lost = lost_.widget.data();
    return holding_ && part && lost && (lost == part || part->isAncestorOf(lost));
}

void FocusScope::withdraw(const QWidget* control) {
    if (control && holdsFor(control) && !control->isEnabled()) {
        // No answer is coming: the wait ends as though the page had answered without it.
        looked_ = true;
        answered_ = true;
        resumeLater_.request();
    }
}

void FocusScope::stopHolding() {
    if (!holding_) {
        return;
    }
    holding_ = false;
    lost_ = Control{};
    if (watching_) {
        watching_ = false;
        qApp->removeEventFilter(this);
    }
}

bool FocusScope::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::EnabledChange && type != QEvent::Show && type != QEvent::Hide &&
        type != QEvent::ChildRemoved) {
        return false;
    }
    if (!holding_ || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != this && !isAncestorOf(widget)) {
        return false;
    }
    // A control enabled or shown once the page has settled after taking the focus: the page
    // has answered.
    const bool cameBack = (type == QEvent::EnabledChange && widget->isEnabled()) || type == QEvent::Show;
    if (cameBack && looked_ && widget != lost_.widget) {
        answered_ = true;
    }
    resumeLater_.request();
    return false;
}

bool FocusScope::takes(const QWidget* widget) const {
    return widget && widget != this && isAncestorOf(widget) && widget->isVisible() && widget->isEnabled();
}

QWidget* FocusScope::lostControl() const {
    if (QWidget* widget = lost_.widget; widget && isAncestorOf(widget) && (!lost_.relaidOut || widget->isVisible())) {
        return widget;
    }
    if (lost_.name.isEmpty()) {
        return nullptr;
    }
    // Built anew, or its counterpart in the page's new layout: the one shown control of its name
    // (and of its key, when it has one).
    QWidget* found = nullptr;
    for (QWidget* widget : findChildren<QWidget*>(lost_.name)) {
        if ((widget->isVisible() || aboutToShow(widget)) &&
            widget->property(kFocusKeyProperty).toString() == lost_.key) {
            if (found) {
                return nullptr;
            }
            found = widget;
        }
    }
    return found;
}

void FocusScope::resume() {
    if (!holding_) {
        return;
    }
    if (!isVisible()) {
        stopHolding(); // another page is shown: it places its own focus
        return;
    }
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != this) {
        stopHolding(); // moved meanwhile
        return;
    }
    if (!isEnabled()) {
        return; // covered: it waits until the page takes input again
    }
    if (coveredBySheet()) {
        return; // the sheet's own focus rules first
    }
    QWidget* target = placeAfterWait();
    if (!target) {
        return; // nothing to go to yet
    }
    target->setFocus(Qt::OtherFocusReason);
    for (QWidget* w = target->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            revealInScroll(area, {target}, 8);
        }
    }
    stopHolding();
}

bool FocusScope::coveredBySheet() const {
    return SheetHost::isSheetOpen(this);
}

QWidget* FocusScope::controlLeft() const {
    QWidget* widget = lost_.widget.data();
    return widget && isAncestorOf(widget) ? widget : nullptr;
}

QWidget* FocusScope::placeAfterWait() {
    return placeInPage();
}

QWidget* FocusScope::placeInPage() {
    QWidget* lost = lostControl();
    const bool lostDecides = lost ? decides(lost) : lost_.decides;
    if (lost && takes(lost) && !lostDecides) {
        return lost;
    }
    if (lost && aboutToShow(lost)) {
        return nullptr; // built anew, shown in a moment: its showing brings the focus back
    }
    if ((!lost || !lost->isVisible()) &&
        stackShowsNothingInPlaceOf(lost ? stackPageOf(lost, this) : lost_.stackPage.data())) {
        return nullptr; // gone with its list while the list loads: it waits for the list
    }
    if (lost && lost->isVisible() && !lost->isEnabled()) {
        // Greyed while its request runs: it waits, until the page has answered without it.
        const bool first = !looked_;
        looked_ = true;
        const auto* button = qobject_cast<const ActionButton*>(lost);
        if (first || !answered_ || (button && button->isLoading())) {
            return nullptr;
        }
    }
    lost_.decides = lostDecides;
    QWidget* target = wayForward();
    if (target && !target->isEnabled()) {
        return nullptr; // greyed while the page's request runs
    }
    if (!target) {
        target = nearest(tabStopsAlongLayouts(this), lost_);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        // Another field than the one left, as a Tab brings the focus there: what is typed next
        // replaces its text.
        edit->selectAll();
    }
    return target;
}

QWidget* FocusScope::nearest(const QList<QWidget*>& stops, const Control& from) const {
    QList<QWidget*> open;
    for (QWidget* stop : stops) {
        if (takes(stop) && !decides(stop) && !stop->focusProxy() && (stop->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            open.append(stop);
        }
    }
    if (open.isEmpty()) {
        return nullptr;
    }
    // Where the control stood: itself, else its nearest neighbour still there; nowhere when a new
    // layout took it away.
    double at = std::numeric_limits<double>::quiet_NaN();
    if (QWidget* widget = from.widget; widget && isAncestorOf(widget) && !from.relaidOut) {
        if (const qsizetype index = stopIndex(stops, widget); index >= 0) {
            at = double(index);
        }
    }
    for (qsizetype i = 0; std::isnan(at) && !from.relaidOut && i < kNeighbours; ++i) {
        if (i < from.before.size() && from.before.at(i) && stops.contains(from.before.at(i).data())) {
            at = double(stops.indexOf(from.before.at(i).data())) + 0.5;
        } else if (i < from.after.size() && from.after.at(i) && stops.contains(from.after.at(i).data())) {
            at = double(stops.indexOf(from.after.at(i).data())) - 0.5;
        }
    }
    if (std::isnan(at)) {
        // Nothing left around it: where the page starts.
        for (QWidget* stop : std::as_const(open)) {
            if (isSearchField(stop)) {
                return stop;
            }
        }
        for (QWidget* stop : std::as_const(open)) {
            if (sheet_focus::isInputField(stop)) {
                return stop;
            }
        }
        return open.first();
    }
    // After a control that decides: the field typed in next, else a list, else any other (a
    // filter's drop-down among them).
    const auto tier = [&from](const QWidget* stop) {
        if (!from.decides) {
            return 0;
        }
        if (sheet_focus::isInputField(stop) && !qobject_cast<const QComboBox*>(stop)) {
            return 0;
        }
        return qobject_cast<const QAbstractItemView*>(stop) ? 1 : 2;
    };
    QWidget* best = nullptr;
    std::tuple<int, double, bool> bestKey;
    for (QWidget* stop : std::as_const(open)) {
        const double index = double(stops.indexOf(stop));
        const std::tuple<int, double, bool> key{tier(stop), std::abs(index - at), index < at};
        if (!best || key < bestKey) {
            best = stop;
            bestKey = key;
        }
    }
    return best;
}

QWidget* FocusScope::wayForward() {
    for (QWidget* stop : tabStopsAlongLayouts(this)) {
        if (isWayForward(stop) && stop->isVisible() && isAncestorOf(stop) && !decides(stop)) {
            return stop;
        }
    }
    return nullptr;
}
