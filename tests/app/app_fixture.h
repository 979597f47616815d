#pragma once
// A real main window, found by objectName and driven as a user drives it.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "backgroundjob.h"
#include "layergrid.h"
#include "longwork.h"
#include "mainwindow.h"
#include "objectnames.h"
#include "viewerscreen.h"
#include "widgets.h"

// Texts in failure messages as UTF-8.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{' << texts.join("\", \"").prepend('"').append('"').toStdString() << '}';
}

namespace ormolan {

// The documents folder inside a fresh temporary home for the life of the object; construct it
// before the window so that every save of the test goes there.
class TemporaryDocuments {
  public:
    TemporaryDocuments() : oldHome_(qgetenv("HOME")) {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", home_.path().toLocal8Bit());
    }
    ~TemporaryDocuments() {
        qputenv("HOME", oldHome_);
        QStandardPaths::setTestModeEnabled(false);
    }
    bool valid() const { return home_.isValid(); }
    QString home() const { return home_.path(); }

  private:
    QTemporaryDir home_;
    QByteArray oldHome_;
};

// A file's bytes, or `missing` when it cannot be read.
inline QByteArray FileBytes(const QString& path, const QByteArray& missing = "<missing>") {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

// The lines as a saved report holds them: GBK, CR LF after every line.
inline QByteArray GbkFileBytes(const QStringList& lines) {
    QStringEncoder gbk("GBK");
    QByteArray bytes;
    for (const QString& line : lines) bytes += QByteArray(gbk.encode(line)) + "\r\n";
    return bytes;
}

// Answers the next file dialog with `path` (or cancels it when `path` is empty), once the
// dialog has been shown for a few ticks and holds the path.
inline void AnswerFileDialog(const QString& path) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, ticks] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible() || ++*ticks < 3) continue;
            if (!path.isEmpty()) {
                // The dialog leaves a name field that has the focus as the user typed it.
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->clearFocus();
                dialog->selectFile(path);
                if (dialog->selectedFiles() != QStringList{path}) return;
            }
            timer->stop();
            timer->deleteLater();
            QMetaObject::invokeMethod(dialog, path.isEmpty() ? "reject" : "accept");
            return;
        }
    });
    timer->start();
}

