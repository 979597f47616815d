// The pile list in the real window: piles computed on the main screen, renamed, opened,
// changed, deleted, moved, copied and imported on the list, undone with Ctrl+Z, saved and
// opened again; the list and both books follow every step.

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "app_fixture.h"
#include "pilelistscreen.h"
#include "projectcontroller.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

class PileListWindow : public MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        MainWindowTest::SetUp();
        Seam(window());
        CheckModels();
    }
    void Seam(MainWindow& w) {
        w.project().chooseSaveFile = [this](const QString&) { return nextFile_; };
        w.project().chooseOpenFile = [this](const QString&) { return nextFile_; };
        PileListScreen* list = w.pileListScreen();
        list->askName = [this](const QString&) { return nextName_; };
        list->confirmDelete = [this](const QStringList& names) {
            deleteAsked_ << names.join(u',');
            return true;
        };
        list->chooseImportFile = [this] { return nextFile_; };
    }
    QString FilePath(const QString& name) const { return documents_.home() + u'/' + name; }

    // "计算" on the main screen with the first layer's socket length `lr`.
    void ComputeWith(const QString& lr) {
        if (window().currentScreen() != MainWindow::Screen::Main) Click("cbt_PilesExit");
        EditCell(0, 1, lr);
        Click("cbt_compute");
        ASSERT_TRUE(Shown("cbt_View")) << Status().toStdString();
    }
    PileListScreen* List() { return window().pileListScreen(); }
    void ToList() {
        Click("cbt_Piles");
        ASSERT_EQ(window().currentScreen(), MainWindow::Screen::Piles);
    }
    // A click on a row of lst_Piles, with Ctrl to add it to the selection.
    void SelectRow(int row, bool add = false) {
        QTableView* view = List()->pileTable;
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, add ? Qt::ControlModifier : Qt::NoModifier,
                          cell.center());
    }
    QStringList Column(int column) {
        QStringList texts;
        const QAbstractItemModel* model = List()->pileTable->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    // The names the table book prints, in order.
    QStringList TableNames() {
        const QStringList& table = window().books().table;
        QStringList names;
        for (qsizetype i = kTableBookHeadingLines; i + kTableBookFooterLines < table.size(); ++i)
            names << table[i].mid(3).section(u' ', 0, 0);
        return names;
    }
    QStringList ReportNames() {
        const QStringList& text = window().books().text;
        QStringList names;
        for (const qsizetype start : TextBookPileStarts(text)) names << text[start + 1].section(u": "_s, 1);
        return names;
    }
    // What the viewer's memos show.
    void ExpectViewerShowsTheBooks() {
        EXPECT_EQ(Find<QPlainTextEdit>("meo_jisuanjieguo_Xls")->toPlainText(),
                  window().books().table.join(u'\n'));
        EXPECT_EQ(Find<QPlainTextEdit>("meo_jisuanjieguo_Doc")->toPlainText(),
                  window().books().text.join(u'\n'));
    }
    void Undo() { QTest::keyClick(List()->pileTable, Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { QTest::keyClick(List()->pileTable, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    QMessageBox* Message(const char* name) {
        return window().findChild<QMessageBox*>(QString::fromLatin1(name));
    }
    // Answers the question about same-named piles when it comes, as a user would: reads it and
    // clicks the button `button` of msg_ImportSameNames.
    // The question comes once the file is read and computed in the background: answered as
    // soon as it shows.
    void AnswerSameNames(const char* button) {
        auto* poll = new QTimer(&window());
        QObject::connect(poll, &QTimer::timeout, &window(), [this, button, poll] {
            auto* box = window().findChild<QMessageBox*>(u"msg_ImportSameNames"_s);
            if (!box || !box->isVisible()) return;
            poll->deleteLater();
            sameNamesAsked_ << box->text();
            auto* clicked = box->findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(clicked, nullptr);
            answeredWith_ = clicked->text();
            clicked->click();
        });
        poll->start(5);
    }
    // "导入", answering the question about same-named piles with `button`; afterwards the
    // window is active again, as it is for a user once the question is gone.
    void ImportAnswering(const char* button) {
        AnswerSameNames(button);
        Click("cbt_PileImport");
        ASSERT_TRUE(WaitForLongWork());  // read and computed in the background, then asked
        window().activateWindow();
        QApplication::setActiveWindow(&window());
    }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TemporaryDocuments documents_;
    QString nextFile_;
    QString nextName_;
    QStringList deleteAsked_;
    QStringList sameNamesAsked_;
    QString answeredWith_;
};

TEST_F(PileListWindow, APileRenamedOpenedAndComputedAgainChangesInItsPlace) {
    ComputeWith(u"1.0"_s);
    ComputeWith(u"2.0"_s);
    ComputeWith(u"3.0"_s);
    ToList();
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH1", "ZH2", "ZH3"}));
    EXPECT_EQ(Column(PileListModel::Hr), QStringList({"1.00", "2.00", "3.00"}));
    EXPECT_EQ(Column(PileListModel::Section), QStringList({"圆桩", "圆桩", "圆桩"}));
    EXPECT_EQ(Column(PileListModel::Verdict).at(0), u"未验算；合规"_s);
    // Nothing selected: only what needs no pile.
    EXPECT_FALSE(Enabled("cbt_PileOpen"));
    EXPECT_FALSE(Enabled("cbt_PileDelete"));
    EXPECT_FALSE(Enabled("cbt_PileNew"));
    EXPECT_TRUE(Enabled("cbt_PileImport"));
    EXPECT_TRUE(Enabled("cbt_PileBooks"));

    SelectRow(1);
    nextName_ = u"P 2"_s;  // refused, naming the rule
    Click("cbt_PileRename");
    ASSERT_NE(Message("msg_RenamePile"), nullptr);
    EXPECT_EQ(Message("msg_RenamePile")->text(), u"桩名不能含空格"_s);
    Message("msg_RenamePile")->close();
    nextName_ = u"北区P2"_s;
    Click("cbt_PileRename");
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH1", "北区P2", "ZH3"}));

    Click("cbt_PileOpen");
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Main);
    EXPECT_EQ(Status(), u"正在修改 北区P2"_s);
    EXPECT_EQ(Cell(0, 1), u"2.0"_s);
    EXPECT_TRUE(Shown("cbt_compute"));
    EditCell(0, 1, u"2.5"_s);
    Click("cbt_compute");
    EXPECT_EQ(Status(), u"正在修改 北区P2"_s);
    EXPECT_EQ(window().workspace().pileCount(), 3);

    ToList();
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH1", "北区P2", "ZH3"}));
    EXPECT_EQ(Column(PileListModel::Hr), QStringList({"1.00", "2.50", "3.00"}));
    EXPECT_EQ(TableNames(), QStringList({"ZH1", "北区P2", "ZH3"}));
    EXPECT_EQ(ReportNames(), QStringList({"ZH1", "北区P2", "ZH3"}));
    EXPECT_TRUE(window().books().table[kTableBookHeadingLines + 1].contains(u"     2.50    "_s));
    // The second report is the changed pile's: its socket of 2.50 m.
    const std::vector<qsizetype> starts = TextBookPileStarts(window().books().text);
    const QStringList second = window().books().text.mid(starts[1], starts[2] - starts[1]);
    EXPECT_FALSE(second.filter(u"  2.5    "_s).isEmpty()) << second.join(u'\n').toStdString();
    EXPECT_TRUE(Enabled("cbt_PileNew"));
    Click("cbt_PileBooks");
    EXPECT_EQ(window().currentScreen(), MainWindow::Screen::Viewer);
    ExpectViewerShowsTheBooks();

    // 新建桩: the next compute appends again, with the next number.
    Click("cbt_Exit");
    ToList();
    Click("cbt_PileNew");
    EXPECT_FALSE(Enabled("cbt_PileNew"));
    Click("cbt_PilesExit");
    EXPECT_EQ(Status(), QString());
    ComputeWith(u"4.0"_s);
    EXPECT_EQ(TableNames(), QStringList({"ZH1", "北区P2", "ZH3", "ZH4"}));
}

TEST_F(PileListWindow, DeletedPilesComeBackWithCtrlZAndMovesAndCopiesFollow) {
    ComputeWith(u"1.0"_s);
    ComputeWith(u"2.0"_s);
    ComputeWith(u"3.0"_s);
    const CalculationBooks three = window().books();
    Click("cbt_View");  // the viewer is built and follows what comes
    Click("cbt_Exit");
    ToList();
    SelectRow(0);
    SelectRow(2, true);
    Click("cbt_PileDelete");
    EXPECT_EQ(deleteAsked_, QStringList({"ZH1,ZH3"}));  // asked once for both
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH2"}));
    EXPECT_EQ(window().books().table.size(), 10);
    ExpectViewerShowsTheBooks();

    Undo();
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH1", "ZH2", "ZH3"}));
    EXPECT_EQ(window().books().table, three.table);
    EXPECT_EQ(window().books().text, three.text);
    EXPECT_EQ(window().workspace().unsavedBooks(), Book::Text | Book::Table);
    ExpectViewerShowsTheBooks();
    EXPECT_TRUE(window().windowTitle().startsWith(u"Ormolan"_s));
    Redo();
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH2"}));
    Undo();

    SelectRow(0);
    EXPECT_FALSE(Enabled("cbt_PileUp"));
    Click("cbt_PileDown");
    EXPECT_EQ(TableNames(), QStringList({"ZH2", "ZH1", "ZH3"}));
    EXPECT_EQ(List()->selectedPiles(), std::vector<qsizetype>({1}));  // the moved pile stays selected
    Click("cbt_PileDown");
    EXPECT_FALSE(Enabled("cbt_PileDown"));
    Click("cbt_PileUp");
    EXPECT_EQ(TableNames(), QStringList({"ZH2", "ZH1", "ZH3"}));
    Click("cbt_PileCopy");
    EXPECT_EQ(TableNames(), QStringList({"ZH2", "ZH1", "ZH4", "ZH3"}));
    EXPECT_EQ(Column(PileListModel::Hr), QStringList({"2.00", "1.00", "1.00", "3.00"}));
    EXPECT_EQ(ReportNames(), TableNames());
    ExpectViewerShowsTheBooks();

    // Every step back: the books of three piles in their order again.
    Undo();
    Undo();
    Undo();
    Undo();
    EXPECT_EQ(window().books().table, three.table);
    EXPECT_EQ(window().books().text, three.text);

    // The viewer's "x" is one more step of the list.
    Click("cbt_PileBooks");
    Click("cbt_sanchu");
    EXPECT_EQ(window().workspace().pileCount(), 2);
    QTest::keyClick(window().viewerScreen(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window().books().table, three.table);
    ExpectViewerShowsTheBooks();
}

TEST_F(PileListWindow, AnImportedListAddsItsComputedPilesAndNamesTheRefusedLine) {
    ComputeWith(u"1.0"_s);
    nextFile_ = FilePath(u"piles.csv"_s);
    QFile file(nextFile_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\r\n"
        "P1,0,1000,,1,0,,2,1,1.5,,,,30,,\r\n"
        "P1,,,,,,,,2,1.0,,,,40,,\r\n"
        "P2,0,1200,,1,0,,2,1,2,,,,abc,,\r\n"
        "ZH1,1,1000,500,1,0,,2,1,2,,,,30,,\r\n"
        "P3,2,800,1200,1,0,,0,1,2,,,,25,,\r\n");
    file.close();
    ToList();
    // ZH1 is a pile of the list: the user is asked, and skips it.
    ImportAnswering("cbt_ImportSkip");
    EXPECT_EQ(answeredWith_, u"跳过同名桩"_s);
    ASSERT_NE(Message("msg_ImportPiles"), nullptr);
    EXPECT_EQ(
        Message("msg_ImportPiles")->text(),
        u"导入了 2 根桩，以下 2 根未导入：\n第 4 行 P2：frk 列的“abc”不是数值\n第 5 行 ZH1：桩名“ZH1”已有一根桩在用"_s);
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH1", "P1", "P3"}));
    EXPECT_EQ(Column(PileListModel::Hr), QStringList({"1.00", "2.50", "2.00"}));
    EXPECT_EQ(Column(PileListModel::Section), QStringList({"圆桩", "圆桩", "矩形桩"}));
    EXPECT_EQ(Column(PileListModel::Size).at(2),
              u"1200×800"_s);  // the sides ordered as the compute orders them
    EXPECT_EQ(TableNames(), QStringList({"ZH1", "P1", "P3"}));
    EXPECT_EQ(List()->selectedPiles(), std::vector<qsizetype>({1, 2}));
    Message("msg_ImportPiles")->close();
    // The offscreen platform activates no window when the message goes; a desktop gives the
    // window back its activation, and the window's shortcuts with it.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    Undo();  // the whole import is one step
    EXPECT_EQ(TableNames(), QStringList({"ZH1"}));
}

// Re-importing an edited list: the piles it shares with the list by name replace theirs in
// place ("替换同名桩"), keeping their names and places, the new ones are appended, all as one
// step that Ctrl+Z takes back.
TEST_F(PileListWindow, AnImportReplacesSameNamedPilesInPlaceAsOneStep) {
    ComputeWith(u"1.0"_s);
    ComputeWith(u"2.0"_s);
    ComputeWith(u"3.0"_s);
    ToList();
    const QStringList before = window().books().text;
    nextFile_ = FilePath(u"edited.csv"_s);
    WriteFile(nextFile_,
              "pile,section,d,lr,frk\n"
              "ZH3,圆桩,1000,3.5,30\n"
              "P9,圆桩,1000,1.5,30\n"
              "ZH1,圆桩,1200,2.5,30\n");
    ImportAnswering("cbt_ImportReplace");
    EXPECT_EQ(sameNamesAsked_.size(), 1);
    EXPECT_TRUE(sameNamesAsked_.value(0).startsWith(u"桩表中已有同名的桩：ZH3、ZH1。"_s))
        << sameNamesAsked_.value(0).toStdString();
    EXPECT_EQ(answeredWith_, u"替换同名桩"_s);
    EXPECT_EQ(Message("msg_ImportPiles"), nullptr);  // everything went in
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"ZH1", "ZH2", "ZH3", "P9"}));
    EXPECT_EQ(Column(PileListModel::Hr), QStringList({"2.50", "2.00", "3.50", "1.50"}));
    EXPECT_EQ(Column(PileListModel::Size).at(0), u"1200"_s);
    EXPECT_EQ(TableNames(), QStringList({"ZH1", "ZH2", "ZH3", "P9"}));
    EXPECT_EQ(List()->selectedPiles(), std::vector<qsizetype>({0, 2, 3}));
    Undo();
    EXPECT_EQ(Column(PileListModel::Hr), QStringList({"1.00", "2.00", "3.00"}));
    EXPECT_EQ(window().books().text, before);
    ExpectViewerShowsTheBooks();
}

// A FIFO or a device chosen for 导入 is refused unread: the window neither waits for a
// writer nor reads without end.
TEST_F(PileListWindow, AnImportOfWhatIsNotARegularFileIsRefusedUnread) {
    ComputeWith(u"1.0"_s);
    ToList();
    nextFile_ = FilePath(u"pipe.csv"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(nextFile_).constData(), 0600), 0);
    for (const QString& path : {nextFile_, u"/dev/zero"_s}) {
        nextFile_ = path;
        Click("cbt_PileImport");
        ASSERT_TRUE(WaitForLongWork());
        ASSERT_NE(Message("msg_ImportPiles"), nullptr);
        EXPECT_EQ(Message("msg_ImportPiles")->text(),
                  u"无法导入 "_s + path + u"：无法读取文件：这不是一个文件"_s);
        delete Message("msg_ImportPiles");
        EXPECT_EQ(TableNames(), QStringList({"ZH1"}));
    }
}

