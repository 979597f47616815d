// The real ormolan-cli program against the core functions the window runs: the results of
// "计算" for every pile, the calculation books the window saves, the optimization lists, and
// what the program says and returns for bad inputs.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "../project/project_fixture.h"
#include "book/bookfile.h"
#include "book/books.h"
#include "book/csv.h"
#include "book/pilebatch.h"
#include "book/pilerecord.h"
#include "optimize/candidatecsv.h"
#include "optimize/candidatefile.h"
#include "optimize/enumeration.h"
#include "optimize/listactions.h"
#include "optimize/ranges.h"
#include "project/projectfile.h"
#include "screen/capacityrequest.h"
#include "screen/inputrules.h"
#include "work/workers.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// One finished run of the program. The exit code of -1 doubles as the mark of a run that gave no
// usable code (timed out, never started or crashed), so it matches none of the codes 0, 1 and 2
// the tests expect.
struct CliRun {
    int exit = -1;
    QString out, err;
};

// Runs the program without a display, inside `dir`, with ORMOLAN_THREADS set to `threads`
// (unset when empty).
CliRun Cli(const QStringList& args, const QString& dir = QDir::currentPath(), const QString& threads = {},
           const QByteArray* input = nullptr, const QString& program = QStringLiteral(ORMOLAN_CLI)) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // ORMOLAN_THREADS goes too because the fixture sets it to 1 in this process and the child
    // would inherit it. Without the removal a test that passes no thread setting would run the
    // program with one worker instead of its own default.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ORMOLAN_THREADS"})
        env.remove(QString::fromLatin1(name));
    if (!threads.isEmpty()) env.insert(u"ORMOLAN_THREADS"_s, threads);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(program, args);
    // The channel must be closed after the write: a program that reads its input whole waits for
    // the end of the pipe, and an open one would hold the run until the timeout. A null pointer
    // skips both, while a pointer to an empty array gives an input that ends at once.
    if (input) {  // standard input is a pipe
        process.write(*input);
        process.closeWriteChannel();
    }
    // False after 120 seconds or when the program could not be started. The default CliRun then
    // returned has exit -1 and empty texts, so the caller's check of the exit code fails rather
    // than the whole test program hanging.
    if (!process.waitForFinished(120000)) return {};
    CliRun run;
    // After a crash exitCode() has no meaning, so the exit status is asked first and a crash is
    // reported as -1.
    run.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Standard error without the conclusion a run that wrote its files ends with ("共 N 根桩：…").
QString WithoutConclusion(const QString& err) {
    // The text ends with a line break, so the split leaves an empty last element and the
    // conclusion is the one before it. "a\n共 …\n" splits into three parts, the middle one is
    // dropped and the join gives "a\n"; a text holding just the conclusion becomes empty. Text
    // with no such line comes back unchanged.
    QStringList lines = err.split(u'\n');
    if (lines.size() >= 2 && lines[lines.size() - 2].startsWith(u"共 "_s)) lines.removeAt(lines.size() - 2);
    return lines.join(u'\n');
}

// A missing or unreadable file gives the same empty array as an empty file. A test that compares
// two files should therefore also check that one of them has contents, or two absent files would
// count as equal.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// ASSERT_TRUE may be used here because the function returns void, but it leaves just this
// function: the calling test goes on after a failed open. The bytes reach the disk when the QFile
// is closed at the end of the scope.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
// Builds the expected GBK bytes, as the books are saved in that encoding while the test sources
// hold UTF-16 literals. Each call makes a fresh encoder, so no state carries over from one text to
// the next.
QByteArray Gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}
// The CSV written, as rows of fields (the byte-order mark checked and dropped).
std::vector<QStringList> CsvRows(const QString& path) {
    // The mark is required here, so this reader does not suit a list written with --encoding gbk,
    // which starts directly with its header. Failures are EXPECTs because a function that returns
    // a value cannot use ASSERT; after one the rows read so far are still returned.
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << path.toStdString();
    const CsvReading r = ParseCsv(bytes);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    std::vector<QStringList> rows;
    for (const CsvRecord& record : r.records) rows.push_back(record.fields);
    return rows;
}

// ---- the piles ---------------------------------------------------------------------------

struct TestPile {
    // The name is kept beside the request because the expected result row, the CSV cell and the
    // record of the books take it from here.
    QString name;
    CapacityRequest request;
};

// The order of the eight texts is fixed by position: number, lr, weathering, integrity, kv, frk,
// qpr, qsir. PilesCsv reads them back by the same indices 0 to 7, so a change of order here must
// be made there too.
LayerTexts Layer(int number, const QString& lr, const QString& weathering, const QString& integrity,
                 const QString& kv, const QString& frk, const QString& qpr, const QString& qsir) {
    return {QString::number(number), lr, weathering, integrity, kv, frk, qpr, qsir};
}

// Builds a request from the texts a user would type. Mode, basis and precision are passed as
// indices, the same numbers PilesCsv uses to look up their names or writes as they are. An empty
// coefficient means the option is off.
TestPile Pile(const QString& name, SectionType section, const QString& d, const QString& c, int mode,
              int basis, int precision, std::vector<LayerTexts> layers, const QString& coefficient = {}) {
    TestPile p;
    p.name = name;
    CapacityRequest& r = p.request;
    r.section = section;
    r.sizeText1 = d;
    r.sizeText2 = section == SectionType::Round ? u"0"_s : c;  // the round pile's disabled input
    r.mode = ResistanceMode(mode);
    r.basis = InterpolationBasis(basis);
    r.precision = ResultPrecision(precision);
    r.coefficientOn = !coefficient.isEmpty();
    // With the option off the text is still filled with 1.1 and has no part in the CSV, where
    // PilesCsv leaves the coefficient cell empty. coefficientOn is what decides.
    r.coefficientText = r.coefficientOn ? coefficient : u"1.1"_s;
    r.layers = std::move(layers);
    return p;
}

// Every section (a rectangle typed short side first, a square), mode, basis and precision,
// one and nine layers, with and without the end-resistance coefficient.
std::vector<TestPile> PileTable() {
    // The table holds 30 piles: Z1, Z2, the 24 combinations P1 to P24, two rectangles and two
    // refused ones. For Z1 the side gives 800·π·1 = 2513 and the end 9000·π/4 = 7069, together
    // 9582, half of it 4791 and an end share of 74%. In Z2 the sides add up to (1200·2 +
    // 800·1.5)·π = 11310 and the end takes 9000 from the last layer, so the total is 18378.
    std::vector<TestPile> piles;
    // The main screen's default layer, specified resistances: 9582 / 4791 / 74%.
    piles.push_back(Pile(u"Z1"_s, SectionType::Round, u"1000"_s, {}, 0, 0, 2,
                         {Layer(1, u"1"_s, {}, {}, {}, {}, u"9000"_s, u"800"_s)}));
    // Two layers: 18378 / 9189 / 38%.
    piles.push_back(Pile(u"Z2"_s, SectionType::Round, u"1000"_s, {}, 0, 0, 2,
                         {Layer(1, u"2"_s, {}, {}, {}, {}, u"16000"_s, u"1200"_s),
                          Layer(2, u"1.5"_s, {}, {}, {}, {}, u"9000"_s, u"800"_s)}));
    // The index runs over 4 modes × 3 bases × 2 layer counts = 24 piles, and its remainders pick
    // the section, size, precision and coefficient. Six piles belong to each mode, a multiple of
    // three, so each mode meets each section twice.
    const SectionType sections[] = {SectionType::Round, SectionType::Elliptical, SectionType::Rectangular};
    int index = 0;
    for (int mode = 0; mode < 4; ++mode)
        for (int basis = 0; basis < 3; ++basis)
            for (int layers : {1, 9}) {
                const SectionType section = sections[index % 3];
                std::vector<LayerTexts> rows;
                for (int i = 0; i < layers; ++i) {
                    // Odd positions are 微风化 and even ones 中风化, so the nine-layer piles alternate
                    // between the two and a one-layer pile is 中风化.
                    const bool slight = i % 2 == 1;
                    const QString weathering = slight ? u"微风化"_s : u"中风化"_s;
                    // The remainder by 3 keeps the lookup inside the three grades of each list.
                    // Even positions 0, 2, 4, 6, 8 pick entries 0, 2, 1, 0, 2 and odd positions 1,
                    // 3, 5, 7 pick 1, 0, 2, 1, so a nine-layer pile uses both lists completely.
                    const QString integrity =
                        slight ? QStringList{u"完整"_s, u"较完整"_s, u"较破碎"_s}.at(i % 3)
                               : QStringList{u"较完整"_s, u"较破碎"_s, u"破碎"_s}.at(i % 3);
                    // In a nine-layer pile the values climb with depth: lr from 0.5 to 2.5, frk
                    // from 8 to 64, qpr from 9000 to 17000 and qsir from 800 to 1200. A layer
                    // taken twice or in the wrong place therefore changes the result. The texts
                    // are filled for every mode, whichever of them it reads.
                    rows.push_back(Layer(i + 1, layers == 1 ? u"1.5"_s : QString::number(0.5 + 0.25 * i),
                                         weathering, integrity, slight ? u"0.8"_s : u"0.6"_s,
                                         QString::number(8 + 7 * i), QString::number(9000 + 1000 * i),
                                         QString::number(800 + 50 * i)));
                }
                // The first condition wins: indices 1, 5, 9, 13, 17 and 21 get 1.1, and 3 and 10
                // get 1.3. Index 17 meets both conditions and gets 1.1. The other 16 piles have
                // the coefficient off.
                const QString coefficient = index % 4 == 1 ? u"1.1"_s : index % 7 == 3 ? u"1.3"_s : QString();
                // Size and precision follow the same remainder, so 800 goes with precision 0 and
                // 1200 with precision 4. The 600 is the second size of the ellipses and
                // rectangles; Pile replaces it with 0 for a round section.
                piles.push_back(Pile(u"P"_s + QString::number(index + 1), section,
                                     QString::number(800 + 100 * (index % 5)), u"600"_s, mode, basis,
                                     index % 5, std::move(rows), coefficient));
                ++index;
            }
    // The short side is typed first on purpose. The table book's test expects 1200 in the long
    // side's column and 800 in the short side's, so the sides must be put in order on the way.
    piles.push_back(Pile(u"R-swap"_s, SectionType::Rectangular, u"800"_s, u"1200"_s, 1, 0, 0,
                         {Layer(1, u"2"_s, {}, {}, {}, u"25"_s, {}, {})}));
    // Equal sides are listed as 方桩 in the exported table although the section chosen is the
    // rectangle. An input cell with that word is refused, as BadInputs shows.
    piles.push_back(Pile(u"Square"_s, SectionType::Rectangular, u"1000"_s, u"1000"_s, 1, 0, 2,
                         {Layer(1, u"2"_s, {}, {}, {}, u"45"_s, {}, {})}));
    // Refused: a layer strength out of range, and a diameter of 0.
    piles.push_back(Pile(u"Bad-frk"_s, SectionType::Round, u"1000"_s, {}, 1, 0, 2,
                         {Layer(1, u"1"_s, {}, {}, {}, u"-5"_s, {}, {})}));
    // The two refused piles must stay last. Tests take the number of computed piles as the size
    // minus 2, and read the square and the swapped rectangle from the end of the books' rows.
    piles.push_back(Pile(u"Bad-d"_s, SectionType::Round, u"0"_s, {}, 1, 0, 2,
                         {Layer(1, u"1"_s, {}, {}, {}, u"25"_s, {}, {})}));
    return piles;
}

