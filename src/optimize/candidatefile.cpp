#include "candidatefile.h"

#include "book/textcolumns.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHeading1 =
    u" 基    桩  桩身截面  桩身直径  椭圆直段  矩形长边  矩形短边  嵌岩深度  岩石强度  极限侧阻  极限侧阻  极限端阻  极限端阻  嵌岩阻力  桩承载力 "_s;
const QString kHeading2 =
    u" 编    号  类    型    d(mm)     c(mm)     a(mm)     b(mm)     hr(m)   frk(MPa)   Qsr(kN)  占百分比   Qpr(kN)  占百分比   Qrk(kN)   Ra(kN)  "_s;
const QString kNote = u" 注: 采用《高层建筑岩土工程勘察标准》(JGJ/T 72-2017)公式计算"_s;
constexpr int kLineWidth = 140;

QString Repeat(QChar c, int n) {
    return QString(n, c);
}

QString Right(const QString& text, int width, int gap) {
    return PadLeft(text, u" ", width) + Spaces(gap);
}
QString Centre(const QString& text) {
    return PadCenter(text, u" ", 8) + Spaces(2);
}
QString Absent() {
    return Centre(u"-"_s);
}

}  // namespace

QString CandidateFileName(CandidateFileKind kind) {
    return kind == CandidateFileKind::AllCandidates ? u"嵌岩桩优化计算原始结果(依据JGJT72-2017)_表格.txt"_s
                                                    : u"嵌岩桩优化计算筛选结果(依据JGJT72-2017)_表格.txt"_s;
}

QString CandidateFileTitle(CandidateFileKind kind) {
    return kind == CandidateFileKind::AllCandidates ? u"嵌岩桩优化计算原始结果"_s
                                                    : u"嵌岩桩优化计算筛选结果"_s;
}

std::optional<CandidateFileKind> CandidateListToSave(bool fullVisible, int fullRows, bool filteredVisible,
                                                     int filteredRows) {
    if (fullVisible && fullRows > 0) return CandidateFileKind::AllCandidates;
    if (filteredVisible && filteredRows > 0) return CandidateFileKind::FilteredCandidates;
    return std::nullopt;
}

QString CandidateFileLine(const CandidateRow& row, const CandidateListFormat& format, int index, int count) {
    const auto cell = [&](int column) { return CandidateCellText(row, column, format); };
    const QString number =
        u"ZH-"_s + PadLeft(QString::number(index + 1), u"0", DecimalDigits(quint64(count > 0 ? count : 0)));
    QString line = u" "_s + Centre(number) + Centre(cell(1));
    const QString size1 = Right(cell(2), 6, 4);
    const QString size2 = Right(cell(3), 6, 4);
    switch (row.section) {
        case CandidateSection::Round:
            line += size1 + Absent() + Absent() + Absent();
            break;
        case CandidateSection::Elliptical:
            line += size1 + size2 + Absent() + Absent();
            break;
        case CandidateSection::Rectangular:
        case CandidateSection::Square:
            line += Absent() + Absent() + size1 + size2;
            break;
    }
    line += Right(cell(5), 6, 4) + Right(cell(6), 6, 4) + Right(cell(7), 7, 3) + Right(cell(8), 6, 4) +
            Right(cell(9), 7, 3) + Right(cell(10), 6, 4) + Right(cell(11), 7, 3) + Right(cell(4), 7, 2);
    return line;
}

// Five heading lines, one line per row, four closing lines.
qsizetype CandidateFileLineCount(const CandidateTableModel& list) {
    return qsizetype(list.rowCount()) + 9;
}

QString CandidateFileLineAt(const CandidateTableModel& list, CandidateFileKind kind,
                            const QString& footerTime, qsizetype index) {
    const int n = list.rowCount();
    if (index < 5) {
        switch (index) {
            case 0:
                return Repeat(u'=', 58) + u' ' + CandidateFileTitle(kind) + u' ' + Repeat(u'=', 58);
            case 2:
                return kHeading1;
            case 3:
                return kHeading2;
            default:
                return Repeat(u'-', kLineWidth);
        }
    }
    const qsizetype row = index - 5;
    if (row < n) return CandidateFileLine(list.rows()[std::size_t(row)], list.format(), int(row), n);
    switch (row - n) {
        case 0:
            return Repeat(u'-', kLineWidth);
        case 1:
            return kNote;
        case 2:
            return Repeat(u'=', kLineWidth);
        default:
            return footerTime;
    }
}

QStringList CandidateFileLines(const CandidateTableModel& list, CandidateFileKind kind,
                               const QString& footerTime) {
    const qsizetype count = CandidateFileLineCount(list);
    QStringList lines;
    lines.reserve(count);
    for (qsizetype i = 0; i < count; ++i) lines << CandidateFileLineAt(list, kind, footerTime, i);
    return lines;
}

}  // namespace ormolan
