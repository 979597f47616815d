#include "reportdialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "backgroundjob.h"
#include "book/bookfile.h"
#include "calc/designtexts.h"
#include "messagebox.h"
#include "report/calcreport.h"
#include "workspace/workspace.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
using report::ReportFormat;

namespace {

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
    setObjectName(u"dlg_Report"_s);
    setWindowTitle(u"计算书"_s);
    auto* layout = new QVBoxLayout(this);

    auto* piles = new QGroupBox(u"基桩"_s, this);
    auto* pilesLayout = new QVBoxLayout(piles);
    rb_ReportAll = new QRadioButton(u"全部基桩（"_s + QString::number(pileNames.size()) + u" 根）"_s, piles);
    rb_ReportAll->setObjectName(u"rb_ReportAll"_s);
    rb_ReportPicked = new QRadioButton(u"勾选的基桩"_s, piles);
    rb_ReportPicked->setObjectName(u"rb_ReportPicked"_s);
    lst_ReportPiles = new QListWidget(piles);
    lst_ReportPiles->setObjectName(u"lst_ReportPiles"_s);
    for (const QString& name : pileNames) {
        auto* item = new QListWidgetItem(name, lst_ReportPiles);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    rb_ReportAll->setChecked(true);
    auto* pileGroup = new QButtonGroup(this);
    pileGroup->addButton(rb_ReportAll);
    pileGroup->addButton(rb_ReportPicked);
    pilesLayout->addWidget(rb_ReportAll);
    pilesLayout->addWidget(rb_ReportPicked);
    pilesLayout->addWidget(lst_ReportPiles);
    layout->addWidget(piles);

    auto* formats = new QGroupBox(u"格式"_s, this);
    auto* formatsLayout = new QHBoxLayout(formats);
    rb_ReportPdf = new QRadioButton(u"PDF"_s, formats);
    rb_ReportPdf->setObjectName(u"rb_ReportPdf"_s);
    rb_ReportWord = new QRadioButton(u"Word (.docx)"_s, formats);
    rb_ReportWord->setObjectName(u"rb_ReportWord"_s);
    rb_ReportPdf->setChecked(true);
    auto* formatGroup = new QButtonGroup(this);
    formatGroup->addButton(rb_ReportPdf);
    formatGroup->addButton(rb_ReportWord);
    formatsLayout->addWidget(rb_ReportPdf);
    formatsLayout->addWidget(rb_ReportWord);
    layout->addWidget(formats);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"文件："_s, this));
    edt_ReportFile = new QLineEdit(FilePathIn(folder, QString::fromUtf16(report::kReportPdfFileName)), this);
    edt_ReportFile->setObjectName(u"edt_ReportFile"_s);
    edt_ReportFile->setMinimumWidth(260);
    fileRow->addWidget(edt_ReportFile, 1);
    cbt_ReportBrowse = new QPushButton(u"浏览…"_s, this);
    cbt_ReportBrowse->setObjectName(u"cbt_ReportBrowse"_s);
    fileRow->addWidget(cbt_ReportBrowse);
    layout->addLayout(fileRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cbt_ReportWrite = new QPushButton(u"生成"_s, this);
    cbt_ReportWrite->setObjectName(u"cbt_ReportWrite"_s);
    cbt_ReportWrite->setDefault(true);
    cbt_ReportCancel = new QPushButton(u"取消"_s, this);
    cbt_ReportCancel->setObjectName(u"cbt_ReportCancel"_s);
    buttons->addWidget(cbt_ReportWrite);
    buttons->addWidget(cbt_ReportCancel);
    layout->addLayout(buttons);

    connect(rb_ReportAll, &QRadioButton::toggled, this, &ReportDialog::ShowChoice);
    connect(rb_ReportPdf, &QRadioButton::toggled, this, &ReportDialog::FormatChanged);
    connect(lst_ReportPiles, &QListWidget::itemChanged, this, &ReportDialog::ShowChoice);
    connect(cbt_ReportBrowse, &QPushButton::clicked, this, &ReportDialog::Browse);
    connect(cbt_ReportWrite, &QPushButton::clicked, this, &ReportDialog::TryAccept);
    connect(cbt_ReportCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edt_ReportFile, &QLineEdit::textChanged, this, &ReportDialog::ShowChoice);
    ShowChoice();
}

