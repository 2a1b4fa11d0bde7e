#pragma once

// The table of the workspace pages, on Qt model/view: rows are built by the page's row builder
// only as they scroll into view, so ten thousand rows cost what is on screen.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>

class EmptyState;
class QScrollArea;

// A text button inside a cell ("查看账单"): blue, or grey and inert when disabled.
struct WorkspaceCellAction {
    QString label;
    std::function<void()> onPressed;
    bool enabled = true;
};

struct WorkspaceColumn {
    int flex = 1;
    QString label;
};

// One cell of a row: its text, optionally in a colour, bold, or drawn as a status pill of that
// colour, with an optional tooltip (a cut text shows itself whole when hovered). A cell may also
// carry a picture at its start and a second line in small grey type under its text (both need
// the table's two-line rows), and its text may be selectable: a click opens it in a read-only
// field where it can be selected and copied. A cell of text buttons shows them side by side; a
// click on a button presses it and does not tap the row.
struct WorkspaceCell {
    QString text;
    std::optional<QColor> color;
    bool bold = false;
    bool pill = false;
    QString toolTip;
    QString detail;  // the grey second line; empty: none
    std::optional<QColor> detailColor; // the second line's colour; none: grey
    QString picture; // artwork ("products/cat_food"), drawn square beside the text; empty: none
    bool selectable = false;
    QList<WorkspaceCellAction> actions; // text buttons in place of the text

    WorkspaceCell() = default;
    WorkspaceCell(QString value) : text(std::move(value)) {} // a plain text is a cell
    static WorkspaceCell asPill(QString text, const QColor& color) {
        WorkspaceCell cell(std::move(text));
        cell.color = color;
        cell.pill = true;
        return cell;
    }
    static WorkspaceCell emphasised(QString text, std::optional<QColor> color = {}) {
        WorkspaceCell cell(std::move(text));
        cell.color = color;
        cell.bold = true;
        return cell;
    }
    // The picture beside a bold line over a grey line.
    static WorkspaceCell withPicture(QString picture, QString title, QString detail) {
        WorkspaceCell cell = emphasised(std::move(title));
        cell.picture = std::move(picture);
        cell.detail = std::move(detail);
        return cell;
    }
    // Text buttons side by side.
    static WorkspaceCell withActions(QList<WorkspaceCellAction> actions) {
        WorkspaceCell cell;
        cell.actions = std::move(actions);
        return cell;
    }
    // A text the user can select and copy (a barcode, an order number).
    static WorkspaceCell copyable(QString text) {
        WorkspaceCell cell(std::move(text));
        cell.selectable = true;
        return cell;
    }
};

Q_DECLARE_METATYPE(WorkspaceCell)

using WorkspaceRowBuilder = std::function<QList<WorkspaceCell>(int row)>;

class WorkspaceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kCellRole = Qt::UserRole + 1;

    WorkspaceTableModel(QList<WorkspaceColumn> columns, int rowCount, WorkspaceRowBuilder builder, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<WorkspaceColumn>& columns() const { return columns_; }
    WorkspaceCell cell(int row, int column) const;
    // New rows and builder: a reset (another list or filter).
    void reset(int rowCount, WorkspaceRowBuilder builder);
    // The same list changed: rows added or removed at the end, the others refreshed in place.
    void update(int rowCount);
    void setColumns(QList<WorkspaceColumn> columns);

private:
    const QList<WorkspaceCell>& rowCells(int row) const;

    QList<WorkspaceColumn> columns_;
    int rowCount_;
    WorkspaceRowBuilder builder_;
    mutable QHash<int, QList<WorkspaceCell>> built_;
};

// A white card without inner padding: a header row on a light background with the column labels
// in small grey type, then the rows in a scroll area with its scroll bar always shown; each row
// has a bottom divider, odd rows are lightly tinted, and with onTap a row is tappable (click,
// or Enter on the current row). Column i takes a share of the width proportional to its flex;
// cells are padded by 12. With no rows the empty state shows, scrollable, under the header.
// Rows are one line high, or two lines for cells with a picture or a second line.
class WorkspaceTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellPadding = 12;
    static constexpr int kRadius = 12;

    WorkspaceTable(QList<WorkspaceColumn> columns, int rowCount, WorkspaceRowBuilder rowBuilder, EmptyState* empty,
                   std::function<void(int)> onTap = {}, QWidget* parent = nullptr);

    void setRows(int rowCount, WorkspaceRowBuilder rowBuilder);
    void setRowCount(int rowCount);
    void setColumns(QList<WorkspaceColumn> columns);
    void setOnTap(std::function<void(int)> onTap);
    void setEmpty(EmptyState* empty); // the previous one is deleted
    // Rows tall enough for a picture beside two lines of text.
    void setTwoLineRows(bool twoLines);
    bool hasTwoLineRows() const { return twoLineRows_; }
    int rowHeight() const;

    WorkspaceTableModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    QWidget* header() const { return header_; }
    EmptyState* empty() const { return empty_; }
    bool showsEmpty() const;
    // Where the text button `action` of a cell stands, in the rows' viewport; empty when the cell
    // has no such button or its row is out of view.
    QRect actionRect(int row, int column, int action) const;
    // The boxes of a cell's text buttons inside the cell's box.
    static QList<QRect> actionRects(const WorkspaceCell& cell, const QRect& box);
    // The x and width of each column over `width` (the rows' width).
    static QList<QPair<int, int>> columnSpans(const QList<WorkspaceColumn>& columns, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void layoutColumns();
    void tap(int row);
    void pressAction(int row, int column, int action);

    WorkspaceTableModel* model_;
    QTableView* view_;
    QWidget* header_;
    QScrollArea* emptyArea_;
    QPointer<EmptyState> empty_;
    std::function<void(int)> onTap_;
    bool tappableFlag_ = false;
    bool twoLineRows_ = false;
};
