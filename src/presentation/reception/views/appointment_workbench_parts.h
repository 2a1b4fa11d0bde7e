#pragma once

// The appointment workbench's own small widgets and its layout of the detail pane's buttons.
// Only the workbench and its dialogs use them.

#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"
#include "presentation/shared/kit/loading_ring.h"
#include "presentation/shared/kit/placing_layout.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>

class QLabel;
class QTimer;
class SelectionChip;
class SideScrollRow;
class StatusPill;

namespace appointment_workbench {

// The colour of an appointment's status pill: green once checked in, blue otherwise.
QColor statusColor(const QString& status);

// The label of a status filter chip: "全部" for "ALL", else the status's own label.
QString statusChipLabel(const QString& key);

// The status filter chips, one per key in that order, in a row on white that scrolls sideways
// (the kit's row with its edge hints), named `<prefix>-chips`. Each chip is named `<prefix>-chip-<key>` and holds its key in the
// "statusKey" property; pressing it calls `onPick` with the key.
struct StatusChips {
    SideScrollRow* area;
    QList<SelectionChip*> chips;
};
StatusChips statusChips(const QString& prefix, std::span<const char* const> keys,
                        std::function<void(const QString&)> onPick, QWidget* parent);

// A flat button in the brand blue with a leading glyph (the shown day, "返回预约列表"); Enter
// presses it, as Space does.
class GlyphTextButton : public QAbstractButton {
    Q_OBJECT
public:
    GlyphTextButton(char16_t glyph, const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    char16_t glyph_;
    std::function<void()> onPressed_;
};

// A loading indicator ("加载中") that moves on one of `steps` frames every 16 ms while it is
// shown, and starts again after the last.
class LoadingAnimation : public QWidget {
    Q_OBJECT
public:
    LoadingAnimation(int steps, QWidget* parent);

protected:
    int frame() const { return frame_; }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int steps_;
    int frame_ = 0;
};

// A turning arc (a list or a detail is loading), named "正在读取".
LoadingRing* spinner(QWidget* parent);

// A thin bar with a running stripe (the detail is read again, or an action is sent).
class LinearProgress : public LoadingAnimation {
    Q_OBJECT
public:
    explicit LinearProgress(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One appointment of the list: the pet (bold) with its status pill, then the service and the
// doctor, the slot start and the appointment number. Highlighted in light blue when selected.
// Enter or Space opens it, as a tap does; the page's focus opens on the first row.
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
    void keyPressEvent(QKeyEvent* event) override;

private:
    HospitalAppointmentRef appointment_;
    std::function<void(HospitalAppointmentRef)> onPressed_;
    bool highlighted_ = false;
};

// The detail pane's buttons: two to a line, each half the width less 5, where the width is at
// least `halfFrom`; one to a line, full width, below it; 10 between them. Hidden buttons take
// no place.
class ActionButtonsLayout : public PlacingLayout {
public:
    static constexpr int kGap = 10;
    explicit ActionButtonsLayout(int halfFrom, QWidget* parent = nullptr);

    // The width of each button at `width`.
    int itemWidthFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

protected:
    int place(const QRect& rect, bool apply) const override;

private:
    int halfFrom_;
};

} // namespace appointment_workbench
