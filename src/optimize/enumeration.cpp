#include "enumeration.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

#include "calc/inputcheck.h"
#include "calc/numbertext.h"
#include "calc/terms.h"
#include "screen/layercolumn.h"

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

CandidateGenerator::CandidateGenerator(const OptimizationRanges& ranges, const MainScreenSettings& settings) {
    auto tables = std::make_shared<Tables>();
    Tables& t = *tables;
    t.codes = SectionCodes(ranges.sections);
    t.depthMode = ranges.socketDepthMode;
    const OptimizationRange* sizes[5] = {&ranges.diameter, &ranges.straight, &ranges.longSide,
                                         &ranges.shortSide, &ranges.squareSide};
    // Only the ranges of the sections taken are expanded.
    bool used[5] = {};
    for (int code : t.codes) {
        if (code == 1 || code == 2) used[kDiameter] = true;
        if (code == 2) used[kStraight] = true;
        if (code == 3) used[kLongSide] = used[kShortSide] = true;
        if (code == 4) used[kSquareSide] = true;
    }
    for (int s = 0; s < 5; ++s) {
        if (!used[s]) continue;
        t.sizeValues[s] = RangeValues(*sizes[s]);
        t.sizeTexts[s].reserve(t.sizeValues[s].size());
        for (double v : t.sizeValues[s]) {
            t.sizeTexts[s].push_back(FormatGeneral(v));
            t.sizeTextValues[s].push_back(GeneralValue(v));
        }
    }
    t.depthValues = RangeValues(ranges.socketDepth);
    if (t.depthMode == SocketDepthMode::Millimetres) {
        for (double k : t.depthValues) {
            t.depthTexts.push_back(DepthText(k / 1000));
            t.depthTextValues.push_back(ParseNumberText(t.depthTexts.back()));
        }
    }
    for (double f : RangeValues(ranges.rockStrength)) {
        t.frkTexts.push_back(FormatFixed(f, 10, 2));
        t.frkTextValues.push_back(ParseNumberText(t.frkTexts.back()));
    }
    tables_ = std::move(tables);
    request_.mode = ResistanceMode::Interpolated;
    request_.basis = InterpolationBasis::RockStrength;
    request_.coefficientOn = settings.coefficientOn;
    request_.coefficientText = settings.coefficientText;
    request_.precision = settings.precision;
    request_.layers.assign(1, settings.row0);
    request_.checks.method = settings.method;

    // The design of the main screen's compute: one layer, automatic values by frk.
    design_.mode = ResistanceMode::Interpolated;
    design_.basis = InterpolationBasis::RockStrength;
    design_.precision = settings.precision;
    design_.method = settings.method;
    design_.layers.resize(1);
    design_.layers[0].weathering = WeatheringOf(settings.row0[ColumnSlot(LayerColumn::Weathering)]);
    design_.layers[0].integrity = IntegrityOf(settings.row0[ColumnSlot(LayerColumn::Integrity)]);
    design_.endCoefficient.on = settings.coefficientOn;
    if (settings.coefficientOn) {
        const InputNumber k = ReadInputNumber(settings.coefficientText, InputField::Coefficient);
        readingRefusal_ = k.refusal;
        design_.endCoefficient.value = k.value;
    }
}

void CandidateGenerator::startSection() {
    const Tables& t = *tables_;
    const int code = t.codes[codeIndex_];
    section_ = CandidateSection(code);
    switch (section_) {
        case CandidateSection::Round:
            request_.section = SectionType::Round;
            design_.section = SectionType::Round;
            outer_ = kDiameter, inner_ = -1;
            break;
        case CandidateSection::Elliptical:
            request_.section = SectionType::Elliptical;
            design_.section = SectionType::Elliptical;
            outer_ = kDiameter, inner_ = kStraight;
            break;
        case CandidateSection::Rectangular:
            request_.section = SectionType::Rectangular;
            design_.section = SectionType::Rectangular;
            outer_ = kLongSide, inner_ = kShortSide;
            break;
        case CandidateSection::Square:
            request_.section = SectionType::Rectangular;
            design_.section = SectionType::Rectangular;
            outer_ = kSquareSide, inner_ = -1;
            break;
    }
    std::fill(std::begin(indices_), std::end(indices_), 0);
    limits_[0] = t.sizeValues[outer_].size();
    limits_[1] = inner_ < 0 ? 1 : t.sizeValues[inner_].size();
    limits_[2] = t.depthValues.size();
    limits_[3] = t.frkTexts.size();
    setSizes();
    setDepth();
    setStrength();
}

