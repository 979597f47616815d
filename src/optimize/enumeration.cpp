#include "enumeration.h"

#include <algorithm>
#include <limits>

#include "calc/layercolumn.h"
#include "calc/numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kSaturated = std::numeric_limits<qint64>::max();

qint64 Multiply(qint64 a, qint64 b) {
    qint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? kSaturated : product;
}

qint64 Add(qint64 a, qint64 b) {
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kSaturated : sum;
}

enum SizeIndex { kDiameter = 0, kStraight = 1, kLongSide = 2, kShortSide = 3, kSquareSide = 4 };

QString DepthText(double metres) {
    return FormatFixed(metres, 10, 2);
}

}  // namespace

qint64 CountCandidates(const OptimizationRanges& ranges) {
    const qint64 perSize = Multiply(ranges.socketDepth.count, ranges.rockStrength.count);
    qint64 total = 0;
    for (int code : SectionCodes(ranges.sections)) {
        qint64 sizes = 0;
        switch (code) {
            case 1:
                sizes = ranges.diameter.count;
                break;
            case 2:
                sizes = Multiply(ranges.diameter.count, ranges.straight.count);
                break;
            case 3:
                sizes = Multiply(ranges.longSide.count, ranges.shortSide.count);
                break;
            default:
                sizes = ranges.squareSide.count;
                break;
        }
        total = Add(total, Multiply(sizes, perSize));
    }
    return total;
}

QString TooManyCandidatesMessage(qint64 count) {
    return u"候选桩数量过多（"_s + QString::number(count) + u" 根，上限 "_s +
           QString::number(kMaxCandidates) + u" 根），请缩小优化范围"_s;
}

CandidateGenerator::CandidateGenerator(const OptimizationRanges& ranges, const MainScreenSettings& settings)
    : codes_(SectionCodes(ranges.sections)), depthMode_(ranges.socketDepthMode) {
    const OptimizationRange* sizes[5] = {&ranges.diameter, &ranges.straight, &ranges.longSide,
                                         &ranges.shortSide, &ranges.squareSide};
    // Only the ranges of the sections taken are expanded.
    bool used[5] = {};
    for (int code : codes_) {
        if (code == 1 || code == 2) used[kDiameter] = true;
        if (code == 2) used[kStraight] = true;
        if (code == 3) used[kLongSide] = used[kShortSide] = true;
        if (code == 4) used[kSquareSide] = true;
    }
    for (int s = 0; s < 5; ++s) {
        if (!used[s]) continue;
        sizeValues_[s] = RangeValues(*sizes[s]);
        sizeTexts_[s].reserve(sizeValues_[s].size());
        for (double v : sizeValues_[s]) sizeTexts_[s].push_back(FormatGeneral(v));
    }
    depthValues_ = RangeValues(ranges.socketDepth);
    if (depthMode_ == SocketDepthMode::Millimetres) {
        for (double k : depthValues_) {
            depthTexts_.push_back(DepthText(k / 1000));
            depthTextValues_.push_back(ParseNumberText(depthTexts_.back()));
        }
    }
    for (double f : RangeValues(ranges.rockStrength)) {
        frkTexts_.push_back(FormatFixed(f, 10, 2));
        frkTextValues_.push_back(ParseNumberText(frkTexts_.back()));
    }
    request_.mode = ResistanceMode::Interpolated;
    request_.basis = InterpolationBasis::RockStrength;
    request_.coefficientOn = settings.coefficientOn;
    request_.coefficientText = settings.coefficientText;
    request_.precision = settings.precision;
    request_.layers.assign(1, settings.row0);
}

void CandidateGenerator::startSection() {
    const int code = codes_[codeIndex_];
    section_ = CandidateSection(code);
    switch (section_) {
        case CandidateSection::Round:
            request_.section = SectionType::Round;
            outer_ = kDiameter, inner_ = -1;
            break;
        case CandidateSection::Elliptical:
            request_.section = SectionType::Elliptical;
            outer_ = kDiameter, inner_ = kStraight;
            break;
        case CandidateSection::Rectangular:
            request_.section = SectionType::Rectangular;
            outer_ = kLongSide, inner_ = kShortSide;
            break;
        case CandidateSection::Square:
            request_.section = SectionType::Rectangular;
            outer_ = kSquareSide, inner_ = -1;
            break;
    }
    std::fill(std::begin(indices_), std::end(indices_), 0);
    limits_[0] = sizeValues_[outer_].size();
    limits_[1] = inner_ < 0 ? 1 : sizeValues_[inner_].size();
    limits_[2] = depthValues_.size();
    limits_[3] = frkTexts_.size();
    setSizes();
    setDepth();
    setStrength();
}

void CandidateGenerator::setSizes() {
    request_.sizeText1 = sizeTexts_[outer_][indices_[0]];
    if (section_ == CandidateSection::Round)
        request_.sizeText2 = u"0"_s;
    else if (inner_ < 0)
        request_.sizeText2 = request_.sizeText1;
    else
        request_.sizeText2 = sizeTexts_[inner_][indices_[1]];
}

