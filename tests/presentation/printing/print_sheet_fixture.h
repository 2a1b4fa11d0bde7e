#pragma once

// The printing sheets offscreen: the receipt print fixture under the brand theme, with a page in
// a window that hosts sheets, standing in its focus scope as the shell's pages do.

#include "presentation/printing/receipt_print_fixture.h"

#include "presentation/kit/shell_stand_in.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>

#include <optional>

namespace receipt_print_testing {

class PrintSheetFixture : public ReceiptPrintFixture {
protected:
    void SetUp() override {
        font_ = QApplication::font();
        palette_ = QApplication::palette();
        styleSheet_ = qApp->styleSheet();
        Brand::apply(*qApp);
        window = std::make_unique<QWidget>();
        window->resize(1080, 760);
        // As the shell holds a page: in its focus scope.
        shell.emplace(window.get());
        page = new QWidget(shell->scope());
        shell->pageColumn()->addWidget(page);
        SheetHost::install(window.get());
        window->show();
    }
    void TearDown() override {
        window.reset();
        shell.reset();
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }

    Sheet* topSheet() const {
        SheetHost* host = SheetHost::find(page);
        return host ? host->top() : nullptr;
    }
    static QStringList items(QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) {
            texts << box->itemText(i);
        }
        return texts;
    }

    std::unique_ptr<QWidget> window;
    std::optional<kit_testing::ShellStandIn> shell;
    QPointer<QWidget> page;

private:
    QFont font_;
    QPalette palette_;
    QString styleSheet_;
};

} // namespace receipt_print_testing
