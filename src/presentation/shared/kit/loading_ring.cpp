/*
 * A repeating timer advances one angle and asks for a repaint, and painting derives the whole
 * picture from that angle. The timer runs between the show and hide events, so a hidden ring
 * causes no ticks and goes on from the angle where it stopped.
 */
#include "presentation/shared/kit/loading_ring.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_ui.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int kStepDegrees = 6; // a turn a second at 60 frames
constexpr int kArcDegrees = 100;
constexpr int kPen = 4;

} // namespace

LoadingRing::LoadingRing(int diameter, QWidget* parent, bool fillsBackground)
    : QWidget(parent), timer_(new QTimer(this)), diameter_(diameter), fillsBackground_(fillsBackground) {
    setAccessibleName(QStringLiteral("正在加载"));
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + kStepDegrees) % 360;
        update();
    });
}

void LoadingRing::showEvent(QShowEvent*) { timer_->start(); }
void LoadingRing::hideEvent(QHideEvent*) { timer_->stop(); }

void LoadingRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (fillsBackground_) {
        painter.fillRect(rect(), BrandColors::pageBackground());
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal radius = diameter_ / 2.0;
    const QRectF ring(width() / 2.0 - radius, height() / 2.0 - radius, diameter_, diameter_);
    painter.setPen(QPen(KitColors::primaryTint(), kPen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(BrandColors::primary(), kPen, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts sixteenths of a degree, counter-clockwise from three o'clock, so the negated
    // start turns the arc clockwise: at angle_ 90 it starts at -1440, which is six o'clock.
    painter.drawArc(ring, -angle_ * 16, kArcDegrees * 16);
}
