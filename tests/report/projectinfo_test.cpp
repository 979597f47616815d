// The project information: remembered between runs, edited in dlg_ProjectInfo, and the two
// report flows the viewer screen starts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "projectinfodialog.h"
#include "report/projectsettings.h"
#include "sample_books.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

const ProjectInfo kTyped{u"滨江花园二期"_s, u"GC-2026-017"_s, u"3号楼"_s, u"华东建筑设计研究院"_s,
                         u"张工"_s,         u"李工"_s,        u"王工"_s,  u"2026-11-30"_s};

// Runs `act` on the first top-level widget of type T once it is shown.
template <typename T>
void WhenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer;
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

void SetText(QWidget* dialog, const char* name, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

QString Text(QWidget* dialog, const char* name) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    return edit ? edit->text() : u"<missing>"_s;
}

}  // namespace

// Nothing remembered: every field empty, the date today. A typed date comes back as typed;
// a date left at the day of entry follows the calendar.
TEST(ProjectSettings, RemembersTheFieldsAndKeepsTheDateCurrent) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(u"s.ini"_s), QSettings::IniFormat);
    const QDate day(2026, 12, 22), later(2027, 1, 5);
    EXPECT_EQ(LoadProjectInfo(settings, day), (ProjectInfo{{}, {}, {}, {}, {}, {}, {}, u"2026-12-22"_s}));

    SaveProjectInfo(settings, kTyped, day);
    QSettings reread(dir.filePath(u"s.ini"_s), QSettings::IniFormat);
    EXPECT_EQ(LoadProjectInfo(reread, later), kTyped);

    ProjectInfo today = kTyped;
    today.date = u"2026-12-22"_s;
    today.checker.clear();  // an empty field stays empty
    SaveProjectInfo(settings, today, day);
    ProjectInfo expected = today;
    expected.date = u"2027-01-05"_s;
    EXPECT_EQ(LoadProjectInfo(settings, later), expected);

    ProjectInfo noDate = kTyped;
    noDate.date.clear();
    SaveProjectInfo(settings, noDate, day);
    EXPECT_EQ(LoadProjectInfo(settings, later), noDate);
}

// The date in one form, "yyyy-MM-dd", whatever the locale: the date of a new project, a date
// typed or remembered in another form of a day; any other text is kept as typed.
TEST(ProjectSettings, TheDateHasOneFormWhateverTheLocale) {
    const QLocale before;
    const QDate day(2026, 12, 25);
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::Chinese, QLocale::China),
          QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(u"s.ini"_s), QSettings::IniFormat);
        EXPECT_EQ(LoadProjectInfo(settings, day).date, u"2026-12-25"_s);
        EXPECT_EQ(ProjectDateText(locale.toString(day, QLocale::LongFormat)), u"2026-12-25"_s);
        // Remembered by an earlier run in another form.
        settings.setValue(u"ProjectInfo/date"_s, u"25 Dec 2026"_s);
        EXPECT_EQ(LoadProjectInfo(settings, day.addDays(3)).date, u"2026-12-25"_s);
    }
    QLocale::setDefault(before);

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const std::pair<QString, QString> cases[] = {
        {u"2026/12/25"_s, u"2026-12-25"_s},
        {u"2026.12.25"_s, u"2026-12-25"_s},
        {u"2026年12月25日"_s, u"2026-12-25"_s},
        {u" 2026-1-5 "_s, u"2026-01-05"_s},
        {u"25 Dec 2026"_s, u"2026-12-25"_s},  // the C locale's short form
        {u"12/25/26"_s, u"12/25/26"_s},       // a two-digit year is no day to guess
        {u"2026-02-30"_s, u"2026-02-30"_s},   // no such day
        {u"2026年12月"_s, u"2026年12月"_s},
        {u"待定"_s, u"待定"_s},
        {QString(), QString()},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(ProjectDateText(typed, chinese), kept) << typed.toStdString();
}

