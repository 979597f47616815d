// The calculation books on screen: piles entering the books, the viewer's page switch, removal
// and font size, and saving the shown book into the documents folder.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBlock>

#include "app_fixture.h"
#include "book/bookfile.h"
#include "optimizescreen.h"
#include "viewerscreen.h"

namespace ormolan {
namespace {
using namespace Qt::Literals::StringLiterals;

// Fifty '=' characters: the line that closes a report in the text book. With the books filled it
// stands just above the time line, so tests look for it second from the end.
const QString kClosingLine(50, u'=');
// The whole table row of the first pile at diameter 1000, spaces included, so a shift in any
// column shows. Its figures hang together: 3351 + 10734 = 14085, of which they are 24% and 76%,
// and 7042 is half the sum to within rounding.
const QString kFirstRow =
    u"   ZH1      圆  桩     1000        -         -         -       0.79      3.14      1.00       3351     "
    u" 24%"
    u"      10734      76%      14085      7042     合规   "_s;

// Splitting an empty string would give a list holding one empty line. An emptied memo has to
// compare equal to QStringList(), so that case is answered separately.
QStringList Lines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Matches keep their order and duplicates, so callers can check both how often a heading occurs
// and in which sequence.
QStringList Starting(const QStringList& lines, const QString& prefix) {
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(prefix)) found << line;
    return found;
}

// The visible message boxes, by their text.
QStringList Messages() {
    QStringList texts;
    // A closed box can still be among the top-level widgets until its deletion is carried out,
    // hence the visibility test. An empty result means that no message is on screen.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) texts << box->text();
    return texts;
}

void CloseMessages() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    // Deferred deletions otherwise wait for an event loop. Sending them here destroys the boxes
    // that asked for one on closing, before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Viewer : public MainWindowTest {
  protected:
    void TearDown() override {
        CloseMessages();
        MainWindowTest::TearDown();
    }
    ViewerScreen* V() { return window().viewerScreen(); }
    QStringList Table() { return Lines(V()->tableBookMemo); }
    QStringList TextBook() { return Lines(V()->textBookMemo); }
    // A compute with the pile diameter given; each diameter change withdraws the last result.
    void ComputeWithDiameter(const QString& d) {
        if (Text("cbe_dd") != d) Type("cbe_dd", d);
        Click("cbt_compute");
        ASSERT_TRUE(Shown("cbt_View")) << Status().toStdString();
        // The memos follow the books line for line.
        EXPECT_EQ(Table(), window().books().table);
        EXPECT_EQ(TextBook(), window().books().text);
    }
    void ComputePiles(int count) {
        for (int i = 0; i < count; ++i) ComputeWithDiameter(QString::number(1000 + 100 * i));
    }
    void OpenViewer() { Click("cbt_View"); }
    void BackToMain() { Click("cbt_Exit"); }
    // The same books marked unsaved as `unsaved` says, as a project file that carries them opens.
    void SetUnsavedBooks(BookSet unsaved) {
        Workspace& workspace = window().workspace();
        workspace.replaceBooks(workspace.books(), workspace.pileEntries(), workspace.footerTime(), unsaved);
        ASSERT_EQ(workspace.unsavedBooks(), unsaved);
    }
};

