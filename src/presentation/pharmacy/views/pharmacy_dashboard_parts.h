#pragma once

// The pharmacy dashboard's own parts: the task list's model and row painter, the status tab, the
// expiry summary, and the makers of the detail pane's pieces.

#include "presentation/pharmacy/views/pharmacy_dashboard.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QLayout>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class StoreViewModel;

namespace pharmacy_detail {

// The queue's rows: one per visible task, with its stage and whether it is the selected one.
// Rows are made again only when the visible ids change; otherwise the rows report a data change,
// so scroll position and focus stay.
class TaskListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // "pharmacy-task-" + id
        IdRole,
        HeadlineRole, // pet · owner
        TitleRole,
        FootRole, // id · prescriber
        StageLabelRole,
        StageColorRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void update(QList<PharmacyTask> tasks, std::vector<PharmacyFilter> stages, const QString& selectedId);
    const PharmacyTask* taskAt(int row) const;

private:
    QList<PharmacyTask> tasks_;
    std::vector<PharmacyFilter> stages_;
    QString selectedId_;
};

// Paints a queue row: a 3-pixel blue bar and a light blue ground when selected; three lines cut
// with an ellipsis, the stage at the right end of the first; a hairline under every row but the
// last.
class QueueRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static int rowHeight();
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// One status tab: the label and the count, underlined and blue when selected; at least 44 high.
class StatusTab : public QAbstractButton {
    Q_OBJECT
public:
    StatusTab(PharmacyFilter filter, QWidget* parent = nullptr);
    PharmacyFilter filter() const { return filter_; }
    void show(int count, bool selected);
    QString shownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PharmacyFilter filter_;
    int count_ = 0;
};

// The calendar icon and the count of expiring batches, amber when there are any.
class ExpirySummary : public QWidget {
    Q_OBJECT
public:
    explicit ExpirySummary(QWidget* parent = nullptr);
    void show(bool hasTasks, int expiring);
    QString text() const;
    bool isWarning() const { return warning_; }

private:
    QLabel* icon_;
    QLabel* text_;
    bool warning_ = false;
};

// Lays its items out in equal columns, as many as `columns`(width) says, or, with `firstWidth`
// set and two columns, the first that wide and the second taking the rest.
class ColumnsLayout : public QLayout {
public:
    ColumnsLayout(QWidget* parent, std::function<int(int)> columns, int gap, int rowGap, int firstWidth = 0);
    ~ColumnsLayout() override;
    int columnsAt(int width) const { return std::max(1, columns_(width)); }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;
    // The left edges and widths of the columns at `width`.
    std::vector<std::pair<int, int>> columnsFor(int width) const;

private:
    int place(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
    std::function<int(int)> columns_;
    int gap_;
    int rowGap_;
    int firstWidth_;
};

// The selected task's details (header, workflow, drug line, fields, trace, refund warning).
QWidget* taskDetails(PharmacyViewModel* vm, const PharmacyTask& task);
// The stage's hint and the buttons it allows.
QWidget* actionDock(PharmacyViewModel* vm, const PharmacyTask& task, const PharmacyDashboard::OnDispense& onDispense);

// The labels of the workflow's three steps and whether each is done.
struct WorkflowStep {
    QString text;
    bool done;
};
std::vector<WorkflowStep> workflowSteps(const PharmacyTask& task, bool refunded);
// The dock's hint for a task at `stage`.
QString dockHint(PharmacyFilter stage, bool canDispense);

} // namespace pharmacy_detail
