#!/bin/sh
# back-include-test.sh PYTHON CHECK ROOT: copies ROOT's src/ and docs/ into a temporary tree,
# plants faults in it one at a time and expects the check to name each (and to pass on the
# unchanged copy first).
set -u
python=$1 check=$2 root=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

fresh() {
  rm -rf "$work/tree" && mkdir -p "$work/tree" && cp -R "$root/src" "$root/docs" "$work/tree/" || exit 1
}
# expect_fault TEXT: the check fails and prints TEXT.
expect_fault() {
  out=$("$python" "$check" "$work/tree") && fail "the check passed; expected: $1"
  printf '%s\n' "$out" | grep -qF -- "$1" || fail "expected \"$1\", got: $out"
  echo "ok: $1"
}

fresh
"$python" "$check" "$work/tree" >/dev/null || fail "the unchanged copy fails"

# A header of the core including the workspace, and an optimization source including the window.
printf '#include "workspace/workspace.h"\n' >>"$work/tree/src/calc/design.h"
expect_fault "src/calc/design.h:$(wc -l <"$work/tree/src/calc/design.h" | tr -d ' '): includes workspace/workspace.h of a higher layer (workspace above calc)"
fresh
printf '#  include "app/mainwindow.h"\n' >>"$work/tree/src/optimize/ranges.h"
expect_fault "includes app/mainwindow.h of a higher layer (app above optimize)"
fresh
printf '#include "book/books.h"\n' >>"$work/tree/src/screen/colours.h"
expect_fault "src/screen/colours.h"
# A folder of no layer, and the documented order out of step with the check's.
fresh
mkdir "$work/tree/src/extra" && printf '#pragma once\n' >"$work/tree/src/extra/extra.h"
expect_fault "src/extra: a folder of no layer"
fresh
sed -i 's/^    screen /    screens /' "$work/tree/docs/architecture.md"
expect_fault "docs/architecture.md: the layer block names"
# An include of the layer's own folder and of a lower one stays allowed.
fresh
printf '#include "calc/design.h"\n#include "screen/colours.h"\n' >>"$work/tree/src/book/books.h"
"$python" "$check" "$work/tree" >/dev/null || fail "a downward include is refused"
echo "ok: downward includes pass"