// Sixteen columns: the first eight belong to the pile and the last eight to the layer. That split
// is why a row that continues a pile starts with eight empty cells.
const QString kHeader =
    u"pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir"_s;

// The long form, item names and indices taken in turn, pile-level cells repeated on every
// other pile and left empty on the rest.
QString PilesCsv(const std::vector<TestPile>& piles) {
    // Writes one line per layer, so a pile with nine layers takes nine lines after the shared
    // header. The position of the pile in the list decides how its cells are spelled, which lets
    // one input cover the different forms the reader accepts.
    QStringList lines{kHeader};
    for (size_t p = 0; p < piles.size(); ++p) {
        const CapacityRequest& r = piles[p].request;
        // Piles at even positions spell the choices by name, those at odd positions by index.
        // Since the expected rows come from the same requests, both spellings must lead to the
        // same results.
        const bool names = p % 2 == 0;
        auto item = [&](const QStringList& items, int i) { return names ? items[i] : QString::number(i); };
        const QStringList pileCells = {piles[p].name,
                                       item(SectionItems(), int(r.section)),
                                       r.sizeText1,
                                       r.section == SectionType::Round ? QString() : r.sizeText2,
                                       item(ModeItems(), int(r.mode)),
                                       item(BasisItems(), int(r.basis)),
                                       r.coefficientOn ? r.coefficientText : QString(),
                                       item(PrecisionItems(), int(r.precision))};
        for (size_t i = 0; i < r.layers.size(); ++i) {
            const LayerTexts& l = r.layers[i];
            // The first line of a pile carries its eight cells. Further lines repeat them when the
            // position is a multiple of 3 and otherwise leave them empty, so an empty name has to
            // mean that the line belongs to the pile above.
            QStringList cells = i == 0 || p % 3 == 0 ? pileCells : QStringList(8, QString());
            // This adds a third form: at positions 2, 4, 8 and so on, even but not a multiple of
            // 3, the further lines have the name again and the other seven cells empty. Positions
            // 1, 5, 7 keep all eight empty.
            if (i > 0 && p % 3 != 0 && p % 2 == 0) cells[0] = piles[p].name;  // the pile named again
            // Weathering and integrity are kept as names in the request, so here the index is
            // looked up from the text, the reverse of what item does. An empty text stays empty,
            // as it has no index to write.
            const auto pick = [&](const QStringList& items, const QString& text) {
                return names || text.isEmpty() ? text : QString::number(items.indexOf(text));
            };
            cells << l[0] << l[1] << pick(WeatheringItems(), l[2]) << pick(IntegrityItems(), l[3]) << l[4]
                  << l[5] << l[6] << l[7];
            lines << CsvLine(cells);
        }
    }
    return lines.join(u'\n') + u'\n';
}

// What the main screen shows after "计算": the three results, the count beyond the
// standard and the status line (the last status written, or the stop).
QStringList ScreenRow(const TestPile& pile) {
    // The expectation is computed in this process by the same core function, so the comparison
    // covers what the program adds: reading the list, ordering the rows and writing the texts. A
    // refused pile has four empty cells and the reason of the stop as its message.
    const CapacityOutcome outcome = ComputeCapacity(pile.request);
    if (!outcome.ok()) return {pile.name, {}, {}, {}, {}, outcome.stop->message};
    // The writes are replayed in order, since a later one replaces an earlier one and an
    // EmptyStatus clears what came before it. Taking the first status or ignoring the clearing
    // would give a message the window no longer shows.
    QString status;
    for (const ScreenWrite& w : outcome.writes) {
        if (w.kind == ScreenWrite::Kind::ShowStatus) status = w.text;
        if (w.kind == ScreenWrite::Kind::EmptyStatus) status.clear();
    }
    return {pile.name,
            outcome.texts.qu,
            outcome.texts.ra,
            outcome.texts.percent,
            QString::number(outcome.result.beyondStandardCount),
            status};
}

// The grid after the window replayed the writes, as the window hands it to the books.
std::vector<GridRowTexts> GridAfter(const CapacityRequest& request, const CapacityOutcome& outcome) {
    // The input columns are copied from the request first because the writes need not cover them.
    // The result columns start out empty and are filled by the replay below.
    std::vector<GridRowTexts> grid(request.layers.size());
    for (size_t r = 0; r < grid.size(); ++r)
        for (int c = 0; c < kInputColumns; ++c) grid[r][size_t(c)] = request.layers[r][size_t(c)];
    // The order of the writes matters: an EmptyResultCells replayed after the Cell writes it
    // precedes would wipe out their results. For a Cell w.row is the index of a row, while for
    // EmptyResultCells it is the number of rows to clear, counted from the top, in the result
    // columns alone.
    for (const ScreenWrite& w : outcome.writes) {
        if (w.kind == ScreenWrite::Kind::Cell) grid[size_t(w.row)][size_t(w.column)] = w.text;
        if (w.kind == ScreenWrite::Kind::EmptyResultCells)
            for (int r = 0; r < w.row; ++r)
                for (int c = kInputColumns; c < kGridColumns; ++c) grid[size_t(r)][size_t(c)].clear();
    }
    return grid;
}

// A saved book's bytes without its time lines.
QByteArray WithoutTimeLines(const QByteArray& bytes) {
    // The program stamps its own time, which a test cannot know, so both sides of a comparison
    // pass through here. A line is dropped when it begins with the GBK bytes of the label. The
    // split leaves an empty piece after the last line break, which gains a break of its own, so
    // the output is comparable just with output of this same function.
    const QByteArray time = Gbk(u"计算时间："_s);
    QByteArray out;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.startsWith(time)) out += line + '\n';
    return out;
}
// The form of a saved book: GBK, each line ended by CR LF, the last one included, and no mark at
// the start.
QByteArray SavedBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += Gbk(line) + "\r\n";
    return bytes;
}

