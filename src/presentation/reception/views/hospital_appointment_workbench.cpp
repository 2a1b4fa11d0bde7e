/*
 * Shows a day's hospital appointments beside the details of the selected one, and lets staff check
 * in or cancel. The widgets are built once in the constructor; after that each `changed` signal of
 * the view model runs sync(), which refills toolbar, list and detail and then decides which panes
 * are visible. Presses go the other way: a handler starts a detached task on the view model, and
 * the outcome comes back through the same signal. The page itself remembers little more than the
 * list it last drew and whether it is wide. Tasks that wait for a dialog or a read hold guarded
 * pointers and test them again afterwards, because the page or the view model may be gone by then.
 */
#include "presentation/reception/views/hospital_appointment_workbench.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/reception/views/appointment_dialogs.h"
#include "presentation/reception/views/appointment_workbench_parts.h"
#include "presentation/reception/views/appointment_workbench_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/date_picker.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/text_scale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <tuple>
#include <exception>
#include <utility>

using namespace WorkbenchText;
using namespace appointment_workbench;

namespace {

// Glyphs of the Material Icons font.
constexpr char16_t kChevronLeft = 0xE5CB;
constexpr char16_t kChevronRight = 0xE5CC;
constexpr char16_t kCalendar = 0xEBCC;
constexpr char16_t kRefreshGlyph = 0xE5D5;
constexpr char16_t kQrScanner = 0xF206;
constexpr char16_t kHowToReg = 0xE174;
constexpr char16_t kArrowBack = 0xE5C4;
constexpr char16_t kArrowForward = 0xE5C8;

// Chips appear in this order. Apart from "ALL", which must match kAllStatuses, each key goes to
// the view model's filter as it is and is compared with its current filter to mark the selected
// chip.
constexpr std::array<const char*, 7> kChipKeys{"ALL", "CONFIRMED", "HOLD", "CHECKED_IN", "CANCELLED", "EXPIRED", "NO_SHOW"};

// The thin vertical line between the list and the detail.
class VerticalLine : public QWidget {
public:
    explicit VerticalLine(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), BrandColors::border());
    }
};

// A frameless vertical scroller over `content`, on the page's own background.
QScrollArea* scroller(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    // The content takes the width of the viewport, so wrapped text flows anew when the pane is
    // resized. That matters because the horizontal scroll bar is off, and wider content could not
    // be reached with it.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    // setWidget turns the fill on: the page's own background shows through.
    content->setAutoFillBackground(false);
    return area;
}

// An empty state in the middle of what space there is, scrolling when there is too little.
QScrollArea* centred(EmptyState* state, QWidget* parent) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 24, 16, 24);
    // The equal stretches above and below share the spare height and so centre the state. When
    // there is none to share they shrink to nothing, and the area scrolls.
    column->addStretch(1);
    column->addWidget(state, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return scroller(box, parent);
}

QLabel* muted(const QString& text, qreal size, QWidget* parent) {
    auto* label = Brand::label(text, size, QFont::Normal, BrandColors::textSecondary(), parent);
    label->setWordWrap(true);
    return label;
}

