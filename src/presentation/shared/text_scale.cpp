/*
 * Keeps one process-wide factor in a file-local variable, from which text sizes and the choice of
 * the compact layout are computed at the moment of each call.
 */
#include "presentation/shared/text_scale.h"

#include <QtMath>

#include <cmath>

namespace {
qreal currentFactor = 1.0;
} // namespace

qreal TextScale::factor() {
    return currentFactor;
}

void TextScale::setFactor(qreal factor) {
    currentFactor = (std::isfinite(factor) && factor > 0) ? factor : 1.0;
}

qreal TextScale::apply(qreal size) {
    return size * currentFactor;
}

int TextScale::pixels(qreal size) {
    // At a factor of 1.5, 14 gives 21; 0.2 at 1.0 rounds to 0 and is raised to 1.
    return qMax(1, qRound(apply(size)));
}

bool TextScale::isLarge(qreal factor) {
    // 14-point text scaled beyond 21 points; compared on the product, as users see it.
    return 14.0 * factor > 21.0 + 1e-9;
}

bool TextScale::prefersCompact(QSize available, qreal factor) {
    return available.width() < kCompactWidthBelow || available.height() < kCompactHeightBelow || isLarge(factor);
}
