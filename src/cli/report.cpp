// ormolan-cli report: the calculation report (计算书) of a pile list or of a project's piles,
// as PDF or Word by the output's suffix, as the viewer's "计算书" writes it.

#include <QGuiApplication>
#include <QSet>

#include "book/readfile.h"
#include "cli.h"
#include "optimize/loaddesign.h"
#include "report/calcreport.h"
#include "report/groundreport.h"
#include "report/reportfile.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform looks for the session's runtime folder, which a shell without a
// desktop session lacks; the report needs none, and its warning is no message for the user.
void WithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: "_s)) return;
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

// The names of --piles: separated by commas, a name with a comma or a quote in double quotes
// with its quotes doubled, as a CSV row holds them ("\"A,B\",C"); blanks around a name go.
std::optional<QStringList> PileNamesOfOption(const QString& value) {
    QStringList names;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i <= n) {
        while (i < n && value[i].isSpace()) ++i;
        QString name;
        if (i < n && value[i] == u'"') {
            for (++i;; ++i) {
                if (i == n) {
                    Error(u"ormolan-cli：--piles 中的引号没有闭合"_s);
                    return std::nullopt;
                }
                if (value[i] == u'"') {
                    if (i + 1 < n && value[i + 1] == u'"') {
                        name += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += value[i];
            }
            while (i < n && value[i].isSpace()) ++i;
            if (i < n && value[i] != u',') {
                Error(u"ormolan-cli：--piles 中引号之后应为逗号"_s);
                return std::nullopt;
            }
        } else {
            while (i < n && value[i] != u',') name += value[i++];
            name = name.trimmed();
        }
        if (!name.isEmpty()) names << name;
        ++i;  // past the comma (or the end)
    }
    return names;
}

// The names of --piles-file: one a line, in UTF-8 (a byte-order mark at its start is none of
// them); blank lines and blanks around a name go.
std::optional<QStringList> PileNamesOfFile(const QString& path) {
    const FileBytes file = ReadFileBounded(path, kMaxInputBytes, ReadableKinds::Any);
    if (!file.ok()) {
        Error(Located(path, 0, u"无法读取文件："_s + file.error));
        return std::nullopt;
    }
    QByteArrayView bytes(file.bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringList names;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n'))
        if (const QString name = line.trimmed(); !name.isEmpty()) names << name;
    return names;
}

}  // namespace

std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    bool report = false;
    for (int i = 1; i < argc; ++i) report = report || QByteArrayView(argv[i]) == "report";
    if (!report) return std::make_unique<QCoreApplication>(argc, argv);
    // The report lays out text in fonts: a GUI application, on no display unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(WithoutRuntimeFolderWarning);
    return std::make_unique<QGuiApplication>(argc, argv);
}

