#include "drawing.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace ormolan::report {
namespace {

// A point of the drawing (mm) in the target.
struct Scale {
    QPointF origin;
    double perMm = 1;
    QPointF operator()(const QPointF& p) const { return origin + p * perMm; }
    double operator()(double mm) const { return mm * perMm; }
};

void Paint(QPainter& painter, const Scale& s, const DrawingRect& r) {
    const QRectF rect(s(r.rect.topLeft()), s(r.rect.bottomRight()));
    if (qAlpha(r.fill) != 0) painter.fillRect(rect, QColor::fromRgba(r.fill));
    if (r.lineMm > 0) {
        painter.setPen(QPen(Qt::black, s(r.lineMm), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

void Paint(QPainter& painter, const Scale& s, const DrawingLine& l) {
    QPen pen(Qt::black, s(l.widthMm), Qt::SolidLine, Qt::FlatCap);
    if (l.dashed) pen.setDashPattern({6, 4});
    painter.setPen(pen);
    painter.drawLine(s(l.from), s(l.to));
}

void Paint(QPainter& painter, const Scale& s, const DrawingText& t) {
    QFont font(QString::fromUtf16(kDrawingFontFamily));
    // The size in the target's units: points are 25.4 / 72 mm.
    font.setPixelSize(std::max(1, int(std::lround(s(t.points * 25.4 / 72)))));
    font.setBold(t.bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font, painter.device());
    const double width = metrics.horizontalAdvance(t.text);
    const QPointF at = s(t.at);
    const double x = t.align == Alignment::Centre  ? at.x() - width / 2
                     : t.align == Alignment::Right ? at.x() - width
                                                   : at.x();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x, at.y() + (metrics.ascent() - metrics.descent()) / 2), t.text);
}

}  // namespace

void PaintDrawing(QPainter& painter, const Drawing& drawing, const QRectF& target) {
    if (drawing.widthMm <= 0 || drawing.heightMm <= 0) return;
    const Scale scale{target.topLeft(),
                      std::min(target.width() / drawing.widthMm, target.height() / drawing.heightMm)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const DrawingItem& item : drawing.items)
        std::visit([&](const auto& i) { Paint(painter, scale, i); }, item);
    painter.restore();
}

QByteArray DrawingPng(const Drawing& drawing, int dpi) {
    const double perMm = dpi / 25.4;
    const QSize size(int(std::ceil(drawing.widthMm * perMm)), int(std::ceil(drawing.heightMm * perMm)));
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintDrawing(painter, drawing, QRectF(0, 0, drawing.widthMm * perMm, drawing.heightMm * perMm));
    }
    // Grey levels only: a third of the bytes to compress.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(50);  // compression enough for a line drawing, at a fraction of the time of the most
    if (!writer.write(grey)) return {};
    return bytes;
}

}  // namespace ormolan::report
