#pragma once
// The placement editor dlg_Placement ("布置"): where the selected piles stand on the ground,
// for one pile or several at once. The boreholes (several joined by ";"), the pile-top level,
// and either the bearing stratum with the socket into it or the tip level; "取消布置" types the
// piles by hand again. The dialog opens without blocking (window-modal); "确定" hands the
// placement to `apply`, and stays open with its refusal when there is one.

#include <QDialog>
#include <functional>

#include "book/pileentry.h"
#include "workspace/ground.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ormolan {

class PlacementDialog : public QDialog {
    Q_OBJECT
  public:
    // `initial`: the placement of the first selected pile, or a start for new ones.
    PlacementDialog(const GroundTexts& ground, const PilePlacement& initial, int pileCount, QWidget* parent);

    // The placement as the fields hold it.
    PilePlacement placement() const;

    // "确定": the refusal, naming the pile, or empty (then the dialog closes).
    std::function<QString(const PilePlacement&)> apply;
    // "取消布置".
    std::function<void()> remove;

    QLineEdit* boreholesEdit = nullptr;
    QLineEdit* topEdit = nullptr;
    QRadioButton* bySocket = nullptr;
    QComboBox* bearingList = nullptr;
    QLineEdit* socketEdit = nullptr;
    QRadioButton* byTip = nullptr;
    QLineEdit* tipEdit = nullptr;
    QLabel* statusLine = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* cancelButton = nullptr;

  private:
    void showRule();
    void okClicked();  // "确定" (QDialog::accepted is a signal)
};

}  // namespace ormolan
