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
// in blocks of about kGroupLines lines joined by line separators (U+2028): the memo shows,
// scrolls and copies them line for line as before, but a document of 3.5 million blocks costs
// seconds to build and gigabytes to hold, one of 55,000 blocks a tenth of it. Each block's line
// count is set from the book (kept in blockLines_), so the scroll range is the book's before a
// block is laid out; Qt sets them back to one when it lays the memo out anew (a resize, a
// font), and they are set again. An edit replaces the lines it changed where they are (a
// splice), whatever the length of the book: the blocks it touched are counted again, and one
// grown past twice kGroupLines is split.
class BookMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    static constexpr qsizetype kGroupFrom = 20000;  // lines
    static constexpr qsizetype kGroupLines = 64;

    using QPlainTextEdit::QPlainTextEdit;

    // A book long enough to be kept in blocks of lines.
    static bool grouped(const QStringList& book) { return book.size() >= kGroupFrom && !hasSeparators(book); }
    // The document a memo shows a long `book` in, made on any thread (then handed to
    // `thread`) as showBook makes it: the book's lines in blocks of kGroupLines, each block's
    // line count set from the book.
    static std::unique_ptr<QTextDocument> documentOf(const QStringList& book, const QFont& font,
                                                     QThread* thread) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
        doc->setUndoRedoEnabled(false);
        doc->setDefaultFont(font);
        QString text;
        text.reserve(characters(book));
        appendGrouped(text, book);
        doc->setPlainText(text);
        setLineCounts(doc.get(), 0, regularBlocks(book.size()));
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
        blockLines_ = regularBlocks(lines_);
        setLineCounts(0);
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
        blockLines_.clear();
        discard(old);
    }

    // The lines the memo holds.
    qsizetype lineCount() const {
        if (grouped_) return lines_;
        return document()->isEmpty() ? 0 : document()->blockCount();
    }
    void showBook(const QStringList& book) {
        grouped_ = grouped(book);
        if (!grouped_) {
            blockLines_.clear();
            setPlainText(book.join(u'\n'));
            return;
        }
        QString text;
        text.reserve(characters(book));
        appendGrouped(text, book);
        lines_ = book.size();
        blockLines_ = regularBlocks(lines_);
        setPlainText(text);
        setLineCounts(0);
    }
    // Follows `edit` of the book the memo shows, which has `linesAfter` lines after it: false,
    // the memo as it was or partly edited, where it did not hold the book before the edit (or
    // a line it would take in holds a line separator of its own).
    bool applyEdit(const BookEdit& edit, qsizetype linesAfter) {
        if (lineCount() + LinesAdded(edit) != linesAfter || hasSeparators(edit.appendedLines)) return false;
        for (const BookSplice& splice : edit.splices)
            if (hasSeparators(splice.inserted)) return false;
        for (const BookSplice& splice : edit.splices)
            if (!replaceLines(splice.at, splice.removed, splice.inserted)) return false;
        return replaceLines(lineCount() - edit.removedTailLines, edit.removedTailLines, edit.appendedLines);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        if (grouped_) setLineCounts(0);
    }
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        if (grouped_ && event->type() == QEvent::FontChange) setLineCounts(0);
    }

  private:
    static bool hasSeparators(const QStringList& lines) {
        for (const QString& line : lines)
            for (QChar c : line)
                if (c.unicode() == QChar::LineSeparator || c.unicode() == QChar::ParagraphSeparator)
                    return true;
        return false;
    }
    static qsizetype characters(const QStringList& book) {
        qsizetype n = 0;
        for (const QString& line : book) n += line.size() + 1;
        return n;
    }
    // The book's lines with what goes between them: a block break before each kGroupLines-th,
    // a line separator before the others.
    static void appendGrouped(QString& text, const QStringList& book) {
        for (qsizetype i = 0; i < book.size(); ++i) {
            if (i > 0) text += i % kGroupLines == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
            text += book[i];
        }
    }
    // The line counts of the blocks of `lines` lines in blocks of kGroupLines.
    static std::vector<int> regularBlocks(qsizetype lines) {
        std::vector<int> blocks;
        for (qsizetype first = 0; first < lines; first += kGroupLines)
            blocks.push_back(int(std::min(kGroupLines, lines - first)));
        return blocks;
    }
    static int linesOf(const QTextBlock& block) {
        return int(block.text().count(QChar(QChar::LineSeparator))) + 1;
    }
    // The document position where line `line` starts, and where it ends.
    int lineStart(qsizetype line) const {
        if (!grouped_) return document()->findBlockByNumber(int(line)).position();
        qsizetype block = 0, first = 0;
        while (first + blockLines_[std::size_t(block)] <= line) first += blockLines_[std::size_t(block++)];
        const QTextBlock b = document()->findBlockByNumber(int(block));
        const QString text = b.text();
        qsizetype at = 0;
        for (qsizetype k = first; k < line; ++k) at = text.indexOf(QChar(QChar::LineSeparator), at) + 1;
        return b.position() + int(at);
    }
    int lineEnd(qsizetype line) const {
        const int start = lineStart(line);
        const QTextBlock b = document()->findBlock(start);
        const QString text = b.text();
        const qsizetype from = start - b.position();
        const qsizetype separator = grouped_ ? text.indexOf(QChar(QChar::LineSeparator), from) : -1;
        return b.position() + int(separator < 0 ? text.size() : separator);
    }
    // Lines [at, at + removed) give way to `inserted`, where they are.
    bool replaceLines(qsizetype at, qsizetype removed, const QStringList& inserted) {
        const qsizetype n = lineCount();
        if (at < 0 || removed < 0 || at + removed > n) return false;
        if (removed == 0 && inserted.isEmpty()) return true;
        if (n == 0 || (at == 0 && removed == n)) {
            showBook(inserted);
            return true;
        }
        const auto separator = [&](qsizetype i) {  // after the i-th line taken in
            return grouped_ && (i + 1) % kGroupLines != 0 ? QChar(QChar::LineSeparator) : QChar(u'\n');
        };
        QTextDocument* doc = document();
        int from = 0, to = 0;
        QString text;
        if (at + removed < n) {
            // From the start of the first line replaced to the start of the line after them.
            from = lineStart(at);
            to = lineStart(at + removed);
            for (qsizetype i = 0; i < inserted.size(); ++i) {
                text += inserted[i];
                text += i + 1 == inserted.size() && grouped_ ? QChar(QChar::LineSeparator) : separator(i);
            }
        } else {
            // The last lines: from the end of the line before them to the end.
            from = lineEnd(at - 1);
            to = doc->characterCount() - 1;
            for (qsizetype i = 0; i < inserted.size(); ++i) {
                text += i == 0 && grouped_ ? QChar(QChar::LineSeparator) : separator(i - 1);
                text += inserted[i];
            }
        }
        const int firstBlock = doc->findBlock(from).blockNumber();
        const int lastBlock = doc->findBlock(to).blockNumber();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        if (text.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(text);
        cursor.endEditBlock();
        if (!grouped_) return true;
        lines_ += inserted.size() - removed;
        // The blocks the edit touched, counted again; one grown long is split.
        const int endBlock = doc->findBlock(from + int(text.size())).blockNumber();
        std::vector<int> counts;
        for (QTextBlock b = doc->findBlockByNumber(firstBlock); b.isValid() && b.blockNumber() <= endBlock;
             b = b.next())
            counts.push_back(linesOf(b));
        blockLines_.erase(blockLines_.begin() + firstBlock, blockLines_.begin() + lastBlock + 1);
        blockLines_.insert(blockLines_.begin() + firstBlock, counts.begin(), counts.end());
        int touched = int(counts.size());
        for (int k = int(counts.size()); k-- > 0;)
            if (counts[std::size_t(k)] > 2 * kGroupLines) touched += splitBlock(firstBlock + k) - 1;
        setLineCounts(firstBlock, firstBlock + touched);
        return true;
    }
    // Block `number` in blocks of kGroupLines lines (the line separators at their ends made
    // block breaks); the blocks it became.
    int splitBlock(int number) {
        QTextDocument* doc = document();
        const QTextBlock block = doc->findBlockByNumber(number);
        const QString text = block.text();
        std::vector<int> breaks;  // the separators to turn into block breaks, from the last
        qsizetype line = 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].unicode() == QChar::LineSeparator && ++line % kGroupLines == 0)
                breaks.push_back(int(i));
        const int position = block.position();
        QTextCursor cursor(doc);
        for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
            cursor.setPosition(position + *it);
            cursor.setPosition(position + *it + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QStringLiteral("\n"));
        }
        const int lines = blockLines_[std::size_t(number)];
        std::vector<int> parts;
        for (int first = 0; first < lines; first += int(kGroupLines))
            parts.push_back(std::min(int(kGroupLines), lines - first));
        blockLines_.erase(blockLines_.begin() + number);
        blockLines_.insert(blockLines_.begin() + number, parts.begin(), parts.end());
        return int(parts.size());
    }
    void setLineCounts(int fromBlock, int endBlock = -1) {
        QTextDocument* doc = document();
        const int end = endBlock < 0 ? int(blockLines_.size()) : std::min(endBlock, int(blockLines_.size()));
        QTextBlock block = doc->findBlockByNumber(fromBlock);
        for (int k = fromBlock; k < end && block.isValid(); ++k, block = block.next())
            block.setLineCount(blockLines_[std::size_t(k)]);
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        emit layout->documentSizeChanged(layout->documentSize());
    }
    static void setLineCounts(QTextDocument* doc, int fromBlock, const std::vector<int>& counts) {
        QTextBlock block = doc->findBlockByNumber(fromBlock);
        for (std::size_t k = 0; k < counts.size() && block.isValid(); ++k, block = block.next())
            block.setLineCount(counts[k]);
    }

    bool grouped_ = false;
    qsizetype lines_ = 0;
    std::vector<int> blockLines_;  // the lines of each block of a grouped memo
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

