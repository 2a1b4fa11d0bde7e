#pragma once

#include <QSize>
#include <QtGlobal>

// The application-wide text scale: every size of text the kit sets is multiplied by it. It is
// 1.0 unless a test (or a future accessibility setting) changes it; change it before building the
// screens that should use it.
//
// The same scale, with the space a screen gets, decides between the desktop and the compact
// layout: the compact layout is taken when less than 700 x 500 is available, or when the scale
// turns 14-point text into more than 21 points (a scale beyond 1.5). Both limits are inclusive
// for the desktop layout: 700 x 500 at 1.5 is still desktop.
class TextScale {
public:
    static constexpr int kCompactWidthBelow = 700;
    static constexpr int kCompactHeightBelow = 500;
    static constexpr qreal kLargeTextBeyond = 1.5;

    static qreal factor();
    // Non-finite or non-positive values fall back to 1.0.
    static void setFactor(qreal factor);

    // `size` at the current scale, and its rounded pixel size (at least 1).
    static qreal apply(qreal size);
    static int pixels(qreal size);

    // Whether the scale makes text large enough for the compact layout by itself.
    static bool isLarge() { return isLarge(factor()); }
    static bool isLarge(qreal factor);

    // Whether `available` (the space a screen gets) or the scale calls for the compact layout.
    static bool prefersCompact(QSize available) { return prefersCompact(available, factor()); }
    static bool prefersCompact(QSize available, qreal factor);
};

// Sets the scale for as long as it lives and puts the previous one back (tests).
class ScopedTextScale {
public:
    explicit ScopedTextScale(qreal factor) : previous_(TextScale::factor()) { TextScale::setFactor(factor); }
    ~ScopedTextScale() { TextScale::setFactor(previous_); }
    ScopedTextScale(const ScopedTextScale&) = delete;
    ScopedTextScale& operator=(const ScopedTextScale&) = delete;

private:
    qreal previous_;
};
