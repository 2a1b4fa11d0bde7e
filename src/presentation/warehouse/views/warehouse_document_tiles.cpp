/*
 * Feeds the warehouse page's list of documents and draws each one as a rounded card. The model
 * keeps the list it was last given and resets its views when a different one arrives. The delegate
 * reads the title through the display role and the reason through reasonRole, so it needs no
 * access to the document itself. Row height and drawing both build on kTileHeight and kTileGap,
 * from which the page also works out the height of the whole list.
 */
#include "presentation/warehouse/views/warehouse_document_tiles.h"

#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <utility>

namespace detail {

void WarehouseDocumentModel::setDocuments(WarehouseViewModel::DocumentList documents) {
    // A reset drops the view's current index, so an equal list returns early and leaves the
    // keyboard's place alone.
    if (documents == documents_) {
        return;
    }
    beginResetModel();
    documents_ = std::move(documents);
    endResetModel();
}

int WarehouseDocumentModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row and has no children. Before the first list
    // arrives there are no rows.
    return parent.isValid() || !documents_ ? 0 : int(documents_->size());
}

QVariant WarehouseDocumentModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !documents_ || index.row() >= documents_->size()) {
        return {};
    }
    const WarehouseDocument& document = documents_->at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return document.title() + QStringLiteral(" · ") + document.stateLabel();
    case reasonRole:
        return document.reason;
    case idRole:
        return document.id;
    default:
        return {};
    }
}

namespace {

// The text cut to at most two lines of `width`, the second ending in an ellipsis when cut.
QStringList twoLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    // Line breaks become spaces, so the width alone decides where the first line ends.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return lines;
    }
    // Setting the width is what breaks the line: textLength() then covers what fitted, and the
    // remainder is elided if it is too wide for the second line.
    first.setLineWidth(width);
    const QString all = layout.text();
    lines << all.mid(first.textStart(), first.textLength());
    layout.endLayout();
    const QString rest = all.mid(first.textStart() + first.textLength());
    if (!rest.isEmpty()) {
        lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

QSize TileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // A row is 84 + 8 = 92 high, the card and the gap that paint() leaves bare below it.
    return {option.rect.width(), kTileHeight + kTileGap};
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const bool hovered = enabled && option.state.testFlag(QStyle::State_MouseOver);
    // The half-pixel inset lays the one-pixel border on whole pixels instead of smearing it over
    // two.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kTileGap - 0.5);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter->fillPath(path, hovered ? KitColors::subtle() : BrandColors::surface());
    painter->setPen(QPen(BrandColors::border(), 1));
    painter->drawPath(path);

    const QColor text = enabled ? BrandColors::textPrimary() : KitColors::textMuted();
    const QColor secondary = enabled ? BrandColors::textSecondary() : KitColors::textMuted();
    const QRectF iconBox(card.left() + 16, card.center().y() - 20, 40, 40);
    QPainterPath tint;
    tint.addRoundedRect(iconBox, 10, 10);
    painter->fillPath(tint, BrandColors::primarySoft());
    BrandIcons::paint(*painter, iconBox, KitIcons::kInventory2, enabled ? BrandColors::primary() : secondary,
                      22);
    BrandIcons::paint(*painter, QRectF(card.right() - 40, card.center().y() - 12, 24, 24),
                      KitIcons::kChevronRight, secondary, 22);

    const int left = int(iconBox.right()) + 14;
    // The 48 keeps the text 8 clear of the chevron, which starts 40 from the edge. In a row 400
    // wide from x = 0, the icon ends at 56.5, left is 70 and the width is 399 - 48 - 70 = 281.
    const int width = qMax(40, int(card.right()) - 48 - left);
    const QFont titleFont = Brand::font(15, QFont::Bold);
    const QFont reasonFont = Brand::font(13);
    const QStringList reason =
        twoLines(index.data(WarehouseDocumentModel::reasonRole).toString(), reasonFont, width);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int lineHeight = QFontMetrics(reasonFont).height();
    // Centres title and reason as one block. With a title 20 high and two lines of 17, the block
    // is 20 + 4 + 34 = 58, so it starts 29 above the centre.
    int y = int(card.center().y()) - (titleHeight + 4 + lineHeight * int(reason.size())) / 2;
    painter->setFont(titleFont);
    painter->setPen(text);
    painter->drawText(QRect(left, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, width));
    y += titleHeight + 4;
    painter->setFont(reasonFont);
    painter->setPen(secondary);
    for (const QString& line : reason) {
        painter->drawText(QRect(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (option.state.testFlag(QStyle::State_HasFocus) && Brand::showsFocusRing(option.widget)) {
        Brand::paintFocusRing(*painter, card, 12);
    }
    painter->restore();
}

} // namespace detail