// GoogleTest makes a new fixture for each test, so each starts with an empty temporary folder that
// is removed with it. Files named through Path cannot meet those of another test.
class CliTest : public ::testing::Test {
  protected:
    // What the tests compute in this process runs on the calling thread: no worker of the
    // pool lives on while the program is started (a fork), which ThreadSanitizer cannot
    // follow. The program itself is given ORMOLAN_THREADS only where a test sets it.
    void SetUp() override { qputenv("ORMOLAN_THREADS", "1"); }
    // Unsets the variable instead of restoring it, so a value given to the test program from
    // outside is gone after the first of these tests.
    void TearDown() override { qunsetenv("ORMOLAN_THREADS"); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Writes the input and returns its path for the command line. A second call with the same name
    // replaces the file, so a test that still needs its first input has to pass another name.
    QString Piles(const QByteArray& bytes, const QString& name = u"piles.csv"_s) {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(CliTest, VersionAndHelp) {
    const CliRun version = Cli({u"--version"_s});
    EXPECT_EQ(version.exit, 0);
    // The version macro has to expand to a string literal: it stands between two literals, which
    // the compiler joins into one UTF-16 string before the suffix is applied.
    EXPECT_EQ(version.out, u"ormolan-cli " ORMOLAN_EXPECTED_VERSION "\n"_s);
    const CliRun help = Cli({u"--help"_s});
    EXPECT_EQ(help.exit, 0);
    // In Chinese, the parser's headings too, with every command's line (report's too), the
    // input limit and the way to each command's own help.
    for (
        const QString& part :
        {u"用法：ormolan-cli compute|optimize|report|design INPUT -o FILE [选项]\n"_s,
         u"      ormolan-cli COMMAND --help（该命令读的列、选项和例子）\n"_s,
         u"  ormolan-cli compute PILES -o RESULTS.csv [--books DIR] [--project FILE.ormolan [--info FILE.json]]\n"_s,
         u"  ormolan-cli optimize RANGES -o CANDIDATES.csv [--filter MIN,MAX] [--text FILE]\n"_s,
         u"  ormolan-cli report INPUT -o FILE.pdf|FILE.docx [--piles NAME,NAME | --piles-file FILE] [--info FILE.json]\n"_s,
         u"  ormolan-cli design INPUT -o DESIGN.csv [--strata S --boreholes B] [--diameters LIST] [--step M] "
         u"[--socket-max M|Nd] [--cost concrete=W,rock=W] [--project OUT.ormolan]\n"_s,
         u"输入文件最大 128 MB"_s, u"ORMOLAN_THREADS=N 或 --threads N 设定工作线程数"_s, u"\n选项：\n"_s,
         u"  -h, --help               显示本帮助。\n"_s, u"--input-encoding <NAME>"_s})
        EXPECT_TRUE(help.out.contains(part)) << part.toStdString() << "\n" << help.out.toStdString();
}

// Each command has a help of its own: its use, every column it reads with an example, its
// options and no other command's.
TEST_F(CliTest, EachCommandHasItsOwnHelp) {
    // The expected lines come from the column table itself rather than a copy of it, so a column
    // added to the table is covered here without a change to the test.
    const CliRun compute = Cli({u"compute"_s, u"--help"_s});
    const CliRun report = Cli({u"report"_s, u"--help"_s});
    const CliRun optimize = Cli({u"optimize"_s, u"--help"_s});
    for (const CliRun* run : {&compute, &report, &optimize}) EXPECT_EQ(run->exit, 0);
    EXPECT_NE(compute.out, report.out);
    EXPECT_TRUE(compute.out.startsWith(
        u"用法：ormolan-cli compute PILES -o RESULTS.csv [--books DIR] [--project FILE.ormolan [--info FILE.json]] [选项]\n"_s));
    EXPECT_TRUE(report.out.startsWith(u"用法：ormolan-cli report INPUT -o FILE.pdf|FILE.docx"_s));
    // Every column of the pile list, on a line of its own with its example.
    for (const PileListColumnInfo& c : PileListColumnTable()) {
        // The line break and indentation tie the name to the start of a line, and the space after
        // it keeps a short name from matching a longer one, as c would match coefficient.
        const QString line = u"\n  "_s + QString::fromUtf16(c.name) + u' ';
        for (const CliRun* run : {&compute, &report}) {
            const qsizetype at = run->out.indexOf(line);
            ASSERT_GE(at, 0) << line.toStdString();
            // Cuts out the one line found: it begins after the line break at `at` and ends before
            // the next. With `at` = 10 and the next break at 50 this takes 39 characters,
            // positions 11 to 49. The checks below then cannot be met by a neighbouring line.
            const QString text = run->out.mid(at + 1, run->out.indexOf(u'\n', at + 1) - at - 1);
            EXPECT_TRUE(text.endsWith(u"例："_s + QString::fromUtf16(c.example))) << text.toStdString();
            // Compares two truth values, so the mark must be there for a required column and must
            // be missing for an optional one.
            EXPECT_EQ(text.contains(u"  必须  "_s), c.required) << text.toStdString();
        }
    }
    EXPECT_TRUE(compute.out.contains(
        u"  frk                各行        岩石单轴抗压强度 frk（MPa；按 frk 插值时必须有），例：30\n"_s))
        << compute.out.toStdString();
    EXPECT_TRUE(compute.out.contains(u"  pile,section,d,lr,frk,qsir,kind,name\n"_s));
    // The options: each command's own, none of another's.
    EXPECT_TRUE(compute.out.contains(u"--books <DIR>"_s));
    // Looking for the shorter text rules out both --piles and --piles-file, as the second begins
    // with the first.
    EXPECT_FALSE(compute.out.contains(u"--piles"_s));
    EXPECT_TRUE(report.out.contains(u"--piles-file <FILE>"_s));
    EXPECT_FALSE(report.out.contains(u"--books"_s));
    // This does not forbid --input-encoding, which has a single dash before the word encoding and
    // so does not contain the text searched for.
    EXPECT_FALSE(report.out.contains(u"--encoding"_s));
    EXPECT_TRUE(optimize.out.contains(u"  6  嵌岩深度 hr(mm)         例：1.0d,3.0d,1.0d\n"_s))
        << optimize.out.toStdString();
    EXPECT_TRUE(optimize.out.contains(u"--text <FILE>"_s));
    EXPECT_FALSE(optimize.out.contains(u"  pile "_s));
}

// Ties the program to the window: the piles go through a CSV file and a separate process on one
// side and through ComputeCapacity directly on the other. The texts must be equal, rounding and
// messages included.
TEST_F(CliTest, EveryPileRowIsWhatTheMainScreenShows) {
    const std::vector<TestPile> piles = PileTable();
    const QString input = Piles(PilesCsv(piles).toUtf8());
    const CliRun run = Cli({u"compute"_s, input, u"-o"_s, Path(u"results.csv"_s)});
    EXPECT_EQ(run.exit, 1);  // two piles are refused

    const std::vector<QStringList> rows = CsvRows(Path(u"results.csv"_s));
    ASSERT_EQ(rows.size(), piles.size() + 1);
    EXPECT_EQ(rows[0], QStringList({u"pile"_s, u"Qu"_s, u"Ra"_s, u"end_share"_s, u"beyond"_s, u"message"_s}));
    int computed = 0;
    for (size_t i = 0; i < piles.size(); ++i) {
        EXPECT_EQ(rows[i + 1], ScreenRow(piles[i])) << piles[i].name.toStdString();
        // A computed pile is known by its Qu cell, which is empty when the pile was refused. The
        // count is used again for the conclusion expected on stderr.
        computed += !rows[i + 1][1].isEmpty();
    }
    // The comparison above would also hold if both sides refused the piles, so a lower bound is
    // needed: the 24 combinations alone reach it.
    EXPECT_GE(computed, 24);  // the table really computes
    // Known results of the window.
    EXPECT_EQ(rows[1], QStringList({u"Z1"_s, u"9582"_s, u"4791"_s, u"74%"_s, u"1"_s, {}}));
    EXPECT_EQ(rows[2].mid(1, 3), QStringList({u"18378"_s, u"9189"_s, u"38%"_s}));
    EXPECT_EQ(rows[rows.size() - 1], QStringList({u"Bad-d"_s, {}, {}, {}, {}, u"桩身直径数据有错"_s}));

    // Each refusal on stderr with the line of its pile.
    const QStringList lines = PilesCsv(piles).split(u'\n');
    const auto badD =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(u"Bad-d,"_s); }) -
        lines.begin();
    ASSERT_GT(badD, 0);
    EXPECT_TRUE(WithoutConclusion(run.err).endsWith(input + u':' + QString::number(badD + 1) +
                                                    u": 桩Bad-d 桩身直径数据有错\n"_s))
        << run.err.toStdString();
    // Two refusals and the conclusion, one line break each. A warning added for one of the piles
    // would change this count.
    EXPECT_EQ(run.err.count(u'\n'), 3) << run.err.toStdString();
    // Then the conclusion of the computed piles: none checked, those of hand values beyond the
    // standard.
    int beyond = 0;
    // The comparison is a truth value added as 0 or 1. Refused piles have an empty cell here and
    // are left out, as are computed piles with a count of 0.
    for (size_t i = 1; i < rows.size(); ++i) beyond += !rows[i][4].isEmpty() && rows[i][4] != u"0"_s;
    // The same number stands twice in the conclusion: no pile of the table has a load, so all that
    // were computed are also unchecked.
    const QString n = QString::number(computed);
    EXPECT_TRUE(run.err.endsWith(u"共 "_s + n + u" 根桩：满足 0 根，不满足 0 根，未验算 "_s + n +
                                 u" 根；超规 "_s + QString::number(beyond) + u" 根\n"_s))
        << run.err.toStdString();
}

// --project: a project of the computed piles under their names, whose books are the books
// the same run wrote; opened again as input, it gives the same names and books.
TEST_F(CliTest, AProjectOfTheComputedPilesKeepsTheirNames) {
    const std::vector<TestPile> piles = PileTable();
    const QString input = Piles(PilesCsv(piles).toUtf8());
    const CliRun run = Cli({u"compute"_s, input, u"-o"_s, Path(u"results.csv"_s), u"--books"_s,
                            Path(u"books"_s), u"--project"_s, Path(u"piles.ormolan"_s)});
    EXPECT_EQ(run.exit, 1);  // two piles refused
    const ProjectReading reading = ReadProjectFile(Path(u"piles.ormolan"_s));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    // The refused piles do not enter the project: of the 30 piles of the table 28 remain. The
    // names at both ends, checked next, show that the order is kept and that the names are not
    // replaced by numbers.
    ASSERT_EQ(reading.document->piles.size(), piles.size() - 2);
    EXPECT_EQ(reading.document->piles[0].name, u"Z1"_s);
    EXPECT_EQ(reading.document->piles.back().name, u"Square"_s);
    // Time lines are left in this comparison on purpose. The books rebuilt from the project must
    // carry the time the run stamped on the files, so the two outputs have to share one time text.
    EXPECT_EQ(FileBytes(Path(u"books/"_s + QString::fromUtf16(kTableBookFileName))),
              SavedBytes(reading.books.table));
    EXPECT_EQ(FileBytes(Path(u"books/"_s + QString::fromUtf16(kTextBookFileName))),
              SavedBytes(reading.books.text));

    // Exit 0 this time, as the piles that were refused are not in the project. With the header the
    // result has 28 + 1 = 29 rows, one fewer than the table has piles.
    const CliRun again = Cli({u"compute"_s, Path(u"piles.ormolan"_s), u"-o"_s, Path(u"again.csv"_s)});
    EXPECT_EQ(again.exit, 0) << again.err.toStdString();
    const std::vector<QStringList> rows = CsvRows(Path(u"again.csv"_s));
    ASSERT_EQ(rows.size(), piles.size() - 1);
    EXPECT_EQ(rows[1][0], u"Z1"_s);
    EXPECT_EQ(rows.back()[0], u"Square"_s);
}

TEST_F(CliTest, BooksAreTheWindowsSavedBooks) {
    const std::vector<TestPile> piles = PileTable();
    const QString input = Piles(PilesCsv(piles).toUtf8());
    const CliRun run =
        Cli({u"compute"_s, input, u"-o"_s, Path(u"results.csv"_s), u"--books"_s, Path(u"books"_s)});
    EXPECT_EQ(run.exit, 1);

    // The window: a compute per pile, each success entering the books in order under the name
    // of its pile column.
    CalculationBookLines state;
    // References into the state, so the lists grow as AddPileToBooks works on it and can be used
    // under short names after the loop. They must not outlive the state.
    QStringList &table = state.table, &text = state.text;
    QStringList names;
    for (const TestPile& pile : piles) {
        const CapacityOutcome outcome = ComputeCapacity(pile.request);
        if (!outcome.ok()) continue;
        names << pile.name;
        // The record takes the grid as it is after the calculation, not just the typed cells,
        // because the books print result columns too. The name is set separately since the request
        // has none.
        PileRecord record = MakePileRecord(pile.request, outcome.result, GridAfter(pile.request, outcome));
        record.name = pile.name;
        AddPileToBooks(state, record, u"计算时间：2026/12/22 09:05:07"_s);
    }
    const QByteArray savedTable = FileBytes(Path(u"books/"_s + QString::fromUtf16(kTableBookFileName)));
    const QByteArray savedText = FileBytes(Path(u"books/"_s + QString::fromUtf16(kTextBookFileName)));
    ASSERT_FALSE(savedTable.isEmpty());
    ASSERT_FALSE(savedText.isEmpty());
    // The text book is compared as bytes, so a change of padding, encoding or line ending fails
    // here even when the numbers agree.
    EXPECT_EQ(WithoutTimeLines(savedTable), WithoutTimeLines(SavedBytes(table)));
    EXPECT_EQ(WithoutTimeLines(savedText), WithoutTimeLines(SavedBytes(text)));
    // WithoutTimeLines would hide a repeated stamp, so the number of time lines is checked by
    // itself: one for the whole book, not one for each of the 28 piles.
    EXPECT_EQ(savedTable.count(Gbk(u"计算时间："_s)), 1);
    EXPECT_EQ(savedText.count(Gbk(u"计算时间："_s)), 1);
    // The first pile's row, as the books' own tests know it.
    EXPECT_TRUE(savedTable.contains(Gbk(
        u"   Z1       圆  桩     1000        -         -         -       0.79      3.14      1.00       2513      26%       7069      74%       9582      4791     超规   \r\n"_s)));
    EXPECT_EQ(state.pileCount, int(piles.size()) - 2);

    // "导出CSV" of the table book: one row per pile with the values of its row, as a
    // spreadsheet's cells.
    ASSERT_TRUE(WriteTableBookCsv(Path(u"table.csv"_s), table).ok());
    const std::vector<QStringList> rows = CsvRows(Path(u"table.csv"_s));
    // One row for the header and one for each pile counted by the state, 29 in all.
    ASSERT_EQ(rows.size(), size_t(state.pileCount) + 1);
    EXPECT_EQ(rows[0].join(u','),
              u"基桩编号,桩身截面类型,桩身直径d(mm),椭圆直段c(mm),矩形长边a(mm),矩形短边b(mm),"
              u"桩身面积Ap(m^2),桩身周长μr(m),嵌岩深度hr(m),极限侧阻Qsr(kN),极限侧阻占百分比(%),"
              u"极限端阻Qpr(kN),极限端阻占百分比(%),嵌岩阻力Qrk(kN),桩承载力Ra(kN),计算结果合规判定"_s);
    // The book's row for the same pile shows what the export changes: the dashes for sizes a round
    // pile lacks become empty cells, the percent signs go, and the padded section name is closed
    // up to 圆桩. The shares are 2513 / 9582 = 26% and 7069 / 9582 = 74%.
    EXPECT_EQ(rows[1], QStringList({u"Z1"_s,
                                    u"圆桩"_s,
                                    u"1000"_s,
                                    {},
                                    {},
                                    {},
                                    u"0.79"_s,
                                    u"3.14"_s,
                                    u"1.00"_s,
                                    u"2513"_s,
                                    u"26"_s,
                                    u"7069"_s,
                                    u"74"_s,
                                    u"9582"_s,
                                    u"4791"_s,
                                    u"超规"_s}));
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), 16) << rows[i].join(u'|').toStdString();
        EXPECT_EQ(rows[i][0], names[qsizetype(i) - 1]);
        // Each cell is found in the book's row (which pads the section name).
        const QString bookRow = table[4 + qsizetype(i)];
        for (const QString& cell : rows[i])
            EXPECT_TRUE(QString(bookRow).remove(u"  桩"_s).contains(QString(cell).remove(u'桩')));
    }
    // Counted from the end: the refused piles are not in the book, so Square is last and R-swap is
    // just before it.
    const QStringList& square = rows[rows.size() - 1];
    EXPECT_EQ(square.mid(1, 5), QStringList({u"方桩"_s, {}, {}, u"1000"_s, u"1000"_s}));
    const QStringList& swapped = rows[rows.size() - 2];
    EXPECT_EQ(swapped.mid(1, 5), QStringList({u"矩形桩"_s, {}, {}, u"1200"_s, u"800"_s}));
}

