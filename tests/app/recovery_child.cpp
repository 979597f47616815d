// A run of the program that is killed with unsaved work: started by the recovery test with
// its own XDG folders, it starts as the program does, computes two piles and changes the
// screen after them, writes what its window shows into the folder named by its argument,
// prints "ready" and waits to be killed.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>

#include "project_snapshot.h"
#include "projectcontroller.h"

namespace {

void TypeInto(ormolan::ComboEdit* edit, const QString& text) {
    QLineEdit* line = edit->lineEdit();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

bool Write(const QString& path, const QStringList& lines) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lines.join(u'\n').toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Ormolan");
    if (argc < 2) return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    ormolan::MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 3;
    ormolan::StartProject(window, {QApplication::applicationFilePath()});

    const ormolan::MainScreenControls& c = window.controls();
    c.sectionList->setCurrentIndex(1);  // 椭圆桩
    TypeInto(c.diameterEdit, "1.5e3");
    TypeInto(c.straightEdit, " 800");
    c.layerCountList->setCurrentIndex(1);
    for (int column = 1; column < ormolan::kInputColumns; ++column)
        c.layerGrid->setCellText(1, column, ormolan::DefaultLayerTexts()[std::size_t(column)]);
    c.layerGrid->setCellText(1, 1, "2.0");
    c.computeButton->click();
    c.coefficientSwitch->click();
    c.computeButton->click();
    TypeInto(c.diameterEdit, "1200");  // after the last pile: the screen differs from it

    if (window.workspace().pileCount() != 2) return 4;
    if (!Write(out.filePath("screen.txt"), ormolan::testing::MainScreenSnapshot(window)) ||
        !Write(out.filePath("books.txt"), ormolan::testing::BooksSnapshot(window)) ||
        !Write(out.filePath("journal.txt"), {window.project().recoveryPath()}))
        return 5;
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
