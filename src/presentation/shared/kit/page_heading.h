#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class EndsRowLayout;
class QLabel;

// The title (bold) above the subtitle (small, grey) on the left and the action on the right; the
// action moves below when the width is too small.
class PageHeading : public QWidget {
    Q_OBJECT
public:
    PageHeading(const QString& title, const QString& subtitle, QWidget* action = nullptr, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setAction(QWidget* action); // the previous one is deleted
    QString title() const;
    QString subtitle() const;
    QWidget* action() const { return action_; }
    bool actionBelow() const;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QPointer<QWidget> action_;
    EndsRowLayout* layout_;
};