TEST_F(CliTest, BadInputs) {
    // A sound pile placed after the faulty one in many cases. Its row must still come out, which
    // shows that a refused pile does not stop the ones behind it.
    const QByteArray good = "Z9,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n";
    const QStringList goodRow = {u"Z9"_s, u"9582"_s, u"4791"_s, u"74%"_s, u"1"_s, {}};
    QByteArray tenLayers = kHeader.toUtf8() + "\nT,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n";
    for (int i = 2; i <= 10; ++i) tenLayers += ",,,,,,,," + QByteArray::number(i) + ",1,,,,,9000,800\n";
    const QByteArray header = kHeader.toUtf8() + '\n';
    struct Case {
        const char* what;
        QByteArray bytes;
        // The codes split the faults in two. With 1 a pile was refused but the list was written,
        // its reason in the message column; with 2 the input as a whole could not be used and no
        // file is made. A run in which no pile was refused gives 0.
        int exit;
        QString err;                    // "PILES" stands for the input's path
        std::vector<QStringList> rows;  // the results after the header; none: no file written
    };
    // Shared by the line on stderr and the message cell, which must carry the same words; stderr
    // adds the path, the line and the pile before them.
    const QString sectionError = u"section 列的“方桩”不是可选的项（圆桩、椭圆桩、矩形桩，或序号 0～2）"_s;
    // The picture is given with its length of 16 because it contains zero bytes, where a plain
    // literal would end after eight. An unquoted 1,000 turns 16 cells into 17 and is caught as too
    // many cells, so the shifted values are not computed. A header without piles is accepted and
    // gives a list of just the header.
    const Case cases[] = {
        {"unknown section name",
         header + "Z1,方桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n" + good,
         1,
         u"PILES:2: 桩Z1 "_s + sectionError,
         {{u"Z1"_s, {}, {}, {}, {}, sectionError}, goodRow}},
        {"a required column missing",
         "pile,section,d,c,mode,basis,coefficient,precision,layer,weathering,integrity,kv,frk,qpr,qsir\n",
         2,
         u"PILES:1: 表头缺少列：lr（必须有的列为 pile,section,d,lr，其余的列可以没有）"_s,
         {}},
        // The columns a pile's mode and basis read are its own to need: a pile interpolating by
        // frk needs that column, a pile of hand values the qpr and qsir columns.
        {"a column the pile's basis reads missing",
         "pile,section,d,mode,lr,qpr,qsir\nZ1,圆桩,1000,程序自动插值,1,9000,800\n"
         "Z9,圆桩,1000,人工指定,1,9000,800\n",
         1,
         u"PILES:2: 桩Z1 表头缺少本桩所需的列：frk（侧阻端阻取值“程序自动插值”，插值依据“岩石单轴极限抗压强度”）"_s,
         {{u"Z1"_s,
           {},
           {},
           {},
           {},
           u"表头缺少本桩所需的列：frk（侧阻端阻取值“程序自动插值”，插值依据“岩石单轴极限抗压强度”）"_s},
          goodRow}},
        {"the hand values' columns missing",
         "pile,section,d,mode,lr,frk\nZ9,圆桩,1000,人工指定,1,30\n",
         1,
         u"PILES:2: 桩Z9 表头缺少本桩所需的列：qpr, qsir（侧阻端阻取值“人工指定”）"_s,
         {{u"Z9"_s, {}, {}, {}, {}, u"表头缺少本桩所需的列：qpr, qsir（侧阻端阻取值“人工指定”）"_s}}},
        // Only what the pile needs: every other column is its default, as the main screen starts.
        {"the fewest columns",
         "pile,section,d,lr,qpr,qsir,mode\nZ9,圆桩,1000,1,9000,800,0\n",
         0,
         {},
         {goodRow}},

        {"10 layers",
         tenLayers + good,
         1,
         u"PILES:11: 桩T 嵌岩段岩层数超过 9 层"_s,
         {{u"T"_s, {}, {}, {}, {}, u"嵌岩段岩层数超过 9 层"_s}, goodRow}},
        {"a non-number",
         header + "Z1,圆桩,1000,,人工指定,,,个位取整,1,1.5m,,,,,9000,800\n" + good,
         1,
         u"PILES:2: 桩Z1 lr 列的“1.5m”不是数值"_s,
         {{u"Z1"_s, {}, {}, {}, {}, u"lr 列的“1.5m”不是数值"_s}, goodRow}},
        {"an empty file", "", 2, u"PILES: 文件为空：没有表头，也没有桩"_s, {}},
        {"not CSV: a picture",
         QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         2,
         u"PILES: 不是 CSV 文本文件（含有二进制数据）"_s,
         {}},
        {"not CSV: JSON, which is read as a project file",
         "{\"piles\": []}\n",
         2,
         u"无法打开文件 PILES：这不是 Ormolan 项目文件"_s,
         {}},
        {"GBK input",
         Gbk(u"pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,"
             u"qsir\r\n"
             u"Z9,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\r\n"_s),
         0,
         {},
         {goodRow}},
        {"BOM and CR LF",
         "\xEF\xBB\xBF" + header.chopped(1) + "\r\n" + good.chopped(1) + "\r\n",
         0,
         {},
         {goodRow}},
        {"LF", header + good, 0, {}, {goodRow}},
        {"quoted comma in a name",
         header + "\"Z,9\",圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n",
         0,
         {},
         {{u"Z,9"_s, u"9582"_s, u"4791"_s, u"74%"_s, u"1"_s, {}}}},
        {"unquoted comma in a number",
         header + "Z1,圆桩,1,000,,人工指定,,,个位取整,1,1,,,,,9000,800\n" + good,
         1,
         u"PILES:2: 桩Z1 单元格多于表头的列（含逗号的文字须加引号）"_s,
         {{u"Z1"_s, {}, {}, {}, {}, u"单元格多于表头的列（含逗号的文字须加引号）"_s}, goodRow}},
        {"unclosed quote", header + "\"Z1,圆桩\n", 2, u"PILES:2: 引号没有闭合"_s, {}},
        {"a pile-level cell that changes inside a pile",
         header + "Z1,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\nZ1,,1200,,,,,,2,1,,,,,9000,800\n" +
             good,
         1,
         u"PILES:3: 桩Z1 d 列与本桩第一行（第 2 行）不同"_s,
         {{u"Z1"_s, {}, {}, {}, {}, u"d 列与本桩第一行（第 2 行）不同"_s}, goodRow}},
        {"header only", header, 0, {}, std::vector<QStringList>{}},
        {"columns in another order and a column of notes",
         "note,qsir,qpr,frk,kv,integrity,weathering,lr,layer,precision,coefficient,basis,mode,c,d,section,"
         "pile\n"
         "x,800,9000,,,,,1,1,个位取整,,,人工指定,,1000,圆桩,Z9\n",
         0,
         {},
         {goodRow}},
        {"a layer number out of place",
         header + "Z1,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n,,,,,,,,3,1,,,,,9000,800\n" + good,
         1,
         u"PILES:3: 桩Z1 layer 列应为 2（本桩第 2 层），而不是“3”"_s,
         {{u"Z1"_s, {}, {}, {}, {}, u"layer 列应为 2（本桩第 2 层），而不是“3”"_s}, goodRow}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh names for each case: a results file left by an earlier case could otherwise pass
        // for this one's, or break the check that nothing was written.
        const QString input = Piles(c.bytes, u"piles"_s + QString::number(++n) + u".csv"_s);
        const QString output = Path(u"results"_s + QString::number(n) + u".csv"_s);
        const CliRun run = Cli({u"compute"_s, input, u"-o"_s, output});
        EXPECT_EQ(run.exit, c.exit);
        // The text is copied before the replacement because the case is constant and replace works
        // in place. Without an expected message stderr must be empty apart from the conclusion.
        EXPECT_EQ(WithoutConclusion(run.err),
                  c.err.isEmpty() ? QString() : QString(c.err).replace(u"PILES"_s, input) + u'\n');
        // The rows are not looked at after an exit of 2, since there is no file to read them from.
        if (c.exit == 2) {
            EXPECT_FALSE(QFile::exists(output));
            continue;
        }
        std::vector<QStringList> expected{
            {u"pile"_s, u"Qu"_s, u"Ra"_s, u"end_share"_s, u"beyond"_s, u"message"_s}};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(CsvRows(output), expected);
    }
}

// A column the list lacks is what the main screen starts with: without c an ellipse has the
// straight length the section rule sets (500) and a rectangle its short side (1000).
TEST_F(CliTest, AMissingOptionalColumnIsTheMainScreensStartValue) {
    // Both calls use the same two files. That works because the rows are read into memory before
    // the next call overwrites them. The lambda also demands exit 0, so a refused pile cannot slip
    // through as an equal pair of messages.
    const auto rows = [&](const QByteArray& csv) {
        const QString input = Piles(csv, u"sections.csv"_s);
        EXPECT_EQ(Cli({u"compute"_s, input, u"-o"_s, Path(u"sections-out.csv"_s)}).exit, 0);
        return CsvRows(Path(u"sections-out.csv"_s));
    };
    const std::vector<QStringList> shortest =
        rows("pile,section,d,lr,frk\nE1,椭圆桩,1000,1,30\nR1,矩形桩,1200,1,30\n");
    const std::vector<QStringList> full =
        rows(kHeader.toUtf8() +
             "\nE1,椭圆桩,1000,500,程序自动插值,岩石单轴极限抗压强度,,个位取整,1,1,,,,30,,\n"
             "R1,矩形桩,1200,1000,程序自动插值,岩石单轴极限抗压强度,,个位取整,1,1,,,,30,,\n");
    // The full list writes out what the short one leaves to the defaults: mode, basis, precision,
    // layer number and c with 500 for the ellipse and 1000 for the rectangle. Equal rows mean
    // equal defaults.
    EXPECT_EQ(shortest, full);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_FALSE(full[1][1].isEmpty());
}

TEST_F(CliTest, UsageErrorsAndUnwritableFilesWriteNothing) {
    const QString input = Piles(kHeader.toUtf8() + "\nZ1,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n");
    const QString output = Path(u"out.csv"_s);
    struct Case {
        QStringList args;
        QString errStart;
    };
    // The order of the checks shows in the messages: several cases have a fault in the options
    // while the input is sound, and they must stop before anything is computed or written. Where
    // the parent path is a file, the message names that file even when the output would lie deeper
    // below it.
    const Case cases[] = {
        {{}, u"ormolan-cli：应给出一个命令和一个输入文件\n用 ormolan-cli --help 查看用法。\n"_s},
        {{u"draw"_s, input, u"-o"_s, output},
         u"ormolan-cli：未知的命令“draw”（命令有 compute、optimize、report、design）\n"_s},
        {{u"compute"_s, input}, u"ormolan-cli：缺少 -o FILE（要写出的文件）\n"_s},
        {{u"compute"_s, input, u"-o"_s, output, u"--encoding"_s, u"latin1"_s},
         u"ormolan-cli：--encoding 应为 utf-8 或 gbk\n"_s},
        {{u"compute"_s, input, u"-o"_s, output, u"--input-encoding"_s, u"big5"_s},
         u"ormolan-cli：--input-encoding 应为 utf8 或 gbk\n"_s},
        {{u"compute"_s, input, u"-o"_s, output, u"--colour"_s}, u"ormolan-cli：未知的选项“colour”。\n"_s},
        {{u"compute"_s, input, u"--threads"_s}, u"ormolan-cli：选项“--threads”之后缺少值。\n"_s},
        {{u"compute"_s, input, u"-o"_s, output, u"--threads"_s, u"0"_s},
         u"ormolan-cli：--threads 应为正整数\n"_s},
        {{u"compute"_s, input, u"-o"_s, output, u"--text"_s, Path(u"t.txt"_s)},
         u"ormolan-cli：--text 只用于 optimize 命令\n"_s},
        {{u"optimize"_s, input, u"-o"_s, output, u"--books"_s, dir_.path()},
         u"ormolan-cli：--books 只用于 compute 命令\n"_s},
        {{u"compute"_s, Path(u"missing.csv"_s), u"-o"_s, output},
         Path(u"missing.csv"_s) + u": 无法读取文件：文件不存在\n"_s},
        {{u"compute"_s, dir_.path(), u"-o"_s, output}, dir_.path() + u": 无法读取文件：这不是一个文件\n"_s},
        {{u"compute"_s, input, u"-o"_s, dir_.path()},
         u"无法保存文件 "_s + dir_.path() + u"：是一个文件夹\n"_s},
        // A parent that is a file, or missing, is named as such.
        {{u"compute"_s, input, u"-o"_s, input + u"/out.csv"_s},
         u"无法保存文件 "_s + input + u"/out.csv：“"_s + input + u"”是一个文件，不是文件夹\n"_s},
        {{u"compute"_s, input, u"-o"_s, input + u"/deeper/out.csv"_s},
         u"无法保存文件 "_s + input + u"/deeper/out.csv：“"_s + input + u"”是一个文件，不是文件夹\n"_s},
        {{u"compute"_s, input, u"-o"_s, Path(u"none/out.csv"_s)},
         u"无法保存文件 "_s + Path(u"none/out.csv"_s) + u"：文件夹不存在\n"_s},
        {{u"compute"_s, input, u"-o"_s, output, u"--books"_s, input + u"/books"_s},
         u"无法创建文件夹 "_s + input + u"/books：“"_s + input + u"”是一个文件，不是文件夹\n"_s},
    };
    // Just the beginning of stderr is compared, because further lines such as the hint at --help
    // may follow. All cases share the exit code 2 and the rule that out.csv must not appear.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exit, 2);
        EXPECT_TRUE(run.err.startsWith(c.errStart)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
    // A message that cannot be written in GBK: refused with the row and the character.
    const QString emoji =
        Piles(kHeader.toUtf8() + "\nZ1,圆😀,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n", u"emoji.csv"_s);
    // The unknown section is a refusal whose message quotes the cell, so the character gets from
    // the input into the message column. GBK has no form for it, and the run stops instead of
    // writing a substitute. Row 2 is the pile's row below the header.
    const CliRun gbk = Cli({u"compute"_s, emoji, u"-o"_s, output, u"--encoding"_s, u"gbk"_s});
    EXPECT_EQ(gbk.exit, 2);
    EXPECT_TRUE(gbk.err.endsWith(u"无法保存文件 "_s + output + u"：第 2 行的“😀”无法用 GBK 编码写出\n"_s))
        << gbk.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
    // The same file in UTF-8 is fine, and GBK output of GBK texts too.
    EXPECT_EQ(Cli({u"compute"_s, emoji, u"-o"_s, output}).exit, 1);
    // This reuses the default file name and so replaces the first input, which is not needed any
    // more.
    const QString gbkInput =
        Piles(kHeader.toUtf8() + "\nZ1,椭圆桩,1000,500,人工指定,,,个位取整,1,1,,,,,9000,800\n");
    EXPECT_EQ(Cli({u"compute"_s, gbkInput, u"-o"_s, Path(u"gbk.csv"_s), u"--encoding"_s, u"gbk"_s}).exit, 0);
    // GBK output has no byte-order mark and ends its lines with CR LF, so the bytes are checked
    // directly and not through CsvRows.
    EXPECT_TRUE(FileBytes(Path(u"gbk.csv"_s)).startsWith("pile,Qu,Ra,end_share,beyond,message\r\nZ1,"));
}

// ---- optimization ------------------------------------------------------------------------

TEST_F(CliTest, OptimizeWritesTheScreensListAndItsTableFile) {
    // The example file has to hold the same ranges as RangeGridDefaults, since the list expected
    // below is enumerated from those defaults. Changing one without the other breaks this test.
    const QString ranges = QStringLiteral(ORMOLAN_EXAMPLES "/ranges.csv");
    const CliRun run = Cli({u"optimize"_s, ranges, u"-o"_s, Path(u"all.csv"_s)});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, u"计算完成，桩数：144 根\n"_s);

    // The screen with its default ranges on a window as it starts.
    EnumerationResult result = EnumerateCandidates(
        *ReadOptimizationRanges(RangeTextsOf(RangeGridDefaults())).ranges, StartMainScreenSettings());
    // FinishEnumeration puts the enumerated candidates into the models as the screen does. The
    // full model then serves as the expected list, as the source of the CSV to compare with and as
    // the input of the filter.
    CandidateTableModel full, filtered;
    SortState sort;
    FinishEnumeration(result, full, filtered, sort);
    const std::vector<QStringList> rows = CsvRows(Path(u"all.csv"_s));
    ASSERT_EQ(rows.size(), size_t(full.rowCount()) + 1);
    EXPECT_EQ(rows[0].join(u','),
              u"桩编号,截面类型,d|a(mm),c|b(mm),Ra(kN),hr(m),frk(MPa),Qsr(kN),侧阻占比,Qpr(kN),"
              u"端阻占比,Qrk(kN),备注"_s);
    // ASSERT stops at the first different cell and prints its row and column, where EXPECT could
    // report a shifted list over 144 rows and all columns.
    for (int r = 0; r < full.rowCount(); ++r)
        for (int c = 0; c < kCandidateColumns; ++c)
            ASSERT_EQ(rows[size_t(r) + 1][c], full.text(r, c)) << r << "," << c;
    // Byte for byte what the screen's "导出CSV" writes, in either encoding.
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gbk}) {
        const QString cli = Path(u"cli.csv"_s), screen = Path(u"screen.csv"_s);
        // No option is passed for UTF-8, so the first pass also shows that it is the default.
        const QStringList extra =
            encoding == TextEncoding::Gbk ? QStringList{u"--encoding"_s, u"gbk"_s} : QStringList{};
        ASSERT_EQ(Cli(QStringList{u"optimize"_s, ranges, u"-o"_s, cli} + extra).exit, 0);
        ASSERT_TRUE(WriteCandidateListCsv(screen, full, encoding).ok());
        EXPECT_EQ(FileBytes(cli), FileBytes(screen));
    }

    // Filtered as "筛选" does with the Ra window 10000..11000: the second candidate only,
    // whose Ra the main screen shows as 10681.
    const CliRun filteredRun = Cli({u"optimize"_s, ranges, u"-o"_s, Path(u"kept.csv"_s), u"--filter"_s,
                                    u"10000,11000"_s, u"--text"_s, Path(u"kept.txt"_s)});
    EXPECT_EQ(filteredRun.exit, 0);
    EXPECT_EQ(filteredRun.err, u"计算完成，桩数：144 根\n筛选完成，桩数：1 根\n"_s);
    // The candidate keeps the number ZH-002 it had in the full list of 144. Its row adds up: 4608
    // + 16755 = 21363, and half of that is the Ra shown as 10681, which lies between 10000 and
    // 11000.
    const std::vector<QStringList> kept = CsvRows(Path(u"kept.csv"_s));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].join(u','), u"ZH-002,圆  桩,1000,-,10681,1.00,40.00,4608,22%,16755,78%,21363,"_s);

    // The same filter in this process. The text file holds the filtered candidates, not the full
    // list, and its time line is taken out of both sides as the program stamps its own.
    FilterCandidateList(full, u"10000"_s, u"11000"_s, filtered, sort);
    const QStringList lines = CandidateFileLines(filtered, CandidateFileKind::FilteredCandidates,
                                                 u"计算时间：2026/12/22 09:05:07"_s);
    EXPECT_EQ(WithoutTimeLines(FileBytes(Path(u"kept.txt"_s))), WithoutTimeLines(SavedBytes(lines)));
}

