#pragma once

#include "core/foundation/clock.h"
#include "domain/entities/hospital_appointment.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class EmptyState;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class SearchField;
class SelectionChip;
class StoreViewModel;
class Surface;

namespace appointment_workbench {
class GlyphTextButton;
}

// The day's appointments of a live store as the store snapshot read them (at most 100), for a
// session without the clinic's appointment view model: a search over the appointments read and
// the status chips, read-only rows, and what was matched of what was read.
//
// The search field is filled once from the store and then belongs to the user: the store trims
// the query, and writing it back while the user types would eat a typed blank. Ctrl+F puts the
// focus in it.
class HospitalAppointmentsView : public QWidget {
    Q_OBJECT
public:
    // "今天" reads the time from `clock`.
    explicit HospitalAppointmentsView(StoreViewModel* store, std::shared_ptr<Clock> clock = Clock::system(),
                                      QWidget* parent = nullptr);
    ~HospitalAppointmentsView() override;

    SearchField* searchField() const { return search_; }

    void shiftDay(int days);
    void pickDay();

private:
    void sync();

    QPointer<StoreViewModel> store_;
    std::shared_ptr<Clock> clock_;
    appointment_workbench::GlyphTextButton* dayButton_ = nullptr;
    SearchField* search_ = nullptr;
    QList<SelectionChip*> chips_;
    QStackedWidget* body_ = nullptr;
    EmptyState* unavailable_ = nullptr;
    EmptyState* empty_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<QWidget*> rowWidgets_;
    QList<HospitalAppointment> shown_;
    bool shownOnce_ = false;
    QLabel* footer_ = nullptr;
};

namespace reception_detail {

// One appointment of the stand-by list (not pressable): the pet and service with the status,
// the slot, the doctor, the reference price and the payment, the complaint on at most two lines,
// and the selectable numbers.
class AppointmentRow : public QWidget {
    Q_OBJECT
public:
    explicit AppointmentRow(const HospitalAppointment& appointment, QWidget* parent = nullptr);
};

// A text on at most `maxLines` lines at the width it is given, the last one cut with an ellipsis
// when the text goes on.
class ClampedText : public QWidget {
    Q_OBJECT
public:
    ClampedText(const QString& text, int maxLines, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QString text() const { return text_; }
    // The lines as drawn at `width`.
    QStringList linesFor(int width) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int maxLines_;
    QFont font_;
    QColor color_;
};

} // namespace reception_detail
