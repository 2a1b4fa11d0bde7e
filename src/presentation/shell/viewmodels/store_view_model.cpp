/*
 * Holds the state of a store's screens (snapshot, cart, held carts, quote, filters, message) and
 * tells views about changes through a single changed() signal. Loads and commands are coroutines:
 * each copies what it needs, awaits, and touches the members again only if the object is still
 * alive and not disposed. A generation ticket decides whose snapshot is applied, and the busy flag
 * keeps the cart still while a command runs. A sale goes from the cart through prepareQuote() to
 * settle(); cart edits pass through cartChanged(), which drops the quote and so sends the sale
 * back to quoting.
 */
#include "presentation/shell/viewmodels/store_view_model.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/money.h"
#include "domain/usecases/bill_rules.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// A command that yields nothing, as one that yields "done".
QCoro::Task<bool> completed(QCoro::Task<void> command) {
    // The task is a parameter held in this coroutine's frame, so it lives until the command ends.
    // An exception passes through here, so the true below is reached only after success.
    co_await std::move(command);
    co_return true;
}

// These kinds can be put in the cart by hand or by barcode. Other kinds get there through a
// visit's charges, see bringVisitToCashier().
bool isSellable(const Product& product) {
    return product.kind == ItemKind::retail || product.kind == ItemKind::grooming;
}

// A key seen for the first time starts from 0. The amounts stay optional all the way, so the
// helpers of money.h decide what an absent one does to the sum.
void addTo(InsertionOrderedMap<std::optional<qint64>>& totals, const QString& key, std::optional<qint64> amount) {
    const std::optional<qint64>* current = totals.find(key);
    totals.insert(key, addAmounts(current != nullptr ? *current : 0, amount));
}

} // namespace

