#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPainter;
class QSvgRenderer;

// The SVG picture ":/" + name + ".svg" (the kit's artwork, e.g. "brand/duo-welcome" or
// "scenes/commerce-empty"), drawn at width x height keeping its proportions; an empty box of the
// same size while it is not there.
class BrandArt : public QWidget {
    Q_OBJECT
public:
    BrandArt(const QString& name, int width, int height, QWidget* parent = nullptr);
    void setName(const QString& name);
    QString name() const { return name_; }
    bool isLoaded() const;
    static QString resourcePath(const QString& name);
    // The renderer of a picture, read once and kept for the whole run (the artwork is a handful
    // of small files); null when the picture cannot be read. One renderer serves one thread: this
    // one the UI thread.
    static QSvgRenderer* sharedRenderer(const QString& name);
    // Draws the picture fitted into `box` (the picture of a table cell), on the UI thread, from
    // the kept picture of that size where the pixels allow; nothing when it cannot be read.
    static void paint(QPainter& painter, const QString& name, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture is drawn once per name, size and pixel ratio and kept; a shown BrandArt has
    // it drawn on a worker thread ahead of its paint.
    void preparePicture();
    // Where a drawing will run is decided on the UI thread, when it is made: a drawing for a
    // worker reads its own renderer and touches nothing of the UI thread (the application may be
    // on its way out while it runs).
    enum class DrawnOn { uiThread, worker };
    std::function<void(QPainter&)> drawing(DrawnOn where) const;
    QSvgRenderer* renderer() const; // read on first use; shared, owned by the cache

    QString name_;
    bool exists_ = false;
    mutable bool rendererRead_ = false;
    mutable QSvgRenderer* renderer_ = nullptr;
};
