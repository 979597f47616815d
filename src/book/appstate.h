#pragma once
// The two program-wide records. Plain data, owned by the Workspace and passed in.

#include <QFlags>

namespace ormolan {

// One calculation book, as a member of the set of unsaved books.
enum class Book : int { Text = 1, Table = 2 };
Q_DECLARE_FLAGS(BookSet, Book)
Q_DECLARE_OPERATORS_FOR_FLAGS(BookSet)

struct AppState {
    int PileCount = 0;     // piles in the calculation books; also the number of the last pile
    BookSet UnsavedBooks;  // the books changed since they were last saved
};

enum class SortOrder : int { Unsorted = 0, Ascending = 1, Descending = 2 };

struct SortState {
    SortOrder dOrder = SortOrder::Unsorted;   // candidate list by column 2, d|a(mm)
    SortOrder raOrder = SortOrder::Unsorted;  // candidate list by column 4, Ra(kN)

    bool operator==(const SortState&) const = default;
};

}  // namespace ormolan
