#pragma once

// Tab and Shift+Tab go through a page's controls in the order its layouts show them: top to
// bottom, and left to right within a row. Qt's own order is the order in which the widgets were
// made, which a page that rebuilds a part of itself breaks: the rebuilt controls (the lines of an
// open document, a row of buttons) go to the end of the chain, past a field made before them
// that stands below them on the screen.

#include <QList>

class QWidget;

// Puts the controls inside `root` into the Tab chain in the order of its layouts (a grid by row
// and column, a box in its direction; children outside any layout after those inside one). The
// chain goes on from where the first of them stood. A control that takes the focus is one stop,
// its insides its own; a scroll area's content is walked, not the area.
void orderTabsAlongLayouts(QWidget* root);
// The controls inside `root` that take the focus by Tab, in the order of its layouts, whether
// shown and enabled or not (the order `orderTabsAlongLayouts` gives them).
QList<QWidget*> tabStopsAlongLayouts(QWidget* root);
