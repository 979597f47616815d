// The project information: remembered between runs, edited in dlg_ProjectInfo, and the two
// report flows the viewer screen starts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "longwork.h"
#include "project/projectsettings.h"
#include "projectinfodialog.h"
#include "sample_books.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

const ProjectInfo kTyped{
    u"滨江花园二期"_s, u"GC-2026-017"_s,
    u"3号楼"_s,        u"华东建筑设计研究院"_s,
    u"张工"_s,         u"李工"_s,
    u"王工"_s,         u"2026-11-30"_s,
    u"结施-03"_s,      u"滨江花园二期岩土工程详细勘察报告"_s,
    u"KC-2026-088"_s,  u"赵工"_s,
    u"钱工"_s,         u"拟建18层住宅，框架-剪力墙结构。\n基础采用嵌岩灌注桩，桩端嵌入中风化砂岩。"_s};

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

// A field of the dialog by its objectName: a line, or the overview's text.
void SetText(QWidget* dialog, const char* name, const QString& text) {
    if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->setText(text);
    auto* text_ = dialog->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    ASSERT_NE(text_, nullptr) << name;
    text_->setPlainText(text);
}

QString Text(QWidget* dialog, const char* name) {
    if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text();
    auto* text = dialog->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    return text ? text->toPlainText() : u"<missing>"_s;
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
    QStringList labels;
    WhenShown<QDialog>([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), u"dlg_ProjectInfo"_s);
        shownDate = Text(d, "edt_Date");
        EXPECT_EQ(Text(d, "edt_ProjectName"), QString());
        // Every field of the table, in its order, under its label.
        auto* form = d->findChild<QFormLayout*>();
        ASSERT_NE(form, nullptr);
        for (int row = 0; row < form->rowCount(); ++row)
            if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
                labels << label->text() + u' ' +
                              form->itemAt(row, QFormLayout::FieldRole)->widget()->objectName();
        for (const ProjectInfoField& f : ProjectInfoFields()) SetText(d, f.objectName, kTyped.*f.member);
        SetText(d, "edt_Date", u"2026/11/30"_s);  // kept as "2026-11-30"
        // The overview as typed: blanks at the lines' ends and empty lines at the end go.
        SetText(d, "edt_Overview", QString(kTyped.overview).replace(u"\n"_s, u" \r\n"_s) + u"  \n\n"_s);
        auto* buttons = d->findChild<QDialogButtonBox*>(u"bbx_ProjectInfo"_s);
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), u"确定"_s);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    const std::optional<ProjectInfo> accepted = EditProjectInfo(nullptr, settings);
    EXPECT_EQ(shownDate, today);
    EXPECT_EQ(labels, (QStringList{u"项目名称： edt_ProjectName"_s, u"项目编号： edt_ProjectNumber"_s,
                                   u"子项名称： edt_SubitemName"_s, u"图号： edt_DrawingNumber"_s,
                                   u"设计单位： edt_DesignUnit"_s, u"勘察报告： edt_SurveyReport"_s,
                                   u"勘察报告编号： edt_SurveyReportNumber"_s, u"设计人： edt_Designer"_s,
                                   u"校对人： edt_Checker"_s, u"审核人： edt_Reviewer"_s,
                                   u"审定人： edt_Approver"_s, u"专业负责人： edt_DisciplineLead"_s,
                                   u"日期： edt_Date"_s, u"工程概况： edt_Overview"_s}));
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->overview, kTyped.overview);
    EXPECT_EQ(*accepted, kTyped);
    EXPECT_EQ(LoadProjectInfo(settings), kTyped);

    // Shown again with what was remembered; changed, then cancelled.
    QStringList shown;
    WhenShown<QDialog>([&](QDialog* d) {
        for (const ProjectInfoField& f : ProjectInfoFields()) shown << Text(d, f.objectName);
        SetText(d, "edt_ProjectName", u"别的项目"_s);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(EditProjectInfo(nullptr, settings).has_value());
    QStringList remembered;
    for (const ProjectInfoField& f : ProjectInfoFields()) remembered << kTyped.*f.member;
    EXPECT_EQ(shown, remembered);
    EXPECT_EQ(LoadProjectInfo(settings), kTyped);
}

// The settings file holds the project information: only the user may read it, whether it is
// created now or an earlier run left it readable by others.
TEST(ProjectSettings, TheSettingsFileIsTheUsersAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"config/Ormolan/Ormolan.ini"_s);
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = [&] {
        return QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther);
    };
    SaveProjectInfo(*ProgramSettingsAt(path), kTyped);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(others(), QFileDevice::Permissions());
    EXPECT_TRUE((QFile::permissions(path) & ownerOnly) == ownerOnly);
    EXPECT_EQ(LoadProjectInfo(*ProgramSettingsAt(path)), kTyped);

    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ProjectInfo changed = kTyped;
    changed.designer = u"孙工"_s;
    SaveProjectInfo(*ProgramSettingsAt(path), changed);
    EXPECT_EQ(others(), QFileDevice::Permissions());
    EXPECT_EQ(LoadProjectInfo(*ProgramSettingsAt(path)).designer, u"孙工"_s);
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
    LongWork work(nullptr);
    const QString written = RunPdfExport(nullptr, books, kTyped, work);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !work.busy(); }));  // written in the background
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
    const QString started = RunPdfExport(nullptr, books, kTyped, work);
    EXPECT_EQ(started, bad);  // the writing starts, then fails
    ASSERT_TRUE(QTest::qWaitFor([&] { return !work.busy(); }));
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
