#pragma once
// What the optimization screen builds its candidates on, taken from the main screen's inputs
// (the window's main screen, or the one a project file keeps): one mapping for the window
// and the command line.

#include <QString>
#include <optional>
#include <utility>

#include "optimize/enumeration.h"
#include "optimize/ranges.h"
#include "project/projectfile.h"
#include "screen/capacityrequest.h"

namespace ormolan {

// The main screen's part of every candidate, from the request the screen holds once the
// enumeration has prepared it (one layer, automatic interpolation, the strength basis): row 0
// of the grid with its layer number "1", the coefficient switch and text, the precision.
MainScreenSettings CandidateSettingsOf(const CapacityRequest& screen);

// What "计算" of the optimization screen enumerates right after a project is opened: the
// project's ranges grid (rows 0..7, read as the screen reads them: no defaults stand in for
// empty rows), its main screen as the enumeration prepares it, and the Ra window of "筛选"
// (cells (1,9) and (2,9)), none when both cells are empty.
struct ProjectOptimization {
    RangeTexts ranges;
    MainScreenSettings settings;
    std::optional<std::pair<QString, QString>> raWindow;
};
ProjectOptimization OptimizationOfProject(const ProjectDocument& document);

}  // namespace ormolan
