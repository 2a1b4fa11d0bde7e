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

// One line, named "member-summary-row", 20 x text scale + 24 high: the mobile tail, the level
// ("未设置等级" when empty) and the name joined by " · ", bold, cut with an ellipsis; hovering
// shows name, mobile tail and level. To the right a text button "详情" and, with onChange, an
// icon button "更换会员".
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
    static int rowHeight();

private:
    ElidedLabel* summary_;
    TextButton* details_;
    IconButton* change_;
    QString name_;
    QString mobile_;
    QString level_;
};
