#pragma once

#include <QList>

class QScrollArea;
class QWidget;

// Scrolls `scroll` as little as it takes to bring each of `targets` (inside its content) into view
// with `margin` above and below, one after the other, so the last one wins where not all fit. A
// widget shown a moment ago is found where it will stand: the pending layouts run first, and the
// scroll is checked once more when the events still pending have run. Hidden or deleted targets
// are passed over.
void revealInScroll(QScrollArea* scroll, const QList<QWidget*>& targets, int margin = 0);

// Scrolls `scroll` so that `anchor` (inside its content) stands `viewY` below the top of the view
// again, where it stood before something above it in the content grew or shrank: what lies under
// the pointer stays there. The pending layouts run first, and the scroll is set once more when the
// events still pending have run. A hidden or deleted anchor is passed over.
void holdInScroll(QScrollArea* scroll, QWidget* anchor, int viewY);
