// The reports on the viewer screen: where their buttons sit, when they can be used, and that
// "PDF", "打印", "CSV" and "项目信息" reach the books and the project information the
// Workspace holds.

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <functional>

#include "app_fixture.h"
#include "book/bookfile.h"
#include "book/pilebatch.h"
#include "project/projectsettings.h"
#include "projectinfodialog.h"
#include "report/bookdocument.h"
#include "viewerscreen.h"

namespace ormolan {

inline void PrintTo(const ProjectInfo& info, std::ostream* os) {
    *os << QStringList{info.projectName, info.projectNumber, info.subitemName, info.designUnit,
                       info.designer,    info.checker,       info.reviewer,    info.date}
               .join(u" | ")
               .toStdString();
}

namespace {
using namespace Qt::Literals::StringLiterals;

const ProjectInfo kTyped{u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼"_s, u"华东建筑设计研究院"_s,
                         u"张工"_s,         u"李工"_s,        u"王工"_s,  u"2026-11-30"_s};

// Runs `act` on the first visible top-level widget of type T once it is shown (a modal
// dialog's own event loop runs the timer).
template <typename T>
void WhenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setObjectName(u"WhenShown"_s);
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

// Accepts the file dialog that opens, on `path` when one is given; tells what it offered.
void AcceptFileDialog(QString* objectName, QString* offered, const QString& path = {}) {
    WhenShown<QFileDialog>([=](QFileDialog* dialog) {
        *objectName = dialog->objectName();
        *offered = dialog->selectedFiles().value(0);
        // Typed into the name field, as a user does.
        if (auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s); name && !path.isEmpty())
            name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

QString WithoutSpaces(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!c.isSpace()) out += c;
    return out;
}

// The pages of `pdftotext -layout`, each as its non-blank lines.
std::vector<QStringList> PdfPages(const QString& pdf) {
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    std::vector<QStringList> out;
    for (const QString& page : pages) {
        QStringList lines;
        for (const QString& line : page.split(u'\n'))
            if (!line.trimmed().isEmpty()) lines << line;
        out.push_back(lines);
    }
    return out;
}

// Whether the non-blank `book` lines come in this order among `lines` (spaces aside).
bool InOrder(const QStringList& book, const QStringList& lines) {
    qsizetype at = 0;
    for (const QString& line : book) {
        if (line.trimmed().isEmpty()) continue;
        const QString wanted = WithoutSpaces(line);
        while (at < lines.size() && WithoutSpaces(lines[at]) != wanted) ++at;
        if (at == lines.size()) {
            ADD_FAILURE() << "not found in order: " << line.toStdString();
            return false;
        }
        ++at;
    }
    return true;
}

QMessageBox* MessageNamed(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box && box->isVisible() && box->objectName() == name)
            return box;
    return nullptr;
}

void CloseMessages() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ViewerReports : public MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        ProgramSettings()->clear();  // nothing remembered from an earlier test
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        CloseMessages();
        for (QTimer* waiting : qApp->findChildren<QTimer*>(u"WhenShown"_s)) {
            ADD_FAILURE() << "a dialog the test waited for was never shown";
            delete waiting;
        }
        MainWindowTest::TearDown();
    }
    ViewerScreen* V() { return window().viewerScreen(); }
    QString Documents() const { return documents_.home() + u"/Documents"_s; }
    // Piles computed on the main screen with diameters 1000, 1100, ..., then the viewer.
    void ComputePilesAndView(int count) {
        for (int i = 0; i < count; ++i) {
            const QString d = QString::number(1000 + 100 * i);
            if (Text("cbe_dd") != d) Type("cbe_dd", d);
            Click("cbt_compute");
            ASSERT_TRUE(Shown("cbt_View")) << Status().toStdString();
        }
        Click("cbt_View");
    }
    BooksContent Books() {
        return {window().books().table, window().books().text, window().workspace().pileCount()};
    }

    TemporaryDocuments documents_;
};

// Where a control draws: the title's label only its centred text, every other control its
// whole place.
QRect Footprint(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget);
        label && label->objectName() == u"lb_jisuanjieguo"_s)
        return QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                   label->fontMetrics().size(Qt::TextSingleLine, label->text()),
                                   label->geometry());
    return widget->geometry();
}

