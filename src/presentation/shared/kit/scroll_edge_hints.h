#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QScrollArea;
class QWidget;

// Shows that a row scrolling sideways without a scroll bar (chips, tabs) holds more than fits:
// at each end where part of the row lies out of view, the row fades into `background` under a
// round chevron. Pressing a hint moves the row by most of its width toward that end. The hints
// follow the row's position, its width and its content; a row that fits shows none.
//
// The hints are children of the area's viewport, named `name` + "-before" and `name` + "-after",
// and live as long as the area (this object is its child).
class ScrollEdgeHints : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 48;

    ScrollEdgeHints(QScrollArea* area, const QColor& background, const QString& name);

    QAbstractButton* before() const { return before_; }
    QAbstractButton* after() const { return after_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The area, or null once it is gone or being destroyed (its viewport still sends events then).
    QScrollArea* area() const;
    void refresh();
    void step(int direction);

    QPointer<QWidget> area_;
    QAbstractButton* before_;
    QAbstractButton* after_;
};
