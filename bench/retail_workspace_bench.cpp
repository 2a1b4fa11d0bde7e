// The counter-sale workspace at 1440 x 900 with a page of 24 product cards and a cart of 100
// lines: a quantity step on a line, and a keystroke in the member mobile field, each until the
// page has been laid out and painted again. Each must stay inside one frame (16 ms).
#include "core/foundation/app_failure.h"
#include "domain/repositories/retail_repository.h"
#include "domain/repositories/retail_request_store.h"
#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/cashier/views/lazy_tiles.h"
#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/shared/kit/icon_button.h"
#include "support/widget_bench.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kLines = 100;

RetailProduct productOf(int i) {
    RetailProduct product;
    product.id = QString::number(1000 + i);
    product.name = QStringLiteral("鸡肉冻干 猫犬通用 营养零食 %1 号").arg(i);
    product.price = 5900 + i;
    product.stock = 500;
    product.supportsPickup = true;
    RetailSku sku;
    sku.id = QString::number(5000 + i);
    sku.name = QStringLiteral("规格: %1 g").arg(100 + i);
    sku.price = product.price;
    sku.stock = 500;
    product.skus = {sku};
    return product;
}

// A catalogue that answers at once; nothing else is asked here.
class InstantCatalogue final : public RetailRepository {
public:
    QCoro::Task<QList<RetailMember>> members(QString) override { co_return QList<RetailMember>{}; }
    QCoro::Task<QList<RetailCategory>> categories() override {
        QList<RetailCategory> list;
        for (int i = 0; i < 8; ++i) {
            list.append(RetailCategory{QString::number(i + 1), QStringLiteral("分类 %1").arg(i + 1)});
        }
        co_return list;
    }
    QCoro::Task<RetailProductPage> products(QString, qint64, std::optional<QString>) override {
        RetailProductPage page;
        for (int i = 0; i < RetailViewModel::kPageSize; ++i) {
            page.products.append(productOf(i));
        }
        page.total = 240;
        co_return page;
    }
    QCoro::Task<RetailProduct> product(QString id) override { co_return productOf(id.toInt() - 1000); }
    QCoro::Task<RetailQuote> quote(RetailDraft) override { throw AppFailure(QStringLiteral("unused")); }
    QCoro::Task<CashierOrderPtr> create(RetailDraft, RetailQuote, QString) override {
        throw AppFailure(QStringLiteral("unused"));
    }
    QCoro::Task<CashierOrderPtr> creation(QString, QString) override { throw AppFailure(QStringLiteral("unused")); }
    QCoro::Task<MemberPurchaseHistory> purchases(QString, QString) override {
        throw AppFailure(QStringLiteral("unused"));
    }
};

class NoRequests final : public RetailRequestStore {
public:
    QCoro::Task<std::optional<QString>> load() override { co_return std::nullopt; }
    QCoro::Task<void> save(QString) override { co_return; }
    QCoro::Task<void> clear() override { co_return; }
    QString location() const override { return {}; }
};


// The workspace in a shown window, its first page of products loaded and 100 lines in the cart.
struct Counter {
    Counter() {
        model = std::make_unique<RetailViewModel>(true, true, std::make_shared<InstantCatalogue>(),
                                                  std::make_shared<NoRequests>(), QStringLiteral("7"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        page = new RetailWorkspace(model.get(), nullptr, nullptr, &window);
        column->addWidget(page);
        window.resize(1440, 900);
        window.show();
        bench_support::paintNow(&window);
        for (int i = 0; i < kLines; ++i) {
            const RetailProduct product = productOf(i);
            model->add(product, product.skus.front());
        }
        bench_support::paintNow(&window);
        cart = page->findChild<RetailCartPanel*>();
    }

    std::unique_ptr<RetailViewModel> model;
    QWidget window;
    RetailWorkspace* page = nullptr;
    RetailCartPanel* cart = nullptr;
};

bool ready(benchmark::State& state, const Counter& counter) {
    if (!counter.model->initialized() || counter.model->lines().size() != kLines || !counter.cart) {
        state.SkipWithError("the sale did not start with 100 lines");
        return false;
    }
    if (!counter.page->wide() || counter.page->productTiles()->count() != RetailViewModel::kPageSize) {
        state.SkipWithError("the workspace did not show the wide layout with 24 cards");
        return false;
    }
    return true;
}

} // namespace

// The plus and the minus of a line in the middle of the cart, in turn; the cart and the count
// in its header show the new figures.
static void BM_RetailQuantityStep(benchmark::State& state) {
    Counter counter;
    if (!ready(state, counter)) {
        return;
    }
    const QString sku = productOf(kLines / 2).skus.front().id;
    auto* plus = counter.cart->findChild<IconButton*>(QStringLiteral("retail-plus-") + sku);
    auto* minus = counter.cart->findChild<IconButton*>(QStringLiteral("retail-minus-") + sku);
    if (!plus || !minus) {
        state.SkipWithError("the line's stepper is missing");
        return;
    }
    bool up = true;
    for (auto _ : state) {
        bench_support::click(up ? plus : minus);
        up = !up;
        bench_support::paintNow(&counter.window);
        benchmark::DoNotOptimize(counter.model->itemCount());
    }
    state.counters["lines"] = double(counter.model->lines().size());
}
BENCHMARK(BM_RetailQuantityStep)->Unit(benchmark::kMillisecond);

// A digit and a Backspace in turn in the member mobile field, with the 24 cards and the 100
// lines on the page.
static void BM_RetailMemberKeystroke(benchmark::State& state) {
    Counter counter;
    if (!ready(state, counter)) {
        return;
    }
    QLineEdit* field = counter.cart->mobileField();
    field->setFocus();
    bench_support::pressKey(field, Qt::Key_1, QStringLiteral("1"));
    bench_support::pressKey(field, Qt::Key_3, QStringLiteral("3"));
    bench_support::paintNow(&counter.window);
    bool typing = true;
    for (auto _ : state) {
        if (typing) {
            bench_support::pressKey(field, Qt::Key_8, QStringLiteral("8"));
        } else {
            bench_support::pressKey(field, Qt::Key_Backspace, QString());
        }
        typing = !typing;
        bench_support::paintNow(&counter.window);
        benchmark::DoNotOptimize(field->text().size());
    }
    state.counters["lines"] = double(counter.model->lines().size());
}
BENCHMARK(BM_RetailMemberKeystroke)->Unit(benchmark::kMillisecond);

// The keystroke that does the most: a member is chosen, and a digit typed into the mobile field
// makes the number another one, which drops the member (and the contact) at once.
static void BM_RetailMemberKeystrokeDropsMember(benchmark::State& state) {
    Counter counter;
    if (!ready(state, counter)) {
        return;
    }
    QLineEdit* field = counter.cart->mobileField();
    RetailMember member;
    member.id = QStringLiteral("501");
    member.nickname = QStringLiteral("团子妈妈");
    member.mobile = QStringLiteral("13800000001");
    for (auto _ : state) {
        state.PauseTiming();
        counter.model->chooseMember(member);
        field->setText(member.mobile);
        field->setFocus();
        bench_support::paintNow(&counter.window);
        state.ResumeTiming();
        bench_support::pressKey(field, Qt::Key_8, QStringLiteral("8"));
        bench_support::paintNow(&counter.window);
        benchmark::DoNotOptimize(counter.model->member().has_value());
    }
    if (counter.model->member()) {
        state.SkipWithError("the keystroke did not drop the member");
    }
}
BENCHMARK(BM_RetailMemberKeystrokeDropsMember)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench_support::runWidgetBenchmarks(argc, argv);
}
