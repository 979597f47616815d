/*
 * Writes a report to a path by choosing the PDF or Word producer and passing it to the common safe
 * save. The overload for a whole document wraps it as a source and ends in the same code.
 */
#include "reportfile.h"

#include <QDir>
#include <QFileInfo>

#include "report/docxwriter.h"
#include "report/pagerenderer.h"
#include "report/pdfrenderer.h"

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;

QDateTime ReportTime() {
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    // An unset, malformed or negative value falls back to the current time; 0 is accepted and
    // means the start of 1970.
    return ok && epoch >= 0 ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC) : QDateTime::currentDateTimeUtc();
}

std::optional<ReportFormat> ReportFormatFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf"_s) return ReportFormat::Pdf;
    if (suffix == u"docx"_s) return ReportFormat::Word;
    return std::nullopt;
}

WriteResult WriteReport(const QString& path, const Document& document, ReportFormat format) {
    return WriteReport(path, SourceOf(document), format);
}

WriteResult WriteReport(const QString& path, const DocumentSource& source, ReportFormat format,
                        JobControl* control) {
    const auto failed = [&](const QString& reason) { return SaveFailure(path, reason); };
    // The target, and for a PDF the font, are checked before the save starts, so a refusal comes
    // before any layout work.
    if (const QString refusal = TargetRefusal(path); !refusal.isEmpty()) return failed(refusal);
    if (format == ReportFormat::Pdf) {
        if (const QString missing = MissingFontProblem(); !missing.isEmpty()) return failed(missing);
        return WriteFileSafely(path, PdfWriting(source, ReportTime(), control));
    }
    return WriteFileSafely(path, DocxWriting(source, ReportTime(), control));
}

}  // namespace ormolan::report
