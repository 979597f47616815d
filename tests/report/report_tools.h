#pragma once
// Reading a written report back as its readers do: the PDF's text layer (pdftotext), its
// pages (pdfinfo) and fonts (pdffonts); the Word file through python-docx (docx_read.py) and
// converted to PDF by LibreOffice.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace report_tools {

// The standard output of a program that must succeed.
inline QString RunTool(const QString& program, const QStringList& args,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 120000) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(program) << " " << qPrintable(args.join(u' '))
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The text of each page of the PDF at `path` (pdftotext -layout).
inline QStringList PdfPages(const QString& path) {
    QStringList pages =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The text without any blank: pdftotext spaces the columns of a table out.
inline QString Squeezed(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace()) out += c;
    return out;
}

inline QString PdfInfo(const QString& path, const QStringList& extra = {}) {
    return RunTool(QStringLiteral("pdfinfo"), extra + QStringList{path});
}

// What python-docx reads from the Word file at `path` (docx_read.py's JSON).
inline QJsonObject ReadDocx(const QString& path) {
    const QString script = QStringLiteral(ORMOLAN_TESTS_SOURCE_DIR "/report/docx_read.py");
    // Debian's python3-docx is in the system interpreter's path.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    const QString out = RunTool(python, {script, path});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

inline bool HaveLibreOffice() {
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

// The Word file converted to PDF by LibreOffice headless, with a profile and a home of its
// own; the path of the PDF, or empty.
inline QString ConvertWithLibreOffice(const QString& docx, const QString& outDir) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    RunTool(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + home.path() + QStringLiteral("/profile"),
             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
             QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, docx},
            environment, 240000);
    const QString pdf = outDir + u'/' + QFileInfo(docx).completeBaseName() + QStringLiteral(".pdf");
    return QFile::exists(pdf) ? pdf : QString();
}

}  // namespace report_tools
