#pragma once
// Painting a drawing of the document model (document.h): the one painting of both renderers,
// into the PDF's page as vectors and into the Word file's picture.

#include <QByteArray>
#include <QRectF>

#include "report/document.h"

class QPainter;

namespace ormolan::report {

// The family of the drawings' texts (fonts-wqy-zenhei, as the PDF's).
inline constexpr char16_t kDrawingFontFamily[] = u"WenQuanYi Zen Hei";

// Paints `drawing` into `target` (in the painter's device units), scaled by the same factor
// across and down, from the top-left corner of `target`.
void PaintDrawing(QPainter& painter, const Drawing& drawing, const QRectF& target);

// The drawing as a PNG picture of `dpi` dots per inch on white; empty when it cannot be made.
QByteArray DrawingPng(const Drawing& drawing, int dpi = 300);

// What a drawing shows, as bytes: two drawings that look the same have the same key (their
// descriptions aside), so that their picture is made and kept once.
QByteArray DrawingKey(const Drawing& drawing);

}  // namespace ormolan::report
