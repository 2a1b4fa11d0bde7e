#pragma once

#include <QString>
#include <QWidget>

// A size x size tile with rounded corners: "brand/cat-avatar" for the species "CAT", else
// "brand/dog-avatar".
class PetAvatar : public QWidget {
    Q_OBJECT
public:
    PetAvatar(const QString& species, int size, QWidget* parent = nullptr);
    void setSpecies(const QString& species);
    QString artName() const { return artName_; }
    static QString artFor(const QString& species);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString artName_;
};
