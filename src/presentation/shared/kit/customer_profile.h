#pragma once

// A member's facts and the customer profile sheet with the member's pets.

#include "domain/entities/customer.h"
#include "domain/entities/pet.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;

// From top to bottom: the name (large, bold); mobile and level joined by " · " (selectable);
// "储值余额 " with the balance and "当前积分 " with the points side by side (wrapping when
// narrow); the heading "会员标签"; the tags as blue pills, or "尚无会员标签".
class CustomerProfileFacts : public QWidget {
    Q_OBJECT
public:
    static const QString kBalancePrefix;
    static const QString kPointsPrefix;
    static const QString kTagsHeading;
    static const QString kNoTags;

    explicit CustomerProfileFacts(const Customer& customer, QWidget* parent = nullptr);
    void setCustomer(const Customer& customer);

private:
    QLabel* name_;
    QLabel* contact_;
    QLabel* balance_;
    QLabel* points_;
    QWidget* tags_;
};

inline const QString kCustomerProfileTitle = QStringLiteral("会员详情与宠物档案");
inline const QString kCustomerPetsHeading = QStringLiteral("关联宠物与注意事项");
inline const QString kCustomerNoPets = QStringLiteral("当前资料中没有关联宠物");

// The content of the customer profile sheet: the facts, a divider, the heading and one block per
// pet of `pets` whose owner is the customer, in list order.
QWidget* buildCustomerProfile(const Customer& customer, const QList<Pet>& pets);

// Opens the customer profile sheet titled "会员详情与宠物档案" over `page`; returns when it
// is closed.
QCoro::Task<void> showCustomerProfile(QWidget* page, Customer customer, QList<Pet> pets);
