#pragma once
// The two program-wide records. Plain data, owned by the main window and passed in.

namespace ormolan {

struct AppState {
    int PileCount = 0;     // piles in the calculation books; also the number of the last pile
    int UnsavedBooks = 0;  // bit 1: text book unsaved, bit 2: table book unsaved
    int SaveTarget = 0;    // 0: main screen (the books), 1: optimization screen (the lists)
};

enum class SortOrder : int { Unsorted = 0, Ascending = 1, Descending = 2 };

struct SortState {
    SortOrder dOrder = SortOrder::Unsorted;   // candidate list by column 2, d|a(mm)
    SortOrder raOrder = SortOrder::Unsorted;  // candidate list by column 4, Ra(kN)
};

}  // namespace ormolan
