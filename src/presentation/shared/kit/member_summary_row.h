#pragma once

// The one-line summary of the chosen member in the cashier screens.

#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class IconButton;
class TextButton;

// The masked mobile number of member rows: "未留手机" for an empty text, else "尾号 " and the
// last four characters (the whole text when it has four or fewer). The text is not trimmed.
QString mobileTail(const QString& mobile);

// The row named "member-summary-row": the mobile tail, the level ("未设置等级" when empty) and
// the name joined by " · ", bold; hovering shows name, mobile tail and level. To the right a text
// button "详情" and, with onChange, an icon button "更换会员". The text takes one line, 20 x text
// scale + 24 high; where the row is too narrow for it, it wraps onto a second line (the row grows
// by one more 20 x text scale) and only a text longer than that is cut with an ellipsis.
class MemberSummaryRow : public QWidget {
    Q_OBJECT
public:
    static const QString kObjectName;
    static const QString kNoLevel;
    static const QString kDetails;
    static const QString kChangeTooltip;

    MemberSummaryRow(const QString& name, const QString& mobile, const QString& level, std::function<void()> onDetails,
                     std::function<void()> onChange = {}, QWidget* parent = nullptr);
    void setMember(const QString& name, const QString& mobile, const QString& level);
    void setOnDetails(std::function<void()> onDetails);
    void setOnChange(std::function<void()> onChange);

    QString summaryText() const;
    QString hoverText() const;
    ElidedLabel* summaryLabel() const { return summary_; }
    TextButton* detailsButton() const { return details_; }
    IconButton* changeButton() const { return change_; }
    // The height of the row with its text on `lines` lines (one by default).
    static int rowHeight(int lines = 1);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Takes the height the text needs at the summary's width.
    void fitHeight();

    ElidedLabel* summary_;
    TextButton* details_;
    IconButton* change_;
    QString name_;
    QString mobile_;
    QString level_;
};
