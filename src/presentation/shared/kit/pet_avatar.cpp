/*
 * Paints the avatar art picked for a species, clipped to a rounded tile over a soft background;
 * when there is no renderer for the name, the background alone shows.
 */
#include "presentation/shared/kit/pet_avatar.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/brand_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

PetAvatar::PetAvatar(const QString& species, int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setSpecies(species);
}

QString PetAvatar::artFor(const QString& species) {
    // Exact, case-sensitive match: "cat" or an empty species gets the dog art.
    return species == QLatin1String("CAT") ? QStringLiteral("brand/cat-avatar") : QStringLiteral("brand/dog-avatar");
}

void PetAvatar::setSpecies(const QString& species) {
    artName_ = artFor(species);
    update();
}

void PetAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect());
    // 26 % of the width, but at least 6: a 40 pixel tile gets 10.4, a 20 pixel one 6 instead of
    // 5.2.
    const qreal radius = qMax<qreal>(6, box.width() * 0.26);
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(box, BrandColors::primarySoft());
    if (QSvgRenderer* renderer = BrandArt::sharedRenderer(artName_)) {
        renderer->render(&painter, box);
    }
}
