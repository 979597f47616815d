/*
 * Turns the texts of a request into a PileDesign, stopping at the first text that is refused.
 * ReadPileDesign fills the design through Read, whose Reader keeps the refusal in the shared
 * DesignReading, and goes on to the texts of the checks only when that succeeds. EvaluateTexts
 * chains this to the calculation. The order of reading therefore decides which of several bad
 * inputs is reported.
 */
#include "designtexts.h"

#include "calc/inputcheck.h"
#include "calc/terms.h"
#include "screen/layercolumn.h"

namespace ormolan {

namespace {

// Wraps the input checks so that a refusal lands in `out_` and the caller needs just a bool to
// stop. It holds a reference, so the DesignReading must outlive it.
class Reader {
  public:
    explicit Reader(DesignReading& out) : out_(out) {}

    // False, with the refusal kept, when the text is refused.
    bool number(QStringView text, InputField field, int layer, double& value, bool* given = nullptr) {
        InputNumber number = ReadInputNumber(text, field, layer);
        if (number.refusal) {
            out_.refusal = std::move(number.refusal);
            return false;
        }
        value = number.value;
        if (given) *given = number.given;
        return true;
    }
    bool characters(QStringView text, InputField field) {
        out_.refusal = CheckInputCharacters(text, field);
        return !out_.refusal;
    }

  private:
    DesignReading& out_;
};

// Returns false at the first refusal. The order is sizes, socket lengths, coefficient, then the
// other numbers layer by layer, so a bad length in layer 3 is reported before a bad strength in
// layer 1.
bool Read(const CapacityRequest& request, DesignReading& out) {
    PileDesign& d = out.design;
    Reader reader(out);
    d.section = request.section;
    d.mode = request.mode;
    d.basis = request.basis;
    d.precision = request.precision;
    d.endCoefficient.on = request.coefficientOn;
    const std::size_t n = request.layers.size();
    d.layers.resize(n);
    // Filled before the first number is read, so a refused design still has its layers with their
    // weathering, integrity and names.
    for (std::size_t i = 0; i < n; ++i) {
        const LayerTexts& cells = request.layers[i];
        d.layers[i].weathering = WeatheringOf(cells[ColumnSlot(LayerColumn::Weathering)]);
        d.layers[i].integrity = IntegrityOf(cells[ColumnSlot(LayerColumn::Integrity)]);
        if (i < request.layerNames.size()) d.layers[i].name = request.layerNames[i];
    }

    const bool rectangle =
        request.section == SectionType::Rectangular || request.section == SectionType::Square;
    // Layer 0 goes with an input of the whole pile; rock layers count from 1, hence the int(i) + 1
    // below.
    if (!reader.number(request.sizeText1, rectangle ? InputField::LongSide : InputField::Diameter, 0,
                       d.size1))
        return false;
    const InputField second = rectangle ? InputField::ShortSide : InputField::StraightLength;
    if (request.section == SectionType::Round) {
        // Not read, but printed in the books.
        if (!reader.characters(request.sizeText2, second)) return false;
    } else if (!reader.number(request.sizeText2, second, 0, d.size2)) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!reader.number(request.layers[i][ColumnSlot(LayerColumn::SocketLength)], InputField::SocketLength,
                           int(i) + 1, d.layers[i].socketLength))
            return false;
    }
    // Read only when ticked and the mode interpolates; otherwise the value stays at its default,
    // though `on` is still copied above.
    if (request.coefficientOn && request.mode != ResistanceMode::Specified &&
        !reader.number(request.coefficientText, InputField::Coefficient, 0, d.endCoefficient.value))
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const LayerTexts& cells = request.layers[i];
        LayerDesign& layer = d.layers[i];
        const int number = int(i) + 1;
        // A mode that combines both sources passes this test and the one after it, so it reads the
        // specified numbers and the interpolation inputs alike.
        if (request.mode != ResistanceMode::Interpolated) {
            double qpr = 0, qsir = 0;
            bool qprGiven = false, qsirGiven = false;
            if (!reader.number(cells[ColumnSlot(LayerColumn::SpecifiedQpr)], InputField::SpecifiedQpr, number,
                               qpr, &qprGiven))
                return false;
            // Stored only when marked as given; otherwise the layer keeps what it was made with.
            if (qprGiven) layer.specifiedQpr = qpr;
            if (!reader.number(cells[ColumnSlot(LayerColumn::SpecifiedQsir)], InputField::SpecifiedQsir,
                               number, qsir, &qsirGiven))
                return false;
            if (qsirGiven) layer.specifiedQsir = qsir;
        }
        if (request.mode == ResistanceMode::Specified) continue;
        // A basis that matches neither test reads no number here; weathering and integrity were
        // taken from their cells above.
        if (request.basis == InterpolationBasis::RockStrength &&
            !reader.number(cells[ColumnSlot(LayerColumn::Frk)], InputField::RockStrength, number, layer.frk))
            return false;
        if (request.basis == InterpolationBasis::WeatheringAndIndex &&
            !reader.number(cells[ColumnSlot(LayerColumn::IntegrityIndex)], InputField::IntegrityIndex, number,
                           layer.integrityIndex))
            return false;
    }
    return true;
}

}  // namespace

std::optional<LayerColumn> LayerColumnOf(DesignField field) {
    switch (field) {
        case DesignField::SocketLength:
            return LayerColumn::SocketLength;
        case DesignField::Weathering:
            return LayerColumn::Weathering;
        case DesignField::Integrity:
            return LayerColumn::Integrity;
        case DesignField::IntegrityIndex:
            return LayerColumn::IntegrityIndex;
        case DesignField::Frk:
            return LayerColumn::Frk;
        case DesignField::SpecifiedQpr:
            return LayerColumn::SpecifiedQpr;
        case DesignField::SpecifiedQsir:
            return LayerColumn::SpecifiedQsir;
        // Fields without a grid column, such as Checks, end here.
        default:
            return std::nullopt;
    }
}

DesignReading ReadPileDesign(const CapacityRequest& request) {
    DesignReading out;
    // Set ahead of Read so that a refused reading also carries the method.
    out.design.method = request.checks.method;
    if (!Read(request, out)) return out;
    // The checks come after the socket: a refusal of theirs is met once the socket is done.
    auto checks = ReadChecksInput(request.checks);
    if (const auto* refusal = std::get_if<ChecksRefusal>(&checks)) {
        out.refusal = Refusal{DesignField::Checks, refusal->soilLayer, refusal->message};
    } else {
        out.design.checks = std::move(std::get<ChecksInput>(checks));
    }
    return out;
}

Evaluation EvaluateTexts(const CapacityRequest& request) {
    // A refusal is not handled here: Evaluate gets it together with the design as far as it was
    // filled.
    const DesignReading reading = ReadPileDesign(request);
    return Evaluate(reading.design, reading.refusal);
}

}  // namespace ormolan
