/*
 * Shows a table whose rows are built by a callback only when something asks for them, then kept
 * until the data changes or too many have gathered. The model holds the built rows, the view turns
 * mouse and keys into row taps and button presses, and the delegate paints the cells and opens the
 * copy field. A separate widget paints the header from the same column spans as the rows, so the
 * two stay aligned. WorkspaceTable ties these together: changes go through the model, whose
 * signals make it fit the columns again and swap the rows for the empty state when there are none.
 * Painting and hit testing share the helpers that place text and buttons, so layout changes belong
 * there.
 */
#include "presentation/shared/kit/workspace_table.h"

#include "presentation/shared/brand_ui.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace {

// Built rows kept at most; more are dropped and built again when they come back into view.
constexpr int kBuiltRowsKept = 2048;

// The width of the rows: the viewport's, or while the rows are hidden (the empty state shows)
// what it would be beside the scroll bar.
int rowsWidth(QTableView* view, int tableWidth) {
    // A hidden view is not laid out, so its viewport may still have an old width. A table 800 wide
    // with a scroll bar of 16 then counts as 784.
    if (!view->isHidden()) {
        return view->viewport()->width();
    }
    return tableWidth - view->verticalScrollBar()->sizeHint().width();
}

int rowHeightFor(const QFont& font) {
    return QFontMetrics(font).height() + 2 * WorkspaceTable::kCellPadding;
}

// Two lines (the body text over the grey caption) with the cell padding around them.
int twoLineRowHeightFor(const QFont& font) {
    // The 4 is the gap between the two lines. paint() and updateEditorGeometry() use the same
    // figure, so all three must change together.
    return QFontMetrics(font).height() + QFontMetrics(KitFonts::caption()).height() + 4 + 2 * WorkspaceTable::kCellPadding;
}

// Room between a cell's picture and its text, and between the picture and the row's edges.
constexpr int kPictureGap = 10;
constexpr int kPictureInset = 8;

// The text buttons of a cell: medium weight, 16 apart.
constexpr int kActionGap = 16;
// Used both to measure the buttons in actionRects() and to draw them in paint(); with two
// different fonts the clickable boxes would no longer fit the labels.
QFont actionFont() {
    return Brand::font(14, QFont::Medium);
}

// Returns a copy, which stays good when the model drops its built rows. An invalid index gives a
// default cell.
WorkspaceCell cellAt(const QModelIndex& index) {
    return index.data(WorkspaceTableModel::kCellRole).value<WorkspaceCell>();
}

// The cell's box for its text: inside the padding, after its picture.
QRect textBox(const QRect& box, const WorkspaceCell& cell) {
    QRect text = box.adjusted(WorkspaceTable::kCellPadding, 0, -WorkspaceTable::kCellPadding, 0);
    if (!cell.picture.isEmpty()) {
        // The picture is a square: in a row 56 high it has a side of 40, and the text starts 50
        // further in, after the gap of 10. In a row lower than 16 the side is 0, not negative.
        // paint() works out the same side for drawing.
        const int side = qMax(0, box.height() - 2 * kPictureInset);
        text.setLeft(text.left() + side + kPictureGap);
    }
    return text;
}

// The view: tracks the hovered row and taps a row with Enter. It is one stop in the Tab chain:
// the arrows move the current row, Tab and Shift+Tab leave the table (a QTableView walks its
// cells with them), and Ctrl+Tab goes on to what holds the table.
class WorkspaceView : public QTableView {
public:
    WorkspaceView(QWidget* parent, const bool* tappable) : QTableView(parent), tappable_(tappable) {
        setTabKeyNavigation(false);
    }
    // The row under the mouse, or -1 for none. The delegate reads it to tint all the cells of that
    // row, not just the one pointed at.
    int hoveredRow = -1;
    std::function<void(int)> onEnter;
    std::function<void(int, int, int)> onAction; // row, column, button

