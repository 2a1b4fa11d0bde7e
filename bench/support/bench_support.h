#pragma once

// What the widget and store benchmarks share: one themed QApplication (offscreen when there is no
// display) and a large catalogue snapshot.
#include "domain/entities/store_snapshot.h"
#include "presentation/shared/brand_ui.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <memory>

namespace bench_support {

// The process's QApplication, made on first use under `name` with the brand theme applied.
inline QApplication& application(const char* name) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    static QApplication app(argc, argv);
    static const bool themed = [] {
        Brand::apply(app);
        return true;
    }();
    Q_UNUSED(themed);
    return app;
}

// `count` products in 20 categories, every tenth a grooming service; `adjust` sets what a
// benchmark needs beyond that (stock, artwork).
inline StoreSnapshotPtr largeCatalogue(int count, const std::function<void(Product&, int)>& adjust = {}) {
    auto data = std::make_shared<StoreSnapshot>();
    data->products.reserve(count);
    for (int i = 0; i < count; ++i) {
        Product product;
        product.id = QStringLiteral("P%1").arg(i);
        product.name = QStringLiteral("鲜肉猫粮 %1 号").arg(i);
        product.category = QStringLiteral("分类%1").arg(i % 20);
        product.spec = QStringLiteral("鸡肉配方 · %1g").arg(100 + i % 900);
        product.barcode = QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
        product.price = 1000 + i;
        product.kind = i % 10 == 0 ? ItemKind::grooming : ItemKind::retail;
        if (adjust) {
            adjust(product, i);
        }
        data->products.append(product);
    }
    return data;
}

} // namespace bench_support
