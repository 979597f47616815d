/*
 * Produces calculation book content for report tests by running real calculations on fixed input
 * texts. Books takes the requests in turn, sends each through ComputeCapacity, lets GridAfter
 * rebuild the grid from the typed texts and the outcome's writes, and adds the resulting record to
 * one set of lines. Row and Request just assemble the texts a user would type. Nothing is kept
 * between calls, and a request the calculation stops on ends the build with an exception.
 */
#pragma once
// Calculation books built the way the main screen builds them: known requests through
// ComputeCapacity, the grid as the screen holds it afterwards, MakePileRecord and
// AddPileToBooks.

#include <QString>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "book/books.h"
#include "book/pilerecord.h"
#include "report/bookdocument.h"
#include "screen/capacityrequest.h"
#include "screen/screentranscript.h"

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace ormolan::sample {

// The eight texts fill LayerTexts by position, so the parameter order must stay the order of the
// grid's input columns. All of them are QString, so two swapped arguments would still compile and
// put a value in the wrong column.
inline LayerTexts Row(int number, QString lr, QString weathering, QString integrity, QString kv, QString frk,
                      QString qpr = {}, QString qsir = {}) {
    return LayerTexts{QString::number(number), std::move(lr),  std::move(weathering), std::move(integrity),
                      std::move(kv),           std::move(frk), std::move(qpr),        std::move(qsir)};
}

// Fields not set here, the checks among them, keep the defaults of CapacityRequest.
inline CapacityRequest Request(SectionType section, QString size1, QString size2, ResistanceMode mode,
                               InterpolationBasis basis, ResultPrecision precision,
                               std::vector<LayerTexts> layers, const QString& coefficient = {}) {
    CapacityRequest r;
    r.section = section;
    r.sizeText1 = std::move(size1);
    r.sizeText2 = std::move(size2);
    r.mode = mode;
    r.basis = basis;
    r.precision = precision;
    // The switch follows the text: passing "1.1" turns the coefficient on, leaving the argument
    // out turns it off.
    r.coefficientOn = !coefficient.isEmpty();
    r.coefficientText = coefficient;
    r.layers = std::move(layers);
    return r;
}

// Twelve requests over every section (round, elliptical, rectangular, square), every mode,
// every interpolation basis and precision, one to three layers.
inline std::vector<CapacityRequest> KnownRequests() {
    using S = SectionType;
    using M = ResistanceMode;
    using B = InterpolationBasis;
    using P = ResultPrecision;
    // The filled columns follow mode and basis: Specified rows give qpr and qsir, rock strength
    // needs frk, WeatheringAndDegree needs weathering and integrity, WeatheringAndIndex needs
    // weathering and kv, and the two OfBoth modes combine the sets. A round section has "0" as its
    // second size, and a square is a rectangle with equal sides. Books picks by position, so
    // reordering the list changes which piles a book of a given size holds.
    return {
        Request(S::Round, "1000", "0", M::Specified, B::RockStrength, P::Units,
                {Row(1, "1", {}, {}, {}, {}, "9000", "800")}),
        Request(S::Elliptical, "800", "500", M::Interpolated, B::RockStrength, P::TwoDecimals,
                {Row(1, "1.5", {}, {}, {}, "25"), Row(2, "2", {}, {}, {}, "45")}),
        Request(S::Rectangular, "1200", "800", M::Interpolated, B::WeatheringAndDegree, P::OneDecimal,
                {Row(1, "0.5", "中风化", "破碎", {}, {}), Row(2, "1.25", "中风化", "较完整", {}, {}),
                 Row(3, "2", "微风化", "完整", {}, {})},
                "1.1"),
        Request(S::Rectangular, "1000", "1000", M::Interpolated, B::WeatheringAndIndex, P::Tens,
                {Row(1, "1", "中风化", {}, "0.6", {}), Row(2, "2", "微风化", {}, "0.85", {})}),
        Request(
            S::Round, "1500", "0", M::LargerOfBoth, B::RockStrength, P::Hundreds,
            {Row(1, "1", {}, {}, {}, "30", "9000", "800"), Row(2, "1.5", {}, {}, {}, "70", "20000", "1500")}),
        Request(S::Elliptical, "1000", "600", M::SmallerOfBoth, B::RockStrength, P::Units,
                {Row(1, "2.5", {}, {}, {}, "25", "9000", "800")}, "1.2"),
        Request(S::Round, "800", "0", M::LargerOfBoth, B::WeatheringAndDegree, P::Units,
                {Row(1, "1", "中风化", "较完整", {}, {}, "9000", "800"),
                 Row(2, "1", "微风化", "完整", {}, {}, "", "")}),
        Request(S::Rectangular, "900", "1400", M::SmallerOfBoth, B::WeatheringAndIndex, P::TwoDecimals,
                {Row(1, "1.2", "中风化", {}, "0.65", {}, "8000", "700")}),
        Request(
            S::Round, "1200", "0", M::Interpolated, B::RockStrength, P::OneDecimal,
            {Row(1, "0.8", {}, {}, {}, "8"), Row(2, "1", {}, {}, {}, "15"), Row(3, "1.6", {}, {}, {}, "60")}),
        Request(S::Elliptical, "1200", "800", M::Specified, B::RockStrength, P::Tens,
                {Row(1, "1", {}, {}, {}, {}, "7000", "600"), Row(2, "2", {}, {}, {}, {}, "12000", "1000")}),
        Request(S::Rectangular, "1500", "1500", M::Interpolated, B::RockStrength, P::Units,
                {Row(1, "3", {}, {}, {}, "35")}, "1.05"),
        Request(S::Round, "2000", "0", M::Interpolated, B::WeatheringAndDegree, P::Hundreds,
                {Row(1, "2", "微风化", "较完整", {}, {})}),
    };
}

// The grid as the main screen holds it after replaying the outcome's writes.
inline std::vector<GridRowTexts> GridAfter(const CapacityRequest& request, const CapacityOutcome& outcome) {
    // One grid row per layer; the result columns start empty and are filled by the writes alone.
    std::vector<GridRowTexts> grid(request.layers.size());
    for (size_t r = 0; r < grid.size(); ++r)
        for (int c = 0; c < kInputColumns; ++c) grid[r][size_t(c)] = request.layers[r][size_t(c)];
    // Writes are replayed in their given order, so a later one wins over an earlier one for the
    // same cell.
    for (const ScreenWrite& w : outcome.writes) {
        if (w.kind == ScreenWrite::Kind::Cell) grid[size_t(w.row)][size_t(w.column)] = w.text;
        // Here w.row is a count of rows, not an index: 2 clears the results of rows 0 and 1.
        // Starting at kInputColumns keeps the typed texts.
        if (w.kind == ScreenWrite::Kind::EmptyResultCells)
            for (int r = 0; r < w.row; ++r)
                for (int c = kInputColumns; c < kGridColumns; ++c) grid[size_t(r)][size_t(c)].clear();
    }
    return grid;
}

// Books of `piles` piles, the known requests in turn.
inline BooksContent Books(int piles) {
    const std::vector<CapacityRequest> requests = KnownRequests();
    CalculationBookLines lines;
    for (int i = 0; i < piles; ++i) {
        // The remainder wraps round: with twelve requests, pile 12 uses request 0 again and pile
        // 13 request 1.
        const CapacityRequest& request = requests[size_t(i) % requests.size()];
        const CapacityOutcome outcome = ComputeCapacity(request);
        // A stopped outcome has no result worth recording, so the build ends here. The message
        // gives the pile index i, so "known request 14" is the entry at index 2.
        if (!outcome.ok())
            throw std::runtime_error("known request " + std::to_string(i) +
                                     " stopped: " + outcome.stop->message.toStdString());
        // The time line is a fixed text, so the same pile count gives the same book on each run.
        AddPileToBooks(lines, MakePileRecord(request, outcome.result, GridAfter(request, outcome)),
                       QStringLiteral("计算时间：2026/12/22 09:05:07"));
    }
    // With piles at 0 the loop never runs and the content is that of untouched
    // CalculationBookLines.
    return {lines.table, lines.text, lines.pileCount};
}

}  // namespace ormolan::sample
