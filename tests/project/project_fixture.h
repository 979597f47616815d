#pragma once
// Documents and books shared by the project tests.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "book/books.h"
#include "project/projectfile.h"
#include "screen/capacityrequest.h"

namespace ormolan::testing {

// A layer row whose every cell is filled, so that it computes under every mode and basis.
inline LayerTexts FullRow(int number, QString lr = QStringLiteral("1.5")) {
    return {QString::number(number),  std::move(std::move(lr)), QStringLiteral("中风化"),
            QStringLiteral("较完整"), QStringLiteral("0.6"),    QStringLiteral("35"),
            QStringLiteral("9000"),   QStringLiteral("800")};
}

inline CapacityRequest Request(SectionType section, int layers,
                               ResistanceMode mode = ResistanceMode::Interpolated,
                               InterpolationBasis basis = InterpolationBasis::RockStrength,
                               ResultPrecision precision = ResultPrecision::Units) {
    CapacityRequest r;
    r.section = section;
    r.sizeText1 = QStringLiteral("1000");
    r.sizeText2 = section == SectionType::Round ? QStringLiteral("0") : QStringLiteral("800");
    r.mode = mode;
    r.basis = basis;
    r.precision = precision;
    r.coefficientText = QStringLiteral("1.0");
    for (int i = 0; i < layers; ++i) r.layers.push_back(FullRow(i + 1));
    return r;
}

// The grid of the main screen after a compute, as the window holds it: the inputs, the
// result cells emptied, then every cell write.
inline std::vector<GridRowTexts> ScreenGridAfter(const CapacityRequest& request,
                                                 const CapacityOutcome& outcome) {
    std::vector<GridRowTexts> grid(request.layers.size());
    for (std::size_t r = 0; r < grid.size(); ++r)
        for (int c = 0; c < kInputColumns; ++c) grid[r][std::size_t(c)] = request.layers[r][std::size_t(c)];
    for (const ScreenWrite& w : outcome.writes) {
        if (w.kind == ScreenWrite::Kind::EmptyResultCells) {
            for (int r = 0; r < w.row && r < int(grid.size()); ++r)
                for (int c = kInputColumns; c < kGridColumns; ++c)
                    grid[std::size_t(r)][std::size_t(c)] = QString();
        } else if (w.kind == ScreenWrite::Kind::Cell && w.row < int(grid.size())) {
            grid[std::size_t(w.row)][std::size_t(w.column)] = w.text;
        }
    }
    return grid;
}

// Books built the way "计算" and "删除最末数据" build them, with the document kept in step.
// The unsaved books follow the pile list's rule: both after a compute, none once emptied.
struct DirectBooks {
    CalculationBookLines lines;
    QStringList &table = lines.table, &text = lines.text;
    int& pileCount = lines.pileCount;
    BookSet unsaved;
    ProjectDocument document;

    void Compute(const CapacityRequest& request, const QString& time) {
        const CapacityOutcome outcome = ComputeCapacity(request);
        ASSERT_TRUE(outcome.ok()) << (outcome.stop ? outcome.stop->message.toStdString() : "");
        AddPileToBooks(lines, MakePileRecord(request, outcome.result, ScreenGridAfter(request, outcome)),
                       time);
        unsaved = Book::Text | Book::Table;
        // The document's books in step with the lines'.
        document.piles.push_back({request, time});
        document.footerTime = time;
        document.unsavedBooks = unsaved.toInt();
    }
    void RemoveLast() {
        RemoveLastPile(lines);
        if (lines.pileCount == 0) unsaved = {};
        // The footers keep their time while a pile is left; an emptied book has none.
        if (!document.piles.empty()) document.piles.pop_back();
        if (document.piles.empty()) document.footerTime.clear();
        document.unsavedBooks = unsaved.toInt();
    }
};

}  // namespace ormolan::testing