QLabel* selectable(qreal size, QWidget* parent) {
    auto* label = Brand::label(QString(), size, QFont::Normal, BrandColors::textPrimary(), parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// sync() runs on each change of the view model, most of which leave a given label as it was.
// Skipping equal text leaves a selection that someone is making in a value undisturbed.
void setText(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

// Compares with the label in the button's spec, so that a sync with nothing new does not touch the
// button.
void setLabel(ActionButton* button, const QString& text) {
    if (button->spec().label != text) {
        button->setLabel(text);
    }
}

// The action buttons keep their handlers; only whether they take a press changes.
void setActive(ActionButton* button, bool active) { button->setEnabled(active); }

} // namespace

HospitalAppointmentWorkbench::HospitalAppointmentWorkbench(HospitalAppointmentViewModel* viewModel,
                                                           OpenVisit onOpenVisit, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), onOpenVisit_(std::move(onOpenVisit)) {
    setObjectName(QStringLiteral("appointment-workbench"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, BrandColors::surface());
    setPalette(background);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar(column);
    column->addWidget(new Divider(QString(), this));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    listPane_ = buildListPane();
    body->addWidget(listPane_);
    divider_ = new VerticalLine(this);
    body->addWidget(divider_);
    detailSide_ = new QStackedWidget(this);
    nothingSelected_ = new EmptyState(kNothingSelectedTitle, kNothingSelectedText, kScene);
    nothingSelected_->setObjectName(QStringLiteral("appointment-nothing-selected"));
    // The order of these two pages is fixed: applyWidth() picks index 0 when nothing is selected
    // and index 1 for the detail.
    detailSide_->addWidget(centred(nothingSelected_, detailSide_));
    detailSide_->addWidget(buildDetailPane());
    body->addWidget(detailSide_, 1);
    column->addLayout(body, 1);

    if (viewModel_) {
        // With the page as context, Qt drops the connection when the page is destroyed, so the
        // captured pointer is not used after that.
        connect(viewModel_, &HospitalAppointmentViewModel::changed, this, [this] { sync(); });
    }
    // Shows the present state at once, as the view model may have been filled before this page
    // existed and need not signal again soon.
    sync();
}

HospitalAppointmentWorkbench::~HospitalAppointmentWorkbench() = default;

// Both conditions must hold. Text scaled beyond the limit gives the one-pane layout even in a
// window that is wide enough.
bool HospitalAppointmentWorkbench::isWideFor(int width, qreal scale) {
    return width >= kWideFrom && scale <= kWideMaxTextScale;
}

// Returns nothing for a text that is not a valid day in this format, and shiftDay() then leaves
// the day alone. QDate carries the step over the ends of months and years.
std::optional<QString> HospitalAppointmentWorkbench::shiftedDay(const QString& day, int days) {
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        return std::nullopt;
    }
    return dayKey(date.addDays(days));
}

// ---------------------------------------------------------------------------------------------
// Building

void HospitalAppointmentWorkbench::buildToolbar(QVBoxLayout* column) {
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("appointment-toolbar"));
    auto* rows = new QVBoxLayout(toolbar);
    rows->setContentsMargins(16, 10, 16, 8);
    rows->setSpacing(6);

    auto* first = new QWidget(toolbar);
    // The controls wrap to further lines when the window is narrow, in the order of the loop
    // below.
    auto* flow = new FlowLayout(first, 8, 6);
    previousDay_ = new IconButton(kChevronLeft, kPreviousDay, [this] { shiftDay(-1); }, first);
    previousDay_->setObjectName(QStringLiteral("appointment-previous-day"));
    // The label is empty here; syncToolbar() fills in the day.
    dayButton_ = new GlyphTextButton(kCalendar, QString(), [this] { pickDay(); }, first);
    dayButton_->setObjectName(QStringLiteral("appointment-day"));
    nextDay_ = new IconButton(kChevronRight, kNextDay, [this] { shiftDay(1); }, first);
    nextDay_->setObjectName(QStringLiteral("appointment-next-day"));
    today_ = new TextButton(kToday, [this] { showToday(); }, first);
    today_->setObjectName(QStringLiteral("appointment-today"));
    refresh_ = new IconButton(kRefreshGlyph, kRefresh, [this] { refresh(); }, first);
    refresh_->setObjectName(QStringLiteral("appointment-refresh"));
    total_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), first);
    total_->setObjectName(QStringLiteral("appointment-total"));
    // The same height as the icon buttons, so the text stands level with them on its line.
    total_->setMinimumHeight(IconButton::kSize);
    ticket_ = new ActionButton(ActionButtonSpec{.label = kTicket,
                                                .onPressed = [this] { openTicketDialog(); },
                                                .icon = kQrScanner,
                                                .style = ActionStyle::primary},
                               first);
    ticket_->setObjectName(QStringLiteral("appointment-ticket"));
    for (QWidget* item : std::initializer_list<QWidget*>{previousDay_, dayButton_, nextDay_, today_, refresh_, total_, ticket_}) {
        flow->addWidget(item);
    }
    rows->addWidget(first);

    const StatusChips chips = statusChips(
        QStringLiteral("appointment"), kChipKeys,
        [this](const QString& key) {
            if (viewModel_) {
                // "ALL" becomes an empty filter, whereas "CONFIRMED" is passed on as that status.
                // The pressed chip is not marked here; syncToolbar() marks it once the view model
                // reports the new filter.
                runDetached("appointment-filter", viewModel_->filter(key == kAllStatuses ? std::nullopt : std::optional<QString>(key)));
            }
        },
        toolbar);
    chipsArea_ = chips.area;
    chips_ = chips.chips;
    rows->addWidget(chipsArea_);

    // A consultation start awaiting its verification (in the outpatient queue) locks the page.
    locked_ = new Note(AppointmentText::kVerifyUnconfirmed + kConsultationLocked, true, toolbar);
    locked_->setObjectName(QStringLiteral("appointment-locked"));
    locked_->setVisible(false);
    rows->addWidget(locked_);

    column->addWidget(toolbar);
}

