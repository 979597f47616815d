#pragma once
// The outline (bookmarks) of a PDF that QPdfWriter wrote: Qt has no way to write one, so it
// is added as an incremental update (the file's bytes unchanged, new objects, a new catalog
// naming the outline and a cross-reference section after them), as PDF 1.4 §3.4.5 allows.

#include <QByteArray>
#include <QString>
#include <vector>

namespace ormolan::report {

// One bookmark: its title, the page (0-based) and the height on that page to show, in points
// from the page's bottom (PDF's own coordinates).
struct OutlineEntry {
    QString title;
    int page = 0;
    double top = 0;
};

struct OutlinedPdf {
    QByteArray bytes;
    QString error;  // empty on success: the file is not one this function can read
    bool ok() const { return error.isEmpty(); }
};

// `pdf` with `entries` as its outline, in their order, one level; the viewer opens with the
// outline shown. Without entries the bytes are returned as they are.
OutlinedPdf WithOutline(const QByteArray& pdf, const std::vector<OutlineEntry>& entries);

}  // namespace ormolan::report