TEST_F(CliTest, OptimizeRefusesBadRanges) {
    const QByteArray header = "option,min,max,step\n";
    QByteArray rows;
    const RangeGridTexts grid = RangeGridDefaults();
    // Writes options 0 to 6 and leaves out 7, the rock strength. The first case uses the rows as
    // they are to show the missing option; others add a seventh line, sound or faulty, as they
    // need.
    for (std::size_t r = 0; r < 7; ++r)
        rows += CsvLine({QString::number(r), grid[r][1], grid[r][2], grid[r][3]}).toUtf8() + '\n';
    struct Case {
        QByteArray bytes;
        QStringList extra;
        QString err;
    };
    const Case cases[] = {
        {header + rows, {}, u"RANGES: 缺少优化项：岩石强度 frk(MPa)"_s},
        {header + rows + "7,35,abc,5\n", {}, u"RANGES: "_s + NotANumberMessage(u"abc"_s)},
        {header + rows + "8,1,2,3\n", {}, u"RANGES:9: “8”不是优化项（应为优化项的名称或序号 0～7）"_s},
        {"min,max\n", {}, u"RANGES:1: 表头应为 option,min,max,step"_s},
        {header + rows + "7,35,40,5\n",
         {u"--filter"_s, u"10000"_s},
         u"--filter 应为 MIN,MAX（Ra 的下限和上限，kN）"_s},
        {header + rows + "7,35,40,5\n",
         {u"--filter"_s, u"x,11000"_s},
         u"计算完成，桩数：144 根\n--filter: "_s},
        {header + "0,1,4,1\n1,1,100000,1\n2,1,2000,1\n3,2000,3000,500\n4,1000,2000,500\n5,1000,2000,500\n"
                  "6,1.0d,3.0d,1.0d\n7,35,40,5\n",
         {},
         u"RANGES: "_s + TooManyCandidatesMessage(
                             CountCandidates(*ReadOptimizationRanges({{{u"1"_s, u"4"_s, u"1"_s},
                                                                       {u"1"_s, u"100000"_s, u"1"_s},
                                                                       {u"1"_s, u"2000"_s, u"1"_s},
                                                                       {u"2000"_s, u"3000"_s, u"500"_s},
                                                                       {u"1000"_s, u"2000"_s, u"500"_s},
                                                                       {u"1000"_s, u"2000"_s, u"500"_s},
                                                                       {u"1.0d"_s, u"3.0d"_s, u"1.0d"_s},
                                                                       {u"35"_s, u"40"_s, u"5"_s}}})
                                                  .ranges))},
    };
    // Numbers the files so that the check for a missing output is not disturbed by another case.
    int n = 0;
    for (const Case& c : cases) {
        const QString input = Piles(c.bytes, u"ranges"_s + QString::number(++n) + u".csv"_s);
        const QString output = Path(u"c"_s + QString::number(n) + u".csv"_s);
        const CliRun run = Cli(QStringList{u"optimize"_s, input, u"-o"_s, output} + c.extra);
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(run.exit, 2);
        EXPECT_TRUE(run.err.startsWith(QString(c.err).replace(u"RANGES"_s, input))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}

// ---- project files -----------------------------------------------------------------------

TEST_F(CliTest, ComputeReadsTheBooksOfAProjectFile) {
    // The window's books after "计算" of every pile of the table it accepts, a minute apart.
    ormolan::testing::DirectBooks books;
    std::vector<TestPile> piles;
    for (const TestPile& pile : PileTable()) {
        // Refused piles are skipped, as the window would not add them to its books. The project
        // then computes without a refusal and the run below ends with 0.
        if (!ComputeCapacity(pile.request).ok()) continue;
        // The size is read before the pile is added, so the minutes run from 10 for the first pile
        // to 37 for the 28th, and each pile has a time of its own.
        books.Compute(pile.request,
                      u"计算时间：2026/12/22 9:"_s + QString::number(10 + piles.size()) + u":05"_s);
        // A pile computed without a name is listed by its place in the project, ZH1, ZH2 and so
        // on, so the table's own names are replaced by these for the comparison.
        piles.push_back({u"ZH"_s + QString::number(piles.size() + 1), pile.request});
    }
    ASSERT_GT(piles.size(), 20u);
    const QString project = Path(u"工程一.ormolan"_s);
    ASSERT_TRUE(WriteProjectFile(project, books.document).ok());

    const CliRun run =
        Cli({u"compute"_s, project, u"-o"_s, Path(u"results.csv"_s), u"--books"_s, Path(u"books"_s)});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(WithoutConclusion(run.err), QString());
    const std::vector<QStringList> rows = CsvRows(Path(u"results.csv"_s));
    ASSERT_EQ(rows.size(), piles.size() + 1);
    for (size_t i = 0; i < piles.size(); ++i) EXPECT_EQ(rows[i + 1], ScreenRow(piles[i]));
    EXPECT_EQ(rows[1], QStringList({u"ZH1"_s, u"9582"_s, u"4791"_s, u"74%"_s, u"1"_s, {}}));
    // The books are the project's own, their time lines included.
    EXPECT_EQ(FileBytes(Path(u"books/"_s + QString::fromUtf16(kTableBookFileName))), SavedBytes(books.table));
    EXPECT_EQ(FileBytes(Path(u"books/"_s + QString::fromUtf16(kTextBookFileName))), SavedBytes(books.text));
    // The book shows the time of the last pile. With 28 piles that is minute 9 + 28 = 37, the same
    // as 10 plus the last index 27. The time comes from the project and not from the clock of this
    // run.
    EXPECT_TRUE(
        SavedBytes(books.table)
            .contains(Gbk(u"计算时间：2026/12/22 9:"_s + QString::number(9 + piles.size()) + u":05"_s)));

    // Under another name a project file is known by its text, a JSON object.
    ASSERT_TRUE(QFile::copy(project, Path(u"job.txt"_s)));
    EXPECT_EQ(Cli({u"compute"_s, Path(u"job.txt"_s), u"-o"_s, Path(u"again.csv"_s)}).exit, 0);
    EXPECT_EQ(FileBytes(Path(u"again.csv"_s)), FileBytes(Path(u"results.csv"_s)));

    // A project without piles: an empty list, and no books.
    ASSERT_TRUE(WriteProjectFile(Path(u"empty.ormolan"_s), ProjectDocument{}).ok());
    const CliRun empty = Cli({u"compute"_s, Path(u"empty.ormolan"_s), u"-o"_s, Path(u"none.csv"_s),
                              u"--books"_s, Path(u"none"_s)});
    // Nothing to compute is not an error: the list is written with just its header, the reason for
    // the absent books is said on stderr, and the code stays 0.
    EXPECT_EQ(empty.exit, 0);
    EXPECT_EQ(empty.err, u"没有算出的桩，计算书未写出\n"_s);
    EXPECT_EQ(CsvRows(Path(u"none.csv"_s)), std::vector<QStringList>{PileResultColumns()});
    EXPECT_TRUE(QDir(Path(u"none"_s)).isEmpty());
}

namespace {

// The optimization screen after "计算" and, with a window, "筛选", for the main screen
// `request` holds: its list as the CSV rows.
std::vector<QStringList> ScreenCandidates(const RangeTexts& ranges, const CapacityRequest& request,
                                          const QString& raMin = {}, const QString& raMax = {}) {
    // Just the first layer goes into the settings, next to the coefficient and the precision.
    // Other layers of the request are dropped, which is what the program has to do with the same
    // project.
    MainScreenSettings settings;
    settings.row0 = request.layers.front();
    settings.coefficientOn = request.coefficientOn;
    settings.coefficientText = request.coefficientText;
    settings.precision = request.precision;
    EnumerationResult result = EnumerateCandidates(*ReadOptimizationRanges(ranges).ranges, settings);
    CandidateTableModel full, filtered;
    SortState sort;
    FinishEnumeration(result, full, filtered, sort);
    // The lower limit alone decides whether to filter. Passing "0" for both therefore still runs
    // the filter, while leaving both out skips it and lists the full model.
    const bool filter = !raMin.isEmpty();
    if (filter) {
        // Checks that the filter really ran. If the limits had been refused, the rows below would
        // be taken from a list that does not answer the question.
        EXPECT_EQ(FilterCandidateList(full, raMin, raMax, filtered, sort).event, ListEvent::Filtered);
    }
    const CandidateTableModel& list = filter ? filtered : full;
    std::vector<QStringList> rows{
        u"桩编号,截面类型,d|a(mm),c|b(mm),Ra(kN),hr(m),frk(MPa),Qsr(kN),侧阻占比,Qpr(kN),端阻占比,Qrk(kN),备注"_s
            .split(u',')};
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < kCandidateColumns; ++c) row << list.text(r, c);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST_F(CliTest, OptimizeReadsTheRangesScreenAndRaWindowOfAProjectFile) {
    // A main screen rounding to the hundreds with the end-resistance coefficient on, and a
    // second layer the enumeration drops.
    ProjectDocument document;
    // A reference into the document, so the settings made here are what WriteProjectFile saves and
    // also what ScreenCandidates is given as the expectation.
    CapacityRequest& screen = document.screen.request;
    screen.precision = ResultPrecision(4);
    screen.coefficientOn = true;
    screen.coefficientText = u"1.2"_s;
    screen.layers = {Layer(1, u"2.00"_s, u"微风化"_s, u"完整"_s, u"0.8"_s, u"30"_s, u"9000"_s, u"800"_s),
                     Layer(2, u"1"_s, u"中风化"_s, u"较完整"_s, u"0.6"_s, u"20"_s, u"9000"_s, u"800"_s)};
    RangeTexts& ranges = document.optimization.ranges;
    // Narrows the first option to the values 1 and 2 and leaves the other ranges at the project's
    // start values. This gives 72 candidates instead of the 144 of the example file.
    ranges[0] = {u"1"_s, u"2"_s, u"1"_s};
    document.optimization.raMinText = u"12000"_s;
    document.optimization.raMaxText = u"16000"_s;
    const QString project = Path(u"优化.ormolan"_s);
    ASSERT_TRUE(WriteProjectFile(project, document).ok());

    const CliRun run = Cli({u"optimize"_s, project, u"-o"_s, Path(u"kept.csv"_s)});
    EXPECT_EQ(run.exit, 0) << run.err.toStdString();
    const std::vector<QStringList> kept = CsvRows(Path(u"kept.csv"_s));
    EXPECT_EQ(kept, ScreenCandidates(ranges, screen, u"12000"_s, u"16000"_s));
    // The rows include the header, so 1 is taken off to get the count the program reports. The
    // limits come from the project: the command line has no --filter.
    EXPECT_EQ(run.err,
              u"计算完成，桩数：72 根\n筛选完成，桩数："_s + QString::number(kept.size() - 1) + u" 根\n"_s);
    // For the first row kept, 16755 · 1.2 = 20106 at the end and 4608 at the side give 24714. Half
    // of it is 12357, shown as 12300, so the rounding to hundreds goes down. The name has two
    // digits here, as the list has 72 candidates.
    ASSERT_GE(kept.size(), 3u);
    // Ra of ZH-002 of the start screen's list (10681) with the coefficient 1.2 on its end
    // resistance, rounded to the hundreds.
    EXPECT_EQ(kept[1].join(u','), u"ZH-02,圆  桩,1000,-,12300,1.00,40.00,4608,19%,20106,81%,24714,"_s);

    // --filter replaces the window; 0 does not bound.
    const CliRun all = Cli({u"optimize"_s, project, u"-o"_s, Path(u"all.csv"_s), u"--filter"_s, u"0,0"_s});
    EXPECT_EQ(all.exit, 0);
    // The filter is run and reported even though it keeps all 72, which sets this apart from the
    // project without limits below, where no second line is printed.
    EXPECT_EQ(all.err, u"计算完成，桩数：72 根\n筛选完成，桩数：72 根\n"_s);
    EXPECT_EQ(CsvRows(Path(u"all.csv"_s)), ScreenCandidates(ranges, screen, u"0"_s, u"0"_s));

    // A project whose window is empty lists every candidate unfiltered.
    document.optimization.raMinText.clear();
    document.optimization.raMaxText.clear();
    ASSERT_TRUE(WriteProjectFile(Path(u"open.ormolan"_s), document).ok());
    const CliRun open = Cli({u"optimize"_s, Path(u"open.ormolan"_s), u"-o"_s, Path(u"open.csv"_s)});
    EXPECT_EQ(open.exit, 0);
    EXPECT_EQ(open.err, u"计算完成，桩数：72 根\n"_s);
    EXPECT_EQ(CsvRows(Path(u"open.csv"_s)), ScreenCandidates(ranges, screen));
}

TEST_F(CliTest, BadProjectFilesAreRefusedNamingTheFile) {
    // Two piles are needed: the damaged file below breaks the second one, and its message must
    // name pile 2 and not simply the first.
    ormolan::testing::DirectBooks books;
    books.Compute(ormolan::testing::Request(SectionType::Round, 1), u"计算时间：2026/12/22 9:15:02"_s);
    books.Compute(ormolan::testing::Request(SectionType::Elliptical, 2), u"计算时间：2026/12/22 9:16:40"_s);
    QJsonObject object = ProjectToJson(books.document);
    // Returns the project's JSON with one value changed. toObject and toArray hand out copies, so
    // the changed piece has to be put back level by level, pile into piles, piles into part, part
    // into the copy. Leaving one step out would lose the change, and the shared object itself
    // stays as it was.
    const auto edited = [&](const char* member, const QString& key, const QJsonValue& value) {
        QJsonObject copy = object;
        QJsonObject part = copy[QLatin1StringView(member)].toObject();
        // A key with a slash stands for a field of the second pile. Just the last piece is read,
        // so "piles/1/size1" sets size1 of piles[1]; the number in the path is there for the
        // reader and choosing another would change nothing.
        if (key.contains(u'/')) {  // books/piles/1/size1
            QJsonArray piles = part[u"piles"_s].toArray();
            QJsonObject pile = piles[1].toObject();
            pile[key.section(u'/', -1)] = value;
            piles[1] = pile;
            part[u"piles"_s] = piles;
        } else {
            part[key] = value;
        }
        copy[QLatin1StringView(member)] = part;
        return QJsonDocument(copy).toJson();
    };
    QJsonArray emptyRanges;
    // Each row has three empty texts for minimum, maximum and step. The file stays well formed, so
    // compute accepts it and optimize fails when it turns the texts into numbers.
    for (int row = 0; row < kRangeRows; ++row) emptyRanges.append(QJsonArray{u""_s, u""_s, u""_s});
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;                 // none: the file is missing
        // An empty optimizeErr stands for the same message as compute's. An empty computeErr means
        // that compute must succeed, since it does not need the ranges or the limits.
        QString computeErr, optimizeErr;  // "FILE" stands for the input's path
    };
    const QString notComputing = u"无法打开文件 FILE：第 2 根桩无法重新计算：桩身直径数据有错"_s;
    const Case cases[] = {
        {"missing", u"absent.ormolan"_s, {}, u"无法打开文件 FILE：文件不存在"_s, {}},
        {"empty", u"empty.ormolan"_s, "\n", u"无法打开文件 FILE：文件是空的"_s, {}},
        {"not JSON",
         u"broken.ormolan"_s,
         "ormolan",
         u"无法打开文件 FILE：文件不是有效的 JSON（第 1 个字节附近有错）"_s,
         {}},
        {"newer version",
         u"new.ormolan"_s,
         QJsonDocument(QJsonObject(object) =
                           [&] {
                               // The version is raised in a copy, because the cases after this one
                               // are built from the same object and must keep a version the
                               // program can read.
                               QJsonObject o = object;
                               o[u"version"_s] = 3;
                               return o;
                           }())
             .toJson(),
         u"无法打开文件 FILE：文件的版本 3 比本程序能读的版本 2 新，请用更新的程序打开"_s,
         {}},
        {"a pile that no longer computes, in a file known by its text",
         u"job.txt"_s,
         "\xEF\xBB\xBF  " + edited("books", u"piles/1/size1"_s, u"0"_s),
         notComputing,
         {}},
        {"empty ranges",
         u"ranges.ormolan"_s,
         edited("optimization", u"ranges"_s, emptyRanges),
         {},
         u"FILE: "_s + NotAnIntegerMessage(QString())},
        {"an Ra window that is not a number",
         u"window.ormolan"_s,
         edited("optimization", u"raMin"_s, u"abc"_s),
         {},
         u"计算完成，桩数：144 根\nFILE: 筛选 Ra(kN)："_s + NotANumberMessage(u"abc"_s)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString input = Path(c.name);
        // Null and empty differ here: the default value of the first case means that no file is
        // made at all, while contents of any kind, a lone line break too, are written.
        if (!c.bytes.isNull()) WriteBytes(input, c.bytes);
        for (const QString& command : {u"compute"_s, u"optimize"_s}) {
            // For "missing" both commands expect the same text. For "empty ranges" compute has
            // nothing to expect and must end with 0, while optimize has a message of its own.
            const QString& expected =
                command == u"compute"_s || c.optimizeErr.isEmpty() ? c.computeErr : c.optimizeErr;
            // The number grows for each command, not for each case, so the output of a compute
            // that succeeds is not mistaken for one written by the optimize after it.
            const QString output = Path(u"out"_s + QString::number(++n) + u".csv"_s);
            const CliRun run = Cli({command, input, u"-o"_s, output});
            if (expected.isEmpty()) {
                EXPECT_EQ(run.exit, 0) << command.toStdString() << run.err.toStdString();
                continue;
            }
            EXPECT_EQ(run.exit, 2) << command.toStdString();
            EXPECT_EQ(run.err, QString(expected).replace(u"FILE"_s, input) + u'\n') << command.toStdString();
            EXPECT_FALSE(QFile::exists(output));
        }
    }
}

// ---- how inputs are read -----------------------------------------------------------------

// A pipe, "-", /dev/stdin and <(...) are read whole once, then told apart as CSV or project;
// /dev/zero stops at the limit.
TEST_F(CliTest, InputsFromPipesAndTheLimitOfWhatIsRead) {
    const QByteArray piles = kHeader.toUtf8() + "\nZ9,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n";
    const std::vector<QStringList> results = {
        {u"pile"_s, u"Qu"_s, u"Ra"_s, u"end_share"_s, u"beyond"_s, u"message"_s},
        {u"Z9"_s, u"9582"_s, u"4791"_s, u"74%"_s, u"1"_s, {}}};
    const QString file = Piles(piles);
    const QString cli = QStringLiteral(ORMOLAN_CLI);
    const QString out = Path(u"r.csv"_s);
    for (const QString& name : {u"-"_s, u"/dev/stdin"_s}) {
        SCOPED_TRACE(name.toStdString());
        // Without the removal the second name could pass on the file the first one left. The same
        // is done before the run through bash.
        QFile::remove(out);
        const CliRun run = Cli({u"compute"_s, name, u"-o"_s, out}, QDir::currentPath(), {}, &piles);
        EXPECT_EQ(run.exit, 0) << run.err.toStdString();
        EXPECT_EQ(CsvRows(out), results);
    }
    QFile::remove(out);
    // With bash -c the first argument after the script is $0, so the program is $0, the input $1
    // and the output $2. Passing them this way keeps paths with spaces whole. The <(...) form is a
    // feature of bash, which is why it is named instead of sh.
    const CliRun substituted = Cli({u"-c"_s, u"\"$0\" compute <(cat \"$1\") -o \"$2\""_s, cli, file, out},
                                   QDir::currentPath(), {}, nullptr, u"/bin/bash"_s);
    EXPECT_EQ(substituted.exit, 0) << substituted.err.toStdString();
    EXPECT_EQ(CsvRows(out), results);

    // A project through a pipe is a project.
    ormolan::testing::DirectBooks books;
    books.Compute(ormolan::testing::Request(SectionType::Round, 1), u"计算时间：2026/12/22 9:15:02"_s);
    const QByteArray project = ProjectFileBytes(books.document);
    WriteBytes(Path(u"job.ormolan"_s), project);
    // The piped project has no file name to tell its kind, so it must be known by its contents.
    // The run by path gives the bytes to compare with.
    const CliRun byPath = Cli({u"compute"_s, Path(u"job.ormolan"_s), u"-o"_s, Path(u"a.csv"_s)});
    const CliRun byPipe =
        Cli({u"compute"_s, u"-"_s, u"-o"_s, Path(u"b.csv"_s)}, QDir::currentPath(), {}, &project);
    EXPECT_EQ(byPath.exit, 0) << byPath.err.toStdString();
    EXPECT_EQ(byPipe.exit, 0) << byPipe.err.toStdString();
    EXPECT_EQ(FileBytes(Path(u"b.csv"_s)), FileBytes(Path(u"a.csv"_s)));
    // A header and one pile. This makes sure that the equality above was not between two empty
    // files.
    EXPECT_EQ(CsvRows(Path(u"b.csv"_s)).size(), 2u);

    // Endless input is refused at the limit, nothing written.
    const CliRun zero = Cli({u"compute"_s, u"/dev/zero"_s, u"-o"_s, Path(u"z.csv"_s)});
    // The device never ends, so reading until the end would not return. The code and the message
    // show that the limit is applied while reading, and that the run stops before an output is
    // made.
    EXPECT_EQ(zero.exit, 2);
    EXPECT_EQ(zero.err, u"/dev/zero: 无法读取文件：文件大于 128 MB，超过本程序读入的上限\n"_s);
    EXPECT_FALSE(QFile::exists(Path(u"z.csv"_s)));
}

// "圆桩" in GBK (D4 B2 D7 AE) is also the UTF-8 "Բ׮": the reading that knows the section wins,
// and --input-encoding decides where the user knows.
TEST_F(CliTest, GbkThatIsAlsoUtf8IsReadAsGbk) {
    const QByteArray gbk = Gbk(kHeader + u"\r\nP1,圆桩,1000,,0,,,2,1,1,,,,,9000,800\r\n"_s);
    // Confirms the premise of the test, that the input really holds the four bytes with two
    // readings. If the encoder wrote something else, the rest would prove nothing.
    ASSERT_TRUE(gbk.contains("P1,\xD4\xB2\xD7\xAE,"));
    const QString input = Piles(gbk);
    const QStringList row = {u"P1"_s, u"9582"_s, u"4791"_s, u"74%"_s, u"1"_s, {}};
    // Once without the option, where the program has to find the encoding itself, and once with it
    // given. Both must come to the same row.
    for (const QStringList& extra : {QStringList{}, QStringList{u"--input-encoding"_s, u"gbk"_s}}) {
        const CliRun run = Cli(QStringList{u"compute"_s, input, u"-o"_s, Path(u"r.csv"_s)} + extra);
        EXPECT_EQ(run.exit, 0) << run.err.toStdString();
        const std::vector<QStringList> rows = CsvRows(Path(u"r.csv"_s));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1], row);
    }
    const CliRun asUtf8 =
        Cli({u"compute"_s, input, u"-o"_s, Path(u"u.csv"_s), u"--input-encoding"_s, u"utf8"_s});
    // Forcing the other reading turns the section into an unknown word. That is a fault of the
    // pile and not of the file, so the code is 1 and the message quotes the cell as it was read.
    EXPECT_EQ(asUtf8.exit, 1);
    EXPECT_TRUE(asUtf8.err.startsWith(input + u":2: 桩P1 section 列的“Բ׮”不是可选的项"_s))
        << asUtf8.err.toStdString();
    // A real UTF-8 list stays UTF-8 (its bytes are GBK's form too).
    const QString utf8 = Piles(kHeader.toUtf8() + "\nP1,圆桩,1000,,0,,,2,1,1,,,,,9000,800\n", u"u8.csv"_s);
    // The opposite direction: preferring GBK for bytes that fit both forms must not spoil a list
    // that is UTF-8.
    const CliRun plain = Cli({u"compute"_s, utf8, u"-o"_s, Path(u"p.csv"_s)});
    EXPECT_EQ(plain.exit, 0) << plain.err.toStdString();
    EXPECT_EQ(CsvRows(Path(u"p.csv"_s))[1], row);
}

// A pile without a rock layer is refused wherever it stands in the list, also where the list
// of piles grows past its room right after it (the 4th pile, as the 5th begins).
TEST_F(CliTest, APileWithoutARockLayerIsRefusedAnywhereInTheList) {
    QByteArray csv = kHeader.toUtf8() + ",kind\n";
    // The kind column adds a seventeenth cell. P4 has one row with lr 10, qsir 40 and kind 土, so
    // it has soil but no rock; the other four rows end with an empty kind, which means rock.
    for (int p = 1; p <= 5; ++p)
        csv += p == 4 ? "P4,圆桩,1000,,0,,,个位取整,,10,,,,,,40,土\n"
                      : "P" + QByteArray::number(p) + ",圆桩,1000,,0,,,个位取整,1,1,,,,,9000,800,\n";
    const QString input = Piles(csv);
    const CliRun run = Cli({u"compute"_s, input, u"-o"_s, Path(u"r.csv"_s)});
    EXPECT_EQ(run.exit, 1) << run.err.toStdString();
    const std::vector<QStringList> rows = CsvRows(Path(u"r.csv"_s));
    ASSERT_EQ(rows.size(), 6u);
    // Fourteen cells instead of six, because the soil row brings in the extra result columns for
    // the whole list. A refused pile leaves them empty.
    EXPECT_EQ(rows[4].join(u','), u"P4,,,,,本桩没有岩层：至少须有一行岩层（kind 列为空或“岩”）,,,,,,,,"_s);
    // P1 and P5 have the same input, so their rows may differ in the name alone. A leftover of the
    // refused P4 in the next pile would show up here.
    EXPECT_EQ(rows[5].join(u','), rows[1].join(u',').replace(u"P1"_s, u"P5"_s));
}

// ---- outputs all or none ------------------------------------------------------------------

// A file of the run that cannot be written leaves every file of the run as it was, and no
// temporary file behind.
TEST_F(CliTest, OutputsOfARunAreAllWrittenOrNone) {
    const QString input = Piles(kHeader.toUtf8() + "\nZ9,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n");
    const QString books = Path(u"books"_s);
    // A folder with the name of the table book makes that one write fail whatever the rights of
    // the user running the tests, which a read-only file would not do for an administrator.
    ASSERT_TRUE(
        QDir().mkpath(books + u"/"_s + QString::fromUtf16(kTableBookFileName)));  // a folder in its place
    const QString out = Path(u"out.csv"_s),
                  textBook = FilePathIn(books, QString::fromUtf16(kTextBookFileName));
    // Old contents in both files that could be written. They must survive, which shows that no
    // output is replaced before it is certain that the others can be.
    WriteBytes(out, "old results");
    WriteBytes(textBook, "old book");
    const CliRun run = Cli({u"compute"_s, input, u"-o"_s, out, u"--books"_s, books});
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.err, u"无法保存文件 "_s + FilePathIn(books, QString::fromUtf16(kTableBookFileName)) +
                           u"：是一个文件夹\n"_s);
    EXPECT_EQ(FileBytes(out), "old results");
    EXPECT_EQ(FileBytes(textBook), "old book");

    const QString ranges = QStringLiteral(ORMOLAN_EXAMPLES "/ranges.csv");
    // Here the folder is given as the text file itself, so the list could be written and its
    // companion could not. The enumeration has already been reported by then, and the old list
    // must still stay.
    const CliRun optimize = Cli({u"optimize"_s, ranges, u"-o"_s, out, u"--text"_s, books});
    EXPECT_EQ(optimize.exit, 2);
    EXPECT_EQ(optimize.err, u"计算完成，桩数：144 根\n无法保存文件 "_s + books + u"：是一个文件夹\n"_s);
    EXPECT_EQ(FileBytes(out), "old results");
    // Hidden entries are asked for as well, since temporary files often have names beginning with
    // a dot. The names in the temporary folder come first and those in the books folder after
    // them.
    const QStringList left =
        QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) +
        QDir(books).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left,
              (QStringList{u"books"_s, u"out.csv"_s, u"piles.csv"_s, QString::fromUtf16(kTextBookFileName),
                           QString::fromUtf16(kTableBookFileName)}));

    // Once all can be written, all are replaced, a link's target included.
    QDir(books).rmdir(QString::fromUtf16(kTableBookFileName));
    // The output is now given through a link that points to out.csv, after the folder in the way
    // has been removed.
    ASSERT_TRUE(QFile::link(out, Path(u"link.csv"_s)));
    const CliRun good = Cli({u"compute"_s, input, u"-o"_s, Path(u"link.csv"_s), u"--books"_s, books});
    EXPECT_EQ(good.exit, 0) << good.err.toStdString();
    // The link must still be a link, with the new rows found in the file it points to. Replacing
    // the link itself by a new file would leave out.csv with its old contents.
    EXPECT_TRUE(QFileInfo(Path(u"link.csv"_s)).isSymLink());
    EXPECT_EQ(CsvRows(out).size(), 2u);
    EXPECT_NE(FileBytes(textBook), "old book");
    EXPECT_TRUE(QFile::exists(FilePathIn(books, QString::fromUtf16(kTableBookFileName))));
}

