#pragma once
// The screen ChecksLayer "土层与验算": the soil layers above the rock, the pile-top load and the
// pile body of the main screen's pile, with the results of the checks. The screen holds a
// ChecksState, turns each user action into a change of it and shows the state it gets back.

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include "workspace/checksstate.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ormolan {

class WrapCheckBox;

// The soil rows of the state as a table model: the screen shows its state with showRows, and
// a cell written through setData (an editor's commit) is reported with cellWritten.
class SoilGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void showRows(const ChecksState& state);

  signals:
    void cellWritten(int row, int column, const QString& text);

  private:
    ChecksState rows_ = StartChecksState();
};

class ChecksScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ChecksScreen(QWidget* parent = nullptr);

    const ChecksState& state() const { return state_; }
    // The pile whose checks the screen shows: the main screen's request, its checks in every
    // field. The results follow.
    void showPile(const CapacityRequest& request);
    // A pile's checks from outside (a project opened, 新建): every field shows `texts`; nothing
    // counts as committed.
    void restore(const ChecksTexts& texts);
    // The soil rows of a placed pile are derived at `borehole` ("土层由钻孔ZK1推算"): shown, not
    // edited; empty: typed by hand.
    void setSoilDerivedFrom(const QString& borehole);

    QLabel* title = nullptr;
    QComboBox* methodList = nullptr;   // 采用: JGJ/T 72-2017, JGJ 94-2008, 两者取小
    QComboBox* processList = nullptr;  // 成桩工艺 of JGJ 94-2008
    QLabel* methodNote = nullptr;      // JGJ 94-2008's Ra and which is adopted, or why it does not apply
    QGroupBox* soilGroup = nullptr;
    QCheckBox* soilSwitch = nullptr;  // "计入土层侧阻力"
    QTableView* soilGrid = nullptr;
    QLabel* soilDerivedLabel = nullptr;  // "土层由钻孔ZK1推算" for a placed pile
    QGroupBox* loadGroup = nullptr;
    QLineEdit* nkEdit = nullptr;
    QLineEdit* nkMaxEdit = nullptr;
    QGroupBox* bodyGroup = nullptr;
    QLineEdit* nEdit = nullptr;
    QComboBox* concreteList = nullptr;
    QComboBox* psiCList = nullptr;
    QLineEdit* psiCEdit = nullptr;
    // "当桩顶以下5d范围的桩身螺旋式箍筋间距不大于100mm，且符合本规范第4.1.1条规定时"
    WrapCheckBox* spiralSwitch = nullptr;
    QLineEdit* asEdit = nullptr;
    QComboBox* steelList = nullptr;
    QLabel* fcLabel = nullptr;
    QLabel* fyLabel = nullptr;
    QCheckBox* bucklingSwitch = nullptr;      // the body needs the buckling factor: not applicable
    QCheckBox* inclinedRockSwitch = nullptr;  // 岩面倾斜: the design's socket minimum into inclined rock
    QGroupBox* resultGroup = nullptr;
    QLineEdit* qssField = nullptr;
    QLineEdit* quField = nullptr;
    QLineEdit* raField = nullptr;
    QLineEdit* nkRatioField = nullptr;
    QLineEdit* nkMaxRatioField = nullptr;
    QLineEdit* bodyCapacityField = nullptr;
    QLineEdit* nRatioField = nullptr;
    QLabel* bodyFormulaLabel = nullptr;
    QLabel* governingLabel = nullptr;
    QLabel* hintLine = nullptr;
    QLabel* statusLine = nullptr;
    QPushButton* exitButton = nullptr;  // "返回"

  signals:
    void exitRequested();
    // An input of the checks changed (the pile's inputs with it).
    void inputsCommitted();

  private:
    void build();
    void connectHandlers();
    template <typename Action>
    void act(Action&& action);
    void render(const ChecksState& before, bool all);

    ChecksState state_ = StartChecksState();
    CapacityRequest request_;
    bool hasPile_ = false;
    SoilGridModel* soilModel_ = nullptr;
};

}  // namespace ormolan