std::vector<int> ReportDialog::chosenPiles() const {
    std::vector<int> out;
    for (int i = 0; i < lst_ReportPiles->count(); ++i)
        if (rb_ReportAll->isChecked() || lst_ReportPiles->item(i)->checkState() == Qt::Checked)
            out.push_back(i);
    return out;
}

ReportFormat ReportDialog::format() const {
    return rb_ReportWord->isChecked() ? ReportFormat::Word : ReportFormat::Pdf;
}

QString ReportDialog::path() const {
    return edt_ReportFile->text().trimmed();
}

void ReportDialog::ShowChoice() {
    lst_ReportPiles->setEnabled(rb_ReportPicked->isChecked());
    cbt_ReportWrite->setEnabled(!chosenPiles().empty() && !path().isEmpty());
}

void ReportDialog::FormatChanged() {
    edt_ReportFile->setText(Suffixed(path(), format()));
}

void ReportDialog::Browse() {
    const bool pdf = format() == ReportFormat::Pdf;
    QFileDialog dialog(this, u"计算书"_s, path(), pdf ? u"PDF 文件 (*.pdf)"_s : u"Word 文件 (*.docx)"_s);
    dialog.setObjectName(u"dlg_ReportFile"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(pdf ? u"pdf"_s : u"docx"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    edt_ReportFile->setText(Suffixed(dialog.selectedFiles().constFirst(), format()));
}

void ReportDialog::TryAccept() {
    // The file's suffix says the format; a name without one gets the chosen format's.
    const std::optional<ReportFormat> bySuffix = report::ReportFormatFor(path());
    if (!bySuffix)
        edt_ReportFile->setText(Suffixed(path(), format()));
    else if (*bySuffix != format())
        (*bySuffix == ReportFormat::Word ? rb_ReportWord : rb_ReportPdf)->setChecked(true);
    if (!chosenPiles().empty() && !path().isEmpty()) accept();
}

QString RunReportDialog(QWidget* parent, const Workspace& workspace) {
    const std::vector<BookPileEntry>& entries = workspace.pileEntries();
    QStringList names;
    for (const PileRef& pile : workspace.piles().piles) names << pile->name;  // as the books name them
    const FolderResult documents = DocumentsFolder();
    ReportDialog dialog(names, documents.ok() ? documents.path : QDir::homePath(), parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<report::ReportPile> piles;
    for (const int i : dialog.chosenPiles()) {
        const DesignReading reading = ReadPileDesign(entries[size_t(i)].request);
        const Evaluation evaluation = Evaluate(reading.design, reading.refusal);
        if (!evaluation.ok()) {  // a pile of the books computed once already: not expected
            ShowMessage(parent, u"无法生成计算书："_s + names[i] + u" 计算失败（"_s +
                                    evaluation.refusal->message + u"）"_s)
                ->setObjectName(u"msg_Report"_s);
            return {};
        }
        piles.push_back({names[i], reading.design, evaluation.result});
    }
    const QString path = dialog.path();
    const report::ReportFormat format = dialog.format();
    const report::Document document =
        report::BuildCalculationReport(workspace.projectInfo(), piles, report::ReportProgram());
    // Drawing and writing hundreds of pages takes a while: on the job's thread, the window
    // painting meanwhile (what the user types waits until the file is written), a busy
    // indicator shown when it lasts.
    WriteResult written;
    {
        BackgroundJob job;
        QEventLoop wait;
        QProgressDialog busy(u"正在生成计算书…"_s, QString(), 0, 0, parent);
        busy.setObjectName(u"dlg_ReportProgress"_s);
        busy.setWindowTitle(u"计算书"_s);
        busy.setCancelButton(nullptr);
        busy.setMinimumDuration(400);
        busy.setValue(0);
        job.start(
            1, [&](JobControl&) { written = report::WriteReport(path, document, format); },
            [&](bool, std::exception_ptr error) {
                if (error)
                    written = {u"无法保存文件 "_s + QDir::toNativeSeparators(path) +
                               u"：内存不足或内部错误"_s};
                wait.quit();
            });
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!written.ok()) {
        ShowMessage(parent, written.error)->setObjectName(u"msg_Report"_s);
        return {};
    }
    return path;
}

}  // namespace ormolan
