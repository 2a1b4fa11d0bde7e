#include "presentation/shell/views/warehouse_workbench.h"

#include "presentation/shared/brand_ui.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace WarehouseWorkbenchText;

namespace {

class WorkbenchBar : public QWidget {
public:
    explicit WorkbenchBar(QWidget* parent) : QWidget(parent) { setFixedHeight(56); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), BrandColors::surface());
        painter.fillRect(QRect(0, height() - 1, width(), 1), BrandColors::border());
    }
};

} // namespace

WarehouseWorkbench::WarehouseWorkbench(QWidget* body, std::function<void()> onLogout, QWidget* parent)
    : QWidget(parent), body_(body) {
    setObjectName(QStringLiteral("warehouse-workbench"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new WorkbenchBar(this);
    bar->setObjectName(QStringLiteral("warehouse-workbench-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 6, 12, 7);
    auto* title = Brand::label(kTitle, 17, QFont::Bold, BrandColors::textPrimary(), bar);
    title->setObjectName(QStringLiteral("warehouse-workbench-title"));
    row->addWidget(title, 1);
    logout_ = new TextButton(kLogout, [onLogout] {
        if (onLogout) {
            onLogout();
        }
    }, bar);
    logout_->setObjectName(QStringLiteral("warehouse-workbench-logout"));
    row->addWidget(logout_);
    column->addWidget(bar);
    if (body_) {
        column->addWidget(body_, 1);
    } else {
        column->addStretch(1);
    }
}
