/*
 * Sends key presses made in the shell's window to actions bound on widgets. Bindings sit in one
 * table shared by the whole process: the static functions fill it and each dispatcher reads it, so
 * a page can bind keys without knowing the dispatcher. An application-wide filter meets a key
 * first as a ShortcutOverride, which it claims if find() reaches a binding, then as the KeyPress
 * that runs the action. dispatch() makes the same checks and lookup without an event.
 */
#include "presentation/shell/views/shortcut_dispatcher.h"

#include "presentation/shared/kit/search_field.h"
#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>

namespace {

struct Binding {
    QKeyCombination key;
    ShortcutDispatcher::Action action;
};

// Bindings by the widget they are bound on; an entry goes with its widget.
QHash<const QWidget*, QList<Binding>>& registry() {
    static QHash<const QWidget*, QList<Binding>> bindings;
    return bindings;
}

// Context object for the destroyed connections made in bind(). bind() calls registry() first, so
// this static is built after the table and destroyed before it; its end cuts the connections, and
// a widget that dies later no longer touches the table.
QObject& registryGuard() {
    static QObject guard;
    return guard;
}

// The result points into the table's own list: use or copy it before the next bind() or unbind(),
// or before the owner dies.
const Binding* bindingOf(const QWidget* owner, QKeyCombination key) {
    const auto found = registry().constFind(owner);
    if (found == registry().constEnd()) {
        return nullptr;
    }
    for (const Binding& binding : found.value()) {
        if (binding.key == key) {
            return &binding;
        }
    }
    return nullptr;
}

// A key as it was pressed: the key and exactly the modifiers held (the keypad flag included).
QKeyCombination combinationOf(const QKeyEvent* event) {
    return QKeyCombination(event->modifiers(), Qt::Key(event->key()));
}

} // namespace

ShortcutDispatcher::ShortcutDispatcher(QWidget* shell, std::function<QWidget*()> currentPage)
    : QObject(shell), shell_(shell), currentPage_(std::move(currentPage)) {
    qApp->installEventFilter(this);
}

ShortcutDispatcher::~ShortcutDispatcher() {
    qApp->removeEventFilter(this);
}

void ShortcutDispatcher::bind(QWidget* owner, QKeyCombination key, Action action) {
    if (!owner) {
        return;
    }
    auto& bindings = registry();
    // One cleanup connection per owner. unbind() leaves an emptied list behind, so binding again
    // on that owner does not connect a second time.
    if (!bindings.contains(owner)) {
        QObject::connect(owner, &QObject::destroyed, &registryGuard(),
                         [owner](QObject*) { registry().remove(owner); });
    }
    QList<Binding>& list = bindings[owner];
    // bindingOf() returns the first match, so an old entry for this key has to go before the new
    // one is appended.
    list.removeIf([key](const Binding& binding) { return binding.key == key; });
    list.append(Binding{key, std::move(action)});
}

void ShortcutDispatcher::bindSearch(QWidget* owner, SearchField* field) {
    // The field may die before the owner. The binding then stays and still takes Ctrl+F, but does
    // nothing.
    bind(owner, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [field = QPointer<SearchField>(field)] {
        if (field) {
            field->focusField();
            field->lineEdit()->selectAll();
        }
    });
}

void ShortcutDispatcher::unbind(QWidget* owner, QKeyCombination key) {
    const auto found = registry().find(owner);
    if (found != registry().end()) {
        found.value().removeIf([key](const Binding& binding) { return binding.key == key; });
    }
}

bool ShortcutDispatcher::isBound(const QWidget* owner, QKeyCombination key) {
    return bindingOf(owner, key) != nullptr;
}

// With shell_ null, serves() and isTopMost() both answer false, so dispatch() stops acting as well
// as the filter.
void ShortcutDispatcher::stop() {
    shell_ = nullptr;
    qApp->removeEventFilter(this);
}

bool ShortcutDispatcher::isTopMost() const {
    if (!shell_ || !shell_->isVisible()) {
        return false;
    }
    if (SheetHost::isSheetOpen(shell_)) {
        return false;
    }
    return QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr;
}

bool ShortcutDispatcher::serves(QWidget* receiver) const {
    return shell_ && receiver && receiver->window() == shell_->window();
}

// Needs a live shell_, which both callers establish through serves(). The action is returned as a
// copy, so it may rebind its own key or call stop() while it runs. For example, F5 pressed in a
// text field with no F5 bound on the way out ends at the shell's binding.
ShortcutDispatcher::Action ShortcutDispatcher::find(QWidget* receiver, QKeyCombination key) const {
    // A hidden owner counts as having no binding, so the search moves on to the next candidate.
    auto usable = [key](const QWidget* owner) -> const Binding* {
        if (!owner || !owner->isVisible()) {
            return nullptr;
        }
        return bindingOf(owner, key);
    };
    QWidget* page = currentPage_ ? currentPage_() : nullptr;
    // From the focus outwards, up to (not including) the shell.
    if (shell_->isAncestorOf(receiver)) {
        for (QWidget* widget = receiver; widget && widget != shell_; widget = widget->parentWidget()) {
            if (const Binding* binding = usable(widget)) {
                return binding->action;
            }
        }
    }
    // The current page, when the focus was not inside it.
    if (page && !(page == receiver || page->isAncestorOf(receiver))) {
        if (const Binding* binding = usable(page)) {
            return binding->action;
        }
    }
    if (const Binding* binding = usable(shell_)) {
        return binding->action;
    }
    return {};
}

bool ShortcutDispatcher::dispatch(QWidget* receiver, QKeyCombination key) {
    if (!serves(receiver) || !isTopMost()) {
        return false;
    }
    const Action action = find(receiver, key);
    if (!action) {
        return false;
    }
    action();
    return true;
}

bool ShortcutDispatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return false;
    }
    // Key events also pass through the QWindow, which is no QWidget; the cast skips that delivery,
    // and the action runs only for the widget's.
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver || !serves(receiver) || !isTopMost()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeyCombination combination = combinationOf(key);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key: neither the focused widget's own handling nor a stray QShortcut gets it;
        // it arrives as a key press, handled below.
        if (find(receiver, combination)) {
            event->accept();
            return true;
        }
        return false;
    }
    // Looked up afresh, since focus or bindings may have changed after the override was claimed.
    const Action action = find(receiver, combination);
    if (!action) {
        return false;
    }
    event->accept();
    action();
    return true;
}
