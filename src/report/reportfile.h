#pragma once
// Writing the report document into a file through the program's one safe save: the format
// follows the file's suffix (.pdf or .docx).

#include <QDateTime>
#include <QString>
#include <optional>

#include "book/bookfile.h"
#include "report/document.h"

namespace ormolan {
class JobControl;
}

namespace ormolan::report {

enum class ReportFormat : quint8 { Pdf, Word };

// The report by default, apart from the books' PDF (kBooksPdfFileName).
inline constexpr char16_t kReportPdfFileName[] = u"嵌岩桩计算书(依据JGJT72-2017)_计算书.pdf";
inline constexpr char16_t kReportWordFileName[] = u"嵌岩桩计算书(依据JGJT72-2017)_计算书.docx";

// The time a report's file carries: now, or SOURCE_DATE_EPOCH (seconds since 1970) where it is
// set, so that two runs can give the same bytes.
QDateTime ReportTime();

// The format of a file name by its suffix (case ignored), or nothing for another suffix.
std::optional<ReportFormat> ReportFormatFor(const QString& path);

// Writes `document` at `path` in `format`; the file is replaced only when it is whole, and an
// error names the file and the reason in Chinese.
WriteResult WriteReport(const QString& path, const Document& document, ReportFormat format);
// The same for a document made section by section: the file is written as the sections are
// laid out on the workers, so that memory stays bounded whatever their number. `control` (may
// be null) counts the work done and can stop it: the previous file then stays as it was.
WriteResult WriteReport(const QString& path, const DocumentSource& source, ReportFormat format,
                        JobControl* control = nullptr);

}  // namespace ormolan::report
