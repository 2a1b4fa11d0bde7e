/*
 * Shows a page of prescriptions next to, or above, the detail of one of them, which is read from a
 * row, a typed code or a scan. State lives in the view model: the handlers start its load() or
 * read() as detached tasks, and its changed signal leads to sync(), which brings both panels up to
 * date. The detail's body is a single widget that applyWidth() moves between a scroller of its own
 * and a plain holder, by page width and text size. The detail is cleared when the application
 * leaves the resumed state and when the page is destroyed, while the list stays.
 */
#include "presentation/pharmacy/views/prescription_workbench.h"

#include "core/foundation/detached_task.h"
#include "domain/entities/scan_code.h"
#include "presentation/pharmacy/views/prescription_workbench_parts.h"
#include "presentation/pharmacy/views/prescription_workbench_texts.h"
#include "presentation/reception/views/appointment_workbench_parts.h"
#include "presentation/shared/app_lifecycle.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>

#include <utility>

using namespace PrescriptionWorkbenchText;
using namespace prescription_workbench;

namespace {

constexpr char16_t kChevronLeft = 0xE5CB;

// The values are the page indices of listStack_. buildListPanel() inserts the pages in this order,
// so a new state needs its page at the same place there.
enum ListState { listLoading, listFailed, listEmpty, listRows };

// A frameless vertical scroller over `content`, on the background behind it.
QScrollArea* scroller(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    // The content follows the viewport's width. With the horizontal bar off, whatever has a larger
    // minimum width is cut off at the side.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    // setWidget turns the fill on: the card's own white shows through.
    content->setAutoFillBackground(false);
    return area;
}

// An empty state in the middle of what space there is.
QWidget* centred(EmptyState* state) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 16, 8, 16);
    // Equal stretches above and below share the spare height; when there is none they shrink to
    // nothing and the scroller around the box takes over.
    column->addStretch(1);
    column->addWidget(state, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QLabel* heading(const QString& text, QWidget* parent) {
    return Brand::label(text, 16, QFont::Bold, BrandColors::textPrimary(), parent);
}

// Skips a text that is already shown, so repeated syncs leave unchanged labels alone.
void setText(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

// Compares place by place, so the same prescriptions in another order count as a new list, as does
// a changed status or revision. A further field shown in a row has to be compared here too, or the
// row would go on showing its old value.
bool sameRows(const QList<PrescriptionReference>& a, const QList<PrescriptionReference>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].storeId != b[i].storeId || a[i].visitId != b[i].visitId ||
            a[i].status != b[i].status || a[i].revision != b[i].revision) {
            return false;
        }
    }
    return true;
}

} // namespace

// Both panels are built before the first sync(), which writes to their widgets. The signal is
// connected before load() starts, because a detached load runs at once up to its first suspension
// and a change reported in that stretch would otherwise be missed. Without a view model the page
// is still built, but nothing fills it.
PrescriptionWorkbench::PrescriptionWorkbench(PrescriptionViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("prescription-workbench"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("prescription-panels"));
    panels_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
    panels_->setContentsMargins(16, 16, 16, 16);
    panels_->setSpacing(kGap);
    listSurface_ = new Surface(buildListPanel(), 16);
    listSurface_->setObjectName(QStringLiteral("prescription-list-panel"));
    detailSurface_ = new Surface(buildDetailPanel(), 16);
    detailSurface_->setObjectName(QStringLiteral("prescription-detail-panel"));
    panels_->addWidget(listSurface_, 1);
    panels_->addWidget(detailSurface_, 1);
    pageScroll_ = scroller(body, this);
    pageScroll_->setObjectName(QStringLiteral("prescription-page-scroll"));
    outer->addWidget(pageScroll_);

    sideBySide_ = !isSideBySideFor(width(), TextScale::factor()); // so that the first apply lays out
    applyWidth();

    lifecycle_ = new AppLifecycle(this, this);
    connect(lifecycle_, &AppLifecycle::stateChanged, this, &PrescriptionWorkbench::lifecycleChanged);
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [this] { focusField(); });

    if (viewModel_) {
        connect(viewModel_, &PrescriptionViewModel::changed, this, [this] { sync(); });
    }
    sync();
    if (viewModel_) {
        runDetached("prescription-load", viewModel_->load());
    }
}

