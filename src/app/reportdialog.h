#pragma once
// The dialog dlg_Report of the viewer's "计算书": which piles (all, or the ones ticked in the
// list), the output (a PDF or Word file, or printed through the print preview) and the file, in
// the documents folder by default; and the writing of the calculation report of the books' piles
// through the one safe save, after asking before an existing file is replaced, or its preview.

#include <QDialog>
#include <vector>

#include "report/document.h"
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
    // "打印": the report goes to the print preview, not into a file.
    bool printChosen() const;
    QString path() const;

    QRadioButton* allPilesButton = nullptr;
    QRadioButton* pickedPilesButton = nullptr;
    QListWidget* pileList = nullptr;
    QRadioButton* pdfButton = nullptr;
    QRadioButton* wordButton = nullptr;
    QRadioButton* printButton = nullptr;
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
// a long work of the window (`work`); a failure is shown naming the file. With "打印" the
// document is made on the same long work and then shown in the print preview
// (dlg_PrintPreview), printed from there like the books. True when the work has started.
bool RunReportDialog(QWidget* parent, const Workspace& workspace, LongWork& work);

// The print preview (dlg_PrintPreview) of the report `source`, printing from there: the pages
// of the PDF, the landscape ones turned where the printer cannot turn its sheet.
void RunReportPrint(QWidget* parent, const report::DocumentSource& source);

}  // namespace ormolan
