/*
 * Makes Ctrl+Enter in a multi-line field click a button, and words a hint from that button's
 * label. submitOnCtrlEnter hangs an event filter on the field, then searches the layouts of the
 * field's parent for the box that holds the field. The label is read once, so a later change to it
 * does not reach the hint.
 */
#include "presentation/shared/kit/ctrl_enter_submit.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

const QString kHintPrefix = QStringLiteral("按 Ctrl+Enter ");

class CtrlEnterKeys : public QObject {
public:
    // As a child of the field the filter is deleted with it; the button may die earlier, which the
    // guarded pointer notices.
    CtrlEnterKeys(QPlainTextEdit* field, ActionButton* button) : QObject(field), button_(button) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that is masked out first. Ctrl+Shift+Enter
        // still differs from plain Ctrl and goes on to the field.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
            return false;
        }
        key->accept();
        // A held key or a greyed button clicks nothing, yet the event is consumed all the same.
        if (!key->isAutoRepeat() && button_ && button_->isEnabled()) {
            button_->click();
        }
        return true;
    }

private:
    QPointer<ActionButton> button_;
};

// The box layout under `layout` (itself or one nested in it) that holds `widget`, and where.
QBoxLayout* boxHolding(QLayout* layout, const QWidget* widget, int* index) {
    if (!layout) {
        return nullptr;
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            auto* box = qobject_cast<QBoxLayout*>(layout);
            *index = i;
            return box;
        }
        // Widget and spacer items have no layout, so the call returns null at once and the loop
        // moves on.
        if (QBoxLayout* inner = boxHolding(item->layout(), widget, index)) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

QString ctrlEnterHint(const QString& action) {
    return kHintPrefix + action;
}

QLabel* submitOnCtrlEnter(QPlainTextEdit* field, ActionButton* button) {
    new CtrlEnterKeys(field, button);
    const QString text = ctrlEnterHint(button->spec().label);
    field->setAccessibleDescription(text);
    auto* hint = Brand::label(text, 12, QFont::Normal, BrandColors::textSecondary(), field->parentWidget());
    hint->setObjectName(QStringLiteral("ctrl-enter-hint"));
    int at = -1;
    if (QBoxLayout* box = boxHolding(field->parentWidget() ? field->parentWidget()->layout() : nullptr, field, &at)) {
        box->insertWidget(at + 1, hint);
    }
    return hint;
}
