/*
 * Carries one compute run from input texts to the pile's capacity, stage by stage, through a
 * shared CapacityRun. The section stage fixes perimeter and area, the length stage sizes the layer
 * results, and the two per-layer stages then alternate from the top layer down, adding side
 * resistance until the last layer brings in the end resistance. Shares and result texts come last
 * because they need the finished Qu. A stage that refuses something records a stop in the outcome
 * and returns false. Screen writes go through WriteLog, which keeps their order and drops them
 * when the run does not serve the screen.
 */
#include "capacitystages.h"

#include <cmath>

#include "inputcheck.h"
#include "layercolumn.h"
#include "numbertext.h"
#include "resistance.h"
#include "rules.h"
#include "section.h"

namespace ormolan {

namespace {

const QString kZeroCapacity = QStringLiteral("单桩极限承载力为0，请检查输入数据");

// Builds a message that starts with the layer's number, counted from 1, so callers pass their
// index plus one. The reserve leaves room for the leading character and two digits.
QString LayerMessage(int layerNumber, QStringView tail) {
    QString s;
    s.reserve(tail.size() + 3);
    s += u'第';
    s += QString::number(layerNumber);
    s += tail;
    return s;
}

// Only records the stop; the calling stage must still return false itself to end the run.
void Stop(CapacityRun& run, QString message, ScreenInput input = ScreenInput::None) {
    run.outcome.stop = CapacityStop{std::move(message), input};
}

// Reads an input text where the action uses it; nothing (and the stop set) when the text is
// refused.
std::optional<double> Read(CapacityRun& run, QStringView text, InputField field, int layer = 0,
                           ScreenInput input = ScreenInput::None) {
    // The layer is counted from 1, and 0 marks an input outside the grid.
    InputNumber number = ReadInputNumber(text, field, layer, input);
    if (!number.stop) return number.value;
    run.outcome.stop = std::move(number.stop);
    return std::nullopt;
}

// Appends the screen writes of one run in order, and keeps the grid rows they leave; does
// nothing when the run keeps neither.
class WriteLog {
  public:
    // Holds references into the run, so it must not outlive it. Stages make a fresh log each time,
    // and the order is kept because they append to the same vector in the outcome.
    explicit WriteLog(CapacityRun& run) : run_(run), w_(run.outcome.writes), on_(run.screen) {}

    void ShowStatus(const QString& text, Argb colour) {
        if (!on_) return;
        // The reference is good only until the next append, which may move the vector's elements.
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::ShowStatus;
        s.colour = colour;
        s.text = text;
    }
    void EmptyStatus() {
        if (on_) w_.emplace_back().kind = ScreenWrite::Kind::EmptyStatus;
    }
    void InputColour(ScreenInput input, Argb colour) {
        if (!on_) return;
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::InputColour;
        s.input = input;
        s.colour = colour;
    }
    void SizeTexts(QString first, QString second) {
        if (!on_) return;
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::SizeTexts;
        s.text = std::move(first);
        s.text2 = std::move(second);
    }
    // Empties the results of every layer's row: the rows then hold the layer inputs alone.
    void EmptyResultCells() {
        if (!on_) return;
        const std::vector<LayerTexts>& layers = run_.request.layers;
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::EmptyResultCells;
        // For this kind of write, row carries the number of layers, not the index of one row.
        s.row = int(layers.size());
        std::vector<GridRowTexts>& rows = run_.outcome.rows;
        // Gives the outcome one row per layer. Cell indexes these rows without a bounds check, so
        // this must come before the first Cell of a run.
        rows.assign(layers.size(), GridRowTexts{});
        for (std::size_t r = 0; r < layers.size(); ++r)
            for (std::size_t c = 0; c < layers[r].size(); ++c) rows[r][c] = layers[r][c];
    }
    void Cell(int row, LayerColumn column, QString text) {
        if (!on_) return;
        // The row takes its copy before the text is moved into the write below; in the other order
        // the row would receive a moved-from string.
        run_.outcome.rows[std::size_t(row)][ColumnSlot(column)] = text;
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::Cell;
        s.row = row;
        s.column = ColumnIndex(column);
        s.text = std::move(text);
    }
    // Returns the text written (shared, not copied).
    QString Number(int row, LayerColumn column, double value) {
        // With the log off there is no write to take a text from, so the result is empty. Callers
        // may pass it on, since the other overload then returns early too.
        if (!on_) return {};
        Cell(row, column, FormatGeneral(value));
        return w_.back().text;
    }
    // A number equal to one already written shares that text: the general text depends on
    // the value alone.
    void Number(int row, LayerColumn column, double value, double written, const QString& writtenText) {
        if (!on_) return;
        // The exact comparison is intended: a value differing in its last bit is formatted afresh,
        // and only an identical one reuses the text.
        Cell(row, column, value == written ? writtenText : FormatGeneral(value));
    }

