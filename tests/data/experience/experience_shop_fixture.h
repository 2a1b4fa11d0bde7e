/*
 * Gives each test its own shop on a clock the test can move, so results that depend on the time
 * can be repeated. The lookup helpers load the shop again on each call and search the result by
 * id, so they show the state after the latest command. The bill helpers fill a request from such
 * lookups and quote it last, and the settle helpers run it to an order or to a failure text.
 */
#pragma once

#include "domain/failure_text.h"

#include "core/foundation/clock.h"
#include "data/repositories/experience_shop_repository.h"
#include "data/repositories/experience_shop_texts.h"
#include "domain/usecases/bill_rules.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>

// A fresh experience shop on a clock that stands at 08:00 of a fixed day, with helpers that read
// its snapshot and build the requests the store view model would send.
class ExperienceShopTest : public ::testing::Test {
  protected:
    static QDateTime today(int hour, int minute, int second = 0) {
        return QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second));
    }

    // Declared before the shop, because members are initialised in declaration order and the
    // shop's constructor takes this pointer. Moving this clock in a test moves the time used by
    // the bill helpers as well.
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(today(8, 0));
    std::shared_ptr<ExperienceShopRepository> shop = std::make_shared<ExperienceShopRepository>(clock);

    static StoreIdentity experienceStore() { return ExperienceShopRepository::session()->stores().first(); }

    StoreSnapshotPtr snapshot() { return testing_support::runTask(shop->load(experienceStore())); }

    // The first match wins. An unknown id records a test failure but does not stop the test: a
    // default record comes back, so later expectations on it may fail too and only the first
    // message tells the cause.
    template <typename Record> static Record byId(const QList<Record>& list, const QString& id) {
        for (const Record& record : list) {
            if (record.id == id) {
                return record;
            }
        }
        ADD_FAILURE() << "no record " << id.toStdString();
        return {};
    }
    // These load anew on each call, so a call before a command and one after it can differ. To
    // compare states, hold one snapshot and search it with byId.
    Product product(const char* id) { return byId(snapshot()->products, QString::fromLatin1(id)); }
    Visit visit(const char* id) { return byId(snapshot()->visits, QString::fromLatin1(id)); }
    Customer customer(const char* id) { return byId(snapshot()->customers, QString::fromLatin1(id)); }
    Pet pet(const char* id) { return byId(snapshot()->pets, QString::fromLatin1(id)); }
    StaffMember staff(const char* id) { return byId(snapshot()->staff, QString::fromLatin1(id)); }
    PharmacyTask task(const char* id) { return byId(snapshot()->pharmacyTasks, QString::fromLatin1(id)); }
    SaleOrder order(const QString& id) { return byId(snapshot()->orders, id); }

    // A bill of free lines, quoted now.
    SettleRequest retailBill(std::initializer_list<std::pair<const char*, int>> lines,
                             std::optional<Customer> buyer = std::nullopt,
                             QString method = QStringLiteral("微信"),
                             QString operationId = QStringLiteral("EXP-OP-1")) {
        SettleRequest request;
        // Each line takes the product as it is loaded at that moment, and an id listed twice gives
        // two lines.
        for (const auto& [id, quantity] : lines) {
            request.lines.append(CartLine{product(id), quantity, std::nullopt});
        }
        request.customer = std::move(buyer);
        request.paymentMethod = std::move(method);
        request.operationId = std::move(operationId);
        // Quoted after the lines and the customer are set, since the quote is worked out from
        // them. A test that alters either afterwards keeps the old quote.
        request.quote = experienceQuote(request.lines, request.customer, request.pet, clock->now());
        return request;
    }

    // The bill of a visit's confirmed charges, as bringing the visit to the cashier makes it.
    SettleRequest visitBill(const char* visitId, QString method = QStringLiteral("微信"),
                            QString operationId = QStringLiteral("EXP-OP-V")) {
        // Read once, so the owner, the pet and the charges all come from the same state of the
        // visit.
        const Visit source = visit(visitId);
        SettleRequest request;
        request.customer = byId(snapshot()->customers, source.customerId);
        request.pet = byId(snapshot()->pets, source.petId);
        request.lines = source.charges;
        request.sourceVisitId = source.id;
        request.paymentMethod = std::move(method);
        request.operationId = std::move(operationId);
        request.quote = experienceQuote(request.lines, request.customer, request.pet, clock->now());
        return request;
    }

    SaleOrder settle(SettleRequest request) {
        return testing_support::runTask(shop->settle(std::move(request)));
    }
    QString settleFailure(SettleRequest request) {
        return testing_support::failureOf(shop->settle(std::move(request))).message();
    }
};