    // The text button under `position`: row, column and button, or none.
    std::optional<std::array<int, 3>> actionAt(const QPoint& position) const {
        // indexAt(), visualRect() and the delegate's option.rect all use viewport coordinates, so
        // the boxes tested here are the ones painted. Disabled buttons are found too: a press on
        // one does not tap the row, and pressAction() then ignores it.
        const QModelIndex index = indexAt(position);
        if (!index.isValid()) {
            return std::nullopt;
        }
        const WorkspaceCell cell = cellAt(index);
        const QList<QRect> boxes = WorkspaceTable::actionRects(cell, visualRect(index));
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i].contains(position)) {
                return std::array<int, 3>{index.row(), index.column(), i};
            }
        }
        return std::nullopt;
    }

protected:
    // The current row's marker stands at the row's start, whichever cell is current: Qt repaints
    // only the cells left and reached, so both rows are repainted whole.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        for (const QModelIndex& index : {previous, current}) {
            if (index.isValid()) {
                viewport()->update(QRect(0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row())));
            }
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        const int row = index.row();
        // An invalid index has row -1, the same value as no hovered row, so moving to the space
        // below the last row clears the tint. The row left and the row reached both change, hence
        // the repaint of the whole viewport.
        if (row != hoveredRow) {
            hoveredRow = row;
            viewport()->update();
        }
        // Selectable text shows the text cursor; a tappable row the hand.
        const bool selectable = index.isValid() && cellAt(index).selectable;
        const bool button = actionAt(event->position().toPoint()).has_value();
        viewport()->setCursor(selectable ? Qt::IBeamCursor
                                         : (*tappable_ || button ? Qt::PointingHandCursor : Qt::ArrowCursor));
        QTableView::mouseMoveEvent(event);
    }
    // A press on a text button belongs to the button: the row is not tapped.
    void mousePressEvent(QMouseEvent* event) override {
        // A press with any other mouse button clears the memory, so a release is matched only to
        // the latest press.
        pressedAction_ = event->button() == Qt::LeftButton ? actionAt(event->position().toPoint()) : std::nullopt;
        // The base class sees neither this press nor its release, so it does not emit clicked(),
        // which is what taps a row.
        if (pressedAction_) {
            event->accept();
            return;
        }
        QTableView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (pressedAction_) {
            // Copied and forgotten before the handler runs, as the handler may rebuild the rows or
            // open a window with an event loop of its own.
            const auto pressed = *pressedAction_;
            pressedAction_.reset();
            event->accept();
            // The button fires only if the mouse is let go over the same button of the same cell;
            // sliding off it first cancels the press.
            if (actionAt(event->position().toPoint()) == pressed && onAction) {
                onAction(pressed[0], pressed[1], pressed[2]);
            }
            return;
        }
        QTableView::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // In a double click this event takes the place of the second press. No button is
        // remembered here, so a double click presses the button once, not twice.
        if (actionAt(event->position().toPoint())) {
            event->accept();
            return;
        }
        QTableView::mouseDoubleClickEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        // No mouse moves arrive once the pointer is outside, so without this the last row would
        // stay tinted.
        hoveredRow = -1;
        viewport()->update();
        QTableView::leaveEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // onEnter is set even when the table has no tap handler. The key is then used up here all
        // the same, and tap() does nothing.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid() && onEnter) {
            onEnter(currentIndex().row());
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    const bool* tappable_;
    // Set from a left press on a text button until the release that follows; while it is set, that
    // release belongs to the button.
    std::optional<std::array<int, 3>> pressedAction_;
};

