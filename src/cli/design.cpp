// ormolan-cli design: the design for the load of every pile of a list or a project, as
// "设计全部" of the screen 按荷载设计 finds it; with --project the designs adopted.

#include "book/pilebatch.h"
#include "book/pilename.h"
#include "cli.h"
#include "optimize/enumeration.h"
#include "workspace/mainscreenstate.h"
#include "workspace/piledesigns.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

// The settings: the input's (a project's), else the defaults, each field replaced by its
// option where one is given; nothing after printing why they are refused.
std::optional<LoadDesignTexts> SettingsTexts(const Options& o,
                                             const std::optional<ProjectDocument>& project) {
    // These stay texts here. ReadLoadDesignSettings parses and judges them later, so a bad value
    // from an option and one from a project are refused by the same check.
    LoadDesignTexts t = project ? project->design.texts : DefaultLoadDesignTexts();
    if (o.diameters) {
        // "keep" in any letter case keeps the size and leaves the diameters text as it was. Any
        // other value clears keepSize, even where the project had it set, so that the given
        // diameters take effect.
        t.keepSize = o.diameters->trimmed().compare(u"keep"_s, Qt::CaseInsensitive) == 0;
        if (!t.keepSize) t.diameters = *o.diameters;
    }
    if (o.step) t.step = *o.step;
    if (o.socketMax) t.maximum = *o.socketMax;
    if (o.cost) {
        // "concrete=500,rock=900" sets both costs, and "rock=900" alone leaves the concrete cost
        // as it was. Empty parts are dropped, so a trailing comma does no harm, and a repeated key
        // takes its last value.
        for (const QString& part : o.cost->split(u',', Qt::SkipEmptyParts)) {
            // Without "=" the index is -1, and left(-1) and mid(0) both give the whole part. The
            // test equals > 0 refuses that case as well as a part that begins with "=".
            const qsizetype equals = part.indexOf(u'=');
            const QString key = part.left(equals).trimmed().toLower();
            const QString value = part.mid(equals + 1).trimmed();
            if (equals > 0 && key == u"concrete"_s) {
                t.costConcrete = value;
            } else if (equals > 0 && key == u"rock"_s) {
                t.costRock = value;
            } else {
                Error(u"ormolan-cli：--cost 应为 concrete=W,rock=W（可只给其一），而不是“"_s + part + u"”"_s);
                return std::nullopt;
            }
        }
    }
    return t;
}

// Where a refused field of the settings was given: its option, or the input's own settings.
QString PlaceOf(LoadDesignField field, const Options& o) {
    // A case whose option was not given breaks out to the common return below, since the refused
    // text then did not come from the command line.
    switch (field) {
        case LoadDesignField::Diameters:
            if (o.diameters) return u"--diameters"_s;
            break;
        case LoadDesignField::Step:
            if (o.step) return u"--step"_s;
            break;
        case LoadDesignField::Maximum:
            if (o.socketMax) return u"--socket-max"_s;
            break;
        case LoadDesignField::CostConcrete:
        case LoadDesignField::CostRock:
            if (o.cost) return u"--cost"_s;
            break;
    }
    return u"项目文件的按荷载设计设置"_s;
}

}  // namespace