bool ApplyBookEdit(QPlainTextEdit* memo, const BookEdit& edit, qsizetype linesAfter) {
    if (BookMemo* bookMemo = AsBookMemo(memo)) return bookMemo->applyEdit(edit, linesAfter);
    return false;
}

void ToFirstLine(QPlainTextEdit* memo) {
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo->setTextCursor(cursor);
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->minimum());
    memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->minimum());
}

ViewerScreen::ViewerScreen(Workspace& workspace, LongWork& work, QWidget* parent)
    : QWidget(parent), workspace_(workspace), work_(work) {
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
    textBookMemo->setAccessibleName(u"文本计算书"_s);
    tableBookMemo->setAccessibleName(u"表格计算书"_s);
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
    const CalculationBooks books = workspace_.books();
    ShowLines(tableBookMemo, books.table);
    ShowLines(textBookMemo, books.text);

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

void ViewerScreen::followBooks(const BooksEdit& edit) {
    ++booksShown_;              // documents still being made are of books shown before
    if (memosWaiting_) return;  // the books are taken whole when the viewer is shown
    if (edit.whole) return showWholeBooks();
    if (prepare_->busy()) return prepareMemos();
    const bool table = ApplyBookEdit(tableBookMemo, edit.table, workspace_.tableBookLines());
    const bool text = ApplyBookEdit(textBookMemo, edit.text, workspace_.textBookLines());
    if (table && text) return;
    // A memo that did not hold the books before the edit is given them whole.
    const CalculationBooks books = workspace_.books();
    if (!table) ShowLines(tableBookMemo, books.table);
    if (!text) ShowLines(textBookMemo, books.text);
}

void ViewerScreen::showEditedBooks(const BooksEdit& edit) {
    followBooks(edit);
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
    followBooks(edit);
    if (workspace_.pileCount() != 1) {
        ToFirstLine(tableBookMemo);
        ToFirstLine(textBookMemo);
    }
    saveButton->setEnabled(true);
    removeButton->setEnabled(true);
}

void ViewerScreen::showReplacedBooks() {
    if (page_ == Page::TableBook) onPageClicked();  // the text book first, as at start-up
    showWholeBooks();
}

void ViewerScreen::showWholeBooks() {
    ++booksShown_;  // documents still being made are of books shown before
    memosWaiting_ = false;
    showButtonsOfTheBooks();
    if (!AsBookMemo(tableBookMemo) || !AsBookMemo(textBookMemo) ||
        std::max(workspace_.tableBookLines(), workspace_.textBookLines()) < BookMemo::kGroupFrom) {
        const CalculationBooks books = workspace_.books();
        ShowLines(tableBookMemo, books.table);
        ShowLines(textBookMemo, books.text);
        ToFirstLine(tableBookMemo);
        ToFirstLine(textBookMemo);
        return;
    }
    // A long book: making its lines and laying them out takes a while. The memos are empty at
    // once and show the books once their documents are made on the viewer's thread (a change
    // of the books meanwhile starts them again); while the viewer is hidden they wait for it
    // to be shown, so that books nobody looks at hold no memory of their own.
    // The old documents end on the viewer's thread: freeing a long book takes a while.
    const auto discard = [this](QTextDocument* old) {
        old->moveToThread(prepare_->workThread());
        prepare_->discard(std::unique_ptr<QTextDocument>(old));
    };
    AsBookMemo(tableBookMemo)->showEmpty(discard);
    AsBookMemo(textBookMemo)->showEmpty(discard);
    if (isVisible())
        prepareMemos();
    else
        memosWaiting_ = true;
}

void ViewerScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!memosWaiting_) return;
    memosWaiting_ = false;
    prepareMemos();
}