// A cell is painted in one of three forms, tried in this order: its text buttons, a pill, or a
// picture with one or two lines of text. A cell with buttons therefore shows neither its text nor
// its picture.
class WorkspaceDelegate : public QStyledItemDelegate {
public:
    WorkspaceDelegate(WorkspaceView* view, const bool* tappable) : QStyledItemDelegate(view), view_(view), tappable_(tappable) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto cell = index.data(WorkspaceTableModel::kCellRole).value<WorkspaceCell>();
        const QRect box = option.rect;
        painter->save();
        // Rows 1, 3, 5 and so on get the darker stripe; the tint of a hovered row replaces the
        // stripe, and only in a table that can be tapped.
        QColor fill = index.row() % 2 == 1 ? KitColors::subtle() : BrandColors::surface();
        if (*tappable_ && view_->hoveredRow == index.row()) {
            fill = BrandColors::primarySoft();
        }
        painter->fillRect(box, fill);
        painter->setPen(BrandColors::border());
        painter->drawLine(box.bottomLeft(), box.bottomRight());
        // Qt sets WA_KeyboardFocusChange on a window when the focus is moved by the keyboard, so a
        // mouse click alone does not bring out the marker. Column 0 draws it for the row,
        // whichever column is current.
        if (view_->hasFocus() && view_->window()->testAttribute(Qt::WA_KeyboardFocusChange) &&
            view_->currentIndex().row() == index.row() && index.column() == 0 && *tappable_) {
            painter->fillRect(QRect(box.left(), box.top(), 3, box.height()), BrandColors::primary());
        }

