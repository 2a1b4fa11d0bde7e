#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class OpeningFocus;
class QAbstractButton;

namespace WarehouseWorkbenchText {
inline const QString kTitle = QStringLiteral("棠栖 · 仓库工作台");
inline const QString kLogout = QStringLiteral("退出");
} // namespace WarehouseWorkbenchText

// The home of an account that may open no store but works in the warehouse: a top bar titled
// "棠栖 · 仓库工作台" with a text button "退出", over the warehouse workspace as its body.
class WarehouseWorkbench : public QWidget {
    Q_OBJECT
public:
    // The workbench takes `body`.
    WarehouseWorkbench(QWidget* body, std::function<void()> onLogout, QWidget* parent = nullptr);

    QWidget* body() const { return body_; }
    QAbstractButton* logoutButton() const { return logout_; }

protected:
    // The first time it shows, the body's first field or list takes the keyboard with its ring
    // showing; until one shows the body holds it (Tab goes on into its controls), so that the
    // focus is not lost with the screen before it.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* body_;
    QAbstractButton* logout_;
    OpeningFocus* opening_;
    bool focusPlaced_ = false;
};