// ---- worker threads ----------------------------------------------------------------------

// On a terminal (script(1) gives the program one) the count is shown on stderr, its digits
// grouped and what is counted named, ending at the whole count.
TEST_F(CliTest, ProgressOnATerminalNamesWhatIsCounted) {
    if (QStandardPaths::findExecutable(u"script"_s).isEmpty()) GTEST_SKIP() << "script(1) is not installed";
    QByteArray piles = kHeader.toUtf8() + '\n';
    // More than a thousand piles are needed for the grouping of digits to show, as in 1,500.
    for (int p = 1; p <= 1500; ++p)
        piles += "Z" + QByteArray::number(p) + ",圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n";
    const QString input = Piles(piles);
    const QString cli = QStringLiteral(ORMOLAN_CLI);
    // Runs the program under script, whose options make it quiet, hand back the program's exit
    // code and take a command text; the record goes to /dev/null. That command is read by a shell,
    // so each argument is put in single quotes, which works as long as no path contains one.
    const auto onTerminal = [&](const QStringList& args) {
        QStringList quoted;
        for (const QString& a : QStringList{cli} + args) quoted << u"'"_s + a + u"'"_s;
        return Cli({u"-qec"_s, quoted.join(u' '), u"/dev/null"_s}, QDir::currentPath(), {}, nullptr,
                   u"script"_s);
    };
    const CliRun compute = onTerminal({u"compute"_s, input, u"-o"_s, Path(u"r.csv"_s)});
    EXPECT_EQ(compute.exit, 0);
    // On the terminal stderr arrives in script's standard output, hence run.out. The count is
    // redrawn from the start of the line by a carriage return, and the terminal turns the final
    // line break into CR LF.
    EXPECT_TRUE(compute.out.contains(u"\r已计算 1,500 / 1,500 根桩\r\n"_s)) << compute.out.toStdString();
    const CliRun optimize = onTerminal(
        {u"optimize"_s, QStringLiteral(ORMOLAN_EXAMPLES "/ranges.csv"), u"-o"_s, Path(u"c.csv"_s)});
    EXPECT_EQ(optimize.exit, 0);
    EXPECT_TRUE(optimize.out.contains(u"\r已计算 144 / 144\r\n计算完成，桩数：144 根"_s))
        << optimize.out.toStdString();
}