namespace {
// Copies the characters, so that a detached text stays of its own.
void SetText(QString& to, const QString& from) {
    to.setUnicode(from.constData(), from.size());
}
}  // namespace

void CandidateGenerator::detach() {
    for (QString* text : {&request_.sizeText1, &request_.sizeText2, &request_.coefficientText})
        *text = QString(text->constData(), text->size());
    for (LayerTexts& layer : request_.layers)
        for (QString& text : layer) text = QString(text.constData(), text.size());
}

void CandidateGenerator::setSizes() {
    const Tables& t = *tables_;
    SetText(request_.sizeText1, t.sizeTexts[outer_][indices_[0]]);
    design_.size1 = t.sizeTextValues[outer_][indices_[0]];
    if (section_ == CandidateSection::Round) {
        SetText(request_.sizeText2, u"0"_s);
        design_.size2 = 0;  // not read for a round pile
    } else if (inner_ < 0) {
        SetText(request_.sizeText2, request_.sizeText1);
        design_.size2 = design_.size1;
    } else {
        SetText(request_.sizeText2, t.sizeTexts[inner_][indices_[1]]);
        design_.size2 = t.sizeTextValues[inner_][indices_[1]];
    }
}

void CandidateGenerator::setDepth() {
    const Tables& t = *tables_;
    QString text;
    if (t.depthMode == SocketDepthMode::Millimetres) {
        text = t.depthTexts[indices_[2]];
        depthValue_ = t.depthTextValues[indices_[2]];
    } else {
        // Multiples of d, of the shorter side of a rectangle, or of the square's side.
        double s = t.sizeValues[outer_][indices_[0]];
        if (section_ == CandidateSection::Rectangular) s = std::min(s, t.sizeValues[inner_][indices_[1]]);
        text = DepthText(t.depthValues[indices_[2]] * s / 1000);
        depthValue_ = ParseNumberText(text);
    }
    SetText(request_.layers[0][ColumnSlot(LayerColumn::SocketLength)], text);
    design_.layers[0].socketLength = depthValue_;
}

const CapacityRequest& CandidateGenerator::request() const {
    if (strengthTextDue_) {
        SetText(request_.layers[0][ColumnSlot(LayerColumn::Frk)], tables_->frkTexts[strengthIndex_]);
        strengthTextDue_ = false;
    }
    return request_;
}

void CandidateGenerator::setStrength() {
    strengthTextDue_ = true;
    strengthIndex_ = indices_[3];
    design_.layers[0].frk = tables_->frkTextValues[indices_[3]];
}

bool CandidateGenerator::next() {
    const Tables& t = *tables_;
    if (!started_) {
        started_ = true;
        // Every normalised range has at least one value.
        if (t.codes.empty() || t.depthValues.empty() || t.frkTexts.empty()) {
            codeIndex_ = t.codes.size();
            return false;
        }
        codeIndex_ = 0;
        startSection();
        return true;
    }
    if (codeIndex_ >= t.codes.size()) return false;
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
    if (++codeIndex_ >= t.codes.size()) return false;
    startSection();
    return true;
}

bool CandidateGenerator::seek(qint64 index) {
    const Tables& t = *tables_;
    started_ = true;
    codeIndex_ = t.codes.size();
    if (index < 0 || t.depthValues.empty() || t.frkTexts.empty()) return false;
    for (std::size_t c = 0; c < t.codes.size(); ++c) {
        codeIndex_ = c;
        startSection();
        const auto inSection =
            qint64(limits_[0]) * qint64(limits_[1]) * qint64(limits_[2]) * qint64(limits_[3]);
        if (index >= inSection) {
            index -= inSection;
            continue;
        }
        qint64 rest = index;
        for (int level = 3; level >= 1; --level) {
            indices_[level] = std::size_t(rest % qint64(limits_[level]));
            rest /= qint64(limits_[level]);
        }
        indices_[0] = std::size_t(rest);
        setSizes();
        setDepth();
        setStrength();
        return true;
    }
    codeIndex_ = t.codes.size();
    return false;
}

