#include "viewerscreen.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <exception>

#include "backgroundjob.h"
#include "book/bookfile.h"
#include "book/pilebatch.h"
#include "messagebox.h"
#include "objectnames.h"
#include "project/projectsettings.h"
#include "projectinfodialog.h"
#include "reportdialog.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

void SetFontSize(QPlainTextEdit* memo, int pixels) {
    QFont font = memo->font();
    font.setPixelSize(pixels);
    memo->setFont(font);
}

// A book memo. A short book is one block a line. A long one (a large project opened) is kept
// in blocks of kGroupLines lines joined by line separators (U+2028): the memo shows, scrolls
// and copies them line for line as before, but a document of 3.5 million blocks costs seconds
// to build and gigabytes to hold, one of 55,000 blocks a tenth of it. Each block's line count
// is set from the book, so the scroll range is the book's before a block is laid out; Qt sets
// them back to one when it lays the memo out anew (a resize, a font), and they are set again.
class BookMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    static constexpr qsizetype kGroupFrom = 20000;  // lines
    static constexpr qsizetype kGroupLines = 64;

    using QPlainTextEdit::QPlainTextEdit;

    // A book long enough to be kept in blocks of lines.
    static bool Grouped(const QStringList& book) { return book.size() >= kGroupFrom && !HasSeparators(book); }
    // The document a memo shows a long `book` in, made on any thread (then handed to
    // `thread`) as showBook makes it: the book's lines in blocks of kGroupLines, each block's
    // line count set from the book.
    static std::unique_ptr<QTextDocument> DocumentOf(const QStringList& book, const QFont& font,
                                                     QThread* thread) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
        doc->setUndoRedoEnabled(false);
        doc->setDefaultFont(font);
        QString text;
        text.reserve(Characters(book, 0));
        AppendGrouped(text, book, 0);
        doc->setPlainText(text);
        SetLineCounts(doc.get(), 0, book.size());
        doc->moveToThread(thread);
        return doc;
    }
    // Shows a document DocumentOf made of `book`; the one shown before is handed to `discard`.
    void adoptDocument(std::unique_ptr<QTextDocument> doc, const QStringList& book,
                       const std::function<void(QTextDocument*)>& discard) {
        QTextDocument* old = document();
        old->setParent(nullptr);  // not deleted by setDocument: handed on
        doc->setParent(this);
        setDocument(doc.release());
        grouped_ = true;
        lines_ = book.size();
        SetLineCounts(0);
        discard(old);
    }
    // Shows an empty document at once; the one shown before is handed to `discard`.
    void showEmpty(const std::function<void(QTextDocument*)>& discard) {
        QTextDocument* old = document();
        old->setParent(nullptr);
        auto* doc = new QTextDocument(this);
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
        doc->setUndoRedoEnabled(false);
        doc->setDefaultFont(font());
        setDocument(doc);
        grouped_ = false;
        lines_ = 0;
        discard(old);
    }

    // The lines the memo holds.
    qsizetype lineCount() const {
        if (grouped_) return lines_;
        return document()->isEmpty() ? 0 : document()->blockCount();
    }
    void showBook(const QStringList& book) {
        grouped_ = Grouped(book);
        if (!grouped_) {
            setPlainText(book.join(u'\n'));
            return;
        }
        QString text;
        text.reserve(Characters(book, 0));
        AppendGrouped(text, book, 0);
        lines_ = book.size();
        setPlainText(text);
        SetLineCounts(0);
    }
    // The end of the book changed: its last `removed` lines went and book[kept..] came.
    void applyEdit(const BookEdit& edit, const QStringList& book) {
        const qsizetype kept = book.size() - edit.appendedLines.size();
        if (kept <= 0 || lineCount() != kept + edit.removedTailLines || HasSeparators(edit.appendedLines))
            return showBook(book);  // a new book, or a memo that does not hold the book before the edit
        QTextDocument* doc = document();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        if (edit.removedTailLines > 0) {
            // From the end of the last kept line to the end: the line breaks go with the lines.
            cursor.setPosition(EndOfLine(book, kept - 1));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        cursor.movePosition(QTextCursor::End);
        QString text;
        if (grouped_) {
            AppendGrouped(text, book, kept);
        } else if (!edit.appendedLines.isEmpty()) {
            text = u'\n' + edit.appendedLines.join(u'\n');
        }
        if (!text.isEmpty()) cursor.insertText(text);
        cursor.endEditBlock();
        if (!grouped_) return;
        lines_ = book.size();
        SetLineCounts(int((kept - 1) / kGroupLines));
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        if (grouped_) SetLineCounts(0);
    }
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        if (grouped_ && event->type() == QEvent::FontChange) SetLineCounts(0);
    }

  private:
    static bool HasSeparators(const QStringList& lines) {
        for (const QString& line : lines)
            for (QChar c : line)
                if (c.unicode() == QChar::LineSeparator || c.unicode() == QChar::ParagraphSeparator)
                    return true;
        return false;
    }
    static qsizetype Characters(const QStringList& book, qsizetype from) {
        qsizetype n = 0;
        for (qsizetype i = from; i < book.size(); ++i) n += book[i].size() + 1;
        return n;
    }
    // book[from..] with what goes before each line: nothing before the first line, a block
    // break before each kGroupLines-th, a line separator before the others.
    static void AppendGrouped(QString& text, const QStringList& book, qsizetype from) {
        for (qsizetype i = from; i < book.size(); ++i) {
            if (i > 0) text += i % kGroupLines == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
            text += book[i];
        }
    }
    // The document position after line `line` (the lines up to it are the book's).
    int EndOfLine(const QStringList& book, qsizetype line) const {
        if (!grouped_) {
            const QTextBlock block = document()->findBlockByNumber(int(line));
            return block.position() + block.length() - 1;
        }
        const qsizetype first = line - line % kGroupLines;
        qsizetype position = document()->findBlockByNumber(int(line / kGroupLines)).position();
        for (qsizetype i = first; i <= line; ++i) position += book[i].size() + (i > first ? 1 : 0);
        return int(position);
    }
    void SetLineCounts(int fromBlock) {
        SetLineCounts(document(), fromBlock, lines_);
        QAbstractTextDocumentLayout* layout = document()->documentLayout();
        emit layout->documentSizeChanged(layout->documentSize());
    }
    static void SetLineCounts(QTextDocument* doc, int fromBlock, qsizetype lines) {
        for (QTextBlock block = doc->findBlockByNumber(fromBlock); block.isValid(); block = block.next()) {
            const qsizetype first = qsizetype(block.blockNumber()) * kGroupLines;
            block.setLineCount(int(std::min(kGroupLines, lines - first)));
        }
    }

    bool grouped_ = false;
    qsizetype lines_ = 0;
};