    bool on() const { return on_; }

  private:
    CapacityRun& run_;
    std::vector<ScreenWrite>& w_;
    bool on_;
};

bool IsWeatheringBasis(InterpolationBasis basis) {
    return basis == InterpolationBasis::WeatheringAndDegree ||
           basis == InterpolationBasis::WeatheringAndIndex;
}

}  // namespace

// Reads and checks the two size texts, then derives perimeter and area from them. The first size
// is fully checked before the second is looked at, so when both are bad the stop names the first.
// The typed texts are copied to the result at the start and replaced only if a rectangle's sides
// change places.
bool ReadSection(CapacityRun& run) {
    const CapacityRequest& request = run.request;
    CapacityResult& result = run.outcome.result;
    WriteLog log(run);
    result.section = request.section;
    result.sizeText1 = request.sizeText1;
    result.sizeText2 = request.sizeText2;
    // A square takes the rectangle's path: the same field names, messages and side ordering.
    const bool rectangle =
        request.section == SectionType::Rectangular || request.section == SectionType::Square;
    const std::optional<double> firstRead =
        Read(run, request.sizeText1, rectangle ? InputField::LongSide : InputField::Diameter, 0,
             ScreenInput::Diameter);
    if (!firstRead) return false;
    double first = *firstRead;

    // Each check that passes empties the status and shows its input in black.
    if (first <= 0) {
        Stop(run, rectangle ? QStringLiteral("矩形长边尺寸数据有错") : QStringLiteral("桩身直径数据有错"),
             ScreenInput::Diameter);
        return false;
    }
    log.EmptyStatus();
    log.InputColour(ScreenInput::Diameter, kBlack);
    const InputField secondField = rectangle ? InputField::ShortSide : InputField::StraightLength;
    // Stays 0 for a round pile, whose second text is checked for its characters but never turned
    // into a number.
    double second = 0;
    if (request.section == SectionType::Round) {
        // Not read, but printed in the books.
        run.outcome.stop =
            CheckInputCharacters(request.sizeText2, secondField, 0, ScreenInput::StraightLength);
        if (run.outcome.stop) return false;
    } else {
        const std::optional<double> secondRead =
            Read(run, request.sizeText2, secondField, 0, ScreenInput::StraightLength);
        if (!secondRead) return false;
        second = *secondRead;
    }
    if (request.section == SectionType::Elliptical && second <= 0) {
        Stop(run, QStringLiteral("椭圆直段长度数据有错"), ScreenInput::StraightLength);
        return false;
    }
    if (rectangle && second <= 0) {
        Stop(run, QStringLiteral("矩形短边尺寸数据有错"), ScreenInput::StraightLength);
        return false;
    }
    // A round pile makes no second check but its straight-length input is cleared too.
    log.EmptyStatus();
    log.InputColour(ScreenInput::StraightLength, kBlack);

    if (rectangle) {
        // Runs after both sides have passed their checks. If 800 and 1200 were typed, the sides
        // become a = 1200 and b = 800, and the result's texts are rewritten to match; sides
        // already in order keep the texts as typed.
        const OrderedSides sides = OrderRectangleSides(first, second);
        if (sides.exchanged) {
            result.sizeText1 = FormatGeneral(sides.a);
            result.sizeText2 = FormatGeneral(sides.b);
            log.SizeTexts(result.sizeText1, result.sizeText2);
        }
        first = sides.a;
        second = sides.b;
    }
    result.size1 = first;
    result.size2 = second;
    // Takes the ordered sides, so the geometry agrees with size1 and size2 stored above.
    const SectionGeometry geometry = ComputeSection(request.section, first, second);
    result.perimeter = geometry.perimeter;
    result.area = geometry.area;
    return true;
}

// Reads the socket length of the layers from the top down and sums them into hr. The sum is added
// to whatever hr holds, so the run has to start from an outcome where it is 0.
bool ReadSocketLengths(CapacityRun& run) {
    CapacityResult& result = run.outcome.result;
    WriteLog(run).EmptyResultCells();
    // All layers' lengths are read before any resistance.
    const int n = run.layerCount();
    // The later stages index result.layers directly and rely on this size.
    result.layers.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const std::optional<double> lrRead =
            Read(run, run.request.layers[std::size_t(i)][ColumnSlot(LayerColumn::SocketLength)],
                 InputField::SocketLength, i + 1);
        if (!lrRead) return false;
        const double lr = *lrRead;
        // Zero is accepted. Such a layer adds no side resistance, yet as the last layer it still
        // supplies the end resistance.
        if (lr < 0) {
            Stop(run, LayerMessage(i + 1, u"层岩石嵌岩深度<0"));
            return false;
        }
        result.layers[std::size_t(i)].lr = lr;
        result.hr += lr;
    }
    return true;
}