TEST_F(Viewer, ThreeComputesAreZH1ToZH3InBothBooks) {
    ComputePiles(3);
    EXPECT_EQ(window().workspace().pileCount(), 3);
    EXPECT_EQ(window().workspace().unsavedBooks(), Book::Text | Book::Table);

    const QStringList table = Table();
    ASSERT_EQ(table.size(), 12);
    EXPECT_EQ(table[5], kFirstRow);
    EXPECT_TRUE(table[6].startsWith(u"   ZH2      圆  桩     1100 "_s)) << table[6].toStdString();
    EXPECT_TRUE(table[7].startsWith(u"   ZH3      圆  桩     1200 "_s)) << table[7].toStdString();
    EXPECT_EQ(Starting(table, u"   ZH"_s).size(), 3);
    EXPECT_EQ(Starting(table, u"计算时间："_s).size(), 1);  // one footer, at the end
    EXPECT_TRUE(table.last().startsWith(u"计算时间："_s));

    const QStringList text = TextBook();
    EXPECT_EQ(Starting(text, u"1.基桩编号: ZH"_s),
              QStringList({u"1.基桩编号: ZH1"_s, u"1.基桩编号: ZH2"_s, u"1.基桩编号: ZH3"_s}));
    EXPECT_EQ(Starting(text, u"计算时间："_s), QStringList{text.last()});
    EXPECT_EQ(text[text.size() - 2], kClosingLine);

    // "结果" in place of "计算"; the viewer can save and remove.
    EXPECT_FALSE(Shown("cbt_compute"));
    EXPECT_FALSE(Enabled("cbt_compute"));
    EXPECT_TRUE(V()->saveButton->isEnabled());
    EXPECT_TRUE(V()->removeButton->isEnabled());
}

TEST_F(Viewer, MemosShowEveryLineUnwrappedAndGoBackToTheFirstLine) {
    ComputePiles(2);
    OpenViewer();
    for (QPlainTextEdit* memo : {V()->textBookMemo, V()->tableBookMemo}) {
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Both memos fill the same place, so switching pages does not move the book on screen.
        EXPECT_EQ(memo->geometry(), V()->textBookMemo->geometry());
    }
    QPlainTextEdit* memo = V()->textBookMemo;
    QScrollBar* vertical = memo->verticalScrollBar();
    QScrollBar* horizontal = memo->horizontalScrollBar();
    // If the text fitted the memo there would be nothing to scroll, and the checks for a return to
    // 0 below would pass without proving anything.
    ASSERT_GT(vertical->maximum(), 0);
    vertical->setValue(vertical->maximum());
    horizontal->setValue(horizontal->maximum());
    BackToMain();
    ComputeWithDiameter(u"1500"_s);
    OpenViewer();
    EXPECT_EQ(vertical->value(), 0);
    EXPECT_EQ(horizontal->value(), 0);
    // The scroll bars could read 0 over wrong content, so this also asks which line is drawn at
    // the top left corner.
    EXPECT_EQ(memo->cursorForPosition(QPoint(2, 2)).block().text(),
              u"================== 嵌岩桩计算书 =================="_s);
}

TEST_F(Viewer, PrecisionChangeRerunsTheComputeAsTheNextPile) {
    ComputePiles(1);
    Click("cbt_JingDu");
    Pick("popbox_jingdu", 4);
    EXPECT_FALSE(Shown("popbox_jingdu"));
    EXPECT_TRUE(Shown("cbt_View"));
    EXPECT_EQ(window().workspace().pileCount(), 2);
    const QStringList table = Table();
    ASSERT_EQ(table.size(), 11);
    EXPECT_EQ(table[5], kFirstRow);
    EXPECT_TRUE(table[6].startsWith(u"   ZH2      圆  桩     1000 "_s)) << table[6].toStdString();
    EXPECT_NE(table[6].mid(11), table[5].mid(11));  // the same pile at another precision
    EXPECT_EQ(Starting(TextBook(), u"1.基桩编号: ZH"_s).size(), 2);
}