PrescriptionWorkbench::~PrescriptionWorkbench() {
    // Nothing reaches the page while it is taken apart: hiding it on the way out is no change of
    // the application's state to act on.
    delete lifecycle_;
    lifecycle_ = nullptr;
    if (viewModel_) {
        // Cut before clearDetail(), so that a change it reports cannot call sync() on a
        // half-destroyed page.
        disconnect(viewModel_, nullptr, this, nullptr);
        // The prescription goes with the page; the list stays with the view model.
        viewModel_->clearDetail();
    }
}

// Both conditions must hold, so a wide page with large text is stacked too. The width limit is
// inclusive and the text limit exclusive: at scale 1.5 the text counts as 14 * 1.5 = 21, which has
// to be below kLargeTextFrom.
bool PrescriptionWorkbench::isSideBySideFor(int width, qreal scale) {
    return width >= kSideBySideFrom && 14 * scale < kLargeTextFrom;
}

// ---------------------------------------------------------------------------------------------
// Building

QWidget* PrescriptionWorkbench::buildListPanel() {
    // The widgets are made once; later syncList() changes their texts and states and replaces
    // nothing but the rows.
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* title = heading(kTitle, panel);
    title->setObjectName(QStringLiteral("prescription-title"));
    header->addWidget(title, 1);
    refresh_ = new IconButton(KitIcons::kRefresh, kRefresh, [this] { refresh(); }, panel);
    refresh_->setObjectName(QStringLiteral("prescription-refresh"));
    header->addWidget(refresh_);
    auto* art = new BrandArt(kHeaderArt, 56, 38, panel);
    art->setObjectName(QStringLiteral("prescription-art"));
    header->addWidget(art);
    column->addLayout(header);

    auto* caption = Brand::label(kFieldLabel, 13, QFont::Normal, BrandColors::textSecondary(), panel);
    caption->setObjectName(QStringLiteral("prescription-field-label"));
    column->addWidget(caption);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(4);
    field_ = new QLineEdit(panel);
    field_->setObjectName(QStringLiteral("prescription-field"));
    field_->setAccessibleName(kFieldLabel);
    field_->setFont(KitFonts::body());
    field_->setClearButtonEnabled(false);
    Brand::addLeadingIcon(field_, KitIcons::kSearch);
    caption->setBuddy(field_);
    connect(field_, &QLineEdit::returnPressed, this, [this] { readField(); });
    markScanField(field_); // a prescription's id or code, wherever the focus stands on the page
    fieldRow->addWidget(field_, 1);
    scan_ = new IconButton(KitIcons::kQrCodeScanner, kScan, [this] { scan(); }, panel);
    scan_->setObjectName(QStringLiteral("prescription-scan"));
    fieldRow->addWidget(scan_);
    read_ = new IconButton(KitIcons::kArrowForward, kRead, [this] { readField(); }, panel);
    read_->setObjectName(QStringLiteral("prescription-read"));
    fieldRow->addWidget(read_);
    column->addLayout(fieldRow);
    column->addWidget(new Divider(QString(), panel));

    listStack_ = new QStackedWidget(panel);
    listStack_->setObjectName(QStringLiteral("prescription-list-area"));
    auto* spinnerBox = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(spinnerBox);
    listSpinner_ = appointment_workbench::spinner(spinnerBox);
    listSpinner_->setObjectName(QStringLiteral("prescription-list-loading"));
    spinnerColumn->addWidget(listSpinner_, 0, Qt::AlignCenter);
    listStack_->insertWidget(listLoading, spinnerBox);
    listError_ = new EmptyState(kListErrorTitle, QString(), kScene);
    listError_->setObjectName(QStringLiteral("prescription-list-error"));
    // The state sits in a scroller, so a long message in a low panel can still be read to its end.
    listStack_->insertWidget(listFailed, scroller(centred(listError_), listStack_));
    listEmpty_ = new EmptyState(kListEmptyTitle, kListEmptyText, kScene);
    listEmpty_->setObjectName(QStringLiteral("prescription-list-empty"));
    listStack_->insertWidget(listEmpty, scroller(centred(listEmpty_), listStack_));
    auto* rowsBox = new QWidget;
    rowsColumn_ = new QVBoxLayout(rowsBox);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(2);
    // This stretch must stay the last item: it holds a short list at the top, and syncList()
    // inserts rows before it and clears down to it.
    rowsColumn_->addStretch(1);
    auto* rowsScroll = scroller(rowsBox, listStack_);
    rowsScroll->setObjectName(QStringLiteral("prescription-rows"));
    listStack_->insertWidget(listRows, rowsScroll);
    column->addWidget(listStack_, 1);

    auto* pager = new QHBoxLayout;
    pager->setSpacing(4);
    total_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), panel);
    total_->setObjectName(QStringLiteral("prescription-total"));
    pager->addWidget(total_, 1);
    previousPage_ = new IconButton(kChevronLeft, kPreviousPage, [this] {
        // Pages count from 1, so going back needs page 2 or higher.
        if (viewModel_ && !viewModel_->loading() && viewModel_->page() >= 2) {
            runDetached("prescription-page", viewModel_->load(viewModel_->page() - 1));
        }
    }, panel);
    previousPage_->setObjectName(QStringLiteral("prescription-previous-page"));
    pager->addWidget(previousPage_);
    pageNumber_ = Brand::label(QString(), 14, QFont::DemiBold, BrandColors::textPrimary(), panel);
    pageNumber_->setObjectName(QStringLiteral("prescription-page"));
    pageNumber_->setAlignment(Qt::AlignCenter);
    pageNumber_->setMinimumWidth(24);
    pager->addWidget(pageNumber_);
    nextPage_ = new IconButton(KitIcons::kChevronRight, kNextPage, [this] {
        // Does not test for a last page itself; syncList() disables the button there.
        if (viewModel_ && !viewModel_->loading()) {
            runDetached("prescription-page", viewModel_->load(viewModel_->page() + 1));
        }
    }, panel);
    nextPage_->setObjectName(QStringLiteral("prescription-next-page"));
    pager->addWidget(nextPage_);
    column->addLayout(pager);
    return panel;
}