void ViewerScreen::prepareMemos() {
    // Documents being made are of books shown before: made again once they are done (waiting
    // for their work to stop would hold the window as long).
    if (prepare_->busy()) {
        prepareAgain_ = true;
        return;
    }
    prepareAgain_ = false;
    const quint64 shown = booksShown_;
    struct Documents {
        std::unique_ptr<QTextDocument> table, text;
        CalculationBooks books;  // the lines of those that are not long enough for a document
    };
    BookMemo* table = AsBookMemo(tableBookMemo);
    BookMemo* text = AsBookMemo(textBookMemo);
    const auto discard = [this](QTextDocument* old) {
        old->moveToThread(prepare_->workThread());
        prepare_->discard(std::unique_ptr<QTextDocument>(old));
    };
    prepare_->start(
        this, 0,
        [list = workspace_.piles(), tableFont = tableBookMemo->font(), textFont = textBookMemo->font(),
         gui = thread()](JobControl& control) {
            Documents made;
            made.books = BooksOf(list);
            if (control.stopRequested()) return made;
            if (BookMemo::grouped(made.books.table))
                made.table = BookMemo::documentOf(made.books.table, tableFont, gui);
            if (control.stopRequested()) return made;
            if (BookMemo::grouped(made.books.text))
                made.text = BookMemo::documentOf(made.books.text, textFont, gui);
            return made;
        },
        [this, shown, table, text, discard](Documents made, bool stopped) {
            if (stopped || prepareAgain_ || shown != booksShown_) {
                prepare_->discard(std::move(made.books));
                if (!stopped && prepareAgain_ && !memosWaiting_) prepareMemos();
                return;
            }
            if (made.table)
                table->adoptDocument(std::move(made.table), made.books.table, discard);
            else
                ShowLines(tableBookMemo, made.books.table);
            if (made.text)
                text->adoptDocument(std::move(made.text), made.books.text, discard);
            else
                ShowLines(textBookMemo, made.books.text);
            ToFirstLine(tableBookMemo);
            ToFirstLine(textBookMemo);
            prepare_->discard(std::move(made.books));  // lines a few hundred megabytes long
        },
        [this, shown](const std::exception_ptr&) {
            if (shown != booksShown_ || prepareAgain_) return;
            const CalculationBooks books = workspace_.books();
            ShowLines(tableBookMemo, books.table);
            ShowLines(textBookMemo, books.text);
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
    const RemoveOutcome outcome = workspace_.removeLastPile();
    if (outcome.booksEmptied) {
        saveButton->setEnabled(false);
        removeButton->setEnabled(false);
    }
    BooksEdit edit;
    edit.added = true;
    edit.table = outcome.table;
    edit.text = outcome.text;
    followBooks(edit);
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
    const WriteResult written = WriteTableBookCsv(chosen, workspace_.books().table);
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
    const CalculationBooks books = workspace_.books();
    RunPdfExport(this, {books.table, books.text, workspace_.pileCount()}, workspace_.projectInfo(), work_);
}

void ViewerScreen::onPrintClicked() {
    const CalculationBooks books = workspace_.books();
    RunPrint(this, {books.table, books.text, workspace_.pileCount()}, workspace_.projectInfo());
}

}  // namespace ormolan

#include "viewerscreen.moc"
