// Any texts and selections through the compute action: it never crashes, no text it writes
// shows infinity or not-a-number, and the grid rows it hands on are the ones its writes leave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_reader.h"
#include "screen/capacityrequest.h"
#include "screen/screentranscript.h"

using namespace ormolan;

namespace {

using fuzz::Reader;

bool Bad(const QString& text) {
    return text.contains(u"INF") || text.contains(u"NAN");
}

// The rows a grid holding the request's inputs shows after the writes; none before the
// results are emptied.
std::vector<GridRowTexts> ReplayedRows(const CapacityRequest& request, const CapacityOutcome& outcome) {
    std::vector<GridRowTexts> rows;
    for (const ScreenWrite& write : outcome.writes) {
        if (write.kind == ScreenWrite::Kind::EmptyResultCells) {
            rows.assign(request.layers.size(), GridRowTexts{});
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (std::size_t c = 0; c < request.layers[r].size(); ++c) rows[r][c] = request.layers[r][c];
        } else if (write.kind == ScreenWrite::Kind::Cell) {
            if (std::size_t(write.row) >= rows.size() || write.column < kInputColumns ||
                write.column >= kGridColumns)
                std::abort();
            rows[std::size_t(write.row)][std::size_t(write.column)] = write.text;
        }
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    CapacityRequest request;
    request.section = SectionType(in.Byte() % 3);
    request.mode = ResistanceMode(in.Byte() % 4);
    request.basis = InterpolationBasis(in.Byte() % 3);
    request.coefficientOn = in.Byte() % 2;
    request.precision = ResultPrecision(in.Byte() % 5);
    const int layers = 1 + in.Byte() % kMaxLayers;
    request.sizeText1 = in.Text();
    request.sizeText2 = in.Text();
    request.coefficientText = in.Text();
    request.layers.resize(std::size_t(layers));
    for (LayerTexts& row : request.layers)
        for (QString& cell : row) cell = in.Text();
    const CapacityOutcome outcome = ComputeCapacity(request);
    for (const ScreenWrite& write : outcome.writes)
        if (Bad(write.text) || Bad(write.text2)) std::abort();
    if (outcome.ok() && (Bad(outcome.texts.qu) || Bad(outcome.texts.ra) || Bad(outcome.texts.percent)))
        std::abort();
    if (outcome.rows != ReplayedRows(request, outcome)) std::abort();
    return 0;
}