void CandidateGenerator::setDepth() {
    QString text;
    if (depthMode_ == SocketDepthMode::Millimetres) {
        text = depthTexts_[indices_[2]];
        depthValue_ = depthTextValues_[indices_[2]];
    } else {
        // Multiples of d, of the shorter side of a rectangle, or of the square's side.
        double s = sizeValues_[outer_][indices_[0]];
        if (section_ == CandidateSection::Rectangular) s = std::min(s, sizeValues_[inner_][indices_[1]]);
        text = DepthText(depthValues_[indices_[2]] * s / 1000);
        depthValue_ = ParseNumberText(text);
    }
    request_.layers[0][ColumnSlot(LayerColumn::SocketLength)] = text;
}

void CandidateGenerator::setStrength() {
    request_.layers[0][ColumnSlot(LayerColumn::Frk)] = frkTexts_[indices_[3]];
}

bool CandidateGenerator::next() {
    if (!started_) {
        started_ = true;
        // Every normalised range has at least one value.
        if (codes_.empty() || depthValues_.empty() || frkTexts_.empty()) {
            codeIndex_ = codes_.size();
            return false;
        }
        codeIndex_ = 0;
        startSection();
        return true;
    }
    if (codeIndex_ >= codes_.size()) return false;
    if (++indices_[3] < limits_[3]) {
        setStrength();
        return true;
    }
    indices_[3] = 0;
    if (++indices_[2] < limits_[2]) {
        setDepth();
        setStrength();
        return true;
    }
    indices_[2] = 0;
    if (++indices_[1] < limits_[1] || (indices_[1] = 0, ++indices_[0] < limits_[0])) {
        setSizes();
        setDepth();
        setStrength();
        return true;
    }
    if (++codeIndex_ >= codes_.size()) return false;
    startSection();
    return true;
}

CandidateRow CandidateRowFrom(const CapacityOutcome& outcome, CandidateSection section, double depth,
                              double frk, quint32 number) {
    CandidateRow row;
    row.section = section;
    // The size inputs after the calculation: a rectangle's longer side comes first.
    row.size1 = ParseNumberText(outcome.result.sizeText1);
    row.size2 = ParseNumberText(outcome.result.sizeText2);
    row.depth = depth;
    row.frk = frk;
    row.qsr = outcome.result.qsr;
    row.qpr = outcome.result.qpr;
    row.qu = outcome.result.qu;
    row.ra = outcome.result.ra;
    row.number = number;
    return row;
}

EnumerationResult EnumerateCandidates(const OptimizationRanges& ranges, const MainScreenSettings& settings) {
    EnumerationResult result;
    result.precision = settings.precision;
    result.candidateCount = CountCandidates(ranges);
    if (result.candidateCount > kMaxCandidates) {
        result.end = EnumerationResult::End::TooMany;
        return result;
    }
    result.rows.reserve(std::size_t(result.candidateCount));
    CandidateGenerator generator(ranges, settings);
    quint32 number = 0;
    while (generator.next()) {
        const CapacityOutcome outcome = ComputeCapacity(generator.request());
        if (!outcome.ok()) {
            result.end = EnumerationResult::End::Stopped;
            result.stop = outcome.stop;
            result.lastRequest = generator.request();
            if (number > 0) {
                // Building requests is cheap beside evaluating them: walk a fresh generator to
                // the last accepted candidate rather than copying every request on the way.
                CandidateGenerator previous(ranges, settings);
                for (quint32 i = 0; i < number; ++i) previous.next();
                result.previousRequest = previous.request();
            }
            return result;
        }
        result.rows.push_back(
            CandidateRowFrom(outcome, generator.section(), generator.depth(), generator.frk(), ++number));
    }
    if (number > 0) result.lastRequest = generator.request();
    return result;
}

EnumerationOutcome FinishEnumeration(EnumerationResult& result, CandidateTableModel& full,
                                     CandidateTableModel& filtered, SortState& state) {
    EnumerationOutcome out;
    switch (result.end) {
        case EnumerationResult::End::TooMany:
            out.message = TooManyCandidatesMessage(result.candidateCount);
            out.colour = kRed;
            return out;
        case EnumerationResult::End::Stopped:
            // The rows so far stay with their plain running numbers; buttons, sort state
            // and headers keep their values.
            full.setRows(std::move(result.rows), {result.precision, 0});
            out.message = kStopNotice;
            out.colour = kRed;
            return out;
        case EnumerationResult::End::Completed:
            break;
    }
    const std::size_t m = result.rows.size();
    out.disableCompute = true;
    if (m == 0) {
        out.message = u"调整优化项重新计算"_s;
    } else {
        full.setRows(std::move(result.rows), {result.precision, DecimalDigits(m)});
        out.message = u"计算完成，桩数："_s + QString::number(m) + u" 根"_s;
        out.enableFilterAndSave = true;
    }
    state = SortState{};
    full.resetRaHeader();
    filtered.resetRaHeader();
    return out;
}

}  // namespace ormolan