        const QRect text = box.adjusted(WorkspaceTable::kCellPadding, 0, -WorkspaceTable::kCellPadding, 0);
        QFont font = option.font;
        font.setBold(cell.bold);
        painter->setRenderHint(QPainter::Antialiasing, true);
        if (!cell.actions.isEmpty()) {
            const QList<QRect> boxes = WorkspaceTable::actionRects(cell, box);
            painter->setFont(actionFont());
            for (int i = 0; i < boxes.size(); ++i) {
                const WorkspaceCellAction& action = cell.actions[i];
                // A button without a handler looks disabled. pressAction() asks for the same two
                // things, so what looks dead also does nothing.
                const bool enabled = action.enabled && action.onPressed;
                painter->setPen(enabled ? BrandColors::primary() : BrandColors::textSecondary());
                painter->drawText(boxes[i], Qt::AlignCenter, action.label);
            }
        } else if (cell.pill) {
            const QFontMetrics metrics(pillFont_);
            // The 20 is 10 of room at either end of the pill. In a box 120 wide, a text of 60
            // gives a pill of 80; a text of 150 is cut to 100 at most, and the pill stays within
            // 120. helpEvent() subtracts the same 20.
            const QString shown = metrics.elidedText(cell.text, Qt::ElideRight, qMax(0, text.width() - 20));
            const int width = qMin(text.width(), metrics.horizontalAdvance(shown) + 20);
            const int height = metrics.height() + 6;
            const QRectF pill(text.left(), box.center().y() - height / 2.0 + 0.5, width, height);
            const QColor color = cell.color.value_or(BrandColors::primary());
            painter->setPen(Qt::NoPen);
            painter->setBrush(Brand::tint(color, 0.08));
            painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
            painter->setPen(color);
            painter->setFont(pillFont_);
            painter->drawText(pill, Qt::AlignCenter, shown);
        } else {
            if (!cell.picture.isEmpty()) {
                const int side = qMax(0, box.height() - 2 * kPictureInset);
                BrandArt::paint(*painter, cell.picture,
                                QRectF(box.left() + WorkspaceTable::kCellPadding, box.top() + kPictureInset, side, side));
            }
            const QRect lines = textBox(box, cell);
            painter->setFont(font);
            painter->setPen(cell.color.value_or(BrandColors::textPrimary()));
            const QFontMetrics metrics(font);
            const QString shown = metrics.elidedText(cell.text, Qt::ElideRight, lines.width());
            if (cell.detail.isEmpty()) {
                painter->drawText(lines, Qt::AlignLeft | Qt::AlignVCenter, shown);
            } else {
                // The text over the grey detail, the pair centred in the row.
                const QFontMetrics small(detailFont_);
                const int height = metrics.height() + 4 + small.height();
                const int top = lines.top() + (lines.height() - height) / 2;
                painter->drawText(QRect(lines.left(), top, lines.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                                  shown);
                painter->setFont(detailFont_);
                painter->setPen(cell.detailColor.value_or(BrandColors::textSecondary()));
                painter->drawText(QRect(lines.left(), top + metrics.height() + 4, lines.width(), small.height()),
                                  Qt::AlignLeft | Qt::AlignVCenter, small.elidedText(cell.detail, Qt::ElideRight, lines.width()));
            }
        }
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid()) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        const auto cell = index.data(WorkspaceTableModel::kCellRole).value<WorkspaceCell>();
        QFont font = option.font;
        font.setBold(cell.bold);
        // Measured with the fonts that paint() draws in, bold included, to learn whether the text
        // was cut: a text 130 wide in a room of 120 was, so hovering shows it whole.
        const int room = textBox(option.rect, cell).width() - (cell.pill ? 20 : 0);
        const bool cut = QFontMetrics(cell.pill ? pillFont_ : font).horizontalAdvance(cell.text) > room ||
                         QFontMetrics(detailFont_).horizontalAdvance(cell.detail) > room;
        const QString whole = cell.detail.isEmpty() ? cell.text : cell.text + QLatin1Char('\n') + cell.detail;
        // The cell's own tip comes first, then the whole text if some of it was cut. With neither,
        // a tip left over from a neighbouring cell is hidden.
        const QString tip = !cell.toolTip.isEmpty() ? cell.toolTip : (cut ? whole : QString());
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(event->globalPos(), tip, view);
        }
        return true;
    }

    // A selectable cell opens in a read-only field over its text, whole and selected, so that it
    // can be copied; it closes when the focus leaves it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const WorkspaceCell cell = cellAt(index);
        // Without an editor the view opens nothing. flags() already keeps such cells from being
        // edited, so both must agree on `selectable`.
        if (!cell.selectable) {
            return nullptr;
        }
        auto* field = new QLineEdit(parent);
        field->setObjectName(QStringLiteral("workspace-table-copy"));
        field->setReadOnly(true);
        field->setFrame(false);
        // The same font as in paint(), bold included, so that the text keeps its size and weight
        // when the field opens over it.
        QFont font = view_->font();
        font.setBold(cell.bold);
        field->setFont(font);
        field->setTextMargins(0, 0, 0, 0);
        field->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0; background: %1; }")
                                 .arg(BrandColors::primarySoft().name()));
        return field;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* field = qobject_cast<QLineEdit*>(editor)) {
            field->setText(cellAt(index).text);
            field->selectAll();
        }
    }
    // The view calls this when it commits the field; the base class would pass the field's text on
    // to the model's setData().
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {} // read only
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const WorkspaceCell cell = cellAt(index);
        const QRect text = textBox(option.rect, cell);
        // The field can be higher than a line of text, so it is placed by its centre. In a row 64
        // high from y 0, with lines of 20 and 16, the first line's centre is 12 + 10 = 22, and a
        // field 24 high goes to 22 - 12 + 1 = 11.
        const int height = editor->sizeHint().height();
        int centre = option.rect.center().y();
        if (!cell.detail.isEmpty()) {
            // Over the first of the two lines, where paint puts the text.
            QFont font = view_->font();
            font.setBold(cell.bold);
            const QFontMetrics metrics(font);
            const int lines = metrics.height() + 4 + QFontMetrics(detailFont_).height();
            centre = text.top() + (text.height() - lines) / 2 + metrics.height() / 2;
        }
        editor->setGeometry(text.left(), centre - height / 2 + 1, text.width(), height);
    }

private:
    WorkspaceView* view_;
    const bool* tappable_;
    QFont pillFont_ = KitFonts::pill();
    QFont detailFont_ = KitFonts::caption();
};

