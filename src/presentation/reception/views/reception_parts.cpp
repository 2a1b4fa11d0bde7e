#include "presentation/reception/views/reception_parts.h"

#include <QScrollArea>
#include <QWidget>

namespace reception_parts {

QDateTime shiftedDay(const QDateTime& day, int days) { return day.addDays(days); }

QScrollArea* pageScroller(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    // setWidget turns the fill on: the page's own background shows through.
    content->setAutoFillBackground(false);
    return area;
}

void discard(QWidget* widget) {
    if (!widget) {
        return;
    }
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QColor stageColor(VisitStage stage) {
    switch (stage) {
    case VisitStage::waiting:
        return QColor(0xB6, 0x6A, 0x0B);
    case VisitStage::treating:
        return QColor(0x16, 0x83, 0x6A);
    case VisitStage::billing:
        return QColor(0x81, 0x59, 0xC9);
    case VisitStage::booked:
    case VisitStage::consulting:
    case VisitStage::completed:
    case VisitStage::cancelled:
        break;
    }
    return QColor(0x25, 0x63, 0xEB);
}

} // namespace reception_parts