QWidget* HospitalAppointmentWorkbench::buildListPane() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("appointment-list-pane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The pages are added in the order loading, error, empty, rows, and syncList() selects them by
    // the numbers 0 to 3. A page put in between would shift those numbers.
    listStack_ = new QStackedWidget(pane);
    auto* spinnerBox = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(spinnerBox);
    spinner_ = spinner(spinnerBox);
    spinner_->setObjectName(QStringLiteral("appointment-list-loading"));
    spinnerColumn->addWidget(spinner_, 0, Qt::AlignCenter);
    listStack_->addWidget(spinnerBox);

    auto* reread = new ActionButton(ActionButtonSpec{.label = kReread,
                                                     .onPressed = [this] {
                                                         if (viewModel_) {
                                                             runDetached("appointment-load", viewModel_->load());
                                                         }
                                                     },
                                                     .icon = kRefreshGlyph,
                                                     .style = ActionStyle::primary});
    reread->setObjectName(QStringLiteral("appointment-reread"));
    // The text is empty until a read fails; syncList() then puts the view model's error in it.
    listError_ = new EmptyState(kListErrorTitle, QString(), kScene, reread);
    listError_->setObjectName(QStringLiteral("appointment-list-error"));
    listStack_->addWidget(centred(listError_, listStack_));
    listEmpty_ = new EmptyState(kListEmptyTitle, kListEmptyText, kScene);
    listEmpty_->setObjectName(QStringLiteral("appointment-list-empty"));
    listStack_->addWidget(centred(listEmpty_, listStack_));

    auto* rowsBox = new QWidget;
    rowsColumn_ = new QVBoxLayout(rowsBox);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(0);
    // This stretch keeps a short list at the top and has to remain the last item: syncList()
    // inserts rows before it and, when clearing, stops once it alone is left.
    rowsColumn_->addStretch(1);
    rowsScroll_ = scroller(rowsBox, listStack_);
    rowsScroll_->setObjectName(QStringLiteral("appointment-rows"));
    listStack_->addWidget(rowsScroll_);
    column->addWidget(listStack_, 1);

    column->addWidget(new Divider(QString(), pane));
    auto* pager = new QHBoxLayout;
    pager->setContentsMargins(8, 4, 8, 4);
    pager->setSpacing(4);
    previousPage_ = new IconButton(kChevronLeft, kPreviousPage, [this] {
        if (viewModel_) {
            // The page number is read when the button is pressed, not when it is built. The limits
            // are kept by syncList(), which disables the buttons at the first and last page.
            runDetached("appointment-page", viewModel_->movePage(viewModel_->pageNo() - 1));
        }
    }, pane);
    previousPage_->setObjectName(QStringLiteral("appointment-previous-page"));
    pageLabel_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), pane);
    pageLabel_->setObjectName(QStringLiteral("appointment-page"));
    pageLabel_->setAlignment(Qt::AlignCenter);
    nextPage_ = new IconButton(kChevronRight, kNextPage, [this] {
        if (viewModel_) {
            runDetached("appointment-page", viewModel_->movePage(viewModel_->pageNo() + 1));
        }
    }, pane);
    nextPage_->setObjectName(QStringLiteral("appointment-next-page"));
    pager->addWidget(previousPage_);
    pager->addWidget(pageLabel_, 1);
    pager->addWidget(nextPage_);
    column->addLayout(pager);
    return pane;
}

