/*
 * Reads and drives widgets for the page tests: text is read by widget kind, keys are sent straight
 * to their target, and clicks are followed by settling the window.
 */
#include "management_fixture.h"

#include "presentation/shared/kit/checkout_ui.h"

#include <QKeyEvent>

namespace management_testing {

QString shownText(const QWidget* widget) {
    if (!widget) {
        // A missing widget gives a text that fails the comparison instead of a crash.
        return QStringLiteral("<none>");
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* amount = qobject_cast<const AmountText*>(widget)) {
        return amount->text();
    }
    if (const auto* pill = qobject_cast<const StatusPill*>(widget)) {
        return pill->text();
    }
    if (const auto* note = qobject_cast<const Note*>(widget)) {
        return note->text();
    }
    // Must come before QAbstractButton, which is its base class and would match first.
    if (const auto* action = qobject_cast<const ActionButton*>(widget)) {
        return action->spec().label;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    return widget->accessibleName();
}

QStringList textsOf(const QWidget* root, const QString& name) {
    QStringList texts;
    if (!root) {
        return texts;
    }
    for (const QWidget* widget : root->findChildren<QWidget*>(name)) {
        // Looks at the widget's own flag, so a child of a hidden parent still counts.
        if (!widget->isHidden()) {
            texts << shownText(widget);
        }
    }
    return texts;
}

void typeText(QWidget* target, const QString& text) {
    for (const QChar ch : text) {
        const Qt::Key key = ch == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &up);
    }
    QCoreApplication::processEvents();
}

void click(QAbstractButton* button) {
    // Leaves click() alone on a null button; the calling test fails but runs on.
    ASSERT_TRUE(button);
    button->click();
    ShellWindow::settle();
}

} // namespace management_testing