// The clock must not be null, as it is read here. The day is taken from the member because the
// parameter has been moved from by then, so clock_ has to be declared before appointmentDay_ in
// the class.
StoreViewModel::StoreViewModel(std::shared_ptr<ExperienceCommands> experience,
                               std::shared_ptr<ShopRepository> shopRepository, SessionPtr session, StoreIdentity store,
                               std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      session_(std::move(session)),
      shopRepository_(std::move(shopRepository)),
      experience_(std::move(experience)),
      store_(std::move(store)),
      clock_(std::move(clock)),
      appointmentDay_(clock_->now()) {}

StoreViewModel::~StoreViewModel() = default;

// ---------------------------------------------------------------------------------------------
// Derived values

bool StoreViewModel::isExperience() const { return session_ && session_->isExperience(); }

// An empty cart gives 0, not an absent amount. Two units at 1200 and one at 500 give 2400 + 500 =
// 2900.
std::optional<qint64> StoreViewModel::subtotal() const {
    std::optional<qint64> total = 0;
    for (const CartLine& line : cart_) {
        total = addAmounts(total, multiplyAmount(line.product.price, line.quantity));
    }
    return total;
}

// Counts pieces, not lines, locked ones included. addBarcode() compares this sum before and after
// to learn whether a product went in.
qint64 StoreViewModel::units() const {
    qint64 total = 0;
    for (const CartLine& line : cart_) {
        total += line.quantity;
    }
    return total;
}

// The entry for all categories comes first, even when the catalogue is empty; the others follow in
// the order their first sellable product has in the snapshot.
QStringList StoreViewModel::categories() const {
    QStringList result{StoreText::kAllCategories};
    QSet<QString> seen;
    // The snapshot is read without a null check here and elsewhere. That holds as long as a load
    // or command replaces it only with a non-null one, as initialize() and runCommand() do.
    for (const Product& product : snapshot_->products) {
        if (isSellable(product) && !seen.contains(product.category)) {
            seen.insert(product.category);
            result.append(product.category);
        }
    }
    return result;
}

QList<Product> StoreViewModel::visibleProducts() const {
    const bool anyCategory = category_ == StoreText::kAllCategories;
    QList<Product> result;
    for (const Product& product : snapshot_->products) {
        if (!isSellable(product) || (!anyCategory && product.category != category_)) {
            continue;
        }
        // The match is case-sensitive, and an empty search is contained in any text, so it lets
        // the whole category through.
        if (product.name.contains(search_) || product.barcode.contains(search_) || product.spec.contains(search_)) {
            result.append(product);
        }
    }
    return result;
}

bool StoreViewModel::canDispense() const { return isExperience() && experienceRole_ == StoreText::kPharmacistRole; }

QList<Visit> StoreViewModel::dayVisits() const {
    // Both sides are turned into local time before their dates are compared. At UTC+8 a visit at
    // 17:00 UTC on the 1st is at 01:00 on the 2nd and belongs to that day.
    const QDate day = appointmentDay_.toLocalTime().date();
    QList<Visit> result;
    for (const Visit& visit : snapshot_->visits) {
        if (visit.time.toLocalTime().date() == day) {
            result.append(visit);
        }
    }
    // The sort is stable so that visits at the same time keep the snapshot's order and do not swap
    // places between calls.
    std::stable_sort(result.begin(), result.end(),
                     [](const Visit& left, const Visit& right) { return left.time < right.time; });
    return result;
}

// The status must be equal and the query must occur in one of the four texts. An empty query
// leaves only the status to decide.
QList<HospitalAppointment> StoreViewModel::visibleHospitalAppointments() const {
    const bool anyStatus = appointmentStatus_ == StoreText::kAllStatuses;
    const QString& query = appointmentQuery_;
    QList<HospitalAppointment> result;
    for (const HospitalAppointment& appointment : snapshot_->hospitalAppointments) {
        if (!anyStatus && appointment.status != appointmentStatus_) {
            continue;
        }
        if (appointment.id.contains(query) || appointment.petName.contains(query) ||
            appointment.doctorName.contains(query) || appointment.serviceName.contains(query)) {
            result.append(appointment);
        }
    }
    return result;
}

std::optional<qint64> StoreViewModel::refundTotal() const {
    std::optional<qint64> total = 0;
    for (const SaleOrder& order : snapshot_->orders) {
        total = addAmounts(total, order.refundPrice);
    }
    return total;
}

// There is no net amount outside the experience mode or while the snapshot has no paid amount.
// With 10000 paid and refunds of 1000 and 500 the result is 8500.
std::optional<qint64> StoreViewModel::netAmount() const {
    if (!isExperience() || !snapshot_->paidAmount) {
        return std::nullopt;
    }
    return subtractAmounts(snapshot_->paidAmount, refundTotal());
}

InsertionOrderedMap<std::optional<qint64>> StoreViewModel::experiencePaymentTotals() const {
    InsertionOrderedMap<std::optional<qint64>> totals;
    if (!isExperience()) {
        return totals;
    }
    for (const SaleOrder& order : snapshot_->orders) {
        // The refund is taken off under the label the order was paid with. An order of 5000 with
        // 1000 refunded adds 4000, and a fully refunded one still lists its label with 0.
        addTo(totals, order.paymentLabel, subtractAmounts(order.payPrice, order.refundPrice));
    }
    return totals;
}

InsertionOrderedMap<std::optional<qint64>> StoreViewModel::experienceCategoryTotals() const {
    InsertionOrderedMap<std::optional<qint64>> totals;
    if (!isExperience()) {
        return totals;
    }
    for (const SaleOrder& order : snapshot_->orders) {
        // An order with a refund is left out whole, also when only part was refunded, because the
        // refund is an amount on the order and not on its lines. These totals can therefore differ
        // from the payment totals.
        if (order.refundPrice != 0) {
            continue;
        }
        for (const CartLine& line : order.lines) {
            addTo(totals, label(line.product.kind), multiplyAmount(line.product.price, line.quantity));
        }
    }
    return totals;
}

// ---------------------------------------------------------------------------------------------
// Small steps

void StoreViewModel::notify() {
    // Between dispose() and the actual deletion the object still exists, but listeners hear
    // nothing more from it.
    if (!disposed_) {
        emit changed();
    }
}

void StoreViewModel::refuse(const QString& text) {
    message_ = text;
    notify();
}

// While a command runs the cart must stay as it was sent: settle() empties it on success, and an
// edit made in the meantime would be lost with it.
bool StoreViewModel::editable() {
    if (busy_) {
        refuse(StoreText::kBusy);
        return false;
    }
    return true;
}

// Every change to the lines, the customer or the pet has to end here, or a settlement could go out
// with the quote and key of an earlier cart. It clears the message too, so a message meant to stay
// is set afterwards.
void StoreViewModel::cartChanged() {
    quote_.reset();
    operationId_.reset();
    message_.reset();
    notify();
}

// A product can stand in several lines, one added by hand and others locked to a visit, so stock
// is compared with this sum and not with one line.
qint64 StoreViewModel::quantityOf(const QString& productId) const {
    qint64 total = 0;
    for (const CartLine& line : cart_) {
        if (line.product.id == productId) {
            total += line.quantity;
        }
    }
    return total;
}

// Gives the numbers in the ids of held carts and settlements. They keep rising even if the clock
// is set back.
qint64 StoreViewModel::nextStamp() {
    // The clock counts milliseconds; two stamps within one of them still differ.
    lastStamp_ = std::max(clock_->now().toMSecsSinceEpoch() * 1000, lastStamp_ + 1);
    return lastStamp_;
}

// ---------------------------------------------------------------------------------------------
// Loading and module

QCoro::Task<void> StoreViewModel::initialize() {
    if (disposed_) {
        co_return;
    }
    // The object may be deleted while the load is awaited. After resuming, this pointer has to be
    // tested before any member is read, disposed_ included.
    QPointer<StoreViewModel> self(this);
    // Taking a new ticket makes the loads started earlier outdated: their answers are dropped even
    // when they arrive after this one.
    const quint64 ticket = generation_.next();
    loading_ = true;
    loadError_.reset();
    notify();

    // The local copy keeps the repository alive during the wait, even if the view model and its
    // own reference go away.
    const std::shared_ptr<ShopRepository> shop = shopRepository_;
    const StoreIdentity store = store_;
    const QString day = dayKey(appointmentDay_);
    StoreSnapshotPtr loaded;
    std::exception_ptr error;
    try {
        QCoro::Task<StoreSnapshotPtr> loading = shop->load(store, day);
        loaded = co_await std::move(loading);
    } catch (...) {
        // The failure is only kept here and looked at after the ownership check, so an outdated
        // load leaves no error behind.
        error = std::current_exception();
    }

    // A newer load, disposal or deletion owns the fields now.
    if (!self || disposed_ || !generation_.isCurrent(ticket)) {
        co_return;
    }
    if (loaded) {
        snapshot_ = std::move(loaded);
    } else {
        // A failed load leaves the previous snapshot in place, so the screens keep their data next
        // to the error. An empty answer without an exception counts as a failure with the generic
        // text.
        loadError_ = error ? failureMessage(error) : kGenericFailureText;
    }
    loading_ = false;
    notify();
}

void StoreViewModel::navigate(ModuleKey module) {
    module_ = module;
    message_.reset();
    notify();
}

void StoreViewModel::clearMessage() {
    message_.reset();
    notify();
}

// The message is removed before listeners are told. One that calls this again from changed() finds
// nothing and causes no further signal, so the exchange ends there.
std::optional<QString> StoreViewModel::takeMessage() {
    std::optional<QString> taken = std::exchange(message_, std::nullopt);
    if (taken) {
        notify();
    }
    return taken;
}

// Further calls do nothing. Deletion is left to the event loop because the caller may itself be
// running inside one of this object's signals.
void StoreViewModel::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    generation_.invalidate();
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Experience catalogue and cart

void StoreViewModel::selectCategory(QString category) {
    category_ = std::move(category);
    notify();
}

void StoreViewModel::setSearch(QString search) {
    search_ = std::move(search);
    notify();
}

void StoreViewModel::add(const Product& product) {
    if (!editable()) {
        return;
    }
    if (!isExperience()) {
        refuse(StoreText::kLiveCashier);
        return;
    }
    // This test comes before the one for sellable kinds, so a medical product without an owner and
    // pet is refused for the missing owner and pet first.
    if (product.kind != ItemKind::retail && (!customer_ || !pet_)) {
        refuse(StoreText::kServiceNeedsOwnerAndPet);
        return;
    }
    if (!isSellable(product)) {
        refuse(StoreText::kMedicalFromSource);
        return;
    }
    qsizetype found = -1;
    for (qsizetype index = 0; index < cart_.size(); ++index) {
        const CartLine& line = cart_.at(index);
        // Only a line without a source is counted up. Lines from a visit stay as they were billed,
        // and the same product gets a line of its own beside them.
        if (!line.sourceRef && line.product.id == product.id) {
            found = index;
            break;
        }
    }
    const qint64 quantity = found >= 0 ? cart_.at(found).quantity + 1 : 1;
    // Locked lines of the same product count against its stock too.
    const bool inStock = !product.stock || *product.stock >= quantityOf(product.id) + 1;
    // With a stock of 5, three locked units and two in the free line, one more would make 6 and is
    // refused, although the free line alone would hold only 3.
    if (quantity > kMaxLineQuantity || !inStock) {
        refuse(StoreText::kStockOrLimit);
        return;
    }
    QList<CartLine> lines = cart_;
    if (found >= 0) {
        // The whole line is replaced, not just its number, so it takes on the price and other
        // details of the product passed in now.
        lines[found] = CartLine{product, static_cast<int>(quantity), std::nullopt};
    } else {
        lines.append(CartLine{product, 1, std::nullopt});
    }
    cart_ = std::move(lines);
    cartChanged();
}

bool StoreViewModel::addBarcode(const QString& code) {
    const QString wanted = code.trimmed();
    const Product* match = nullptr;
    int matches = 0;
    for (const Product& product : snapshot_->products) {
        if (isSellable(product) && product.barcode == wanted) {
            match = &product;
            ++matches;
        }
    }
    // An unknown code and one shared by several products are refused alike, since picking one of
    // them could sell the wrong item.
    if (matches != 1) {
        refuse(StoreText::kNoUniqueBarcode);
        return false;
    }
    // The copy does not depend on the snapshot staying in place while add() tells its listeners.
    const Product product = *match;
    const qint64 before = units();
    add(product);
    // add() returns nothing and may refuse for several reasons. A success adds exactly one unit,
    // so a higher count tells the two apart.
    return units() > before;
}

void StoreViewModel::changeQuantity(int index, int delta) {
    if (!editable() || index < 0 || index >= cart_.size()) {
        return;
    }
    const CartLine line = cart_.at(index);
    if (line.sourceRef) {
        refuse(StoreText::kLockedQuantity);
        return;
    }
    // The sum is formed in 64 bits so that a large delta cannot overflow an int before the limits
    // are checked.
    const qint64 quantity = static_cast<qint64>(line.quantity) + delta;
    QList<CartLine> lines = cart_;
    // Going to zero or below removes the line: 2 with a delta of -3 gives -1 and the line goes,
    // without a stock check.
    if (quantity <= 0) {
        lines.removeAt(index);
    } else {
        // Decreases are checked too.
        const bool inStock = !line.product.stock || *line.product.stock >= quantityOf(line.product.id) + delta;
        if (quantity > kMaxLineQuantity || !inStock) {
            refuse(StoreText::kStockShort);
            return;
        }
        lines[index] = CartLine{line.product, static_cast<int>(quantity), line.sourceRef};
    }
    cart_ = std::move(lines);
    cartChanged();
}

// An index outside the cart is ignored silently, while a running command or a locked line is
// answered with a message.
void StoreViewModel::removeLine(int index) {
    if (!editable() || index < 0 || index >= cart_.size()) {
        return;
    }
    if (cart_.at(index).sourceRef) {
        refuse(StoreText::kLockedRemoval);
        return;
    }
    QList<CartLine> lines = cart_;
    lines.removeAt(index);
    cart_ = std::move(lines);
    cartChanged();
}

void StoreViewModel::clearCart() {
    if (!editable()) {
        return;
    }
    cart_ = {};
    // The visit goes together with its lines. As long as it is set, selectCustomer() refuses to
    // change the owner.
    sourceVisitId_.reset();
    cartChanged();
}

void StoreViewModel::selectCustomer(std::optional<Customer> customer, std::optional<Pet> pet) {
    if (!editable()) {
        return;
    }
    if (sourceVisitId_) {
        refuse(StoreText::kSourceOwnerFixed);
        return;
    }
    // A pet cannot be chosen without a customer, nor with one who is not its owner. A customer
    // without a pet is accepted here.
    if (pet && (!customer || pet->ownerId != customer->id)) {
        refuse(StoreText::kPetOwnerMismatch);
        return;
    }
    // Lines that are not retail needed an owner and a pet to get in, so neither may be taken away
    // while such a line remains. A purely retail cart can go back to having no customer.
    const bool holdsService = std::any_of(cart_.cbegin(), cart_.cend(),
                                          [](const CartLine& line) { return line.product.kind != ItemKind::retail; });
    if (holdsService && (!customer || !pet)) {
        refuse(StoreText::kKeepOwnerAndPet);
        return;
    }
    customer_ = std::move(customer);
    pet_ = std::move(pet);
    cartChanged();
}

void StoreViewModel::holdCart() {
    if (!editable()) {
        return;
    }
    if (cart_.isEmpty()) {
        refuse(StoreText::kHoldEmpty);
        return;
    }
    held_.append(HeldCart{QStringLiteral("H-") + QString::number(nextStamp()), clock_->now(), cart_, customer_, pet_,
                          sourceVisitId_});
    cart_ = {};
    sourceVisitId_.reset();
    cartChanged();
    // Set after cartChanged(), which would clear it; the second notification below makes it
    // visible.
    message_ = StoreText::kHeld;
    notify();
}

void StoreViewModel::restore(const HeldCart& held) {
    if (!editable()) {
        return;
    }
    if (!cart_.isEmpty()) {
        refuse(StoreText::kRestoreOverCart);
        return;
    }
    const HeldCart parked = held; // `held` may be an element of held_
    cart_ = parked.lines;
    customer_ = parked.customer;
    pet_ = parked.pet;
    sourceVisitId_ = parked.sourceVisitId;
    // Removed by id, since the caller's reference says nothing about its position in the list. The
    // cart then exists in one place only and cannot be restored twice from here.
    held_.removeIf([&parked](const HeldCart& candidate) { return candidate.id == parked.id; });
    cartChanged();
}

void StoreViewModel::bringVisitToCashier(const Visit& visit) {
    if (!editable()) {
        return;
    }
    if (visit.stage != VisitStage::billing) {
        refuse(StoreText::kVisitNotBilling);
        return;
    }
    if (!cart_.isEmpty()) {
        refuse(StoreText::kHoldBeforeVisit);
        return;
    }
    // Keeps this snapshot alive to the end of the method, so the iterators found below stay valid.
    const StoreSnapshotPtr snapshot = snapshot_;
    // An order that names this visit means its charges were already settled; taking them into the
    // cart again would bill them twice.
    if (std::any_of(snapshot->orders.cbegin(), snapshot->orders.cend(),
                    [&visit](const SaleOrder& order) { return order.visitId == visit.id; })) {
        refuse(StoreText::kVisitAlreadyBilled);
        return;
    }
    if (visit.charges.isEmpty()) {
        refuse(StoreText::kNoConfirmedCharges);
        return;
    }
    const auto owner = std::find_if(snapshot->customers.cbegin(), snapshot->customers.cend(),
                                    [&visit](const Customer& customer) { return customer.id == visit.customerId; });
    // The pet must also belong to the visit's customer; a matching id alone is not enough.
    const auto animal = std::find_if(snapshot->pets.cbegin(), snapshot->pets.cend(), [&visit](const Pet& pet) {
        return pet.id == visit.petId && pet.ownerId == visit.customerId;
    });
    if (owner == snapshot->customers.cend() || animal == snapshot->pets.cend()) {
        refuse(StoreText::kOwnerOrPetMissing);
        return;
    }
    QList<CartLine> lines;
    lines.reserve(visit.charges.size());
    for (const CartLine& charge : visit.charges) {
        // The visit's id in each line is what locks it: changeQuantity() and removeLine() refuse
        // lines with a source, and add() does not merge into them.
        lines.append(CartLine{charge.product, charge.quantity, visit.id});
    }
    customer_ = *owner;
    pet_ = *animal;
    sourceVisitId_ = visit.id;
    cart_ = std::move(lines);
    // Set directly and not through navigate(), so that listeners get one signal, after the
    // customer, lines and module all agree.
    module_ = ModuleKey::cashier;
    cartChanged();
}

bool StoreViewModel::prepareQuote() {
    if (!isExperience()) {
        refuse(StoreText::kLiveQuote);
        return false;
    }
    try {
        quote_ = experienceQuote(cart_, customer_, pet_, clock_->now());
    } catch (const AppFailure& failure) {
        // An AppFailure brings its own text for the user; other standard exceptions are shown with
        // the generic one.
        refuse(failure.message());
        return false;
    } catch (const std::exception&) {
        refuse(kGenericFailureText);
        return false;
    }
    // Kept until the cart changes: quoting the same cart again keeps the settlement's key.
    if (!operationId_) {
        // At a stamp of 5000 the key is EXP-OP-5000. A settlement that fails leaves it in place,
        // so a second try with the same cart carries the same key.
        operationId_ = QStringLiteral("EXP-OP-") + QString::number(nextStamp());
    }
    notify();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Experience commands

template <typename T>
QCoro::Task<std::optional<T>> StoreViewModel::runCommand(CommandCall<T> command) {
    // Common path of the commands: it marks the view model busy, runs the command, reloads the
    // snapshot and returns the command's value, or none on failure. A call made during another run
    // gets none at once, without a message.
    if (busy_) {
        co_return std::nullopt;
    }
    if (!experience_) {
        refuse(StoreText::kNotOpen);
        co_return std::nullopt;
    }
    QPointer<StoreViewModel> self(this);
    busy_ = true;
    message_.reset();
    notify();
    // The ticket is read, not renewed: a load already under way stays valid, while one started
    // during this run makes the snapshot reloaded here outdated.
    const quint64 ticket = generation_.current();

    const std::shared_ptr<ExperienceCommands> commands = experience_;
    const std::shared_ptr<ShopRepository> shop = shopRepository_;
    const StoreIdentity store = store_;
    std::optional<T> result;
    StoreSnapshotPtr reloaded;
    std::exception_ptr error;
    try {
        QCoro::Task<T> running = command(commands);
        // The value is stored before the reload starts, so it is at hand after the second wait.
        result.emplace(co_await std::move(running));
        QCoro::Task<StoreSnapshotPtr> reloading = shop->load(store, std::nullopt);
        reloaded = co_await std::move(reloading);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error && !reloaded) {
        // A reload that yields nothing without throwing becomes an error here, so the code below
        // has one kind of failure to handle and never stores a null snapshot.
        error = std::make_exception_ptr(AppFailure(kGenericFailureText));
    }

    // Disposed or gone: nothing is applied, but a command that went through is still reported.
    if (!self || disposed_) {
        co_return error ? std::nullopt : result;
    }
    // `busy` belongs to this run alone (no command starts while it is set), so it is cleared even
    // when a newer load has taken over the snapshot in the meantime.
    busy_ = false;
    if (error) {
        message_ = failureMessage(error);
        notify();
        co_return std::nullopt;
    }
    if (generation_.isCurrent(ticket)) {
        snapshot_ = std::move(reloaded);
    }
    notify();
    co_return result;
}

QCoro::Task<std::optional<SaleOrder>> StoreViewModel::settle(QString paymentMethod) {
    // Both come from prepareQuote() and are dropped by cartChanged(), so a cart changed since its
    // last quote is turned away here.
    if (!quote_ || !operationId_) {
        refuse(StoreText::kRecheckBill);
        co_return std::nullopt;
    }
    QPointer<StoreViewModel> self(this);
    // The request holds copies of the cart, customer and quote as they are now, and stays whole
    // even if the view model is deleted while the command runs.
    SettleRequest request{customer_, cart_, std::move(paymentMethod), *operationId_, pet_, *quote_, sourceVisitId_};
    // (GCC 12 destroys a lambda written inside a co_await expression twice: each call is made first.)
    CommandCall<SaleOrder> call = [request](std::shared_ptr<ExperienceCommands> commands) {
        return commands->settle(request);
    };
    QCoro::Task<std::optional<SaleOrder>> running = runCommand<SaleOrder>(std::move(call));
    std::optional<SaleOrder> order = co_await std::move(running);
    // self is tested before disposed_, which must not be read from a deleted object. Without an
    // order the cart, quote and key stay for another try; if the view model is gone, the order is
    // still returned.
    if (order && self && !disposed_) {
        cart_ = {};
        quote_.reset();
        operationId_.reset();
        sourceVisitId_.reset();
        message_ = StoreText::kSettled;
        notify();
    }
    co_return order;
}

QCoro::Task<bool> StoreViewModel::refund(SaleOrder order) {
    CommandCall<SaleOrder> call = [id = order.id](std::shared_ptr<ExperienceCommands> commands) {
        return commands->refund(id);
    };
    QCoro::Task<std::optional<SaleOrder>> running = runCommand<SaleOrder>(std::move(call));
    const std::optional<SaleOrder> refunded = co_await std::move(running);
    // False covers a refusal because of another run as well as a failure; the reason for a failure
    // is in the message.
    co_return refunded.has_value();
}

QCoro::Task<bool> StoreViewModel::transition(Visit visit, VisitStage stage) {
    // The version the caller saw goes along with the id, so the command is told which state of the
    // visit the move was based on.
    CommandCall<Visit> call = [id = visit.id, version = visit.version,
                               stage](std::shared_ptr<ExperienceCommands> commands) {
        return commands->transition(id, version, stage);
    };
    QCoro::Task<std::optional<Visit>> running = runCommand<Visit>(std::move(call));
    const std::optional<Visit> moved = co_await std::move(running);
    co_return moved.has_value();
}

QCoro::Task<bool> StoreViewModel::schedule(Customer customer, QString note, Pet pet, Product product,
                                           StaffMember staff, QDateTime time) {
    // The values are matched to the request's fields by position, so their order here has to
    // follow its declaration.
    ScheduleRequest request{std::move(customer), std::move(note), std::move(pet), std::move(product),
                            std::move(staff), std::move(time)};
    CommandCall<Visit> call = [request](std::shared_ptr<ExperienceCommands> commands) {
        return commands->schedule(request);
    };
    QCoro::Task<std::optional<Visit>> running = runCommand<Visit>(std::move(call));
    const std::optional<Visit> booked = co_await std::move(running);
    co_return booked.has_value();
}

QCoro::Task<bool> StoreViewModel::dispense(PharmacyTask task, QString drugCode, QString batchNo, int quantity) {
    // Drug code, batch number, operator, role and task are told apart by position alone. Without a
    // session the operator's id is empty.
    DispenseRequest request{std::move(drugCode), std::move(batchNo),
                            session_ ? session_->operatorIdentity().id : QString(), quantity, experienceRole_,
                            task.id};
    CommandCall<bool> call = [request](std::shared_ptr<ExperienceCommands> commands) {
        // The command itself yields nothing, so completed() gives runCommand() a value to store;
        // its presence, not its content, reports success.
        return completed(commands->dispense(request));
    };
    QCoro::Task<std::optional<bool>> running = runCommand<bool>(std::move(call));
    const std::optional<bool> done = co_await std::move(running);
    co_return done.has_value();
}

QCoro::Task<bool> StoreViewModel::completeFollowUp(FollowUp followUp, QString result) {
    // The id and text are captured by value, because the call object is handed to another
    // coroutine and must not refer to this one's parameters.
    CommandCall<bool> call = [id = followUp.id, result](std::shared_ptr<ExperienceCommands> commands) {
        return completed(commands->completeFollowUp(id, result));
    };
    QCoro::Task<std::optional<bool>> running = runCommand<bool>(std::move(call));
    const std::optional<bool> done = co_await std::move(running);
    co_return done.has_value();
}

void StoreViewModel::setExperienceRole(QString role) {
    if (!isExperience()) {
        return;
    }
    experienceRole_ = std::move(role);
    notify();
}

// ---------------------------------------------------------------------------------------------
// Reception and appointment view

QCoro::Task<void> StoreViewModel::setAppointmentDay(QDateTime day) {
    // Only the day counts: another time on the same day keeps the focused visit, while a different
    // day drops it.
    if (dayKey(day) != dayKey(appointmentDay_)) {
        focusedVisitId_.reset();
    }
    // Stored before the reload below, because initialize() derives the day it asks for from this
    // member.
    appointmentDay_ = std::move(day);
    notify();
    // The live appointment and visit sections follow the day; the experience visits are filtered
    // by day without a reload.
    if (!isExperience()) {
        QCoro::Task<void> reloading = initialize();
        co_await std::move(reloading);
    }
}

void StoreViewModel::setHospitalAppointmentStatus(QString status) {
    appointmentStatus_ = std::move(status);
    notify();
}

void StoreViewModel::setHospitalAppointmentQuery(const QString& query) {
    // Trimmed because the query is matched as a whole, and a space typed or pasted at its end
    // would hide matches.
    appointmentQuery_ = query.trimmed();
    notify();
}

QCoro::Task<void> StoreViewModel::openHospitalVisit(QString dayText, QString visitId) {
    // The day is set here by hand and not through setAppointmentDay(), which would clear this
    // focus when the day differs.
    focusedVisitId_ = std::move(visitId);
    const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
    // A text that is not a valid date in this form leaves the current day as it is; the visit is
    // still focused and the page opened.
    if (day.isValid()) {
        appointmentDay_ = QDateTime(day, QTime(0, 0));
    }
    // The reception page is shown before the data arrives, and initialize() marks it as loading.
    // Unlike a change of day, this reloads in the experience mode too.
    navigate(ModuleKey::reception);
    QCoro::Task<void> reloading = initialize();
    co_await std::move(reloading);
}