// Each section is created here whatever the appointment; syncDetail() later fills it and hides
// what does not apply. The widgets therefore stay the same from one appointment to the next.
QWidget* HospitalAppointmentWorkbench::buildDetailPane() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("appointment-detail"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(12);

    backToList_ = new GlyphTextButton(kArrowBack, kBackToList, [this] {
        if (viewModel_) {
            viewModel_->back();
        }
    }, content);
    backToList_->setObjectName(QStringLiteral("appointment-back"));
    column->addWidget(backToList_, 0, Qt::AlignLeft);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    petName_ = Brand::label(QString(), 22, QFont::Bold, BrandColors::textPrimary(), content);
    petName_->setObjectName(QStringLiteral("appointment-detail-pet"));
    petName_->setWordWrap(true);
    title->addWidget(petName_, 0, Qt::AlignVCenter);
    status_ = new StatusPill(QString(), BrandColors::primary(), content);
    status_->setObjectName(QStringLiteral("appointment-detail-status"));
    title->addWidget(status_, 0, Qt::AlignVCenter);
    title->addStretch(1);
    column->addLayout(title);
    service_ = Brand::label(QString(), 16, QFont::DemiBold, BrandColors::textPrimary(), content);
    service_->setObjectName(QStringLiteral("appointment-detail-service"));
    service_->setWordWrap(true);
    column->addWidget(service_);
    progress_ = new LinearProgress(content);
    progress_->setObjectName(QStringLiteral("appointment-detail-progress"));
    // Its line stays when it is hidden: a read or an action starting or ending moves nothing below.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    column->addWidget(progress_);

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(10);
    // The labels keep a column of 76 and widen it only for text that would not fit (large text).
    facts->setColumnMinimumWidth(0, kFactLabelWidth);
    facts->setColumnStretch(1, 1);
    const auto addFact = [&](const QString& label, const QString& name) {
        // The row count is one past the last row in use, so each call opens a new row and the
        // facts appear in the order of the calls.
        const int row = facts->rowCount();
        auto* caption = muted(label, 13, content);
        // muted() turns wrapping on; turned off again, the caption asks for its full width and can
        // widen the column.
        caption->setWordWrap(false);
        facts->addWidget(caption, row, 0, Qt::AlignTop | Qt::AlignLeft);
        auto* value = selectable(14, content);
        value->setObjectName(name);
        facts->addWidget(value, row, 1, Qt::AlignTop);
        return std::pair{caption, value};
    };
    slotValue_ = addFact(kSlot, QStringLiteral("appointment-fact-slot")).second;
    priceValue_ = addFact(kPrice, QStringLiteral("appointment-fact-price")).second;
    numberValue_ = addFact(kNumber, QStringLiteral("appointment-fact-number")).second;
    sourceValue_ = addFact(kSource, QStringLiteral("appointment-fact-source")).second;
    // Only the visit keeps its caption, since it is the one fact that is hidden, and the caption
    // has to go with its value.
    std::tie(visitLabel_, visitValue_) = addFact(kVisit, QStringLiteral("appointment-fact-visit"));
    column->addLayout(facts);

    column->addSpacing(4);
    column->addWidget(Brand::label(kComplaintHeading, 15, QFont::Bold, BrandColors::textPrimary(), content));
    complaint_ = selectable(14, content);
    complaint_->setObjectName(QStringLiteral("appointment-detail-complaint"));
    column->addWidget(complaint_);

    closedNote_ = new Note(QString(), false, content);
    closedNote_->setObjectName(QStringLiteral("appointment-closed-note"));
    column->addWidget(closedNote_);
    // This note has a fixed text and stays visible for each appointment, so no member is kept for
    // it, unlike the notes around it.
    auto* authorisation = new Note(kAuthorisationNote, false, content);
    authorisation->setObjectName(QStringLiteral("appointment-authorisation-note"));
    column->addWidget(authorisation);
    detailErrorNote_ = new Note(QString(), true, content);
    detailErrorNote_->setObjectName(QStringLiteral("appointment-detail-error"));
    column->addWidget(detailErrorNote_);
    noticeNote_ = new Note(QString(), false, content);
    noticeNote_->setObjectName(QStringLiteral("appointment-notice"));
    column->addWidget(noticeNote_);

    auto* actions = new QWidget(content);
    actions->setObjectName(QStringLiteral("appointment-actions"));
    // From kHalfButtonsFrom upwards the buttons stand two to a line. Hidden ones take no place, so
    // those that apply to the appointment close up.
    auto* grid = new ActionButtonsLayout(kHalfButtonsFrom, actions);
    checkIn_ = new ActionButton(ActionButtonSpec{.label = kCheckIn,
                                                 .onPressed = [this] { openActionDialog(AppointmentAction::checkIn); },
                                                 .icon = kHowToReg,
                                                 .style = ActionStyle::primary,
                                                 .expand = true},
                                actions);
    checkIn_->setObjectName(QStringLiteral("appointment-check-in"));
    setDecides(checkIn_);
    cancel_ = new ActionButton(ActionButtonSpec{.label = AppointmentText::kCancel,
                                                .onPressed = [this] { openActionDialog(AppointmentAction::cancel); },
                                                .style = ActionStyle::danger,
                                                .expand = true},
                               actions);
    cancel_->setObjectName(QStringLiteral("appointment-cancel"));
    setDecides(cancel_);
    openVisit_ = new ActionButton(ActionButtonSpec{.label = kOpenVisit,
                                                   .onPressed =
                                                       [this] {
                                                           if (viewModel_ && viewModel_->selected() && onOpenVisit_) {
                                                               // Opening the visit may change the selection or
                                                               // close this page. The appointment and the callback
                                                               // are therefore copied first, and the call uses
                                                               // neither the page nor the view model.
                                                               const HospitalAppointment appointment =
                                                                   *viewModel_->selected();
                                                               const auto open = onOpenVisit_;
                                                               open(appointment);
                                                           }
                                                       },
                                                   .icon = kArrowForward,
                                                   .style = ActionStyle::primary,
                                                   .expand = true},
                                  actions);
    openVisit_->setObjectName(QStringLiteral("appointment-open-visit"));
    // One button for two situations: it reads the selected appointment again, and while an action
    // is pending the same read is offered under the label kVerifyOriginal. syncDetail() changes
    // only the label, not the handler.
    refreshSelected_ = new ActionButton(ActionButtonSpec{.label = kRefreshSelected,
                                                         .onPressed =
                                                             [this] {
                                                                 if (viewModel_) {
                                                                     runDetached("appointment-reload", viewModel_->reloadSelected());
                                                                 }
                                                             },
                                                         .icon = kRefreshGlyph,
                                                         .style = ActionStyle::neutral,
                                                         .expand = true},
                                        actions);
    refreshSelected_->setObjectName(QStringLiteral("appointment-refresh-selected"));
    // Shown only while an action is pending. It takes no new note, as the view model repeats the
    // original action.
    retry_ = new ActionButton(ActionButtonSpec{.label = kRetryOriginal,
                                               .onPressed =
                                                   [this] {
                                                       if (viewModel_) {
                                                           runDetached("appointment-retry", viewModel_->retryOriginal());
                                                       }
                                                   },
                                               .style = ActionStyle::secondary,
                                               .expand = true},
                              actions);
    retry_->setObjectName(QStringLiteral("appointment-retry"));
    // The order here is the reading order on screen, left to right and then down.
    for (ActionButton* button : {checkIn_, cancel_, openVisit_, refreshSelected_, retry_}) {
        grid->addWidget(button);
    }
    column->addWidget(actions);

    readOnly_ = muted(kReadOnly, 13, content);
    readOnly_->setObjectName(QStringLiteral("appointment-read-only"));
    column->addWidget(readOnly_);
    checkInWindow_ = muted(kCheckInWindow, 13, content);
    checkInWindow_->setObjectName(QStringLiteral("appointment-check-in-window"));
    column->addWidget(checkInWindow_);
    sending_ = muted(kSending, 13, content);
    sending_->setObjectName(QStringLiteral("appointment-sending"));
    column->addWidget(sending_);
    // Like the authorisation note, this line has a fixed text and is not switched by syncDetail().
    auto* history = muted(kHistoryKept, 12, content);
    history->setObjectName(QStringLiteral("appointment-history-kept"));
    column->addWidget(history);
    column->addStretch(1);

    detailScroll_ = scroller(content, this);
    detailScroll_->setObjectName(QStringLiteral("appointment-detail-scroll"));
    return detailScroll_;
}

