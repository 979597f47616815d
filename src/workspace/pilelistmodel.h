#pragma once
// The pile list as a table (lst_Piles): one row per pile in book order, the columns name,
// section, size, hr, Qu, Ra and the conclusion (满足 / 不满足 naming the failed checks, or
// 未验算; 合规 or 超规), the numbers as the table book prints them, and for a pile placed on the
// ground its boreholes (the governing one first), top level, bearing stratum and length.
// Qt Core only.

#include <QAbstractTableModel>
#include <QStringList>

#include "workspace/pilelist.h"

namespace ormolan {

class PileListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column : int {
        Name,
        Section,
        Size,
        Hr,
        Qu,
        Ra,
        Verdict,
        Borehole,
        TopLevel,
        Bearing,
        Length,
        ColumnCount
    };
    // The role of a cell's sort key: a number for the numbers, else the text.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit PileListModel(QObject* parent = nullptr);

    // Shows `list` in place of the piles shown before; the pile at `edited` (the one the main
    // screen is changing, -1 for none) marked: the window shows it in bold.
    void showList(const PileList& list, qsizetype edited = -1);
    // Follows a change from the list shown to `after`: the rows of the piles it changed are
    // taken out, put in or shown anew where they are (PileHunks), the others stay; the pile
    // at `edited` marked. A list other than the one shown before is shown whole.
    void showChange(const PileList& before, const PileList& after, qsizetype edited = -1);
    // Marks the pile at `edited` in place of the one marked.
    void showEdited(qsizetype edited);
    qsizetype editedRow() const { return edited_; }
    const PileList& list() const { return list_; }

    // The text of a cell.
    static QString cellText(const ListedPile& pile, int column);
    // What a cell sorts by: its number where the column holds numbers (an empty cell lowest).
    static QVariant sortKey(const ListedPile& pile, int column);
    // The hint of a placed pile's borehole cell: each borehole's Ra, the governing one named.
    static QString boreholeHint(const ListedPile& pile);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    PileList list_;
    qsizetype edited_ = -1;
};

}  // namespace ormolan
