// The collection of the collection page: the pay code scanned, then the confirmation of the
// order, its amount and its last payment attempt, which the collect is bound to.
#include "presentation/cashier/views/collection_page.h"

#include "core/foundation/money.h"
#include "domain/entities/scan_code.h"
#include "presentation/cashier/viewmodels/collection_view_model.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/scanning/scan_input_dialog.h"

#include <QStringList>

#include <utility>

using namespace CollectionPageText;

QCoro::Task<void> CollectionPage::collect(std::optional<QString> channel) {
    QPointer<CollectionPage> self(this);
    QPointer<CollectionViewModel> vm = viewModel_;
    if (!vm || !vm->order()) {
        co_return;
    }
    // What the cashier set out to collect on.
    CollectionTerms expected = CollectionTerms::of(*vm->order());
    const bool tap = channel == CollectionChannel::kAlipayTap;

    std::optional<QString> code;
    if (!tap && (!channel || *channel == CollectionChannel::kFubeiCode)) {
        code = co_await scanInput(this, ScanPurpose::payment, kScanPayTitle);
        if (!code || !self) {
            co_return;
        }
    }

    // The confirmation agrees to what the collect sends, not to one read of the order: the
    // re-reads every few seconds replace the order object and leave the confirmation standing
    // while order, amount and payment attempt stay as they were. When they change, the cashier is
    // told what changed and asked again, the pay code kept; an order that can no longer be
    // collected is said so.
    QString notice;
    while (self && vm) {
        if (!(tap ? vm->canTap() : vm->canSubmit())) {
            co_await reportUncollectable();
            co_return;
        }
        const CashierOrder& order = *vm->order();
        const CollectionTerms current = CollectionTerms::of(order);
        if (current != expected) {
            notice = changeNotice(expected, current);
        }
        expected = current;
        QString message = kOrderPrefix + order.orderNo + QLatin1Char('\n') + kDuePrefix + money(order.priceCent) +
                          QLatin1Char('\n') + (tap ? kConfirmTapTail : kConfirmTail);
        if (!notice.isEmpty()) {
            message = notice + QStringLiteral("\n\n") + message;
        }
        const bool confirmed = co_await confirmGuarded(this, tap ? kConfirmTapTitle : kConfirmTitle, message);
        if (!confirmed || !self || !vm) {
            co_return;
        }
        if (vm->holds(expected)) {
            if (tap) {
                co_await vm->collectWithTap(expected);
            } else {
                co_await vm->collect(std::move(code), std::move(channel), expected);
            }
            co_return;
        }
        notice.clear();
    }
}

QString CollectionPage::changeNotice(const CollectionTerms& before, const CollectionTerms& now) {
    QStringList lines{kChangedHead};
    if (now.tradeOrderId != before.tradeOrderId) {
        lines << kChangedOrder;
    } else {
        if (now.priceCent != before.priceCent) {
            lines << kChangedAmountPrefix + money(before.priceCent) + kChangedAmountMiddle + money(now.priceCent) +
                         kChangedAmountSuffix;
        }
        if (now.lastExtensionId != before.lastExtensionId) {
            lines << kChangedAttempt;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<void> CollectionPage::reportUncollectable() {
    QPointer<CollectionPage> self(this);
    QString message = kChangedNotCollectable;
    if (viewModel_ && viewModel_->order()) {
        const CashierOrder& order = *viewModel_->order();
        message += QLatin1Char('\n') + kOrderPrefix + order.orderNo + QLatin1Char('\n') + kStatePrefix + order.stateLabel();
    }
    message += QLatin1Char('\n') + kCheckFirst;
    const bool verify = co_await confirmAction(this, kChangedTitle, message, kVerifyOriginal);
    if (verify && self) {
        verifyOriginal();
    }
}
