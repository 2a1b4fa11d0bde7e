/*
 * Checks and prices a shop cart in integer amounts, with no floating point. experienceQuote leads:
 * it has validateCart reject a bad cart before any arithmetic, then sums the lines in one pass,
 * asking memberLineDiscount for each discounted line. Running sums are optionals in which an empty
 * value marks an amount past the ceiling, so the overflow surfaces in one check after the loop.
 * The bill carries a fingerprint of the same lines, customer and pet it was priced from.
 */
#include "domain/usecases/bill_rules.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/money.h"

#include <QStringList>

void validateCart(const QList<CartLine>& lines, const std::optional<Customer>& customer,
                  const std::optional<Pet>& pet) {
    if (lines.isEmpty()) {
        throw AppFailure(kCartEmpty);
    }
    // A pet without any customer fails here as well, so from here on a pet implies its owner.
    if (pet && (!customer || pet->ownerId != customer->id)) {
        throw AppFailure(kCartPetOwnerMismatch);
    }
    for (const CartLine& line : lines) {
        const Product& product = line.product;
        if (isMedical(product.kind) && !line.sourceRef) {
            throw AppFailure(kCartMedicalWithoutSource);
        }
        if (line.quantity < kMinLineQuantity || line.quantity > kMaxLineQuantity) {
            throw AppFailure(kCartQuantityOutOfRange);
        }
        // Retail goods can go to a walk-in; every other kind needs both records.
        if (product.kind != ItemKind::retail && (!customer || !pet)) {
            throw AppFailure(kCartServiceNeedsOwnerAndPet);
        }
        if (product.isShortOf(line.quantity)) {
            throw AppFailure(product.name + kCartStockShortSuffix);
        }
    }
}

qint64 memberLineDiscount(const CartLine& line) {
    const std::optional<qint64> amount = multiplyAmount(line.product.price, line.quantity);
    if (!amount) {
        throw AppFailure(kCartAmountPastLimit);
    }
    // Adding 50 before dividing by 100 rounds half up: 1010 gives 5100 / 100 = 51 (from 50.5),
    // while 1009 gives 5095 / 100 = 50 (from 50.45).
    return (*amount * 5 + 50) / 100;
}

QuotedBill experienceQuote(const QList<CartLine>& lines, const std::optional<Customer>& customer,
                           const std::optional<Pet>& pet, const QDateTime& quoteTime) {
    validateCart(lines, customer, pet);
    std::optional<qint64> subtotal = 0;
    std::optional<qint64> discount = 0;
    for (const CartLine& line : lines) {
        subtotal = addAmounts(subtotal, multiplyAmount(line.product.price, line.quantity));
        // Once the subtotal is empty, discounts no longer matter; the check after the loop reports
        // the failure.
        if (subtotal && customer && line.product.memberDiscount) {
            discount = addAmounts(discount, memberLineDiscount(line));
        }
    }
    const std::optional<qint64> payable = subtractAmounts(subtotal, discount);
    if (!payable) {
        throw AppFailure(kCartAmountPastLimit);
    }
    QuotedBill bill;
    bill.subtotal = *subtotal;
    bill.discount = *discount;
    bill.payable = *payable;
    bill.fingerprint = cartFingerprint(lines, customer, pet);
    bill.expiresAt = quoteTime.addSecs(kQuoteLifetimeSeconds);
    return bill;
}

QString cartFingerprint(const QList<CartLine>& lines, const std::optional<Customer>& customer,
                        const std::optional<Pet>& pet) {
    QStringList lineTexts;
    lineTexts.reserve(lines.size());
    for (const CartLine& line : lines) {
        lineTexts.append(line.product.id + QLatin1Char(':') + QString::number(line.quantity) +
                         QLatin1Char(':') + QString::number(line.product.price) + QLatin1Char(':') +
                         line.sourceRef.value_or(QString()));
    }
    // Lines keep their cart order, so the same lines in another order give a different text.
    return (customer ? customer->id : QStringLiteral("walk-in")) + QLatin1Char('|') +
           (pet ? pet->id : QStringLiteral("none")) + QLatin1Char('|') + lineTexts.join(QLatin1Char('|'));
}
