/*
 * Formats compact numeric candidate rows as the texts of a 13-column list and serves them to Qt
 * views. Cell texts are made from the row on each request, while header texts are stored and
 * change only with the sort arrows. The table model reads a shared row vector through an optional
 * order vector, so a filtered list can show another list's rows without copying them. An empty
 * order means every stored row in stored order. Each change of rows or order runs inside a model
 * reset.
 */
#include "candidates.h"

#include <algorithm>

#include "book/textcolumns.h"
#include "calc/numbertext.h"
#include "screen/resulttexts.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

const char16_t* const kHeaders[kCandidateColumns] = {
    u"桩编号",  u"截面类型", u"d|a(mm)", u"c|b(mm)",  u"Ra(kN)",  u"hr(m)", u"frk(MPa)",
    u"Qsr(kN)", u"侧阻占比", u"Qpr(kN)", u"端阻占比", u"Qrk(kN)", u"备注",
};

QString ArrowText(const char16_t* text, SortOrder order) {
    QString out = QString::fromUtf16(text);
    if (order == SortOrder::Ascending) out += u"▲"_s;
    if (order == SortOrder::Descending) out += u"▼"_s;
    return out;
}

// Writes a percentage without decimals: a part of 250 in a total of 1000 gives 25.
int ShareTextTo(char* out, double part, double total) {
    // A zero total (possible only with a zero end coefficient and a zero depth) has no share.
    const double share = total != 0 ? part / total * 100 : 0;
    return FormatFixedTo(out, share, 10, 0, '%');
}

}  // namespace

// The two-character names hold two spaces in the middle, so they take the width of the
// three-character ones in fixed-width text. A value outside the enumerators gives an empty text.
QString CandidateSectionLabel(CandidateSection section) {
    switch (section) {
        case CandidateSection::Round:
            return u"圆  桩"_s;
        case CandidateSection::Elliptical:
            return u"椭圆桩"_s;
        case CandidateSection::Rectangular:
            return u"矩形桩"_s;
        case CandidateSection::Square:
            return u"方  桩"_s;
    }
    return {};
}

// Counts by integer division: 1000 goes to 100, 10 and 1, which makes 4 digits. Zero never enters
// the loop and still counts as one digit.
int DecimalDigits(quint64 n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

int CandidateCellAscii(const CandidateRow& row, int column, const CandidateListFormat& format, char* out) {
    switch (column) {
        case 2:
            return FormatGeneralTo(out, row.size1);
        case 3:
            if (row.section != CandidateSection::Round) return FormatGeneralTo(out, row.size2);
            // A round pile has no second size. No terminating zero is written here, so callers
            // must go by the returned length.
            out[0] = '-';
            return 1;
        case 4:
            return ResultForceTextTo(out, format.precision, row.ra);
        case 5:
            return FormatFixedTo(out, row.depth, 10, 2);
        case 6:
            return FormatFixedTo(out, row.frk, 10, 2);
        case 7:
            return FormatFixedTo(out, row.qsr, 10, 0);
        case 8:
            // The share comes from the row's own values, before columns 7 and 11 round them to
            // whole numbers.
            return ShareTextTo(out, row.qsr, row.qu);
        case 9:
            return FormatFixedTo(out, row.qpr, 10, 0);
        case 10:
            return ShareTextTo(out, row.qpr, row.qu);
        case 11:
            return FormatFixedTo(out, row.qu, 10, 0);
        default:
            return 0;
    }
}

QString CandidateCellText(const CandidateRow& row, int column, const CandidateListFormat& format) {
    switch (column) {
        case 0: {
            QString number = QString::number(row.number);
            // With width 4, number 7 becomes "ZH-0007"; with width 0 it stays "7".
            if (format.numberWidth <= 0) return number;
            return u"ZH-"_s + PadLeft(number, u"0", format.numberWidth);
        }
        case 1:
            return CandidateSectionLabel(row.section);
        default: {
            // Column 12 has a header but its cells are always empty; columns outside the table
            // give an empty text too.
            if (column < 2 || column > 11) return {};
            char out[kNumberTextRoom];
            return QString::fromLatin1(out, CandidateCellAscii(row, column, format, out));
        }
    }
}

QString CandidateHeaderText(int column, const SortState& state) {
    if (column < 0 || column >= kCandidateColumns) return {};
    QString text = QString::fromUtf16(kHeaders[column]);
    // The arrow is added before the padding, so it uses up leading space: " d|a(mm)" becomes
    // "d|a(mm)▲".
    if (column == 2) text = ArrowText(kHeaders[column], state.dOrder);
    if (column == 4) text = ArrowText(kHeaders[column], state.raOrder);
    return PadLeft(text, u" ", 8);
}

CandidateTransfer TransferOf(const CandidateRow& row, const CandidateListFormat& format) {
    CandidateTransfer t;
    switch (row.section) {
        case CandidateSection::Round:
            t.section = SectionType::Round;
            break;
        case CandidateSection::Elliptical:
            t.section = SectionType::Elliptical;
            break;
        case CandidateSection::Rectangular:
        // A square goes over as a rectangle whose two size texts both hold its side.
        case CandidateSection::Square:
            t.section = SectionType::Rectangular;
            break;
    }
    t.sizeText1 = CandidateCellText(row, 2, format);
    // The list shows "-" for a round pile's second size, which is no number for an input field, so
    // "0" is sent.
    t.sizeText2 = row.section == CandidateSection::Round ? u"0"_s : CandidateCellText(row, 3, format);
    t.depthText = CandidateCellText(row, 5, format);
    t.frkText = CandidateCellText(row, 6, format);
    return t;
}

CandidateTableModel::CandidateTableModel(QObject* parent)
    : QAbstractTableModel(parent), rows_(std::make_shared<std::vector<CandidateRow>>()) {
    for (int c = 0; c < kCandidateColumns; ++c) headers_[std::size_t(c)] = CandidateHeaderText(c);
}

// Cells have no children, so a valid parent has no rows, and likewise no columns below.
int CandidateTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows().size());
}

int CandidateTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kCandidateColumns;
}

QString CandidateTableModel::text(int row, int column) const {
    if (row < 0 || std::size_t(row) >= rows().size()) return {};
    return CandidateCellText(this->row(row), column, format_);
}

QVariant CandidateTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    // The pile number whole, for a column too narrow for it.
    if (role == Qt::ToolTipRole && index.column() == 0) return text(index.row(), 0);
    if (role == Qt::TextAlignmentRole)
        return index.column() == kCandidateColumns - 1 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                       : int(Qt::AlignCenter);
    return {};
}

QVariant CandidateTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers fall through to Qt's default, which numbers places from 1 and so does not follow
    // the pile numbers after a sort.
    if (orientation != Qt::Horizontal || section < 0 || section >= kCandidateColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return headers_[std::size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return section == kCandidateColumns - 1 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                : int(Qt::AlignCenter);
    return {};
}

void CandidateTableModel::clear() {
    setRows({}, CandidateListFormat{format_.precision, 0});
}

std::shared_ptr<const std::vector<CandidateRow>> CandidateTableModel::takeRows(std::vector<quint32>* order) {
    std::shared_ptr<std::vector<CandidateRow>> taken = std::make_shared<std::vector<CandidateRow>>();
    std::vector<quint32> takenOrder;
    beginResetModel();
    // Swapping in an empty vector keeps rows_ non-null, which rows() relies on, and frees no rows
    // here.
    taken.swap(rows_);
    takenOrder.swap(order_);
    format_ = CandidateListFormat{format_.precision, 0};
    endResetModel();
    if (order) *order = std::move(takenOrder);
    return taken;
}

void CandidateTableModel::setRows(std::vector<CandidateRow> rows, const CandidateListFormat& format) {
    beginResetModel();
    rows.shrink_to_fit();
    // A new vector replaces the pointer instead of overwriting the old contents, so lists sharing
    // the old rows keep them.
    rows_ = std::make_shared<std::vector<CandidateRow>>(std::move(rows));
    order_ = {};
    format_ = format;
    endResetModel();
}

void CandidateTableModel::setRowsOf(const CandidateTableModel& source, std::vector<quint32> places,
                                    const CandidateListFormat& format) {
    // An empty order means all stored rows, so a filter that kept nothing must not share the
    // source's rows: the list would show every one of them.
    if (places.empty()) {
        setRows({}, format);
        return;
    }
    beginResetModel();
    rows_ = source.rows_;
    order_ = std::move(places);
    format_ = format;
    endResetModel();
}

void CandidateTableModel::permuteRows(const std::vector<quint32>& order) {
    Q_ASSERT(order.size() == rows().size());
    beginResetModel();
    // Rows may move only when no other list shares them and no order indexes them; otherwise those
    // lists or indices would point at the wrong rows.
    if (order_.empty() && rows_.use_count() == 1) {
        std::vector<CandidateRow> moved;
        moved.reserve(rows_->size());
        for (quint32 from : order) moved.push_back((*rows_)[from]);
        *rows_ = std::move(moved);
    } else {
        // `order` holds places in the list, not stored indices, so it is looked up through the
        // present order: order_ {4,1,3} with order {2,0,1} gives {3,4,1}. A separate vector is
        // filled because order_ is still being read.
        std::vector<quint32> places(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            places[i] = order_.empty() ? order[i] : order_[order[i]];
        order_ = std::move(places);
    }
    endResetModel();
}

void CandidateTableModel::reverseRows() {
    beginResetModel();
    if (order_.empty() && rows_.use_count() == 1) {
        std::reverse(rows_->begin(), rows_->end());
    } else if (order_.empty()) {
        order_.resize(rows_->size());
        // Shared rows stay put and get a descending order: four rows are read as 3, 2, 1, 0.
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = quint32(order_.size() - 1 - i);
    } else {
        std::reverse(order_.begin(), order_.end());
    }
    endResetModel();
}

// Unlike permuteRows, the indices here refer to stored rows and replace the present order without
// being combined with it. An empty vector handed back means the list was in stored order.
void CandidateTableModel::swapOrder(std::vector<quint32>& order) {
    Q_ASSERT(order.size() == rows().size());
    beginResetModel();
    order_.swap(order);
    endResetModel();
}

// The column is not range-checked, so callers must pass 0 to 12. An unchanged text sends no signal
// to the views.
void CandidateTableModel::setHeader(int column, const QString& text) {
    if (headers_[std::size_t(column)] == text) return;
    headers_[std::size_t(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void CandidateTableModel::setSortHeaders(const SortState& state) {
    setHeader(2, CandidateHeaderText(2, state));
    setHeader(4, CandidateHeaderText(4, state));
}

// Column 2 keeps whatever arrow it has.
void CandidateTableModel::resetRaHeader() {
    setHeader(4, CandidateHeaderText(4));
}

}  // namespace ormolan
