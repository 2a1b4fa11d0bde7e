#pragma once

// The experience store's visits at the front desk: the board of four stages, a visit as a card
// on it, a visit as a row of a list, and the step each visit offers.

#include "domain/entities/visit.h"
#include "presentation/shared/kit/surface.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class StoreViewModel;

namespace reception_detail {

// The stage a step moves a visit to, and the step's label; none for billing (handed to the
// cashier) and for closed visits.
struct VisitStep {
    QString label;
    VisitStage next;
};
std::optional<VisitStep> stepOf(VisitStage stage);

// The confirmation text of a step: pet, current stage and next stage.
QString stepMessage(const Visit& visit, VisitStage next);

// What a visit offers: the step button after a confirmation (disabled while the store is busy),
// "带入收银" for a billing visit (never disabled, no confirmation), or the grey text of a closed
// visit. `page` is the page that shows it: a confirmed step goes on only while it is there.
class VisitAction : public QWidget {
    Q_OBJECT
public:
    VisitAction(const Visit& visit, StoreViewModel* store, QWidget* page, QWidget* parent = nullptr);
};

// The four stage columns of the day's visits: waiting, consulting, treating and billing, as
// adaptive tiles at least `minColumnWidth` wide.
QWidget* visitBoard(const QList<Visit>& visits, StoreViewModel* store, QWidget* page, int minColumnWidth);

// One visit on the board: the pet picture, the pet over the owner and the time, the service, the
// staff member and the source, the note, the action.
class VisitCard : public Surface {
    Q_OBJECT
public:
    VisitCard(const Visit& visit, StoreViewModel* store, QWidget* page, QWidget* parent = nullptr);
};

// One visit in a list, side by side and wrapping: the time, the pet picture, the pet and owner
// over the service, the staff member, the stage and the action.
class VisitRow : public QWidget {
    Q_OBJECT
public:
    VisitRow(const Visit& visit, StoreViewModel* store, QWidget* page, QWidget* parent = nullptr);
};

} // namespace reception_detail
