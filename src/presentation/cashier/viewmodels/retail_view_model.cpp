/*
 * Drives one counter sale through coroutines that share the fields of a single object.
 * `initialize` reads the stored request key, has `recover` settle a key left from earlier, then
 * loads the catalogue. Cart, member and contact edits feed `quote`, which freezes them into a
 * draft with its price; `create` sends that pair under the key, and `newSale` removes the key and
 * empties the sale. An accepted edit discards the quote, so creating needs a fresh one. After an
 * await the object may be gone or disposed, so a coroutine checks this before it touches a member
 * again.
 */
#include "presentation/cashier/viewmodels/retail_view_model.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/member_profile_view_model.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Both limits are compared with QString::size() of the trimmed text, which counts UTF-16 units: a
// character outside the basic plane uses up two.
constexpr qsizetype kLongestName = 30;
constexpr qsizetype kLongestPurpose = 200;

// The anchored pattern must cover the whole text: a 1 followed by exactly ten digits. Twelve
// digits or an inner space fail, so callers trim first.
bool isMobile(const QString& text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("1[0-9]{10}")));
    return pattern.match(text).hasMatch();
}

// `failure` must not be null, because rethrowing a null pointer is undefined; the callers here
// pass an exception they have just caught. Any other exception type gives no code.
std::optional<qint64> failureCode(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const AppFailure& appFailure) {
        return appFailure.code();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

RetailViewModel::RandomSource RetailViewModel::systemRandom() {
    return [] { return QRandomGenerator::system()->generate(); };
}

RetailViewModel::RetailViewModel(bool canSell, bool canQueryPurchases, std::shared_ptr<RetailRepository> repository,
                                 std::shared_ptr<RetailRequestStore> requestStore, QString storeId,
                                 std::shared_ptr<Clock> clock, RandomSource random, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      requestStore_(std::move(requestStore)),
      storeId_(std::move(storeId)),
      clock_(std::move(clock)),
      random_(std::move(random)),
      canSell_(canSell),
      canQueryPurchases_(canQueryPurchases) {}

RetailViewModel::~RetailViewModel() = default;

void RetailViewModel::notify() {
    if (!disposed_) {
        emit changed();
    }
}

// An empty code equals neither number, so foreign exceptions leave the permission alone. Nothing
// sets `canSell_` back to true, and the entry checks of the sale and the catalogue read it.
// Callers revoke before they notify, so listeners see the error and the lost permission together.
void RetailViewModel::revoke(std::exception_ptr failure) {
    const std::optional<qint64> code = failureCode(std::move(failure));
    if (code == 401 || code == 403) {
        canSell_ = false;
    }
}

// Quote and draft go together because `create` sends them as a pair; a quote left beside a changed
// cart would price something else. The error of an earlier step goes too.
void RetailViewModel::changedSale() {
    currentQuote_.reset();
    currentDraft_.reset();
    error_.reset();
    notify();
}

// Cannot overflow: 100 lines of 999 units make 99,900 at most.
qint64 RetailViewModel::itemCount() const {
    qint64 count = 0;
    for (const RetailCartLine& line : lines_) {
        count += line.count;
    }
    return count;
}

// Starts at 0, so an empty cart gives 0. Two units at 250 and three at 100 give 500, then 800. One
// negative price makes the whole amount unknown instead of lowering the sum.
std::optional<qint64> RetailViewModel::referenceOf(const QList<RetailCartLine>& lines) {
    std::optional<qint64> sum = 0;
    for (const RetailCartLine& line : lines) {
        if (line.sku.price < 0) {
            return std::nullopt;
        }
        sum = addAmounts(sum, multiplyAmount(line.sku.price, line.count));
    }
    return sum;
}

std::optional<qint64> RetailViewModel::referenceCent() const { return referenceOf(lines_); }

// The entry check of the methods that change the sale. `recover` and `newSale` make their own
// checks, because they have to run in the pending and created states that this one refuses.
bool RetailViewModel::editable() const {
    return canSell_ && initialized_ && !busy_ && !pendingCreation_ && !createdOrder_;
}

bool RetailViewModel::canCreate() const { return editable() && currentQuote_ && currentDraft_; }

// The clock is read in milliseconds, so the microsecond part ends in three zeros, and the random
// number tells apart keys made in the same millisecond. A clock at 5 ms and a random 7 give
// "pos-5000-7".
QString RetailViewModel::makeRequestKey() const {
    const qint64 micros = clock_->now().toMSecsSinceEpoch() * 1000;
    return QStringLiteral("pos-") + QString::number(micros) + QLatin1Char('-') + QString::number(random_());
}

void RetailViewModel::dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // Makes the ticket of a running product load stale, so its result is dropped. Deletion waits
    // for the event loop, which lets code still on the stack finish with the object.
    productsGeneration_.invalidate();
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// Catalogue

QCoro::Task<void> RetailViewModel::loadCategories() {
    if (!canSell_ || disposed_ || !initialized_) {
        co_return;
    }
    // The coroutine can outlive the object. The QPointer turns null on destruction and is tested
    // before any member is read after an await.
    QPointer<RetailViewModel> self(this);
    const quint64 ticket = categoriesGeneration_.next();
    loadingCategories_ = true;
    categoriesError_.reset();
    notify();

    // The local copy keeps the repository alive for the request even if the view model is
    // destroyed meanwhile.
    const std::shared_ptr<RetailRepository> repository = repository_;
    std::optional<QList<RetailCategory>> loaded;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<RetailCategory>> reading = repository->categories();
        loaded.emplace(co_await std::move(reading));
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load has taken over and will clear the loading flag itself; clearing it here would
    // hide that load.
    if (!self || !categoriesGeneration_.isCurrent(ticket)) {
        co_return;
    }
    if (loaded) {
        categories_ = std::move(*loaded);
        // A selected category missing from the new list can no longer filter, so the products are
        // read again without it, from page 1.
        const bool selectionGone =
            selectedCategoryId_ && std::none_of(categories_.cbegin(), categories_.cend(), [this](const RetailCategory& c) {
                return c.id == *selectedCategoryId_;
            });
        if (selectionGone) {
            selectedCategoryId_.reset();
            QCoro::Task<void> reloading = loadProducts(1);
            co_await std::move(reloading);
            if (!self) {
                co_return;
            }
        }
    } else {
        // The earlier categories stay under the error, whereas `loadProducts` empties its list
        // when it fails.
        categoriesError_ = failureMessage(failure);
    }
    // Checked a second time because another category load may have started while the products were
    // being reloaded.
    if (!disposed_ && categoriesGeneration_.isCurrent(ticket)) {
        loadingCategories_ = false;
        notify();
    }
}

QCoro::Task<void> RetailViewModel::loadProducts(std::optional<qint64> pageNo, std::optional<QString> term) {
    // Nothing is read before the sale has its last create key: while it reads it, and while it
    // cannot.
    if (!canSell_ || disposed_ || !initialized_) {
        co_return;
    }
    QPointer<RetailViewModel> self(this);
    const quint64 ticket = productsGeneration_.next();
    // The term is kept as typed and trimmed only for the request; a call without a term repeats
    // the last one.
    if (term) {
        term_ = *term;
    }
    pageNo_ = pageNo.value_or(1);
    loadingProducts_ = true;
    productsError_.reset();
    notify();

    const std::shared_ptr<RetailRepository> repository = repository_;
    std::optional<RetailProductPage> loaded;
    std::exception_ptr failure;
    try {
        QCoro::Task<RetailProductPage> reading = repository->products(term_.trimmed(), pageNo_, selectedCategoryId_);
        loaded.emplace(co_await std::move(reading));
    } catch (...) {
        failure = std::current_exception();
    }
    // Overtaken by a later load or by `dispose`. Without this check a slow answer for an old term
    // or page could replace the newer one.
    if (!self || !productsGeneration_.isCurrent(ticket)) {
        co_return;
    }
    if (loaded) {
        products_ = std::move(loaded->products);
        total_ = loaded->total;
    } else {
        productsError_ = failureMessage(failure);
        products_.clear();
        revoke(failure);
    }
    if (!disposed_) {
        loadingProducts_ = false;
        notify();
    }
}

QCoro::Task<void> RetailViewModel::selectCategory(std::optional<QString> categoryId) {
    if (disposed_ || !canSell_) {
        co_return;
    }
    // No id means all categories and passes; an id that is not in the loaded list is ignored.
    if (categoryId && std::none_of(categories_.cbegin(), categories_.cend(),
                                   [&categoryId](const RetailCategory& c) { return c.id == *categoryId; })) {
        co_return;
    }
    selectedCategoryId_ = std::move(categoryId);
    QCoro::Task<void> loading = loadProducts(1);
    co_await std::move(loading);
}

// ---------------------------------------------------------------------------------------------
// Product and cart

QCoro::Task<std::optional<RetailProduct>> RetailViewModel::selectProduct(RetailProduct product) {
    if (!editable()) {
        co_return std::nullopt;
    }
    QPointer<RetailViewModel> self(this);
    busy_ = true;
    error_.reset();
    notify();

    const std::shared_ptr<RetailRepository> repository = repository_;
    std::optional<RetailProduct> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<RetailProduct> reading = repository->product(product.id);
        RetailProduct read = co_await std::move(reading);
        // A product load running alongside can revoke the permission during this read; the result
        // is then none, with no error set here.
        if (self && !disposed_ && canSell_) {
            if (read.id != product.id || !read.supportsPickup) {
                // Thrown inside the try block so that this refusal takes the same path as a failed
                // request: message set, lock released, none returned.
                throw AppFailure(RetailSaleText::kNoPickup);
            }
            result.emplace(std::move(read));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return std::nullopt;
    }
    if (failure) {
        error_ = failureMessage(failure);
        revoke(failure);
    }
    busy_ = false;
    notify();
    co_return result;
}

void RetailViewModel::add(const RetailProduct& product, const RetailSku& sku) {
    if (!editable() || !product.supportsPickup ||
        std::none_of(product.skus.cbegin(), product.skus.cend(), [&sku](const RetailSku& s) { return s.id == sku.id; })) {
        return;
    }
    const auto line = std::find_if(lines_.begin(), lines_.end(),
                                   [&sku](const RetailCartLine& l) { return l.sku.id == sku.id; });
    // Adds one unit. With 2 in the cart and a stock of 3 the count becomes 3 and passes; the next
    // call asks for 4 and is refused. The line limit concerns new SKUs only, so a cart of 100
    // lines can still raise an existing one.
    const qint64 count = line == lines_.end() ? 1 : line->count + 1;
    if (count > sku.stock || count > kMostUnits || (line == lines_.end() && lines_.size() >= kMostLines)) {
        error_ = RetailSaleText::kCartLimit;
        notify();
        return;
    }
    // The cart only takes a change whose reference amount stays within the ceiling.
    const qsizetype index = line - lines_.begin();
    // The change is tried on a copy, so a refused amount leaves the cart and its quote as they
    // were.
    QList<RetailCartLine> lines = lines_;
    RetailCartLine updated{product.name, sku, count};
    // The index equals the size when the SKU was not found. An existing line is replaced whole,
    // which also brings in the price and stock of the SKU just passed.
    if (index == lines.size()) {
        lines.append(std::move(updated));
    } else {
        lines[index] = std::move(updated);
    }
    if (!referenceOf(lines)) {
        error_ = RetailSaleText::kCartLimit;
        notify();
        return;
    }
    lines_ = std::move(lines);
    changedSale();
}

void RetailViewModel::quantity(const QString& skuId, qint64 count) {
    if (!editable()) {
        return;
    }
    const auto line =
        std::find_if(lines_.begin(), lines_.end(), [&skuId](const RetailCartLine& l) { return l.sku.id == skuId; });
    // Invalid counts are ignored without a message. The end test has to come first, because the
    // last test reads through the iterator. The stock is the one stored with the line, not a fresh
    // reading.
    if (line == lines_.end() || count < 0 || count > kMostUnits || count > line->sku.stock) {
        return;
    }
    // Removal skips the amount check: prices in the cart are not negative, so taking a line out
    // cannot raise the sum.
    if (count == 0) {
        lines_.erase(line);
    } else {
        const qsizetype index = line - lines_.begin();
        QList<RetailCartLine> lines = lines_;
        lines[index] = RetailCartLine{lines[index].productName, lines[index].sku, count};
        if (!referenceOf(lines)) {
            error_ = RetailSaleText::kCartLimit;
            notify();
            return;
        }
        lines_ = std::move(lines);
    }
    changedSale();
}

// ---------------------------------------------------------------------------------------------
// Member and contact

QCoro::Task<QList<RetailMember>> RetailViewModel::findMembers(QString mobile) {
    if (!editable()) {
        co_return QList<RetailMember>{};
    }
    const QString trimmed = mobile.trimmed();
    // An incomplete number is reported without a request and before the lock is taken, so there is
    // nothing to release.
    if (!isMobile(trimmed)) {
        error_ = RetailSaleText::kMobileIncomplete;
        notify();
        co_return QList<RetailMember>{};
    }
    QPointer<RetailViewModel> self(this);
    busy_ = true;
    error_.reset();
    notify();

    const std::shared_ptr<RetailRepository> repository = repository_;
    QList<RetailMember> found;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<RetailMember>> reading = repository->members(trimmed);
        found = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return QList<RetailMember>{};
    }
    if (failure) {
        error_ = failureMessage(failure);
        revoke(failure);
        found.clear();
    } else if (!canSell_) {
        // The permission was lost during the search, so the members found are withheld.
        found.clear();
    } else if (found.isEmpty()) {
        error_ = RetailSaleText::kNoMember;
    }
    busy_ = false;
    notify();
    co_return found;
}

void RetailViewModel::chooseMember(const RetailMember& member) {
    if (!editable()) {
        return;
    }
    // Overwrites whatever contact was entered before; `contact` can change it afterwards without
    // dropping the member.
    member_ = member;
    contactName_ = member.nickname;
    contactMobile_ = member.mobile;
    changedSale();
}

void RetailViewModel::editMemberSearch(const QString& text) {
    // Text that still matches the chosen member's mobile, apart from outer spaces, keeps the
    // member. Any other text drops the member and the contact details, so that one person's
    // contact is not quoted for another.
    if (!editable() || !member_ || member_->mobile == text.trimmed()) {
        return;
    }
    member_.reset();
    contactName_.clear();
    contactMobile_.clear();
    changedSale();
}

void RetailViewModel::contact(QString mobile, QString name, QString purpose) {
    if (!editable()) {
        return;
    }
    // Stored unchecked, as typed; `quote` does the trimming and validation.
    contactMobile_ = std::move(mobile);
    contactName_ = std::move(name);
    purpose_ = std::move(purpose);
    changedSale();
}

// ---------------------------------------------------------------------------------------------
// Quote and profile

QCoro::Task<void> RetailViewModel::quote() {
    if (!editable()) {
        co_return;
    }
    const QString name = contactName_.trimmed();
    const QString mobile = contactMobile_.trimmed();
    const QString purpose = purpose_.trimmed();
    // Name and purpose are measured after trimming, so blanks alone count as empty: the name needs
    // 1 to 30 units, the purpose 1 to 200.
    if (!member_ || lines_.isEmpty() || name.isEmpty() || name.size() > kLongestName || !isMobile(mobile) ||
        purpose.isEmpty() || purpose.size() > kLongestPurpose) {
        error_ = RetailSaleText::kQuoteIncomplete;
        notify();
        co_return;
    }
    QPointer<RetailViewModel> self(this);
    busy_ = true;
    error_.reset();
    // The old pair is dropped before the request, so a failed quote leaves nothing that `create`
    // could send.
    currentQuote_.reset();
    currentDraft_.reset();
    notify();

    // A fixed snapshot of the trimmed inputs. The same object is quoted and later created, so the
    // order matches what was priced.
    auto draft = std::make_shared<const RetailDraft>(RetailDraft{storeId_, member_->id, name, mobile, purpose, lines_});
    const std::shared_ptr<RetailRepository> repository = repository_;
    std::exception_ptr failure;
    try {
        QCoro::Task<RetailQuote> asking = repository->quote(*draft);
        const RetailQuote quoted = co_await std::move(asking);
        if (self && !disposed_ && canSell_) {
            if (quoted.priceCent <= 0) {
                throw AppFailure(RetailSaleText::kNotPositive);
            }
            // Set only after the price check, and together with the draft, since `canCreate`
            // requires both.
            currentQuote_ = std::make_shared<const RetailQuote>(quoted);
            currentDraft_ = std::move(draft);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return;
    }
    if (failure) {
        error_ = failureMessage(failure);
        revoke(failure);
    }
    busy_ = false;
    notify();
}

MemberProfileViewModel* RetailViewModel::profile() const {
    if (!member_) {
        return nullptr;
    }
    // Purchases can be queried only if both permissions hold at the time of this call.
    return new MemberProfileViewModel(*member_, repository_, storeId_, canSell_ && canQueryPurchases_);
}

// ---------------------------------------------------------------------------------------------
// Start, creation and recovery

QCoro::Task<void> RetailViewModel::initialize() {
    if (initialized_) {
        co_return;
    }
    // Concurrent callers share one start. The local pointer keeps the result alive after `startUp`
    // has reset the member. A caller arriving once the key has been read returns at once, even if
    // recovery or the catalogue is still running.
    std::shared_ptr<Initialization> running = initialization_;
    if (!running) {
        running = std::make_shared<Initialization>();
        // Stored before the start runs, because `startUp` may finish without suspending and reset
        // the field; assigning afterwards would leave a finished start in place and block a retry.
        initialization_ = running;
        runDetached("retail-start", runInitialization(running));
    }
    co_await running->wait();
}

QCoro::Task<void> RetailViewModel::runInitialization(std::shared_ptr<Initialization> done) {
    // The start keeps its failures in the view model's fields; the waiters only learn it ended.
    try {
        QCoro::Task<void> starting = startUp();
        co_await std::move(starting);
    } catch (...) {
    }
    // Reached after failures too, otherwise the waiters would hang. It uses only the parameter, as
    // the view model may already be gone.
    done->resolve({});
}

QCoro::Task<void> RetailViewModel::startUp() {
    if (!canSell_ || disposed_) {
        initialization_.reset();
        co_return;
    }
    QPointer<RetailViewModel> self(this);
    busy_ = true;
    error_.reset(); // a retry after an unreadable key
    notify();

    const std::shared_ptr<RetailRequestStore> store = requestStore_;
    // Two levels of empty: the outer one means the read failed, the inner one that it succeeded
    // and no key is stored. Only the first blocks the sale.
    std::optional<std::optional<QString>> stored;
    try {
        QCoro::Task<std::optional<QString>> reading = store->load();
        stored.emplace(co_await std::move(reading));
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    if (!stored) {
        // `initialized_` stays false, which keeps the sale and the catalogue locked; the next
        // `initialize` reads the key again.
        error_ = RetailSaleText::keyUnreadable(store->location());
    } else {
        requestKey_ = *stored;
        if (!disposed_) {
            initialized_ = true;
            pendingCreation_ = requestKey_.has_value();
        }
    }
    // Has to be released before `recover` is called below, which returns at once while `busy_` is
    // set.
    busy_ = false;
    initialization_.reset();
    notify();

    if (!initialized_ || disposed_) {
        co_return;
    }
    if (pendingCreation_) {
        // A create may have reached the back end: ask what the key made before anything else.
        QCoro::Task<void> recovering = recover();
        co_await std::move(recovering);
        if (!self) {
            co_return;
        }
    }
    // A QCoro task starts running when it is called, so both reads overlap and the awaits only
    // collect their ends.
    QCoro::Task<void> categories = loadCategories();
    QCoro::Task<void> products = loadProducts(1);
    co_await std::move(categories);
    co_await std::move(products);
}

void RetailViewModel::accept(CashierOrderPtr order) {
    // Checked before any field changes, so an order of another store leaves the sale as it was.
    // The throw lands in the caller's try block. `order` must not be null.
    if (order->storeId != storeId_) {
        throw AppFailure(RetailSaleText::kOtherStore);
    }
    createdOrder_ = std::move(order);
    pendingCreation_ = false;
    error_.reset();
}

QCoro::Task<void> RetailViewModel::create() {
    if (!canCreate()) {
        co_return;
    }
    QPointer<RetailViewModel> self(this);
    // Local owners keep the pair alive across the awaits, independent of the fields and of the
    // view model itself.
    const std::shared_ptr<const RetailDraft> draft = currentDraft_;
    const std::shared_ptr<const RetailQuote> quote = currentQuote_;
    busy_ = true;
    error_.reset();
    notify();

    // A key left from a failed or recovered attempt is used again; a new one is made only for the
    // first attempt of a sale.
    if (!requestKey_) {
        requestKey_ = makeRequestKey();
    }
    const QString key = *requestKey_;
    const std::shared_ptr<RetailRequestStore> store = requestStore_;
    const std::shared_ptr<RetailRepository> repository = repository_;
    // Separates the two kinds of failure: before sending, no order can exist and the sale stays
    // editable; after sending, the outcome is open.
    bool sent = false;
    std::exception_ptr failure;
    try {
        // Nothing leaves before the key is on disk.
        QCoro::Task<void> saving = store->save(key);
        co_await std::move(saving);
        if (!self || disposed_ || !canSell_) {
            // The next start finds the stored key and asks the back end.
            if (self) {
                busy_ = false;
                notify();
            }
            co_return;
        }
        // Set before the request starts, so that any failure from here on leaves the sale locked
        // until `recover` has asked about the key.
        pendingCreation_ = true;
        sent = true;
        QCoro::Task<CashierOrderPtr> creating = repository->create(*draft, *quote, key);
        CashierOrderPtr order = co_await std::move(creating);
        if (!self || disposed_) {
            co_return;
        }
        accept(order);
        if (order->memberId != draft->memberId || order->priceCent != quote->priceCent) {
            // `accept` has already stored the order and lifted the lock; both are undone so that a
            // mismatched order does not count as this sale's result.
            createdOrder_.reset();
            pendingCreation_ = true;
            throw AppFailure(RetailSaleText::kOtherMemberOrAmount);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return;
    }
    if (failure) {
        error_ = sent ? failureMessage(failure) + RetailSaleText::kVerifyFirst : RetailSaleText::kKeyNotStored;
        revoke(failure);
    }
    busy_ = false;
    notify();
}

QCoro::Task<void> RetailViewModel::recover() {
    // Runs at the start for a stored key and again on request. Without a key there is nothing to
    // ask about.
    if (disposed_ || busy_ || !canSell_ || !initialized_ || !requestKey_) {
        co_return;
    }
    QPointer<RetailViewModel> self(this);
    busy_ = true;
    error_.reset();
    notify();

    const std::shared_ptr<RetailRepository> repository = repository_;
    std::exception_ptr failure;
    try {
        QCoro::Task<CashierOrderPtr> asking = repository->creation(storeId_, *requestKey_);
        CashierOrderPtr order = co_await std::move(asking);
        if (self && !disposed_) {
            accept(std::move(order));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return;
    }
    if (failure) {
        // This one code is a definite answer and unlocks the sale. The quote is dropped, so a new
        // one is needed before the next create.
        if (failureCode(failure) == kNothingCreatedCode) {
            // Nothing was made under the key: the sale may be corrected and quoted again, and the
            // next create still sends this key.
            pendingCreation_ = false;
            currentQuote_.reset();
            currentDraft_.reset();
            error_ = RetailSaleText::kNothingCreated;
        } else {
            // Any other failure, a wrong store included, says nothing certain about the order, so
            // the lock stays and the question can be repeated.
            pendingCreation_ = true;
            error_ = failureMessage(failure);
            revoke(failure);
        }
    }
    busy_ = false;
    notify();
}

QCoro::Task<void> RetailViewModel::newSale() {
    // Only a sale with a confirmed order can be left this way; a pending one has to go through
    // `recover` first.
    if (disposed_ || busy_ || !createdOrder_ || !canSell_) {
        co_return;
    }
    QPointer<RetailViewModel> self(this);
    busy_ = true;
    notify();

    const std::shared_ptr<RetailRequestStore> store = requestStore_;
    // The stored key is removed before anything in memory. If the sale were emptied while the key
    // remained, the next start would bring the old order back.
    bool cleared = false;
    try {
        QCoro::Task<void> clearing = store->clear();
        co_await std::move(clearing);
        cleared = true;
    } catch (...) {
    }
    if (!self || disposed_) {
        co_return;
    }
    if (cleared) {
        // With the key gone, the next `create` makes a new one. The catalogue, its term and the
        // selected category carry over to the next sale.
        requestKey_.reset();
        createdOrder_.reset();
        pendingCreation_ = false;
        lines_.clear();
        member_.reset();
        contactName_.clear();
        contactMobile_.clear();
        purpose_.clear();
        currentQuote_.reset();
        currentDraft_.reset();
        error_.reset();
    } else {
        // The order and the key stay in place, so `newSale` can simply be called again.
        error_ = RetailSaleText::kKeyNotCleared;
    }
    busy_ = false;
    notify();
}
