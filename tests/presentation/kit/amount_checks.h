#pragma once

// Whether an amount is drawn whole: the text an amount widget draws, where it draws it, and
// whether it scrolls only when its row is too narrow for it.

#include "kit_fixture.h"

#include "presentation/shared/kit/checkout_ui.h"

#include <QLayout>
#include <QScrollArea>

namespace kit_testing {

// Passes when `text` draws `amount` (its own drawn text) and the whole of it stands in the
// rectangle it is drawn in, nothing cut by a parent. Only an amount wider than the room its row
// gives may scroll, and then its strip shows whole beside the swap icon, never under it.
inline ::testing::AssertionResult drawnWhole(const AmountText* text, const QString& amount) {
    if (!text->isVisible()) {
        return ::testing::AssertionFailure() << "hidden";
    }
    if (text->shownText() != amount) {
        return ::testing::AssertionFailure() << "draws " << text->shownText().toStdString();
    }
    const QWidget* label = text->strip()->widget();
    const int needed = QFontMetrics(label->font()).horizontalAdvance(amount);
    if (label->width() < needed) {
        return ::testing::AssertionFailure() << "a label " << label->width() << " wide for a text of " << needed;
    }
    const QWidget* row = text->parentWidget();
    const int room = row->layout() ? row->layout()->contentsRect().width() : row->width();
    const bool mustScroll = text->naturalWidth() > room;
    if (text->overflows() != mustScroll) {
        return ::testing::AssertionFailure() << (mustScroll ? "does not scroll" : "scrolls") << ": needs "
                                             << text->naturalWidth() << " of a room of " << room << ", is "
                                             << text->width() << " wide";
    }
    const QRect strip = shownRect(text->strip()->viewport());
    if (!mustScroll) {
        if (!shownWhole(label) || !strip.contains(shownRect(label))) {
            const QRect shown = shownRect(label);
            return ::testing::AssertionFailure() << "cut: " << shown.width() << " x " << shown.height() << " of "
                                                 << label->width() << " x " << label->height() << " shown";
        }
        return ::testing::AssertionSuccess();
    }
    if (!shownWhole(text->strip()->viewport()) || !shownWhole(text->swapIcon()) ||
        strip.intersects(shownRect(text->swapIcon()))) {
        return ::testing::AssertionFailure() << "the swap icon covers the strip";
    }
    if (text->toolTip() != amount + AmountText::kScrollHint) {
        return ::testing::AssertionFailure() << "tooltip " << text->toolTip().toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace kit_testing
