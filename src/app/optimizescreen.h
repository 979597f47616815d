#pragma once
// The optimization screen YouHuaFormLayer: the ranges grid, the full and the filtered
// candidate list, their buttons and the status line. The screen enumerates the candidates,
// filters, sorts and saves the lists, and sends a chosen candidate to the main screen.

#include <QPersistentModelIndex>
#include <QTableWidget>
#include <QWidget>

#include "calc/capacity.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ormolan {

class CandidateTableModel;
class MainScreen;
class Workspace;

// The ranges grid Grid1_Youhuaxuanxiang: ten rows of option, minimum, maximum, step and note.
// Only the range cells can be edited; the editor opens as soon as such a cell becomes the
// current one, so that the grid behaves as if its editor were always shown.
class RangeGrid : public QTableWidget {
    Q_OBJECT
  public:
    static constexpr int kNoteColumn = 4;
    static const QStringList& Headers();
    // Rows 0 to 7 in the columns minimum, maximum and step; row 9 (the Ra window) in the
    // columns minimum and maximum.
    static bool IsEditableCell(int row, int column);

    explicit RangeGrid(QWidget* parent = nullptr);

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // Editable while the current cell is a range cell.
    bool cellsEditable() const { return editTriggers() != QAbstractItemView::NoEditTriggers; }

    using QTableWidget::edit;

  signals:
    // An edit of the cell ended, by Enter, by leaving the cell or by the focus moving away.
    void editingDone(int row, int column);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Tab and Shift+Tab go through the range cells and on to the next control after the last
    // one (before the first with Shift+Tab).
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    QModelIndex tabCell(const QModelIndex& from, bool next) const;
    QPersistentModelIndex editing_;
};

class OptimizeScreen : public QWidget {
    Q_OBJECT
  public:
    // The enumeration and the transfer put their candidates onto `mainScreen` through its
    // load and compute; the lists' sort state and the save target live in `workspace`.
    OptimizeScreen(Workspace& workspace, MainScreen& mainScreen, QWidget* parent = nullptr);
    ~OptimizeScreen() override;

    // The status line lb_YHxingxi.
    void ShowStatus(const QString& text, Argb colour);

    // The table writer of "存盘": writes the visible list, when it has rows, into its file in
    // the documents folder and disables "存盘". A failure is shown in a message box and
    // leaves "存盘" enabled.
    void SaveVisibleList();

    CandidateTableModel* fullList() const { return full_; }
    CandidateTableModel* filteredList() const { return filtered_; }

    QLabel* lb_youhuabiaoti = nullptr;
    RangeGrid* Grid1_Youhuaxuanxiang = nullptr;
    QTableView* Grid2_Youhuajieguo = nullptr;
    QTableView* Grid3_Youhuasaixuan = nullptr;
    QProgressBar* pb_YH_jingdu = nullptr;
    QLabel* lb_huzhu = nullptr;
    QPushButton* cbt_zhangkai = nullptr;
    QPushButton* cbt_YHcompute = nullptr;
    QPushButton* cbt_YHsaixuan = nullptr;
    QPushButton* cbt_YHsave = nullptr;
    QPushButton* cbt_YHfanhui = nullptr;
    QLabel* lb_YHxingxi = nullptr;

  signals:
    // "返回", and the end of a transfer: back to the main screen.
    void returnRequested();

  private:
    void ConnectHandlers();
    template <typename Handler>
    void Guarded(Handler&& handler);

    void cbt_YHcomputeClick();
    void cbt_YHsaixuanClick();
    void cbt_zhangkaiClick();
    void Grid1_YouhuaxuanxiangEditingDone(int row, int column);
    void Grid2_YouhuajieguoHeaderClick(int column);
    void Grid3_YouhuasaixuanHeaderClick(int column);
    void Grid2_YouhuajieguoCellDblClick(const QModelIndex& index);
    void Grid3_YouhuasaixuanCellDblClick(const QModelIndex& index);

    void SortList(QTableView* view, CandidateTableModel* list, int column);
    void TransferRow(const CandidateTableModel& list, int row);
    // The last or the refused candidate onto the main screen, then its compute.
    void PutOntoMainScreen(const CapacityRequest& request);

    Workspace& workspace_;
    MainScreen& main_;
    bool expanded_ = false;  // the detail columns and the notes shown ("折叠" on cbt_zhangkai)
    CandidateTableModel* full_ = nullptr;
    CandidateTableModel* filtered_ = nullptr;
};

}  // namespace ormolan
