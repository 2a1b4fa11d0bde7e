#pragma once

// A small store for the store view model's tests: a shop whose loads and commands can be held
// until the test lets them go, a snapshot with the products, customers, pets, visits and orders
// the cart rules need, and a fixture that makes the view model over them.

#include "core/foundation/clock.h"
#include "core/foundation/shared_result.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FakeShop final : public ShopRepository, public ExperienceCommands {
public:
    // Loads: each yields `next` as it stood when the load began, or throws `loadFailure`.
    StoreSnapshotPtr next = emptyStoreSnapshot();
    std::exception_ptr loadFailure;
    bool holdLoads = false; // each load then waits for its own gate in loadGates
    std::vector<std::shared_ptr<SharedResult<>>> loadGates;
    std::vector<std::optional<QString>> loadDays;

    // Commands: each waits for its own gate in commandGates while holdCommands, then throws
    // `commandFailure` or succeeds.
    bool holdCommands = false;
    std::vector<std::shared_ptr<SharedResult<>>> commandGates;
    std::exception_ptr commandFailure;
    std::vector<SettleRequest> settles;
    std::vector<QString> refunds;
    std::vector<DispenseRequest> dispenses;
    SaleOrder settledOrder{QStringLiteral("EXP-101"), QStringLiteral("EXP1"), QStringLiteral("散客")};

    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity, std::optional<QString> receptionDay) override {
        loadDays.push_back(receptionDay);
        const StoreSnapshotPtr result = next;
        const std::exception_ptr failure = loadFailure;
        if (holdLoads) {
            auto gate = std::make_shared<SharedResult<>>();
            loadGates.push_back(gate);
            co_await gate->wait();
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return result;
    }

    QCoro::Task<SaleOrder> settle(SettleRequest request) override {
        settles.push_back(request);
        QCoro::Task<void> passing = pass();
        co_await std::move(passing);
        co_return settledOrder;
    }
    QCoro::Task<SaleOrder> refund(QString orderId) override {
        refunds.push_back(orderId);
        QCoro::Task<void> passing = pass();
        co_await std::move(passing);
        co_return SaleOrder{orderId};
    }
    QCoro::Task<Visit> transition(QString visitId, qint64, VisitStage stage) override {
        QCoro::Task<void> passing = pass();
        co_await std::move(passing);
        Visit visit;
        visit.id = visitId;
        visit.stage = stage;
        co_return visit;
    }
    QCoro::Task<Visit> schedule(ScheduleRequest) override {
        QCoro::Task<void> passing = pass();
        co_await std::move(passing);
        co_return Visit{};
    }
    QCoro::Task<void> dispense(DispenseRequest request) override {
        dispenses.push_back(request);
        QCoro::Task<void> passing = pass();
        co_await std::move(passing);
    }
    QCoro::Task<void> completeFollowUp(QString, QString) override {
        QCoro::Task<void> passing = pass();
        co_await std::move(passing);
    }

private:
    QCoro::Task<void> pass() {
        const std::exception_ptr failure = commandFailure;
        if (holdCommands) {
            auto gate = std::make_shared<SharedResult<>>();
            commandGates.push_back(gate);
            co_await gate->wait();
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

namespace store_data {

inline Product product(const char* id, ItemKind kind, std::optional<int> stock, const char* barcode,
                       const char* category = "主粮", qint64 price = 1000) {
    Product product;
    product.id = QString::fromLatin1(id);
    product.name = QStringLiteral("商品") + product.id;
    product.category = QString::fromUtf8(category);
    product.spec = QStringLiteral("规格") + product.id;
    product.barcode = QString::fromLatin1(barcode);
    product.price = price;
    product.stock = stock;
    product.kind = kind;
    product.memberDiscount = true;
    return product;
}

// p1 retail, stock 3; p2 retail, stock 50; g1 grooming without stock; c1 a consultation;
// d1 and d2 share one barcode; m1 owns pet1, m2 owns pet2.
inline const Product p1 = product("p1", ItemKind::retail, 3, "690001");
inline const Product p2 = product("p2", ItemKind::retail, 50, "690002", "零食", 2500);
inline const Product g1 = product("g1", ItemKind::grooming, std::nullopt, "G001", "美容", 8800);
inline const Product c1 = product("c1", ItemKind::consultation, std::nullopt, "C001", "诊疗");
inline const Product d1 = product("d1", ItemKind::retail, 9, "DUP");
inline const Product d2 = product("d2", ItemKind::retail, 9, "DUP");

inline Customer customer(const char* id) {
    Customer customer;
    customer.id = QString::fromLatin1(id);
    customer.name = QStringLiteral("宠主") + customer.id;
    return customer;
}
inline Pet pet(const char* id, const char* ownerId) {
    Pet pet;
    pet.id = QString::fromLatin1(id);
    pet.ownerId = QString::fromLatin1(ownerId);
    pet.name = QStringLiteral("宠物") + pet.id;
    return pet;
}
inline const Customer m1 = customer("m1");
inline const Customer m2 = customer("m2");
inline const Pet pet1 = pet("pet1", "m1");
inline const Pet pet2 = pet("pet2", "m2");

inline Visit visit(const char* id, VisitStage stage, QList<CartLine> charges, const char* customerId = "m1",
                   const char* petId = "pet1", QDateTime time = QDateTime(QDate(2026, 3, 2), QTime(9, 0))) {
    Visit visit;
    visit.id = QString::fromLatin1(id);
    visit.customerId = QString::fromLatin1(customerId);
    visit.petId = QString::fromLatin1(petId);
    visit.stage = stage;
    visit.charges = std::move(charges);
    visit.time = std::move(time);
    visit.version = 4;
    return visit;
}
// v1 awaits billing with a consultation and a unit of p1; v2 is only booked; v3 is billed
// already; v4 has no confirmed charges; v5 names a pet of another owner.
inline const Visit v1 = visit("v1", VisitStage::billing, {CartLine{c1, 1, {}}, CartLine{p1, 1, {}}});
inline const Visit v2 = visit("v2", VisitStage::booked, {CartLine{c1, 1, {}}});
inline const Visit v3 = visit("v3", VisitStage::billing, {CartLine{c1, 1, {}}});
inline const Visit v4 = visit("v4", VisitStage::billing, {});
inline const Visit v5 = visit("v5", VisitStage::billing, {CartLine{c1, 1, {}}}, "m1", "pet2");

inline StoreSnapshotPtr snapshot() {
    auto data = std::make_shared<StoreSnapshot>();
    data->products = {p1, p2, g1, c1, d1, d2};
    data->customers = {m1, m2};
    data->pets = {pet1, pet2};
    data->visits = {v1, v2, v3, v4, v5};
    SaleOrder billed;
    billed.id = QStringLiteral("EXP-100");
    billed.visitId = QStringLiteral("v3");
    data->orders = {billed};
    return data;
}

} // namespace store_data

class StoreViewModelTest : public ::testing::Test {
protected:
    static inline const StoreIdentity kStore{QStringLiteral("EXP-STORE-1"), QStringLiteral("EXP-M-1"),
                                              QStringLiteral("体验门店"), QString(), true};

    static SessionPtr sessionOf(SessionMode mode) {
        return std::make_shared<const Session>(
            mode, OperatorIdentity{QStringLiteral("OP-7"), QStringLiteral("宋小米"), QStringLiteral("门店员工")},
            QList<StoreIdentity>{kStore}, QSet<QString>{QStringLiteral("experience")});
    }

    // A view model of the mode, its first load ended with the store data.
    StoreViewModel* make(SessionMode mode = SessionMode::experience) {
        shop->next = store_data::snapshot();
        auto* model = new StoreViewModel(mode == SessionMode::experience ? shop : nullptr, shop, sessionOf(mode),
                                         kStore, clock);
        testing_support::runTask(model->initialize());
        QObject::connect(model, &StoreViewModel::changed, model, [this] { ++changes; });
        return model;
    }

    void SetUp() override { vm = make(); }
    void TearDown() override {
        delete vm.data();
        delete live.data();
    }

    static std::string text(const std::optional<QString>& value) { return value ? value->toStdString() : "-"; }
    static std::string text(const QString& value) { return value.toStdString(); }
    std::string message() const { return text(vm->message()); }

    // The cart as "p1×2 c1×1L" (L: a locked line).
    static std::string cartOf(const StoreViewModel& model) {
        QStringList lines;
        for (const CartLine& line : model.cart()) {
            lines << line.product.id + QStringLiteral("×") + QString::number(line.quantity) +
                         (line.sourceRef ? QStringLiteral("L") : QString());
        }
        return lines.join(' ').toStdString();
    }

    std::shared_ptr<FakeShop> shop = std::make_shared<FakeShop>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    QPointer<StoreViewModel> vm;
    QPointer<StoreViewModel> live;
    int changes = 0;
};
