/*
 * Replays an evaluation as the ordered list of screen changes it leads to. ScreenTranscriptOf
 * walks the section, the layers and the totals, and returns at the point where the refusal
 * belongs, so what was written before it remains. Its Transcript helper appends to the outcome's
 * writes and keeps the grid rows in step with them. StatusTextAfter finds the final status in
 * those writes, while StatusTextOf works out the same text straight from the evaluation; a change
 * to the notices must be made in both paths.
 */
#include "screentranscript.h"

#include "calc/numbertext.h"
#include "calc/terms.h"
#include "screen/layercolumn.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

const QString kHardRockNotice = u"坚硬岩按较硬岩上限取值"_s;
const QString kCoefficientHint = u"提示：极限端阻力调整系数规范建议1.1~1.2"_s;

ScreenInput ScreenInputOf(const Refusal& refusal) {
    switch (refusal.field) {
        case DesignField::Size1:
            return ScreenInput::Diameter;
        case DesignField::Size2:
            return ScreenInput::StraightLength;
        case DesignField::EndCoefficient:
            return ScreenInput::Coefficient;
        // Other fields, such as those of a layer, have no input to mark, so only their message is
        // shown.
        default:
            return ScreenInput::None;
    }
}

QString SoilStatusText(double qss) {
    return u"已计入土层侧阻力Qss = "_s + FormatFixed(qss, 15, 2) + u" kN"_s;
}

Argb StandingColour(Standing standing) {
    switch (standing) {
        case Standing::Within:
            return kGreen;
        case Standing::RestsOnHandValues:
            return kMagenta;
        case Standing::Beyond:
            return kRed;
    }
    // Reached only by a value outside the enumeration, which then gets the most severe colour.
    return kRed;
}

SizeTexts ShownSizeTexts(const CapacityRequest& request, const CapacityResult& result) {
    // Without an exchange the typed texts are kept character for character rather than formatted
    // anew from the numbers.
    if (!result.sidesExchanged) return {request.sizeText1, request.sizeText2};
    return {FormatGeneral(result.size1), FormatGeneral(result.size2)};
}

namespace {

// Appends the screen writes in order and keeps the grid rows they leave.
class Transcript {
  public:
    // Both arguments are held by reference and must outlive this object.
    Transcript(const CapacityRequest& request, CapacityOutcome& out) : request_(request), out_(out) {}

    void showStatus(const QString& text, Argb colour) {
        ScreenWrite& s = out_.writes.emplace_back();
        s.kind = ScreenWrite::Kind::ShowStatus;
        s.colour = colour;
        s.text = text;
    }
    void emptyStatus() { out_.writes.emplace_back().kind = ScreenWrite::Kind::EmptyStatus; }
    void inputColour(ScreenInput input, Argb colour) {
        ScreenWrite& s = out_.writes.emplace_back();
        s.kind = ScreenWrite::Kind::InputColour;
        s.input = input;
        s.colour = colour;
    }
    void sizeTexts(const QString& first, const QString& second) {
        ScreenWrite& s = out_.writes.emplace_back();
        s.kind = ScreenWrite::Kind::SizeTexts;
        s.text = first;
        s.text2 = second;
    }
    // Empties the results of every layer's row: the rows then hold the layer inputs alone.
    void emptyResultCells() {
        const std::vector<LayerTexts>& layers = request_.layers;
        ScreenWrite& s = out_.writes.emplace_back();
        s.kind = ScreenWrite::Kind::EmptyResultCells;
        s.row = int(layers.size());
        // This sizes the rows that cell() indexes without a check, so it must run before the first
        // cell is written. Columns beyond the layer inputs start as empty texts.
        out_.rows.assign(layers.size(), GridRowTexts{});
        for (std::size_t r = 0; r < layers.size(); ++r)
            for (std::size_t c = 0; c < layers[r].size(); ++c) out_.rows[r][c] = layers[r][c];
    }
    void cell(int row, LayerColumn column, QString text) {
        // The row takes its copy before the text is moved into the write below; the other order
        // would leave the row without the text.
        out_.rows[std::size_t(row)][ColumnSlot(column)] = text;
        ScreenWrite& s = out_.writes.emplace_back();
        s.kind = ScreenWrite::Kind::Cell;
        s.row = row;
        s.column = ColumnIndex(column);
        s.text = std::move(text);
    }
    // A number's general text; returns the text written (shared, not copied).
    QString number(int row, LayerColumn column, double value) {
        cell(row, column, FormatGeneral(value));
        // Returned by value, because a reference into the writes could dangle once the next write
        // is appended.
        return out_.writes.back().text;
    }
    // A number equal to one already written shares that text: the general text depends on
    // the value alone.
    void number(int row, LayerColumn column, double value, double written, const QString& writtenText) {
        // When the used value equals the interpolated one, the formatting is skipped and both
        // cells share one string.
        cell(row, column, value == written ? writtenText : FormatGeneral(value));
    }

