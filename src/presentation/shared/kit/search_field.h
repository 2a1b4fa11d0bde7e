#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class IconButton;
class QLineEdit;

// A one-line search field with a search icon and `hint` (shown with tighter separators when the
// field is too narrow for it; the accessible name keeps it whole). Enter calls onSubmitted (and, with it,
// goes no further: inside a sheet it does not press the sheet's default button), every edit by
// the user calls onChanged. While it holds text, a clear button "清空搜索" empties it, calls
// onChanged with an empty text and puts the focus back. `trailing` stands after it.
// The field's own line edit (named "workspace-search") is the page's text holder and focus
// target: read and set it through text()/setText() (setText does not call onChanged) and
// focusField().
class SearchField : public QWidget {
    Q_OBJECT
public:
    static const QString kClearTooltip;
    static const QString kFocusName;

    SearchField(const QString& hint, std::function<void(const QString&)> onChanged,
                std::function<void(const QString&)> onSubmitted, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    void setHint(const QString& hint);
    void setOnChanged(std::function<void(const QString&)> onChanged);
    void setOnSubmitted(std::function<void(const QString&)> onSubmitted);
    void focusField();
    QLineEdit* lineEdit() const { return edit_; }
    QAbstractButton* clearButton() const;
    QWidget* trailing() const { return trailing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kClearRoom = 34; // kept free at the end of typed text for the clear button
    void refreshClear();
    void fitHint();
    QString hint_; // whole; the field may show it tightened
    QLineEdit* edit_;
    IconButton* clear_;
    QPointer<QWidget> trailing_;
    std::function<void(const QString&)> onChanged_;
    std::function<void(const QString&)> onSubmitted_;
};
