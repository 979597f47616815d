#pragma once
// The report document as a Word file (Office Open XML, .docx) that Word, WPS and LibreOffice
// open and edit: the second renderer of the document model, the parts written with
// QXmlStreamWriter into a zip container written front to back (zipstream.h), the body a window
// of sections at a time on the workers, so that a long report is never held whole.
//
// The paragraphs, tables and lines to sign take their Word styles from the one style sheet
// (stylesheet.h): sizes, spacing, the line height and the sign block's place as the PDF has them.
//
// Headings are paragraphs of the styles Heading 1 and Heading 2, tables are Word tables with
// single borders and their heading rows repeated on each page, subscripts and superscripts
// are w:vertAlign, the Chinese text is set in SimSun (宋体) through w:eastAsia, each section
// has its own page size and orientation (A4, margins as the PDF's) and header part, and
// every page's footer holds the program and "第 PAGE 页 共 NUMPAGES 页" as fields.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "book/bookfile.h"
#include "report/document.h"

namespace ormolan {
class JobControl;
}

namespace ormolan::report {

// The East Asian font of the text (宋体, by its English name: Word and WPS know both; on Linux
// fontconfig gives SimSun the serif CJK face of fonts-noto-cjk, one of the package's fonts),
// and the Latin one.
inline constexpr char16_t kDocxEastAsiaFont[] = u"SimSun";
inline constexpr char16_t kDocxEastAsiaFontChinese[] = u"宋体";
inline constexpr char16_t kDocxLatinFont[] = u"Times New Roman";

struct DocxResult {
    QByteArray bytes;  // the .docx file
    QString error;     // empty on success
    bool ok() const { return error.isEmpty(); }
};

// `created` is the time the file's properties carry.
DocxResult RenderDocx(const Document& document, const QDateTime& created = QDateTime::currentDateTimeUtc());

// The Word file of `source` for the safe save: each call appends the file's next bytes. The
// source must outlive the writing. `control` (may be null) counts the sections written and
// can stop the writing ("已停止"). The same bytes whatever the number of workers.
FillBlock DocxWriting(const DocumentSource& source,
                      const QDateTime& created = QDateTime::currentDateTimeUtc(),
                      JobControl* control = nullptr);

}  // namespace ormolan::report