// The body stacks spinner, error note, empty state and prescription in one column, of which
// syncDetail() shows one at a time. The panel has two places for that body, detailScroll_ and
// detailHolder_; it starts in the scroller with the holder hidden, and applyWidth() changes the
// place.
QWidget* PrescriptionWorkbench::buildDetailPanel() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The panel scrolls as a whole, its header with it.
    detailBody_ = new QWidget;
    detailBody_->setObjectName(QStringLiteral("prescription-detail-body"));
    auto* body = new QVBoxLayout(detailBody_);
    body->setContentsMargins(0, 0, 4, 4);
    body->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* title = heading(kDetailTitle, detailBody_);
    title->setObjectName(QStringLiteral("prescription-detail-title"));
    title->setMinimumHeight(IconButton::kSize); // the header keeps its height without the QR button
    header->addWidget(title, 1);
    qrButton_ = new IconButton(KitIcons::kQrCode, kQrButton, [this] { openQrSheet(); }, detailBody_);
    qrButton_->setObjectName(QStringLiteral("prescription-qr-button"));
    header->addWidget(qrButton_);
    body->addLayout(header);
    body->addWidget(new Divider(QString(), detailBody_));

    detailSpinnerBox_ = new QWidget(detailBody_);
    auto* spinnerColumn = new QVBoxLayout(detailSpinnerBox_);
    spinnerColumn->setContentsMargins(0, 32, 0, 32);
    auto* spinner = appointment_workbench::spinner(detailSpinnerBox_);
    spinner->setObjectName(QStringLiteral("prescription-detail-loading"));
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    body->addWidget(detailSpinnerBox_);

    detailError_ = new Note(QString(), true, detailBody_);
    detailError_->setObjectName(QStringLiteral("prescription-detail-error"));
    body->addWidget(detailError_);

    nothingShown_ = new EmptyState(kNothingTitle, kNothingText, kScene, nullptr, detailBody_);
    nothingShown_->setObjectName(QStringLiteral("prescription-nothing-shown"));
    body->addWidget(nothingShown_, 0, Qt::AlignHCenter);

    prescription_ = new QWidget(detailBody_);
    prescription_->setObjectName(QStringLiteral("prescription-detail"));
    auto* facts = new QVBoxLayout(prescription_);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(10);
    patient_ = Brand::label(QString(), 18, QFont::Bold, BrandColors::textPrimary(), prescription_);
    patient_->setObjectName(QStringLiteral("prescription-patient"));
    patient_->setWordWrap(true);
    patient_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    facts->addWidget(patient_);
    facts_ = Brand::label(QString(), 14, QFont::Normal, BrandColors::textSecondary(), prescription_);
    facts_->setObjectName(QStringLiteral("prescription-facts"));
    facts_->setWordWrap(true);
    facts->addWidget(facts_);
    status_ = new StatusPill(QString(), BrandColors::textSecondary(), prescription_);
    status_->setObjectName(QStringLiteral("prescription-status"));
    facts->addWidget(status_, 0, Qt::AlignLeft);
    allergies_ = new Note(QString(), false, prescription_);
    allergies_->setObjectName(QStringLiteral("prescription-allergies"));
    facts->addWidget(allergies_);
    auto* lines = new QWidget(prescription_);
    lines->setObjectName(QStringLiteral("prescription-lines"));
    linesColumn_ = new QVBoxLayout(lines);
    linesColumn_->setContentsMargins(0, 4, 0, 4);
    linesColumn_->setSpacing(12);
    facts->addWidget(lines);
    facts->addWidget(new Divider(QString(), prescription_));
    auto* readOnly = new Note(kReadOnlyNote, true, prescription_);
    readOnly->setObjectName(QStringLiteral("prescription-read-only"));
    facts->addWidget(readOnly);
    // Dispensing is not offered here: the button has no action and so is never enabled.
    dispense_ = new ActionButton(ActionButtonSpec{.label = kDispense, .style = ActionStyle::primary, .expand = true},
                                 prescription_);
    dispense_->setObjectName(QStringLiteral("prescription-dispense"));
    setDecides(dispense_);
    facts->addWidget(dispense_);
    body->addWidget(prescription_);
    body->addStretch(1);

    detailScroll_ = scroller(detailBody_, panel);
    detailScroll_->setObjectName(QStringLiteral("prescription-detail-scroll"));
    column->addWidget(detailScroll_, 1);
    detailHolder_ = new QWidget(panel);
    detailHolder_->setObjectName(QStringLiteral("prescription-detail-holder"));
    detailHolderColumn_ = new QVBoxLayout(detailHolder_);
    detailHolderColumn_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(detailHolder_, 1);
    detailHolder_->hide();
    return panel;
}

