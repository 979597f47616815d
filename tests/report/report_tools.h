#pragma once
// Reading a written report back as its readers do: the PDF's text layer (pdftotext), its
// pages (pdfinfo) and fonts (pdffonts); the Word file through python-docx (docx_read.py) and
// converted to PDF by LibreOffice.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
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
#include <csignal>
#include <vector>

namespace report_tools {

// A program run to its end: its exit status (-1 when it did not end by itself) and output.
struct Ran {
    int exit = -1;
    QByteArray out, err;
};

// Runs `program` with posix_spawn, not QProcess: Qt 6.4 starts a process by a clone that shares
// the parent's memory and runs Qt's code in it before the exec, which ThreadSanitizer cannot
// follow in a program with threads (it then reports races that are none, or dies); glibc's
// posix_spawn runs none of the program's code in the child.
inline Ran Spawn(const QString& program, const QStringList& args,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                 int timeoutMs = 120000) {
    std::vector<QByteArray> argBytes{QFile::encodeName(program)}, envBytes;
    for (const QString& a : args) argBytes.push_back(a.toLocal8Bit());
    for (const QString& e : environment.toStringList()) envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argBytes) argv.push_back(a.data());
    for (QByteArray& e : envBytes) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    Ran ran;
    if (spawned == 0) {
        // Both pipes read until they close, so that neither fills while the other waits.
        QElapsedTimer clock;
        clock.start();
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        QByteArray* into[2] = {&ran.out, &ran.err};
        int open = 2;
        while (open > 0) {
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0 || ::poll(fds, 2, int(left)) <= 0) {
                if (errno == EINTR) continue;
                ::kill(child, SIGKILL);
                break;
            }
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[1 << 16];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    into[i]->append(buffer, qsizetype(n));
                } else if (n == 0 || errno != EINTR) {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) ran.exit = WEXITSTATUS(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return ran;
}

// The standard output of a program that must succeed.
inline QString RunTool(const QString& program, const QStringList& args,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                       int timeoutMs = 120000) {
    const Ran ran = Spawn(program, args, environment, timeoutMs);
    if (ran.exit != 0) {
        ADD_FAILURE() << qPrintable(program) << " " << qPrintable(args.join(u' '))
                      << " failed: " << ran.err.toStdString();
        return {};
    }
    return QString::fromUtf8(ran.out);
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

// What each XPath-like path finds in one part of the Word file at `path` (docx_read.py
// --xpath): attribute values for a path ending in /@prefix:name, texts for /text(), the
// elements' prefixed names otherwise. One list per path, in the paths' order.
inline std::vector<QStringList> DocxAt(const QString& path, const QString& part, const QStringList& paths) {
    const QString script = QStringLiteral(ORMOLAN_TESTS_SOURCE_DIR "/report/docx_read.py");
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    const QString out = RunTool(python, QStringList{script, path, QStringLiteral("--xpath"), part} + paths);
    std::vector<QStringList> found;
    const QJsonArray lists = QJsonDocument::fromJson(out.toUtf8()).array();
    for (const auto& list : lists) {
        QStringList values;
        const QJsonArray items = list.toArray();
        for (const auto& v : items) values << v.toString();
        found.push_back(values);
    }
    return found;
}

// The blocks of a Word file read by ReadDocx from the Heading 1 `title` to the next Heading 1.
inline QJsonArray WordPart(const QJsonObject& word, const QString& title) {
    QJsonArray out;
    bool in = false;
    const QJsonArray body = word[QStringLiteral("body")].toArray();
    for (const auto& v : body) {
        const QJsonObject block = v.toObject();
        if (block[QStringLiteral("style")] == QStringLiteral("Heading 1"))
            in = block[QStringLiteral("text")].toString() == title;
        if (in) out.append(block);
    }
    return out;
}

// The rows of each table of a part.
inline std::vector<QJsonArray> WordTables(const QJsonArray& part) {
    std::vector<QJsonArray> out;
    for (const auto& v : part)
        if (v.toObject()[QStringLiteral("kind")] == QStringLiteral("table"))
            out.push_back(v.toObject()[QStringLiteral("rows")].toArray());
    return out;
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
