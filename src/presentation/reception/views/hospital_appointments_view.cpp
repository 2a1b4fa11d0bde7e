/*
 * Shows one day's appointments from the store snapshot as a read-only list with a toolbar, a
 * search field and status chips. The controls don't change the list themselves: they pass the day,
 * query or status to the store, and its changed signal runs sync(), which brings the widgets in
 * line with the store. The constructor builds the fixed widgets once and calls sync() last,
 * because sync() uses them without null checks. Only the rows are made again, when the compared
 * fields differ from the copy kept in shown_. ClampedText does its own line breaking so that a
 * long complaint can't stretch a row.
 */
#include "presentation/reception/views/hospital_appointments_view.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/reception/views/appointment_workbench_parts.h"
#include "presentation/reception/views/reception_parts.h"
#include "presentation/reception/views/reception_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/shortcut_dispatcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>

#include <array>
#include <utility>

using namespace ReceptionText;
using namespace reception_parts;
using reception_detail::AppointmentRow;
using reception_detail::ClampedText;

namespace {

// Arrived before "to confirm" here (the workbench has them the other way round).
constexpr std::array<const char*, 7> kChipKeys{"ALL", "CONFIRMED", "CHECKED_IN", "HOLD", "CANCELLED", "EXPIRED", "NO_SHOW"};

// Word wrap lets a long text grow downwards instead of forcing the row or the footer wider.
QLabel* line(const QString& text, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = Brand::label(text, size, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

// An empty state in the middle of the card.
QWidget* centred(EmptyState* state) {
    // The box starts without a parent: the stacked widget takes it over when the caller adds it,
    // and the layout makes the state a child of the box.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 32, 16, 32);
    column->addWidget(state, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rows

namespace reception_detail {

// The limit is raised to at least 1 because linesFor() looks for the line numbered maxLines_ - 1.
// With a limit of 0 that would be -1, which no line count equals, and the text would run on
// without a cut.
ClampedText::ClampedText(const QString& text, int maxLines, const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(std::max(1, maxLines)), font_(font), color_(color) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // sizePolicy() returns a copy, so the height-for-width flag has to be set on it and the policy
    // written back.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The tooltip carries the whole text, since the drawn lines may end in an ellipsis.
    setToolTip(text_);
}

// Breaks the text with QTextLayout for one given width. heightForWidth() and paintEvent() both
// call it, so the height asked for and the lines drawn agree. An empty text or a width of 0 or
// less gives no lines.
QStringList ClampedText::linesFor(int width) const {
    QStringList lines;
    if (text_.isEmpty() || width <= 0) {
        return lines;
    }
    const QFontMetrics metrics(font_);
    QTextLayout layout(text_, font_);
    layout.beginLayout();
    while (true) {
        QTextLine next = layout.createLine();
        if (!next.isValid()) {
            break;
        }
        next.setLineWidth(width);
        // The last allowed line takes all the text that is left, not just its own part, so that
        // elidedText() can tell whether anything is cut. With a limit of 2 and a text three lines
        // long, the first pass adds line one, and the second finds one line stored, elides
        // everything from line two on and stops. A rest that fits comes back whole.
        if (lines.size() == maxLines_ - 1) {
            QString rest = text_.mid(next.textStart());
            // The rest is drawn as a single line, so a line break inside it becomes a blank.
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the blank at which the line was broken, which still belongs to the line's
        // text range.
        lines << text_.mid(next.textStart(), next.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Two lines at a spacing of 17 pixels ask for 34. An empty text asks for no height at all.
int ClampedText::heightForWidth(int width) const {
    return int(linesFor(width).size()) * QFontMetrics(font_).lineSpacing();
}

// The natural width is the whole text on one line plus a spare pixel, up to 480. A text 300 pixels
// wide asks for 301. One 900 pixels wide asks for 480 and for the height of its wrapped lines at
// that width.
QSize ClampedText::sizeHint() const {
    const int width = std::min(QFontMetrics(font_).horizontalAdvance(text_) + 1, 480);
    return {width, heightForWidth(width)};
}

// One line high and 40 wide, whatever the text, so that a long complaint doesn't keep the row from
// shrinking.
QSize ClampedText::minimumSizeHint() const { return {40, QFontMetrics(font_).lineSpacing()}; }

// The lines are broken again for the current width at each paint, so there is no cached layout to
// refresh after a resize. Each line gets a box one line spacing high, the same step
// heightForWidth() counts with.
void ClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(color_);
    const int spacing = QFontMetrics(font_).lineSpacing();
    int y = 0;
    for (const QString& text : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += spacing;
    }
}

// The labels are filled here once and nothing updates them later, so a changed appointment needs a
// new row. sync() replaces the rows for that reason.
AppointmentRow::AppointmentRow(const HospitalAppointment& a, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appointments-row"));
    // The rows share one object name, so the id kept here is what tells them apart.
    setProperty("appointmentId", a.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    auto* heading = line(a.petName + kSeparator + a.serviceName, 15, QFont::Bold, BrandColors::textPrimary(), this);
    heading->setObjectName(QStringLiteral("appointments-row-title"));
    title->addWidget(heading, 1);
    auto* status = new StatusPill(a.statusLabel(), appointment_workbench::statusColor(a.status), this);
    status->setObjectName(QStringLiteral("appointments-row-status"));
    // Aligned to the top so that the pill stays beside the first line when the heading wraps.
    title->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(title);

    auto* slot = line(a.startAt + kSlotSeparator + a.endAt, 13, QFont::Normal, BrandColors::textSecondary(), this);
    slot->setObjectName(QStringLiteral("appointments-row-slot"));
    column->addWidget(slot);

    auto* facts = new QWidget(this);
    auto* flow = new FlowLayout(facts, 16, 4);
    // Only NOT_REQUESTED and AT_STORE have wording of their own here. Any other payment code is
    // shown as it came, behind its prefix, so an unfamiliar value stays visible.
    const QStringList factTexts{
        kRowDoctor + a.doctorName,
        kRowPrice + money(a.servicePriceCent) + kRowUnitSeparator + a.serviceUnit,
        a.paymentStatus == QLatin1String("NOT_REQUESTED") ? kNotRequested : kPaymentStatusPrefix + a.paymentStatus,
        a.paymentMode == QLatin1String("AT_STORE") ? kAtStore : kPaymentModePrefix + a.paymentMode,
    };
    for (const QString& text : factTexts) {
        auto* fact = Brand::label(text, 13, QFont::Normal, BrandColors::textPrimary(), facts);
        fact->setObjectName(QStringLiteral("appointments-row-fact"));
        flow->addWidget(fact);
    }
    column->addWidget(facts);

    // The prefix is part of the clamped text, so it takes up room on the first of the two lines.
    auto* complaint = new ClampedText(kComplaintPrefix + a.chiefComplaint, 2, Brand::font(13),
                                      BrandColors::textSecondary(), this);
    complaint->setObjectName(QStringLiteral("appointments-row-complaint"));
    column->addWidget(complaint);

    QString numbers = kAppointmentPrefix + a.id + kSeparator + (a.source == QLatin1String("MINIAPP") ? kMiniApp : a.source);
    if (a.visitId) {
        numbers += kRowVisitPrefix + *a.visitId;
    }
    auto* ids = line(numbers, 12, QFont::Normal, BrandColors::textSecondary(), this);
    ids->setObjectName(QStringLiteral("appointments-row-ids"));
    ids->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(ids);
}

} // namespace reception_detail

// ---------------------------------------------------------------------------------------------
// The view

HospitalAppointmentsView::HospitalAppointmentsView(StoreViewModel* store, std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent), store_(store), clock_(clock ? std::move(clock) : Clock::system()) {
    setObjectName(QStringLiteral("hospital-appointments"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(24, 20, 24, 24);
    outer->addWidget(pageScroller(page, this));

    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* surface = new Surface(card, 0, BrandColors::surface(), page);
    surface->setObjectName(QStringLiteral("appointments-card"));
    pageColumn->addWidget(surface);
    pageColumn->addStretch(1);

    // 1. The toolbar.
    auto* toolbar = new QWidget(card);
    auto* flow = new FlowLayout(toolbar, 8, 6);
    auto* previous = new IconButton(kChevronLeft, kPreviousDay, [this] { shiftDay(-1); }, toolbar);
    previous->setObjectName(QStringLiteral("appointments-previous-day"));
    // Starts without a text. sync() writes the day, and without a store the button stays blank.
    dayButton_ = new appointment_workbench::GlyphTextButton(kCalendar, QString(), [this] { pickDay(); }, toolbar);
    dayButton_->setObjectName(QStringLiteral("appointments-day"));
    auto* next = new IconButton(kChevronRight, kNextDay, [this] { shiftDay(1); }, toolbar);
    next->setObjectName(QStringLiteral("appointments-next-day"));
    // The clock is read when the button is pressed, not when the view is built, so a view left
    // open past midnight still jumps to the current day. clock_ can't be null, as the constructor
    // puts the system clock in place of a null one.
    auto* today = new TextButton(kToday, [this] {
        if (store_) {
            runDetached("appointments-today", store_->setAppointmentDay(clock_->now()));
        }
    }, toolbar);
    today->setObjectName(QStringLiteral("appointments-today"));
    auto* refresh = new IconButton(kRefresh, kRefreshAppointments, [this] {
        if (store_) {
            runDetached("appointments-refresh", store_->initialize());
        }
    }, toolbar);
    refresh->setObjectName(QStringLiteral("appointments-refresh"));
    auto* info = new QLabel(toolbar);
    info->setObjectName(QStringLiteral("appointments-info"));
    info->setPixmap(BrandIcons::pixmap(kInfo, BrandColors::icon(), 22, devicePixelRatioF()));
    // The label isn't a button, but it takes the size of one so that it lines up with the others
    // in the toolbar.
    info->setFixedSize(IconButton::kSize, IconButton::kSize);
    info->setAlignment(Qt::AlignCenter);
    info->setToolTip(kAppointmentsInfo);
    for (QWidget* item : std::initializer_list<QWidget*>{previous, dayButton_, next, today, refresh, info}) {
        flow->addWidget(item);
    }
    auto* toolbarBox = new QVBoxLayout;
    toolbarBox->setContentsMargins(16, 12, 16, 8);
    toolbarBox->setSpacing(10);
    toolbarBox->addWidget(toolbar);

    // 2. The search over the appointments read.
    search_ = new SearchField(kAppointmentSearchHint,
                              [this](const QString& text) {
                                  if (store_) {
                                      store_->setHospitalAppointmentQuery(text);
                                  }
                              },
                              {}, nullptr, card);
    search_->setObjectName(QStringLiteral("appointments-search"));
    if (store_) {
        search_->setText(store_->appointmentQuery());
    }
    toolbarBox->addWidget(search_);
    // The shortcut's callback holds a QPointer, so Ctrl+F does nothing once the view is gone.
    ShortcutDispatcher::bind(this, QKeyCombination(Qt::ControlModifier, Qt::Key_F), [self = QPointer(this)] {
        if (self) {
            self->search_->focusField();
        }
    });

    // 3. The status chips.
    const appointment_workbench::StatusChips chips = appointment_workbench::statusChips(
        QStringLiteral("appointments"), kChipKeys,
        [this](const QString& key) {
            if (store_) {
                store_->setHospitalAppointmentStatus(key);
            }
        },
        card);
    chips_ = chips.chips;
    toolbarBox->addWidget(chips.area);
    column->addLayout(toolbarBox);
    column->addWidget(new Divider(QString(), card));

    // 4. The body.
    body_ = new QStackedWidget(card);
    ActionButton* reread = rereadButton("appointments-reread", store_);
    unavailable_ = new EmptyState(kAppointmentsUnavailableTitle, QString(), kAppointmentScene, reread);
    unavailable_->setObjectName(QStringLiteral("appointments-unavailable"));
    body_->addWidget(centred(unavailable_));
    empty_ = new EmptyState(kNoAppointmentsTitle, kNoAppointmentsText, kAppointmentScene);
    empty_->setObjectName(QStringLiteral("appointments-empty"));
    body_->addWidget(centred(empty_));
    auto* rowsBox = new QWidget;
    rows_ = new QVBoxLayout(rowsBox);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    body_->addWidget(rowsBox);
    column->addWidget(body_);

    // 5. The footer.
    footer_ = line(QString(), 12, QFont::Normal, BrandColors::textSecondary(), card);
    footer_->setObjectName(QStringLiteral("appointments-footer"));
    footer_->setContentsMargins(16, 10, 16, 14);
    column->addWidget(footer_);

    if (store_) {
        connect(store_, &StoreViewModel::changed, this, [this] { sync(); });
    }
    // The first fill doesn't wait for a signal. It has to stay at the end, after the footer and
    // the pages exist.
    sync();
}

HospitalAppointmentsView::~HospitalAppointmentsView() = default;

// Brings the widgets in line with the store, however many things changed. Without a store, or with
// a disposed one, it returns early and leaves the view as it was.
void HospitalAppointmentsView::sync() {
    const StoreViewModel* store = store_;
    if (!store || store->disposed()) {
        return;
    }
    const StoreSnapshot& snapshot = *store->snapshot();
    const QString day = dayKey(store->appointmentDay());
    if (dayButton_->text() != day) {
        dayButton_->setText(day);
        // The button's width depends on its text, so the toolbar's layout has to be told to
        // measure it again.
        dayButton_->updateGeometry();
    }
    for (SelectionChip* chip : chips_) {
        chip->setSelected(chip->property("statusKey").toString() == store->appointmentStatus());
    }

    // A reason means the appointments could not be read. It wins over the list: page 0 is shown,
    // the rows are dropped and the footer is hidden.
    const std::optional<QString> reason = snapshot.unavailable.value(QStringLiteral("appointments"));
    const QList<HospitalAppointment> visible = store->visibleHospitalAppointments();
    if (reason) {
        unavailable_->setText(*reason);
        body_->setCurrentIndex(0);
    } else if (visible.isEmpty()) {
        // Separates a day with nothing read from a filter that hides everything: with 12
        // appointments read and none visible, the title is kNoMatchTitle.
        const bool none = snapshot.hospitalAppointments.isEmpty();
        empty_->setTitle(none ? kNoAppointmentsTitle : kNoMatchTitle);
        empty_->setText(none ? kNoAppointmentsText : kNoMatchText);
        body_->setCurrentIndex(1);
    } else {
        body_->setCurrentIndex(2);
    }

    // The rows are made again only when what is visible changes.
    const QList<HospitalAppointment> rows = reason ? QList<HospitalAppointment>() : visible;
    // Compares position by position, so a new order counts as a change too. Untouched rows keep
    // their widgets, and with them any ids the user has selected for copying. A change in another
    // field, such as the complaint, reaches the screen only when one of the compared fields
    // changes with it.
    const auto sameRows = [&] {
        if (!shownOnce_ || rows.size() != shown_.size()) {
            return false;
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const HospitalAppointment& a = rows[i];
            const HospitalAppointment& b = shown_[i];
            if (a.id != b.id || a.status != b.status || a.version != b.version || a.visitId != b.visitId ||
                a.startAt != b.startAt || a.paymentStatus != b.paymentStatus) {
                return false;
            }
        }
        return true;
    };
    if (!sameRows()) {
        shownOnce_ = true;
        shown_ = rows;
        // The list is emptied before the widgets are discarded, so rowWidgets_ doesn't hold
        // pointers to discarded ones.
        for (QWidget* widget : std::exchange(rowWidgets_, {})) {
            discard(widget);
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // A divider goes before each row but the first, and is listed with the rows so that it
            // is discarded with them: three rows make five widgets.
            if (i > 0) {
                auto* divider = new Divider(QString());
                rows_->addWidget(divider);
                rowWidgets_.append(divider);
            }
            auto* row = new AppointmentRow(rows[i]);
            rows_->addWidget(row);
            rowWidgets_.append(row);
        }
    }

    footer_->setVisible(!reason);
    // The first number is what search and chip let through, the second what was read, the third
    // the reported total, which may be unknown and then shows kMissingCount rather than 0.
    footer_->setText(kMatchedPrefix + QString::number(visible.size()) + kReadPrefix +
                     QString::number(snapshot.hospitalAppointments.size()) + kTotalPrefix +
                     (snapshot.appointmentTotal ? QString::number(*snapshot.appointmentTotal) : kMissingCount) +
                     kAppointmentsFooterSuffix);
}

// Counts from the store's day, not from the button's text. The label follows through sync() when
// the store reports the change.
void HospitalAppointmentsView::shiftDay(int days) {
    if (store_) {
        runDetached("appointments-day", store_->setAppointmentDay(shiftedDay(store_->appointmentDay(), days)));
    }
}

void HospitalAppointmentsView::pickDay() {
    runDetached("appointments-pick-day", pickAppointmentDay(this, store_));
}