CandidateRow CandidateRowFrom(const CapacityResult& result, CandidateSection section, double depth,
                              double frk, quint32 number) {
    CandidateRow row;
    row.section = section;
    // The size inputs after the calculation, as their texts read: a rectangle's longer side
    // comes first.
    row.size1 = GeneralValue(result.size1);
    row.size2 = GeneralValue(result.size2);
    row.depth = depth;
    row.frk = frk;
    // Qsr, Qpr and Qu as the grid's result cells of row 0 show them, read back from their
    // general texts: a share on a rounding tie then comes out as the list shows it.
    row.qsr = GeneralValue(result.qsr);
    row.qpr = GeneralValue(result.qpr);
    row.qu = GeneralValue(result.qu);
    // The Ra the pile adopts: JGJ/T 72-2017's unless the screen adopts or compares JGJ 94-2008.
    row.ra = result.adopted.ra;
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
    Evaluation evaluated;
    while (generator.next()) {
        const Evaluation& evaluation = generator.evaluate(evaluated);
        if (!evaluation.ok()) {
            result.end = EnumerationResult::End::Stopped;
            result.stop = evaluation.refusal;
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
        result.rows.push_back(CandidateRowFrom(evaluation.result, generator.section(), generator.depth(),
                                               generator.frk(), ++number));
    }
    if (number > 0) result.lastRequest = generator.request();
    return result;
}

EnumerationResult EnumerateCandidatesInParallel(const OptimizationRanges& ranges,
                                                const MainScreenSettings& settings, JobControl* control,
                                                int workers, qint64 blockSize) {
    EnumerationResult result;
    result.precision = settings.precision;
    result.candidateCount = CountCandidates(ranges);
    if (control) control->start(std::min(result.candidateCount, kMaxCandidates));
    if (result.candidateCount > kMaxCandidates) {
        result.end = EnumerationResult::End::TooMany;
        return result;
    }
    const qint64 count = result.candidateCount;
    blockSize = std::max<qint64>(1, blockSize);
    const CandidateGenerator prototype(ranges, settings);
    // The first refused candidate found so far, and its stop.
    std::atomic<qint64> firstRefused{count};
    std::mutex refusalMutex;  // guards the lowering of firstRefused and refusal
    std::optional<Refusal> refusal;
    // The blocks' rows join the result in order, each copied once into room reserved (and
    // faulted in by the block's worker) but not yet written; a refused candidate's block is
    // the last to join. A block that ends is put aside as ready; whichever worker finds the
    // join free joins every ready block in order, the others go on with their next block
    // rather than wait, and what is left joins after the run.
    const auto blocks = std::size_t(BlockCount(count, blockSize));
    std::vector<CandidateRow> rows;  // guarded by joinMutex
    rows.reserve(std::size_t(count));
    CandidateRow* const room = rows.data();  // the reserved room, where block k's rows will be
    AdviseHugePages(room, room + count);
    std::vector<std::vector<CandidateRow>> waiting(blocks);  // block k's rows, set before ready[k]
    const auto ready = std::make_unique<std::atomic<bool>[]>(blocks);
    std::mutex joinMutex;
    std::atomic<std::size_t> nextToJoin{0};  // written under joinMutex
    std::atomic<bool> joinedLast{false};     // written under joinMutex
    const auto joinable = [&] {
        const std::size_t next = nextToJoin.load();
        return !joinedLast.load() && next < blocks && ready[next].load();
    };
    // A joined block's room is kept for a later block: fresh room would be faulted in again,
    // a few hundred kilobytes a block.
    std::vector<std::vector<CandidateRow>> spare;  // guarded by spareMutex
    std::mutex spareMutex;
    const auto joinReady = [&] {  // with joinMutex held
        for (std::size_t k = nextToJoin.load(); !joinedLast.load() && k < blocks && ready[k].load(); ++k) {
            rows.insert(rows.end(), waiting[k].begin(), waiting[k].end());
            {
                const std::lock_guard lock(spareMutex);
                spare.push_back(std::move(waiting[k]));
            }
            waiting[k] = {};
            joinedLast.store(qint64(rows.size()) == firstRefused.load());
            nextToJoin.store(k + 1);
        }
    };

    RunInBlocks(
        count, blockSize, workers,
        [&](qint64 begin, qint64 end) {
            CandidateGenerator generator = prototype;
            generator.seek(begin);
            generator.detach();
            std::vector<CandidateRow> block;
            {
                const std::lock_guard lock(spareMutex);
                if (!spare.empty()) {
                    block = std::move(spare.back());
                    spare.pop_back();
                }
            }
            block.clear();
            block.reserve(std::size_t(end - begin));
            Evaluation evaluated;
            qint64 i = begin;
            bool refused = false;
            for (; i < end; ++i, generator.next()) {
                // Every 64 candidates: a refusal before (the rows are dropped anyway) or a stop.
                if ((i & 63) == 0 && (i > firstRefused.load(std::memory_order_relaxed) ||
                                      (control && control->stopRequested())))
                    break;
                const Evaluation& evaluation = generator.evaluate(evaluated);
                if (!evaluation.ok()) {
                    const std::lock_guard lock(refusalMutex);
                    if (i < firstRefused.load()) {
                        firstRefused.store(i);
                        refusal = evaluation.refusal;
                    }
                    refused = true;
                    break;
                }
                block.push_back(CandidateRowFrom(evaluation.result, generator.section(), generator.depth(),
                                                 generator.frk(), quint32(i + 1)));
            }
            if (control) control->add(i - begin);
            if (i < end && !refused) return false;  // stopped, or after a refusal
            // The block's room in the result is faulted in here, on every worker, so that
            // the copy in the join (one thread at a time) takes no page faults.
            PrefaultForWriting(room + begin, room + begin + qint64(block.size()));
            const auto k = std::size_t(begin / blockSize);
            waiting[k] = std::move(block);
            ready[k].store(true);
            // A block made ready while the join was busy is seen by the joiner after it lets
            // go (the check below), or joins later.
            while (joinable() && joinMutex.try_lock()) {
                joinReady();
                joinMutex.unlock();
            }
            return !refused;
        },
        control);
    {
        const std::lock_guard lock(joinMutex);
        joinReady();
    }

    // The outcome is known when every candidate before the first refusal (or every one) was
    // accepted and joined.
    const qint64 accepted = firstRefused.load();
    if (qint64(rows.size()) != accepted || (accepted < count && !refusal)) {
        result.end = EnumerationResult::End::Cancelled;
        return result;
    }
    result.rows = std::move(rows);
    if (accepted < count) {
        result.end = EnumerationResult::End::Stopped;
        result.stop = refusal;
        CandidateGenerator refused = prototype;
        refused.seek(accepted);
        result.lastRequest = refused.request();
        if (accepted > 0) {
            CandidateGenerator previous = prototype;
            previous.seek(accepted - 1);
            result.previousRequest = previous.request();
        }
    } else if (count > 0) {
        CandidateGenerator last = prototype;
        last.seek(count - 1);
        result.lastRequest = last.request();
    }
    return result;
}

QString GroupedCount(qint64 n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > (n < 0 ? 1 : 0); at -= 3) digits.insert(at, u',');
    return digits;
}

EnumerationOutcome FinishEnumeration(EnumerationResult& result, CandidateTableModel& full,
                                     CandidateTableModel& filtered, SortState& state) {
    EnumerationOutcome out;
    out.end = result.end;
    switch (result.end) {
        case EnumerationResult::End::TooMany:
            out.candidateCount = result.candidateCount;
            return out;
        case EnumerationResult::End::Stopped:
            // The rows so far stay with their plain running numbers; buttons, sort state
            // and headers keep their values.
            out.rows = result.rows.size();
            full.setRows(std::move(result.rows), {result.precision, 0});
            return out;
        case EnumerationResult::End::Cancelled:
            return out;
        case EnumerationResult::End::Completed:
            break;
    }
    out.rows = result.rows.size();
    if (out.rows > 0) full.setRows(std::move(result.rows), {result.precision, DecimalDigits(out.rows)});
    state = SortState{};
    full.resetRaHeader();
    filtered.resetRaHeader();
    return out;
}

}  // namespace ormolan
