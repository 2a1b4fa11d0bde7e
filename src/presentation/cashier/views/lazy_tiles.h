#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QLineEdit;
class QScrollArea;
class TypingTarget;

// Equal tiles in rows inside a scroll area, of which only those in view (and one row either
// side) exist as widgets: a catalogue of 10,000 products costs what the screen shows. The widget
// stands in the scroll area's content at the full height of all rows; tiles leaving the view are
// kept aside and filled again for the next ones.
//
// `make` makes one tile; `fill` shows the item at an index on a tile (again after each refill);
// `shape` gives the columns and the tile height for a width.
//
// With setKeys() the tiles are reached without a mouse. The tiles together are one stop of the
// Tab chain (the widget itself has the focus: a tile may be put aside while it is current), and
// the current tile, the first until another is chosen, is the one the keys act on: the arrow keys
// move it a tile or a row, Home and End to the first and the last, Page Up and Page Down a view's
// rows, and every scroll area around follows it into view; Enter or Space activates it, once per
// press; Tab and Shift+Tab leave the tiles where they stand. A click on a tile makes it current
// too. `mark` tells a tile whether it shows the focus
// mark: it is current and the tiles have the focus that the keyboard gave them.
//
// With setTypingTarget(), the keyboard belongs to a field (a search field, where a scanner types):
// a click on the tiles leaves it there, so that only Tab brings the focus to them, and a printable
// key typed while they have the focus goes into the field.
class LazyTiles : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(QWidget* parent)>;
    using Fill = std::function<void(QWidget* tile, int index)>;
    using Shape = std::function<std::pair<int, int>(int width)>;
    using Activate = std::function<void(int index)>;
    using Mark = std::function<void(QWidget* tile, bool marked)>;

    LazyTiles(QScrollArea* scroll, Make make, Fill fill, Shape shape, int spacing, QWidget* parent = nullptr);

    // The number of items; the tiles in view are filled again.
    void setCount(int count);
    int count() const { return count_; }
    // Fills every tile in view again (what they show has changed).
    void refill();
    // Lays the tiles out again (the shape may have changed).
    void relayout();

    int columns() const { return columns_; }
    int tileHeight() const { return tileHeight_; }
    // The tile showing `index`, or null while it is out of view.
    QWidget* tileAt(int index) const { return live_.value(index); }
    // The tiles in view, in index order.
    QList<QWidget*> tiles() const;
    // The top of the row holding `index`, in this widget.
    int rowTop(int index) const;
    // Where the tile of `index` stands in this widget, made or not.
    QRect tileRect(int index) const;

    // The keys (see above): `activate` is called with the current index on Enter or Space.
    void setKeys(Activate activate, Mark mark);
    // The field that keeps the keyboard through a click on the tiles and takes what is typed while
    // they have the focus.
    void setTypingTarget(QLineEdit* field);
    // The tile the keys act on (0 with no tiles); setting it brings it into view unless told not
    // to (another list shown: the first tile is current again wherever the view stands).
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index, bool reveal = true);
    // Whether the current tile shows the focus mark.
    bool showsMark() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int totalHeight() const;
    void place(bool fillAll);
    // Scrolls every scroll area around as little as it takes to show the current tile whole.
    void revealCurrent();
    void refreshMarks();
    void refreshFocusPolicy();
    // The rows a view shows (at least one).
    int rowsInView() const;

    QPointer<QScrollArea> scroll_;
    Make make_;
    Fill fill_;
    Shape shape_;
    int spacing_;
    int count_ = 0;
    int columns_ = 1;
    int tileHeight_ = 1;
    QHash<int, QWidget*> live_;
    QList<QWidget*> spare_;
    bool placing_ = false;
    Activate activate_;
    Mark mark_;
    TypingTarget* typing_ = nullptr;
    int current_ = 0;
};
