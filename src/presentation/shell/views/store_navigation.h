#pragma once

// The compact layout's navigation: the menu drawer and the bottom bar. Like the rail they hold no
// business state and report every choice, also of the current module.

#include "presentation/shared/module_key.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavEntryButton;
class QLabel;
class QVariantAnimation;

namespace StoreNavigationText {
inline const QString kDrawerTitle = QStringLiteral("棠栖门店");
inline const QString kCloseDrawer = QStringLiteral("关闭功能菜单");
} // namespace StoreNavigationText

// The compact layout's full menu, `width` wide with rounded right corners: a header (logo,
// "棠栖门店", a close button "关闭功能菜单"), a card with the store's name, the first group's rows,
// a divider, the second group's rows (warehouse only with `showWarehouse`), and a footer with the
// cat avatar, the operator's name and the role label. Rows ("drawer-" + module name) are at least
// 50 high; the current one is tinted, bold and ends in a chevron.
class StoreMenuDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kRadius = 20;

    StoreMenuDrawer(int width, bool showWarehouse, ModuleKey selected, const QString& storeName,
                    const QString& operatorName, const QString& roleLabel, std::function<void(ModuleKey)> onSelected,
                    std::function<void()> onClose, QWidget* parent = nullptr);

    void setSelected(ModuleKey selected);
    NavEntryButton* row(ModuleKey module) const;
    QAbstractButton* closeButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModuleKey selected_;
    QList<QPointer<NavEntryButton>> rows_;
};

namespace detail {

// One entry of the bottom bar: its icon in a small pill over its label on one line. The selected
// entry tints the pill (animated over 160 ms) and shows icon and label in the accent colour, the
// label bold. Announced as one button with its label and selected state; nothing inside it is
// announced on its own.
class MobileDestination : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal tint READ tint WRITE setTint)
public:
    static constexpr int kAnimationMs = 160;

    MobileDestination(const QString& label, char16_t icon, bool selected, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    QString label() const { return text(); }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);
    qreal tint() const { return tint_; }
    void setTint(qreal tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {}

private:
    char16_t icon_;
    std::function<void()> onTap_;
    qreal tint_ = 0;
    QVariantAnimation* animation_;
    QFont selectedFont_;
    QFont restFont_;
};

} // namespace detail

// The compact layout's quick bar: cashier "收银", reception "接待", appointments "预约",
// customers "会员" and "更多", five entries of equal width ("mobile-nav-" + module name,
// "mobile-nav-more"). "更多" is selected when the current module is none of the four and calls
// onMore; the others call onSelected with their module.
class StoreMobileNavigation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    StoreMobileNavigation(ModuleKey selected, std::function<void(ModuleKey)> onSelected, std::function<void()> onMore,
                          QWidget* parent = nullptr);

    void setSelected(ModuleKey selected);
    QList<detail::MobileDestination*> destinations() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<detail::MobileDestination*> destinations_;
};
