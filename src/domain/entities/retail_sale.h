#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The records of the live counter sale: what the back end says about members, the catalogue and
// the quote, and the draft the cashier builds. Plain values, set once; a change makes a new one.

// An enabled member found by mobile number.
struct RetailMember {
    QString id;
    QString nickname;
    QString mobile;
    QString levelName; // empty when the back end gives none
    QString groupName; // empty when the back end gives none
    QString mark;      // the service remark; empty when none
    QStringList tagNames;
    std::optional<qint64> point;
    std::optional<qint64> experience; // growth value
};

struct RetailCategory {
    QString id;
    QString name;
};

// One sellable variant (SKU) of a product.
struct RetailSku {
    QString id;   // sent as "skuId"
    QString name; // "颜色: 红 / 尺码: M", or "默认规格"
    QString picUrl;
    qint64 price = 0; // fen
    qint64 stock = 0;
};

struct RetailProduct {
    QString id;
    QString name;
    QString picUrl;
    qint64 price = 0; // fen
    qint64 stock = 0;
    bool supportsPickup = false; // may be picked up at the store, so sold at the counter
    QList<RetailSku> skus;       // empty unless the product was read in detail
};

struct RetailProductPage {
    QList<RetailProduct> products;
    qint64 total = 0; // products matching the query over all pages
};

struct RetailCartLine {
    QString productName;
    RetailSku sku;
    qint64 count = 0; // 1 to 999
};

// What a quote or an order is asked for: a copy of the cart and the contact at one moment.
// Later cart edits never change a draft that was made.
struct RetailDraft {
    QString storeId;
    QString memberId;
    QString receiverName;
    QString receiverMobile;
    QString remark; // the purpose of the sale
    QList<RetailCartLine> lines;
};

// The back end's binding quote of a draft, in fen.
struct RetailQuote {
    qint64 priceCent = 0; // to pay
    qint64 totalPrice = 0;
    qint64 discountPrice = 0;
    qint64 deliveryPrice = 0;
    qint64 couponPrice = 0;
    qint64 pointPrice = 0;
    qint64 vipPrice = 0;
};

// One product of a member's past order.
struct MemberPurchaseItem {
    QString spuId;
    QString spuName; // as recorded on the order
    qint64 count = 0;
};

// One completed self pick-up order of a member at the store.
struct MemberPurchase {
    QString no;
    // When the order was placed, as Beijing wall-clock time held in a UTC date-time: its calendar
    // fields read as China time whatever the PC's zone.
    QDateTime createTime;
    qint64 payPrice = 0;    // fen, at least 0
    qint64 refundPrice = 0; // fen, 0 to payPrice
    QList<MemberPurchaseItem> items;
};

// The member's most recent completed orders at the store (at most 20) and how many there are.
struct MemberPurchaseHistory {
    QList<MemberPurchase> purchases;
    qint64 total = 0;
};

// A product the member buys again and again.
struct MemberProductHabit {
    QString name;
    qint64 totalCount = 0; // units over the habit orders
    qint64 orderCount = 0; // habit orders that hold it
};
