#pragma once
// The dialog dlg_Report of the viewer's "计算书": which piles (all, or the ones ticked in the
// list), the format (PDF or Word) and the file, in the documents folder by default; and the
// writing of the calculation report of the books' piles through the one safe save, after asking
// before an existing file is replaced.

#include <QDialog>
#include <vector>

#include "report/reportfile.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ormolan {

class LongWork;
class Workspace;

class ReportDialog : public QDialog {
    Q_OBJECT
  public:
    // `pileNames` in book order; `folder` is where the file goes by default.
    ReportDialog(const QStringList& pileNames, const QString& folder, QWidget* parent = nullptr);

    // The piles chosen, as indices into the names, in book order.
    std::vector<int> chosenPiles() const;
    report::ReportFormat format() const;
    QString path() const;

    QRadioButton* allPilesButton = nullptr;
    QRadioButton* pickedPilesButton = nullptr;
    QListWidget* pileList = nullptr;
    QRadioButton* pdfButton = nullptr;
    QRadioButton* wordButton = nullptr;
    QLineEdit* fileEdit = nullptr;
    QPushButton* browseButton = nullptr;
    QPushButton* writeButton = nullptr;
    QPushButton* cancelButton = nullptr;

  private:
    void showChoice();
    void formatChanged();
    void browse();
    void tryAccept();
    // Asks before an existing file is replaced (unless the file dialog just asked); true to go on.
    bool mayReplace();

    QString replaceAgreed_;  // the file the file dialog's own question agreed to replace
};

// "计算书": asks with dlg_Report, then writes the report of the chosen piles of the books as
// a long work of the window (`work`); a failure is shown naming the file. True when the
// writing has started.
bool RunReportDialog(QWidget* parent, const Workspace& workspace, LongWork& work);

}  // namespace ormolan