// Leaves k at 1 unless the box is ticked and the mode interpolates. Otherwise the text is not read
// at all, so a bad entry in an unused field cannot stop the run.
bool ReadCoefficient(CapacityRun& run) {
    const CapacityRequest& request = run.request;
    run.coefficient = 1.0;
    if (request.coefficientOn && request.mode != ResistanceMode::Specified) {
        const std::optional<double> kRead =
            Read(run, request.coefficientText, InputField::Coefficient, 0, ScreenInput::Coefficient);
        if (!kRead) return false;
        run.coefficient = *kRead;
    }
    return true;
}

// Settles the end and side resistance that layer i is calculated with. With specified values
// alone, the two typed cells are checked and used directly. Otherwise the basis picks a rule, the
// coefficient may adjust its end resistance, and SelectResistances combines the outcome with the
// typed values according to the mode. AddLayerTotals reads usedQpr and usedQsir, so this must have
// succeeded for the layer first.
bool ReadLayerResistances(CapacityRun& run, int i) {
    const CapacityRequest& request = run.request;
    CapacityResult& result = run.outcome.result;
    WriteLog log(run);
    const bool interpolating = request.mode != ResistanceMode::Specified;
    const bool usesSpecified = request.mode != ResistanceMode::Interpolated;
    // Only the cells that the mode and basis use are read.
    const LayerTexts& cells = request.layers[std::size_t(i)];
    // Starting at 0 rather than empty keeps the dereferences below valid when the mode leaves the
    // specified cells unread.
    std::optional<double> specifiedQprRead = 0.0;
    std::optional<double> specifiedQsirRead = 0.0;
    if (usesSpecified) {
        specifiedQprRead =
            Read(run, cells[ColumnSlot(LayerColumn::SpecifiedQpr)], InputField::SpecifiedQpr, i + 1);
        if (!specifiedQprRead) return false;
        specifiedQsirRead =
            Read(run, cells[ColumnSlot(LayerColumn::SpecifiedQsir)], InputField::SpecifiedQsir, i + 1);
        if (!specifiedQsirRead) return false;
    }
    const double specifiedQpr = *specifiedQprRead;
    const double specifiedQsir = *specifiedQsirRead;
    LayerResult& layer = result.layers[std::size_t(i)];
    if (!interpolating) {
        if (specifiedQpr < 0) {
            Stop(run, LayerMessage(i + 1, u"层岩石端阻qpk<0"));
            return false;
        }
        if (specifiedQsir < 0) {
            Stop(run, LayerMessage(i + 1, u"层岩石侧阻qsrk<0"));
            return false;
        }
        layer.usedQpr = specifiedQpr;
        layer.usedQsir = specifiedQsir;
        layer.hardnessClass = QStringLiteral("-");
        // Assigned, not added, so the count stays 1 however many layers there are.
        result.beyondStandardCount = 1;
        log.Number(i, LayerColumn::UsedQpr, layer.usedQpr);
        log.Number(i, LayerColumn::UsedQsir, layer.usedQsir);
        log.Cell(i, LayerColumn::HardnessClass, layer.hardnessClass);
        return true;
    }
    LayerResistances rule;
    switch (request.basis) {
        case InterpolationBasis::RockStrength: {
            const std::optional<double> frk =
                Read(run, cells[ColumnSlot(LayerColumn::Frk)], InputField::RockStrength, i + 1);
            if (!frk) return false;
            rule = ResistancesByStrength(*frk);
            break;
        }
        case InterpolationBasis::WeatheringAndDegree:
            rule = ResistancesByDegree(cells[ColumnSlot(LayerColumn::Weathering)],
                                       cells[ColumnSlot(LayerColumn::Integrity)], i + 1);
            break;
        case InterpolationBasis::WeatheringAndIndex: {
            const std::optional<double> kv =
                Read(run, cells[ColumnSlot(LayerColumn::IntegrityIndex)], InputField::IntegrityIndex, i + 1);
            if (!kv) return false;
            rule = ResistancesByIndex(cells[ColumnSlot(LayerColumn::Weathering)], *kv, i + 1);
            break;
        }
    }
    // The rule may carry a stop in place of values, so it is tested before its fields are copied
    // to the layer.
    if (!rule.ok()) {
        run.outcome.stop = std::move(rule.stop);
        return false;
    }
    if (rule.hardRockNotice) log.ShowStatus(kHardRockNotice, kRed);
    if (IsWeatheringBasis(request.basis)) result.beyondStandardCount = 1;
    layer.interpolated = true;
    layer.hardnessClass = rule.hardnessClass;
    layer.remark = rule.remark;
    layer.strengthRange = rule.strengthRange;
    log.Cell(i, LayerColumn::Remark, layer.remark);
    log.Cell(i, LayerColumn::HardnessClass, layer.hardnessClass);
    double qpr = rule.qpr;
    // Only interpolating modes get this far, so a ticked box means ReadCoefficient has already
    // read k from its text.
    if (request.coefficientOn) {
        const EndAdjustment adjusted = AdjustEndResistance(qpr, run.coefficient);
        if (adjusted.stop) {
            run.outcome.stop = adjusted.stop;
            return false;
        }
        if (adjusted.hint) {
            log.ShowStatus(kCoefficientHint, kMagenta);
        } else {
            log.EmptyStatus();
        }
        log.InputColour(ScreenInput::Coefficient, kBlack);
        qpr = adjusted.qpr;
    }
    // Checked before the selection: a larger-or-smaller comparison could otherwise drop an
    // infinite value, or be misled by a NaN, without a stop.
    if (!std::isfinite(qpr)) {
        Stop(run, kOutOfRange);
        return false;
    }
    const SelectedResistances used =
        SelectResistances(request.mode, qpr, rule.qsir, specifiedQpr, specifiedQsir);
    result.beyondStandardCount += used.specifiedTaken;
    layer.interpolatedQpr = qpr;
    layer.interpolatedQsir = rule.qsir;
    layer.usedQpr = used.qpr;
    layer.usedQsir = used.qsir;
    // These texts are kept for the used values below. Where the interpolated value is the one
    // used, its text is shared; where a differing specified value was taken, a new text is
    // formatted.
    const QString interpolatedQprText = log.Number(i, LayerColumn::InterpolatedQpr, layer.interpolatedQpr);
    const QString interpolatedQsirText = log.Number(i, LayerColumn::InterpolatedQsir, layer.interpolatedQsir);
    log.Number(i, LayerColumn::UsedQpr, layer.usedQpr, layer.interpolatedQpr, interpolatedQprText);
    log.Number(i, LayerColumn::UsedQsir, layer.usedQsir, layer.interpolatedQsir, interpolatedQsirText);
    return true;
}