// The header row: the column labels over the rows' columns, on a light band with the card's
// rounded top corners.
class WorkspaceHeader : public QWidget {
public:
    // The model and the view are only read. The label places are worked out anew at each paint, so
    // whoever changes the columns or their widths must also call update() on the header.
    WorkspaceHeader(WorkspaceTableModel* model, QTableView* view, QWidget* parent)
        : QWidget(parent), model_(model), view_(view) {
        setFont(KitFonts::pill());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().height() + 2 * WorkspaceTable::kCellPadding - 4);
        setAccessibleName(QStringLiteral("workspace-table-header"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // One less than the card's radius, because the layout's margin puts the header 1 inside
        // the card's border and the two curves must run side by side.
        const qreal r = WorkspaceTable::kRadius - 1;
        QPainterPath band;
        band.moveTo(0, height());
        band.lineTo(0, r);
        band.quadTo(0, 0, r, 0);
        band.lineTo(width() - r, 0);
        band.quadTo(width(), 0, width(), r);
        band.lineTo(width(), height());
        band.closeSubpath();
        painter.fillPath(band, KitColors::subtle());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(BrandColors::border());
        painter.drawLine(0, height() - 1, width(), height() - 1);
        painter.setPen(BrandColors::textSecondary());
        painter.setFont(font());
        // The same call that layoutColumns() makes for the rows, so each label stands over its
        // column, and the strip above the scroll bar gets none.
        const auto spans = WorkspaceTable::columnSpans(model_->columns(), rowsWidth(view_, width()));
        for (int i = 0; i < spans.size(); ++i) {
            const QRect cell(spans[i].first + WorkspaceTable::kCellPadding, 0, spans[i].second - 2 * WorkspaceTable::kCellPadding, height());
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             fontMetrics().elidedText(model_->columns()[i].label, Qt::ElideRight, cell.width()));
        }
    }

private:
    WorkspaceTableModel* model_;
    QTableView* view_;
};

} // namespace

// ---------------------------------------------------------------------------------------------

WorkspaceTableModel::WorkspaceTableModel(QList<WorkspaceColumn> columns, int rowCount, WorkspaceRowBuilder builder, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), rowCount_(qMax(0, rowCount)), builder_(std::move(builder)) {}

// Qt asks this for cells as parents too. A table has no children, so a valid parent must give 0,
// here and in columnCount().
int WorkspaceTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_;
}

int WorkspaceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// The reference points into built_ and is lost when the built rows are cleared, so a caller must
// copy what it needs at once, as cell() does.
const QList<WorkspaceCell>& WorkspaceTableModel::rowCells(int row) const {
    auto found = built_.find(row);
    if (found != built_.end()) {
        return found.value();
    }
    // All built rows go at once, not just the oldest: building row number 2049 drops the 2048
    // before it. The rows in view are built again as they are painted, and scrolling through a
    // long table cannot fill the memory.
    if (built_.size() >= kBuiltRowsKept) {
        built_.clear();
    }
    QList<WorkspaceCell> cells = builder_ ? builder_(row) : QList<WorkspaceCell>{};
    return built_.insert(row, std::move(cells)).value();
}

WorkspaceCell WorkspaceTableModel::cell(int row, int column) const {
    // A row or column outside the table gives a default cell, so the builder is not called through
    // here with a row that does not exist.
    if (row < 0 || row >= rowCount_ || column < 0 || column >= columns_.size()) {
        return {};
    }
    // value() gives a default cell when the builder returned fewer cells than there are columns,
    // or when there is no builder.
    return rowCells(row).value(column);
}

QVariant WorkspaceTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // The delegate takes everything from kCellRole; the text roles serve Qt itself and assistive
    // tools. Fonts and colours have no role here, so setting them means changing the cell or the
    // delegate.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cell(index.row(), index.column()).text;
    case kCellRole:
        return QVariant::fromValue(cell(index.row(), index.column()));
    default:
        return {};
    }
}

