#pragma once

#include <QColor>
#include <QScrollArea>
#include <QString>

class ScrollEdgeHints;

// A row of chips or tabs that scrolls sideways without a scroll bar: the kit's edge hints show
// at the ends where more lies out of view (named `name` + "-before" and `name` + "-after"), the
// wheel turned over the row moves it sideways, and a chip that takes the keyboard focus is moved
// into view. A row that fits, or stands at the end the wheel turns it towards, passes the wheel on
// to the page around it.
//
// `background` is what the row stands on: the hints fade into it.
class SideScrollRow : public QScrollArea {
    Q_OBJECT
public:
    SideScrollRow(QWidget* content, const QColor& background, const QString& name, QWidget* parent = nullptr);
    ~SideScrollRow() override;

    ScrollEdgeHints* hints() const { return hints_; }
    // Whether the content is wider than the row.
    bool canScroll() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void follow(QWidget* focused);

    ScrollEdgeHints* hints_;
    QMetaObject::Connection following_; // the focus, followed into view
    int pendingSteps_ = 0; // wheel steps not yet worth a pixel, in the direction last turned
};
