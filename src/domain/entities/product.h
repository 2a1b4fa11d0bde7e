#pragma once

#include "domain/entities/item_kind.h"

#include <QString>

#include <optional>

// A sellable item: goods, a service, a clinic charge or a medicine. Like every store record it is
// a value: a change makes a new record that takes the old one's place in its list.
struct Product {
    QString id; // unique in the catalogue
    QString name;
    QString category; // the cashier's category chips are built from it
    QString spec;     // "鸡肉配方 · 1.5kg"
    QString barcode;  // what a product scan matches; for a medicine also the drug code of dispensing
    QString artKey;   // the picture is the artwork "products/" + artKey
    QString badge;    // short tile marker; empty: no badge
    qint64 price = 0; // unit price in fen
    // Sellable units; none: the item keeps no stock (services, clinic charges) and is never short.
    std::optional<int> stock;
    ItemKind kind = ItemKind::retail;
    bool memberDiscount = false; // a line of this item earns the member discount

    // Whether `quantity` units are more than the item holds (never for an item without stock).
    bool isShortOf(qint64 quantity) const noexcept { return stock.has_value() && *stock < quantity; }
};
