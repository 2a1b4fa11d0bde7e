#include "presentation/shared/kit/tab_bar_look.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_ui.h"

#include <QEvent>
#include <QPainter>
#include <QTabBar>

namespace KitTabs {

namespace {

// The kit's focus ring round the current tab while the bar has the keyboard's focus: Qt's own
// mark on a styled tab is a faint dotted box. Drawn over the bar (and its scroll arrows), never
// taking a click; `room` is what the style sheet leaves round each tab's own box (the gap after
// it, the underline below it), which the ring stays clear of.
class CurrentTabRing : public QWidget {
public:
    CurrentTabRing(QTabBar* bar, QMargins room, qreal radius) : QWidget(bar), bar_(bar), room_(room), radius_(radius) {
        setObjectName(QStringLiteral("tab-bar-focus-ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(bar->rect());
        bar->installEventFilter(this);
        QObject::connect(bar, &QTabBar::currentChanged, this, [this] { update(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            // The bar sizes its tabs by the style sheet again as it shows: a layout that measured
            // it before then measures it again, so that no tab is cut.
            bar_->updateGeometry();
            [[fallthrough]];
        case QEvent::Resize:
            setGeometry(bar_->rect());
            raise();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        if (!Brand::showsFocusRing(bar_) || bar_->currentIndex() < 0) {
            return;
        }
        QPainter painter(this);
        const QRect tab = bar_->tabRect(bar_->currentIndex()).marginsRemoved(room_);
        Brand::paintFocusRing(painter, QRectF(tab), radius_);
    }

private:
    QTabBar* bar_;
    QMargins room_;
    qreal radius_;
};

void ring(QTabBar* bar, QMargins room, qreal radius) {
    if (!bar->findChild<QWidget*>(QStringLiteral("tab-bar-focus-ring"), Qt::FindDirectChildrenOnly)) {
        new CurrentTabRing(bar, room, radius);
    }
}

void scrolling(QTabBar* bar) {
    bar->setUsesScrollButtons(true);
    bar->setExpanding(false);
    bar->setElideMode(Qt::ElideNone);
}

} // namespace

void chips(QTabBar* bar) {
    scrolling(bar);
    bar->setDrawBase(false);
    bar->setFont(KitFonts::strong());
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; color: %2; border: 1px solid %3;"
                                      " border-radius: 10px; padding: 8px 18px; margin-right: 8px; }"
                                      "QTabBar::tab:selected { background: %4; color: %5; border-color: %5; }"
                                      "QTabBar::tab:hover:!selected { background: %6; }")
                           .arg(BrandColors::surface().name(), BrandColors::textSecondary().name(),
                                BrandColors::border().name(), BrandColors::primarySoft().name(),
                                BrandColors::primary().name(), BrandColors::hover().name()));
    ring(bar, QMargins(0, 0, 8, 0), 10);
}

void underlined(QTabBar* bar) {
    scrolling(bar);
    bar->setDrawBase(false);
    bar->setFont(Brand::font(15, QFont::DemiBold));
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { background: transparent; color: %1; border: none;"
                                      " border-bottom: 2px solid %2; padding: 6px 14px; margin-right: 4px; }"
                                      "QTabBar::tab:selected { color: %3; border-bottom: 2px solid %3; }"
                                      "QTabBar::tab:hover:!selected { color: %4; }")
                           .arg(BrandColors::textSecondary().name(), BrandColors::border().name(),
                                BrandColors::primary().name(), BrandColors::textPrimary().name()));
    ring(bar, QMargins(0, 0, 4, 3), 6);
}

} // namespace KitTabs