// ---------------------------------------------------------------------------------------------
// Layout

void PrescriptionWorkbench::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

// Works only when the arrangement changes, so ordinary resizing costs one comparison. Each branch
// has to undo what the other one set: heights, size policies, the list's stretch and the body's
// place. The body is moved and not rebuilt, so its widgets keep their contents.
void PrescriptionWorkbench::applyWidth() {
    const bool side = isSideBySideFor(width(), TextScale::factor());
    if (side == sideBySide_) {
        return;
    }
    sideBySide_ = side;
    if (side) {
        // Two equal columns the full height of the page; the detail scrolls by itself.
        panels_->setDirection(QBoxLayout::LeftToRight);
        // setFixedHeight() in the stacked branch sets both the minimum and the maximum, so both
        // are released here.
        listSurface_->setMinimumHeight(0);
        listSurface_->setMaximumHeight(QWIDGETSIZE_MAX);
        for (Surface* panel : {listSurface_, detailSurface_}) {
            // With the width hints ignored, the equal stretches alone divide the page; a long text
            // in one panel cannot make it wider than the other.
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        panels_->setStretch(0, 1);
        // On the call from the constructor the body is already in the scroller, so it is moved
        // only when the holder has it.
        if (detailScroll_->widget() != detailBody_) {
            detailHolderColumn_->removeWidget(detailBody_);
            detailScroll_->setWidget(detailBody_);
            // setWidget() has turned the fill on again, so it is switched off after each move, as
            // scroller() does.
            detailBody_->setAutoFillBackground(false);
        }
        detailHolder_->hide();
        detailScroll_->show();
    } else {
        // One scrolling column: the list 480 high, then the whole detail.
        panels_->setDirection(QBoxLayout::TopToBottom);
        // The list scrolls inside the scrolling page, so it needs a height of its own; the detail
        // has no inner scroller and adds its full height to the page.
        listSurface_->setFixedHeight(kStackedListHeight);
        for (Surface* panel : {listSurface_, detailSurface_}) {
            panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        }
        // The detail keeps its stretch of 1, so spare height goes below the list and not into it.
        panels_->setStretch(0, 0);
        if (detailScroll_->widget() == detailBody_) {
            // Hands the body back without deleting it, which leaves it free for the holder's
            // layout.
            detailScroll_->takeWidget();
            detailHolderColumn_->addWidget(detailBody_);
            // Qt hides a widget when its parent changes, so the body has to be shown again.
            detailBody_->show();
        }
        detailScroll_->hide();
        detailHolder_->show();
    }
}

// ---------------------------------------------------------------------------------------------
// Following the view model

void PrescriptionWorkbench::sync() {
    const PrescriptionViewModel* vm = viewModel_;
    if (!vm) {
        // A view model that has gone leaves the panels as they last were.
        return;
    }
    syncList(*vm);
    syncDetail(*vm);
}

// Picks the list's page by the first state that fits: loading covers an old error or old rows, an
// error covers rows, and the empty state appears only when nothing is loading and nothing failed.
// Rows behind another page are not removed for that, so they return as they were if the list comes
// back unchanged.
void PrescriptionWorkbench::syncList(const PrescriptionViewModel& vm) {
    refresh_->setEnabled(!vm.loading());
    scan_->setEnabled(!vm.reading());
    if (vm.loading()) {
        listStack_->setCurrentIndex(listLoading);
    } else if (vm.error()) {
        listError_->setText(*vm.error());
        listStack_->setCurrentIndex(listFailed);
    } else if (!vm.prescriptions().isEmpty()) {
        listStack_->setCurrentIndex(listRows);
    } else {
        listStack_->setCurrentIndex(listEmpty);
    }

    // The rows are made again only for a new list; otherwise they keep their place and focus.
    if (!sameRows(vm.prescriptions(), shownRows_)) {
        shownRows_ = vm.prescriptions();
        // These are plain pointers to widgets deleted just below, so the list is emptied together
        // with them.
        rows_.clear();
        // Stops at one item, the trailing stretch, which stays for the new rows.
        while (rowsColumn_->count() > 1) {
            QLayoutItem* item = rowsColumn_->takeAt(0);
            // A layout item does not own its widget, so both are deleted.
            delete item->widget();
            delete item;
        }
        for (const PrescriptionReference& reference : shownRows_) {
            auto* row = new PrescriptionRow(reference, [this](const QString& id) {
                if (viewModel_) {
                    runDetached("prescription-read", viewModel_->read(id));
                }
            });
            // Goes in before the stretch: with two rows in place count() is 3, and the new row
            // gets index 2.
            rowsColumn_->insertWidget(rowsColumn_->count() - 1, row);
            rows_.append(row);
        }
    }
    const std::optional<PrescriptionDetail>& detail = vm.detail();
    // Done on each sync and not just for new rows, because the detail can change while the list
    // stays. Without a detail no row is selected.
    for (PrescriptionRow* row : rows_) {
        row->setSelected(detail && row->reference().id == detail->reference.id);
    }

    setText(total_, kTotalPrefix + QString::number(vm.total()) + kTotalSuffix);
    setText(pageNumber_, QString::number(vm.page()));
    previousPage_->setEnabled(!vm.loading() && vm.page() >= 2);
    // A further page exists while the pages so far hold less than the total. With 20 to a page and
    // 40 in all, page 1 gives 20 < 40 and enables the button, and page 2 gives 40 < 40 and
    // disables it. The page is widened to 64 bits before the multiplication, so a high page number
    // does not overflow int.
    nextPage_->setEnabled(!vm.loading() && static_cast<qint64>(vm.page()) * PrescriptionViewModel::kPageSize < vm.total());
}

// Exactly one of spinner, error, empty state and prescription is visible: reading comes before an
// error, and an error before a detail still held. The QR button follows the QR content alone.
void PrescriptionWorkbench::syncDetail(const PrescriptionViewModel& vm) {
    qrButton_->setVisible(vm.qrContent().has_value());
    const std::optional<PrescriptionDetail>& detail = vm.detail();
    const bool reading = vm.reading();
    const bool failed = !reading && vm.detailError().has_value();
    const bool shown = !reading && !failed && detail.has_value();
    detailSpinnerBox_->setVisible(reading);
    detailError_->setVisible(failed);
    if (failed) {
        detailError_->setText(*vm.detailError());
    }
    nothingShown_->setVisible(!reading && !failed && !detail);
    prescription_->setVisible(shown);
    if (!shown) {
        return;
    }
    // Compared by generation and not by id, so the same prescription under a new generation is
    // filled in again, while a sync caused by the list leaves the lines untouched.
    if (shownDetail_ == vm.detailGeneration()) {
        return;
    }
    shownDetail_ = vm.detailGeneration();
    const PrescriptionDetail& d = *detail;
    setText(patient_, d.patientName);
    setText(facts_, speciesLabel(d.patientSpecies) + kSpeciesSeparator + d.weightKg + kWeightSuffix +
                        QString::number(d.reference.revision) + kRevisionSuffix);
    status_->setText(statusLabel(d.reference.status));
    status_->setColor(statusColor(d.reference.status));
    allergies_->setText(kAllergiesPrefix + d.allergies);
    // takeAt(0) returns null on an empty layout, which ends the loop; dividers go the same way as
    // the lines.
    while (QLayoutItem* item = linesColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < d.lines.size(); ++i) {
        // The first line gets no divider, so three lines have two between them.
        if (i > 0) {
            linesColumn_->addWidget(new Divider(QString()));
        }
        linesColumn_->addWidget(new PrescriptionLineView(d.lines[i]));
    }
}

// Any state but resumed takes the prescription off the screen. Coming back reads nothing again, so
// the user has to choose the prescription once more; the list is kept. sync() is called directly,
// so the panel is emptied whether or not clearDetail() reports a change.
void PrescriptionWorkbench::lifecycleChanged(AppLifecycleState state) {
    if (state == AppLifecycleState::resumed || !viewModel_) {
        return;
    }
    viewModel_->clearDetail();
    sync();
}

// ---------------------------------------------------------------------------------------------
// Actions

void PrescriptionWorkbench::refresh() {
    // Loads the page now shown and not the first one, so the user keeps the place in the list.
    if (viewModel_ && !viewModel_->loading()) {
        runDetached("prescription-refresh", viewModel_->load(viewModel_->page()));
    }
}

void PrescriptionWorkbench::readField() {
    if (!viewModel_) {
        return;
    }
    // The text stays, selected in the focused field, so that the scanner's next code replaces it.
    focusField();
    // Enter and the arrow button share this path. The text goes on as typed, an empty one
    // included, and judging it is left to the view model.
    runDetached("prescription-read", viewModel_->read(field_->text()));
}

void PrescriptionWorkbench::scan() {
    // Refused while a read is running, the same condition under which syncList() disables the
    // button.
    if (viewModel_ && !viewModel_->reading()) {
        runDetached("prescription-scan", runScan(this));
    }
}

void PrescriptionWorkbench::openQrSheet() { runDetached("prescription-qr", runQrSheet(this)); }

void PrescriptionWorkbench::focusField() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

// Static, with the page in a QPointer, because the page can be destroyed while the scan input is
// open; page and view model are both tested again after that wait. The scanned text goes straight
// to the read and is not written into the field.
QCoro::Task<void> PrescriptionWorkbench::runScan(QPointer<PrescriptionWorkbench> self) {
    if (!self) {
        co_return;
    }
    const std::optional<QString> text = co_await scanInput(self, ScanPurpose::prescription, kScanTitle);
    if (!text || !self || !self->viewModel_) {
        co_return;
    }
    // The scanner's next code goes to the field again (the scan button is disabled meanwhile).
    self->focusField();
    // A guarded copy of its own: nothing after this line uses self, so the page may close while
    // the read runs.
    QPointer<PrescriptionViewModel> viewModel = self->viewModel_;
    co_await viewModel->read(*text);
}

QCoro::Task<void> PrescriptionWorkbench::runQrSheet(QPointer<PrescriptionWorkbench> self) {
    if (!self || !self->viewModel_) {
        co_return;
    }
    const std::optional<QString> content = self->viewModel_->qrContent();
    // A reference into the view model, which a later change can empty. It is used just for
    // building the card, before the wait, and must not be read after it.
    const std::optional<PrescriptionDetail>& detail = self->viewModel_->detail();
    // The card needs both the QR content and the prescription's id; with either missing no sheet
    // opens.
    if (!content || !detail) {
        co_return;
    }
    auto* card = new PrescriptionQrCard(*content, detail->reference.id);
    co_await sheetDialog(self, card, kQrTitle, nullptr, Sheet::ScanRule::giveWay);
}