// ---------------------------------------------------------------------------------------------
// Following the view model

void HospitalAppointmentWorkbench::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Most resizes stay on the same side of the limit and need nothing beyond the normal layout.
    // The panes are switched only when the limit is crossed.
    if (isWideFor(width(), TextScale::factor()) != wide_) {
        applyWidth();
    }
}

// The contents are brought up to date before applyWidth() shows or hides panes, so a newly
// selected appointment does not appear with the previous one's details. Without a view model the
// page is left as it is.
void HospitalAppointmentWorkbench::sync() {
    const HospitalAppointmentViewModel* vm = viewModel_;
    if (!vm) {
        return;
    }
    syncToolbar(*vm);
    syncList(*vm);
    syncDetail(*vm);
    applyWidth();
}

// Wide, both panes are shown, with the list at a fixed width. Narrow, one pane has the whole page:
// the list while nothing is selected, the detail otherwise. Calling it again with nothing changed
// gives the same result, so sync() can do so each time.
void HospitalAppointmentWorkbench::applyWidth() {
    wide_ = isWideFor(width(), TextScale::factor());
    const bool selected = viewModel_ && viewModel_->selected();
    if (wide_) {
        listPane_->setFixedWidth(kListWidth);
        listPane_->setVisible(true);
        divider_->setVisible(true);
        detailSide_->setVisible(true);
    } else {
        // setFixedWidth() sets the minimum and the maximum alike. Both have to be released here,
        // or the list would keep its wide-mode width when it is alone on the page.
        listPane_->setMinimumWidth(0);
        listPane_->setMaximumWidth(QWIDGETSIZE_MAX);
        listPane_->setVisible(!selected);
        divider_->setVisible(false);
        detailSide_->setVisible(selected);
    }
    detailSide_->setCurrentIndex(selected ? 1 : 0);
    // Only the one-pane layout needs a way back; in the wide one the list is in view beside the
    // detail.
    backToList_->setVisible(!wide_);
}

