// The catalogue page over 10,000 products: a keystroke in its search field, until the filter has
// run, the table has taken the new rows and the page is painted again. Each must stay inside one
// frame (16 ms).
#include "support/bench_support.h"

#include "presentation/management/views/catalog_page.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/workspace_table.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kProducts = 10000;

class CatalogueShop final : public ShopRepository {
public:
    CatalogueShop()
        : snapshot_(bench_support::largeCatalogue(kProducts, [](Product& product, int i) {
              product.artKey = QStringLiteral("cat_food");
              if (product.kind != ItemKind::grooming) {
                  product.stock = i % 40;
              }
          })) {}
    QCoro::Task<StoreSnapshotPtr> load(StoreIdentity, std::optional<QString>) override { co_return snapshot_; }

private:
    StoreSnapshotPtr snapshot_;
};

QApplication& application() { return bench_support::application("bench_catalog_page"); }

void press(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

} // namespace

// One keystroke at a time, alternately narrowing the list (a digit) and widening it again
// (Backspace), in the wide layout with the table; what changed is painted after each.
static void BM_CatalogSearchKeystroke(benchmark::State& state) {
    application();
    auto shop = std::make_shared<CatalogueShop>();
    StoreViewModel model(nullptr, shop,
                         std::make_shared<const Session>(SessionMode::experience, OperatorIdentity{},
                                                         QList<StoreIdentity>{}, QSet<QString>{}),
                         StoreIdentity{});
    QCoro::Task<void> loading = model.initialize(); // ends without waiting
    Q_UNUSED(loading);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new CatalogPage(&model, &window);
    column->addWidget(page);
    window.resize(1440, 900);
    window.show();
    QCoreApplication::processEvents();
    if (!page->isWide()) {
        state.SkipWithError("the catalogue did not take the wide layout");
        return;
    }
    QLineEdit* field = page->searchField()->lineEdit();
    field->setFocus();
    QCoreApplication::processEvents();

    bool narrowing = true;
    const QString digits = QStringLiteral("123456789");
    int next = 0;
    for (auto _ : state) {
        if (narrowing) {
            const QString digit = digits.mid(next++ % digits.size(), 1);
            press(field, Qt::Key(Qt::Key_0 + digit.toInt()), digit);
        } else {
            press(field, Qt::Key_Backspace, QString());
        }
        narrowing = !narrowing;
        // Layout and the paint of what changed (the field, the count, the table's rows).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page->table()->model()->rowCount());
    }
    state.counters["rows"] = page->table()->model()->rowCount();
}
BENCHMARK(BM_CatalogSearchKeystroke)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
