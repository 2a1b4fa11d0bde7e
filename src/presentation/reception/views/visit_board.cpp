/*
 * Turns visits into board columns, cards and list rows, each card and row ending in a VisitAction
 * that offers what can be done at the visit's stage. The widgets are filled once from the visit
 * passed in, so a change of the visit shows only when they are built again. Pressing a step button
 * starts the coroutine runStep, which asks for confirmation and then hands the move to the store;
 * a billing visit goes to the store's cashier call directly. Button callbacks hold the store, and
 * where needed the page, as QPointer, because either may be destroyed before the callback or the
 * dialog ends.
 */
#include "presentation/reception/views/visit_board.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/reception/views/reception_parts.h"
#include "presentation/reception/views/reception_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

using namespace ReceptionText;
using namespace reception_parts;

namespace reception_detail {

namespace {

// The board's columns, in their order.
constexpr std::array<VisitStage, 4> kBoardStages{VisitStage::waiting, VisitStage::consulting, VisitStage::treating,
                                                 VisitStage::billing};

// The grey-blue of a board column.
QColor columnColor() { return QColor(0xF1, 0xF5, 0xFA); }

// A small round dot in a stage's colour.
class Dot : public QWidget {
public:
    Dot(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Without a pen the ellipse has no outline, so the fill alone makes up the dot inside the
        // fixed 10 by 10 square.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(rect());
    }

private:
    QColor color_;
};

// Takes a whole font, so the caller picks size and weight; wrapped takes only a size and is always
// of normal weight. The name becomes the object name, by which the label can be found in the
// widget tree.
ElidedLabel* oneLine(const QString& text, const QFont& font, const QColor& color, const QString& name, QWidget* parent) {
    auto* label = new ElidedLabel(text, parent);
    label->setFont(font);
    Brand::setTextColor(label, color);
    label->setObjectName(name);
    return label;
}

QLabel* wrapped(const QString& text, qreal size, const QColor& color, const QString& name, QWidget* parent) {
    auto* label = Brand::label(text, size, QFont::Normal, color, parent);
    // Long text grows downwards over several lines instead of forcing the card wider.
    label->setWordWrap(true);
    label->setObjectName(name);
    return label;
}

// The parameters are taken by value because a coroutine outlives the call that starts it:
// references to the button's captures could dangle once it is suspended at the dialog.
QCoro::Task<void> runStep(QPointer<QWidget> page, QPointer<StoreViewModel> store, Visit visit, VisitStep step) {
    if (!page || !store) {
        co_return;
    }
    const bool confirmed = co_await confirmGuarded(page, step.label, stepMessage(visit, step.next));
    // The page and the store are tested again because either may have gone while the dialog was
    // open; the QPointers then read as null. A declined confirmation ends here too, with the visit
    // unchanged.
    if (!confirmed || !page || !store) {
        co_return;
    }
    // A refusal reaches the user as the store's message; a success moves the visit on the board.
    co_await store->transition(visit, step.next);
}

} // namespace

// Each open stage leads to exactly one next stage: booked, waiting, consulting, treating, billing.
// The stages without a step are listed rather than covered by a default, so that a compiler can
// warn when a new stage is not handled.
std::optional<VisitStep> stepOf(VisitStage stage) {
    switch (stage) {
    case VisitStage::booked:
        return VisitStep{kCheckIn, VisitStage::waiting};
    case VisitStage::waiting:
        return VisitStep{kStartService, VisitStage::consulting};
    case VisitStage::consulting:
        return VisitStep{kEnterService, VisitStage::treating};
    case VisitStage::treating:
        return VisitStep{kFinishService, VisitStage::billing};
    case VisitStage::billing:
    case VisitStage::completed:
    case VisitStage::cancelled:
        break;
    }
    return std::nullopt;
}

// The current stage is read from the visit and the next one from the argument; nothing here checks
// that they follow each other, so callers pass the result of stepOf for the same visit.
QString stepMessage(const Visit& visit, VisitStage next) {
    return visit.petName + kStepColon + label(visit.stage) + kStepArrow + label(next) + kStepSuffix;
}

// The stage picks one of three forms. Billing has to be tested before stepOf: it has no step
// either, and would otherwise land in the last branch and be shown as a closed visit.
VisitAction::VisitAction(const Visit& visit, StoreViewModel* store, QWidget* page, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("visit-action"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    QPointer<StoreViewModel> storeRef(store);
    QPointer<QWidget> pageRef(page);
    if (visit.stage == VisitStage::billing) {
        auto* bring = new ActionButton(ActionButtonSpec{.label = kToCashier,
                                                        .onPressed =
                                                            [storeRef, visit] {
                                                                // The button may outlive the store; a press then
                                                                // does nothing.
                                                                if (storeRef) {
                                                                    storeRef->bringVisitToCashier(visit);
                                                                }
                                                            },
                                                        .icon = kPointOfSale,
                                                        .style = ActionStyle::primary},
                                       this);
        bring->setObjectName(QStringLiteral("visit-to-cashier"));
        row->addWidget(bring);
    } else if (const std::optional<VisitStep> step = stepOf(visit.stage)) {
        auto* button = new ActionButton(
            ActionButtonSpec{.label = step->label,
                             .onPressed =
                                 [storeRef, pageRef, visit, next = *step] {
                                     // The press handler cannot wait for the dialog, so the
                                     // coroutine runs detached. The visit and the step are
                                     // captured as copies, since the constructor's reference and
                                     // the local optional are gone by the time of a press.
                                     runDetached("visit-step", runStep(pageRef, storeRef, visit, next));
                                 },
                             .style = ActionStyle::secondary},
            this);
        button->setObjectName(QStringLiteral("visit-step"));
        setDecides(button); // moves the visit on
        // Read when the button is built; a missing store leaves it disabled as well.
        button->setEnabled(store && !store->busy());
        row->addWidget(button);
    } else {
        // Only completed and cancelled reach this branch, so whatever is not completed is
        // cancelled.
        auto* closed = Brand::label(visit.stage == VisitStage::completed ? kCompletedText : kCancelledText, 13,
                                    QFont::Normal, BrandColors::textSecondary(), this);
        closed->setObjectName(QStringLiteral("visit-closed"));
        row->addWidget(closed);
    }
    // Takes up the spare width, so the button or text stays at the start of the row.
    row->addStretch(1);
}

namespace {

// Returns a widget without a parent, because it is built before the card it goes into; the card
// passes it on to Surface.
QWidget* visitCardBody(const Visit& visit, StoreViewModel* store, QWidget* page) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(new PetAvatar(visit.species, 40, body), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(oneLine(visit.petName, Brand::font(15, QFont::Bold), BrandColors::textPrimary(),
                             QStringLiteral("visit-pet"), body));
    names->addWidget(oneLine(visit.ownerName, Brand::font(13), BrandColors::textSecondary(),
                             QStringLiteral("visit-owner"), body));
    // The stretch gives the names all the spare width and so pushes the time to the far edge.
    top->addLayout(names, 1);
    auto* time = Brand::label(clockText(visit.time), 14, QFont::DemiBold, BrandColors::textPrimary(), body);
    time->setObjectName(QStringLiteral("visit-time"));
    top->addWidget(time, 0, Qt::AlignTop);
    column->addLayout(top);

    column->addWidget(wrapped(visit.serviceName, 14, BrandColors::textPrimary(), QStringLiteral("visit-service"), body));
    column->addWidget(wrapped(visit.staffName + kSeparator + visit.source, 13, BrandColors::textSecondary(),
                              QStringLiteral("visit-staff"), body));
    // An empty note adds no label, so the card has no blank line or extra spacing there.
    if (!visit.note.isEmpty()) {
        column->addWidget(wrapped(visit.note, 13, BrandColors::textSecondary(), QStringLiteral("visit-note"), body));
    }
    column->addWidget(new VisitAction(visit, store, page, body));
    return body;
}

} // namespace

VisitCard::VisitCard(const Visit& visit, StoreViewModel* store, QWidget* page, QWidget* parent)
    : Surface(visitCardBody(visit, store, page), 12, BrandColors::surface(), parent) {
    setObjectName(QStringLiteral("visit-card"));
    // A dynamic property ties the widget to its visit, so it can be identified without reading its
    // texts; VisitRow sets the same one.
    setProperty("visitId", visit.id);
}

VisitRow::VisitRow(const Visit& visit, StoreViewModel* store, QWidget* page, QWidget* parent) : QWidget(parent) {
    QWidget* row = this;
    row->setObjectName(QStringLiteral("visit-row"));
    row->setProperty("visitId", visit.id);
    auto* flow = new FlowLayout(row, 14, 8);
    auto* time = Brand::label(clockText(visit.time), 20, QFont::Bold, BrandColors::textPrimary(), row);
    time->setObjectName(QStringLiteral("visit-time"));
    // 44 is also the avatar's size, so the time, and the staff name below, stand as tall as the
    // picture.
    time->setMinimumHeight(44);
    flow->addWidget(time);
    flow->addWidget(new PetAvatar(visit.species, 44, row));

    auto* names = new QWidget(row);
    // With a fixed width, a long name cannot push the staff member, stage and action further
    // along.
    names->setFixedWidth(220);
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(2);
    nameColumn->addWidget(oneLine(visit.petName + kPetOwnerSeparator + visit.ownerName, Brand::font(15, QFont::Bold),
                                  BrandColors::textPrimary(), QStringLiteral("visit-pet"), names));
    nameColumn->addWidget(oneLine(visit.serviceName, Brand::font(13), BrandColors::textSecondary(),
                                  QStringLiteral("visit-service"), names));
    flow->addWidget(names);

    auto* staff = Brand::label(visit.staffName, 14, QFont::Normal, BrandColors::textPrimary(), row);
    staff->setObjectName(QStringLiteral("visit-staff"));
    staff->setMinimumHeight(44);
    flow->addWidget(staff);
    auto* stage = new StatusPill(label(visit.stage), stageColor(visit.stage), row);
    stage->setObjectName(QStringLiteral("visit-stage"));
    auto* stageBox = new QWidget(row);
    auto* stageRow = new QHBoxLayout(stageBox);
    // The pill sits in a box of its own so that the top margin can lower it towards the middle of
    // the 44 pixel high parts.
    stageRow->setContentsMargins(0, 10, 0, 0);
    stageRow->addWidget(stage);
    flow->addWidget(stageBox);
    flow->addWidget(new VisitAction(visit, store, page, row));
}

// Goes through the visits once per stage, keeping their given order within a column. Visits that
// are booked, completed or cancelled match no column and are left out: waiting, booked, billing,
// waiting gives the counts 2, 0, 0 and 1. The board is returned without a parent, so the caller
// has to place it.
QWidget* visitBoard(const QList<Visit>& visits, StoreViewModel* store, QWidget* page, int minColumnWidth) {
    QList<QWidget*> columns;
    for (const VisitStage stage : kBoardStages) {
        QList<Visit> atStage;
        for (const Visit& visit : visits) {
            if (visit.stage == stage) {
                atStage.append(visit);
            }
        }
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* header = new QHBoxLayout;
        header->setSpacing(8);
        header->addWidget(new Dot(stageColor(stage), body), 0, Qt::AlignVCenter);
        auto* title = Brand::label(label(stage), 15, QFont::Bold, BrandColors::textPrimary(), body);
        title->setObjectName(QStringLiteral("board-column-title"));
        header->addWidget(title);
        header->addStretch(1);
        auto* count = Brand::label(QString::number(atStage.size()), 14, QFont::DemiBold, BrandColors::textSecondary(), body);
        count->setObjectName(QStringLiteral("board-column-count"));
        header->addWidget(count);
        column->addLayout(header);
        // An empty column stays on the board with its title and a count of 0; the loop below then
        // adds nothing.
        if (atStage.isEmpty()) {
            auto* none = Brand::label(kNothingToDo, 13, QFont::Normal, KitColors::textMuted(), body);
            none->setObjectName(QStringLiteral("board-column-empty"));
            none->setAlignment(Qt::AlignCenter);
            none->setMinimumHeight(72);
            column->addWidget(none);
        }
        for (const Visit& visit : atStage) {
            // Created without a parent: the column layout already belongs to the body, so adding
            // the card makes the body its parent.
            column->addWidget(new VisitCard(visit, store, page));
        }
        // Collects the spare height at the bottom, so the cards stay together under the header.
        column->addStretch(1);
        auto* surface = new Surface(body, 14, columnColor());
        surface->setObjectName(QStringLiteral("board-column"));
        // The property holds the stage's displayed text, not the enum value.
        surface->setProperty("stage", label(stage));
        columns.append(surface);
    }
    auto* tiles = new AdaptiveTiles(columns, minColumnWidth);
    tiles->setObjectName(QStringLiteral("visit-board"));
    return tiles;
}

} // namespace reception_detail
