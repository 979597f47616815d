// The ground of compute and report: --strata and --boreholes read into the strata and the
// boreholes, and the piles placed on them derived before they are computed.

#include "book/pilename.h"
#include "calc/numbertext.h"
#include "cli.h"
#include "work/workers.h"
#include "workspace/groundcsv.h"

namespace ormolan::cli {
using namespace Qt::Literals::StringLiterals;

namespace {

// The CSV records of one of the ground's files, or nothing after printing why.
std::optional<std::vector<CsvRecord>> GroundRecords(const QString& path, const Options& o, bool boreholes) {
    const InputReading in = ReadInput(path);
    if (!in.ok()) {
        Error(in.error);
        return std::nullopt;
    }
    const auto read = [boreholes](const std::vector<CsvRecord>& records) {
        return boreholes ? ReadBoreholesCsv(records).ok() : ReadStrataCsv(records).ok();
    };
    auto [csv, ok] = ReadCsvAs<bool>(in.bytes, o.inputEncoding, read, [](bool good) { return good ? 0 : 1; });
    (void)ok;
    if (!csv.ok()) {
        Error(Located(path, csv.errorLine, csv.error));
        return std::nullopt;
    }
    return std::move(csv.records);
}

}  // namespace

std::optional<GroundTexts> ReadGroundFiles(const Options& o) {
    const auto strataRecords = GroundRecords(o.strata, o, false);
    if (!strataRecords) return std::nullopt;
    const auto boreholeRecords = GroundRecords(o.boreholes, o, true);
    if (!boreholeRecords) return std::nullopt;
    const StrataCsv strata = ReadStrataCsv(*strataRecords);
    if (!strata.ok()) {
        Error(Located(o.strata, strata.fault.line, strata.fault.message));
        return std::nullopt;
    }
    const BoreholesCsv boreholes = ReadBoreholesCsv(*boreholeRecords);
    if (!boreholes.ok()) {
        Error(Located(o.boreholes, boreholes.fault.line, boreholes.fault.message));
        return std::nullopt;
    }
    GroundTexts texts;
    texts.strata = strata.strata;
    texts.boreholes = boreholes.boreholes;
    auto read = ReadGround(texts);
    if (const auto* fault = std::get_if<GroundFault>(&read)) {
        // A fault of a borehole is on its file's line, one of a stratum on the strata's.
        if (fault->borehole >= 0)
            Error(Located(o.boreholes, LineOf(*fault, boreholes), fault->message));
        else
            Error(Located(o.strata, LineOf(*fault, strata), fault->message));
        return std::nullopt;
    }
    return texts;
}

namespace {
const QString& NoGroundText() {
    static const QString text = u"布置在钻孔上，但未给出地层与钻孔（--strata 与 --boreholes）"_s;
    return text;
}
}  // namespace

std::shared_ptr<const PileOnGround> PlacePile(PileInput& pile, const std::optional<Ground>& ground) {
    return PlacePileInput(pile, ground ? &*ground : nullptr, NoGroundText());
}

std::vector<std::shared_ptr<const PileOnGround>> PlacePiles(std::vector<PileInput>& piles,
                                                            const std::optional<Ground>& ground,
                                                            int threads) {
    return PlacePileInputs(piles, ground ? &*ground : nullptr, NoGroundText(), Workers(threads));
}

const QStringList& PlacementResultColumns() {
    static const QStringList columns = {u"borehole"_s, u"length"_s, u"tip_level"_s, u"hr"_s};
    return columns;
}

QStringList PlacementResultCells(const PileOnGround* ground) {
    if (!ground) return {QString(), QString(), QString(), QString()};
    const BoreholeCase& governing = ground->governingCase();
    // The design tip is the top less the design length (the longest at any borehole).
    const double tip = GeneralValue(governing.derivation.topLevel - ground->designLength) + 0.0;
    return {governing.derivation.borehole, FormatFixed(ground->designLength, 15, 2), FormatFixed(tip, 15, 2),
            FormatFixed(governing.derivation.hr, 15, 2)};
}

QString WithHints(const QString& message, const PileOnGround* ground) {
    if (!ground) return message;
    QStringList parts = ground->hints();
    if (!message.isEmpty()) parts.prepend(message);
    return parts.join(u"；"_s);
}

}  // namespace ormolan::cli
