#pragma once

#include "presentation/shared/remote_picture_loader.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

// A picture from a web address, cropped to fill the widget on a rounded tile; the inventory icon
// while it loads, when the address is empty or not http/https, and on any failure. The picture is
// asked of a shared loader (none: the icon only) for a decode box of the largest size the widget
// takes; a new address or the widget's end drops the earlier ask.
class RemotePicture : public QWidget {
    Q_OBJECT
public:
    // `box`: the largest size (logical pixels) the picture is shown at; `iconSize`: the icon's size.
    RemotePicture(RemotePictureLoader* loader, QSize box, int iconSize, QWidget* parent = nullptr);
    ~RemotePicture() override;

    // The loader to ask; asks it for the current address when one is set.
    void setLoader(RemotePictureLoader* loader);
    void setUrl(const QString& url);
    QString url() const { return url_; }
    // Whether the picture (not the icon) shows.
    bool showsPicture() const { return !picture_.isNull(); }
    // Whether an ask is under way.
    bool loading() const { return ticket_ != 0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void request();
    void drop();

    QPointer<RemotePictureLoader> loader_;
    QSize box_;
    int iconSize_;
    QString url_;
    bool asked_ = false; // url_ has been set at least once
    QPixmap picture_;
    QPixmap icon_;
    RemotePictureLoader::Ticket ticket_ = 0;
};
