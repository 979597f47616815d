// ormolan-cli: the main screen's compute and the optimization screen's enumeration for
// files, on the same core as the window. This file reads the command line and hands the run
// to its command (compute.cpp, optimize.cpp).

#include <QCommandLineParser>
#include <QCoreApplication>

#include "cli.h"
#include "ormolan/version.h"
#include "work/workers.h"

using namespace ormolan;
using namespace ormolan::cli;
using namespace Qt::Literals::StringLiterals;

namespace ormolan::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {u"compute"_s,
         u"  compute PILES -o RESULTS.csv [--books DIR] [--project FILE.ormolan]\n"
         u"      PILES：CSV 文件，每个岩层一行，列为\n"
         u"      "
         u"pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir\n"
         u"      或项目文件（.ormolan）：算其计算书中的桩，依次名为 ZH1、ZH2、…；\n"
         u"      此时 --books 写出项目保存的计算书，与窗口保存的相同。\n"
         u"      RESULTS：pile,Qu,Ra,end_share,beyond,message（每根桩一行）\n"
         u"      计算书和 --project 写出的项目文件中的桩以 pile 列的名称命名（被拒绝的桩不在其中）；\n"
         u"      该项目文件可在窗口中打开，其项目信息取自输入的项目文件与 --info FILE.json。\n"
         u"  compute PILES ... --strata STRATA.csv --boreholes BOREHOLES.csv\n"
         u"      桩布置在钻孔上：STRATA 为 stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir，\n"
         u"      BOREHOLES 为 borehole,ground_level,x,y,stratum,bottom_depth（每个钻孔所遇地层一行）；\n"
         u"      PILES 的 borehole（多个以 ; 分隔）、top_level、bearing、socket、tip_level 列给出桩的布置，\n"
         u"      其岩层与土层由钻孔推算，不另给；RESULTS 另有 borehole,length,tip_level,hr 列。\n"_s,
         {u"books"_s, u"project"_s, u"info"_s, u"strata"_s, u"boreholes"_s},
         RunCompute},
        {u"optimize"_s,
         u"  optimize RANGES -o CANDIDATES.csv [--filter MIN,MAX] [--text FILE]\n"
         u"      RANGES：CSV 文件 option,min,max,step，为优化范围表的各行；\n"
         u"      或项目文件（.ormolan）：以其主界面优化其范围，并按其保存的 Ra "
         u"区间筛选（两格都空则不筛选）；\n"
         u"      --filter 代替该区间，--filter 0,0 保留全部方案。空的或错误的范围如“计算”一样被拒绝，\n"
         u"      不以默认范围代替。\n"_s,
         {u"filter"_s, u"text"_s},
         RunOptimize},
        {u"report"_s,
         u"  report INPUT -o FILE.pdf|FILE.docx [--piles NAME,NAME]\n"
         u"      INPUT：与 compute 相同的桩列表 CSV 或项目文件；写出这些桩（或 --piles 所列的桩）的计算书，\n"
         u"      格式由文件后缀决定：.pdf 为 PDF，.docx 为 Word。封面等处的项目信息取自项目文件与 --info "
         u"FILE.json；\n"
         u"      --strata 与 --boreholes 同 compute。\n"_s,
         {u"piles"_s, u"info"_s, u"strata"_s, u"boreholes"_s},
         RunReport},
    };
    return commands;
}

}  // namespace ormolan::cli

