/*
 * Computes the capacity of a rock-socketed pile from the texts of an input form and records each
 * resulting screen change instead of making it. ComputeCapacity checks the section, adds up the
 * socket lengths, then walks the layers from the top down, choosing the resistances of each and
 * totalling the side resistance; the last layer supplies the end resistance. The shares follow
 * once the total is known. WriteLog appends the changes to the outcome in the order in which they
 * are to be replayed. The first failed check sets the outcome's stop and returns at once, leaving
 * the writes made so far in place.
 */
#include "capacity.h"

#include <cmath>

#include "inputcheck.h"
#include "numbertext.h"
#include "resistance.h"
#include "rules.h"
#include "section.h"

namespace ormolan {

const QString kStopNotice = QStringLiteral("运行中止，主界面可查看中止位置、原因");

// The position of a text is its SectionType value, so the order must follow the enum. Square has
// no entry here.
const QStringList& SectionItems() {
    static const QStringList items{QStringLiteral("圆桩"), QStringLiteral("椭圆桩"),
                                   QStringLiteral("矩形桩")};
    return items;
}

// Ordered by ResistanceMode: reordering the texts would make a selected item mean another mode.
const QStringList& ModeItems() {
    static const QStringList items{QStringLiteral("人工指定"), QStringLiteral("程序自动插值"),
                                   QStringLiteral("自动插值与人工指定取大值"),
                                   QStringLiteral("自动插值与人工指定取小值")};
    return items;
}

// Ordered by InterpolationBasis, one text per enumerator.
const QStringList& BasisItems() {
    static const QStringList items{QStringLiteral("岩石单轴极限抗压强度"),
                                   QStringLiteral("岩石风化程度+岩体完整程度(超规)"),
                                   QStringLiteral("岩石风化程度+岩体完整性指数(超规)")};
    return items;
}

// Ordered by ResultPrecision, from two decimals at index 0 to hundreds at index 4.
const QStringList& PrecisionItems() {
    static const QStringList items{QStringLiteral("两位小数"), QStringLiteral("一位小数"),
                                   QStringLiteral("个位取整"), QStringLiteral("十位取整"),
                                   QStringLiteral("百位取整")};
    return items;
}

namespace {

const QString kZeroCapacity = QStringLiteral("单桩极限承载力为0，请检查输入数据");

// Builds texts such as "第3层岩石嵌岩深度<0". The number counts from 1, so callers pass the loop index
// plus one. The three extra characters reserved hold the prefix and up to two digits.
QString LayerMessage(int layerNumber, QStringView tail) {
    QString s;
    s.reserve(tail.size() + 3);
    s += u'第';
    s += QString::number(layerNumber);
    s += tail;
    return s;
}

// Appends the screen writes of one run in order.
class WriteLog {
  public:
    // Keeps a reference, so the vector must outlive the log. The references that the methods take
    // from emplace_back are used only before the next append, which could move the elements.
    explicit WriteLog(std::vector<ScreenWrite>& writes) : w_(writes) {}

    void ShowStatus(const QString& text, Argb colour) {
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::ShowStatus;
        s.colour = colour;
        s.text = text;
    }
    void EmptyStatus() { w_.emplace_back().kind = ScreenWrite::Kind::EmptyStatus; }
    void InputColour(ScreenInput input, Argb colour) {
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::InputColour;
        s.input = input;
        s.colour = colour;
    }
    void SizeTexts(QString first, QString second) {
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::SizeTexts;
        s.text = std::move(first);
        s.text2 = std::move(second);
    }
    void EmptyResultCells(int rows) {
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::EmptyResultCells;
        s.row = rows;
    }
    void Cell(int row, int column, QString text) {
        ScreenWrite& s = w_.emplace_back();
        s.kind = ScreenWrite::Kind::Cell;
        s.row = row;
        s.column = column;
        s.text = std::move(text);
    }
    // Returns the text written (shared, not copied).
    QString Number(int row, int column, double value) {
        Cell(row, column, FormatGeneral(value));
        // The write just appended is still the last one, so back() is the cell of this call.
        return w_.back().text;
    }
    // A number equal to one already written shares that text: the general text depends on
    // the value alone.
    void Number(int row, int column, double value, double written, const QString& writtenText) {
        // Saves a second formatting when the used value is the interpolated one, or when the first
        // layer's side resistance equals the running sum.
        Cell(row, column, value == written ? writtenText : FormatGeneral(value));
    }

