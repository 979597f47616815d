// ormolan-cli: the main screen's compute and the optimization screen's enumeration for
// files, on the same core as the window. This file reads the command line and hands the run
// to its command (compute.cpp, optimize.cpp).

#include <QCommandLineParser>
#include <QCoreApplication>

#include "book/pilebatch.h"
#include "book/textcolumns.h"
#include "cli.h"
#include "optimize/ranges.h"
#include "ormolan/version.h"
#include "work/workers.h"
#include "workspace/piledesigns.h"

using namespace ormolan;
using namespace ormolan::cli;
using namespace Qt::Literals::StringLiterals;

namespace ormolan::cli {

// The table that drives the whole program: main looks the command up here, refuses options by it
// and runs its function, and the help texts are put together from it. It is built on the first
// call and then lives until exit, so pointers to its entries stay valid and can be compared by
// address. Table order is the order of the help and of the names in messages.
const std::vector<Command>& Commands() {
    // Each entry gives, in order, name, synopsis, summary, details, own options, the function to
    // run, the function that writes the column help and, for design alone, an exit status text.
    // The first three entries leave that last text empty, which makes CommonNotes fall back to
    // kExitStatus. The option names must match the long names declared in main letter for letter,
    // or the option is refused with its own command and missing from its help.
    static const std::vector<Command> commands = {
        {u"compute"_s,
         u"compute PILES -o RESULTS.csv [--books DIR] [--project FILE.ormolan [--info FILE.json]]"_s,
         u"算出桩列表或项目文件中的每根桩，如主界面的“计算”"_s,
         u"PILES：桩列表 CSV（每个岩层或土层一行，列见下），或项目文件（.ormolan）：算其计算书中的桩，\n"
         u"依次名为 ZH1、ZH2、…，此时 --books 写出项目保存的计算书，与窗口保存的相同。\n"
         u"RESULTS：每根桩一行，列为 pile,Qu,Ra,end_share,beyond,message；有验算的列时其后另有\n"
         u"Qss,Nk_ratio,Nk_max_ratio,body_capacity,N_ratio,checks,conclusion,hints。-o - 写到标准输出。\n"
         u"计算书和 --project 写出的项目文件中的桩以 pile 列的名称命名（被拒绝的桩不在其中）；\n"
         u"该项目文件可在窗口中打开，其项目信息取自输入的项目文件与 --info FILE.json。\n"
         u"--strata STRATA.csv --boreholes BOREHOLES.csv：桩布置在钻孔上时，STRATA 为 "
         u"stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir，\n"
         u"BOREHOLES 为 borehole,ground_level,x,y,stratum,bottom_depth（每个钻孔所遇地层一行）；PILES 的\n"
         u"borehole、top_level、bearing、socket、tip_level 列给出桩的布置，其岩层与土层由钻孔推算，\n"
         u"不另给；RESULTS 另有 borehole,length,tip_level,hr 列。\n"_s,
         {u"books"_s, u"project"_s, u"info"_s, u"strata"_s, u"boreholes"_s},
         RunCompute,
         PileColumnsHelp},
        {u"optimize"_s,
         u"optimize RANGES -o CANDIDATES.csv [--filter MIN,MAX] [--text FILE]"_s,
         u"按优化范围枚举候选桩，如优化设计的“计算”和“筛选”"_s,
         u"RANGES：优化范围 CSV（列见下），或项目文件（.ormolan）：以其主界面优化其范围，并按其保存的\n"
         u"Ra 区间筛选（两格都空则不筛选）；--filter 代替该区间，--filter 0,0 保留全部方案。空的或错误的\n"
         u"范围如“计算”一样被拒绝，不以默认范围代替。\n"
         u"CANDIDATES：候选桩列表，13 列与优化结果表相同。-o - 写到标准输出。\n"_s,
         {u"filter"_s, u"text"_s},
         RunOptimize,
         RangeColumnsHelp},
        {u"report"_s,
         u"report INPUT -o FILE.pdf|FILE.docx [--piles NAME,NAME | --piles-file FILE] [--info FILE.json]"_s,
         u"写出桩的计算书（PDF 或 Word），如结果界面的“计算书…”"_s,
         u"INPUT：与 compute 相同的桩列表 CSV（列见下）或项目文件；写出这些桩（或 --piles、--piles-file\n"
         u"所列的桩）的计算书，格式由文件后缀决定：.pdf 为 PDF，.docx 为 Word。\n"
         u"封面等处的项目信息取自项目文件与 --info FILE.json；--strata 与 --boreholes 同 compute。\n"_s,
         {u"piles"_s, u"piles-file"_s, u"info"_s, u"strata"_s, u"boreholes"_s},
         RunReport,
         PileColumnsHelp},
        {u"design"_s,
         u"design INPUT -o DESIGN.csv [--strata S --boreholes B] [--diameters LIST] [--step M] "
         u"[--socket-max M|Nd] [--cost concrete=W,rock=W] [--project OUT.ormolan]"_s,
         u"按荷载设计每根给出 Nk 的桩：满足全部验算的最短嵌岩深度与最经济的桩径，如“按荷载设计”的“设计全部”"_s,
         u"INPUT：与 compute 相同的桩列表 CSV（列见下）或项目文件；桩的 Nk（及 Nk_max、N）为其荷载，\n"
         u"未给出 Nk 的桩不设计。每种试算桩径从嵌岩深度下限（0.2d 且不小于 0.2 m；岩面倾斜 0.4d 且不小于\n"
         u"0.5 m，JGJ 94-2008 第3.3.3条第6款）按步长逐一试算到上限（--socket-max，或持力层层底、孔底），\n"
         u"取全部验算满足的最短嵌岩深度；相对造价 = w_c·Ap·L + w_r·Ap·hr 最低者为推荐（相同时取桩短者，\n"
         u"再取桩径小者）。设置取自项目文件（桩列表则为默认值），选项代替其中各项：\n"
         u"--diameters 600,800,1000（矩形桩写 1200x1000）或 keep（保持桩的尺寸），--step 0.1，\n"
         u"--socket-max 5d 或米数，--cost concrete=1,rock=3。\n"
         u"DESIGN：每根桩一行（列与例见下）；没有满足验算的设计时设计各列为空，原因在 message。-o - 写到\n"
         u"标准输出。--project 写出采用了设计的项目文件（其按荷载设计设置为本次所用），可在窗口中打开。\n"_s,
         {u"project"_s, u"info"_s, u"strata"_s, u"boreholes"_s, u"diameters"_s, u"step"_s, u"socket-max"_s,
          u"cost"_s},
         RunDesign,
         DesignColumnsHelp,
         u"退出状态：0 每根给出 Nk 的桩都有设计，1 有桩没有满足验算的设计（或被拒绝），2 "
         u"用法错误或文件无法读写"
         u"（此时不写任何文件）。\n"_s},
    };
    return commands;
}

// Serves as the column help of compute and report, and DesignColumnsHelp appends it, because
// design reads the same pile list.
QString PileColumnsHelp() {
    // The headings are spaced by hand to the widths padded below, a Chinese character taking two
    // places: 列名 and nine blanks make 13, 必须 and two make 6, 所在的行 and four make 12. Change a width
    // and its heading together.
    QString text =
        u"桩列表的列（任意顺序，不分大小写；其他列不读；没有的列取主界面的初始值）：\n"
        u"  列名         必须  所在的行    内容，例\n"_s;
    // The rows come from the column table itself, so a column added there appears in the help
    // without an edit here.
    for (const PileListColumnInfo& c : PileListColumnTable()) {
        // Whatever is neither Row nor PileFirstRow is described as allowed on any row of the pile,
        // so a new level would silently get that text.
        const QString where = c.level == ColumnLevel::Row            ? u"各行"_s
                              : c.level == ColumnLevel::PileFirstRow ? u"桩的首行"_s
                                                                     : u"桩的任一行"_s;
        text += u"  "_s + PadRight(QString::fromUtf16(c.name), u" ", 13) +
                PadRight(c.required ? u"必须"_s : QString(), u" ", 6) + PadRight(where, u" ", 12) +
                QString::fromUtf16(c.meaning) + u"，例："_s + QString::fromUtf16(c.example) + u'\n';
    }
    // In the example P1 takes two rows joined by the repeated name: 3.0 m of soil, then 1.5 m of
    // rock. Its section and diameter stand on the first row and are left blank on the second. P2
    // is a single rock row.
    text +=
        u"section、mode、basis、precision、weathering、integrity、concrete、steel 也可写选项的序号 "
        u"0、1、…；\n"
        u"按所选的侧阻端阻取值和插值依据，岩层行须有其所读的列（如按 frk 插值须有 frk 列）。\n"
        u"例：\n"
        u"  pile,section,d,lr,frk,qsir,kind,name\n"
        u"  P1,圆桩,1000,3.0,,50,土,粉质黏土\n"
        u"  P1,,,1.5,30,,,中风化砂岩\n"
        u"  P2,椭圆桩,1200,2.0,45,,,\n"_s;
    return text;
}

// Explains the output columns first, then works an example, then adds the columns of the input.
QString DesignColumnsHelp() {
    // These names are typed by hand, while the header in the example below comes from
    // DesignCsvHeader(). The two lists have to keep the same columns in the same order, fifteen
    // here.
    static const char16_t* const columns[][2] = {
        {u"pile", u"桩名"},
        {u"borehole", u"桩布置在钻孔上时，所列数值所在的钻孔（Ra 最小者，或最不满足者）"},
        {u"section", u"截面：圆桩、椭圆桩、矩形桩"},
        {u"d", u"设计的桩身直径 d，矩形为长边 a（mm），同桩列表"},
        {u"c", u"椭圆直段长度 c，矩形为短边 b（mm），同桩列表；圆桩为空"},
        {u"hr", u"嵌岩深度 hr（m）"},
        {u"tip_level", u"桩端标高（m；桩布置在钻孔上时）"},
        {u"length", u"桩长 L（m；桩布置在钻孔上时，各钻孔中最长者）"},
        {u"Ra", u"采用的单桩竖向承载力特征值 Ra（kN），如计算书所印"},
        {u"Nk_ratio", u"Nk/Ra"},
        {u"Nk_max_ratio", u"Nk,max/(1.2Ra)"},
        {u"N_ratio", u"N/桩身承载力"},
        {u"cost", u"相对造价 w_c·Ap·L + w_r·Ap·hr（Ap：m²；L 未知时取 hr）"},
        {u"governing", u"最接近其限值的验算：Nk≤Ra、Nk,max≤1.2Ra 或 N≤桩身承载力"},
        {u"message", u"未设计或没有满足验算的设计时的原因"},
    };
    QString text = u"DESIGN 的列（数值两位小数）：\n"_s;
    for (const auto& c : columns)
        text += u"  "_s + PadRight(QString::fromUtf16(c[0]), u" ", 14) + QString::fromUtf16(c[1]) + u'\n';
    // The figures of P1 can be checked: Nk/Ra is 10000/10053.10, printed 0.99. With d = 1 m, Ap is
    // 0.785 m²; L is unknown, so hr = 2 m stands for it, and the weights 1 and 3 give 0.785·2·1 +
    // 0.785·2·3 = 6.28. P2 has no Nk, so its design cells are empty and the reason is in the last
    // one.
    text +=
        u"例：ormolan-cli design piles.csv -o design.csv --diameters keep，piles.csv 为\n"
        u"  pile,section,d,precision,lr,frk,Nk\n"
        u"  P1,圆桩,1000,两位小数,1,30,10000\n"
        u"  P2,圆桩,1000,两位小数,1,30,\n"
        u"design.csv 为\n  "_s +
        DesignCsvHeader().join(u',') +
        u"\n"
        u"  P1,,圆桩,1000,,2.00,,,10053.10,0.99,,,6.28,Nk≤Ra,\n"
        u"  P2,,圆桩,,,,,,,,,,,,未给出Nk\n\n"_s;
    return text + PileColumnsHelp();
}

// Builds the list of rows from the default grid, where cell 0 of a row is its name and cells 1 to
// 3 are min, max and step.
QString RangeColumnsHelp() {
    QString text =
        u"优化范围的列：option,min,max,step，每行为优化范围表的一行，option 为其名称或行号 0～7：\n"_s;
    const RangeGridTexts defaults = RangeGridDefaults();
    // The number printed is the one the option column accepts in place of the name. The sentence
    // above says 0～7 in fixed text, so it has to follow kRangeRows.
    for (int row = 0; row < kRangeRows; ++row)
        text += u"  "_s + QString::number(row) + u"  "_s + PadRight(defaults[std::size_t(row)][0], u" ", 24) +
                u"例："_s + defaults[std::size_t(row)][1] + u',' + defaults[std::size_t(row)][2] + u',' +
                defaults[std::size_t(row)][3] + u'\n';
    text +=
        u"例（窗口的默认范围，见 examples/ranges.csv）：\n"
        u"  option,min,max,step\n"
        u"  桩身截面类型,1,4,1\n"
        u"  嵌岩深度 hr(mm),1.0d,3.0d,1.0d\n"_s;
    return text;
}

}  // namespace ormolan::cli

