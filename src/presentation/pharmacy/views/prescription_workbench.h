#pragma once

#include "presentation/pharmacy/viewmodels/prescription_view_model.h"
#include "presentation/shared/app_lifecycle.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class ActionButton;
class Divider;
class EmptyState;
class IconButton;
class LoadingRing;
class Note;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class StatusPill;
class Surface;

namespace appointment_workbench {
}
namespace prescription_workbench {
class PrescriptionRow;
}

// The pharmacy page of a live store: the store's prescriptions page by page, a prescription read
// by its id, its scanned prescription code or a tap on the list, its patient, review state and
// drug lines, and its prescription code as a QR sheet for the customer. Nothing is dispensed
// here: "确认发药" is shown but never enabled.
//
// The page keeps no state of its own but the read field: it shows the view model and calls its
// operations, and updates its widgets in place on every change, so a scanner typing into the
// field never loses a key. It loads page 1 when it is made. The prescription on screen is
// dropped whenever the application leaves the foreground (another program takes the focus, the
// window is minimised or hidden) and when the page goes away; the list stays.
//
// The list and the detail stand side by side from 850 wide while 14-point text stays below 22
// points; otherwise they are stacked in one scrolling column, the list 480 high.
class PrescriptionWorkbench : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideFrom = 850;
    static constexpr qreal kLargeTextFrom = 22;
    static constexpr int kGap = 12;
    static constexpr int kStackedListHeight = 480;

    explicit PrescriptionWorkbench(PrescriptionViewModel* viewModel, QWidget* parent = nullptr);
    ~PrescriptionWorkbench() override;

    PrescriptionViewModel* viewModel() const { return viewModel_; }
    // Whether `width` at text scale `scale` puts the panels side by side.
    static bool isSideBySideFor(int width, qreal scale);
    bool isSideBySide() const { return sideBySide_; }

    // The page's actions, as their controls run them.
    void refresh();
    void readField();
    void scan();
    void openQrSheet();
    void focusField();
    // Any state but resumed drops the prescription on screen at once; coming back reads nothing.
    void lifecycleChanged(AppLifecycleState state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildListPanel();
    QWidget* buildDetailPanel();
    void sync();
    void syncList(const PrescriptionViewModel& vm);
    void syncDetail(const PrescriptionViewModel& vm);
    void applyWidth();

    static QCoro::Task<void> runScan(QPointer<PrescriptionWorkbench> self);
    static QCoro::Task<void> runQrSheet(QPointer<PrescriptionWorkbench> self);

    QPointer<PrescriptionViewModel> viewModel_;
    AppLifecycle* lifecycle_ = nullptr;
    bool sideBySide_ = true;

    QScrollArea* pageScroll_ = nullptr;
    QBoxLayout* panels_ = nullptr;
    Surface* listSurface_ = nullptr;
    Surface* detailSurface_ = nullptr;

    // List panel.
    IconButton* refresh_ = nullptr;
    QLineEdit* field_ = nullptr;
    IconButton* scan_ = nullptr;
    IconButton* read_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    LoadingRing* listSpinner_ = nullptr;
    EmptyState* listError_ = nullptr;
    EmptyState* listEmpty_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    QList<prescription_workbench::PrescriptionRow*> rows_;
    QList<PrescriptionReference> shownRows_;
    QLabel* total_ = nullptr;
    IconButton* previousPage_ = nullptr;
    QLabel* pageNumber_ = nullptr;
    IconButton* nextPage_ = nullptr;

    // Detail panel.
    QWidget* detailHolder_ = nullptr;     // holds the body when the panels are stacked
    QVBoxLayout* detailHolderColumn_ = nullptr;
    QScrollArea* detailScroll_ = nullptr; // holds the body side by side
    QWidget* detailBody_ = nullptr;
    IconButton* qrButton_ = nullptr;
    QWidget* detailSpinnerBox_ = nullptr;
    Note* detailError_ = nullptr;
    EmptyState* nothingShown_ = nullptr;
    QWidget* prescription_ = nullptr;
    QLabel* patient_ = nullptr;
    QLabel* facts_ = nullptr;
    StatusPill* status_ = nullptr;
    Note* allergies_ = nullptr;
    QVBoxLayout* linesColumn_ = nullptr;
    ActionButton* dispense_ = nullptr;
    // Which read the drug lines on screen came from.
    std::optional<quint64> shownDetail_;
};
