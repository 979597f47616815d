/*
 * Asks which piles go into the calculation report, in what form and where, then has it made on a
 * LongWork. The dialog keeps its choices in its widgets and reads them back on demand; changes of
 * them lead to showChoice(), which decides what can be used, and tryAccept() brings name and
 * format into line before the dialog closes. RunReportDialog then copies the piles and settings
 * out on the GUI thread. The job makes the document and writes it, or for printing hands it back
 * for RunReportPrint to draw.
 */
#include "reportdialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "book/bookfile.h"
#include "longwork.h"
#include "messagebox.h"
#include "objectnames.h"
#include "optimize/loaddesign.h"
#include "report/calcreport.h"
#include "report/groundreport.h"
#include "report/pagerenderer.h"
#include "widgets.h"
#include "workspace/workspace.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::reportdialog;
using report::ReportFormat;

namespace {

// Only .pdf and .docx count as suffixes to swap, upper and lower case alike: for Word, "a.PDF"
// becomes "a.docx" while "v1.2" becomes "v1.2.docx". The one more character cut off is the dot,
// which suffix() leaves out.
QString Suffixed(const QString& path, ReportFormat format) {
    const QString suffix = format == ReportFormat::Pdf ? u".pdf"_s : u".docx"_s;
    const QFileInfo info(path);
    const QString lower = info.suffix().toLower();
    if (lower == u"pdf"_s || lower == u"docx"_s)
        return path.left(path.size() - info.suffix().size() - 1) + suffix;
    return path + suffix;
}

}  // namespace

