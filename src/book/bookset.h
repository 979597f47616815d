#pragma once
// The two calculation books as members of a set: the books changed since they were last saved.

#include <QFlags>

namespace ormolan {

// One calculation book, as a member of the set of unsaved books.
enum class Book : int { Text = 1, Table = 2 };
Q_DECLARE_FLAGS(BookSet, Book)
Q_DECLARE_OPERATORS_FOR_FLAGS(BookSet)

}  // namespace ormolan