TEST_F(ViewerReports, NoTwoVisibleControlsOverlapAndEveryTextFits) {
    ComputePilesAndView(1);
    for (bool tablePage : {false, true}) {
        SCOPED_TRACE(tablePage ? "table page" : "text page");
        if (tablePage) Click("cbt_PageBook");
        std::vector<QWidget*> shown;
        for (QWidget* child : V()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) shown.push_back(child);
        ASSERT_EQ(shown.size(),
                  12u);  // the title, 1, the memo, 返回, 保存, x, the slider, the four and 计算书
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(V()->rect().contains(shown[i]->geometry())) << shown[i]->objectName().toStdString();
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Footprint(shown[i]).intersects(Footprint(shown[j])))
                    << shown[i]->objectName().toStdString() << " and "
                    << shown[j]->objectName().toStdString();
        }
    }
    struct Button {
        const char* name;
        QString text;
    };
    for (const Button& b : {Button{"cbt_ExportCsv", u"CSV"_s}, Button{"cbt_ProjectInfo", u"项目信息"_s},
                            Button{"cbt_ExportPdf", u"书本PDF"_s}, Button{"cbt_Print", u"打印"_s},
                            Button{"cbt_Report", u"计算书…"_s}}) {
        auto* button = Find<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.text) << b.name;
        EXPECT_TRUE(button->isVisible()) << b.name;
        EXPECT_LE(button->fontMetrics().horizontalAdvance(b.text) + 6, button->width()) << b.name;
    }
    // The title row above the memo (the books' exports together), 打印 in the row of 返回 and 保存.
    EXPECT_LE(V()->csvButton->geometry().bottom(), V()->textBookMemo->y());
    EXPECT_LE(V()->projectInfoButton->geometry().bottom(), V()->textBookMemo->y());
    EXPECT_EQ(V()->pdfButton->y(), V()->csvButton->y());
    EXPECT_EQ(V()->printButton->y(), V()->saveButton->y());
    // "书本PDF" (the books as they are) and "计算书…" (the typeset report) say which is which.
    EXPECT_EQ(V()->pdfButton->toolTip(),
              u"文本计算书和表格计算书原样导出为一个 PDF（与保存的文本相同，不是排版的计算书）"_s);
    EXPECT_EQ(V()->reportButton->toolTip(), u"生成排版的计算书（PDF 或 Word）：先选择桩和格式"_s);
}

TEST_F(ViewerReports, ReportsNeedAPileInTheBooks) {
    const auto reports = [&] {
        return std::vector<bool>{Enabled("cbt_ExportCsv"), Enabled("cbt_ExportPdf"), Enabled("cbt_Print"),
                                 Enabled("cbt_ProjectInfo")};
    };
    EXPECT_EQ(reports(), (std::vector<bool>{false, false, false, true}));  // no pile yet
    ComputePilesAndView(1);
    EXPECT_EQ(reports(), (std::vector<bool>{true, true, true, true}));
    Click("cbt_sanchu");  // the only pile leaves the books
    EXPECT_EQ(reports(), (std::vector<bool>{false, false, false, true}));
    Click("cbt_Exit");
    Type("cbe_dd", u"1200"_s);
    Click("cbt_compute");
    EXPECT_EQ(reports(), (std::vector<bool>{true, true, true, true}));
}

// The dialog opens on the Workspace's values; OK puts the typed ones into the Workspace and
// remembers them, and the next window starts with them. Cancel changes nothing.
TEST_F(ViewerReports, ProjectInfoGoesIntoTheWorkspaceAndIsRemembered) {
    const QString today = ProjectDateText(QDate::currentDate());
    EXPECT_EQ(window().workspace().projectInfo(), (ProjectInfo{{}, {}, {}, {}, {}, {}, {}, today}));
    ProjectInfo held;
    held.projectName = u"原有项目"_s;
    window().workspace().setProjectInfo(held);
    ComputePilesAndView(1);

    QString shownName, dialogName;
    WhenShown<QDialog>([&](QDialog* d) {
        dialogName = d->objectName();
        shownName = d->findChild<QLineEdit*>(u"edt_ProjectName"_s)->text();
        const std::pair<const char*, QString> fields[] = {
            {"edt_ProjectName", kTyped.projectName}, {"edt_ProjectNumber", kTyped.projectNumber},
            {"edt_SubitemName", kTyped.subitemName}, {"edt_DesignUnit", kTyped.designUnit},
            {"edt_Designer", kTyped.designer},       {"edt_Checker", kTyped.checker},
            {"edt_Reviewer", kTyped.reviewer},       {"edt_Date", kTyped.date}};
        for (const auto& [name, text] : fields)
            d->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
        d->findChild<QDialogButtonBox*>(u"bbx_ProjectInfo"_s)->button(QDialogButtonBox::Ok)->click();
    });
    Click("cbt_ProjectInfo");
    EXPECT_EQ(dialogName, u"dlg_ProjectInfo"_s);
    EXPECT_EQ(shownName, u"原有项目"_s);
    EXPECT_EQ(window().workspace().projectInfo(), kTyped);
    EXPECT_EQ(RememberedProjectInfo(), kTyped);

    WhenShown<QDialog>([&](QDialog* d) {
        d->findChild<QLineEdit*>(u"edt_ProjectName"_s)->setText(u"别的项目"_s);
        d->findChild<QDialogButtonBox*>(u"bbx_ProjectInfo"_s)->button(QDialogButtonBox::Cancel)->click();
    });
    Click("cbt_ProjectInfo");
    EXPECT_EQ(window().workspace().projectInfo(), kTyped);
    EXPECT_EQ(RememberedProjectInfo(), kTyped);

    MainWindow next;
    EXPECT_EQ(next.workspace().projectInfo(), kTyped);
}

