#include "presentation/shell/store_fixture.h"

#include "core/foundation/money.h"
#include "data/repositories/experience_shop_repository.h"
#include "domain/usecases/bill_rules.h"

#include <QCoreApplication>

#include <functional>

using namespace testing_support;
using namespace store_data;

namespace {

// The method as passed to settle(). A bill carries its label with 体验 in front, as 现金 becomes 体验现金
// in the last test.
const QString kWeChat = QStringLiteral("微信");

// An experience bill of the snapshot.
SaleOrder bill(const char* label, qint64 pay, qint64 refund, QList<CartLine> lines = {}) {
    // The id stays unset: the totals tested with these bills work from the label, the two prices
    // and the lines. A bill without lines still counts in the payment totals but adds nothing to
    // the category totals.
    SaleOrder order;
    order.paymentLabel = QString::fromUtf8(label);
    order.payPrice = pay;
    order.refundPrice = refund;
    order.lines = std::move(lines);
    return order;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The cart rules

TEST_F(StoreViewModelTest, CartRules) {
    // One row of the table: the steps run on a fresh view model, then the cart and the message
    // must both match. Checking both catches a refusal that reports correctly but has already
    // changed the cart.
    struct Case {
        const char* what;
        std::function<void(StoreViewModel&)> steps;
        // The cart as cartOf() prints it: id×quantity for each line in cart order, with L after a
        // locked line. An empty string is an empty cart.
        const char* cart;
        QString message; // "-": none
    };
    const QString none = QStringLiteral("-");
    // Repeats a step to reach a stock or quantity limit. Rows that use it capture it by reference,
    // so it must outlive the loop that runs them.
    const auto times = [](int count, const std::function<void()>& step) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    };
    const std::vector<Case> cases{
        {"the same product twice is one line", [](StoreViewModel& m) { m.add(p1); m.add(p1); }, "p1×2", none},
        {"stock 3 stops the fourth add",
         [&](StoreViewModel& m) { times(4, [&] { m.add(p1); }); }, "p1×3", StoreText::kStockOrLimit},
        {"stock 3 refuses +1 on a full line",
         [&](StoreViewModel& m) {
             // Three adds use up the stock of 3, so the step to 4 is refused. changeQuantity()
             // reports this with a different text than add() does.
             times(3, [&] { m.add(p1); });
             m.changeQuantity(0, 1);
         },
         "p1×3", StoreText::kStockShort},
        {"a service without stock stops at 999",
         [&](StoreViewModel& m) {
             // A service line needs both customer and pet, so without this the adds would be
             // refused for that reason and the limit never reached. Of the 1000 adds, 999 succeed
             // and the last is refused.
             m.selectCustomer(m1, pet1);
             times(1000, [&] { m.add(g1); });
         },
         "g1×999", StoreText::kStockOrLimit},
        {"changeQuantity beyond 999 is refused",
         [](StoreViewModel& m) {
             m.add(p2);
             // The second argument is a delta, not a new quantity: 1 + 999 = 1000. The change is
             // refused as a whole and the line stays at 1 instead of being raised to a limit.
             m.changeQuantity(0, 999);
         },
         "p2×1", StoreText::kStockShort},
        {"a service needs customer and pet", [](StoreViewModel& m) { m.add(g1); }, "", StoreText::kServiceNeedsOwnerAndPet},
        {"a customer alone is not enough",
         [](StoreViewModel& m) {
             m.selectCustomer(m1, std::nullopt);
             m.add(g1);
         },
         "", StoreText::kServiceNeedsOwnerAndPet},
        {"clinic charges are never added by hand",
         [](StoreViewModel& m) {
             // With customer and pet bound, the owner rule cannot be the cause, so the refusal
             // must come from the kind of item.
             m.selectCustomer(m1, pet1);
             m.add(c1);
         },
         "", StoreText::kMedicalFromSource},
        {"minus the quantity removes the line",
         [](StoreViewModel& m) {
             m.add(p2);
             m.add(p2);
             m.add(p1);
             m.changeQuantity(0, -2);
         },
         "p1×1", none},
        {"a larger negative delta removes it too",
         [](StoreViewModel& m) {
             m.add(p2);
             // 1 - 5 = -4: a result below zero counts as removal, not as an error, and no negative
             // quantity remains.
             m.changeQuantity(0, -5);
         },
         "", none},
        {"an index outside the cart does nothing",
         [](StoreViewModel& m) {
             m.add(p2);
             // One index lies past the end and one before the start. Both calls must return before
             // touching a line, and neither leaves a message.
             m.changeQuantity(3, 1);
             m.removeLine(-1);
         },
         "p2×1", none},
        {"removing a free line", [](StoreViewModel& m) {
             m.add(p2);
             m.add(p1);
             m.removeLine(0);
         },
         "p1×1", none},
        {"a locked line of the product counts against its stock",
         [&](StoreViewModel& m) {
             // The visit brings one locked p1. With a stock of 3 that leaves room for two free
             // ones, so the third add is refused. Free units get a line of their own, since the
             // locked line may not grow.
             m.bringVisitToCashier(v1);
             times(3, [&] { m.add(p1); });
         },
         "c1×1L p1×1L p1×2", StoreText::kStockOrLimit},
        {"a locked line keeps its quantity",
         [](StoreViewModel& m) {
             m.bringVisitToCashier(v1);
             m.changeQuantity(1, -1);
         },
         "c1×1L p1×1L", StoreText::kLockedQuantity},
        {"a locked line cannot be removed",
         [](StoreViewModel& m) {
             m.bringVisitToCashier(v1);
             m.removeLine(0);
         },
         "c1×1L p1×1L", StoreText::kLockedRemoval},
        {"a visit not yet at billing", [](StoreViewModel& m) { m.bringVisitToCashier(v2); }, "", StoreText::kVisitNotBilling},
        {"a visit over a filled cart",
         [](StoreViewModel& m) {
             // A visit is not merged into a cart that already has lines. The filled cart stays as
             // it was and has to be held first.
             m.add(p2);
             m.bringVisitToCashier(v1);
         },
         "p2×1", StoreText::kHoldBeforeVisit},
        {"a visit billed already, on an empty cart", [](StoreViewModel& m) { m.bringVisitToCashier(v3); }, "",
         StoreText::kVisitAlreadyBilled},
        {"a visit without confirmed charges", [](StoreViewModel& m) { m.bringVisitToCashier(v4); }, "",
         StoreText::kNoConfirmedCharges},
        {"a visit whose pet is not the customer's", [](StoreViewModel& m) { m.bringVisitToCashier(v5); }, "",
         StoreText::kOwnerOrPetMissing},
        {"a barcode with blanks around it",
         [](StoreViewModel& m) { EXPECT_TRUE(m.addBarcode(QStringLiteral(" 690002\t"))); }, "p2×1", none},
        {"a barcode of two products",
         [](StoreViewModel& m) { EXPECT_FALSE(m.addBarcode(QStringLiteral("DUP"))); }, "",
         StoreText::kNoUniqueBarcode},
        {"a barcode of a consultation",
         [](StoreViewModel& m) { EXPECT_FALSE(m.addBarcode(QStringLiteral("C001"))); }, "",
         StoreText::kNoUniqueBarcode},
        {"a barcode whose add is refused keeps the refusal",
         [&](StoreViewModel& m) {
             // Three scans fill the stock. The fourth finds the product but cannot add it, so it
             // returns false with the message of add(), not the one for an unknown or ambiguous
             // barcode.
             times(3, [&] { EXPECT_TRUE(m.addBarcode(QStringLiteral("690001"))); });
             EXPECT_FALSE(m.addBarcode(QStringLiteral("690001")));
         },
         "p1×3", StoreText::kStockOrLimit},
        {"clearing drops locked lines too",
         [](StoreViewModel& m) {
             // removeLine() refuses locked lines one by one, but clearing the whole cart is
             // allowed and gives up the visit's bill with it.
             m.bringVisitToCashier(v1);
             m.clearCart();
         },
         "", none},
        {"holding an empty cart", [](StoreViewModel& m) { m.holdCart(); }, "", StoreText::kHoldEmpty},
        {"restoring over a filled cart",
         [](StoreViewModel& m) {
             // Holding empties the cart, and adding p1 fills it again. The restore is then refused
             // rather than merged or swapped, so the p1 line is not lost.
             m.add(p2);
             m.holdCart();
             m.add(p1);
             m.restore(m.held().first());
         },
         "p1×1", StoreText::kRestoreOverCart},
        {"unbinding both on a retail cart",
         [](StoreViewModel& m) {
             m.selectCustomer(m1, pet1);
             m.add(p2);
             // A retail line does not depend on an owner, so both can be unbound while it stays in
             // the cart.
             m.selectCustomer(std::nullopt, std::nullopt);
             EXPECT_FALSE(m.customer().has_value() || m.pet().has_value());
         },
         "p2×1", none},
        {"a grooming line keeps customer and pet",
         [](StoreViewModel& m) {
             m.selectCustomer(m1, pet1);
             m.add(g1);
             // The grooming line was accepted because both were bound. Unbinding them now would
             // leave a line that could not have been added, so the change is refused.
             m.selectCustomer(std::nullopt, std::nullopt);
         },
         "g1×1", StoreText::kKeepOwnerAndPet},
        {"a pet of another owner", [](StoreViewModel& m) { m.selectCustomer(m1, pet2); }, "", StoreText::kPetOwnerMismatch},
        {"a pet without a customer", [](StoreViewModel& m) { m.selectCustomer(std::nullopt, pet1); }, "",
         StoreText::kPetOwnerMismatch},
        {"a visit's bill keeps its customer and pet",
         [](StoreViewModel& m) {
             m.bringVisitToCashier(v1);
             // Even the pair that the visit itself bound is refused: while the cart comes from a
             // visit, the choice is closed, whatever the new value is.
             m.selectCustomer(m1, pet1);
         },
         "c1×1L p1×1L", StoreText::kSourceOwnerFixed},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Each row needs a view model of its own, since cart, customer, pet, held carts and
        // message would otherwise carry over from the row before.
        delete vm.data();
        vm = make();
        testCase.steps(*vm);
        EXPECT_EQ(cartOf(*vm), testCase.cart);
        EXPECT_EQ(message(), testCase.message.toStdString());
    }
}

TEST_F(StoreViewModelTest, BringingAVisitBindsItsOwnerAndShowsTheCashier) {
    // A new view model opens on the cashier, so it is moved away first. Otherwise the module check
    // below would pass even if the visit did not switch it.
    vm->navigate(ModuleKey::reception);
    vm->bringVisitToCashier(v1);

    EXPECT_EQ(cartOf(*vm), "c1×1L p1×1L");
    EXPECT_EQ(vm->cart().first().sourceRef, QStringLiteral("v1"));
    EXPECT_EQ(vm->sourceVisitId(), QStringLiteral("v1"));
    EXPECT_EQ(vm->customer()->id, QStringLiteral("m1"));
    EXPECT_EQ(vm->pet()->id, QStringLiteral("pet1"));
    EXPECT_EQ(vm->module(), ModuleKey::cashier);
    EXPECT_EQ(vm->units(), 2);
    // Amounts are in fen. Both the clinic charge and p1 cost 1000, so one of each gives 2000.
    EXPECT_EQ(vm->subtotal(), 2000);

    // Clearing ends the link to the visit, so a later bill is not settled as that visit's.
    vm->clearCart();
    EXPECT_FALSE(vm->sourceVisitId().has_value());
    EXPECT_EQ(vm->customer()->id, QStringLiteral("m1")) << "customer and pet stay bound";
}

TEST_F(StoreViewModelTest, HeldCartsKeepTheirOwnersAndComeBackOnce) {
    vm->selectCustomer(m1, pet1);
    vm->add(g1);
    vm->holdCart();
    EXPECT_EQ(message(), StoreText::kHeld.toStdString());
    EXPECT_EQ(cartOf(*vm), "");
    EXPECT_EQ(vm->customer()->id, QStringLiteral("m1")) << "customer and pet stay bound";

    // Two holds under a clock that stands still still get two ids, each above the last.
    vm->selectCustomer(m2, pet2);
    vm->add(p2);
    vm->holdCart();
    const QList<HeldCart> held = vm->held();
    ASSERT_EQ(held.size(), 2);
    // The id is the clock's milliseconds times 1000. When that would not be above the last id, the
    // last one plus 1 is used, which is why the second hold ends one higher.
    const qint64 clockMicros = clock->now().toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(held.at(0).id, QStringLiteral("H-%1").arg(clockMicros));
    EXPECT_EQ(held.at(1).id, QStringLiteral("H-%1").arg(clockMicros + 1));
    EXPECT_EQ(held.at(0).heldAt, clock->now());

    // m2 and pet2 are bound at this point. Restoring must replace them with the pair stored in the
    // held cart, or the grooming line would be billed to the wrong customer.
    vm->restore(held.at(0));
    EXPECT_EQ(cartOf(*vm), "g1×1");
    EXPECT_EQ(vm->customer()->id, QStringLiteral("m1"));
    EXPECT_EQ(vm->pet()->id, QStringLiteral("pet1"));
    ASSERT_EQ(vm->held().size(), 1) << "only the restored cart leaves the list";
    EXPECT_EQ(vm->held().first().id, held.at(1).id);
}

TEST_F(StoreViewModelTest, AQuoteKeepsItsOperationIdUntilTheCartChanges) {
    vm->selectCustomer(m1, std::nullopt);
    vm->add(p2);
    ASSERT_TRUE(vm->prepareQuote());
    const QuotedBill first = *vm->quote();
    // One p2 costs 2500, and the discount of 125 is 5% of it. The customer is bound without a pet,
    // which is enough for the discount.
    EXPECT_EQ(first.subtotal, 2500);
    EXPECT_EQ(first.discount, 125) << "the member discount of a line that earns it";
    EXPECT_EQ(first.expiresAt, clock->now().addSecs(300));
    const QString operationId = *vm->operationId();
    EXPECT_EQ(operationId, QStringLiteral("EXP-OP-%1").arg(clock->now().toMSecsSinceEpoch() * 1000));

    // Quoting the same cart later moves the expiry but keeps the settlement's key.
    clock->advanceSeconds(400);
    ASSERT_TRUE(vm->prepareQuote());
    EXPECT_EQ(vm->quote()->expiresAt, clock->now().addSecs(300));
    EXPECT_EQ(vm->operationId(), operationId);

    // Any change of the cart or its customer drops both; settling then asks for a new check.
    const std::vector<std::function<void()>> changes{
        [this] { vm->add(p2); },
        [this] { vm->changeQuantity(0, -1); },
        [this] { vm->selectCustomer(std::nullopt, std::nullopt); },
        [this] { vm->clearCart(); },
    };
    // The set already holds the id from before the loop. Four rounds add one each, so 5 distinct
    // ids are expected; a repeated id would make the set smaller.
    QSet<QString> keys{operationId};
    for (const auto& change : changes) {
        // Adding here ensures the round starts from a changed cart, so prepareQuote() must give a
        // new id. The change that follows is then checked against a fresh quote.
        vm->add(p2);
        ASSERT_TRUE(vm->prepareQuote());
        keys.insert(*vm->operationId());
        change();
        EXPECT_FALSE(vm->quote().has_value() || vm->operationId().has_value());
    }
    EXPECT_EQ(keys.size(), 5) << "carts quoted within one clock tick still get keys of their own";
    // The cart has a line but no quote, so settling is refused before a request reaches the shop.
    vm->add(p2);
    EXPECT_FALSE(runTask(vm->settle(kWeChat)).has_value());
    EXPECT_EQ(message(), StoreText::kRecheckBill.toStdString());
    EXPECT_TRUE(shop->settles.empty());
}

TEST_F(StoreViewModelTest, AQuoteThatCannotBeMadeIsARefusal) {
    EXPECT_FALSE(vm->prepareQuote());
    EXPECT_EQ(message(), kCartEmpty.toStdString());
    EXPECT_FALSE(vm->operationId().has_value());

    // The live cart is empty too, yet the message is about live mode and not about the empty cart,
    // so the mode is checked first.
    live = make(SessionMode::live);
    EXPECT_FALSE(live->prepareQuote());
    EXPECT_EQ(text(live->message()), StoreText::kLiveQuote.toStdString());
    live->add(p2);
    EXPECT_EQ(text(live->message()), StoreText::kLiveCashier.toStdString());
    EXPECT_TRUE(live->cart().isEmpty());
    EXPECT_FALSE(live->addBarcode(QStringLiteral("690002")));
    EXPECT_EQ(text(live->message()), StoreText::kLiveCashier.toStdString());
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(StoreViewModelTest, ASettlementPressedTwiceRunsOnce) {
    vm->selectCustomer(m1, pet1);
    vm->bringVisitToCashier(v1);
    vm->selectCustomer(m1, pet1); // refused: the visit's owner stays
    // The refused selection above left a message. It is cleared so that the "-" expected after the
    // second press shows that the press itself added none.
    vm->clearMessage();
    ASSERT_TRUE(vm->prepareQuote());
    // The shop now keeps the command pending at a gate, which leaves the view model busy for as
    // long as the test needs.
    shop->holdCommands = true;
    // A distinct snapshot object, compared by pointer later, tells a real reload from the old
    // snapshot still being in place.
    shop->next = std::make_shared<StoreSnapshot>();

    // The task starts at once and runs up to its first wait, so the request is already recorded
    // and busy() is set when the call returns.
    QCoro::Task<std::optional<SaleOrder>> first = vm->settle(QStringLiteral("现金"));
    EXPECT_TRUE(vm->busy());
    EXPECT_FALSE(runTask(vm->settle(QStringLiteral("现金"))).has_value());
    EXPECT_EQ(shop->settles.size(), 1u);
    EXPECT_EQ(message(), "-") << "the second press is dropped silently";

    // While the command runs the cart cannot be edited.
    vm->add(p2);
    EXPECT_EQ(message(), StoreText::kBusy.toStdString());
    EXPECT_EQ(cartOf(*vm), "c1×1L p1×1L");

    const SettleRequest& sent = shop->settles.front();
    EXPECT_EQ(sent.paymentMethod, QStringLiteral("现金"));
    // The request carries the id of the quote, not a new one made at settling. It is compared now
    // because success clears the id from the view model.
    EXPECT_EQ(sent.operationId, *vm->operationId());
    EXPECT_EQ(sent.sourceVisitId, QStringLiteral("v1"));
    EXPECT_EQ(sent.customer->id, QStringLiteral("m1"));
    EXPECT_EQ(sent.lines.size(), 2);

    shop->commandGates.front()->resolve({});
    const std::optional<SaleOrder> order = runTask(std::move(first));
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->id, QStringLiteral("EXP-101"));
    EXPECT_FALSE(vm->busy());
    EXPECT_EQ(cartOf(*vm), "");
    EXPECT_FALSE(vm->quote() || vm->operationId() || vm->sourceVisitId());
    EXPECT_EQ(vm->customer()->id, QStringLiteral("m1"));
    EXPECT_EQ(message(), StoreText::kSettled.toStdString());
    EXPECT_EQ(vm->snapshot(), shop->next) << "the snapshot is read again after the command";
    EXPECT_FALSE(shop->loadDays.back().has_value()) << "a reload after a command names no day";
}

TEST_F(StoreViewModelTest, CommandFailuresBecomeTheMessage) {
    struct Case {
        const char* what;
        std::exception_ptr failure;
        QString message;
    };
    // An AppFailure carries text meant for the user and is shown as it is. Other exceptions are
    // replaced by a general text, so "boom" must not appear.
    const std::vector<Case> cases{
        {"a refusal of the shop", std::make_exception_ptr(AppFailure(QStringLiteral("该订单已退款。"))),
         QStringLiteral("该订单已退款。")},
        {"any other error", std::make_exception_ptr(std::runtime_error("boom")), kGenericFailureText},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        shop->commandFailure = testCase.failure;
        EXPECT_FALSE(runTask(vm->refund(SaleOrder{QStringLiteral("EXP-100")})));
        EXPECT_EQ(message(), testCase.message.toStdString());
        EXPECT_FALSE(vm->busy());

        vm->add(p2);
        ASSERT_TRUE(vm->prepareQuote());
        EXPECT_FALSE(runTask(vm->settle(kWeChat)).has_value());
        EXPECT_EQ(message(), testCase.message.toStdString());
        EXPECT_EQ(cartOf(*vm), "p2×1") << "the cart stays for another try";
        // The operation id survives the failure along with the cart, so another try is sent under
        // the same key.
        EXPECT_TRUE(vm->operationId().has_value());
        // Empties the cart for the next row, which expects exactly one p2 after its own add.
        vm->clearCart();
    }

    // A reload that fails after a command went through.
    shop->commandFailure = nullptr;
    shop->loadFailure = std::make_exception_ptr(AppFailure(QStringLiteral("体验数据与当前门店不匹配。")));
    EXPECT_FALSE(runTask(vm->completeFollowUp(FollowUp{QStringLiteral("F-1")}, QStringLiteral("已回访"))));
    EXPECT_EQ(message(), "体验数据与当前门店不匹配。");
    EXPECT_FALSE(vm->busy());
}

TEST_F(StoreViewModelTest, CommandsPassWhatTheShopNeeds) {
    // Dispensing depends on the role, so it is set first; the request then carries this role along
    // with the operator's id.
    vm->setExperienceRole(StoreText::kPharmacistRole);
    EXPECT_TRUE(vm->canDispense());
    PharmacyTask task;
    task.id = QStringLiteral("EXP-RX-1");
    EXPECT_TRUE(runTask(vm->dispense(task, QStringLiteral("EXP-RX-001"), QStringLiteral("B-1"), 2)));
    ASSERT_EQ(shop->dispenses.size(), 1u);
    const DispenseRequest& request = shop->dispenses.front();
    EXPECT_EQ(request.operatorId, QStringLiteral("OP-7"));
    EXPECT_EQ(request.role, StoreText::kPharmacistRole);
    EXPECT_EQ(request.taskId, QStringLiteral("EXP-RX-1"));
    EXPECT_EQ(request.quantity, 2);

    EXPECT_TRUE(runTask(vm->transition(v2, VisitStage::waiting)));
    EXPECT_TRUE(runTask(vm->refund(SaleOrder{QStringLiteral("EXP-100")})));
    EXPECT_EQ(shop->refunds, std::vector<QString>{QStringLiteral("EXP-100")});
}

TEST_F(StoreViewModelTest, LiveModeRunsNoCommands) {
    live = make(SessionMode::live);
    EXPECT_FALSE(runTask(live->refund(SaleOrder{QStringLiteral("T-1")})));
    EXPECT_EQ(text(live->message()), StoreText::kNotOpen.toStdString());
    // Live mode cannot make a quote, so settling stops at the missing quote with the same text as
    // an unquoted experience cart.
    EXPECT_FALSE(runTask(live->settle(kWeChat)).has_value());
    EXPECT_EQ(text(live->message()), StoreText::kRecheckBill.toStdString());
    // The change of role is ignored in live mode: the role stays at the front desk, and with it
    // dispensing stays closed.
    live->setExperienceRole(StoreText::kPharmacistRole);
    EXPECT_EQ(live->experienceRole(), StoreText::kFrontDeskRole);
    EXPECT_FALSE(live->canDispense());
    EXPECT_TRUE(shop->refunds.empty());
}

// Settled: a load started while a command runs owns the snapshot, but the command's success is
// still reported and `busy` is cleared.
TEST_F(StoreViewModelTest, ACommandOvertakenByAReloadStillEndsAndReportsSuccess) {
    vm->add(p2);
    ASSERT_TRUE(vm->prepareQuote());
    shop->holdCommands = true;
    QCoro::Task<std::optional<SaleOrder>> settling = vm->settle(kWeChat);

    // Three snapshot objects are in play: the first one, this newer one, and the one set below for
    // after the command. Comparing pointers shows which of them the view model ends up with.
    const auto newer = std::make_shared<StoreSnapshot>();
    shop->next = newer;
    runTask(vm->initialize());
    EXPECT_EQ(vm->snapshot(), newer);
    // Finishing the load must not clear the flag of the command that is still pending.
    EXPECT_TRUE(vm->busy());

    shop->next = std::make_shared<StoreSnapshot>();
    shop->commandGates.front()->resolve({});
    const std::optional<SaleOrder> order = runTask(std::move(settling));
    EXPECT_TRUE(order.has_value());
    EXPECT_FALSE(vm->busy());
    EXPECT_EQ(vm->snapshot(), newer) << "the newer load owns the snapshot";
    EXPECT_EQ(cartOf(*vm), "");
    EXPECT_EQ(message(), StoreText::kSettled.toStdString());
}

TEST_F(StoreViewModelTest, DisposalDuringACommandTouchesNothing) {
    vm->add(p2);
    ASSERT_TRUE(vm->prepareQuote());
    shop->holdCommands = true;
    QCoro::Task<std::optional<SaleOrder>> settling = vm->settle(kWeChat);
    // The counter is read while the command is pending, so notifications sent on the way here do
    // not count.
    const int before = changes;

    vm->dispose();
    vm->navigate(ModuleKey::orders);
    EXPECT_EQ(changes, before) << "no notification after disposal";
    // Deferred deletion waits for an event loop, so the event is delivered by hand. The command
    // then resumes after its view model is gone and must not touch any of its members.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vm.isNull()) << "disposal deletes the view model later";

    shop->commandGates.front()->resolve({});
    EXPECT_TRUE(runTask(std::move(settling)).has_value()) << "the bill was made: it is reported";
    EXPECT_EQ(changes, before);
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(StoreViewModelTest, LoadsReplaceTheSnapshotOrKeepItWithTheirFailure) {
    // Kept to show that a failed load leaves the same snapshot object on screen, not a copy or an
    // empty one.
    const StoreSnapshotPtr first = vm->snapshot();
    EXPECT_FALSE(vm->loading());

    shop->loadFailure = std::make_exception_ptr(AppFailure(QStringLiteral("连接主站超时，请检查网络后重试。")));
    runTask(vm->initialize());
    EXPECT_EQ(text(vm->loadError()), "连接主站超时，请检查网络后重试。");
    EXPECT_EQ(vm->snapshot(), first);
    EXPECT_FALSE(vm->loading());

    // As with commands, an error that is not an AppFailure is shown as the general text, not as
    // "platform".
    shop->loadFailure = std::make_exception_ptr(std::logic_error("platform"));
    runTask(vm->initialize());
    EXPECT_EQ(text(vm->loadError()), kGenericFailureText.toStdString());

    shop->loadFailure = nullptr;
    shop->holdLoads = true;
    QCoro::Task<void> loading = vm->initialize();
    EXPECT_TRUE(vm->loading());
    EXPECT_FALSE(vm->loadError().has_value()) << "a new load clears the last failure";
    shop->loadGates.front()->resolve({});
    runTask(std::move(loading));
    EXPECT_FALSE(vm->loading());
    // A load started by initialize() names the appointment day, unlike the reload after a command,
    // which names none.
    EXPECT_EQ(shop->loadDays.back(), QStringLiteral("2026-03-02"));
}

TEST_F(StoreViewModelTest, ALoadOvertakenByANewerOneIsDropped) {
    shop->holdLoads = true;
    const auto older = std::make_shared<StoreSnapshot>();
    const auto newer = std::make_shared<StoreSnapshot>();
    shop->next = older;
    QCoro::Task<void> first = vm->initialize();
    shop->next = newer;
    QCoro::Task<void> second = vm->initialize();

    // Gates stand in the order of the calls, so index 1 is the newer load. It finishes first, and
    // the older one is let go only afterwards.
    shop->loadGates.at(1)->resolve({});
    runTask(std::move(second));
    EXPECT_EQ(vm->snapshot(), newer);
    EXPECT_FALSE(vm->loading());
    const int after = changes;

    shop->loadGates.at(0)->resolve({});
    runTask(std::move(first));
    EXPECT_EQ(vm->snapshot(), newer);
    EXPECT_EQ(changes, after) << "the stale result changes nothing";
}

TEST_F(StoreViewModelTest, AStoreSwitchDropsTheLoadOfTheOldStore) {
    shop->holdLoads = true;
    shop->next = std::make_shared<StoreSnapshot>();
    QCoro::Task<void> oldLoad = vm->initialize();
    const int before = changes;

    // The switch disposes the old view model and makes a new one.
    vm->dispose();
    shop->holdLoads = false;
    live = make(SessionMode::live);
    // The new store's snapshot is remembered before the old load is released, so a late result
    // that leaked across would show as a changed pointer.
    const StoreSnapshotPtr current = live->snapshot();

    shop->loadGates.front()->resolve({});
    runTask(std::move(oldLoad));
    EXPECT_EQ(changes, before) << "the disposed view model said nothing";
    EXPECT_EQ(live->snapshot(), current);
    EXPECT_TRUE(vm.isNull());
}

// ---------------------------------------------------------------------------------------------
// Reception and appointment view

TEST_F(StoreViewModelTest, TheAppointmentDayAndTheFocusedVisit) {
    live = make(SessionMode::live);
    // Making the live view model may already have loaded, so loads are counted from here.
    const std::size_t loads = shop->loadDays.size();
    runTask(live->openHospitalVisit(QStringLiteral("2026-03-05"), QStringLiteral("V-9")));
    EXPECT_EQ(live->focusedVisitId(), QStringLiteral("V-9"));
    EXPECT_EQ(live->module(), ModuleKey::reception);
    EXPECT_EQ(dayKey(live->appointmentDay()), QStringLiteral("2026-03-05"));
    ASSERT_EQ(shop->loadDays.size(), loads + 1);
    EXPECT_EQ(shop->loadDays.back(), QStringLiteral("2026-03-05"));

    // Another time of the same day keeps the focus; another day drops it. Live mode reloads.
    runTask(live->setAppointmentDay(QDateTime(QDate(2026, 3, 5), QTime(18, 30))));
    EXPECT_EQ(live->focusedVisitId(), QStringLiteral("V-9"));
    runTask(live->setAppointmentDay(QDateTime(QDate(2026, 3, 6), QTime(8, 0))));
    EXPECT_FALSE(live->focusedVisitId().has_value());
    EXPECT_EQ(shop->loadDays.back(), QStringLiteral("2026-03-06"));
    // Three loads since the start: opening the visit, the other time on the same day, and the new
    // day. The same-day change reloads too, although it keeps the focus.
    EXPECT_EQ(shop->loadDays.size(), loads + 3);

    // A day text that is not a date keeps the day.
    runTask(live->openHospitalVisit(QStringLiteral("03/07"), QStringLiteral("V-10")));
    EXPECT_EQ(dayKey(live->appointmentDay()), QStringLiteral("2026-03-06"));
    EXPECT_EQ(live->focusedVisitId(), QStringLiteral("V-10"));

    // The experience visits follow the day without a reload.
    const std::size_t experienceLoads = shop->loadDays.size();
    runTask(vm->setAppointmentDay(QDateTime(QDate(2026, 3, 3), QTime(9, 0))));
    EXPECT_EQ(shop->loadDays.size(), experienceLoads);
    EXPECT_TRUE(vm->dayVisits().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Derived values

TEST_F(StoreViewModelTest, DerivedValuesFollowTheSnapshot) {
    EXPECT_EQ(vm->categories(), (QStringList{"全部", "主粮", "零食", "美容"})) << "clinic kinds are left out";
    EXPECT_EQ(vm->visibleProducts().size(), 5);
    vm->selectCategory(QStringLiteral("主粮"));
    // The category chosen here stays in force for the searches below until it is set back to all.
    EXPECT_EQ(vm->visibleProducts().size(), 3);
    vm->setSearch(QStringLiteral("DUP"));
    EXPECT_EQ(vm->visibleProducts().size(), 2) << "the barcode matches";
    vm->setSearch(QStringLiteral("dup"));
    EXPECT_TRUE(vm->visibleProducts().isEmpty()) << "case-sensitive";
    vm->selectCategory(StoreText::kAllCategories);
    vm->setSearch(QStringLiteral("规格g1"));
    EXPECT_EQ(vm->visibleProducts().size(), 1) << "the spec matches";

    // The test edits a copy, so the fixture's own snapshot data stays unchanged.
    auto data = std::make_shared<StoreSnapshot>(*store_data::snapshot());
    Visit late = v2;
    late.id = QStringLiteral("late");
    late.time = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
    Visit tomorrow = v2;
    tomorrow.time = QDateTime(QDate(2026, 3, 3), QTime(8, 0));
    // The 08:00 visit is put last on purpose, so its first place in the result shows sorting by
    // time. The visit of 3 March must drop out.
    data->visits = {v1, tomorrow, late};
    // Paid: 3000 + 1000 + 500 = 4500; refunded: 1000; net: 3500. By payment, WeChat gets 3000 +
    // 500 = 3500 and cash 1000 - 1000 = 0. The labels keep the order in which the bills first name
    // them.
    data->orders = {bill("体验微信", 3000, 0, {CartLine{p2, 1, {}}, CartLine{g1, 1, {}}}),
                    bill("体验现金", 1000, 1000, {CartLine{p1, 1, {}}}),
                    bill("体验微信", 500, 0, {CartLine{c1, 2, {}}})};
    data->paidAmount = 4500;
    HospitalAppointment a1;
    a1.id = QStringLiteral("9001");
    a1.petName = QStringLiteral("团子");
    a1.status = QStringLiteral("CONFIRMED");
    HospitalAppointment a2 = a1;
    a2.id = QStringLiteral("9002");
    a2.petName = QStringLiteral("可乐");
    a2.status = QStringLiteral("CHECKED_IN");
    data->hospitalAppointments = {a1, a2};
    shop->next = data;
    runTask(vm->initialize());

    const QList<Visit> today = vm->dayVisits();
    ASSERT_EQ(today.size(), 2);
    EXPECT_EQ(today.at(0).id, QStringLiteral("late")) << "earliest first";
    EXPECT_EQ(vm->refundTotal(), 1000);
    EXPECT_EQ(vm->netAmount(), 3500);
    const auto payments = vm->experiencePaymentTotals();
    EXPECT_EQ(payments.keys(), (QStringList{"体验微信", "体验现金"}));
    EXPECT_EQ(*payments.value("体验微信"), 3500);
    EXPECT_EQ(*payments.value("体验现金"), 0);
    const auto kinds = vm->experienceCategoryTotals();
    EXPECT_EQ(kinds.keys(), (QStringList{"零售商品", "美容洗护", "诊疗项目"})) << "refunded bills left out";
    // Category totals use line price times quantity, not the amount paid: two c1 at 1000 give
    // 2000, although that bill was paid with 500.
    EXPECT_EQ(*kinds.value("诊疗项目"), 2000);

    vm->setHospitalAppointmentStatus(QStringLiteral("CHECKED_IN"));
    EXPECT_EQ(vm->visibleHospitalAppointments().size(), 1);
    // The status filter goes back to all before the query is tried. 团子 is CONFIRMED and would stay
    // hidden under CHECKED_IN.
    vm->setHospitalAppointmentStatus(StoreText::kAllStatuses);
    vm->setHospitalAppointmentQuery(QStringLiteral("  团子 "));
    EXPECT_EQ(vm->appointmentQuery(), QStringLiteral("团子"));
    ASSERT_EQ(vm->visibleHospitalAppointments().size(), 1);
    EXPECT_EQ(vm->visibleHospitalAppointments().first().id, QStringLiteral("9001"));

    // Live mode has no experience figures.
    live = make(SessionMode::live);
    shop->next = data;
    runTask(live->initialize());
    // The refund total comes from the same bills in both modes; the net amount and the two
    // breakdowns are left out in live mode.
    EXPECT_EQ(live->refundTotal(), 1000);
    EXPECT_FALSE(live->netAmount().has_value());
    EXPECT_TRUE(live->experiencePaymentTotals().isEmpty() && live->experienceCategoryTotals().isEmpty());

    // The empty snapshot: only "全部", no net amount.
    StoreViewModel fresh(shop, shop, sessionOf(SessionMode::experience), kStore, clock);
    EXPECT_TRUE(fresh.loading());
    EXPECT_EQ(fresh.categories(), QStringList{"全部"});
    EXPECT_FALSE(fresh.netAmount().has_value());
    EXPECT_EQ(fresh.module(), ModuleKey::cashier);
}

// ---------------------------------------------------------------------------------------------
// Over the experience shop itself

// Every figure summed from the cart or the snapshot's orders runs through checked arithmetic:
// past the ceiling of ¥100,000,000 it is refused (none), never a wrapped or absurd number.
TEST_F(StoreViewModelTest, FiguresPastTheCeilingAreRefused) {
    constexpr qint64 ceiling = kAmountCeilingFen;
    // At half the ceiling each, two units land exactly on the limit and three go past it.
    const Product dear = product("dear", ItemKind::retail, 9, "DEAR", "主粮", ceiling / 2);
    auto data = std::make_shared<StoreSnapshot>(*store_data::snapshot());
    data->products.append(dear);
    // WeChat sums to the ceiling plus 1 and is refused. Cash gives ceiling - ceiling = 0, which is
    // a valid figure. One refund alone would still fit, so the second refunded bill is there to
    // push the refund total to twice the ceiling; the net amount depends on it and is refused too.
    data->orders = {bill("体验微信", ceiling, 0, {CartLine{dear, 3, {}}}), bill("体验微信", 1, 0),
                    bill("体验现金", ceiling, ceiling), bill("体验支付宝", ceiling, ceiling)};
    data->paidAmount = ceiling;
    shop->next = data;
    runTask(vm->initialize());

    EXPECT_EQ(vm->refundTotal(), std::optional<qint64>());
    EXPECT_EQ(vm->netAmount(), std::optional<qint64>());
    // The outer dereference reaches the entry for the label, and the inner optional is its sum.
    // The label is still listed; just its amount is missing.
    EXPECT_EQ(*vm->experiencePaymentTotals().value("体验微信"), std::optional<qint64>()) << "ceiling + 1";
    EXPECT_EQ(*vm->experiencePaymentTotals().value("体验现金"), std::optional<qint64>(0));
    EXPECT_EQ(*vm->experienceCategoryTotals().value("零售商品"), std::optional<qint64>()) << "3 x half the ceiling";

    vm->add(dear);
    vm->add(dear);
    // The ceiling itself is still allowed; refusal starts above it. The third unit makes one and a
    // half ceilings, and the quote fails with the limit message.
    EXPECT_EQ(vm->subtotal(), std::optional<qint64>(ceiling));
    vm->add(dear);
    EXPECT_EQ(vm->subtotal(), std::optional<qint64>());
    EXPECT_FALSE(vm->prepareQuote());
    EXPECT_EQ(message(), kCartAmountPastLimit.toStdString());
}

TEST_F(StoreViewModelTest, SettlingAgainstTheExperienceShop) {
    // The same repository object is passed for both of the view model's shop parameters, so the
    // settlement and the reload after it work on the same data.
    auto experienceShop = std::make_shared<ExperienceShopRepository>(clock);
    const SessionPtr session = ExperienceShopRepository::session();
    StoreViewModel model(experienceShop, experienceShop, session, session->stores().first(), clock);
    runTask(model.initialize());
    ASSERT_FALSE(model.loadError().has_value());
    const qsizetype ordersBefore = model.snapshot()->orders.size();
    // Taken by value before the sale, so its stock can be compared with the reloaded product
    // afterwards.
    const Product food = model.visibleProducts().first();

    model.add(food);
    model.add(food);
    ASSERT_TRUE(model.prepareQuote());
    const std::optional<SaleOrder> order = runTask(model.settle(QStringLiteral("现金")));
    ASSERT_TRUE(order.has_value()) << text(model.message());
    EXPECT_EQ(order->paymentLabel, QStringLiteral("体验现金"));
    EXPECT_EQ(model.snapshot()->orders.size(), ordersBefore + 1);
    // The new bill is placed at the front of the list, not at the end.
    EXPECT_EQ(model.snapshot()->orders.first().id, order->id);
    const Product after = model.visibleProducts().first();
    // Stock is optional, as services have none. Both values are checked before they are read; the
    // two units sold must then be missing from the stock.
    ASSERT_TRUE(food.stock && after.stock);
    EXPECT_EQ(*after.stock, *food.stock - 2);
    EXPECT_TRUE(model.cart().isEmpty());
}