  private:
    const CapacityRequest& request_;
    CapacityOutcome& out_;
};

// These are the fields that stop a layer before anything is written to its row. SocketLength is
// absent because its refusal ends the run before the layer loop.
bool IsLayerReading(DesignField field) {
    switch (field) {
        case DesignField::SpecifiedQpr:
        case DesignField::SpecifiedQsir:
        case DesignField::Frk:
        case DesignField::IntegrityIndex:
        case DesignField::Weathering:
        case DesignField::Integrity:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString StopMessage(const Refusal& refusal) {
    if (refusal.field != DesignField::Checks) return refusal.message;
    // Away from "土层与验算" its inputs are named by the screen, a soil row's by its layer:
    // "土层与验算 第1层土：厚度li<0".
    static const QString screen = u"土层与验算"_s;
    const QString soil = u'第' + QString::number(refusal.layer) + u"层土"_s;
    // The message repeats 层 after the soil's name, so one more character is dropped: for layer 1,
    // "第1层土层厚度li<0" loses five characters and becomes "土层与验算 第1层土：厚度li<0". A message that does not
    // begin this way is kept whole after the screen's name.
    if (refusal.layer > 0 && refusal.message.startsWith(soil + u'层'))
        return screen + u' ' + soil + u"："_s + refusal.message.mid(soil.size() + 1);
    return screen + u"："_s + refusal.message;
}

CapacityOutcome ScreenTranscriptOf(const CapacityRequest& request, const Evaluation& evaluation) {
    CapacityOutcome out;
    const CapacityResult& result = evaluation.result;
    const std::optional<Refusal>& refusal = evaluation.refusal;
    Transcript log(request, out);
    out.result = result;
    out.refusal = refusal;
    out.sizeText1 = request.sizeText1;
    out.sizeText2 = request.sizeText2;
    if (refusal) out.stop = CapacityStop{StopMessage(*refusal), ScreenInputOf(*refusal)};
    // True when the run stopped at `field` of layer `layer`.
    const auto stoppedAt = [&refusal](DesignField field, int layer) {
        // Both must match: layer 0 stands for a refusal tied to no layer, and layers count from 1.
        return refusal && refusal->field == field && refusal->layer == layer;
    };
    const int n = int(request.layers.size());
    // Enough for the whole run: a layer makes at most 15 writes, the last layer two more, and
    // everything outside the layers at most seven.
    out.writes.reserve(8 + 18 * std::size_t(n));

    // The section: each check that passes empties the status and shows its input in black.
    if (stoppedAt(DesignField::Size1, 0)) return out;
    log.emptyStatus();
    log.inputColour(ScreenInput::Diameter, kBlack);
    // A refusal of the second size leaves the first input already black and the rows still empty.
    if (stoppedAt(DesignField::Size2, 0)) return out;
    // A round pile makes no second check but its straight-length input is cleared too.
    log.emptyStatus();
    log.inputColour(ScreenInput::StraightLength, kBlack);
    if (result.sidesExchanged) {
        SizeTexts shown = ShownSizeTexts(request, result);
        out.sizeText1 = std::move(shown.first);
        out.sizeText2 = std::move(shown.second);
        log.sizeTexts(out.sizeText1, out.sizeText2);
    }

    // The socket lengths and the coefficient are read before any layer.
    log.emptyResultCells();
    // A socket length refused in any layer stops here, so its layer number is not compared. A
    // coefficient refused with a layer number stops later, in that layer's turn.
    if (refusal && (refusal->field == DesignField::SocketLength || stoppedAt(DesignField::EndCoefficient, 0)))
        return out;

    const bool interpolating = request.mode != ResistanceMode::Specified;
    for (int i = 0; i < n; ++i) {
        const int number = i + 1;
        // The rows of earlier layers keep their results; this one holds only its inputs.
        if (refusal && refusal->layer == number && IsLayerReading(refusal->field)) return out;
        // The evaluation must hold an entry for each layer reached, even when it is partial.
        const LayerResult& layer = result.layers[std::size_t(i)];
        // Specified values leave the interpolated columns and the remark empty.
        if (!interpolating) {
            log.number(i, LayerColumn::UsedQpr, layer.usedQpr);
            log.number(i, LayerColumn::UsedQsir, layer.usedQsir);
            log.cell(i, LayerColumn::HardnessClass, u"-"_s);
        } else {
            // Written before the coefficient's status on purpose of order: with the coefficient
            // on, the hint or the emptied status below replaces this notice.
            if (layer.rule->qpr.source == AutomaticSource::StrengthTop) log.showStatus(kHardRockNotice, kRed);
            log.cell(i, LayerColumn::Remark, LayerRemark(layer));
            log.cell(i, LayerColumn::HardnessClass, HardnessClassText(*layer.hardness));
            if (request.coefficientOn) {
                if (stoppedAt(DesignField::EndCoefficient, number)) return out;
                if (!result.endCoefficientAdvised) {
                    log.showStatus(kCoefficientHint, kMagenta);
                } else {
                    log.emptyStatus();
                }
                log.inputColour(ScreenInput::Coefficient, kBlack);
            }
            // A stop here keeps the layer's remark and hardness class but writes none of its
            // resistances.
            if (stoppedAt(DesignField::EndResistance, number)) return out;
            const QString qprText = log.number(i, LayerColumn::InterpolatedQpr, layer.interpolatedQpr);
            const QString qsirText = log.number(i, LayerColumn::InterpolatedQsir, layer.interpolatedQsir);
            log.number(i, LayerColumn::UsedQpr, layer.usedQpr, layer.interpolatedQpr, qprText);
            log.number(i, LayerColumn::UsedQsir, layer.usedQsir, layer.interpolatedQsir, qsirText);
        }
        // A stop here leaves the used resistances in the row, without its sums.
        if (stoppedAt(DesignField::LayerTotals, number)) return out;
        log.cell(i, LayerColumn::Qu, QString());
        log.cell(i, LayerColumn::Qrk, QString());
        const QString runningText = log.number(i, LayerColumn::RunningQsr, layer.runningQsr);
        log.number(i, LayerColumn::Qsir, layer.qsir, layer.runningQsr, runningText);
        if (i == n - 1) {
            // The socket's own Qu: with the soil counted the pile's Qu adds Qss to it.
            log.number(i, LayerColumn::Qu, result.checks.soilCounted ? result.checks.qrk : result.qu);
            // This column takes result.qpr; checks.qrk is what the Qu column above shows when the
            // soil is counted.
            log.number(i, LayerColumn::Qrk, result.qpr);
        }
    }
    // A refusal not met earlier ends here: the layer rows have their sums, but the shares, the
    // total texts and the result colour are not set.
    if (refusal) return out;

    // A second pass, so the shares come after the writes of all layers.
    for (int i = 0; i < n; ++i) {
        GeneralAndFixedTexts texts =
            FormatGeneralAndFixed(result.layers[std::size_t(i)].sideShare, 7, 2, '%');
        // One call gives both texts: the fixed one with "%" for the share column, the general one
        // for the bar.
        log.cell(i, LayerColumn::SideShare, std::move(texts.fixed));
        log.cell(i, LayerColumn::SideShareBar, std::move(texts.general));
    }
    out.resultColour = StandingColour(result.standing);
    out.texts = ResultTextsFor(request.precision, result.qu, result.ra, result.endShare);
    if (result.checks.soilCounted) {
        // After the notices of the run, joined to the last one shown, in its colour.
        QString shown;
        Argb colour = kBlack;
        // Searching backwards finds the notice still standing; an emptied status ends the search,
        // since notices before it are gone. After a red hard rock notice the line reads
        // "坚硬岩按较硬岩上限取值；已计入土层侧阻力Qss = 2199.11 kN", still in red.
        for (auto it = out.writes.rbegin(); it != out.writes.rend(); ++it) {
            if (it->kind == ScreenWrite::Kind::EmptyStatus) break;
            if (it->kind != ScreenWrite::Kind::ShowStatus) continue;
            shown = it->text;
            colour = it->colour;
            break;
        }
        const QString soil = SoilStatusText(result.checks.qss);
        log.showStatus(shown.isEmpty() ? soil : shown + u"；"_s + soil, shown.isEmpty() ? kBlack : colour);
    }
    return out;
}

CapacityOutcome ComputeCapacity(const CapacityRequest& request) {
    DesignReading reading = ReadPileDesign(request);
    CapacityOutcome outcome = ScreenTranscriptOf(request, Evaluate(reading.design, reading.refusal));
    // Moved only after the evaluation has used the design; reading.design must not be read
    // afterwards.
    outcome.design = std::move(reading.design);
    return outcome;
}

QString StatusTextAfter(const CapacityOutcome& outcome) {
    // The stop's message is not among the writes, so it is checked first and overrides any notice
    // written earlier.
    if (outcome.stop) return outcome.stop->message;
    for (auto it = outcome.writes.rbegin(); it != outcome.writes.rend(); ++it) {
        if (it->kind == ScreenWrite::Kind::ShowStatus) return it->text;
        if (it->kind == ScreenWrite::Kind::EmptyStatus) return {};
    }
    return {};
}

QString StatusTextOf(const CapacityRequest& request, const Evaluation& evaluation) {
    if (evaluation.refusal) return StopMessage(*evaluation.refusal);
    const CapacityResult& result = evaluation.result;
    // The notices each layer shows, the last one standing: the hard rock's, then the
    // coefficient's hint or its emptied status.
    QString status;
    if (request.mode != ResistanceMode::Specified)
        for (const LayerResult& layer : result.layers) {
            if (layer.rule->qpr.source == AutomaticSource::StrengthTop) status = kHardRockNotice;
            // Each layer overwrites the status rather than adding to it, so the last notice wins.
            // With the coefficient on, this line also replaces a hard rock notice of the same
            // layer, as in the transcript.
            if (request.coefficientOn) status = result.endCoefficientAdvised ? QString() : kCoefficientHint;
        }
    // The soil text joins a standing notice with "；", exactly as ScreenTranscriptOf does; only the
    // colour is left out.
    if (result.checks.soilCounted) {
        const QString soil = SoilStatusText(result.checks.qss);
        status = status.isEmpty() ? soil : status + u"；"_s + soil;
    }
    return status;
}

}  // namespace ormolan
