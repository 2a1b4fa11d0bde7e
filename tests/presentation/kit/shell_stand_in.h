#pragma once

// A window laid out as the store shell lays out a page: the page in its focus scope, filling the
// window as before, and a stand-in for the shell's search button first in the window's Tab chain
// (where the focus lands when it falls out of a page). The stand-in takes the focus but takes no
// room and draws nothing; it counts the Enters it gets: one more Enter that reaches the shell's
// button opens the module search in the program.

#include "presentation/shared/kit/focus_scope.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace kit_testing {

class ShellSearchStandIn : public QWidget {
public:
    explicit ShellSearchStandIn(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("shell-search"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 1, 1);
    }
    int presses() const { return presses_; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            ++presses_;
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    int presses_ = 0;
};

class ShellStandIn {
public:
    // Lays `window` out (it has no layout yet); the page goes into `pageColumn()`.
    explicit ShellStandIn(QWidget* window) {
        search_ = new ShellSearchStandIn(window);
        auto* column = new QVBoxLayout(window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        scope_ = new FocusScope(window);
        scope_->setObjectName(QStringLiteral("page-scope"));
        scope_->setFocusPolicy(Qt::ClickFocus);
        pageColumn_ = new QVBoxLayout(scope_);
        pageColumn_->setContentsMargins(0, 0, 0, 0);
        pageColumn_->setSpacing(0);
        column->addWidget(scope_);
    }

    QVBoxLayout* pageColumn() const { return pageColumn_; }
    FocusScope* scope() const { return scope_; }
    QWidget* search() const { return search_; }
    int searchPresses() const { return search_ ? search_->presses() : 0; }

private:
    QPointer<ShellSearchStandIn> search_;
    FocusScope* scope_ = nullptr;
    QVBoxLayout* pageColumn_ = nullptr;
};

} // namespace kit_testing
