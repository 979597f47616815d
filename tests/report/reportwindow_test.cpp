// The viewer's "计算书" through the real window: where the button sits, when it can be used,
// and dlg_Report writing the chosen piles as PDF or Word into the documents folder.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "app/app_fixture.h"
#include "project/projectfile.h"
#include "projectcontroller.h"
#include "report_tools.h"
#include "reportdialog.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;
using namespace report_tools;

// Runs `act` on the first visible top-level widget of type T once it is shown (a modal
// dialog's own event loop runs the timer).
template <typename T>
void WhenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
    });
    timer->start();
}

// The objectNames of the visible controls of `screen` that `control` overlaps, and "outside"
// when it leaves the screen.
QStringList Covered(QWidget* screen, QWidget* control) {
    const QRect place(control->mapTo(screen, QPoint(0, 0)), control->size());
    QStringList covered;
    if (!screen->rect().contains(place)) covered << u"outside"_s;
    for (QWidget* other : screen->findChildren<QWidget*>()) {
        if (other == control || other->isWindow() || !other->isVisible() || control->isAncestorOf(other) ||
            other->isAncestorOf(control))
            continue;
        if (other->parentWidget() != screen) continue;  // parts of a control move with it
        const QRect rect(other->mapTo(screen, QPoint(0, 0)), other->size());
        if (rect.intersects(place)) covered << other->objectName();
    }
    return covered;
}

// A click on the radio button's mark, as a user aims it.
void ClickRadio(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

class ReportWindow : public MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        ASSERT_TRUE(QDir(documents_.home()).mkpath(u"Documents"_s));
        MainWindowTest::SetUp();
    }
    QString Documents() const { return documents_.home() + u"/Documents"_s; }
    void ToViewer() {
        Click("cbt_compute");
        Click("cbt_View");
        ASSERT_TRUE(Find("JieGuo_DocLayer")->isVisible());
    }
    // Opens dlg_Report with "计算书" and hands it to `act` (which accepts or rejects it).
    void WithDialog(const std::function<void(ReportDialog*)>& act) {
        bool shown = false;
        WhenShown<ReportDialog>([&](ReportDialog* dialog) {
            shown = true;
            act(dialog);
        });
        Click("cbt_Report");
        EXPECT_TRUE(shown);
        EXPECT_TRUE(WaitForLongWork());  // the report is written in the background
    }
    TemporaryDocuments documents_;
};