// A wrong ORMOLAN_THREADS is said and every core used; --threads replaces it silently.
TEST_F(CliTest, AWrongThreadSettingIsSaid) {
    const QString input = Piles(kHeader.toUtf8() + "\nZ9,圆桩,1000,,人工指定,,,个位取整,1,1,,,,,9000,800\n");
    for (const QString& wrong : {u"abc"_s, u"0"_s, u"-3"_s}) {
        const CliRun run = Cli({u"compute"_s, input, u"-o"_s, Path(u"r.csv"_s)}, QDir::currentPath(), wrong);
        EXPECT_EQ(run.exit, 0);
        // The number of cores is asked from the same function the program's library has, so the
        // expected text fits the machine the test runs on. A wrong value is a warning: the exit
        // code stays 0.
        EXPECT_EQ(WithoutConclusion(run.err), u"ormolan-cli：环境变量 ORMOLAN_THREADS 的值“"_s + wrong +
                                                  u"”无效（应为 1～1024 的整数），已使用全部 "_s +
                                                  QString::number(AvailableCores()) + u" 个核心\n"_s);
        // The wrong value is still in the environment here, so silence shows that the option is
        // looked at first and the variable is then not judged.
        const CliRun replaced = Cli({u"compute"_s, input, u"-o"_s, Path(u"r.csv"_s), u"--threads"_s, u"2"_s},
                                    QDir::currentPath(), wrong);
        EXPECT_EQ(WithoutConclusion(replaced.err), QString());
    }
}