// Adds layer i to the totals. Layers must come in ascending order, once each, because the running
// sum lives in the run and the last index closes the calculation.
bool AddLayerTotals(CapacityRun& run, int i) {
    CapacityResult& result = run.outcome.result;
    WriteLog log(run);
    LayerResult& layer = result.layers[std::size_t(i)];
    // kPa times m times mm, divided by 1000, gives kN: 100 kPa over 2 m with a perimeter of 3000
    // mm is 100 * 2 * 3000 / 1000 = 600 kN.
    layer.qsir = layer.usedQsir * layer.lr * result.perimeter / 1000;
    run.qsr += layer.qsir;
    layer.runningQsr = run.qsr;
    // The last layer supplies the end resistance.
    const bool last = i == run.layerCount() - 1;
    if (last) {
        // kPa times mm², divided by 1000000, gives kN: 5000 kPa on 785000 mm² is 3925 kN. The
        // layers above contribute side resistance only.
        result.qpr = layer.usedQpr * result.area / 1000000;
        result.qu = result.qpr + run.qsr;
    }
    if (!std::isfinite(layer.qsir) || !std::isfinite(run.qsr) || !std::isfinite(result.qpr) ||
        !std::isfinite(result.qu)) {
        Stop(run, kOutOfRange);
        return false;
    }
    // These two cells are emptied in the row of whichever layer is being added; the last layer's
    // row then gets its numbers further down.
    log.Cell(i, LayerColumn::Qu, QString());
    log.Cell(i, LayerColumn::Qrk, QString());
    // Written before Qsir so that its text can be shared. In the first layer both are equal, say
    // 600; a second layer of 400 has a running sum of 1000 and needs a text of its own.
    const QString runningText = log.Number(i, LayerColumn::RunningQsr, layer.runningQsr);
    log.Number(i, LayerColumn::Qsir, layer.qsir, layer.runningQsr, runningText);
    if (last) {
        result.qsr = run.qsr;
        log.Number(i, LayerColumn::Qu, result.qu);
        log.Number(i, LayerColumn::Qrk, result.qpr);
    }
    return true;
}