int RunReport(const Options& o) {
    // Outputs that are one file would lose one of them: refused before anything is read.
    if (!OutputsAreDistinct(o)) return kUsageOrFile;
    const std::optional<report::ReportFormat> format = report::ReportFormatFor(o.output);
    if (!format) {
        Error(u"ormolan-cli：报告文件应以 .pdf 或 .docx 结尾："_s + o.output);
        return kUsageOrFile;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        Error(u"ormolan-cli：无法启动排版（需要图形库）"_s);
        return kUsageOrFile;
    }
    std::optional<PileSource> source = ReadPiles(o);
    if (!source) return kUsageOrFile;

    // The piles asked for, by name, in the list's order; a name the list lacks is refused.
    QSet<QString> wanted;
    const bool picked = o.piles || o.pilesFile;
    if (picked) {
        std::optional<QStringList> names =
            o.piles ? PileNamesOfOption(*o.piles) : PileNamesOfFile(*o.pilesFile);
        if (!names) return kUsageOrFile;
        for (const QString& name : *names) wanted.insert(name);
        if (wanted.isEmpty()) {
            Error(o.piles ? u"ormolan-cli：--piles 应给出桩名，以逗号分隔"_s
                          : u"ormolan-cli：--piles-file 的文件中没有桩名"_s);
            return kUsageOrFile;
        }
        for (const QString& name : *names) {
            const bool known = std::any_of(source->piles.begin(), source->piles.end(),
                                           [&](const PileInput& p) { return p.name == name; });
            if (!known) {
                Error(Located(o.input, 0, u"没有名为“"_s + name + u"”的桩"_s));
                return kUsageOrFile;
            }
        }
    }

    // Each pile computed once: a project's as its reading computed them, a pile list's on the
    // workers; the parts around them read every pile's result, and the document is made and
    // written section by section. A placed pile shows where it stands.
    std::shared_ptr<const Ground> ground;
    if (!source->ground.empty())
        if (auto read = ReadGround(source->ground); std::holds_alternative<Ground>(read))
            ground = std::make_shared<const Ground>(std::get<Ground>(std::move(read)));
    std::vector<PileInput> chosen;
    std::vector<const ComputedPile*> known;
    std::vector<bool> designed;
    std::vector<std::shared_ptr<const PileOnGround>> stands;
    const bool fromProject = source->computed.size() == source->piles.size();
    for (std::size_t i = 0; i < source->piles.size(); ++i) {
        if (picked && !wanted.contains(source->piles[i].name)) continue;
        chosen.push_back(std::move(source->piles[i]));  // read no more
        known.push_back(fromProject ? &source->computed[i] : nullptr);
        designed.push_back(fromProject && source->document && i < source->document->piles.size() &&
                           source->document->piles[i].designed);
        stands.push_back(i < source->onGround.size() ? source->onGround[i] : nullptr);
    }
    std::vector<PileResult> results;
    if (!fromProject) {
        PileBatchOptions batch;
        batch.keepPiles = true;
        batch.threads = Workers(o.threads);
        results = ComputePileBatch(chosen, batch);
    }
    std::vector<report::ReportPile> piles;
    int refused = 0;
    // A project's designed piles print their design with its settings (设计结果).
    const auto designSettings =
        source->document ? std::make_shared<const LoadDesignTexts>(source->document->design.texts) : nullptr;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const PileInput& pile = chosen[k];
        if (known[k]) {
            report::PlaceOnGround(piles.emplace_back(report::ReportPileOf(pile.name, *known[k])), stands[k],
                                  ground);
            if (designed[k]) piles.back().designSettings = designSettings;
            continue;
        }
        // Refused as compute refuses it, in the same words.
        if (const PileResult& computed = results[k]; !computed.computed) {
            ++refused;
            Error(RefusedPile(o.input, pile, computed));
            continue;
        }
        report::PlaceOnGround(
            piles.emplace_back(report::ReportPileOf(pile.name, std::move(*results[k].pile))), stands[k],
            ground);  // held once
    }
    if (piles.empty()) {
        Error(u"没有算出的桩，计算书未写出"_s);
        return kSomeRefused;
    }
    // The report's last line, read before the piles are handed to the report; what was read
    // and computed is let go before the report is written (the report holds the piles once).
    const QString conclusion = report::OverallConclusion(piles);
    const ProjectInfo info = std::move(source->info);
    std::vector<PileResult>().swap(results);
    std::vector<PileInput>().swap(chosen);
    std::vector<const ComputedPile*>().swap(known);
    std::vector<std::shared_ptr<const PileOnGround>>().swap(stands);
    source.reset();
    const report::DocumentSource document =
        report::CalculationReportSource(info, std::move(piles), report::ReportProgram());
    OutputFiles outputs;
    if (!outputs.stage(
            o.output,
            [&](const QString& target) { return report::WriteReport(target, document, *format); }) ||
        !outputs.commit())
        return kUsageOrFile;
    // The report's last line, on stderr too.
    Error(conclusion);
    return refused > 0 ? kSomeRefused : kAllComputed;
}

}  // namespace ormolan::cli