TEST_F(CliTest, ResultsDoNotDependOnTheNumberOfThreads) {
    // Enough piles for several blocks of work, refused ones among them.
    std::vector<TestPile> piles;
    for (int copy = 0; copy < 60; ++copy)
        for (TestPile pile : PileTable()) {
            // The loop takes each pile by value, so it can be renamed and moved away. The suffix
            // keeps the names apart: rows that follow each other with one name would be read as
            // layers of one pile.
            pile.name += u'-' + QString::number(copy);
            piles.push_back(std::move(pile));
        }
    const QString input = Piles(PilesCsv(piles).toUtf8());
    struct Run {
        QStringList args;
        QString env;
    };
    // The first run, with one thread, sets the standard for the others. The option and the
    // variable are each tried with 4, and the last run gives both with different values.
    const Run runs[] = {{{u"--threads"_s, u"1"_s}, {}},
                        {{u"--threads"_s, u"4"_s}, {}},
                        {{}, u"4"_s},
                        {{u"--threads"_s, u"1"_s}, u"4"_s}};
    QByteArray results, table, err;
    for (const Run& r : runs) {
        SCOPED_TRACE(r.args.join(u' ').toStdString() + " ORMOLAN_THREADS=" + r.env.toStdString());
        // The folder name is built from the settings, as books--threads1, books--threads4, books4
        // and books4--threads1, so the four runs do not overwrite each other and a file cannot be
        // compared with itself.
        const QString books = Path(u"books"_s + r.env + r.args.join(QString()));
        const CliRun run =
            Cli(QStringList{u"compute"_s, input, u"-o"_s, books + u".csv"_s, u"--books"_s, books} + r.args,
                QDir::currentPath(), r.env);
        EXPECT_EQ(run.exit, 1);
        // Each of the 60 copies of the table has two refused piles, which makes 120 lines, and the
        // conclusion is the 121st.
        EXPECT_EQ(run.err.count(u'\n'), 2 * 60 + 1);  // the refusals and the conclusion
        const QByteArray runTable =
            WithoutTimeLines(FileBytes(books + u'/' + QString::fromUtf16(kTableBookFileName)));
        // Empty results mark the first run, which is stored instead of compared. Its number of
        // rows is checked, so the later runs are not measured against a cut-off list: 60 · 30 =
        // 1800 piles and the header.
        if (results.isEmpty()) {
            results = FileBytes(books + u".csv"_s);
            table = runTable;
            err = run.err.toUtf8();
            ASSERT_EQ(CsvRows(books + u".csv"_s).size(), piles.size() + 1);
            continue;
        }
        EXPECT_EQ(FileBytes(books + u".csv"_s), results);
        EXPECT_EQ(runTable, table);
        // The messages must come in the order of the piles too, however the work was shared among
        // the threads.
        EXPECT_EQ(run.err.toUtf8(), err);
    }

    // The candidates of several blocks, and a list that a refused candidate ends after several
    // blocks (a square side of 0 among the ranges).
    const QByteArray header = "option,min,max,step\n";
    // The step of 20 gives option 1 its 51 values from 1000 to 2000, and there are 5 depths and 10
    // strengths below. The ranges are this fine so that the list spans several blocks, which is
    // checked on the first run.
    const QByteArray sizes = "1,1000,2000,20\n2,1000,2000,500\n3,2000,3000,250\n4,1000,2000,250\n";
    const QByteArray depthAndStrength = "6,1.0d,3.0d,0.5d\n7,35,80,5\n";
    const QByteArray cases[] = {
        header + "0,1,3,1\n" + sizes + "5,1000,2000,500\n" + depthAndStrength,
        header + "0,1,4,1\n" + sizes + "5,0,2000,500\n" + depthAndStrength,
    };
    // The second list is stopped by a refused candidate, yet what was found up to there is still
    // written. That is why it ends with 1 and not 2, and why its file can be compared like the
    // first one's.
    const int exits[] = {0, 1};
    for (int k = 0; k < 2; ++k) {
        const QString ranges = Piles(cases[k], u"ranges"_s + QString::number(k) + u".csv"_s);
        QByteArray list, message;
        for (const Run& r : runs) {
            SCOPED_TRACE(cases[k].toStdString() + r.args.join(u' ').toStdString() + " " +
                         r.env.toStdString());
            const QString out =
                Path(u"c"_s + QString::number(k) + r.env + r.args.join(QString()) + u".csv"_s);
            const CliRun run =
                Cli(QStringList{u"optimize"_s, ranges, u"-o"_s, out} + r.args, QDir::currentPath(), r.env);
            EXPECT_EQ(run.exit, exits[k]) << run.err.toStdString();
            // As above, the run with one thread gives the list and the messages the other three
            // must repeat byte for byte.
            if (list.isEmpty()) {
                list = FileBytes(out);
                message = run.err.toUtf8();
                // Two blocks are the least for which the order of joining them matters. For the
                // second list this also shows that the refused candidate lies beyond the first two
                // blocks, so the threads must agree on where the list ends.
                EXPECT_GT(CsvRows(out).size(), size_t(2 * kEnumerationBlock)) << run.err.toStdString();
                continue;
            }
            EXPECT_EQ(FileBytes(out), list);
            EXPECT_EQ(run.err.toUtf8(), message);
        }
    }
}