BookMemo* AsBookMemo(QPlainTextEdit* memo) {
    return dynamic_cast<BookMemo*>(memo);
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* memo = Place<BookMemo>(parent, name, 0, 56, 369, 670);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->document()->setUndoRedoEnabled(false);  // read-only: no history to keep
    // The reports count an ideograph as two columns. SimHei where it exists; on Debian
    // WenQuanYi Zen Hei Mono keeps ideographs at exactly two Latin columns at every size, and
    // Noto Sans Mono CJK SC at even sizes.
    QFont font(u"SimHei"_s);
    font.setFamilies({u"SimHei"_s, u"WenQuanYi Zen Hei Mono"_s, u"Noto Sans Mono CJK SC"_s});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(14);
    memo->setFont(font);
    return memo;
}

}  // namespace

void ShowLines(QPlainTextEdit* memo, const QStringList& lines) {
    if (BookMemo* book = AsBookMemo(memo)) return book->showBook(lines);
    memo->setPlainText(lines.join(u'\n'));
}

void ApplyBookEdit(QPlainTextEdit* memo, const BookEdit& edit, const QStringList& book) {
    if (BookMemo* bookMemo = AsBookMemo(memo)) return bookMemo->applyEdit(edit, book);
    ShowLines(memo, book);
}

namespace {

// Follows the removal of `count` lines from line `first` on, out of the `linesBefore` lines of
// a book that is now `book`; the lines after them stay. A memo that did not hold the book
// before, or holds a long book in blocks of lines, is given the whole book.
void RemoveMemoLines(QPlainTextEdit* memo, qsizetype linesBefore, qsizetype first, qsizetype count,
                     const QStringList& book) {
    QTextDocument* document = memo->document();
    BookMemo* bookMemo = AsBookMemo(memo);
    const bool oneBlockALine =
        !bookMemo || bookMemo->lineCount() == (document->isEmpty() ? 0 : document->blockCount());
    const qsizetype memoLines = document->isEmpty() ? 0 : document->blockCount();
    if (!oneBlockALine || book.isEmpty() || memoLines != linesBefore || first < 0 || count < 0 ||
        first + count >= linesBefore || linesBefore - count != book.size()) {
        ShowLines(memo, book);
        return;
    }
    if (count == 0) return;
    QTextCursor cursor(document);
    cursor.setPosition(document->findBlockByNumber(int(first)).position());
    cursor.setPosition(document->findBlockByNumber(int(first + count)).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

}  // namespace

void ToFirstLine(QPlainTextEdit* memo) {
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo->setTextCursor(cursor);
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->minimum());
    memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->minimum());
}