Qt::ItemFlags WorkspaceTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (cell(index.row(), index.column()).selectable) {
        flags |= Qt::ItemIsEditable; // opens the read-only copy field
    }
    return flags;
}

QVariant WorkspaceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size()) {
        return columns_[section].label;
    }
    return {};
}

// A model reset makes the view forget its current cell and close an open copy field. Where the
// builder stays the same, update() keeps more of the view's state.
void WorkspaceTableModel::reset(int rowCount, WorkspaceRowBuilder builder) {
    beginResetModel();
    rowCount_ = qMax(0, rowCount);
    builder_ = std::move(builder);
    built_.clear();
    endResetModel();
}

// Rows come and go only at the end: from 10 to 13 inserts rows 10 to 12, from 10 to 7 removes rows
// 7 to 9. With an unchanged count it still drops the built rows and has the view ask again.
void WorkspaceTableModel::update(int rowCount) {
    rowCount = qMax(0, rowCount);
    // Cleared before any signal goes out, because the slots may ask for cells at once and must not
    // get the old ones.
    built_.clear();
    if (rowCount > rowCount_) {
        // Qt needs the begin call while the old count still holds and the end call once the new
        // one does; the count must change between them.
        beginInsertRows({}, rowCount_, rowCount - 1);
        rowCount_ = rowCount;
        endInsertRows();
    } else if (rowCount < rowCount_) {
        beginRemoveRows({}, rowCount, rowCount_ - 1);
        rowCount_ = rowCount;
        endRemoveRows();
    }
    // With no rows or no columns there are no valid corner cells for dataChanged to name.
    if (rowCount_ > 0 && !columns_.isEmpty()) {
        emit dataChanged(index(0, 0), index(rowCount_ - 1, int(columns_.size()) - 1));
    }
}

void WorkspaceTableModel::setColumns(QList<WorkspaceColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // The built rows hold their cells in the order of the old columns, so they cannot be kept.
    built_.clear();
    endResetModel();
}

// ---------------------------------------------------------------------------------------------

WorkspaceTable::WorkspaceTable(QList<WorkspaceColumn> columns, int rowCount, WorkspaceRowBuilder rowBuilder, EmptyState* empty,
                               std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("workspace-table"));
    model_ = new WorkspaceTableModel(std::move(columns), rowCount, std::move(rowBuilder), this);

    auto* column = new QVBoxLayout(this);
    // The margin of 1 leaves the border that paintEvent() draws uncovered; the 6 below keeps the
    // square rows clear of the card's rounded bottom edge.
    column->setContentsMargins(1, 1, 1, 6);
    column->setSpacing(0);

    // The view and the delegate get the address of tappableFlag_, not its value, so a later
    // setOnTap() reaches both without another call.
    auto* view = new WorkspaceView(this, &tappableFlag_);
    view_ = view;
    view->onEnter = [this](int row) { tap(row); };
    view->onAction = [this](int row, int column, int action) { pressAction(row, column, action); };
    view_->setObjectName(QStringLiteral("workspace-table-rows"));
    view_->setModel(model_);
    view_->setFont(KitFonts::body());
    view_->setFrameShape(QFrame::NoFrame);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    // All rows share one height. Sizing them by their content would ask for cells that are not in
    // view, and so build their rows.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A style's own minimum could be larger than the height worked out from the font, and would
    // then win.
    view_->verticalHeader()->setMinimumSectionSize(1);
    view_->verticalHeader()->setDefaultSectionSize(rowHeightFor(view_->font()));
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width left for the columns does not depend on the number of rows, and
    // they do not jump when rows come or go.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    // No click or key opens an editor by itself; the clicked handler below calls edit(), which
    // works without any trigger.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Otherwise moves arrive only while a button is held, and neither the hovered row nor the
    // cursor would follow the mouse.
    view_->setMouseTracking(true);
    view_->viewport()->setAutoFillBackground(false);
    view_->setAutoFillBackground(false);
    view_->setItemDelegate(new WorkspaceDelegate(view, &tappableFlag_));
    connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) {
            return;
        }
        // A selectable cell still belongs to its row: the field opens first, then the row is
        // tapped as well.
        if (model_->cell(index.row(), index.column()).selectable) {
            view_->edit(index); // the text opens for selecting and copying
        }
        tap(index.row());
    });

    header_ = new WorkspaceHeader(model_, view_, this);
    column->addWidget(header_);
    column->addWidget(view_, 1);

    emptyArea_ = new QScrollArea(this);
    emptyArea_->setObjectName(QStringLiteral("workspace-table-empty"));
    emptyArea_->setFrameShape(QFrame::NoFrame);
    emptyArea_->setWidgetResizable(true);
    emptyArea_->viewport()->setAutoFillBackground(false);
    emptyArea_->setAutoFillBackground(false);
    // The rows and this area both ask for the remaining height, but refresh() hides one of them,
    // so the other gets it all.
    column->addWidget(emptyArea_, 1);

    view_->viewport()->installEventFilter(this);
    // These three signals can change whether there are any rows. dataChanged cannot, so it is left
    // to the view alone.
    connect(model_, &QAbstractItemModel::modelReset, this, &WorkspaceTable::refresh);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &WorkspaceTable::refresh);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &WorkspaceTable::refresh);
    setEmpty(empty);
    // Called although onTap_ is already set, because the flag, the cursor and the focus policy are
    // set only in there. The argument is a copy, so assigning it back to onTap_ does no harm.
    setOnTap(onTap_);
    // setEmpty() can return early without a refresh, so the first choice between rows and empty
    // state is made here.
    refresh();
}

