#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// A full-width box with an icon and the text: amber with an information icon as a warning, blue
// with a link icon otherwise.
class Note : public QFrame {
    Q_OBJECT
public:
    explicit Note(const QString& text, bool warning = false, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    void setWarning(bool warning);
    bool isWarning() const { return warning_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QLabel* icon_;
    QLabel* text_;
    bool warning_;
};