void HospitalAppointmentWorkbench::syncToolbar(const HospitalAppointmentViewModel& vm) {
    // The lock disables whatever would move to another day or filter, and opening a ticket too.
    // Refresh below depends only on whether an action is being sent, so it can still be used on a
    // locked page.
    const bool locked = vm.locked();
    for (QWidget* control : std::initializer_list<QWidget*>{previousDay_, dayButton_, nextDay_, today_}) {
        control->setEnabled(!locked);
    }
    if (dayButton_->text() != vm.day()) {
        dayButton_->setText(vm.day());
        // The button's width follows from its text, so the toolbar has to lay itself out again for
        // a new day.
        dayButton_->updateGeometry();
    }
    locked_->setVisible(vm.pendingConsultation().has_value());
    refresh_->setEnabled(!vm.acting());
    setText(total_, kTotalPrefix + QString::number(vm.total()) + kTotalSuffix);
    setActive(ticket_, !locked && vm.canManage());
    // An empty filter counts as "ALL", which gives that chip the selection when no status is
    // chosen.
    const QString current = vm.statusFilter().value_or(kAllStatuses);
    for (SelectionChip* chip : chips_) {
        chip->setSelected(chip->property("statusKey").toString() == current);
        chip->setEnabled(!locked);
    }
}

void HospitalAppointmentWorkbench::syncList(const HospitalAppointmentViewModel& vm) {
    const bool locked = vm.locked();
    // The order of the tests matters. Loading comes first, so an earlier error or list is not
    // shown as current; the error comes before the empty state, so a failed read is not presented
    // as a day without appointments.
    if (vm.loading()) {
        listStack_->setCurrentIndex(0);
    } else if (vm.listError()) {
        listError_->setText(*vm.listError());
        listStack_->setCurrentIndex(1);
    } else if (vm.items().isEmpty()) {
        listStack_->setCurrentIndex(2);
    } else {
        listStack_->setCurrentIndex(3);
    }

    // The rows are made again only for a new list; otherwise they keep their place and focus.
    if (vm.items() != shownItems_) {
        shownItems_ = vm.items();
        // rows_ is emptied before the first delete, so that code running during the deletion finds
        // no pointer to a deleted row. Deleting a widget also takes it out of its layout, which
        // leaves the dividers and the stretch.
        for (AppointmentRow* row : std::exchange(rows_, {})) {
            delete row;
        }
        // Removes the dividers from the front until only the stretch is left. takeAt() hands over
        // the layout item, so it is deleted here together with its widget. After a list of three
        // rows, two dividers go this way.
        while (rowsColumn_->count() > 1) {
            QLayoutItem* item = rowsColumn_->takeAt(0);
            delete item->widget();
            delete item;
        }
        int index = 0;
        for (const HospitalAppointmentRef& appointment : shownItems_) {
            if (index > 0) {
                // A divider precedes each row except the first. Position count() - 1 is just
                // before the stretch, so rows and dividers come out in list order.
                rowsColumn_->insertWidget(rowsColumn_->count() - 1, new Divider(QString()));
            }
            auto* row = new AppointmentRow(appointment, [this](HospitalAppointmentRef picked) {
                if (viewModel_) {
                    runDetached("appointment-select", viewModel_->select(std::move(picked)));
                }
            });
            rowsColumn_->insertWidget(rowsColumn_->count() - 1, row);
            rows_.append(row);
            ++index;
        }
    }
    // This part runs on each sync, also when the rows were kept. The selection is matched by
    // number, not by ref, so a selected appointment that was read again as a new object still
    // marks its row. If it is not on this page, no row is marked.
    const HospitalAppointmentRef& selected = vm.selected();
    for (AppointmentRow* row : rows_) {
        row->setHighlighted(selected && row->appointment()->id == selected->id);
        row->setEnabled(!locked);
    }

    previousPage_->setEnabled(!locked && !vm.loading() && vm.pageNo() > 1);
    // There is a next page while the pages so far do not cover the total. With 20 to a page and 45
    // in all, page 2 covers 40 and the button is on; page 3 covers 60 and it is off. The wider
    // type keeps the product from overflowing.
    nextPage_->setEnabled(!locked && !vm.loading() &&
                          static_cast<qint64>(vm.pageNo()) * HospitalAppointmentViewModel::kPageSize < vm.total());
    setText(pageLabel_, kPagePrefix + QString::number(vm.pageNo()) + kPageSuffix);
}

