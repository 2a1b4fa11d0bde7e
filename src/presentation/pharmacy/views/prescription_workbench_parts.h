#pragma once

// The prescription workbench's own small widgets and labels. Only the workbench uses them.

#include "domain/entities/prescription.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;
class QrCodeView;
class StatusPill;

namespace prescription_workbench {

// "待审方", "审方通过", "已退回", "已撤销"; any other status "未知状态".
QString statusLabel(const QString& status);
// The colour of a status pill: amber while waiting for review, green once approved, red when
// returned, grey otherwise.
QColor statusColor(const QString& status);
// "犬", "猫", "异宠"; any other species as it comes.
QString speciesLabel(const QString& species);
// "片", "毫升", "单位"; any other unit as it comes.
QString administrationUnitLabel(const QString& unit);

// One prescription of the list: "处方 #" and the id (cut with an ellipsis), "就诊 <visit> · 第 n
// 版" below it, and the status pill at the end. Light blue when it is the prescription on screen.
class PrescriptionRow : public QAbstractButton {
    Q_OBJECT
public:
    PrescriptionRow(PrescriptionReference reference, std::function<void(const QString&)> onPressed,
                    QWidget* parent = nullptr);
    const PrescriptionReference& reference() const { return reference_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrescriptionReference reference_;
    std::function<void(const QString&)> onPressed_;
    bool selected_ = false;
};

// One drug of the prescription on screen: the name (bold), "处方量 <quantity> <stock unit>",
// "每次 <amount> <unit> · 每日 n 次 · n 天" and the instructions, each wrapping as it needs.
class PrescriptionLineView : public QWidget {
    Q_OBJECT
public:
    explicit PrescriptionLineView(const PrescriptionLine& line, QWidget* parent = nullptr);
};

// The QR sheet's content: the code of `content` at 250 x 250 on white, "处方 #" and the id
// below it, then the grey hint, all centred.
class PrescriptionQrCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCodeSide = 250;
    PrescriptionQrCard(const QString& content, const QString& id, QWidget* parent = nullptr);
    QrCodeView* code() const { return code_; }

private:
    QrCodeView* code_;
};

} // namespace prescription_workbench
