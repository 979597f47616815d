/*
 * Supplies the texts that ground tests start from: a complete ground, two ways of placing a pile
 * in it and the pile's own request. A test takes a fresh copy, changes what it is about and hands
 * it on to be read and computed, so the unchanged texts must read without fault. ReadOrDie turns
 * the texts into a Ground for tests that are not about reading faults.
 */
#pragma once
// The ground of the worked example: six strata, borehole ZK1 (ground 12.50) and ZK2, a
// shallower hole whose rock lies deeper; piles of d = 1000 placed on them.

#include <gtest/gtest.h>

#include "workspace/ground.h"

namespace ormolan::testing {

// Sets just the soil fields; the rock texts keep their defaults. The pointers must be
// null-terminated, as QString::fromUtf16 is given no length.
inline StratumTexts Soil(const char16_t* id, const char16_t* name, const char16_t* qsik) {
    StratumTexts s;
    s.id = QString::fromUtf16(id);
    s.name = QString::fromUtf16(name);
    s.kind = StratumKind::Soil;
    s.qsik = QString::fromUtf16(qsik);
    return s;
}

// The weathering must be one of the two degrees accepted for rock; 强风化 is refused, which is why
// stratum ④ is entered as Soil.
inline StratumTexts Rock(const char16_t* id, const char16_t* name, const char16_t* weathering,
                         const char16_t* integrity, const char16_t* kv, const char16_t* frk) {
    StratumTexts s;
    s.id = QString::fromUtf16(id);
    s.name = QString::fromUtf16(name);
    s.kind = StratumKind::Rock;
    s.weathering = QString::fromUtf16(weathering);
    s.integrity = QString::fromUtf16(integrity);
    s.kv = QString::fromUtf16(kv);
    s.frk = QString::fromUtf16(frk);
    return s;
}

// Each pair is a stratum id and the depth of its bottom below the ground level, not its thickness,
// so depths must grow down the list.
inline BoreholeTexts Hole(const char16_t* name, const char16_t* ground,
                          std::initializer_list<std::pair<const char16_t*, const char16_t*>> layers) {
    BoreholeTexts b;
    b.name = QString::fromUtf16(name);
    b.groundLevel = QString::fromUtf16(ground);
    for (const auto& [id, bottom] : layers)
        b.layers.push_back({QString::fromUtf16(id), QString::fromUtf16(bottom)});
    return b;
}

inline GroundTexts WorkedGround() {
    GroundTexts g;
    // Tests reach strata, boreholes and layers by index (strata[4] is ⑤), so new entries belong at
    // the end.
    g.strata = {
        Soil(u"①", u"杂填土", u""),
        Soil(u"②", u"粉质黏土", u"50"),
        Soil(u"③", u"中砂", u"60"),
        Soil(u"④", u"强风化砂岩", u"120"),
        Rock(u"⑤", u"中风化砂岩", u"中风化", u"较完整", u"0.60", u"20"),
        Rock(u"⑥", u"微风化砂岩", u"微风化", u"较完整", u"0.70", u"45"),
    };
    // At ZK1 the top of ⑥ lies at 12.50 − 18.0 = −5.50, so a 2.0 m socket ends at −7.50 and a pile
    // from 10.50 is 18.00 m long. At ZK2 it lies at 11.80 − 22.0 = −10.20, giving a tip at −12.20
    // and 22.70 m.
    g.boreholes = {
        Hole(u"ZK1", u"12.50",
             {{u"①", u"2.0"},
              {u"②", u"8.5"},
              {u"③", u"12.0"},
              {u"④", u"15.0"},
              {u"⑤", u"18.0"},
              {u"⑥", u"30.0"}}),
        // Ground 11.80: more soil, ⑤ from −7.20 to −10.20, ⑥ down to −21.20.
        Hole(u"ZK2", u"11.80",
             {{u"①", u"1.5"},
              {u"②", u"9.0"},
              {u"③", u"14.0"},
              {u"④", u"19.0"},
              {u"⑤", u"22.0"},
              {u"⑥", u"33.0"}}),
    };
    return g;
}

inline Ground ReadOrDie(const GroundTexts& texts) {
    auto read = ReadGround(texts);
    if (auto* fault = std::get_if<GroundFault>(&read)) {
        // ADD_FAILURE marks the test as failed but does not leave it; the caller goes on with an
        // empty Ground. An ASSERT macro could not be used in a function that returns a value.
        ADD_FAILURE() << fault->message.toStdString();
        return {};
    }
    return std::get<Ground>(std::move(read));
}

// P1 of the worked example: at ZK1, top 10.50, 2.0 m into ⑥.
inline PilePlacement SocketPlacement(QStringList holes = {QStringLiteral("ZK1")}) {
    // tipLevel stays empty: a placement that gives both a bearing stratum and a tip level is
    // refused.
    PilePlacement p;
    p.boreholes = std::move(holes);
    p.topLevel = QStringLiteral("10.50");
    p.bearing = QStringLiteral("⑥");
    p.socket = QStringLiteral("2.0");
    return p;
}

// The other rule: bearing and socket stay empty. A tip of −7.50 is the same pile as
// SocketPlacement at ZK1, but at ZK2 it reaches just 0.30 m into ⑤, whose top is at −7.20.
inline PilePlacement TipPlacement(const QString& tip, QStringList holes = {QStringLiteral("ZK1")}) {
    PilePlacement p;
    p.boreholes = std::move(holes);
    p.topLevel = QStringLiteral("10.50");
    p.tipLevel = tip;
    return p;
}

// A round pile of d = 1000 as the main screen starts (one layer of its own), its soil counted.
inline CapacityRequest OwnRequest() {
    CapacityRequest request;
    request.sizeText1 = QStringLiteral("1000");
    request.sizeText2 = QStringLiteral("0");
    request.coefficientText = QStringLiteral("1.1");
    // This layer gives way to the layers derived from the boreholes once the pile is placed.
    request.layers = {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("中风化"),
                       QStringLiteral("较完整"), QStringLiteral("0.6"), QStringLiteral("30"), QString(),
                       QString()}};
    request.checks.soilOn = true;
    return request;
}

}  // namespace ormolan::testing
