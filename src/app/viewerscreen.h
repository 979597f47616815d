#pragma once
// The calculation-book viewer JieGuo_DocLayer: the two book memos, page switch, save,
// delete-last and font size; the reports of the books (PDF, print, the table as CSV) and the
// project information they carry.

#include <QStringList>
#include <QWidget>

#include "book/books.h"
#include "book/bookset.h"
#include "workspace/workspace.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace ormolan {

class BackgroundJob;
class LongWork;

// Shows `lines` in a memo, replacing what it held.
void ShowLines(QPlainTextEdit* memo, const QStringList& lines);
// Follows an edit of the book a memo shows (`linesAfter` lines long after it): the lines it
// changed are replaced where they are, without laying out the rest again. False where the
// memo did not hold the book before the edit: it is then to be given the whole book.
bool ApplyBookEdit(QPlainTextEdit* memo, const BookEdit& edit, qsizetype linesAfter);
// Scrolls a memo back to its first line, at its left edge.
void ToFirstLine(QPlainTextEdit* memo);

class ViewerScreen : public QWidget {
    Q_OBJECT
  public:
    // Which book the viewer shows: the text book (page "1") or the table book (page "2").
    enum class Page { TextBook, TableBook };

    // `work` runs the report and the PDF of the books.
    ViewerScreen(Workspace& workspace, LongWork& work, QWidget* parent = nullptr);

    Page page() const { return page_; }

    // A pile entered the books (PileCount is its number): both memos follow, back at their
    // first line unless it is the first pile; saving and removal become possible.
    void showAddedPile(const BooksEdit& edit);
    // Other books took the place of the shown ones (a project opened, 新建): both memos show
    // them from their first line, the text book first; saving and removal follow the books.
    // The memos' documents of long books are made on a thread of the viewer's own, the memos
    // empty meanwhile (preparingBooks()), and not before the viewer is shown; short ones are
    // shown at once.
    void showReplacedBooks();
    bool preparingBooks() const;
    // The books changed elsewhere than at the last pile (the pile list, an undo): both memos
    // follow the edit, back at their first line; saving and removal follow the books.
    void showEditedBooks(const BooksEdit& edit);
    // On opening: each memo's font one step of 2 larger and back, so that it lays its text out
    // again at the same size.
    void relayoutMemos();

    QLabel* title = nullptr;
    QPushButton* pageButton = nullptr;
    QPlainTextEdit* textBookMemo = nullptr;   // the text book
    QPlainTextEdit* tableBookMemo = nullptr;  // the table book
    QPushButton* exitButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* removeButton = nullptr;
    QSlider* fontSizeSlider = nullptr;
    // The title row's left: the table book as CSV, the project information.
    QPushButton* csvButton = nullptr;
    QPushButton* projectInfoButton = nullptr;
    // Between "返回" and "保存": the books as one PDF document, and printed.
    QPushButton* pdfButton = nullptr;
    QPushButton* printButton = nullptr;
    // Right of the font slider: the calculation report (PDF or Word) of the books' piles.
    QPushButton* reportButton = nullptr;

    // The memos of long books replaced while the viewer is hidden wait for it to be shown.
    bool memosWaiting() const { return memosWaiting_; }

  signals:
    // "返回": back to the main screen.
    void exitRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Both memos follow an edit of the books (or are given them whole where they cannot).
    void followBooks(const BooksEdit& edit);
    // Both memos given the books whole: a long one's documents made on the viewer's thread
    // (prepareMemos), once the viewer is shown, the memos empty meanwhile.
    void showWholeBooks();
    // The memos' documents of the books made on the viewer's thread, then shown.
    void prepareMemos();
    void onPageClicked();
    void onRemoveClicked();
    void onFontSizeChanged(int size);
    void onCsvClicked();
    void onProjectInfoClicked();
    void onPdfClicked();
    void onPrintClicked();
    // The reports need a pile in the books.
    void showReportsEnabled();
    void showButtonsOfTheBooks();
    template <typename Handler>
    void guarded(Handler&& handler);

    Workspace& workspace_;
    LongWork& work_;
    Page page_ = Page::TextBook;
    BackgroundJob* prepare_ = nullptr;  // the memos' documents of long books
    quint64 booksShown_ = 0;            // counts the books the memos were given
    bool memosWaiting_ = false;         // long books replaced while hidden: made once shown
    bool prepareAgain_ = false;         // the books changed while their documents were made
    int fontSize_ = 14;                 // of both memos, as tcb_meoFontSize sets it
};

}  // namespace ormolan