// Turns the totals into percentages of Qu and sets Ra. It needs the last layer to have been added,
// since Qu is not set before that.
bool ComputeShares(CapacityRun& run) {
    CapacityResult& result = run.outcome.result;
    // The shares divide by Qu.
    if (result.qu == 0) {
        Stop(run, kZeroCapacity);
        return false;
    }
    // Gathers the finiteness of the side shares over the whole loop, so one stop covers them and
    // the end share together.
    bool finite = true;
    for (LayerResult& layer : result.layers) {
        // With Qu = 2000 kN, a layer of 600 kN has a share of 100 * 600 / 2000 = 30.
        layer.sideShare = 100 * layer.qsir / result.qu;
        finite = finite && std::isfinite(layer.sideShare);
    }
    // Half the ultimate capacity, a safety factor of 2: Qu = 2000 gives Ra = 1000.
    result.ra = result.qu / 2;
    result.endShare = 100 * result.qpr / result.qu;
    if (!finite || !std::isfinite(result.endShare)) {
        Stop(run, kOutOfRange);
        return false;
    }
    return true;
}

// Returns nothing because no check is left to fail; it expects ComputeShares to have succeeded.
void WriteResultTexts(CapacityRun& run) {
    const CapacityRequest& request = run.request;
    const CapacityResult& result = run.outcome.result;
    WriteLog log(run);
    // The log's switch is part of the loop condition, so the share texts are not even formatted
    // when no writes are kept. The colour and the result texts below are set either way.
    for (int i = 0; log.on() && i < run.layerCount(); ++i) {
        const double share = result.layers[std::size_t(i)].sideShare;
        // One call yields both forms of the share: the fixed one goes to the share column and the
        // general one to the bar column.
        GeneralAndFixedTexts texts = FormatGeneralAndFixed(share, 7, 2, '%');
        log.Cell(i, LayerColumn::SideShare, std::move(texts.fixed));
        log.Cell(i, LayerColumn::SideShareBar, std::move(texts.general));
    }
    run.outcome.resultColour = ResultColour(result.beyondStandardCount, request.mode, request.basis);
    run.outcome.texts = ResultTextsFor(request.precision, result.qu, result.ra, result.endShare);
}

}  // namespace ormolan