TEST_F(PileListWindow, AProjectKeepsItsNamedListAndThePileBeingChanged) {
    ComputeWith(u"1.0"_s);
    ComputeWith(u"2.0"_s);
    ComputeWith(u"3.0"_s);
    ToList();
    SelectRow(1);
    nextName_ = u"P2"_s;
    Click("cbt_PileRename");
    SelectRow(2);
    Click("cbt_PileUp");
    Click("cbt_PileOpen");  // ZH3, now second
    EXPECT_EQ(Status(), u"正在修改 ZH3"_s);
    nextFile_ = FilePath(u"工程一.ormolan"_s);
    ASSERT_TRUE(Finished(window().project().saveAs()));
    const QByteArray saved = FileBytes(nextFile_);
    EXPECT_TRUE(saved.contains("\"version\": 2"));

    auto fresh = std::make_unique<MainWindow>();
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh->findChild<QWidget*>(u"JieGuo_DocLayer"_s) != nullptr; }));
    ASSERT_TRUE(Finished(*fresh, fresh->project().openFile(nextFile_)));
    EXPECT_EQ(fresh->books().table, window().books().table);
    EXPECT_EQ(fresh->books().text, window().books().text);
    EXPECT_EQ(fresh->workspace().piles().at(2).name, u"P2"_s);
    EXPECT_EQ(fresh->workspace().editedPile(), 1);
    EXPECT_EQ(fresh->controls().statusLine->text(), u"正在修改 ZH3"_s);
    // The books can be seen at once.
    ASSERT_TRUE(fresh->controls().viewButton->isVisible());
    QTest::mouseClick(fresh->controls().viewButton, Qt::LeftButton);
    EXPECT_EQ(fresh->currentScreen(), MainWindow::Screen::Viewer);
    EXPECT_EQ(fresh->viewerScreen()->textBookMemo->toPlainText(), window().books().text.join(u'\n'));
    // Saved again unchanged, the file is the same to the byte.
    fresh->project().chooseSaveFile = [this](const QString&) { return FilePath(u"工程二.ormolan"_s); };
    ASSERT_TRUE(Finished(*fresh, fresh->project().saveAs()));
    EXPECT_EQ(FileBytes(FilePath(u"工程二.ormolan"_s)), saved);
}

}  // namespace
}  // namespace ormolan