// "PDF" writes the Workspace's books with the Workspace's project information.
TEST_F(ViewerReports, PdfHoldsTheBooksAndTheProjectName) {
    ComputePilesAndView(2);
    ProjectInfo info = kTyped;
    info.projectName = u"江北数据中心"_s;  // the Workspace's, not the remembered one
    window().workspace().setProjectInfo(info);

    QString dialogName, offered;
    AcceptFileDialog(&dialogName, &offered);
    Click("cbt_ExportPdf");
    ASSERT_TRUE(WaitForLongWork());  // written in the background
    const QString pdf = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_书本.pdf"_s;
    EXPECT_EQ(dialogName, u"dlg_ExportPdf"_s);
    EXPECT_EQ(offered, pdf);
    ASSERT_TRUE(QFile::exists(pdf));

    const std::vector<QStringList> pages = PdfPages(pdf);
    ASSERT_GE(pages.size(), 4u);  // the title page, a page per pile, the table
    QStringList all;
    for (const QStringList& page : pages) {
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(page.front().simplified().startsWith(u"项目名称：江北数据中心 嵌岩桩计算书"_s))
            << page.front().toStdString();
        all += page;
    }
    EXPECT_TRUE(pages[0].join(u'\n').contains(u"基桩数量：2 根"_s));
    EXPECT_TRUE(InOrder(window().books().text, all));
    EXPECT_TRUE(InOrder(window().books().table.mid(kTableBookHeadingLines), all));
    const QString rows = all.join(u'\n');
    EXPECT_TRUE(rows.contains(u"ZH1"_s) && rows.contains(u"ZH2"_s));
}

TEST_F(ViewerReports, PrintShowsThePreviewOfTheSameDocument) {
    ComputePilesAndView(2);
    window().workspace().setProjectInfo(kTyped);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const RenderResult document = RenderBooks(writer, Books(), kTyped);
    ASSERT_TRUE(document.ok());

    QString name;
    int previewPages = -1;
    WhenShown<QDialog>([&](QDialog* d) {
        name = d->objectName();
        if (auto* preview = d->findChild<QPrintPreviewWidget*>()) previewPages = preview->pageCount();
        d->reject();
    });
    Click("cbt_Print");
    EXPECT_EQ(name, u"dlg_PrintPreview"_s);
    EXPECT_EQ(previewPages, document.pages);
}

// "CSV": the same bytes the command line writes for the table book.
TEST_F(ViewerReports, CsvHoldsTheTableBookAsTheCommandLineWritesIt) {
    ComputePilesAndView(2);
    QString dialogName, offered;
    AcceptFileDialog(&dialogName, &offered);
    Click("cbt_ExportCsv");
    const QString csv = Documents() + u"/嵌岩桩计算书(依据JGJT72-2017)_表格.csv"_s;
    EXPECT_EQ(dialogName, u"dlg_ExportCsv"_s);
    EXPECT_EQ(offered, csv);
    EXPECT_EQ(MessageNamed(u"msg_ExportCsv"_s), nullptr);

    const QString reference = documents_.home() + u"/reference.csv"_s;
    ASSERT_TRUE(WriteTableBookCsv(reference, window().books().table).ok());
    const QByteArray bytes = FileBytes(csv);
    EXPECT_EQ(bytes, FileBytes(reference));
    const QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4);  // the header, two piles, the end of the last line
    // A spreadsheet's cells: the section unpadded, nothing where a size does not apply, the
    // shares as numbers of percent.
    EXPECT_TRUE(lines[0].contains(u",极限侧阻占百分比(%),"_s)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], u"ZH1,圆桩,1000,,,,0.79,3.14,1.00,3351,24,10734,76,14085,7042,合规"_s);
    EXPECT_TRUE(lines[2].startsWith(u"ZH2,圆桩,1100,,,,"_s)) << lines[2].toStdString();
}

class CsvFailure : public ViewerReports {
  protected:
    // Exports into `path`; the message names the file and the reason, and no file is left.
    void ExpectRefused(const QString& path, const QString& reason) {
        QString dialogName, offered;
        AcceptFileDialog(&dialogName, &offered, path);
        Click("cbt_ExportCsv");
        QMessageBox* box = MessageNamed(u"msg_ExportCsv"_s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), u"无法保存文件 "_s + QDir::toNativeSeparators(path) + u"："_s + reason);
        EXPECT_FALSE(QFile::exists(path));
    }
};

TEST_F(CsvFailure, AFolderThatDoesNotExist) {
    ComputePilesAndView(1);
    ExpectRefused(documents_.home() + u"/没有的文件夹/表格.csv"_s, u"文件夹不存在"_s);
}

TEST_F(CsvFailure, AReadOnlyFolder) {
    ComputePilesAndView(1);
    const QString folder = documents_.home() + u"/只读"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool writable = QFile(folder + u"/probe"_s).open(QIODevice::WriteOnly);
    if (writable) {
        QFile::remove(folder + u"/probe"_s);
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    }
    ExpectRefused(folder + u"/表格.csv"_s, u"没有写入权限"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());  // no part of a file
}

}  // namespace
}  // namespace ormolan
