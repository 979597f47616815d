/*
 * Supplies the logo in two ways: scaled from a picture in the program's resources, or painted with
 * QPainter into a banner. The banner is filled white, then tinted by the gradient, then given the
 * drawing, so each step lies over the one before.
 */
#include "logo.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ormolan {

QPixmap LogoPicture(int size) {
    QPixmap picture(QStringLiteral(":/ormolan/ormolan-128.png"));
    // Scaling a null pixmap only makes Qt print a warning, so the null goes straight back for the
    // caller to test.
    if (picture.isNull()) return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace {

// The program's icon drawn in a square of `side` pixels: sky, soil, rock and the socketed pile
// under its load (the shapes of the SVG icon, on a grid of 256).
void DrawLogo(QPainter& painter, QRectF square) {
    painter.save();
    painter.translate(square.topLeft());
    // From here on coordinates are grid units: a square of 32 pixels gives a scale of 0.125, and
    // the 240-unit frame comes out 30 pixels wide.
    painter.scale(square.width() / 256.0, square.height() / 256.0);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
    painter.setClipPath(frame);
    QLinearGradient sky(0, 8, 0, 248);
    sky.setColorAt(0, QColor(0x00, 0xbf, 0xff));
    sky.setColorAt(1, Qt::white);
    painter.fillRect(QRectF(8, 8, 240, 240), sky);
    painter.fillRect(QRectF(8, 120, 240, 34), QColor(0xd9, 0xc5, 0x9a));
    QLinearGradient rock(0, 154, 0, 248);
    rock.setColorAt(0, QColor(0xa0, 0x78, 0x5a));
    rock.setColorAt(1, QColor(0x5e, 0x43, 0x30));
    painter.fillRect(QRectF(8, 154, 240, 94), rock);
    // The clip rounds the corners of the fills only; the pile and its arrow lie inside the frame.
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0x37, 0x47, 0x4f), 5));
    painter.setBrush(QColor(0x8f, 0x9a, 0xa3));
    painter.drawRect(QRectF(104, 70, 48, 150));
    painter.setBrush(QColor(0x60, 0x7d, 0x8b));
    painter.drawRoundedRect(QRectF(96, 62, 64, 14), 3, 3);
    painter.setPen(QPen(QColor(0xc6, 0x28, 0x28), 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(128, 16), QPointF(128, 48));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xc6, 0x28, 0x28));
    painter.drawPolygon(QPolygonF({QPointF(108, 38), QPointF(128, 60), QPointF(148, 38)}));
    painter.restore();
}

}  // namespace

QPixmap LogoBanner(QSize size) {
    QPixmap banner(size);
    banner.fill(Qt::white);
    QPainter painter(&banner);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // White is reached at half the width: 190 pixels from the centre for a banner of 380.
    QRadialGradient gradient(centre, size.width() / 2.0);
    gradient.setColorAt(0, QColor::fromRgba(0xFFF5BDBDu));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(banner.rect(), gradient);
    const double side = 128 / 4.0;  // a quarter of the picture's size
    DrawLogo(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
    return banner;
}

}  // namespace ormolan