namespace ormolan {
namespace {

// Where the controls are: "桩表" clear of every other control of the main screen, the pile
// list's controls inside the screen's 380 × 800 and clear of each other.
TEST_F(PileListWindow, TheButtonAndTheScreenOverlapNothing) {
    const auto placed = [](const QWidget* screen) {
        std::vector<const QWidget*> controls;
        for (const QWidget* w : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->objectName().isEmpty() && w->isVisibleTo(screen)) controls.push_back(w);
        return controls;
    };
    const QWidget* piles = Find("cbt_Piles");
    for (const QWidget* w : placed(window().mainScreen())) {
        if (w == piles) continue;
        EXPECT_FALSE(w->geometry().intersects(piles->geometry())) << w->objectName().toStdString();
    }

    const std::vector<const QWidget*> controls = placed(List());
    EXPECT_EQ(controls.size(), 15u);  // with "钻孔", "布置" and "设计"
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(QRect(0, 0, 380, 800).contains(controls[i]->geometry()))
            << controls[i]->objectName().toStdString();
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " " << controls[j]->objectName().toStdString();
    }
}

}  // namespace
}  // namespace ormolan

namespace ormolan {
namespace {

// A picture of the pile list; into ORMOLAN_SCREENSHOT_DIR when it is set (make screenshots).
TEST_F(PileListWindow, PictureOfTheScreen) {
    QTemporaryDir temp;
    const QString folder = qEnvironmentVariableIsSet("ORMOLAN_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("ORMOLAN_SCREENSHOT_DIR")
                               : temp.path();
    // The folder named by the variable may not exist yet, and QImage::save does not create it.
    QDir().mkpath(folder);
    ComputeWith(u"1.0"_s);
    ComputeWith(u"2.0"_s);
    Pick("cbb_jmlx", 1);
    ComputeWith(u"1.5"_s);
    Pick("cbb_jmlx", 2);
    Type("cbe_tyzd", u"1200"_s);
    ComputeWith(u"2.5"_s);
    ToList();
    SelectRow(1);
    nextName_ = u"北区P2"_s;
    Click("cbt_PileRename");
    Click("cbt_PileOpen");
    ToList();
    SelectRow(2);
    const QImage image = window().grab().toImage();
    // On a scaled display the grabbed image has more pixels than the window has units; dividing by
    // the ratio gives 380 × 800 either way.
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(380, 800));
    EXPECT_TRUE(image.save(folder + "/pilelist-screen.png"));
}

}  // namespace
}  // namespace ormolan

