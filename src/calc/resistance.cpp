#include "resistance.h"

namespace ormolan {

const QString kHardRockNotice = QStringLiteral("坚硬岩按较硬岩上限取值");
const QString kCoefficientHint = QStringLiteral("提示：极限端阻力调整系数规范建议1.1~1.2");

namespace {

const QString kMid = QStringLiteral("中风化");
const QString kSlight = QStringLiteral("微风化");

QString LayerText(int layerNumber, const char16_t* tail) {
    return QStringLiteral("第") + QString::number(layerNumber) + QString::fromUtf16(tail);
}

LayerResistances Stop(QString message) {
    LayerResistances r;
    r.stop = CapacityStop{std::move(message), ScreenInput::None};
    return r;
}

struct DegreeRow {
    const char16_t* integrity;
    double qpr;
    double qsir;
    const char16_t* hardness;
    const char16_t* range;
};

constexpr DegreeRow kMidRows[] = {
    {u"极破碎", 3000, 300, u"软岩", u"(5～15]"},
    {u"破碎", 6000, 550, u"软岩", u"(5～15]"},
    {u"较破碎", 9000, 800, u"较软岩", u"(15～30]"},
    {u"较完整", 16000, 1200, u"较软岩", u"(15～30]"},
};
constexpr DegreeRow kSlightRows[] = {
    {u"较破碎", 9000, 800, u"较硬岩", u"(30～60]"},
    {u"较完整", 16000, 1200, u"较硬岩", u"(30～60]"},
    {u"完整", 32000, 2000, u"较硬岩", u"(30～60]"},
};

LayerResistances FromRow(const DegreeRow& row, QStringView weathering) {
    LayerResistances r;
    r.qpr = row.qpr;
    r.qsir = row.qsir;
    r.hardnessClass = QString::fromUtf16(row.hardness);
    r.strengthRange = QString::fromUtf16(row.range);
    r.derivedIntegrity = QString::fromUtf16(row.integrity);
    r.remark = weathering.toString() + QStringLiteral("，岩体") + r.derivedIntegrity;
    return r;
}

}  // namespace

double InterpolateLinear(double x, double x1, double y1, double x2, double y2) {
    using Wide = long double;
    const Wide wx = x, wx1 = x1, wy1 = y1, wx2 = x2, wy2 = y2;
    return double(wy1 + ((wy2 - wy1) / (wx2 - wx1)) * (wx - wx1));
}

LayerResistances ResistancesByStrength(double frk) {
    if (!(frk > 0)) return Stop(QStringLiteral("岩石单轴抗压强度值错"));
    if (frk < 5) return Stop(QStringLiteral("极软岩不适用"));
    LayerResistances r;
    if (frk <= 15) {
        r.hardnessClass = QStringLiteral("软岩");
        r.qpr = InterpolateLinear(frk, 5, 3000, 15, 9000);
        r.qsir = InterpolateLinear(frk, 5, 300, 15, 800);
    } else if (frk <= 30) {
        r.hardnessClass = QStringLiteral("较软岩");
        r.qpr = InterpolateLinear(frk, 15, 9000, 30, 16000);
        r.qsir = InterpolateLinear(frk, 15, 800, 30, 1200);
    } else if (frk <= 60) {
        r.hardnessClass = QStringLiteral("较硬岩");
        r.qpr = InterpolateLinear(frk, 30, 16000, 60, 32000);
        r.qsir = InterpolateLinear(frk, 30, 1200, 60, 2000);
    } else {
        r.hardnessClass = QStringLiteral("坚硬岩");
        r.qpr = 32000;
        r.qsir = 2000;
        r.hardRockNotice = true;
    }
    r.remark = r.hardnessClass;
    return r;
}

LayerResistances ResistancesByDegree(QStringView weathering, QStringView integrity, int layerNumber) {
    const bool mid = weathering == kMid;
    if (!mid && weathering != kSlight) return Stop(LayerText(layerNumber, u"层岩石风化程度未明确"));
    if (integrity.isEmpty()) return Stop(LayerText(layerNumber, u"层岩体完整程度未明确"));
    if (mid) {
        for (const DegreeRow& row : kMidRows) {
            if (integrity == QStringView(row.integrity)) return FromRow(row, weathering);
        }
        return Stop(QStringLiteral("中风化仅支持极破碎～较完整"));
    }
    for (const DegreeRow& row : kSlightRows) {
        if (integrity == QStringView(row.integrity)) return FromRow(row, weathering);
    }
    return Stop(QStringLiteral("微风化仅支持较破碎～完整"));
}

LayerResistances ResistancesByIndex(QStringView weathering, double kv, int layerNumber) {
    if (!(kv > 0) || kv > 1) return Stop(LayerText(layerNumber, u"层岩体完整性指数有错"));
    // Interpolation lines of the index bands.
    auto lower = [kv](LayerResistances& r) {  // (0, 3000)->(0.35, 9000), (0, 300)->(0.35, 800)
        r.qpr = InterpolateLinear(kv, 0, 3000, 0.35, 9000);
        r.qsir = InterpolateLinear(kv, 0, 300, 0.35, 800);
    };
    auto middle = [kv](LayerResistances& r) {  // (0.35, 9000)->(0.55, 16000), (0.35, 800)->(0.55, 1200)
        r.qpr = InterpolateLinear(kv, 0.35, 9000, 0.55, 16000);
        r.qsir = InterpolateLinear(kv, 0.35, 800, 0.55, 1200);
    };
    // The band limits of Kv (0.15, 0.35, 0.55, 0.75) belong to the band below them. Kv is typed
    // with two decimals, and a typed limit reads as the nearest double, which may lie just
    // above it ("0.55" reads as 0.55000000000000004) or just below it; each comparison is therefore made
    // against the limit plus 1e-6 (or, for the lowest index that 微风化 accepts, minus 1e-6), which places
    // every typed limit in the band it closes while staying far below the 0.01 step of the texts.
    LayerResistances r;
    if (weathering == kMid) {
        if (kv < 0.350001) {
            lower(r);
            r.derivedIntegrity = kv >= 0.150001 ? QStringLiteral("破碎") : QStringLiteral("极破碎");
            r.hardnessClass = QStringLiteral("软岩");
            r.strengthRange = QStringLiteral("(5～15]");
        } else if (kv <= 0.550001) {
            middle(r);
            r.derivedIntegrity = QStringLiteral("较破碎");
            r.hardnessClass = QStringLiteral("较软岩");
            r.strengthRange = QStringLiteral("(15～30]");
        } else if (kv <= 0.750001) {
            r.qpr = 16000;
            r.qsir = 1200;
            r.derivedIntegrity = QStringLiteral("较完整");
            r.hardnessClass = QStringLiteral("较软岩");
            r.strengthRange = QStringLiteral("(15～30]");
        } else {
            return Stop(QStringLiteral("中风化仅支持完整性指数≤0.75"));
        }
    } else if (weathering == kSlight) {
        if (kv < 0.349999) return Stop(QStringLiteral("微风化仅支持完整性指数≥0.35"));
        if (kv <= 0.550001) {
            middle(r);
            r.derivedIntegrity = QStringLiteral("较破碎");
        } else if (kv <= 0.750001) {
            r.qpr = 16000;
            r.qsir = 1200;
            r.derivedIntegrity = QStringLiteral("较完整");
        } else {
            r.qpr = 32000;
            r.qsir = 2000;
            r.derivedIntegrity = QStringLiteral("完整");
        }
        r.hardnessClass = QStringLiteral("较硬岩");
        r.strengthRange = QStringLiteral("(30～60]");
    } else {
        return Stop(LayerText(layerNumber, u"层岩石风化程度未明确"));
    }
    r.remark = weathering.toString() + QStringLiteral("，岩体") + r.derivedIntegrity;
    return r;
}

EndAdjustment AdjustEndResistance(double interpolatedQpr, double k) {
    EndAdjustment a;
    if (k < 0) {
        a.stop = CapacityStop{QStringLiteral("极限端阻力调整系数有错"), ScreenInput::Coefficient};
        return a;
    }
    a.hint = k < 1 || k > 1.2;
    a.qpr = interpolatedQpr * k;
    return a;
}

SelectedResistances SelectResistances(ResistanceMode mode, double interpolatedQpr, double interpolatedQsir,
                                      double specifiedQpr, double specifiedQsir) {
    SelectedResistances s{interpolatedQpr, interpolatedQsir, 0};
    auto choose = [&](double interpolated, double specified, double& used) {
        const bool takeSpecified =
            mode == ResistanceMode::LargerOfBoth ? specified >= interpolated : specified <= interpolated;
        if (takeSpecified) {
            used = specified;
            ++s.specifiedTaken;
        }
    };
    switch (mode) {
        case ResistanceMode::Interpolated:
            break;
        case ResistanceMode::Specified:
            s = {specifiedQpr, specifiedQsir, 0};
            break;
        case ResistanceMode::LargerOfBoth:
        case ResistanceMode::SmallerOfBoth:
            choose(interpolatedQpr, specifiedQpr, s.qpr);
            choose(interpolatedQsir, specifiedQsir, s.qsir);
            break;
    }
    return s;
}

}  // namespace ormolan