TEST_F(Viewer, PageButtonSwitchesBooksAndEnablesSaveForAnUnsavedShownBook) {
    ComputePiles(1);
    OpenViewer();
    struct Case {
        int unsaved;
        bool saveBefore;
        bool saveOnTable;  // after the switch to page "2"
        bool saveOnText;   // after the switch back to page "1"
    };
    const Case cases[] = {
        {0, true, false, false}, {1, false, false, true},   {2, false, true, false}, {3, false, true, true},
        {4, true, true, true},   {-1, false, false, false},  // out of range: left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unsaved);
        SetUnsavedBooks(BookSet::fromInt(c.unsaved));
        V()->saveButton->setEnabled(c.saveBefore);
        Click("cbt_PageBook");
        EXPECT_EQ(Text("cbt_PageBook"), u"2"_s);
        EXPECT_TRUE(V()->tableBookMemo->isVisible());
        EXPECT_FALSE(V()->textBookMemo->isVisible());
        EXPECT_EQ(V()->saveButton->isEnabled(), c.saveOnTable);
        Click("cbt_PageBook");
        EXPECT_EQ(Text("cbt_PageBook"), u"1"_s);
        EXPECT_TRUE(V()->textBookMemo->isVisible());
        EXPECT_FALSE(V()->tableBookMemo->isVisible());
        EXPECT_EQ(V()->saveButton->isEnabled(), c.saveOnText);
    }
    // The page is the viewer's own state, not the button's label: a label written from
    // outside neither stops the switch nor changes which book it goes to.
    V()->pageButton->setText(u"3"_s);
    SetUnsavedBooks(Book::Text | Book::Table);
    V()->saveButton->setEnabled(false);
    Click("cbt_PageBook");
    EXPECT_EQ(Text("cbt_PageBook"), u"2"_s);
    EXPECT_TRUE(V()->tableBookMemo->isVisible());
    EXPECT_TRUE(V()->saveButton->isEnabled());
}

TEST_F(Viewer, RemovingTheOnlyPileEmptiesBothBooks) {
    ComputePiles(1);
    OpenViewer();
    Click("cbt_sanchu");
    EXPECT_EQ(Table(), QStringList());
    EXPECT_EQ(TextBook(), QStringList());
    EXPECT_EQ(window().workspace().pileCount(), 0);
    EXPECT_EQ(window().workspace().unsavedBooks(), BookSet());
    EXPECT_FALSE(V()->saveButton->isEnabled());
    EXPECT_FALSE(V()->removeButton->isEnabled());

    BackToMain();
    EXPECT_TRUE(Shown("cbt_View"));  // until an input changes
    ComputeWithDiameter(u"1100"_s);  // the books start again with their heading
    const QStringList table = Table();
    ASSERT_EQ(table.size(), 10);
    EXPECT_TRUE(table[0].contains(u" 嵌岩桩计算书 "_s));
    EXPECT_TRUE(table[5].startsWith(u"   ZH1      圆  桩     1100 "_s)) << table[5].toStdString();
    EXPECT_EQ(Starting(TextBook(), u"1.基桩编号: ZH"_s), QStringList{u"1.基桩编号: ZH1"_s});
}

TEST_F(Viewer, RemovingTheLastOfThreePilesKeepsTheTimeOfItsCompute) {
    ComputePiles(2);
    const QStringList twoPiles = TextBook();
    ComputeWithDiameter(u"1200"_s);
    const QStringList threePiles = TextBook();
    const QStringList threeTable = Table();
    OpenViewer();
    QScrollBar* vertical = V()->textBookMemo->verticalScrollBar();
    vertical->setValue(vertical->maximum());

    Click("cbt_sanchu");
    EXPECT_EQ(window().workspace().pileCount(), 2);
    EXPECT_EQ(window().workspace().unsavedBooks(), Book::Text | Book::Table);
    EXPECT_TRUE(V()->saveButton->isEnabled());
    EXPECT_TRUE(V()->removeButton->isEnabled());
    QStringList expectedTable = threeTable;
    expectedTable.removeAt(7);
    EXPECT_EQ(Table(), expectedTable);
    // The report of ZH2 up to its closing line, then the time line of the ZH3 compute.
    EXPECT_EQ(TextBook(), twoPiles.first(twoPiles.size() - 1) + QStringList{threePiles.last()});
    EXPECT_EQ(vertical->value(), 0);

    BackToMain();
    ComputeWithDiameter(u"1300"_s);
    EXPECT_TRUE(Table().at(7).startsWith(u"   ZH3      圆  桩     1300 "_s));
    EXPECT_EQ(Starting(TextBook(), u"1.基桩编号: ZH"_s).constLast(), u"1.基桩编号: ZH3"_s);
}

