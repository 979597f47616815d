#pragma once
// The project information dialog (dlg_ProjectInfo) and the two report flows that the viewer
// screen and the "文件" menu start: the PDF export and printing.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "book/projectinfo.h"
#include "report/bookdocument.h"

class QLineEdit;
class QSettings;

namespace ormolan {

// The eight fields, OK and Cancel. Fields: edt_ProjectName, edt_ProjectNumber,
// edt_SubitemName, edt_DesignUnit, edt_Designer, edt_Checker, edt_Reviewer, edt_Date; the
// buttons are in bbx_ProjectInfo.
class ProjectInfoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ProjectInfoDialog(const ProjectInfo& info, QWidget* parent = nullptr);
    ProjectInfo info() const;

  private:
    QLineEdit* projectName_;
    QLineEdit* projectNumber_;
    QLineEdit* subitemName_;
    QLineEdit* designUnit_;
    QLineEdit* designer_;
    QLineEdit* checker_;
    QLineEdit* reviewer_;
    QLineEdit* date_;
};

// The program's settings (an INI file of the user's configuration folder).
std::unique_ptr<QSettings> ProgramSettings();

// The remembered project information (today's date when none was remembered).
ProjectInfo RememberedProjectInfo();

// Shows dlg_ProjectInfo with the remembered values; on OK remembers the values and returns
// them, on Cancel returns nothing and remembers nothing.
std::optional<ProjectInfo> EditProjectInfo(QWidget* parent, QSettings& settings);
std::optional<ProjectInfo> EditProjectInfo(QWidget* parent);

// "PDF": asks for the file name (dlg_ExportPdf, a QFileDialog opened on
// 嵌岩桩计算书(依据JGJT72-2017)_书本.pdf in the documents folder, asking before it replaces a file) and
// writes the document there; a failure is shown in a message box (msg_ExportPdf). Returns the path written,
// or empty when the user cancelled or the write failed.
QString RunPdfExport(QWidget* parent, const BooksContent& books, const ProjectInfo& info);
QString RunPdfExport(QWidget* parent, const BooksContent& books);  // the remembered information

// "打印": the print preview (dlg_PrintPreview) of the same document, printing from there.
void RunPrint(QWidget* parent, const BooksContent& books, const ProjectInfo& info);
void RunPrint(QWidget* parent, const BooksContent& books);  // the remembered information

}  // namespace ormolan