void HospitalAppointmentWorkbench::syncDetail(const HospitalAppointmentViewModel& vm) {
    const HospitalAppointmentRef& selected = vm.selected();
    // The old texts stay in the widgets when nothing is selected; applyWidth() then turns to the
    // empty state or hides this side.
    if (!selected) {
        return;
    }
    const HospitalAppointment& a = *selected;
    const bool locked = vm.locked();
    // A pending action changes three things below: the notice becomes a warning, the refresh
    // button takes its verifying label, and the retry button appears.
    const bool pending = vm.pendingAction().has_value();
    // The status alone is not enough to offer the visit: without a visit number there is nothing
    // to open.
    const bool checkedInWithVisit = a.status == QLatin1String("CHECKED_IN") && a.visitId.has_value();

    backToList_->setEnabled(!locked);
    setText(petName_, a.petName);
    status_->setText(a.statusLabel());
    status_->setColor(statusColor(a.status));
    setText(service_, a.serviceName + kServiceSeparator + a.doctorName);
    // Sending an action may take up to the client's time limit: show that work runs meanwhile.
    progress_->setVisible(vm.detailLoading() || vm.acting());

    setText(slotValue_, a.startAt + kSlotUntil + a.endAt);
    // The price is held in cents and money() turns it into text; the unit follows after the
    // separator.
    setText(priceValue_, money(a.servicePriceCent) + kPriceUnitSeparator + a.serviceUnit);
    setText(numberValue_, a.id);
    // Only "MINIAPP" has a display text; another source is shown as it was received.
    setText(sourceValue_, a.source == QLatin1String("MINIAPP") ? kMiniApp : a.source);
    visitLabel_->setVisible(a.visitId.has_value());
    visitValue_->setVisible(a.visitId.has_value());
    setText(visitValue_, a.visitId.value_or(QString()));
    setText(complaint_, a.chiefComplaint);

    closedNote_->setVisible(!a.closedReason.isEmpty());
    closedNote_->setText(kClosedPrefix + a.closedReason);
    detailErrorNote_->setVisible(vm.detailError().has_value());
    detailErrorNote_->setText(vm.detailError().value_or(QString()));
    noticeNote_->setVisible(vm.notice().has_value());
    noticeNote_->setText(vm.notice().value_or(QString()));
    noticeNote_->setWarning(pending);

    const bool canCheckIn = vm.canCheckIn();
    checkIn_->setVisible(canCheckIn);
    // With a ticket code at hand, the press completes the check-in by that code, and the label
    // says so.
    setLabel(checkIn_, vm.ticketCode() ? kRedeem : kCheckIn);
    cancel_->setVisible(vm.canCancel());
    setLabel(cancel_, vm.cancelLabel());
    openVisit_->setVisible(checkedInWithVisit);
    setLabel(refreshSelected_, pending ? kVerifyOriginal : kRefreshSelected);
    // Blocked only while an action is being sent. Retrying, below, also waits for a running read
    // of the detail and needs the right to manage.
    setActive(refreshSelected_, !vm.acting());
    retry_->setVisible(pending);
    setActive(retry_, !vm.acting() && !vm.detailLoading() && vm.canManage());

    // Held back while the detail is loading, so the line does not appear before that read has
    // finished.
    readOnly_->setVisible(!vm.canManage() && !vm.detailLoading());
    // The window line belongs to an appointment outside its check-in window alone; while a request
    // is on its way the buttons wait for it, and say so.
    checkInWindow_->setVisible(a.status == QLatin1String("CONFIRMED") && vm.canManage() && !vm.inCheckInWindow());
    sending_->setVisible(vm.acting());
}