ViewerScreen::ViewerScreen(Workspace& workspace, LongWork& work, QWidget* parent)
    : QWidget(parent), workspace_(workspace), work_(work), books_(workspace.books()) {
    setObjectName(objectnames::viewer::kScreen);
    title = Place<QLabel>(this, objectnames::viewer::kTitle, 80, 10, 210, 33);
    title->setText("计算结果");
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    title->setFont(titleFont);
    SetTextColour(title, 0xFF0000FFu);
    title->setAlignment(Qt::AlignCenter);
    pageButton = Place<QPushButton>(this, objectnames::viewer::kPageButton, 336, 6, 21, 21);
    pageButton->setText("1");
    pageButton->setToolTip("切换计算书");
    textBookMemo = Memo(this, objectnames::viewer::kTextBookMemo);
    tableBookMemo = Memo(this, objectnames::viewer::kTableBookMemo);
    tableBookMemo->hide();
    exitButton = Place<QPushButton>(this, objectnames::viewer::kExitButton, 40, 732, 100, 33);
    exitButton->setText("返回");
    saveButton = Place<QPushButton>(this, objectnames::viewer::kSaveButton, 224, 732, 100, 33);
    saveButton->setText("保存");
    saveButton->setEnabled(workspace_.unsavedBooks().testFlag(Book::Text));  // the text book is shown first
    removeButton = Place<QPushButton>(this, objectnames::viewer::kRemoveButton, 350, 730, 16, 16);
    removeButton->setText("x");
    removeButton->setToolTip("删除最末数据");
    removeButton->setEnabled(workspace_.pileCount() > 0);
    fontSizeSlider = Place<QSlider>(this, objectnames::viewer::kFontSizeSlider, 40, 768, 281, 32);
    fontSizeSlider->setOrientation(Qt::Horizontal);
    fontSizeSlider->setRange(4, 24);
    fontSizeSlider->setValue(14);
    fontSizeSlider->setToolTip("调整字体大小");
    // Left of the title's text, clear of it and of each other; the title's label spans
    // 80..290 with its text centred.
    csvButton = Place<QPushButton>(this, objectnames::viewer::kCsvButton, u"CSV"_s, 4, 16, 36, 21);
    csvButton->setToolTip(u"表格计算书导出为 CSV"_s);
    projectInfoButton =
        Place<QPushButton>(this, objectnames::viewer::kProjectInfoButton, u"项目信息"_s, 44, 16, 60, 21);
    projectInfoButton->setToolTip(u"报告的项目信息"_s);
    // The books as they are ("书本PDF", beside the other export of the books, right of the
    // title's text and left of the page button) and the typeset report ("计算书…", which asks
    // for the piles and the format first) say which is which.
    pdfButton = Place<QPushButton>(this, objectnames::viewer::kPdfButton, u"书本PDF"_s, 258, 16, 72, 21);
    pdfButton->setToolTip(
        u"文本计算书和表格计算书原样导出为一个 PDF（与保存的文本相同，不是排版的计算书）"_s);
    // In the gap between "返回" (40..140) and "保存" (224..324).
    printButton = Place<QPushButton>(this, objectnames::viewer::kPrintButton, u"打印"_s, 144, 732, 76, 33);
    printButton->setToolTip(u"打印文本计算书和表格计算书"_s);
    // Below "x" and right of the slider (40..321), clear of both.
    reportButton =
        Place<QPushButton>(this, objectnames::viewer::kReportButton, u"计算书…"_s, 322, 768, 57, 30);
    reportButton->setToolTip(u"生成排版的计算书（PDF 或 Word）：先选择桩和格式"_s);
    showReportsEnabled();
    prepare_ = new BackgroundJob(this);
    ShowLines(tableBookMemo, books_.table);
    ShowLines(textBookMemo, books_.text);

    connect(&workspace_, &Workspace::booksReplaced, this, &ViewerScreen::showReplacedBooks);
    connect(exitButton, &QPushButton::clicked, this, &ViewerScreen::exitRequested);
    AddButtonKeys(this, exitButton, {QKeySequence(Qt::Key_Escape)});
    connect(pageButton, &QPushButton::clicked, this, [this] { guarded([this] { onPageClicked(); }); });
    connect(removeButton, &QPushButton::clicked, this, [this] { guarded([this] { onRemoveClicked(); }); });
    connect(fontSizeSlider, &QSlider::valueChanged, this,
            [this](int size) { guarded([this, size] { onFontSizeChanged(size); }); });
    connect(csvButton, &QPushButton::clicked, this, [this] { guarded([this] { onCsvClicked(); }); });
    connect(projectInfoButton, &QPushButton::clicked, this,
            [this] { guarded([this] { onProjectInfoClicked(); }); });
    connect(pdfButton, &QPushButton::clicked, this, [this] { guarded([this] { onPdfClicked(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded([this] { onPrintClicked(); }); });
    connect(reportButton, &QPushButton::clicked, this,
            [this] { guarded([this] { RunReportDialog(this, workspace_, work_); }); });
    // However a pile enters or leaves the books, the reports follow.
    connect(&workspace_, &Workspace::pileAdded, this, [this] { showReportsEnabled(); });
    connect(&workspace_, &Workspace::pileRemoved, this, [this] { showReportsEnabled(); });
    connect(&workspace_, &Workspace::booksReplaced, this, [this] { showReportsEnabled(); });
    connect(&workspace_, &Workspace::booksEdited, this, &ViewerScreen::showEditedBooks);
}

void ViewerScreen::showEditedBooks(const BooksEdit& edit) {
    ++booksShown_;  // documents still being made are of books shown before
    ApplyBookEdit(tableBookMemo, edit.table, books_.table);
    ApplyBookEdit(textBookMemo, edit.text, books_.text);
    ToFirstLine(tableBookMemo);
    ToFirstLine(textBookMemo);
    saveButton->setEnabled(
        workspace_.unsavedBooks().testFlag(page_ == Page::TextBook ? Book::Text : Book::Table));
    removeButton->setEnabled(workspace_.pileCount() > 0);
    showReportsEnabled();
}

template <typename Handler>
void ViewerScreen::guarded(Handler&& handler) {
    RunGuarded(handler, [this](const QString& error) { ShowMessage(this, error); });
}

void ViewerScreen::showAddedPile(const BooksEdit& edit) {
    if (!edit.added) return;
    ++booksShown_;
    ApplyBookEdit(tableBookMemo, edit.table, books_.table);
    ApplyBookEdit(textBookMemo, edit.text, books_.text);
    if (workspace_.pileCount() != 1) {
        ToFirstLine(tableBookMemo);
        ToFirstLine(textBookMemo);
    }
    saveButton->setEnabled(true);
    removeButton->setEnabled(true);
}

void ViewerScreen::showReplacedBooks() {
    if (page_ == Page::TableBook) onPageClicked();  // the text book first, as at start-up
    const quint64 shown = ++booksShown_;
    prepare_->stop();  // documents of books shown before are of no use
    BookMemo* table = AsBookMemo(tableBookMemo);
    BookMemo* text = AsBookMemo(textBookMemo);
    if (!table || !text || (!BookMemo::Grouped(books_.table) && !BookMemo::Grouped(books_.text))) {
        ShowLines(tableBookMemo, books_.table);
        ShowLines(textBookMemo, books_.text);
        ToFirstLine(tableBookMemo);
        ToFirstLine(textBookMemo);
        showButtonsOfTheBooks();
        return;
    }
    // A long book: laying out its text takes a few hundred milliseconds. The memos are empty
    // at once and show the books once their documents are made on the viewer's thread; a
    // change of the books meanwhile is shown instead.
    // The old documents end on the viewer's thread: freeing a long book takes a while.
    const auto discard = [this](QTextDocument* old) {
        old->moveToThread(prepare_->workThread());
        prepare_->discard(std::unique_ptr<QTextDocument>(old));
    };
    table->showEmpty(discard);
    text->showEmpty(discard);
    showButtonsOfTheBooks();
    struct Documents {
        std::unique_ptr<QTextDocument> table, text;
    };
    prepare_->start(
        this, 0,
        [tableLines = books_.table, textLines = books_.text, tableFont = tableBookMemo->font(),
         textFont = textBookMemo->font(), gui = thread()](JobControl&) {
            Documents made;
            if (BookMemo::Grouped(tableLines)) made.table = BookMemo::DocumentOf(tableLines, tableFont, gui);
            if (BookMemo::Grouped(textLines)) made.text = BookMemo::DocumentOf(textLines, textFont, gui);
            return made;
        },
        [this, shown, table, text, discard](Documents made, bool stopped) {
            if (stopped || shown != booksShown_) return;
            if (made.table)
                table->adoptDocument(std::move(made.table), books_.table, discard);
            else
                ShowLines(tableBookMemo, books_.table);
            if (made.text)
                text->adoptDocument(std::move(made.text), books_.text, discard);
            else
                ShowLines(textBookMemo, books_.text);
            ToFirstLine(tableBookMemo);
            ToFirstLine(textBookMemo);
        },
        [this, shown](const std::exception_ptr&) {
            if (shown != booksShown_) return;
            ShowLines(tableBookMemo, books_.table);
            ShowLines(textBookMemo, books_.text);
        });
}

bool ViewerScreen::preparingBooks() const {
    return prepare_->busy();
}

void ViewerScreen::showButtonsOfTheBooks() {
    saveButton->setEnabled(
        workspace_.unsavedBooks().testFlag(page_ == Page::TextBook ? Book::Text : Book::Table));
    removeButton->setEnabled(workspace_.pileCount() > 0);
}

void ViewerScreen::relayoutMemos() {
    for (QPlainTextEdit* memo : {tableBookMemo, textBookMemo}) {
        SetFontSize(memo, fontSize_ + 2);
        SetFontSize(memo, fontSize_);
    }
}

void ViewerScreen::onPageClicked() {
    const bool toTable = page_ == Page::TextBook;
    QPlainTextEdit* shown = toTable ? tableBookMemo : textBookMemo;
    QPlainTextEdit* hidden = toTable ? textBookMemo : tableBookMemo;
    const Book book = toTable ? Book::Table : Book::Text;
    shown->show();
    hidden->hide();
    // A set with members beyond the two books is not one this program makes: left as it is.
    if ((workspace_.unsavedBooks().toInt() & ~(Book::Text | Book::Table).toInt()) == 0)
        saveButton->setEnabled(workspace_.unsavedBooks().testFlag(book));
    page_ = toTable ? Page::TableBook : Page::TextBook;
    pageButton->setText(toTable ? u"2"_s : u"1"_s);
}

void ViewerScreen::onRemoveClicked() {
    ++booksShown_;  // documents still being made are of books shown before
    const qsizetype tableBefore = books_.table.size();
    const qsizetype textBefore = books_.text.size();
    const RemoveOutcome outcome = workspace_.removeLastPile();
    if (outcome.booksEmptied) {
        saveButton->setEnabled(false);
        removeButton->setEnabled(false);
    }
    // The table loses the row above its 4 footer lines; the text book loses the lines above
    // its time line.
    RemoveMemoLines(tableBookMemo, tableBefore, tableBefore - 5, tableBefore - books_.table.size(),
                    books_.table);
    RemoveMemoLines(textBookMemo, textBefore, books_.text.size() - 1, textBefore - books_.text.size(),
                    books_.text);
    ToFirstLine(tableBookMemo);
    ToFirstLine(textBookMemo);
}

void ViewerScreen::onFontSizeChanged(int size) {
    fontSize_ = size;
    SetFontSize(tableBookMemo, size);
    SetFontSize(textBookMemo, size);
}

void ViewerScreen::showReportsEnabled() {
    const bool piles = workspace_.pileCount() > 0;
    for (QPushButton* button : {csvButton, pdfButton, printButton, reportButton}) button->setEnabled(piles);
}

void ViewerScreen::onCsvClicked() {
    const FolderResult documents = DocumentsFolder();
    const QString folder = documents.ok() ? documents.path : QDir::homePath();
    // The table book's own name, as a spreadsheet.
    const QString name = QFileInfo(QString::fromUtf16(kTableBookFileName)).completeBaseName() + u".csv"_s;
    QFileDialog dialog(this, u"导出 CSV"_s, FilePathIn(folder, name), u"CSV 文件 (*.csv)"_s);
    dialog.setObjectName(objectnames::viewer::kCsvDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(u"csv"_s);
    const QString chosen = ChosenFile(dialog);
    if (chosen.isEmpty()) return;
    const WriteResult written = WriteTableBookCsv(chosen, books_.table);
    if (!written.ok()) ShowMessage(this, written.error)->setObjectName(objectnames::viewer::kCsvMessage);
}

void ViewerScreen::onProjectInfoClicked() {
    // The values the reports carry now; accepted ones are remembered for the next run too.
    ProjectInfoDialog dialog(workspace_.projectInfo(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const ProjectInfo info = dialog.info();
    SaveProjectInfo(*ProgramSettings(), info);
    workspace_.setProjectInfo(info);
}

void ViewerScreen::onPdfClicked() {
    RunPdfExport(this, {books_.table, books_.text, workspace_.pileCount()}, workspace_.projectInfo(), work_);
}

void ViewerScreen::onPrintClicked() {
    RunPrint(this, {books_.table, books_.text, workspace_.pileCount()}, workspace_.projectInfo());
}

}  // namespace ormolan

#include "viewerscreen.moc"
