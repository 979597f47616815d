#pragma once
// The project information dialog (dlg_ProjectInfo) and the two report flows that the viewer
// screen and the "文件" menu start: the PDF export and printing.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "book/projectinfo.h"
#include "project/projectsettings.h"
#include "report/bookdocument.h"

class QLineEdit;
class QPlainTextEdit;
class QSettings;

namespace ormolan {

class LongWork;

// The fields of ProjectInfoFields() in its order, each a QLineEdit named by the table (the
// overview a QPlainTextEdit of a few lines), OK and Cancel in bbx_ProjectInfo.
class ProjectInfoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ProjectInfoDialog(const ProjectInfo& info, QWidget* parent = nullptr);
    ProjectInfo info() const;

  private:
    // One control a field, in the table's order: a line or, for the overview, a text.
    struct FieldEdit {
        QLineEdit* line = nullptr;
        QPlainTextEdit* text = nullptr;
    };
    std::vector<FieldEdit> edits_;
};

// The remembered project information (today's date when none was remembered).
ProjectInfo RememberedProjectInfo();

// Shows dlg_ProjectInfo with the remembered values; on OK remembers the values and returns
// them, on Cancel returns nothing and remembers nothing.
std::optional<ProjectInfo> EditProjectInfo(QWidget* parent, QSettings& settings);

// "PDF": asks for the file name (dlg_ExportPdf, a QFileDialog opened on
// 嵌岩桩计算书(依据JGJT72-2017)_书本.pdf in the documents folder, asking before it replaces a file) and
// writes the document there as a long work of the window (`work`: what is drawn counted,
// stoppable; a stop leaves the file that was there); a failure is shown in a message box
// (msg_ExportPdf). Returns the path being written, or empty when the user cancelled.
QString RunPdfExport(QWidget* parent, const BooksContent& books, const ProjectInfo& info, LongWork& work);

// "打印": the print preview (dlg_PrintPreview) of the same document, printing from there.
void RunPrint(QWidget* parent, const BooksContent& books, const ProjectInfo& info);

}  // namespace ormolan