// Holds a window's background work (a screen's, or the window's long work) at one point, on the work's
// thread, until the test opens the gate or the work is asked to stop; so a stop always comes while the work
// is known to be there, whatever the load of the machine.
class WorkGate {
  public:
    WorkGate(BackgroundJob& job, JobPoint point) : job_(job), point_(point) {
        job.gate = [this](JobControl& control, JobPoint at) {
            std::unique_lock lock(mutex_);
            if (at != point_) return;
            reached_ = true;
            const int held = moves_;
            while (!open_ && moves_ == held && !control.stopRequested())
                changed_.wait_for(lock, std::chrono::milliseconds(1));
        };
    }
    // Lets the work go on from where it is held and holds it again at `point`.
    void holdNext(JobPoint point) {
        {
            const std::lock_guard lock(mutex_);
            point_ = point;
            reached_ = false;
            ++moves_;
        }
        changed_.notify_all();
    }
    ~WorkGate() {
        open();
        if (!job_.busy()) job_.gate = nullptr;
    }
    // The work has come to the gate.
    bool reached() {
        const std::lock_guard lock(mutex_);
        return reached_;
    }
    // Waits, the window going on, until the work has come to the gate.
    [[nodiscard]] bool waitForWork() {
        return QTest::qWaitFor([&] { return reached(); }, 60000);
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

  private:
    BackgroundJob& job_;
    std::mutex mutex_;
    std::condition_variable changed_;
    JobPoint point_;
    int moves_ = 0;
    bool reached_ = false, open_ = false;
};

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // The hidden screens follow the first frame.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window_->findChild<QWidget*>(objectnames::viewer::kScreen) != nullptr; }));
    }
    void TearDown() override {
        modelTesters_.clear();  // before the window: a list widget's model reports a reset as it goes
        window_.reset();
    }

    MainWindow& window() { return *window_; }
    // Qt's model checker on the model of every item view of the window (the tables, their
    // sorting proxies, the lists), for the rest of the test: a model that breaks its contract
    // as the user acts (a row reported that is not there, a parent that is not its parent)
    // stops the test with the checker's report. For the short lists: it walks every cell on
    // each reset.
    void CheckModels() {
        for (QAbstractItemView* view : window_->findChildren<QAbstractItemView*>())
            if (view->model())
                modelTesters_.push_back(std::make_unique<QAbstractItemModelTester>(
                    view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    // The window's long work (a report, the books' PDF, an import, a project) has ended and its
    // result is shown: the event loop runs until then.
    bool WaitForLongWork() { return Finished(*window_, true); }
    // An action that started the window's long work (or was carried out at once) has ended.
    // The viewer's memos of a long book opened are made by then too.
    static bool Finished(MainWindow& w, bool started) {
        return started && QTest::qWaitFor(
                              [&] {
                                  return !w.longWork().busy() &&
                                         !(w.viewerScreen() && w.viewerScreen()->preparingBooks());
                              },
                              60000);
    }
    bool Finished(bool started) { return Finished(*window_, started); }

    template <typename T = QWidget>
    T* Find(const char* name) {
        T* widget = window_->findChild<T*>(QString::fromLatin1(name));
        if (!widget) ADD_FAILURE() << "no control " << name;
        return widget;
    }
    ComboEdit* Edit(const char* name) { return Find<ComboEdit>(name); }
    LayerGrid* Grid() { return Find<LayerGrid>(objectnames::mainscreen::kLayerGrid); }

    // A drop-down list operated with the arrow keys, as a user would.
    void Choose(const char* name, int index) {
        auto* box = Find<QComboBox>(name);
        ASSERT_TRUE(box->isEnabled()) << name << " is disabled";
        for (int guard = 0; guard < 20 && box->currentIndex() < index; ++guard)
            QTest::keyClick(box, Qt::Key_Down);
        for (int guard = 0; guard < 20 && box->currentIndex() > index; ++guard)
            QTest::keyClick(box, Qt::Key_Up);
        ASSERT_EQ(box->currentIndex(), index) << name;
    }
    // An item picked from the list that pops up.
    void Pick(const char* name, int index) {
        auto* box = Find<QComboBox>(name);
        box->showPopup();
        QAbstractItemView* list = box->view();
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_EQ(box->currentIndex(), index) << name;
    }
    // Typing into a combo edit (Latin text), then Enter.
    void Type(const char* name, const QString& text, bool commit = true) {
        QLineEdit* line = Edit(name)->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        if (commit) QTest::keyClick(line, Qt::Key_Return);
    }
    void Click(const char* name) {
        auto* button = Find<QAbstractButton>(name);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name << " cannot be clicked";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Selects a cell with the mouse and edits it as a double click does; Enter ends the edit.
    void EditCell(int row, int column, const QString& text) {
        LayerGrid* grid = Grid();
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        grid->setCurrentIndex(QModelIndex());  // a click on the current cell would edit it later
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        ASSERT_TRUE(grid->cellsEditable());
        QWidget* editor = OpenEditor();
        if (!editor) {
            grid->edit(index);
            editor = OpenEditor();
        }
        ASSERT_NE(editor, nullptr);
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(box->findText(text));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
            QTest::keyClicks(line, text);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the grid closes its editor through a queued call
        ASSERT_EQ(OpenEditor(), nullptr) << "the editor stayed open";
    }
    // Selects a cell with the mouse and types `text` into it one key event a character, as a
    // keyboard or an input method sends them (the first key opens the editor over the old
    // text); Enter ends the edit.
    void TypeCell(int row, int column, const QString& text) {
        StartTypingCell(row, column, text);
        QWidget* editor = OpenEditor();
        ASSERT_NE(editor, nullptr) << "typing opened no editor";
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(OpenEditor(), nullptr) << "the editor stayed open";
    }
    // The same without the Enter: the editor stays open.
    void StartTypingCell(int row, int column, const QString& text) {
        LayerGrid* grid = Grid();
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        grid->setCurrentIndex(QModelIndex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        ASSERT_TRUE(grid->cellsEditable());
        for (const QChar ch : text) {
            QWidget* target = OpenEditor() ? OpenEditor() : static_cast<QWidget*>(grid);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(target, &release);
        }
    }
    QWidget* OpenEditor() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* child : Grid()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && (qobject_cast<QComboBox*>(child) || qobject_cast<QLineEdit*>(child)))
                return child;
        return nullptr;
    }
    // Writes the input cells of one row as text (the optimization screen's way).
    void SetRow(int row, const QStringList& texts) {
        for (int column = 1; column <= texts.size(); ++column)
            Grid()->setCellText(row, column, texts[column - 1]);
    }
    QString Cell(int row, int column) { return Grid()->cellText(row, column); }
    // The layer grid filled as one job: the layer count chosen with the arrow keys, each row's
    // input cells from column 1 on (lr, weathering, integrity, Kv, frk, qpr, qsir; an empty row
    // keeps its cells), then one edit ended by hand, which withdraws earlier results.
    void ReplayLayers(const std::vector<QStringList>& rows) {
        Choose("cbb_yanchengshu", static_cast<int>(rows.size()) - 1);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (!rows[row].isEmpty()) SetRow(static_cast<int>(row), rows[row]);
        EditCell(0, 1, Cell(0, 1));
    }
    // Every cell of the grid, row by row.
    QStringList GridTexts() {
        QStringList texts;
        for (int row = 0; row < Grid()->rowCount(); ++row)
            for (int column = 0; column < kGridColumns; ++column) texts << Cell(row, column);
        return texts;
    }
    // The hint shown when the mouse rests over `widget`, empty when none shows.
    static QString HintOver(QWidget* widget) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &help);
        QString hint = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return hint;
    }
    QString Text(const char* name) {
        if (auto* line = window_->findChild<QLineEdit*>(QString::fromLatin1(name))) return line->text();
        if (auto* edit = window_->findChild<ComboEdit*>(QString::fromLatin1(name))) return edit->text();
        if (auto* label = window_->findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
        if (auto* button = window_->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            return button->text();
        if (auto* box = window_->findChild<QComboBox*>(QString::fromLatin1(name))) return box->currentText();
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    Argb Colour(const char* name) {
        if (auto* edit = window_->findChild<ComboEdit*>(QString::fromLatin1(name))) return edit->fontColour();
        return TextColour(Find(name));
    }
    bool Shown(const char* name) { return Find(name)->isVisible(); }
    bool Enabled(const char* name) { return Find(name)->isEnabled(); }
    QString Status() {
        using objectnames::mainscreen::kStatusLine;
        return Shown(kStatusLine) ? Text(kStatusLine) : QStringLiteral("<logo>");
    }
    std::set<int> VisibleColumns() {
        std::set<int> shown;
        for (int c = 0; c < kGridColumns; ++c)
            if (!Grid()->isColumnHidden(c)) shown.insert(c);
        return shown;
    }
    QStringList Items(const char* name) {
        auto* box = Find<QComboBox>(name);
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }

    std::unique_ptr<MainWindow> window_;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> modelTesters_;
};

}  // namespace ormolan
