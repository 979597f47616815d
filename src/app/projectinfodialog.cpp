#include "projectinfodialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "book/bookfile.h"
#include "objectnames.h"
#include "report/projectsettings.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::projectinfo;
namespace {

QLineEdit* Field(QFormLayout* form, const QString& objectName, const QString& label, const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setMinimumWidth(280);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

ProjectInfoDialog::ProjectInfoDialog(const ProjectInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName(names::kDialog);
    setWindowTitle(u"项目信息"_s);
    auto* form = new QFormLayout;
    projectName_ = Field(form, names::kProjectNameEdit, u"项目名称："_s, info.projectName);
    projectNumber_ = Field(form, names::kProjectNumberEdit, u"项目编号："_s, info.projectNumber);
    subitemName_ = Field(form, names::kSubitemNameEdit, u"子项名称："_s, info.subitemName);
    designUnit_ = Field(form, names::kDesignUnitEdit, u"设计单位："_s, info.designUnit);
    designer_ = Field(form, names::kDesignerEdit, u"设计人："_s, info.designer);
    checker_ = Field(form, names::kCheckerEdit, u"校对人："_s, info.checker);
    reviewer_ = Field(form, names::kReviewerEdit, u"审核人："_s, info.reviewer);
    date_ = Field(form, names::kDateEdit, u"日期："_s, info.date);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(names::kButtons);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ProjectInfo ProjectInfoDialog::info() const {
    return {
        projectName_->text(), projectNumber_->text(), subitemName_->text(), designUnit_->text(),
        designer_->text(),    checker_->text(),       reviewer_->text(),    ProjectDateText(date_->text())};
}

std::unique_ptr<QSettings> ProgramSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, u"Ormolan"_s,
                                       u"Ormolan"_s);
}

ProjectInfo RememberedProjectInfo() {
    return LoadProjectInfo(*ProgramSettings());
}

std::optional<ProjectInfo> EditProjectInfo(QWidget* parent, QSettings& settings) {
    ProjectInfoDialog dialog(LoadProjectInfo(settings), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const ProjectInfo info = dialog.info();
    SaveProjectInfo(settings, info);
    return info;
}

std::optional<ProjectInfo> EditProjectInfo(QWidget* parent) {
    return EditProjectInfo(parent, *ProgramSettings());
}

QString RunPdfExport(QWidget* parent, const BooksContent& books, const ProjectInfo& info) {
    const FolderResult documents = DocumentsFolder();
    const QString folder = documents.ok() ? documents.path : QDir::homePath();
    QFileDialog dialog(parent, u"导出 PDF"_s, FilePathIn(folder, QString::fromUtf16(kBooksPdfFileName)),
                       u"PDF 文件 (*.pdf)"_s);
    dialog.setObjectName(names::kPdfDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(u"pdf"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().constFirst();
    const WriteResult written = WriteBooksPdf(path, books, info);
    if (!written.ok()) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, u"Ormolan"_s, written.error, QMessageBox::Ok, parent);
        box->setObjectName(names::kPdfMessage);
        box->button(QMessageBox::Ok)->setText(u"确定"_s);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return {};
    }
    return path;
}

QString RunPdfExport(QWidget* parent, const BooksContent& books) {
    return RunPdfExport(parent, books, RememberedProjectInfo());
}

void RunPrint(QWidget* parent, const BooksContent& books, const ProjectInfo& info) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(u"嵌岩桩计算书"_s);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(names::kPrintPreview);
    preview.setWindowTitle(u"打印预览"_s);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { PrintBooks(*target, books, info); });
    preview.exec();
}

void RunPrint(QWidget* parent, const BooksContent& books) {
    RunPrint(parent, books, RememberedProjectInfo());
}

}  // namespace ormolan
