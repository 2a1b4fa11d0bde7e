#pragma once

#include "core/foundation/clock.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AmountText;
class Note;
class PageHeading;
class QVBoxLayout;
class StoreViewModel;

namespace page_parts {
class ScrollingColumn;
}

// The store's figures of the day, in two uses: the business overview of the reports module and,
// with `shift` set, the shift handover. It reads the store snapshot and the figures the store
// view model derives from it and changes nothing. A live store shows the paid amount and order
// count with the metric description and an empty state; the experience store adds refunds, net
// income, income by kind (reports only), the check by payment method and, for the handover, a
// summary sheet that submits nothing. The page follows the view model in place.
class ReportsPage : public QWidget {
    Q_OBJECT
public:
    ReportsPage(StoreViewModel* viewModel, bool shift, std::shared_ptr<Clock> clock = Clock::system(),
                QWidget* parent = nullptr);

    bool isShift() const { return shift_; }
    // Opens the handover summary sheet "体验交班摘要" (the button "核对交班摘要").
    QCoro::Task<void> showHandover();

private:
    class Metric;

    void sync();
    void syncIncome(const StoreViewModel& vm);
    void syncPayments(const StoreViewModel& vm);
    QWidget* buildHandover(const StoreViewModel& vm) const;

    QPointer<StoreViewModel> viewModel_;
    bool shift_;
    std::shared_ptr<Clock> clock_;

    page_parts::ScrollingColumn* column_ = nullptr;
    PageHeading* heading_ = nullptr;
    Metric* paid_ = nullptr;
    Metric* orders_ = nullptr;
    Metric* refunds_ = nullptr;
    Metric* net_ = nullptr;
    Note* description_ = nullptr;
    QVBoxLayout* incomeRows_ = nullptr;
    QVBoxLayout* paymentRows_ = nullptr;
    QList<QPair<QString, std::optional<qint64>>> incomeShown_;
    QList<QPair<QString, std::optional<qint64>>> paymentsShown_;
    bool incomeBuilt_ = false;
    bool paymentsBuilt_ = false;
};
