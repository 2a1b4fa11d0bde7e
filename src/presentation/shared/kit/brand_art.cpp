/*
 * Shows SVG artwork through two routes: a kept picture obtained from Brand, and direct rendering
 * when that picture cannot be painted. A visible widget asks for its picture ahead of time with a
 * drawing meant for a worker thread, and paintEvent() then asks for the same key, size and pixel
 * ratio. The static paint() uses the same key scheme for callers without a widget. Drawing on the
 * UI thread goes through one cache of renderers, while a worker drawing builds its own.
 */
#include "presentation/shared/kit/brand_art.h"

#include "presentation/shared/brand_ui.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Centres the largest size that keeps the proportions: a 200 x 100 picture in a 120 x 120 box
// becomes 120 x 60, placed 30 down. A picture without a size takes the whole box.
QRectF fitted(const QSizeF& picture, const QRectF& box) {
    if (picture.isEmpty()) {
        return box;
    }
    const QSizeF size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2, size.width(),
                  size.height());
}

} // namespace

BrandArt::BrandArt(const QString& name, int width, int height, QWidget* parent) : QWidget(parent) {
    setFixedSize(width, height);
    setName(name);
}

QSvgRenderer* BrandArt::sharedRenderer(const QString& name) {
    Brand::ensureResources();
    static QHash<QString, QSvgRenderer*> cache;
    auto found = cache.find(name);
    if (found != cache.end()) {
        return found.value();
    }
    // The application owns the renderer, so callers must not delete the pointer they get.
    auto* renderer = new QSvgRenderer(BrandArt::resourcePath(name), qApp);
    if (!renderer->isValid()) {
        delete renderer;
        renderer = nullptr;
    } else {
        renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    }
    // A failure is stored too, as null, so an unreadable picture is not parsed again at every
    // paint.
    cache.insert(name, renderer);
    return renderer;
}

void BrandArt::paint(QPainter& painter, const QString& name, const QRectF& box) {
    QSvgRenderer* svg = sharedRenderer(name);
    if (!svg || box.isEmpty()) {
        return;
    }
    const QSize size = box.size().toSize();
    // The drawing works from the origin because it may fill a separate picture; the translation
    // below puts a direct drawing in the right place.
    const QRectF local(QPointF(0, 0), QSizeF(size));
    painter.save();
    painter.translate(box.topLeft());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Drawn here, on the UI thread, with the shared renderer.
    const Brand::PictureDrawing draw = [svg, local](QPainter& target) {
        target.setRenderHint(QPainter::Antialiasing, true);
        svg->render(&target, fitted(svg->viewBoxF().size(), local));
    };
    if (!Brand::paintPicture(painter, QStringLiteral("art|") + name, size, ratio, draw)) {
        draw(painter);
    }
    painter.restore();
}

QString BrandArt::resourcePath(const QString& name) {
    return QStringLiteral(":/") + name + QStringLiteral(".svg");
}

void BrandArt::setName(const QString& name) {
    name_ = name;
    // The artwork is read when first needed (on the UI thread only if it is painted directly):
    // its picture is usually drawn on a worker thread.
    Brand::ensureResources();
    exists_ = QFile::exists(resourcePath(name));
    // Forgets the previous name's renderer, which stays in the shared cache; without this reset,
    // renderer() would go on returning the old artwork.
    rendererRead_ = false;
    renderer_ = nullptr;
    setAccessibleName(name);
    // A hidden widget waits for showEvent(), so no picture is prepared for artwork that may not be
    // shown.
    if (isVisible()) {
        preparePicture();
    }
    update();
}

// The first call after setName() may read and parse the file, so it belongs on the UI thread like
// the shared cache.
bool BrandArt::isLoaded() const {
    return renderer() != nullptr;
}

QSvgRenderer* BrandArt::renderer() const {
    // The flag tells "not read yet" from "read, but unreadable", since both leave renderer_ null.
    if (!rendererRead_) {
        renderer_ = exists_ ? sharedRenderer(name_) : nullptr;
        rendererRead_ = true;
    }
    return renderer_;
}

void BrandArt::paintEvent(QPaintEvent*) {
    if (!exists_) {
        return; // an empty box of the same size
    }
    QPainter painter(this);
    if (Brand::paintPicture(painter, QStringLiteral("art|") + name_, size(), devicePixelRatioF(), drawing(DrawnOn::uiThread))) {
        return;
    }
    if (QSvgRenderer* svg = renderer()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        svg->render(&painter, fitted(svg->viewBoxF().size(), QRectF(rect())));
    }
}

void BrandArt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    preparePicture();
}

void BrandArt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Pictures are kept per size, so a new size needs a new one.
    if (isVisible()) {
        preparePicture();
    }
}

void BrandArt::preparePicture() {
    if (exists_) {
        Brand::preparePicture(QStringLiteral("art|") + name_, size(), devicePixelRatioF(), drawing(DrawnOn::worker));
    }
}

Brand::PictureDrawing BrandArt::drawing(DrawnOn where) const {
    // The name and box are copied, and the drawings do not capture the widget, so they stay valid
    // if it is renamed, resized or deleted before they run.
    const QString name = name_;
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    if (where == DrawnOn::uiThread) {
        return [name, box](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            if (QSvgRenderer* shared = sharedRenderer(name)) {
                shared->render(&painter, fitted(shared->viewBoxF().size(), box));
            }
        };
    }
    // A renderer serves one thread: a worker reads a fresh one (an unreadable picture draws
    // nothing).
    return [path = resourcePath(name), box](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&painter, fitted(renderer.viewBoxF().size(), box));
        }
    };
}