// ---------------------------------------------------------------------------------------------
// Actions

void HospitalAppointmentWorkbench::shiftDay(int days) {
    if (!viewModel_) {
        return;
    }
    // A day that cannot be parsed gives no result, and the press then has no effect.
    if (const auto day = shiftedDay(viewModel_->day(), days)) {
        runDetached("appointment-day", viewModel_->changeDay(*day));
    }
}

// The coroutine is static and takes a guarded pointer by value, which is stored in its own frame.
// It can therefore outlive this call and notice that the page was destroyed, which a plain `this`
// would not allow.
void HospitalAppointmentWorkbench::pickDay() { runDetached("appointment-pick-day", runPickDay(this)); }

void HospitalAppointmentWorkbench::showToday() {
    if (viewModel_) {
        // Today comes from the view model and not from the system clock, so the page and the view
        // model agree on the day.
        runDetached("appointment-day", viewModel_->changeDay(viewModel_->today()));
    }
}

// Only the view model is passed, so the refresh does not depend on this page staying open.
void HospitalAppointmentWorkbench::refresh() { runDetached("appointment-refresh", runRefresh(viewModel_)); }

void HospitalAppointmentWorkbench::openTicketDialog() {
    // The same conditions that enable the button in syncToolbar(), tested again at the moment of
    // opening.
    if (viewModel_ && !viewModel_->locked() && viewModel_->canManage()) {
        runDetached("appointment-ticket-dialog", showTicketDialog(this, viewModel_));
    }
}

void HospitalAppointmentWorkbench::openActionDialog(AppointmentAction action) { runDetached("appointment-action", runAction(this, action)); }

QCoro::Task<void> HospitalAppointmentWorkbench::runPickDay(QPointer<HospitalAppointmentWorkbench> self) {
    if (!self || !self->viewModel_) {
        co_return;
    }
    const QDate shown = QDate::fromString(self->viewModel_->day(), QStringLiteral("yyyy-MM-dd"));
    const std::optional<QDate> picked = co_await pickDate(self, kFirstDay, kLastDay, shown);
    // Without a picked date the day stays as it was. The picker may have been open for a long
    // time, so the page and the view model are both tested again before use.
    if (picked && self && self->viewModel_) {
        co_await self->viewModel_->changeDay(dayKey(*picked));
    }
}

QCoro::Task<void> HospitalAppointmentWorkbench::runRefresh(QPointer<HospitalAppointmentViewModel> viewModel) {
    if (!viewModel) {
        co_return;
    }
    // The two reads run one after the other, the selected appointment before the list. The view
    // model may be destroyed during the first, hence the second test.
    co_await viewModel->reloadSelected();
    if (viewModel) {
        co_await viewModel->load();
    }
}

QCoro::Task<void> HospitalAppointmentWorkbench::runAction(QPointer<HospitalAppointmentWorkbench> self,
                                                          AppointmentAction action) {
    if (!self || !self->viewModel_ || !self->viewModel_->selected()) {
        co_return;
    }
    // The view model gets a guarded pointer of its own, because the page is not needed once the
    // dialog has answered. If only the page has gone by then, the note is still sent.
    QPointer<HospitalAppointmentViewModel> viewModel = self->viewModel_;
    // The dialog belongs to the appointment selected now; the view model refuses the note if the
    // selection has moved on by the time it comes back.
    const HospitalAppointmentRef appointment = viewModel->selected();
    // No note means that nothing is sent. The flag tells the dialog whether this is a check-in,
    // and the cancel label is read now, while the view model is known to exist.
    const std::optional<QString> note = co_await showActionDialog(
        self, *appointment, action == AppointmentAction::checkIn, viewModel->cancelLabel());
    if (note && viewModel) {
        co_await viewModel->act(action, appointment, *note);
    }
}
