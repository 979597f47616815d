/*
 * Paints a drawing given in millimetres through any QPainter, or turns it into a greyscale PNG or
 * a key of its content. Painting fits the drawing into a target rectangle with one scale and hands
 * each item to the overload for its type. The PNG path paints on a white image by that same route,
 * keeps one byte per pixel and packs the rows into PNG chunks. The key is built from the items
 * alone, without painting.
 */
#include "drawing.h"

#include <zlib.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cmath>

namespace ormolan::report {
namespace {

// A point of the drawing (mm) in the target.
struct Scale {
    QPointF origin;
    double perMm = 1;
    // A position is moved by the origin, while a length is only scaled.
    QPointF operator()(const QPointF& p) const { return origin + p * perMm; }
    double operator()(double mm) const { return mm * perMm; }
};

void Paint(QPainter& painter, const Scale& s, const DrawingRect& r) {
    const QRectF rect(s(r.rect.topLeft()), s(r.rect.bottomRight()));
    if (qAlpha(r.fill) != 0) painter.fillRect(rect, QColor::fromRgba(r.fill));
    // The test also keeps a zero width from reaching QPen, which would draw it as a one-pixel
    // line. The border comes after the fill and is centred on the edge, so its inner half covers
    // the fill.
    if (r.lineMm > 0) {
        painter.setPen(QPen(Qt::black, s(r.lineMm), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

void Paint(QPainter& painter, const Scale& s, const DrawingLine& l) {
    QPen pen(Qt::black, s(l.widthMm), Qt::SolidLine, Qt::FlatCap);
    // Dash lengths count in pen widths: a 0.2 mm line gets dashes of 1.2 mm and gaps of 0.8 mm.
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
    // The point's y is the middle of the text, but drawText wants the baseline. With ascent 40 and
    // descent 10 the baseline goes 15 below the point, and the text reaches 25 to either side.
    painter.drawText(QPointF(x, at.y() + (metrics.ascent() - metrics.descent()) / 2), t.text);
}

// A PNG of grey levels, 8 bits a pixel, every row unfiltered, deflated at zlib's quickest level:
// a line drawing's rows are mostly runs of one grey, which this compresses about as well as
// libpng's adaptive filters do, in a quarter of the time.
QByteArray GreyPng(const std::vector<uchar>& pixels, int width, int height, int dotsPerMetre) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone, while the CRC covers the type and the data.
    const auto chunk = [&](const char* type, const QByteArray& data) {
        char length[4];
        qToBigEndian(quint32(data.size()), length);
        png.append(length, 4);
        const QByteArray typed = QByteArray(type, 4) + data;
        png += typed;
        char crc[4];
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
                     crc);
        png.append(crc, 4);
    };
    const auto be32 = [](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        return QByteArray(b, 4);
    };
    // Width, height, 8 bits, grey, deflate, no filter method but the standard's, no interlace.
    chunk("IHDR", be32(quint32(width)) + be32(quint32(height)) + QByteArray("\x08\x00\x00\x00\x00", 5));
    chunk("pHYs", be32(quint32(dotsPerMetre)) + be32(quint32(dotsPerMetre)) + QByteArray(1, '\x01'));
    z_stream z{};
    // Window bits of 15 give the zlib header and checksum that PNG requires around the deflated
    // data.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case, so that a single deflate call with Z_FINISH can complete the
    // stream.
    QByteArray data(qsizetype(deflateBound(&z, uLong(pixels.size()))), Qt::Uninitialized);
    z.next_in = const_cast<Bytef*>(pixels.data());
    z.avail_in = uInt(pixels.size());
    z.next_out = reinterpret_cast<Bytef*>(data.data());
    z.avail_out = uInt(data.size());
    const int done = deflate(&z, Z_FINISH);
    data.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    if (done != Z_STREAM_END) return {};
    chunk("IDAT", data);
    chunk("IEND", {});
    return png;
}

}  // namespace

void PaintDrawing(QPainter& painter, const Drawing& drawing, const QRectF& target) {
    if (drawing.widthMm <= 0 || drawing.heightMm <= 0) return;
    // The smaller ratio keeps the proportions: 100 x 50 mm in a 200 x 200 target gets scale 2 and
    // fills 200 x 100 from the top left, the rest staying empty below.
    const Scale scale{target.topLeft(),
                      std::min(target.width() / drawing.widthMm, target.height() / drawing.heightMm)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Items are painted in list order, so a later one covers those before it.
    for (const DrawingItem& item : drawing.items)
        std::visit([&](const auto& i) { Paint(painter, scale, i); }, item);
    painter.restore();
}

QByteArray DrawingPng(const Drawing& drawing, int dpi) {
    const double perMm = dpi / 25.4;
    // Rounded up so that no part pixel is cut off: 100 mm at 300 dpi is 1181.1, hence 1182 pixels.
    // The painting below uses the unrounded size, which keeps the scale exact.
    const QSize size(int(std::ceil(drawing.widthMm * perMm)), int(std::ceil(drawing.heightMm * perMm)));
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's rows are read.
        QPainter painter(&image);
        PaintDrawing(painter, drawing, QRectF(0, 0, drawing.widthMm * perMm, drawing.heightMm * perMm));
    }
    // Grey levels only (the drawing has no colour): the blue of each pixel, each row after the
    // byte of its filter (none).
    std::vector<uchar> pixels(size_t(size.width() + 1) * size_t(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Rows are width + 1 bytes apart, so x + 1 below skips the filter byte.
        uchar* to = pixels.data() + size_t(y) * size_t(size.width() + 1);
        to[0] = 0;
        for (int x = 0; x < size.width(); ++x) to[x + 1] = uchar(qBlue(from[x]));
    }
    return GreyPng(pixels, size.width(), size.height(), int(std::lround(dpi / 0.0254)));
}

// Items are written in painting order, each led by a letter for its type; a solid 0.5 mm line from
// (0, 0) to (10, 0) gives "L0 0 10 0 0.5 0 ". The resolution is not part of the key. A new field
// that changes the picture must be added here, and a new item type needs its own branch, since an
// unmatched one adds nothing.
QByteArray DrawingKey(const Drawing& drawing) {
    QByteArray key;
    // 17 significant digits tell any two different finite doubles apart, and the space keeps
    // neighbouring numbers from running together.
    const auto number = [&](double v) { key += QByteArray::number(v, 'g', 17) + ' '; };
    number(drawing.widthMm);
    number(drawing.heightMm);
    for (const DrawingItem& item : drawing.items) {
        if (const auto* l = std::get_if<DrawingLine>(&item)) {
            key += 'L';
            for (const double v :
                 {l->from.x(), l->from.y(), l->to.x(), l->to.y(), l->widthMm, double(l->dashed)})
                number(v);
        } else if (const auto* r = std::get_if<DrawingRect>(&item)) {
            key += 'R';
            for (const double v :
                 {r->rect.x(), r->rect.y(), r->rect.width(), r->rect.height(), double(r->fill), r->lineMm})
                number(v);
        } else if (const auto* t = std::get_if<DrawingText>(&item)) {
            key += 'T';
            for (const double v : {t->at.x(), t->at.y(), t->points, double(t->align), double(t->bold)})
                number(v);
            key += t->text.toUtf8() + '\n';
        }
    }
    return key;
}

}  // namespace ormolan::report
