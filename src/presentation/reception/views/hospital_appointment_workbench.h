#pragma once

#include "presentation/reception/viewmodels/hospital_appointment_view_model.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ActionButton;
class EmptyState;
class IconButton;
class LoadingRing;
class Note;
class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SelectionChip;
class SideScrollRow;
class StatusPill;
class TextButton;

namespace appointment_workbench {
class AppointmentRow;
class GlyphTextButton;
class LinearProgress;
} // namespace appointment_workbench

// The appointments page of a live store: one day's appointments page by page with a status
// filter, the detail of the selected one with check-in (directly or by the owner's arrival
// ticket), cancellation or a no-show, the settling of an action whose outcome is not confirmed,
// and the way to the original visit of a checked-in appointment.
//
// The page keeps no state of its own: it shows the view model and calls its operations. Its
// widgets are made once and updated in place on every change, so a scanner typing into the
// ticket field never loses a key. Wide (list beside detail) from 920 wide at a text scale of at
// most 1.5; narrow (the list, or the detail with a way back) otherwise.
class HospitalAppointmentWorkbench : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 920;
    static constexpr qreal kWideMaxTextScale = 1.5;
    static constexpr int kListWidth = 340;
    static constexpr int kHalfButtonsFrom = 540;
    static constexpr int kFactLabelWidth = 76;
    static inline const QDate kFirstDay{2025, 1, 1};
    static inline const QDate kLastDay{2035, 1, 1};

    // Opens the original visit of a checked-in appointment (the store shell's part).
    using OpenVisit = std::function<void(const HospitalAppointment&)>;

    HospitalAppointmentWorkbench(HospitalAppointmentViewModel* viewModel, OpenVisit onOpenVisit,
                                 QWidget* parent = nullptr);
    ~HospitalAppointmentWorkbench() override;

    HospitalAppointmentViewModel* viewModel() const { return viewModel_; }
    // Whether `width` at text scale `scale` shows the list beside the detail.
    static bool isWideFor(int width, qreal scale);
    bool isWide() const { return wide_; }

    // The day `days` calendar days from `day` (yyyy-MM-dd), as yyyy-MM-dd; none when `day` is no date.
    static std::optional<QString> shiftedDay(const QString& day, int days);

    // The toolbar's and the detail pane's actions, as their buttons run them.
    void shiftDay(int days);
    void pickDay();
    void showToday();
    void refresh();
    void openTicketDialog();
    void openActionDialog(AppointmentAction action);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar(QVBoxLayout* column);
    QWidget* buildListPane();
    QWidget* buildDetailPane();
    void sync();
    void syncToolbar(const HospitalAppointmentViewModel& vm);
    void syncList(const HospitalAppointmentViewModel& vm);
    void syncDetail(const HospitalAppointmentViewModel& vm);
    void applyWidth();

    static QCoro::Task<void> runPickDay(QPointer<HospitalAppointmentWorkbench> self);
    static QCoro::Task<void> runRefresh(QPointer<HospitalAppointmentViewModel> viewModel);
    static QCoro::Task<void> runAction(QPointer<HospitalAppointmentWorkbench> self, AppointmentAction action);

    QPointer<HospitalAppointmentViewModel> viewModel_;
    OpenVisit onOpenVisit_;
    bool wide_ = true;

    // Toolbar.
    IconButton* previousDay_ = nullptr;
    appointment_workbench::GlyphTextButton* dayButton_ = nullptr;
    IconButton* nextDay_ = nullptr;
    TextButton* today_ = nullptr;
    IconButton* refresh_ = nullptr;
    QLabel* total_ = nullptr;
    ActionButton* ticket_ = nullptr;
    QList<SelectionChip*> chips_;
    SideScrollRow* chipsArea_ = nullptr;
    // Why the toolbar and the list are locked when the view model alone cannot show it here.
    Note* locked_ = nullptr;

    // Body.
    QWidget* listPane_ = nullptr;
    QWidget* divider_ = nullptr;
    QStackedWidget* detailSide_ = nullptr;
    EmptyState* nothingSelected_ = nullptr;

    // List pane.
    QStackedWidget* listStack_ = nullptr;
    LoadingRing* spinner_ = nullptr;
    EmptyState* listError_ = nullptr;
    EmptyState* listEmpty_ = nullptr;
    QScrollArea* rowsScroll_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    QList<appointment_workbench::AppointmentRow*> rows_;
    QList<HospitalAppointmentRef> shownItems_;
    IconButton* previousPage_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    IconButton* nextPage_ = nullptr;

    // Detail pane.
    QScrollArea* detailScroll_ = nullptr;
    appointment_workbench::GlyphTextButton* backToList_ = nullptr;
    QLabel* petName_ = nullptr;
    StatusPill* status_ = nullptr;
    QLabel* service_ = nullptr;
    appointment_workbench::LinearProgress* progress_ = nullptr;
    QLabel* slotValue_ = nullptr;
    QLabel* priceValue_ = nullptr;
    QLabel* numberValue_ = nullptr;
    QLabel* sourceValue_ = nullptr;
    QLabel* visitLabel_ = nullptr;
    QLabel* visitValue_ = nullptr;
    QLabel* complaint_ = nullptr;
    Note* closedNote_ = nullptr;
    Note* detailErrorNote_ = nullptr;
    Note* noticeNote_ = nullptr;
    ActionButton* checkIn_ = nullptr;
    ActionButton* cancel_ = nullptr;
    ActionButton* openVisit_ = nullptr;
    ActionButton* refreshSelected_ = nullptr;
    ActionButton* retry_ = nullptr;
    QLabel* readOnly_ = nullptr;
    QLabel* checkInWindow_ = nullptr;
    QLabel* sending_ = nullptr;
};
