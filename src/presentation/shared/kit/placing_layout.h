#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QWidget>

// A layout that keeps its items in a list, owns them, and places them with one function, place():
// measured at a width for heightForWidth(), applied for setGeometry(). Starts with no margins.
class PlacingLayout : public QLayout {
public:
    explicit PlacingLayout(QWidget* parent = nullptr);
    ~PlacingLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

protected:
    const QList<QLayoutItem*>& items() const { return items_; }
    // Lays the items out in `rect`, setting their geometry only when `apply`; the height used.
    virtual int place(const QRect& rect, bool apply) const = 0;

private:
    QList<QLayoutItem*> items_;
};