ReportDialog::ReportDialog(const QStringList& pileNames, const QString& folder, QWidget* parent)
    : QDialog(parent) {
    setObjectName(names::kDialog);
    setWindowTitle(u"计算书"_s);
    auto* layout = new QVBoxLayout(this);

    auto* piles = new QGroupBox(u"基桩"_s, this);
    auto* pilesLayout = new QVBoxLayout(piles);
    allPilesButton =
        new QRadioButton(u"全部基桩（"_s + QString::number(pileNames.size()) + u" 根）"_s, piles);
    allPilesButton->setObjectName(names::kAllPilesButton);
    pickedPilesButton = new QRadioButton(u"勾选的基桩"_s, piles);
    pickedPilesButton->setObjectName(names::kPickedPilesButton);
    pileList = new QListWidget(piles);
    pileList->setObjectName(names::kPileList);
    // A row's number is the pile's index in pileNames; chosenPiles() returns rows, so the list
    // must be neither sorted nor filtered.
    for (const QString& name : pileNames) {
        auto* item = new QListWidgetItem(name, pileList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    allPilesButton->setChecked(true);
    auto* pileGroup = new QButtonGroup(this);
    pileGroup->addButton(allPilesButton);
    pileGroup->addButton(pickedPilesButton);
    pilesLayout->addWidget(allPilesButton);
    pilesLayout->addWidget(pickedPilesButton);
    pilesLayout->addWidget(pileList);
    layout->addWidget(piles);

    auto* formats = new QGroupBox(u"格式"_s, this);
    auto* formatsLayout = new QHBoxLayout(formats);
    pdfButton = new QRadioButton(u"PDF"_s, formats);
    pdfButton->setObjectName(names::kPdfButton);
    wordButton = new QRadioButton(u"Word (.docx)"_s, formats);
    wordButton->setObjectName(names::kWordButton);
    printButton = new QRadioButton(u"打印"_s, formats);
    printButton->setObjectName(names::kPrintButton);
    printButton->setToolTip(u"在打印预览中查看计算书，从预览中打印"_s);
    pdfButton->setChecked(true);
    auto* formatGroup = new QButtonGroup(this);
    formatGroup->addButton(pdfButton);
    formatGroup->addButton(wordButton);
    formatGroup->addButton(printButton);
    formatsLayout->addWidget(pdfButton);
    formatsLayout->addWidget(wordButton);
    formatsLayout->addWidget(printButton);
    layout->addWidget(formats);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"文件："_s, this));
    fileEdit = new QLineEdit(FilePathIn(folder, QString::fromUtf16(report::kReportPdfFileName)), this);
    fileEdit->setObjectName(names::kFileEdit);
    fileEdit->setMinimumWidth(260);
    fileRow->addWidget(fileEdit, 1);
    browseButton = new QPushButton(u"浏览…"_s, this);
    browseButton->setObjectName(names::kBrowseButton);
    fileRow->addWidget(browseButton);
    layout->addLayout(fileRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    writeButton = new QPushButton(u"生成"_s, this);
    writeButton->setObjectName(names::kWriteButton);
    writeButton->setDefault(true);
    cancelButton = new QPushButton(u"取消"_s, this);
    cancelButton->setObjectName(names::kCancelButton);
    buttons->addWidget(writeButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // Connected only now, so filling the widgets above ran no slot on a half-built dialog; the
    // call of showChoice() at the end sets the first state. The two pile buttons exclude each
    // other, so a switch either way toggles this one and a single connection will do.
    connect(allPilesButton, &QRadioButton::toggled, this, &ReportDialog::showChoice);
    connect(pdfButton, &QRadioButton::toggled, this, &ReportDialog::formatChanged);
    connect(wordButton, &QRadioButton::toggled, this, &ReportDialog::formatChanged);  // from 打印 too
    connect(printButton, &QRadioButton::toggled, this, &ReportDialog::showChoice);
    connect(pileList, &QListWidget::itemChanged, this, &ReportDialog::showChoice);
    connect(browseButton, &QPushButton::clicked, this, &ReportDialog::browse);
    connect(writeButton, &QPushButton::clicked, this, &ReportDialog::tryAccept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(fileEdit, &QLineEdit::textChanged, this, &ReportDialog::showChoice);
    showChoice();
}

// Ticks are kept but ignored while all piles are chosen: of three piles with the middle one
// unticked this gives 0, 1, 2, and with the picked ones 0, 2. It is empty when the picked ones are
// asked for and nothing is ticked.
std::vector<int> ReportDialog::chosenPiles() const {
    std::vector<int> out;
    for (int i = 0; i < pileList->count(); ++i)
        if (allPilesButton->isChecked() || pileList->item(i)->checkState() == Qt::Checked) out.push_back(i);
    return out;
}

// Gives Pdf while printing is chosen too, so ask printChosen() first.
ReportFormat ReportDialog::format() const {
    return wordButton->isChecked() ? ReportFormat::Word : ReportFormat::Pdf;
}

bool ReportDialog::printChosen() const {
    return printButton->isChecked();
}

QString ReportDialog::path() const {
    return fileEdit->text().trimmed();
}

void ReportDialog::showChoice() {
    pileList->setEnabled(pickedPilesButton->isChecked());
    // Printed, the report needs no file.
    const bool print = printChosen();
    fileEdit->setEnabled(!print);
    browseButton->setEnabled(!print);
    writeButton->setText(print ? u"打印…"_s : u"生成"_s);
    // At least one pile, and a name unless the report is printed; a name of blanks alone is empty
    // after path() trims it.
    writeButton->setEnabled(!chosenPiles().empty() && (print || !path().isEmpty()));
}

void ReportDialog::formatChanged() {
    // The new name reaches showChoice() through textChanged. Printing leaves the name alone, ready
    // for a return to a file format.
    if (!printChosen()) fileEdit->setText(Suffixed(path(), format()));
}

void ReportDialog::browse() {
    const bool pdf = format() == ReportFormat::Pdf;
    QFileDialog dialog(this, u"计算书"_s, path(), pdf ? u"PDF 文件 (*.pdf)"_s : u"Word 文件 (*.docx)"_s);
    dialog.setObjectName(names::kFileDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(pdf ? u"pdf"_s : u"docx"_s);
    const QString chosen = ChosenFile(dialog);
    if (chosen.isEmpty()) return;
    // The suffix may change here: "a.pdf" chosen for Word becomes "a.docx", a file the file dialog
    // did not ask about. The names then differ below, and mayReplace() still asks.
    fileEdit->setText(Suffixed(chosen, format()));
    // The file dialog has asked about replacing the file it was given.
    if (QDir::cleanPath(chosen) == QDir::cleanPath(path())) replaceAgreed_ = path();
}

bool ReportDialog::mayReplace() {
    const QFileInfo target(path());
    // The agreement holds for that one name: type another existing file and the question comes.
    // Cleaned paths are compared, so "d/./a.pdf" and "d/a.pdf" are the same file.
    if (!target.exists() || !target.isFile() || QDir::cleanPath(path()) == QDir::cleanPath(replaceAgreed_))
        return true;
    QMessageBox question(QMessageBox::Question, u"计算书"_s,
                         u"文件 "_s + QDir::toNativeSeparators(path()) + u" 已存在，要替换它吗？"_s,
                         QMessageBox::NoButton, this);
    question.setObjectName(names::kReplaceQuestion);
    QPushButton* replace = question.addButton(u"替换"_s, QMessageBox::AcceptRole);
    // Cancel is the default, so a stray Enter replaces nothing.
    question.setDefaultButton(question.addButton(u"取消"_s, QMessageBox::RejectRole));
    question.exec();
    // Any way out of the box other than 替换 keeps the file.
    return question.clickedButton() == replace;
}

void ReportDialog::tryAccept() {
    if (printChosen()) {
        if (!chosenPiles().empty()) accept();
        return;
    }
    // The file's suffix says the format; a name without one gets the chosen format's.
    const std::optional<ReportFormat> bySuffix = report::ReportFormatFor(path());
    // With PDF chosen, "a" becomes "a.pdf"; a path read as Word checks the Word button instead,
    // and formatChanged() then finds the suffix fitting.
    if (!bySuffix)
        fileEdit->setText(Suffixed(path(), format()));
    else if (*bySuffix != format())
        (*bySuffix == ReportFormat::Word ? wordButton : pdfButton)->setChecked(true);
    // The question comes last, when the name is final and the other conditions hold, so that it is
    // asked about the file that will be written.
    if (!chosenPiles().empty() && !path().isEmpty() && mayReplace()) accept();
}

bool RunReportDialog(QWidget* parent, const Workspace& workspace, LongWork& work) {
    const PileList& list = workspace.piles();
    QStringList pileNames;
    for (const PileRef& pile : list.piles) pileNames << pile->name;  // as the books name them
    const FolderResult documents = DocumentsFolder();
    ReportDialog dialog(pileNames, documents.ok() ? documents.path : QDir::homePath(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The piles as the list holds them, computed when they entered it.
    std::vector<report::ReportPile> piles;
    // One copy of the design texts, shared by the designed piles and read only, so the job does
    // not need the workspace for them.
    const auto designSettings = std::make_shared<const LoadDesignTexts>(workspace.designTexts());
    // The names were taken from this list in its order, so the dialog's indices are good for
    // list.at().
    for (const int i : dialog.chosenPiles()) {
        report::PlaceOnGround(piles.emplace_back(report::ReportPileOf(list.at(i).name, list.at(i))),
                              list.at(i).onGround, workspace.sharedGround());
        if (list.at(i).entry.designed) piles.back().designSettings = designSettings;  // 设计结果
    }
    const QPointer<QWidget> shownOn = parent;
    if (dialog.printChosen()) {
        // The parts around the piles are made from every pile's result on the job's thread; the
        // preview then draws the document's pages.
        return work.start(
            parent, u"正在准备打印计算书…"_s, 0, true,
            [piles = std::move(piles), info = workspace.projectInfo()](JobControl&) {
                // Only the source is made here; drawing on the printer waits for the preview on
                // the GUI thread. The project information was copied when the lambda was made, so
                // later changes do not reach this report.
                return report::CalculationReportSource(info, report::PilesOf(piles), report::ReportProgram());
            },
            [shownOn](const report::DocumentSource& source, bool stopped) {
                // After the work has handed its result over: the preview is a dialog of its own.
                if (!stopped && shownOn)
                    QTimer::singleShot(0, shownOn, [shownOn, source] { RunReportPrint(shownOn, source); });
            },
            [shownOn](const std::exception_ptr&) {
                ShowMessage(shownOn, u"无法打印计算书：内存不足或内部错误"_s)->setObjectName(names::kMessage);
            });
    }
    // Taken out of the dialog now, as it ends with this function while the job may still run.
    const QString path = dialog.path();
    const report::ReportFormat format = dialog.format();
    // Laying out and writing hundreds of pages takes a while: on the job's thread, section by
    // section, the window painting meanwhile; a stop leaves the file that was there.
    const auto show = [shownOn](const WriteResult& written) {
        if (!written.ok()) ShowMessage(shownOn, written.error)->setObjectName(names::kMessage);
    };
    // The piles are moved into the job and must not be read here after this.
    return work.start(
        parent, u"正在生成计算书…"_s, 0, true,
        [piles = std::move(piles), info = workspace.projectInfo(), path, format](JobControl& control) {
            const report::DocumentSource source =
                report::CalculationReportSource(info, report::PilesOf(piles), report::ReportProgram());
            return report::WriteReport(path, source, format, &control);
        },
        [show](const WriteResult& written, bool stopped) {
            // A stop is the user's own wish, so its result is not shown as a failure.
            if (!stopped) show(written);
        },
        [show, path](const std::exception_ptr&) { show(SaveFailure(path, u"内存不足或内部错误"_s)); });
}

void RunReportPrint(QWidget* parent, const report::DocumentSource& source) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf16(report::kReportTitle));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(objectnames::projectinfo::kPrintPreview);
    preview.setWindowTitle(u"打印预览"_s);
    // Set anew at each painting, so the last one decides: a failed drawing followed by a good one
    // leaves it empty, and no message comes once the preview is closed.
    QString problem;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { problem = report::PrintDocument(*target, source).error; });
    preview.exec();
    if (!problem.isEmpty())
        ShowMessage(parent, u"无法打印计算书："_s + problem)->setObjectName(names::kMessage);
}

}  // namespace ormolan