// Reads the piles and settings, brings either kind of input into one PileList, designs it, then
// stages the CSV and the optional project before committing both. Returns or finishes with
// kUsageOrFile when nothing could be done, and with kSomeRefused when some pile ended without a
// design.
int RunDesign(const Options& o) {
    if (!OutputsAreDistinct(o)) return kUsageOrFile;
    std::optional<PileSource> source = ReadPiles(o);
    if (!source) return kUsageOrFile;
    const std::optional<LoadDesignTexts> texts = SettingsTexts(o, source->document);
    if (!texts) return kUsageOrFile;
    const auto read = ReadLoadDesignSettings(*texts);
    if (const auto* fault = std::get_if<LoadDesignFault>(&read)) {
        // The input's own settings are named as its, the options' by the option.
        Error(u"ormolan-cli："_s + PlaceOf(fault->field, o) + u"："_s + fault->message);
        return kUsageOrFile;
    }
    const auto& settings = std::get<LoadDesignSettings>(read);
    const int workers = Workers(o.threads);
    const QString time = FooterTime();

    // The piles as the window's list holds them: a project's as its reading computed them, a
    // pile list's computed here; a refused pile is said and has no design.
    PileList list;
    // Set before the branches because the project branch passes list.ground to PileListOf, whose
    // result then replaces the whole list.
    list.ground = GroundStateOf(source->ground);
    std::vector<PileInput>& piles = source->piles;
    int refused = 0;
    if (source->document) {
        QStringList names;
        for (const PileInput& pile : piles) names << pile.name;
        list = PileListOf(source->document->piles, names, source->document->footerTime,
                          BookSet::fromInt(source->document->unsavedBooks), CalculationBooks{}, 1,
                          std::move(source->computed), list.ground, source->onGround);
    } else {
        PileBatchOptions batch;
        // The loop below moves each computed pile out of its result, so the batch has to keep
        // them.
        batch.keepPiles = true;
        batch.threads = workers;
        std::vector<PileResult> results = ComputePileBatch(piles, batch);
        // results, piles and source->onGround are parallel, so the index i must stay that of the
        // input even after a pile is refused.
        for (std::size_t i = 0; i < piles.size(); ++i) {
            if (!results[i].computed || !results[i].pile) {
                ++refused;
                Error(RefusedPile(o.input, piles[i], results[i]));
                continue;
            }
            BookPileEntry entry{piles[i].request, time};
            entry.placement = piles[i].placement;
            ComputedPile computed = std::move(*results[i].pile);
            // Numbers count the accepted piles only: if the second of three is refused, the third
            // becomes number 2. The id passed to MakePile follows the same count.
            computed.record.pileNumber = int(list.piles.size()) + 1;
            list.piles.push_back(MakePile(quint64(list.piles.size()) + 1, piles[i].name, std::move(entry),
                                          std::move(computed), source->onGround[i]));
        }
        list.footerTime = time;
    }

    JobControl control;
    ProgressWatcher progress(control, [](qint64 done, qint64 total) {
        Print(stderr, u"\r已设计 "_s + GroupedCount(done) + u" / "_s + GroupedCount(total) + u" 根桩"_s,
              false);
        // The count rewrites its own line through "\r"; the line is ended only once the last pile
        // is done.
        if (done == total) std::fputs("\n", stderr);
    });
    if (StderrIsTerminal() && !list.empty()) progress.start(std::chrono::milliseconds(100));
    const std::vector<DesignedPile> designed = DesignListPiles(list, {}, settings, workers, &control);
    // Stopped under the same condition as it was started, and before the messages below are
    // printed.
    if (StderrIsTerminal() && !list.empty()) progress.stop();

    // Piles refused above never reached the list, so they are counted here: 1 refused and 2
    // without a design give 3.
    int withoutDesign = refused;
    std::vector<std::pair<qsizetype, DesignAttempt>> adopted;
    for (std::size_t i = 0; i < designed.size(); ++i) {
        const PileDesignAnswer& answer = designed[i].answer;
        if (const DesignAttempt* a = answer.proposal()) {
            // The index is the pile's position in designed, which ListWithDesigns takes as its
            // position in list, so both must keep the same order.
            adopted.emplace_back(qsizetype(i), *a);
        } else if (!answer.skipped || designed[i].pile->design.checks.nk) {
            // A pile without a load is not designed and wants none; any other has none.
            ++withoutDesign;
            Error(Located(o.input, 0, u"桩"_s + designed[i].pile->name + u" "_s + answer.message));
        }
    }

    OutputFiles outputs;
    // Nothing is committed until the project is staged too, so a failure there ends the run before
    // the commit.
    if (!outputs.stage(o.output, [&](const QString& target) {
            // Row 0 is the header and row i is pile i - 1, so 3 piles make 4 rows. Rows are made
            // in parallel, so the callback only reads shared data.
            return WriteCsvFileInParallel(
                target, qsizetype(designed.size()) + 1,
                [&](qsizetype i) {
                    if (i == 0) return DesignCsvHeader();
                    const DesignedPile& d = designed[std::size_t(i - 1)];
                    return DesignCsvCells(DesignRowOf(*d.pile, d.answer, &d.question));
                },
                o.encoding, workers);
        }))
        Finish(kUsageOrFile);
    if (!o.project.isEmpty()) {
        const ListOutcome outcome = ListWithDesigns(list, adopted, time);
        if (!outcome.ok()) {
            Error(u"ormolan-cli："_s + outcome.fault);
            Finish(kUsageOrFile);
        }
        ProjectDocument document;
        if (source->document) {
            // Copying the whole document carries over whatever is not overwritten below.
            document = *source->document;
        } else {
            document.screen.request = RequestOf(StartState());
            document.ground = source->ground;
        }
        // A project input keeps its own info unless the option gives another; a pile list has none
        // to keep.
        if (!o.info.isEmpty() || !source->document) document.info = source->info;
        document.piles = PileEntriesOf(outcome.list);
        document.design.texts = *texts;
        // With no design adopted, a project keeps its footer time and its unsaved books.
        if (!adopted.empty()) {
            document.footerTime = time;
            document.unsavedBooks = 3;
        }
        if (!outputs.stage(o.project,
                           [&](const QString& target) { return WriteProjectFile(target, document); }))
            Finish(kUsageOrFile);
    }
    if (!outputs.commit()) Finish(kUsageOrFile);
    if (!designed.empty()) Error(DesignTallyText(designed));
    // Piles skipped for having no load do not count against the exit code.
    Finish(withoutDesign > 0 ? kSomeRefused : kAllComputed);
}

}  // namespace ormolan::cli
