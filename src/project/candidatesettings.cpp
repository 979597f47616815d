#include "candidatesettings.h"

#include "screen/layercolumn.h"

namespace ormolan {

MainScreenSettings CandidateSettingsOf(const CapacityRequest& screen) {
    MainScreenSettings settings;
    if (!screen.layers.empty()) settings.row0 = screen.layers.front();
    // One layer: the grid numbers its row 1.
    settings.row0[ColumnSlot(LayerColumn::Layer)] = QStringLiteral("1");
    settings.coefficientOn = screen.coefficientOn;
    settings.coefficientText = screen.coefficientText;
    settings.precision = screen.precision;
    settings.method = screen.checks.method;
    return settings;
}

ProjectOptimization OptimizationOfProject(const ProjectDocument& document) {
    ProjectOptimization out;
    // Preparing the screen sets one layer, automatic interpolation and the strength basis,
    // which leave row 0, the coefficient and the precision as the project keeps them.
    out.settings = CandidateSettingsOf(document.screen.request);
    out.ranges = document.optimization.ranges;
    const OptimizationInputs& o = document.optimization;
    if (!o.raMinText.trimmed().isEmpty() || !o.raMaxText.trimmed().isEmpty())
        out.raWindow = std::pair{o.raMinText, o.raMaxText};
    return out;
}

}  // namespace ormolan
