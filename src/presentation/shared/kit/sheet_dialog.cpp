#include "presentation/shared/kit/sheet_dialog.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/sheet_host.h"

#include <QHBoxLayout>
#include <QLabel>

QCoro::Task<std::optional<QVariant>> sheetDialog(QWidget* page, QWidget* content, QString title, QWidget* footer) {
    if (!page) {
        delete content;
        delete footer;
        co_return std::nullopt;
    }
    Sheet* sheet = SheetHost::of(page)->open(page, content, title, footer);
    auto waiting = sheet->result();
    co_return co_await waiting;
}

void closeSheet(QWidget* inside, const QVariant& value) {
    if (Sheet* sheet = Sheet::containing(inside)) {
        sheet->closeWith(value);
    }
}

QCoro::Task<bool> confirmAction(QWidget* page, QString title, QString message, QString action, bool danger) {
    auto* content = new QLabel;
    content->setObjectName(QStringLiteral("confirm-message"));
    content->setTextFormat(Qt::RichText);
    content->setText(QStringLiteral("<div style=\"line-height:160%\">") +
                     message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")) + QStringLiteral("</div>"));
    content->setFont(KitFonts::body());
    content->setWordWrap(true);
    Brand::setTextColor(content, BrandColors::textSecondary());

    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* cancel = new ActionButton(
        ActionButtonSpec{.label = kConfirmCancel, .onPressed = [footer] { closeSheet(footer, false); }, .style = ActionStyle::neutral, .expand = true},
        footer);
    cancel->setObjectName(QStringLiteral("confirm-cancel"));
    auto* confirm = new ActionButton(ActionButtonSpec{.label = action,
                                                      .onPressed = [footer] { closeSheet(footer, true); },
                                                      .style = danger ? ActionStyle::danger : ActionStyle::primary,
                                                      .expand = true},
                                     footer);
    confirm->setObjectName(QStringLiteral("confirm-action"));
    // Enter confirms, unless confirming destroys something: then Enter does nothing and Esc
    // cancels.
    confirm->setDefault(!danger);
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);

    const std::optional<QVariant> result = co_await sheetDialog(page, content, std::move(title), footer);
    co_return result.has_value() && result->toBool();
}
