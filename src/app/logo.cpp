#include "logo.h"

#include <QPainter>
#include <QRadialGradient>

namespace ormolan {

QPixmap LogoPicture(int size) {
    const QPixmap picture(size <= 32 ? QStringLiteral(":/ormolan/ormolan-32.png")
                                     : QStringLiteral(":/ormolan/ormolan-128.png"));
    if (picture.isNull()) return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap LogoBanner(QSize size) {
    QPixmap banner(size);
    banner.fill(Qt::white);
    QPainter painter(&banner);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    QRadialGradient gradient(centre, size.width() / 2.0);
    gradient.setColorAt(0, QColor::fromRgba(0xFFF5BDBDu));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(banner.rect(), gradient);
    const QPixmap logo = LogoPicture(128 / 4);  // a quarter of the picture's size
    if (!logo.isNull())
        painter.drawPixmap(QPointF(centre.x() - logo.width() / 2.0, centre.y() - logo.height() / 2.0), logo);
    return banner;
}

}  // namespace ormolan