TEST_F(ReportWindow, ButtonSitsClearOfTheOthersAndNeedsAPile) {
    QWidget* viewer = Find("JieGuo_DocLayer");
    auto* button = Find<QPushButton>("cbt_Report");
    EXPECT_EQ(button->text(), u"计算书…"_s);
    EXPECT_FALSE(button->isEnabled());
    Click("cbt_compute");
    Click("cbt_View");
    ASSERT_TRUE(viewer->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(Covered(viewer, button), QStringList());
    // Its text fits: nothing of "计算书…" is cut.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8);
    // Removing the only pile withdraws it.
    Click("cbt_sanchu");
    EXPECT_FALSE(button->isEnabled());
    // Other books in their place (a project opened, 新建) decide it too.
    Click("cbt_Exit");
    Type("cbe_dd", "1100");
    Click("cbt_compute");
    ASSERT_TRUE(button->isEnabled());
    window().workspace().replaceBooks({}, {}, {}, {});
    EXPECT_FALSE(button->isEnabled());
    Type("cbe_dd", "1200");
    Click("cbt_compute");
    const CalculationBooks books = window().books();
    const std::vector<BookPileEntry> piles = window().workspace().pileEntries();
    window().workspace().replaceBooks({}, {}, {}, {});
    window().workspace().replaceBooks(books, piles, {}, {});
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(ReportWindow, WritesTheTickedPilesAsWord) {
    Click("cbt_compute");
    Type("cbe_dd", "1200");
    Click("cbt_compute");
    Type("cbe_dd", "1500");
    Click("cbt_compute");
    Click("cbt_View");
    WithDialog([&](ReportDialog* dialog) {
        // Defaults: all piles, PDF, the report's name in the documents folder.
        EXPECT_TRUE(dialog->allPilesButton->isChecked());
        EXPECT_FALSE(dialog->pileList->isEnabled());
        ASSERT_EQ(dialog->pileList->count(), 3);
        EXPECT_EQ(dialog->pileList->item(2)->text(), u"ZH3"_s);
        EXPECT_EQ(dialog->fileEdit->text(), Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.pdf"_s);
        ClickRadio(dialog->wordButton);
        EXPECT_EQ(dialog->fileEdit->text(), Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.docx"_s);
        ClickRadio(dialog->pickedPilesButton);
        EXPECT_TRUE(dialog->pileList->isEnabled());
        // Nothing ticked: nothing to write.
        for (int i = 0; i < 3; ++i) dialog->pileList->item(i)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(dialog->writeButton->isEnabled());
        dialog->pileList->item(0)->setCheckState(Qt::Checked);
        dialog->pileList->item(2)->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
    });
    const QString path = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.docx"_s;
    ASSERT_TRUE(QFile::exists(path));
    const QJsonObject read = ReadDocx(path);
    QStringList headings;
    for (const QJsonArray vList = read[u"body"_s].toArray(); const auto& v : vList)
        if (v.toObject()[u"style"_s] == u"Heading 1"_s) headings << v.toObject()[u"text"_s].toString();
    EXPECT_EQ(headings, QStringList({u"1 工程概况"_s, u"2 设计依据"_s, u"3 计算参数"_s, u"基桩 ZH1"_s,
                                     u"基桩 ZH3"_s, u"基桩计算结果汇总"_s, u"结论"_s}));
    // ZH3 is the pile of d = 1500.
    bool found = false;
    for (const QJsonArray vList = read[u"body"_s].toArray(); const auto& v : vList) {
        const QJsonArray rows = v.toObject()[u"rows"_s].toArray();
        for (const auto& row : rows)
            if (row.toArray().size() > 2 && row.toArray()[0] == u"ZH3"_s && row.toArray()[2] == u"d = 1500"_s)
                found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(ReportWindow, PdfByDefaultAndAFailureNamesTheFile) {
    ToViewer();
    WithDialog([](ReportDialog* dialog) { QTest::mouseClick(dialog->writeButton, Qt::LeftButton); });
    const QString pdf = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.pdf"_s;
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 7);  // cover, contents, general parts, ZH1 (two pages), summary, conclusion
    EXPECT_TRUE(pages[3].contains(u"基桩 ZH1"_s));
    EXPECT_TRUE(pages[6].contains(u"结论"_s));

    // A folder where the file should go: a message in Chinese names it; nothing else changes.
    const QString blocked = Documents() + u"/占用.pdf"_s;
    ASSERT_TRUE(QDir().mkpath(blocked));
    QString message;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    WithDialog([&](ReportDialog* dialog) {
        dialog->fileEdit->setText(blocked);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message, u"无法保存文件 "_s + blocked + u"：是一个文件夹"_s);
    // Cancel writes nothing.
    QFile::remove(pdf);
    WithDialog([](ReportDialog* dialog) { QTest::mouseClick(dialog->cancelButton, Qt::LeftButton); });
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ReportWindow, TheFileNameTakesTheFormatsSuffix) {
    ToViewer();
    // "浏览…": the file dialog's choice, given the chosen format's suffix.
    const QString chosen = Documents() + u"/三号楼"_s;
    WithDialog([&](ReportDialog* dialog) {
        ClickRadio(dialog->wordButton);
        AnswerFileDialog(chosen + u".docx"_s);
        QTest::mouseClick(dialog->browseButton, Qt::LeftButton);
        EXPECT_EQ(dialog->fileEdit->text(), chosen + u".docx"_s);
        // A name typed without a suffix gets the format's; one typed with the other suffix
        // chooses that format.
        dialog->fileEdit->setText(chosen);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
    });
    EXPECT_TRUE(QFile::exists(chosen + u".docx"_s));
    WithDialog([&](ReportDialog* dialog) {
        dialog->fileEdit->setText(chosen + u".PDF"_s);
        ClickRadio(dialog->wordButton);  // the text follows the format
        EXPECT_EQ(dialog->fileEdit->text(), chosen + u".docx"_s);
        dialog->fileEdit->setText(chosen + u"-2.pdf"_s);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
        EXPECT_TRUE(dialog->pdfButton->isChecked());
    });
    ASSERT_TRUE(QFile::exists(chosen + u"-2.pdf"_s));
    EXPECT_TRUE(FileBytes(chosen + u"-2.pdf"_s).startsWith("%PDF"));
}

// "打印": the report of the chosen piles is made on the window's long work and shown in the
// print preview, the same pages as the PDF of those piles; no file is written.
TEST_F(ReportWindow, PrintShowsTheChosenPilesInThePreview) {
    Click("cbt_compute");
    Type("cbe_dd", "1200");
    Click("cbt_compute");
    Click("cbt_View");
    const QString pdf = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.pdf"_s;
    // The pages of the PDF of ZH2 alone.
    WithDialog([](ReportDialog* dialog) {
        ClickRadio(dialog->pickedPilesButton);
        dialog->pileList->item(0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
    });
    ASSERT_TRUE(QFile::exists(pdf));
    const qsizetype pdfPages = PdfPages(pdf).size();
    ASSERT_GE(pdfPages, 6);
    ASSERT_TRUE(QFile::remove(pdf));

    QString name, title;
    int previewPages = -1;
    WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        name = preview->objectName();
        title = preview->printer()->docName();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) previewPages = widget->pageCount();
        preview->reject();
    });
    WithDialog([](ReportDialog* dialog) {
        ClickRadio(dialog->printButton);
        // Printed, the report needs no file.
        EXPECT_FALSE(dialog->fileEdit->isEnabled());
        EXPECT_FALSE(dialog->browseButton->isEnabled());
        EXPECT_EQ(dialog->writeButton->text(), u"打印…"_s);
        ClickRadio(dialog->pickedPilesButton);
        dialog->pileList->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(dialog->writeButton->isEnabled());
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewPages >= 0; }));
    EXPECT_EQ(name, u"dlg_PrintPreview"_s);
    EXPECT_EQ(title, u"嵌岩桩计算书"_s);
    EXPECT_EQ(previewPages, pdfPages);
    EXPECT_FALSE(QFile::exists(pdf));
    // Back to a file: the file row again.
    WithDialog([&](ReportDialog* dialog) {
        ClickRadio(dialog->printButton);
        ClickRadio(dialog->wordButton);
        EXPECT_TRUE(dialog->fileEdit->isEnabled());
        EXPECT_EQ(dialog->writeButton->text(), u"生成"_s);
        EXPECT_EQ(dialog->fileEdit->text(), Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.docx"_s);
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    });
}

// The report is written on the window's long work: held there, the window goes on painting
// but takes no input, the progress dialog shows with "停止", and a stop writes nothing and
// gives the window back.
TEST_F(ReportWindow, WhileTheReportIsWrittenTheWindowPaintsAndWaitsAndAStopWritesNothing) {
    ToViewer();
    const QString pdf = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.pdf"_s;
    LongWork& work = window().longWork();
    {
        WorkGate gate(work.job(), JobPoint::Begin);
        bool shown = false;
        WhenShown<ReportDialog>([&](ReportDialog* dialog) {
            shown = true;
            QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
        });
        Click("cbt_Report");
        ASSERT_TRUE(shown);
        ASSERT_TRUE(gate.waitForWork());
        EXPECT_TRUE(work.busy());
        bool ticked = false;  // the event loop runs
        QTimer::singleShot(0, qApp, [&] { ticked = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }));
        Click("cbt_Exit");  // dropped: the window waits for the report
        EXPECT_TRUE(Find("JieGuo_DocLayer")->isVisible());
        QDialog* progress = work.progressDialog();
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }));
        EXPECT_EQ(progress->objectName(), u"dlg_Progress"_s);
        EXPECT_EQ(progress->findChild<QLabel*>()->text(), u"正在生成计算书…"_s);
        auto* stop = progress->findChild<QPushButton*>(u"cbt_StopWork"_s);
        ASSERT_NE(stop, nullptr);
        ASSERT_TRUE(stop->isVisible());
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_FALSE(work.busy());  // the stop waits for the work and ends it at once
        EXPECT_FALSE(progress->isVisible());
    }
    EXPECT_FALSE(QFile::exists(pdf));
    Click("cbt_Exit");  // the window takes input again
    EXPECT_FALSE(Find("JieGuo_DocLayer")->isVisible());
    // Let go, the same report is written.
    Click("cbt_View");
    WithDialog([](ReportDialog* dialog) { QTest::mouseClick(dialog->writeButton, Qt::LeftButton); });
    EXPECT_TRUE(QFile::exists(pdf));
}

