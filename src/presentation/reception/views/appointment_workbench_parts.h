#pragma once

// The appointment workbench's own small widgets and its layout of the detail pane's buttons.
// Only the workbench and its dialogs use them.

#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class StatusPill;

namespace appointment_workbench {

// The colour of an appointment's status pill: green once checked in, blue otherwise.
QColor statusColor(const QString& status);

// A flat button in the brand blue with a leading glyph (the shown day, "返回预约列表").
class GlyphTextButton : public QAbstractButton {
    Q_OBJECT
public:
    GlyphTextButton(char16_t glyph, const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
    std::function<void()> onPressed_;
};

// A turning arc (the list is loading).
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {64, 64}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
};

// A thin bar with a running stripe (the detail is read again, or an action is sent).
class LinearProgress : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgress(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {120, 4}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int phase_ = 0;
};

// One appointment of the list: the pet (bold) with its status pill, then the service and the
// doctor, the slot start and the appointment number. Highlighted in light blue when selected.
class AppointmentRow : public QAbstractButton {
    Q_OBJECT
public:
    AppointmentRow(HospitalAppointmentRef appointment, std::function<void(HospitalAppointmentRef)> onPressed,
                   QWidget* parent = nullptr);
    const HospitalAppointmentRef& appointment() const { return appointment_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HospitalAppointmentRef appointment_;
    std::function<void(HospitalAppointmentRef)> onPressed_;
    bool highlighted_ = false;
};

// The detail pane's buttons: two to a line, each half the width less 5, where the width is at
// least `halfFrom`; one to a line, full width, below it; 10 between them. Hidden buttons take
// no place.
class ActionButtonsLayout : public QLayout {
public:
    static constexpr int kGap = 10;
    explicit ActionButtonsLayout(int halfFrom, QWidget* parent = nullptr);
    ~ActionButtonsLayout() override;

    // The width of each button at `width`.
    int itemWidthFor(int width) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int place(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
    int halfFrom_;
};

} // namespace appointment_workbench