  private:
    std::vector<ScreenWrite>& w_;
};

bool IsWeatheringBasis(InterpolationBasis basis) {
    return basis == InterpolationBasis::WeatheringAndDegree ||
           basis == InterpolationBasis::WeatheringAndIndex;
}

}  // namespace

CapacityOutcome ComputeCapacity(const CapacityRequest& request) {
    CapacityOutcome out;
    const int n = int(request.layers.size());
    // An upper bound: a run makes at most 6 writes for the section and the emptied cells, 15 per
    // layer and 2 more for the last layer, so the vector does not grow while it is being filled.
    out.writes.reserve(std::size_t(8 + 18 * n));
    WriteLog log(out.writes);
    // Only records the failure. The caller must still return the outcome itself, or the run would
    // go on with the refused value.
    auto stop = [&out](QString message, ScreenInput input = ScreenInput::None) {
        out.stop = CapacityStop{std::move(message), input};
    };
    // Reads an input text where the action uses it; nothing when the text is refused.
    auto read = [&out](QStringView text, InputField field, int layer = 0,
                       ScreenInput input = ScreenInput::None) -> std::optional<double> {
        InputNumber number = ReadInputNumber(text, field, layer, input);
        if (!number.stop) return number.value;
        // The reader has already worded the refusal and named the input, so its stop is passed on
        // unchanged; the empty optional tells the caller to return.
        out.stop = std::move(number.stop);
        return std::nullopt;
    };

    // An alias into the outcome: after a stop it holds whatever had been filled in by then.
    CapacityResult& result = out.result;
    result.section = request.section;
    result.sizeText1 = request.sizeText1;
    result.sizeText2 = request.sizeText2;
    // A square is handled as a rectangle throughout, including the side names used in messages.
    const bool rectangle =
        request.section == SectionType::Rectangular || request.section == SectionType::Square;
    const std::optional<double> firstRead = read(
        request.sizeText1, rectangle ? InputField::LongSide : InputField::Diameter, 0, ScreenInput::Diameter);
    if (!firstRead) return out;
    double first = *firstRead;

    // Section checks: each that passes empties the status and shows its input in black.
    if (first <= 0) {
        // Zero is refused as well as negative sizes, since the perimeter and area are derived from
        // this value.
        stop(rectangle ? QStringLiteral("矩形长边尺寸数据有错") : QStringLiteral("桩身直径数据有错"),
             ScreenInput::Diameter);
        return out;
    }
    log.EmptyStatus();
    log.InputColour(ScreenInput::Diameter, kBlack);
    const InputField secondField = rectangle ? InputField::ShortSide : InputField::StraightLength;
    double second = 0;
    // A round pile has no second dimension, so second stays 0 and the text is only checked for its
    // characters.
    if (request.section == SectionType::Round) {
        // Not read, but printed in the books.
        out.stop = CheckInputCharacters(request.sizeText2, secondField, 0, ScreenInput::StraightLength);
        if (out.stop) return out;
    } else {
        const std::optional<double> secondRead =
            read(request.sizeText2, secondField, 0, ScreenInput::StraightLength);
        if (!secondRead) return out;
        second = *secondRead;
    }
    // The straight part must be longer than 0; with no straight part the section would be a
    // circle.
    if (request.section == SectionType::Elliptical && second <= 0) {
        stop(QStringLiteral("椭圆直段长度数据有错"), ScreenInput::StraightLength);
        return out;
    }
    if (rectangle && second <= 0) {
        stop(QStringLiteral("矩形短边尺寸数据有错"), ScreenInput::StraightLength);
        return out;
    }
    // A round pile makes no second check but its straight-length input is cleared too.
    log.EmptyStatus();
    log.InputColour(ScreenInput::StraightLength, kBlack);

    if (rectangle) {
        // Sides typed as 800 and 1200 come back as a = 1200 and b = 800. The texts are then
        // rewritten from the ordered numbers, so that the screen and the result show the same
        // order as the calculation.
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
    const SectionGeometry geometry = ComputeSection(request.section, first, second);
    result.perimeter = geometry.perimeter;
    result.area = geometry.area;

    // Reached only after the section checks, so a refused size leaves the earlier results in the
    // grid.
    log.EmptyResultCells(n);

    // Socket lengths, all layers before any resistance.
    result.layers.resize(std::size_t(n));
    // A separate pass, so a bad length in a lower layer stops the run before a resistance of any
    // layer is written.
    for (int i = 0; i < n; ++i) {
        const std::optional<double> lrRead =
            read(request.layers[std::size_t(i)][1], InputField::SocketLength, i + 1);
        if (!lrRead) return out;
        const double lr = *lrRead;
        // Zero is accepted: such a layer adds nothing to the side resistance, and as the last
        // layer it can still carry the end resistance.
        if (lr < 0) {
            stop(LayerMessage(i + 1, u"层岩石嵌岩深度<0"));
            return out;
        }
        result.layers[std::size_t(i)].lr = lr;
        result.hr += lr;
    }

    // Specified uses only typed values and Interpolated only derived ones; the two remaining modes
    // set both flags, because they compare the pair.
    const bool interpolating = request.mode != ResistanceMode::Specified;
    const bool usesSpecified = request.mode != ResistanceMode::Interpolated;
    double k = 1.0;
    // The coefficient acts on interpolated end resistance alone. In mode Specified its text is not
    // read, so a bad entry there does not stop the run.
    if (request.coefficientOn && interpolating) {
        const std::optional<double> kRead =
            read(request.coefficientText, InputField::Coefficient, 0, ScreenInput::Coefficient);
        if (!kRead) return out;
        k = *kRead;
    }
    double qsr = 0;
    for (int i = 0; i < n; ++i) {
        // Only the cells that the mode and basis use are read.
        const LayerTexts& cells = request.layers[std::size_t(i)];
        // Both start as optionals holding 0, so they can be dereferenced below even when the mode
        // skips the cells.
        std::optional<double> specifiedQprRead = 0.0;
        std::optional<double> specifiedQsirRead = 0.0;
        if (usesSpecified) {
            specifiedQprRead = read(cells[6], InputField::SpecifiedQpr, i + 1);
            if (!specifiedQprRead) return out;
            specifiedQsirRead = read(cells[7], InputField::SpecifiedQsir, i + 1);
            if (!specifiedQsirRead) return out;
        }
        const double specifiedQpr = *specifiedQprRead;
        const double specifiedQsir = *specifiedQsirRead;
        LayerResult& layer = result.layers[std::size_t(i)];
        // The negative checks are needed only here, where typed values are used directly and not
        // chosen against interpolated ones.
        if (!interpolating) {
            if (specifiedQpr < 0) {
                stop(LayerMessage(i + 1, u"层岩石端阻qpk<0"));
                return out;
            }
            if (specifiedQsir < 0) {
                stop(LayerMessage(i + 1, u"层岩石侧阻qsrk<0"));
                return out;
            }
            layer.usedQpr = specifiedQpr;
            layer.usedQsir = specifiedQsir;
            layer.hardnessClass = QStringLiteral("-");
            // Assigned rather than added, so the count stays 1 however many layers there are.
            result.beyondStandardCount = 1;
            log.Number(i, 10, layer.usedQpr);
            log.Number(i, 11, layer.usedQsir);
            log.Cell(i, 19, layer.hardnessClass);
        } else {
            LayerResistances rule;
            // Each basis reads just its own cells: strength from column 5, weathering from column
            // 2 with either the degree in column 3 or the index in column 4.
            switch (request.basis) {
                case InterpolationBasis::RockStrength: {
                    const std::optional<double> frk = read(cells[5], InputField::RockStrength, i + 1);
                    if (!frk) return out;
                    rule = ResistancesByStrength(*frk);
                    break;
                }
                case InterpolationBasis::WeatheringAndDegree:
                    rule = ResistancesByDegree(cells[2], cells[3], i + 1);
                    break;
                case InterpolationBasis::WeatheringAndIndex: {
                    const std::optional<double> kv = read(cells[4], InputField::IntegrityIndex, i + 1);
                    if (!kv) return out;
                    rule = ResistancesByIndex(cells[2], *kv, i + 1);
                    break;
                }
            }
            // The lookup reports its own reason for refusing, which becomes the stop of the whole
            // run.
            if (!rule.ok()) {
                out.stop = std::move(rule.stop);
                return out;
            }
            if (rule.hardRockNotice) log.ShowStatus(kHardRockNotice, kRed);
            if (IsWeatheringBasis(request.basis)) result.beyondStandardCount = 1;
            layer.interpolated = true;
            layer.hardnessClass = rule.hardnessClass;
            layer.remark = rule.remark;
            layer.strengthRange = rule.strengthRange;
            log.Cell(i, 18, layer.remark);
            log.Cell(i, 19, layer.hardnessClass);
            double qpr = rule.qpr;
            if (request.coefficientOn) {
                // Applied before the selection below, so the larger or smaller of the two values
                // is found with the coefficient already included.
                const EndAdjustment adjusted = AdjustEndResistance(qpr, k);
                if (adjusted.stop) {
                    out.stop = adjusted.stop;
                    return out;
                }
                if (adjusted.hint) {
                    log.ShowStatus(kCoefficientHint, kMagenta);
                } else {
                    log.EmptyStatus();
                }
                log.InputColour(ScreenInput::Coefficient, kBlack);
                qpr = adjusted.qpr;
            }
            // Checked before the selection and the cell writes, so an infinite or NaN product
            // reaches neither.
            if (!std::isfinite(qpr)) {
                stop(kOutOfRange);
                return out;
            }
            const SelectedResistances used =
                SelectResistances(request.mode, qpr, rule.qsir, specifiedQpr, specifiedQsir);
            result.beyondStandardCount += used.specifiedTaken;
            layer.interpolatedQpr = qpr;
            layer.interpolatedQsir = rule.qsir;
            layer.usedQpr = used.qpr;
            layer.usedQsir = used.qsir;
            // The text is kept because columns 10 and 11 often repeat columns 8 and 9; the second
            // form of Number reuses it when the values are equal.
            const QString interpolatedQprText = log.Number(i, 8, layer.interpolatedQpr);
            const QString interpolatedQsirText = log.Number(i, 9, layer.interpolatedQsir);
            log.Number(i, 10, layer.usedQpr, layer.interpolatedQpr, interpolatedQprText);
            log.Number(i, 11, layer.usedQsir, layer.interpolatedQsir, interpolatedQsirText);
        }

        // kPa times m times mm, divided by 1000, gives kN: 500 kPa over 2 m with a perimeter of
        // 3142 mm is 3142 kN.
        layer.qsir = layer.usedQsir * layer.lr * result.perimeter / 1000;
        qsr += layer.qsir;
        layer.runningQsr = qsr;
        const bool last = i == n - 1;
        if (last) {
            // Only the rock under the pile tip carries end resistance, so the upper layers'
            // usedQpr is not added. 5000 kPa on 785398 mm² is 3927 kN.
            result.qpr = layer.usedQpr * result.area / 1000000;
            result.qu = result.qpr + qsr;
        }
        // Before the last layer qpr and qu are still 0 and pass; the test is the same for every
        // layer and comes before its totals are written.
        if (!std::isfinite(layer.qsir) || !std::isfinite(qsr) || !std::isfinite(result.qpr) ||
            !std::isfinite(result.qu)) {
            stop(kOutOfRange);
            return out;
        }
        // Qu and Qpr belong to the whole pile and are shown in the last row only. They are emptied
        // in each row first, so the last row's numbers must be written after this.
        log.Cell(i, 12, QString());
        log.Cell(i, 13, QString());
        const QString runningText = log.Number(i, 14, layer.runningQsr);
        log.Number(i, 15, layer.qsir, layer.runningQsr, runningText);
        if (last) {
            log.Number(i, 12, result.qu);
            log.Number(i, 13, result.qpr);
        }
    }
    result.qsr = qsr;

    // The shares divide by Qu.
    if (result.qu == 0) {
        stop(kZeroCapacity);
        return out;
    }
    bool finite = true;
    for (LayerResult& layer : result.layers) {
        // A layer with 3142 kN of a total of 7069 kN has a share of 44.4. All shares are computed
        // before one is written, so an overflow leaves no partly filled share columns.
        layer.sideShare = 100 * layer.qsir / result.qu;
        finite = finite && std::isfinite(layer.sideShare);
    }
    result.ra = result.qu / 2;
    result.endShare = 100 * result.qpr / result.qu;
    if (!finite || !std::isfinite(result.endShare)) {
        stop(kOutOfRange);
        return out;
    }
    for (int i = 0; i < n; ++i) {
        const double share = result.layers[std::size_t(i)].sideShare;
        // One call yields both texts of the share: the fixed one goes to column 16 and the general
        // one to column 17.
        GeneralAndFixedTexts texts = FormatGeneralAndFixed(share, 7, 2, '%');
        log.Cell(i, 16, std::move(texts.fixed));
        log.Cell(i, 17, std::move(texts.general));
    }

    // Set on success only; after a stop the colour keeps its default and the texts stay empty.
    out.resultColour = ResultColour(result.beyondStandardCount, request.mode, request.basis);
    out.texts = ResultTextsFor(request.precision, result.qu, result.ra, result.endShare);
    return out;
}

}  // namespace ormolan
