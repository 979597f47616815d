/*
 * Builds the project information form from a table of fields and runs the flows around it: editing
 * and remembering the values, exporting the books as PDF, printing them. The constructor and
 * info() walk the same table in the same order, so a control belongs to its field by index alone.
 * Editing and printing hold the caller until their dialog closes; the PDF export holds it only
 * while the file name is asked, then leaves the writing to a LongWork that reports back through
 * callbacks.
 */
#include "projectinfodialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "book/bookfile.h"
#include "longwork.h"
#include "objectnames.h"
#include "project/projectsettings.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::projectinfo;
namespace {

// The overview as the file keeps it: its lines, blanks at their ends removed, tabs as blanks,
// without empty lines at the end.
QString OverviewText(const QString& typed) {
    // For example "A\tB  \n\n \n" splits into four lines and comes back as "A B"; an empty line
    // between two filled ones stays, and a text of blanks alone gives an empty string.
    QStringList lines = typed.split(u'\n');
    for (QString& line : lines) line = line.replace(u'\t', u' ').remove(u'\r').trimmed();
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines.join(u'\n');
}

}  // namespace

ProjectInfoDialog::ProjectInfoDialog(const ProjectInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName(names::kDialog);
    setWindowTitle(u"项目信息"_s);
    auto* form = new QFormLayout;
    for (const ProjectInfoField& field : ProjectInfoFields()) {
        // One entry a field, whatever its kind, or the indexing in info() would slip. The
        // reference holds only until the next emplace_back, which may move the entries.
        FieldEdit& edit = edits_.emplace_back();
        const QString label = QString::fromUtf16(field.label) + u'：';
        const QString& value = info.*field.member;
        QWidget* control = nullptr;
        if (field.group == ProjectInfoGroup::Overview) {
            edit.text = new QPlainTextEdit(value);
            // Otherwise Tab would type a tab into the overview instead of going on to the next
            // field.
            edit.text->setTabChangesFocus(true);
            // Four lines of text and 12 pixels more: a line spacing of 16 gives a height of 76.
            edit.text->setFixedHeight(edit.text->fontMetrics().lineSpacing() * 4 + 12);
            control = edit.text;
        } else {
            edit.line = new QLineEdit(value);
            control = edit.line;
        }
        control->setObjectName(QString::fromLatin1(field.objectName));
        control->setMinimumWidth(280);
        form->addRow(label, control);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(names::kButtons);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The form and its controls were made without a parent; adding the form to the dialog's layout
    // gives them to the dialog, which deletes them.
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ProjectInfo ProjectInfoDialog::info() const {
    ProjectInfo info;
    const std::span<const ProjectInfoField> fields = ProjectInfoFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldEdit& edit = edits_[i];
        info.*fields[i].member = edit.text ? OverviewText(edit.text->toPlainText()) : edit.line->text();
    }
    info.date = ProjectDateText(info.date);
    return info;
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

// A path returned says only that the work has started; whether the file was written is known
// later, in the callbacks. It is empty as well when the work does not start.
QString RunPdfExport(QWidget* parent, const BooksContent& books, const ProjectInfo& info, LongWork& work) {
    const FolderResult documents = DocumentsFolder();
    const QString folder = documents.ok() ? documents.path : QDir::homePath();
    QFileDialog dialog(parent, u"导出 PDF"_s, FilePathIn(folder, QString::fromUtf16(kBooksPdfFileName)),
                       u"PDF 文件 (*.pdf)"_s);
    dialog.setObjectName(names::kPdfDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(u"pdf"_s);
    const QString path = ChosenFile(dialog);
    if (path.isEmpty()) return {};
    // The window may be gone before a callback runs; the pointer then reads null and the box opens
    // without a parent.
    const QPointer<QWidget> shownOn = parent;
    const auto show = [shownOn](const QString& error) {
        auto* box = new QMessageBox(QMessageBox::Warning, u"Ormolan"_s, error, QMessageBox::Ok, shownOn);
        box->setObjectName(names::kPdfMessage);
        box->button(QMessageBox::Ok)->setText(u"确定"_s);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    // The books are shared, not copied: the work reads them while the GUI thread leaves them.
    const bool started = work.start(
        parent, u"正在导出 PDF…"_s, 0, true,
        [books, info, path](JobControl& control) { return WriteBooksPdf(path, books, info, &control); },
        [show](const WriteResult& written, bool stopped) {
            if (!written.ok() && !stopped) show(written.error);
        },
        [show, path](const std::exception_ptr&) { show(SaveFailure(path, u"内存不足或内部错误"_s).error); });
    return started ? path : QString();
}

void RunPrint(QWidget* parent, const BooksContent& books, const ProjectInfo& info) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(u"嵌岩桩计算书"_s);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(names::kPrintPreview);
    preview.setWindowTitle(u"打印预览"_s);
    // The preview emits this again when it needs the pages anew, such as after a change of page
    // setup. The references last because exec() returns only once the preview is closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { PrintBooks(*target, books, info); });
    preview.exec();
}

}  // namespace ormolan