TEST_F(Viewer, FontSliderSetsBothMemosWhereIdeographsAreTwoColumns) {
    ComputePiles(1);
    OpenViewer();
    EXPECT_EQ(V()->textBookMemo->font().pixelSize(), 14);  // opening leaves the size
    EXPECT_EQ(V()->tableBookMemo->font().pixelSize(), 14);
    QSlider* slider = V()->fontSizeSlider;
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 24);
    EXPECT_EQ(V()->textBookMemo->font().pixelSize(), 24);
    EXPECT_EQ(V()->tableBookMemo->font().pixelSize(), 24);  // hidden, still set

    // At every size of the slider the columns of the books line up.
    QTest::keyClick(slider, Qt::Key_Home);
    for (int size = slider->minimum(); size <= slider->maximum(); ++size) {
        SCOPED_TRACE(size);
        slider->setValue(size);
        const QFontMetricsF metrics(V()->textBookMemo->font());
        const qreal column = metrics.horizontalAdvance(u'0');
        for (const QString latinList = u" -=Zm|%"_s; QChar latin : latinList)
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(latin), column) << int(latin.unicode());
        for (const QString ideographList = u"嵌岩桩计算书"_s; QChar ideograph : ideographList)
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(ideograph), 2 * column);
    }
}

// ---- saving ------------------------------------------------------------------------------

