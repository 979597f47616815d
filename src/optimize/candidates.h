#pragma once
// The candidate lists of the optimization screen: compact rows of numbers and a table
// model that formats their 13 column texts on demand.

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "calc/numbertext.h"
#include "screen/capacityrequest.h"

namespace ormolan {

// How a candidate list is ordered by each of its two sortable columns.
enum class SortOrder : int { Unsorted = 0, Ascending = 1, Descending = 2 };
struct SortState {
    SortOrder dOrder = SortOrder::Unsorted;   // by column 2, d|a(mm)
    SortOrder raOrder = SortOrder::Unsorted;  // by column 4, Ra(kN)

    bool operator==(const SortState&) const = default;
};

// Section codes of the optimization screen (row 0 of the ranges grid).
enum class CandidateSection : quint8 { Round = 1, Elliptical = 2, Rectangular = 3, Square = 4 };
// "圆  桩", "椭圆桩", "矩形桩", "方  桩"
QString CandidateSectionLabel(CandidateSection section);

// One candidate. Every number is the value of the text the list shows, so formatting it
// again gives that text back.
struct CandidateRow {
    double size1 = 0;    // column 2: d, the long side a, or the square's side, mm
    double size2 = 0;    // column 3: c, the short side b, or the side (unused for round), mm
    double depth = 0;    // column 5: socket depth, m (two decimals)
    double frk = 0;      // column 6: MPa (two decimals)
    double qsr = 0;      // side resistance Qsr, kN
    double qpr = 0;      // end resistance Qpr, kN
    double qu = 0;       // Qrk = Qu, kN
    double ra = 0;       // Ra, kN, from which column 4 is formatted at the list's precision
    quint32 number = 0;  // sequence number from 1, kept through sorting and filtering
    CandidateSection section = CandidateSection::Round;
};

// A million rows must fit in memory: keep the row well under 100 bytes.
static_assert(sizeof(CandidateRow) <= 80);

inline constexpr int kCandidateColumns = 13;

// The rows of a list in the list's order: the stored rows, read through `order` where it is
// not empty (place i of the list holds rows[order[i]]). A long list is sorted by giving it a
// new order rather than a second copy of its rows.
class CandidateRowsView {
  public:
    CandidateRowsView() = default;
    CandidateRowsView(std::span<const CandidateRow> rows, std::span<const quint32> order = {})
        : rows_(rows), order_(order) {}
    CandidateRowsView(const std::vector<CandidateRow>& rows) : rows_(rows) {}

    std::size_t size() const { return order_.empty() ? rows_.size() : order_.size(); }
    bool empty() const { return size() == 0; }
    const CandidateRow& operator[](std::size_t i) const {
        return order_.empty() ? rows_[i] : rows_[order_[i]];
    }
    // Places [first, first + count) of the list.
    CandidateRowsView subview(std::size_t first, std::size_t count) const {
        if (order_.empty()) return {rows_.subspan(first, count)};
        return {rows_, order_.subspan(first, count)};
    }
    std::span<const CandidateRow> storedRows() const { return rows_; }
    std::span<const quint32> order() const { return order_; }

    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CandidateRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const CandidateRow*;
        using reference = const CandidateRow&;
        iterator() = default;
        iterator(const CandidateRowsView* view, std::size_t i) : view_(view), i_(i) {}
        reference operator*() const { return (*view_)[i_]; }
        pointer operator->() const { return &(*view_)[i_]; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const iterator& other) const { return i_ == other.i_; }

      private:
        const CandidateRowsView* view_ = nullptr;
        std::size_t i_ = 0;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

  private:
    std::span<const CandidateRow> rows_;
    std::span<const quint32> order_;
};

// How a list writes column 0: numberWidth 0 writes the plain running number (a stopped
// enumeration), otherwise "ZH-" and the number zero-filled to that many digits.
struct CandidateListFormat {
    ResultPrecision precision = ResultPrecision::Units;
    int numberWidth = 0;
};

QString CandidateCellText(const CandidateRow& row, int column, const CandidateListFormat& format);
// The text of column 2 to 11 (ASCII) written at `out`, which has room for kNumberTextRoom
// characters; returns their number (0 for another column).
int CandidateCellAscii(const CandidateRow& row, int column, const CandidateListFormat& format, char* out);
// Number of decimal digits of n (1 for 0..9).
int DecimalDigits(quint64 n);

// Header texts as PadLeft(text, space, 8): "  桩编号", " d|a(mm)", ...; columns 2 and 4 carry
// the sort arrow of `state` ("d|a(mm)▲", "Ra(kN)▼").
QString CandidateHeaderText(int column, const SortState& state = {});

// What a double click on a row sends to the main screen: the section, then the texts of the
// two size inputs (set after the section, whose rule resets them), and the texts of the lr
// and frk cells of row 0. The window also sets one layer, automatic interpolation and the strength
// basis, and returns to the main screen; nothing is computed.
struct CandidateTransfer {
    SectionType section = SectionType::Round;
    QString sizeText1;  // d, a or the side
    QString sizeText2;  // c, b or the side: "0" for a round pile
    QString depthText;  // the lr cell of row 0
    QString frkText;    // the frk cell of row 0
};
CandidateTransfer TransferOf(const CandidateRow& row, const CandidateListFormat& format);

class CandidateTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit CandidateTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows in the list's present order: the stored rows, read through the order a sort of
    // a long list gave them, or through the places of the rows a filter kept.
    CandidateRowsView rows() const { return {*rows_, order_}; }
    const CandidateRow& row(int i) const { return rows()[std::size_t(i)]; }
    const CandidateListFormat& format() const { return format_; }
    QString text(int row, int column) const;
    QString headerText(int column) const { return headers_[std::size_t(column)]; }

    void clear();  // zero rows
    // clear(), handing over the stored rows (shared with the lists made of them) and the order
    // they were read through: a long list's memory is best given back off the GUI thread.
    std::shared_ptr<const std::vector<CandidateRow>> takeRows(std::vector<quint32>* order = nullptr);
    void setRows(std::vector<CandidateRow> rows, const CandidateListFormat& format);
    // The list shows the stored rows of `source` at `places` (indices into them, in the list's
    // order), sharing them: no row is copied, and the list reads them as a sorted long list
    // reads its own. No places: an empty list.
    void setRowsOf(const CandidateTableModel& source, std::vector<quint32> places,
                   const CandidateListFormat& format);
    // Row i becomes the row that was at order[i] (order is a permutation of 0..n-1): the rows
    // are moved, or, where they are shared or read through an order, the order is.
    void permuteRows(const std::vector<quint32>& order);
    void reverseRows();
    // The list reads its stored rows in `order` from now on (place i shows stored row
    // order[i]; a permutation of the stored rows the list shows), and `order` then holds the
    // previous order.
    void swapOrder(std::vector<quint32>& order);

    // Columns 2 and 4 headers as `state` asks; resetRaHeader writes column 4 alone back
    // to its plain text.
    void setSortHeaders(const SortState& state);
    void resetRaHeader();

  private:
    void setHeader(int column, const QString& text);

    // Never null; changed in place only while no other list shares it.
    std::shared_ptr<std::vector<CandidateRow>> rows_;
    std::vector<quint32> order_;  // empty: every stored row, in the stored order
    CandidateListFormat format_;
    std::array<QString, kCandidateColumns> headers_;
};

}  // namespace ormolan
