#pragma once

#include "domain/entities/session.h"

#include <QString>
#include <QWidget>

#include <functional>

class ActionButton;

namespace StoreChooserText {
inline const QString kGreeting = QStringLiteral("你好，");
inline const QString kChoose = QStringLiteral("请选择今天工作的门店");
inline const QString kNoStore = QStringLiteral("当前账号还没有可访问的营业门店，请在主站绑定员工与门店。");
inline const QString kLogout = QStringLiteral("退出账号");
} // namespace StoreChooserText

// Where a signed-in account picks the store it works in today: a centred card at most 600 wide
// (scrolling, 24 of margin) with the welcome picture, "你好，" and the operator's name, a line
// that asks for a store (or says that the account has none), one full-width button per store in
// the session's order, and "退出账号".
class StoreChooser : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 600;

    StoreChooser(SessionPtr session, std::function<void(StoreIdentity)> onSelect, std::function<void()> onLogout,
                 QWidget* parent = nullptr);

    // The store buttons in order, then "退出账号".
    QList<ActionButton*> storeButtons() const { return storeButtons_; }
    ActionButton* logoutButton() const { return logoutButton_; }
    QString prompt() const;

protected:
    // The first time it shows, the first store has the focus (Enter opens it), or "退出账号" when
    // the account has none.
    void showEvent(QShowEvent* event) override;

private:
    bool focusPlaced_ = false;
    QList<ActionButton*> storeButtons_;
    ActionButton* logoutButton_ = nullptr;
    class QLabel* prompt_ = nullptr;
};