class Saving : public Viewer {
  protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.valid());
        Viewer::SetUp();
    }
    QString Documents() const { return documents_.home() + u"/Documents"_s; }
    QString TextFile() const { return Documents() + u'/' + QString::fromUtf16(kTextBookFileName); }
    QString TableFile() const { return Documents() + u'/' + QString::fromUtf16(kTableBookFileName); }
    QStringList SavedFiles() const {
        return QDir(Documents()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    static QByteArray Bytes(const QString& path) { return FileBytes(path); }
    static QByteArray Expected(const QStringList& lines) { return GbkFileBytes(lines); }
    void ExpectUnchanged(int unsaved, bool saveEnabled) {
        EXPECT_EQ(window().workspace().unsavedBooks().toInt(), unsaved);
        EXPECT_EQ(V()->saveButton->isEnabled(), saveEnabled);
    }

    // As a member of the fixture it outlives TearDown, so the folder is still there while the
    // window is taken down.
    TemporaryDocuments documents_;
};

TEST_F(Saving, EachPageSavesItsOwnBookAndASaveReplacesTheFile) {
    ComputePiles(1);
    OpenViewer();
    ASSERT_FALSE(QDir(Documents()).exists());
    Click("cbt_Save");
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(SavedFiles(), QStringList{QString::fromUtf16(kTextBookFileName)});  // the folder was made
    const QByteArray text = Bytes(TextFile());
    EXPECT_EQ(text, Expected(TextBook()));
    EXPECT_TRUE(text.startsWith("================== \xC7\xB6\xD1\xD2\xD7\xAE"));  // 嵌岩桩 in GBK, no BOM
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_TRUE(text.contains("\xBC\xC6\xCB\xE3\xCA\xB1\xBC\xE4\xA3\xBA"));  // 计算时间：
    EXPECT_TRUE(
        text.contains("50\xA1\xAB"
                      "100mm"));  // ～
    ExpectUnchanged(2, false);

    Click("cbt_PageBook");
    EXPECT_TRUE(V()->saveButton->isEnabled());
    Click("cbt_Save");
    EXPECT_EQ(Bytes(TableFile()), Expected(Table()));
    EXPECT_EQ(Bytes(TextFile()), text);
    ExpectUnchanged(0, false);

    // Another pile, saved from the table page it left open: the file holds the whole book.
    BackToMain();
    ComputeWithDiameter(u"1100"_s);
    OpenViewer();
    EXPECT_EQ(Text("cbt_PageBook"), u"2"_s);
    Click("cbt_Save");
    ASSERT_EQ(Table().size(), 11);
    EXPECT_EQ(Bytes(TableFile()), Expected(Table()));
    ExpectUnchanged(1, false);

    // With both books saved, removing a pile of two leaves nothing to save.
    Click("cbt_PageBook");
    Click("cbt_Save");
    ExpectUnchanged(0, false);
    Click("cbt_sanchu");
    ExpectUnchanged(0, false);
    EXPECT_EQ(window().workspace().pileCount(), 1);
}

TEST_F(Saving, AFailedSaveNamesTheFileKeepsTheStateAndCanBeTriedAgain) {
    ComputePiles(1);
    OpenViewer();
    const QString nativeDocuments = QDir::toNativeSeparators(Documents());

    // The documents folder cannot be made: a regular file has its name.
    {
        // The inner block closes the file at its end, leaving an empty regular file under the
        // folder's name until it is removed below.
        QFile blocker(Documents());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Click("cbt_Save");
    EXPECT_EQ(Messages(),
              QStringList{u"无法保存文件 嵌岩桩计算书(依据JGJT72-2017)_文本.txt：无法创建文档文件夹 "_s +
                          nativeDocuments});
    ExpectUnchanged(3, true);
    CloseMessages();
    ASSERT_TRUE(QFile::remove(Documents()));

    // The file's name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(TextFile()));
    Click("cbt_Save");
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 1);
    const QString prefix = u"无法保存文件 "_s + QDir::toNativeSeparators(TextFile()) + u"："_s;
    EXPECT_TRUE(messages[0].startsWith(prefix)) << messages[0].toStdString();
    EXPECT_GT(messages[0].size(), prefix.size()) << "the reason is given";
    ExpectUnchanged(3, true);
    CloseMessages();
    EXPECT_EQ(SavedFiles(), QStringList{QString::fromUtf16(kTextBookFileName)});  // no half-written file

    ASSERT_TRUE(QDir(TextFile()).removeRecursively());
    Click("cbt_Save");
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(Bytes(TextFile()), Expected(TextBook()));
    ExpectUnchanged(2, false);
}

TEST_F(Saving, TheOptimizationScreenSavesItsListsAndNeverTheBooks) {
    ComputePiles(1);
    OpenViewer();
    Click("cbt_Save");  // the text book: UnsavedBooks 2, "保存" disabled
    ASSERT_EQ(window().workspace().unsavedBooks(), BookSet(Book::Table));
    const QStringList table = Table();
    const QStringList text = TextBook();
    BackToMain();
    Click("cbt_YouHua");
    QPushButton* save = window().optimizeScreen()->saveButton;
    save->setEnabled(true);  // as after an enumeration, but neither list has rows

    // "存盘" saves the shown candidate list, here none: the table book is not written.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(SavedFiles(), QStringList{QString::fromUtf16(kTextBookFileName)});

    // The optimization runs the main compute for its candidates: no pile enters the books.
    Type("cbe_dd", u"1800"_s);
    window().mainScreen()->compute(MainScreen::BookEntry::None);
    EXPECT_FALSE(Text("edt_ra").isEmpty());
    EXPECT_EQ(window().workspace().pileCount(), 1);
    EXPECT_EQ(Table(), table);
    EXPECT_EQ(TextBook(), text);
    ExpectUnchanged(2, false);
    EXPECT_TRUE(window().controls().computeButton->isVisibleTo(window().mainScreen()));
    EXPECT_FALSE(window().controls().viewButton->isVisibleTo(window().mainScreen()));
    EXPECT_EQ(SavedFiles(), QStringList{QString::fromUtf16(kTextBookFileName)});
}

}  // namespace
}  // namespace ormolan