namespace {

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

QString HelpText(const QCommandLineParser& parser) {
    QString commands;
    for (const Command& c : Commands()) commands += c.help;
    // The parser's own help gives the options, its headings in Chinese.
    QString options = parser.helpText();
    options = options.mid(options.indexOf(u"选项："_s));
    return u"用法：ormolan-cli COMMAND INPUT -o FILE [选项]\n"
           u"按 JGJ/T 72-2017 计算嵌岩灌注桩的竖向承载力（文件进，文件出）。\n\n"
           u"命令：\n"_s +
           commands + u"\n输入文件为 - 时读标准输入；管道和 <(...) 也可读。输入文件最大 "_s +
           QString::fromUtf16(kMaxInputText) +
           u"，更大的文件不读入（退出状态 2）。\n"
           u"CSV 输入可为 UTF-8（带或不带字节顺序标记）或 "
           u"GBK；两种读法都可能时，取能认出表头和选项名称的读法，\n"
           u"--input-encoding utf8|gbk 指定读法。\n"
           u"大的输入在所有核心上计算：ORMOLAN_THREADS=N 或 --threads N 设定工作线程数（1～1024）。\n"
           u"计算进行时，标准错误输出为终端则在其上显示计数。\n"
           u"一次运行的输出文件全部写出或全部不写。\n\n"
           u"退出状态：0 全部桩算出，1 有桩被拒绝（或优化计算停止），2 用法错误或文件无法读写（此时不写任何文件）。\n\n"_s +
           options;
}

int Usage(const QString& message) {
    Error(u"ormolan-cli："_s + message);
    Error(u"用 ormolan-cli --help 查看用法。"_s);
    return kUsageOrFile;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    QCoreApplication::setApplicationName(u"ormolan-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORMOLAN_VERSION));
    InstallChineseTexts();

    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption output({u"o"_s, u"output"_s}, u"要写出的 CSV 文件。"_s, u"FILE"_s);
    const QCommandLineOption books(u"books"_s, u"compute：把两种计算书写入文件夹 DIR。"_s, u"DIR"_s);
    const QCommandLineOption project(u"project"_s, u"compute：把算出的桩写成项目文件 FILE（.ormolan）。"_s,
                                     u"FILE"_s);
    const QCommandLineOption encoding(u"encoding"_s, u"写出的 CSV 的编码：utf-8（默认）或 gbk。"_s, u"NAME"_s,
                                      u"utf-8"_s);
    const QCommandLineOption inputEncoding(
        u"input-encoding"_s, u"输入 CSV 的编码：utf8 或 gbk（默认：由文件判断）。"_s, u"NAME"_s);
    const QCommandLineOption filter(
        u"filter"_s, u"optimize：如“筛选”一样保留 MIN <= Ra <= MAX（kN）的方案；0 表示不限。"_s,
        u"MIN,MAX"_s);
    const QCommandLineOption text(u"text"_s, u"optimize：另把列表写成 GBK 表格文件，与“存盘”相同。"_s,
                                  u"FILE"_s);
    const QCommandLineOption threads(
        u"threads"_s, u"工作线程数（默认：ORMOLAN_THREADS，否则每核一个）；结果与之无关。"_s, u"N"_s);
    const QCommandLineOption piles(u"piles"_s, u"report：只写出这些桩（桩名以逗号分隔）。"_s, u"NAME,NAME"_s);
    const QCommandLineOption info(
        u"info"_s,
        u"compute、report：项目信息 FILE.json，项目信息对话框的字段（如 {\"projectName\": \"滨江花园二期\", "
        u"\"designer\": \"王工\"}）；未给出的字段取项目文件中的值（桩列表则为空）。"_s,
        u"FILE.json"_s);
    const QCommandLineOption strata(u"strata"_s, u"compute、report：地层表 CSV（与 --boreholes 同用）。"_s,
                                    u"FILE"_s);
    const QCommandLineOption boreholes(u"boreholes"_s, u"compute、report：钻孔 CSV（与 --strata 同用）。"_s,
                                       u"FILE"_s);
    parser.addOptions({output, books, project, encoding, inputEncoding, filter, text, threads, piles, info,
                       strata, boreholes});
    parser.addPositionalArgument(u"COMMAND"_s, u"命令："_s + CommandNames());
    parser.addPositionalArgument(u"INPUT"_s, u"输入文件：PILES 或 RANGES（CSV 或 .ormolan），- 为标准输入"_s);

    if (!parser.parse(QCoreApplication::arguments())) return Usage(parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        Print(stdout, HelpText(parser));
        return 0;
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, u"ormolan-cli "_s + QCoreApplication::applicationVersion());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) return Usage(u"应给出一个命令和一个输入文件"_s);
    const Command* command = FindCommand(args[0]);
    if (!command) return Usage(u"未知的命令“"_s + args[0] + u"”（命令有 "_s + CommandNames() + u"）"_s);
    Options o;
    o.command = args[0];
    o.input = args[1];
    if (!parser.isSet(output)) return Usage(u"缺少 -o FILE（要写出的文件）"_s);
    o.output = parser.value(output);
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
        o.threads = parser.value(threads).toInt(&number);
        if (!number || o.threads < 1) return Usage(u"--threads 应为正整数"_s);
    }
    // The options of one command are refused with another.
    for (const Command& other : Commands()) {
        if (&other == command) continue;
        for (const QString& name : other.ownOptions)
            if (parser.isSet(name) && !command->ownOptions.contains(name))
                return Usage(u"--"_s + name + u" 只用于 "_s + other.name + u" 命令"_s);
    }
    if (parser.isSet(books)) o.books = parser.value(books);
    if (parser.isSet(project)) o.project = parser.value(project);
    if (parser.isSet(filter)) o.filter = parser.value(filter);
    if (parser.isSet(text)) o.textFile = parser.value(text);
    if (parser.isSet(piles)) o.piles = parser.value(piles);
    if (parser.isSet(strata) != parser.isSet(boreholes))
        return Usage(u"--strata 与 --boreholes 须同时给出"_s);
    if (parser.isSet(strata)) {
        o.strata = parser.value(strata);
        o.boreholes = parser.value(boreholes);
    }
    if (parser.isSet(info)) o.info = parser.value(info);
    if (o.command == u"compute"_s && !o.info.isEmpty() && o.project.isEmpty())
        return Usage(u"compute 的 --info 是 --project 写出的项目文件的项目信息，须与 --project 同用"_s);
    // A wrong ORMOLAN_THREADS is said, and every core used, unless --threads replaces it.
    if (!parser.isSet(threads))
        if (const QString warning = WorkerSettingWarning(); !warning.isEmpty())
            Error(u"ormolan-cli："_s + warning);
    return command->run(o);
}
