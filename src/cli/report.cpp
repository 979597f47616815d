// ormolan-cli report: the calculation report (计算书) of a pile list or of a project's piles,
// as PDF or Word by the output's suffix, as the viewer's "计算书" writes it.

#include <QGuiApplication>
#include <QSet>

#include "calc/designtexts.h"
#include "cli.h"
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
    if (o.piles) {
        for (const QString& name : o.piles->split(u',')) {
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty()) wanted.insert(trimmed);
        }
        if (wanted.isEmpty()) {
            Error(u"ormolan-cli：--piles 应给出桩名，以逗号分隔"_s);
            return kUsageOrFile;
        }
        for (const QString& name : wanted) {
            const bool known = std::any_of(source->piles.begin(), source->piles.end(),
                                           [&](const PileInput& p) { return p.name == name; });
            if (!known) {
                Error(Located(o.input, 0, u"没有名为“"_s + name + u"”的桩"_s));
                return kUsageOrFile;
            }
        }
    }

    std::shared_ptr<const Ground> ground;
    if (!source->ground.empty())
        if (auto read = ReadGround(source->ground); std::holds_alternative<Ground>(read))
            ground = std::make_shared<const Ground>(std::get<Ground>(std::move(read)));
    std::vector<report::ReportPile> piles;
    int refused = 0;
    for (size_t i = 0; i < source->piles.size(); ++i) {
        const PileInput& pile = source->piles[i];
        if (o.piles && !wanted.contains(pile.name)) continue;
        if (!pile.error.isEmpty()) {
            ++refused;
            Error(Located(o.input, pile.errorLine > 0 ? pile.errorLine : pile.line, pile.error));
            continue;
        }
        const DesignReading reading = ReadPileDesign(pile.request);
        const Evaluation evaluation = Evaluate(reading.design, reading.refusal);
        if (!evaluation.ok()) {
            ++refused;
            Error(Located(o.input, pile.line, evaluation.refusal->message));
            continue;
        }
        report::ReportPile& placed =
            piles.emplace_back(report::ReportPile{pile.name, reading.design, evaluation.result});
        report::PlaceOnGround(placed, source->onGround[i], ground);
    }
    if (piles.empty()) {
        Error(u"没有算出的桩，计算书未写出"_s);
        return kSomeRefused;
    }
    const report::Document document =
        report::BuildCalculationReport(source->info, piles, report::ReportProgram());
    OutputFiles outputs;
    if (!outputs.stage(
            o.output,
            [&](const QString& target) { return report::WriteReport(target, document, *format); }) ||
        !outputs.commit())
        return kUsageOrFile;
    // The report's last line, on stderr too.
    Error(report::OverallConclusion(piles));
    return refused > 0 ? kSomeRefused : kAllComputed;
}

}  // namespace ormolan::cli
