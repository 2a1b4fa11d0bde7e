#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class SearchField;

// The one keyboard dispatcher of the store shell. Keys are bound on widgets: the shell binds its
// own (Ctrl+K, Ctrl+1..6, Ctrl+F, F5) on itself, and a page binds its keys (Ctrl+F, F6..F8, ...)
// on itself or on a widget inside it; a binding lives as long as the widget it is bound on.
//
// A key pressed anywhere in the shell's window goes to the binding nearest the focused widget:
// the focused widget and its ancestors first, then the current page, then the shell. A binding
// acts only on a visible widget, needs exactly its modifiers (Ctrl+1 on the keypad is not
// Ctrl+1), acts on held-key repeats too, and takes the key away from the focused widget (so
// Ctrl+K works inside a text field, where the line edit would otherwise delete to the end).
// Nothing acts while the shell is not the top-most screen: hidden, or a sheet, modal dialog or
// popup over it; the key then goes where it would have gone.
class ShortcutDispatcher : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // Serves `shell`'s window; `currentPage` names the page of the current module (may be null).
    ShortcutDispatcher(QWidget* shell, std::function<QWidget*()> currentPage);
    ~ShortcutDispatcher() override;

    // Binds `key` on `owner` (replacing an earlier binding of the same key there).
    static void bind(QWidget* owner, QKeyCombination key, Action action);
    // Binds Ctrl+F on `owner` to put the focus in `field` with its text selected.
    static void bindSearch(QWidget* owner, SearchField* field);
    static void unbind(QWidget* owner, QKeyCombination key);
    static bool isBound(const QWidget* owner, QKeyCombination key);

    // Stops acting for good (the shell is going away); safe from inside an action.
    void stop();

    // Whether the shell is the top-most screen of its window.
    bool isTopMost() const;
    // Runs the binding that `key`, pressed with the focus on `receiver`, reaches; whether one did.
    bool dispatch(QWidget* receiver, QKeyCombination key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The action `key` reaches from `receiver`, or none.
    Action find(QWidget* receiver, QKeyCombination key) const;
    bool serves(QWidget* receiver) const;

    QPointer<QWidget> shell_;
    std::function<QWidget*()> currentPage_;
};