// The dialog shows the remembered values; OK returns and remembers what was typed, Cancel
// neither returns nor remembers anything.
TEST(ProjectInfoDialog, FieldsAcceptedReturnedAndRemembered) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(u"s.ini"_s), QSettings::IniFormat);
    const QString today = ProjectDateText(QDate::currentDate());

    QString shownDate;
    WhenShown<QDialog>([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), u"dlg_ProjectInfo"_s);
        shownDate = Text(d, "edt_Date");
        EXPECT_EQ(Text(d, "edt_ProjectName"), QString());
        SetText(d, "edt_ProjectName", kTyped.projectName);
        SetText(d, "edt_ProjectNumber", kTyped.projectNumber);
        SetText(d, "edt_SubitemName", kTyped.subitemName);
        SetText(d, "edt_DesignUnit", kTyped.designUnit);
        SetText(d, "edt_Designer", kTyped.designer);
        SetText(d, "edt_Checker", kTyped.checker);
        SetText(d, "edt_Reviewer", kTyped.reviewer);
        SetText(d, "edt_Date", u"2026/11/30"_s);  // kept as "2026-11-30"
        auto* buttons = d->findChild<QDialogButtonBox*>(u"bbx_ProjectInfo"_s);
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), u"确定"_s);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    const std::optional<ProjectInfo> accepted = EditProjectInfo(nullptr, settings);
    EXPECT_EQ(shownDate, today);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(*accepted, kTyped);
    EXPECT_EQ(LoadProjectInfo(settings), kTyped);

    // Shown again with what was remembered; changed, then cancelled.
    QStringList shown;
    WhenShown<QDialog>([&](QDialog* d) {
        for (const char* name : {"edt_ProjectName", "edt_ProjectNumber", "edt_SubitemName", "edt_DesignUnit",
                                 "edt_Designer", "edt_Checker", "edt_Reviewer", "edt_Date"})
            shown << Text(d, name);
        SetText(d, "edt_ProjectName", u"别的项目"_s);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(EditProjectInfo(nullptr, settings).has_value());
    EXPECT_EQ(shown,
              (QStringList{kTyped.projectName, kTyped.projectNumber, kTyped.subitemName, kTyped.designUnit,
                           kTyped.designer, kTyped.checker, kTyped.reviewer, kTyped.date}));
    EXPECT_EQ(LoadProjectInfo(settings), kTyped);
}

// "PDF": the file dialog opens on the default name in the documents folder; accepting
// writes the file there. A failed write is shown in a message box naming the file.
TEST(ReportFlows, PdfExportAsksForTheNameAndShowsAFailure) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    const BooksContent books = sample::Books(2);

    QString offered;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->objectName(), u"dlg_ExportPdf"_s);
        offered = d->selectedFiles().value(0);
        static_cast<QDialog*>(d)->accept();
    });
    const QString written = RunPdfExport(nullptr, books, kTyped);
    const QString expected = home.path() + u"/Documents/嵌岩桩计算书(依据JGJT72-2017)_书本.pdf"_s;
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(QFileInfo(expected).size() > 0);

    // A name under a regular file (the dialog puts the default name under it).
    QString bad;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(expected + u"/x.pdf"_s);
        bad = d->selectedFiles().value(0);
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(RunPdfExport(nullptr, books, kTyped), QString());
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"msg_ExportPdf"_s) box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(bad.startsWith(expected + u'/')) << bad.toStdString();
    EXPECT_EQ(box->text(), u"无法保存文件 "_s + bad + u"："_s + expected + u" 不是文件夹"_s);
    box->close();
    QApplication::processEvents();
    qputenv("HOME", oldHome);
}

// "打印": the preview shows the same pages as the PDF.
TEST(ReportFlows, PrintPreviewShowsEveryPage) {
    const BooksContent books = sample::Books(2);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const RenderResult pdf = RenderBooks(writer, books, kTyped);
    ASSERT_TRUE(pdf.ok());
    int previewPages = -1;
    QString name;
    WhenShown<QDialog>([&](QDialog* d) {
        name = d->objectName();
        if (auto* widget = d->findChild<QPrintPreviewWidget*>()) previewPages = widget->pageCount();
        d->reject();
    });
    RunPrint(nullptr, books, kTyped);
    EXPECT_EQ(name, u"dlg_PrintPreview"_s);
    EXPECT_EQ(previewPages, pdf.pages);
    EXPECT_GE(previewPages, 4);  // the title page, a page for each pile at least, the table
}
