/*
 * Carries messages to stderr or another stream as UTF-8 and settles run-wide matters: the exit,
 * the worker count, the footer time and the Chinese texts. A refused pile goes through
 * RefusedPile, which picks the row and adds the name, then Located, which puts the file in front;
 * the caller prints the result. InstallChineseTexts needs the application object to exist, since
 * its translators are installed on it and owned by it.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>

#include "book/books.h"
#include "cli.h"
#include "work/workers.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

void Print(FILE* stream, const QString& text, bool line) {
    // With `line` false nothing is appended, so a progress text starting with a carriage return
    // can overwrite itself.
    const QByteArray bytes = (line ? text + u'\n' : text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void Error(const QString& text) {
    Print(stderr, text);
}

QString Located(const QString& file, int line, const QString& message) {
    // Lines count from 1; 0 or less means no line is known, so ("a.csv", 0, "m") gives "a.csv: m".
    return line > 0 ? file + u':' + QString::number(line) + u": "_s + message : file + u": "_s + message;
}

QString RefusedPile(const QString& file, const PileInput& pile, const PileResult& result) {
    const int line = result.line > 0 ? result.line : pile.errorLine > 0 ? pile.errorLine : pile.line;
    // A message that names the pile already (the ground's: "桩P3的桩端标高…") is not named twice.
    const QString named = u"桩"_s + pile.name;
    const bool namesIt = result.message.startsWith(named);
    return Located(file, line, (pile.name.isEmpty() || namesIt ? QString() : named + u' ') + result.message);
}

void Finish(int status) {
    // _Exit runs no destructors or exit handlers and need not flush stdio, so buffered output must
    // go out first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

QString FooterTime() {
    return BookFooterTime(QDateTime::currentDateTime(), QLocale::system());
}

int Workers(int threads) {
    return threads > 0 ? threads : WorkerCount();
}

namespace {

// The command-line parser's own texts in Chinese, whether or not Qt's translations are
// installed.
class ParserTexts : public QTranslator {
    Q_OBJECT

  public:
    explicit ParserTexts(QObject* parent) : QTranslator(parent) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        (void)disambiguation;
        (void)n;
        // A null string sends Qt on to the next translator, and at last to the source text;
        // unlisted parser texts fall through likewise.
        if (qstrcmp(context, "QCommandLineParser") != 0) return {};
        static const QHash<QByteArray, QString> texts = {
            {"Unknown option '%1'.", u"未知的选项“%1”。"_s},
            {"Unknown options: %1.", u"未知的选项：%1。"_s},
            {"Missing value after '%1'.", u"选项“%1”之后缺少值。"_s},
            {"Unexpected value after '%1'.", u"选项“%1”不带值。"_s},
            {"Displays help on commandline options.", u"显示本帮助。"_s},
            {"Displays help including Qt specific options.", u"显示本帮助及 Qt 的通用选项。"_s},
            {"Displays version information.", u"显示版本。"_s},
            {"Usage: %1", u"用法：%1"_s},
            {"[options]", u"[选项]"_s},
            {"Options:", u"选项："_s},
            {"Arguments:", u"参数："_s},
        };
        return texts.value(QByteArray(sourceText));
    }
    // The texts live in translate(), not in loaded data, so the base class would report this
    // translator as empty.
    bool isEmpty() const override { return false; }
};

}  // namespace

void InstallChineseTexts() {
    QCoreApplication* app = QCoreApplication::instance();
    // Qt's translation, where installed, gives the file errors in Chinese as the window
    // shows them; the parser's texts come from ParserTexts, installed last and asked first.
    auto* qt = new QTranslator(app);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    QCoreApplication::installTranslator(new ParserTexts(app));
}

}  // namespace ormolan::cli

#include "common.moc"