// An existing file is replaced only when the user says so: "取消" keeps the dialog and the
// file, "替换" writes; a file the file dialog was pointed at is not asked about twice.
TEST_F(ReportWindow, AsksBeforeReplacingAFile) {
    ToViewer();
    const QString pdf = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.pdf"_s;
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QStringList asked, buttons;
    // Answers the next question with its button of `role` ("替换" / "取消", or Qt's own).
    const auto answer = [&](QMessageBox::ButtonRole role) {
        WhenShown<QMessageBox>([&, role](QMessageBox* box) {
            asked << box->objectName() + u' ' + box->text();
            buttons.clear();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == role) b->click();
        });
    };
    answer(QMessageBox::RejectRole);
    WithDialog([&](ReportDialog* dialog) {
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());  // still asking for a file
        answer(QMessageBox::AcceptRole);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
    });
    const QString question = u"msg_ReportReplace 文件 "_s + pdf + u" 已存在，要替换它吗？"_s;
    EXPECT_EQ(asked, QStringList({question, question}));
    EXPECT_EQ(buttons, (QStringList{u"替换"_s, u"取消"_s}));

    EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF"));

    // Chosen through "浏览…": the file dialog's question is the only one.
    asked.clear();
    WithDialog([&](ReportDialog* dialog) {
        AnswerFileDialog(pdf);
        answer(QMessageBox::YesRole);  // the file dialog's own question
        QTest::mouseClick(dialog->browseButton, Qt::LeftButton);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
}

// A project whose pile was designed for its load (采用 on 按荷载设计) reports 设计结果 with the
// project's settings; the pile not designed is not in it.
TEST_F(ReportWindow, ADesignedPileIsInTheDesignResults) {
    ProjectDocument d;
    for (const char* name : {"P1", "P2"}) {
        BookPileEntry& pile = d.piles.emplace_back();
        CapacityRequest& r = pile.request;
        r.sizeText1 = u"1000"_s;
        r.sizeText2 = u"0"_s;
        r.precision = ResultPrecision::TwoDecimals;
        r.layers = {{u"1"_s, u"2.0"_s, {}, {}, {}, u"30"_s, {}, {}}};
        r.checks.nk = u"10000"_s;
        pile.name = QString::fromUtf8(name);
        pile.timeText = u"计算时间：2026/12/22 9:15:02"_s;
    }
    d.piles[0].designed = true;
    d.design.texts.costRock = u"5"_s;
    d.footerTime = d.piles.back().timeText;
    const QString project = documents_.home() + u"/designed.ormolan"_s;
    ASSERT_TRUE(WriteFileSafely(project, ProjectFileBytes(d)).ok());
    ASSERT_TRUE(Finished(window().project().openFile(project)));
    Click("cbt_View");
    WithDialog([&](ReportDialog* dialog) {
        ClickRadio(dialog->wordButton);
        QTest::mouseClick(dialog->writeButton, Qt::LeftButton);
    });
    const QString path = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_计算书.docx"_s;
    ASSERT_TRUE(QFile::exists(path));
    QStringList part;
    bool in = false;
    for (const QJsonArray vList = ReadDocx(path)[u"body"_s].toArray(); const auto& v : vList) {
        const QJsonObject block = v.toObject();
        if (block[u"style"_s] == u"Heading 1"_s) in = block[u"text"_s] == u"设计结果"_s;
        if (!in) continue;
        if (block[u"kind"_s] == u"p"_s && !block[u"text"_s].toString().isEmpty())
            part << block[u"text"_s].toString();
        for (const QJsonArray rowList = block[u"rows"_s].toArray(); const auto& row : rowList) {
            QStringList cells;
            for (const QJsonArray cellList = row.toArray(); const auto& cell : cellList)
                cells << cell.toString();
            part << cells.join(u'|');
        }
    }
    ASSERT_EQ(part.size(), 8) << part.join(u'\n').toStdString();
    EXPECT_TRUE(
        part[4].startsWith(u"4. 相对造价 = wc·Ap·L + wr·Ap·hr，wc = 1（每 m3 桩身混凝土），wr = 5（"_s))
        << part[4].toStdString();
    EXPECT_EQ(part[6], u"P1|圆桩|1000|2.00|-|10053.10|0.99|-|-|9.42"_s);  // (1 + 5)·0.785398·2.0
    EXPECT_TRUE(part[7].startsWith(u"注："_s));
}

}  // namespace
}  // namespace ormolan
