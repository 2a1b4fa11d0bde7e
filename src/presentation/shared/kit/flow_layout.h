#pragma once

#include "presentation/shared/kit/placing_layout.h"

#include <QWidget>

// Items left to right at their own size, wrapping onto further lines (chips, pills).
class FlowLayout : public PlacingLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8, int lineSpacing = 8);
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }

protected:
    int place(const QRect& rect, bool apply) const override;

private:
    int lineSpacing_;
};