namespace {

// The match is exact and case-sensitive. The pointer leads into the table of Commands() and is
// null for an unknown name, which main turns into a usage error, or into the general help when
// --help was given.
const Command* FindCommand(const QString& name) {
    for (const Command& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
}

QString CommandNames() {
    QStringList names;
    for (const Command& c : Commands()) names << c.name;
    return names.join(u'、');
}

// "  --books <DIR>   description" for each option, aligned.
QString OptionLines(const QList<QCommandLineOption>& options) {
    // Two passes: the left-hand parts are collected first, since the padding depends on the
    // longest of them.
    QStringList left;
    for (const QCommandLineOption& o : options) {
        QStringList names;
        // One letter takes a single dash and a longer name two, so the output option becomes "-o,
        // --output <FILE>".
        for (const QString& name : o.names()) names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        left << names.join(u", "_s) + (o.valueName().isEmpty() ? QString() : u" <"_s + o.valueName() + u'>');
    }
    qsizetype width = 0;
    for (const QString& l : left) width = std::max(width, l.size());
    QString text;
    // left[i] belongs to options[i]; both lists keep the caller's order.
    for (qsizetype i = 0; i < options.size(); ++i)
        text += u"  "_s + left[i].leftJustified(width + 2) + options[i].description() + u'\n';
    return text;
}

// The statuses of the commands that bring no text of their own. Design replaces it, because there
// status 1 also means that a pile has no design meeting the checks.
const QString kExitStatus =
    u"退出状态：0 全部桩算出，1 有桩被拒绝（或优化计算停止），2 用法错误或文件无法读写（此时不写任何文件）。\n"_s;

// What every command shares; `exitStatus` a command's own statuses, where they differ.
QString CommonNotes(const QString& exitStatus = {}) {
    return u"输入文件为 - 时读标准输入；管道和 <(...) 也可读。输入文件最大 "_s +
           QString::fromUtf16(kMaxInputText) +
           u"，更大的文件不读入（退出状态 2）。\n"
           u"CSV 输入可为 UTF-8（带或不带字节顺序标记）或 "
           u"GBK；两种读法都可能时，取能认出表头和选项名称的读法，\n"
           u"--input-encoding utf8|gbk 指定读法。\n"
           u"大的输入在所有核心上计算：ORMOLAN_THREADS=N 或 --threads N 设定工作线程数（1～1024）。\n"
           u"计算进行时，标准错误输出为终端则在其上显示计数。\n"
           u"一次运行的输出文件全部写出或全部不写；各输出不能是同一个文件，也不能是输入文件。\n\n"_s +
           (exitStatus.isEmpty() ? kExitStatus : exitStatus);
}

// The program's help: the commands, each in a line, and what they share.
QString HelpText(const QList<QCommandLineOption>& common) {
    // The command names in this first usage line are fixed text, unlike the two lists below, so a
    // new command must be added here by hand.
    QString text =
        u"用法：ormolan-cli compute|optimize|report|design INPUT -o FILE [选项]\n"
        u"      ormolan-cli COMMAND --help（该命令读的列、选项和例子）\n"
        u"按 JGJ/T 72-2017 计算嵌岩灌注桩的竖向承载力（文件进，文件出）。\n\n"
        u"命令：\n"_s;
    // Ten places leave two blanks after "optimize", the longest name; a name of ten letters or
    // more would run into its summary.
    for (const Command& c : Commands()) text += u"  "_s + c.name.leftJustified(10) + c.summary + u'\n';
    text += u"\n用法：\n"_s;
    for (const Command& c : Commands()) text += u"  ormolan-cli "_s + c.synopsis + u'\n';
    return text + u'\n' + CommonNotes() + u"\n选项：\n"_s + OptionLines(common);
}

// One command's help: its use, the columns it reads with an example, its options.
QString CommandHelpText(const Command& command, const QList<QCommandLineOption>& own,
                        const QList<QCommandLineOption>& common) {
    // The full stop after the summary is added here, so the summaries in the table carry none. The
    // column help is a function called at this point, so its text is built when the help is asked
    // for.
    return u"用法：ormolan-cli "_s + command.synopsis + u" [选项]\n"_s + command.summary + u"。\n\n"_s +
           command.details + u'\n' + command.columns() + u"\n选项：\n"_s + OptionLines(own + common) + u'\n' +
           CommonNotes(command.exitStatus);
}

// Returns the exit status as well as reporting, so that main can end with "return Usage(...)" at
// each check.
int Usage(const QString& message) {
    Error(u"ormolan-cli："_s + message);
    Error(u"用 ormolan-cli --help 查看用法。"_s);
    return kUsageOrFile;
}

}  // namespace

// Parses the command line, answers --help and --version, checks the options against the chosen
// command, copies them into Options and runs it. The checks come before the command runs, so a
// usage error found here ends the program before the input is read or an output written.
int main(int argc, char* argv[]) {
    // Has to exist before QCoreApplication::arguments() is called below, and lives until main
    // returns, so the command runs with it in place.
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    QCoreApplication::setApplicationName(u"ormolan-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORMOLAN_VERSION));
    InstallChineseTexts();

    QCommandLineParser parser;
    // Besides -h and --help, Qt registers --help-all with this call. The returned option does not
    // cover that name, which is why it is asked for separately below.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption output({u"o"_s, u"output"_s},
                                    u"要写出的文件；- 为标准输出（compute、optimize）。"_s, u"FILE"_s);
    const QCommandLineOption books(u"books"_s, u"把两种计算书写入文件夹 DIR。"_s, u"DIR"_s);
    const QCommandLineOption project(u"project"_s, u"把算出的桩写成项目文件 FILE（.ormolan）。"_s, u"FILE"_s);
    // The default value means parser.value(encoding) gives "utf-8" when the option is absent.
    // --input-encoding has no default, because its absence means that the reading is judged from
    // the file.
    const QCommandLineOption encoding(u"encoding"_s, u"写出的 CSV 的编码：utf-8（默认）或 gbk。"_s, u"NAME"_s,
                                      u"utf-8"_s);
    const QCommandLineOption inputEncoding(
        u"input-encoding"_s, u"输入 CSV 的编码：utf8 或 gbk（默认：由文件判断）。"_s, u"NAME"_s);
    const QCommandLineOption filter(
        u"filter"_s, u"如“筛选”一样保留 MIN <= Ra <= MAX（kN）的方案；0 表示不限。"_s, u"MIN,MAX"_s);
    const QCommandLineOption text(u"text"_s, u"另把列表写成 GBK 表格文件，与“存盘”相同。"_s, u"FILE"_s);
    const QCommandLineOption threads(
        u"threads"_s, u"工作线程数（默认：ORMOLAN_THREADS，否则每核一个）；结果与之无关。"_s, u"N"_s);
    const QCommandLineOption piles(
        u"piles"_s, u"只写出这些桩：桩名以逗号分隔，含逗号或引号的桩名加双引号（\"A,B\",C）。"_s,
        u"NAME,NAME"_s);
    const QCommandLineOption pilesFile(u"piles-file"_s,
                                       u"只写出这些桩：文件 FILE 中每行一个桩名（UTF-8）。"_s, u"FILE"_s);
    const QCommandLineOption info(
        u"info"_s,
        u"项目信息 FILE.json，项目信息对话框的字段（如 {\"projectName\": \"滨江花园二期\", "
        u"\"designer\": \"王工\"}）；未给出的字段取项目文件中的值（桩列表则为空）。"_s,
        u"FILE.json"_s);
    const QCommandLineOption strata(u"strata"_s, u"地层表 CSV（与 --boreholes 同用）。"_s, u"FILE"_s);
    const QCommandLineOption boreholes(u"boreholes"_s, u"钻孔 CSV（与 --strata 同用）。"_s, u"FILE"_s);
    const QCommandLineOption diameters(
        u"diameters"_s, u"试算桩径（mm），从小到大，以逗号分隔；矩形桩 AxB；keep：保持桩的尺寸。"_s,
        u"LIST"_s);
    const QCommandLineOption step(u"step"_s, u"嵌岩深度步长（m），默认 0.1。"_s, u"M"_s);
    const QCommandLineOption socketMax(u"socket-max"_s, u"嵌岩深度上限：米数，或桩径的倍数如 5d（默认）。"_s,
                                       u"M|Nd"_s);
    const QCommandLineOption cost(u"cost"_s,
                                  u"相对造价的权重：每 m³ 混凝土与每 m³ 嵌岩钻进，默认 concrete=1,rock=3。"_s,
                                  u"concrete=W,rock=W"_s);
    // The options that belong to particular commands, in the order their help lists them. A new
    // one must be declared, put here, passed to addOptions and named in the table of Commands();
    // left out here, it would still parse but not show in the command's help.
    const QList<QCommandLineOption> ownOptions{books, project,   info,   filter,    text,
                                               piles, pilesFile, strata, boreholes, diameters,
                                               step,  socketMax, cost};
    const QList<QCommandLineOption> commonOptions{helpOption, versionOption, output,
                                                  encoding,   inputEncoding, threads};
    // Help and version are absent because the parser already holds them, and Qt refuses a second
    // option of the same name.
    parser.addOptions({output, books, project, encoding, inputEncoding, filter, text, threads, piles,
                       pilesFile, info, strata, boreholes, diameters, step, socketMax, cost});
    // Qt uses these for description and does not enforce them; the number of arguments is checked
    // further down.
    parser.addPositionalArgument(u"COMMAND"_s, u"命令："_s + CommandNames());
    parser.addPositionalArgument(u"INPUT"_s, u"输入文件：PILES 或 RANGES（CSV 或 .ormolan），- 为标准输入"_s);

    // parse() reports a failure, where process() would end the program itself with Qt's own
    // messages and help. An unknown option is therefore a usage error even beside --help.
    if (!parser.parse(QCoreApplication::arguments())) return Usage(parser.errorText());
    // Answered before the checks for an input file and -o, so help needs neither.
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        // "ormolan-cli compute --help" is the command's own.
        const QStringList args = parser.positionalArguments();
        // With no command, or one that is not in the table, the general help is printed and the
        // status is still 0.
        if (const Command* command = args.isEmpty() ? nullptr : FindCommand(args[0])) {
            QList<QCommandLineOption> own;
            for (const QCommandLineOption& o : ownOptions)
                if (command->ownOptions.contains(o.names().constFirst())) own << o;
            QList<QCommandLineOption> common;
            for (const QCommandLineOption& o : commonOptions)  // --encoding is the CSV's, not the report's
                if (command->name != u"report"_s || o.names() != encoding.names()) common << o;
            Print(stdout, CommandHelpText(*command, own, common), false);
        } else {
            Print(stdout, HelpText(commonOptions), false);
        }
        return 0;
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, u"ormolan-cli "_s + QCoreApplication::applicationVersion());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    // Qt counts a lone "-" as a positional argument, so standard input passes as INPUT.
    if (args.size() != 2) return Usage(u"应给出一个命令和一个输入文件"_s);
    const Command* command = FindCommand(args[0]);
    if (!command) return Usage(u"未知的命令“"_s + args[0] + u"”（命令有 "_s + CommandNames() + u"）"_s);
    Options o;
    o.command = args[0];
    o.input = args[1];
    if (!parser.isSet(output)) return Usage(u"缺少 -o FILE（要写出的文件）"_s);
    o.output = parser.value(output);
    // Both spellings of UTF-8 are accepted and leave o.encoding at its initial value; upper and
    // lower case are alike.
    const QString encodingName = parser.value(encoding).toLower();
    if (encodingName == u"gbk"_s)
        o.encoding = TextEncoding::Gbk;
    else if (encodingName != u"utf-8"_s && encodingName != u"utf8"_s)
        return Usage(u"--encoding 应为 utf-8 或 gbk"_s);
    if (parser.isSet(inputEncoding)) {
        const QString name = parser.value(inputEncoding).toLower();
        if (name == u"gbk"_s)
            o.inputEncoding = InputEncoding::Gbk;
        else if (name == u"utf8"_s || name == u"utf-8"_s)
            o.inputEncoding = InputEncoding::Utf8;
        else
            return Usage(u"--input-encoding 应为 utf8 或 gbk"_s);
    }
    if (parser.isSet(threads)) {
        bool number = false;
        // toInt clears the flag for text, fractions and numbers too large for an int, so "abc",
        // "2.5" and "0" are all refused, the last by the comparison.
        o.threads = parser.value(threads).toInt(&number);
        if (!number || o.threads < 1) return Usage(u"--threads 应为正整数"_s);
    }
    // The options of one command are refused with another.
    for (const Command& other : Commands()) {
        // Commands share options, so belonging to another command is not enough for a refusal.
        // "compute --filter 0,0" is refused, as filter is in optimize's list and not in compute's;
        // "report --strata" passes, as both compute and report list it.
        if (&other == command) continue;
        for (const QString& name : other.ownOptions)
            if (parser.isSet(name) && !command->ownOptions.contains(name))
                return Usage(u"--"_s + name + u" 只用于 "_s + other.name + u" 命令"_s);
    }
    if (parser.isSet(books)) o.books = parser.value(books);
    if (parser.isSet(project)) o.project = parser.value(project);
    // Whether it was given matters apart from its value: "--filter 0,0" keeps every candidate,
    // while without the option optimize uses the Ra window saved in a project file.
    if (parser.isSet(filter)) o.filter = parser.value(filter);
    if (parser.isSet(text)) o.textFile = parser.value(text);
    if (parser.isSet(piles) && parser.isSet(pilesFile))
        return Usage(u"--piles 与 --piles-file 只能给出一个"_s);
    if (parser.isSet(piles)) o.piles = parser.value(piles);
    if (parser.isSet(pilesFile)) o.pilesFile = parser.value(pilesFile);
    // True when exactly one of the two is given; past this check, testing strata alone is enough
    // to read both.
    if (parser.isSet(strata) != parser.isSet(boreholes))
        return Usage(u"--strata 与 --boreholes 须同时给出"_s);
    if (parser.isSet(strata)) {
        o.strata = parser.value(strata);
        o.boreholes = parser.value(boreholes);
    }
    if (parser.isSet(info)) o.info = parser.value(info);
    if (parser.isSet(diameters)) o.diameters = parser.value(diameters);
    if (parser.isSet(step)) o.step = parser.value(step);
    if (parser.isSet(socketMax)) o.socketMax = parser.value(socketMax);
    if (parser.isSet(cost)) o.cost = parser.value(cost);
    // Only compute has this rule: report and design accept --info without --project.
    if (o.command == u"compute"_s && !o.info.isEmpty() && o.project.isEmpty())
        return Usage(u"compute 的 --info 是 --project 写出的项目文件的项目信息，须与 --project 同用"_s);
    // A wrong ORMOLAN_THREADS is said, and every core used, unless --threads replaces it.
    if (!parser.isSet(threads))
        if (const QString warning = WorkerSettingWarning(); !warning.isEmpty())
            Error(u"ormolan-cli："_s + warning);
    // The command's return value becomes the exit status of the process.
    return command->run(o);
}