namespace ormolan {
namespace {

// ormolan-cli compute --project: the window opens the project of the computed piles with the
// books the same run wrote, the piles under the names of the pile column.
TEST_F(PileListWindow, TheCommandLinesProjectOpensWithItsBooks) {
    const QString csv = FilePath(u"piles.csv"_s);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n"
        "P01,0,1000,,1,0,,2,1,1.5,,,,30,,\n"
        "P02,0,0,,1,0,,2,1,1.5,,,,30,,\n"
        "P03,1,1000,500,1,0,,0,1,2,,,,45,,\n"
        "P04,0,1000,,1,0,,2,1,1.5,,,,x,,\n"
        "P05,2,800,1200,1,0,,2,1,2,,,,25,,\n");
    file.close();
    QProcess cli;
    cli.start(QStringLiteral(ORMOLAN_CLI),
              {u"compute"_s, csv, u"-o"_s, FilePath(u"results.csv"_s), u"--books"_s, FilePath(u"books"_s),
               u"--project"_s, FilePath(u"piles.ormolan"_s)});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 1) << cli.readAllStandardError().toStdString();  // P02 and P04 refused

    ASSERT_TRUE(Finished(window().project().openFile(FilePath(u"piles.ormolan"_s))));
    ToList();
    EXPECT_EQ(Column(PileListModel::Name), QStringList({"P01", "P03", "P05"}));
    EXPECT_EQ(TableNames(), QStringList({"P01", "P03", "P05"}));
    EXPECT_EQ(GbkFileBytes(window().books().table),
              FileBytes(FilePath(u"books/"_s + QString::fromUtf16(kTableBookFileName))));
    EXPECT_EQ(GbkFileBytes(window().books().text),
              FileBytes(FilePath(u"books/"_s + QString::fromUtf16(kTextBookFileName))));
}

}  // namespace
}  // namespace ormolan