void WorkspaceTable::setRows(int rowCount, WorkspaceRowBuilder rowBuilder) {
    model_->reset(rowCount, std::move(rowBuilder));
}

// Keeps the builder. It is also the call for when the data behind the builder changed but the
// count did not: the rows are then built again.
void WorkspaceTable::setRowCount(int rowCount) {
    model_->update(rowCount);
}

void WorkspaceTable::setColumns(QList<WorkspaceColumn> columns) {
    model_->setColumns(std::move(columns));
    layoutColumns();
}

void WorkspaceTable::setOnTap(std::function<void(int)> onTap) {
    onTap_ = std::move(onTap);
    tappableFlag_ = bool(onTap_);
    view_->viewport()->setCursor(tappableFlag_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Without a handler the table takes no focus at all, so Tab passes it by.
    view_->setFocusPolicy(tappableFlag_ ? Qt::StrongFocus : Qt::NoFocus);
}

void WorkspaceTable::setEmpty(EmptyState* empty) {
    // The same widget must stop here: further down the old one is deleted, and would then be put
    // back in as a dangling pointer.
    if (empty_ == empty) {
        return;
    }
    // takeWidget() hands the old widget to the caller, so it has to be deleted here. The new one
    // belongs to the scroll area from setWidget() on.
    if (QWidget* old = emptyArea_->takeWidget()) {
        delete old;
    }
    empty_ = empty;
    if (empty) {
        emptyArea_->setWidget(empty);
        empty->setAutoFillBackground(false); // setWidget turns it on
    }
    refresh();
}

void WorkspaceTable::setTwoLineRows(bool twoLines) {
    twoLineRows_ = twoLines;
    view_->verticalHeader()->setDefaultSectionSize(rowHeight());
}

int WorkspaceTable::rowHeight() const {
    return twoLineRows_ ? twoLineRowHeightFor(view_->font()) : rowHeightFor(view_->font());
}

bool WorkspaceTable::showsEmpty() const {
    // isHidden() tells what refresh() chose even before the window is on the screen, when
    // isVisible() would be false for both areas.
    return !emptyArea_->isHidden();
}

void WorkspaceTable::tap(int row) {
    if (onTap_ && row >= 0 && row < model_->rowCount()) {
        // The handler runs from a copy, since it may call setOnTap() and so replace the very
        // function that is running.
        const auto handler = onTap_;
        handler(row);
    }
}

void WorkspaceTable::pressAction(int row, int column, int action) {
    const WorkspaceCell cell = model_->cell(row, column);
    // Checked against the cell as it is now, which may have fewer buttons than when the caller
    // looked.
    if (action < 0 || action >= cell.actions.size()) {
        return;
    }
    const WorkspaceCellAction& pressed = cell.actions[action];
    if (pressed.enabled && pressed.onPressed) {
        const auto handler = pressed.onPressed; // the rows may be rebuilt inside it
        handler();
    }
}

QList<QRect> WorkspaceTable::actionRects(const WorkspaceCell& cell, const QRect& box) {
    QList<QRect> boxes;
    const QFontMetrics metrics(actionFont());
    const int height = metrics.height() + 8;
    const int top = box.center().y() - height / 2 + 1;
    int x = box.left() + kCellPadding;
    for (const WorkspaceCellAction& action : cell.actions) {
        // Each box is 4 wider than its label, and the next starts 16 after it. From x 12, labels
        // of 40 and 30 give a box at 12, 44 wide, and one at 12 + 44 + 16 = 72, 34 wide.
        const int width = metrics.horizontalAdvance(action.label) + 4;
        boxes.append(QRect(x, top, width, height));
        x += width + kActionGap;
    }
    return boxes;
}

// The result is in the coordinates of the rows' viewport. A row, column or button that does not
// exist gives an empty rectangle.
QRect WorkspaceTable::actionRect(int row, int column, int action) const {
    const QModelIndex index = model_->index(row, column);
    const QRect box = view_->visualRect(index);
    if (!index.isValid() || box.isEmpty()) {
        return {};
    }
    return actionRects(model_->cell(row, column), box).value(action);
}

void WorkspaceTable::refresh() {
    const bool none = model_->rowCount() == 0;
    view_->setHidden(none);
    emptyArea_->setHidden(!none);
    // Comes after the hiding, because rowsWidth() measures differently for hidden rows.
    layoutColumns();
}

QList<QPair<int, int>> WorkspaceTable::columnSpans(const QList<WorkspaceColumn>& columns, int width) {
    QList<QPair<int, int>> spans;
    int total = 0;
    for (const auto& column : columns) {
        total += qMax(0, column.flex);
    }
    // Only keeps the division below from being by zero. With no positive flex, each column ends at
    // 0 and has no width.
    if (total <= 0) {
        total = 1;
    }
    int used = 0;
    int x = 0;
    for (const auto& column : columns) {
        used += qMax(0, column.flex);
        // Each column ends at its running share of the width, so rounding leaves no gap and the
        // last one ends exactly at the edge: flexes 1, 1, 1 in 100 end at 33, 66 and 100, giving
        // widths of 33, 33 and 34. The product is taken in 64 bits so that it cannot overflow.
        const int end = int(qint64(width) * used / total);
        spans.append({x, end - x});
        x = end;
    }
    return spans;
}

void WorkspaceTable::layoutColumns() {
    const auto spans = columnSpans(model_->columns(), rowsWidth(view_, header_->width()));
    for (int i = 0; i < spans.size(); ++i) {
        view_->setColumnWidth(i, spans[i].second);
    }
    header_->update();
}

bool WorkspaceTable::eventFilter(QObject* watched, QEvent* event) {
    // The viewport is watched, not the table, because its width is what the columns must fill. As
    // the scroll bars neither come nor go, setting the column widths does not resize it again. The
    // event is passed on in any case.
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        layoutColumns();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceTable::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(BrandColors::border(), 1));
    painter.setBrush(BrandColors::surface());
    // Moved in by half a pixel, a pen 1 wide covers whole pixels along the straight edges; on
    // whole coordinates smoothing would spread it over two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}
