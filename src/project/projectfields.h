#pragma once
// The fields of the project file, in one table: every field's key, its type, the member it
// lives in and its limits, in the order the file holds them. The writer, the recovery
// journal's records, the reader and the writer's own check all go through these functions,
// each with its own visitor `f`:
//
//   f.choice(key, member, hi)        an item index 0..hi (an enum member)
//   f.integer(key, member, lo, hi)   an integer lo..hi
//   f.boolean(key, member)           true or false
//   f.flag(key, member)              true or false, written only when true, false when missing
//   f.text(key, member)              a text without control characters or unpaired surrogates
//   f.optionalText(key, member)      a text, written only when not empty, empty when missing
//   f.optionalLines(key, member)     as optionalText, the text may hold line breaks
//   f.optionalInteger(key, member, lo, hi)
//                                    an integer lo..hi, written only when not 0, 0 when missing
//   f.optionalChoice(key, member, hi)
//                                    an item index 0..hi, written only when not 0, 0 when missing
//   f.pileIndex(key, member)         the number 1..n of a pile of the "piles" beside it, or 0
//                                    for none; written only when not 0, 0 when missing
//   f.pileName(key, member)          a pile's name (book/pilename.h), as optionalText
//   f.layerRows(key, member)         1..9 rows of 8 texts, column 0 the row's number (1, 2, ...)
//   f.texts(key, member, most)       at most `most` texts, written only when there is one, none
//                                    when missing
//   f.textRows(key, member)          a fixed number of rows of 3 texts
//   f.object(key, place, others, input, fields)
//                                    an object whose fields `fields(g)` lists; its unknown
//                                    fields are kept in `others`; `input` marks a screen's
//                                    inputs, whose bad texts a recovery leaves out
//   f.objects(key, items, place, fields, most)
//                                    an array of at most `most` objects (-1: any number),
//                                    `fields(g, item)` each, their unknown fields kept in
//                                    item.otherFields
//   f.textList(key, member)          an array of texts on one line
//   f.depthRows(key, member)         rows of 2 texts (a stratum id and its bottom depth)
//   f.maybe(key, place, member, fields)
//                                    a std::optional object, written only when set, unset when
//                                    missing; `fields(g, value)`, unknown fields kept in
//                                    value.otherFields; `place` follows the enclosing place
//   f.section(key, place, member, fields)
//                                    a top-level object written only when member.empty() is
//                                    false, read as empty when missing; unknown fields kept in
//                                    member.otherFields
//   f.optional(key, place, member, fields)
//                                    an object written only when `member` differs from its
//                                    start value, read as the start value when missing; its
//                                    unknown fields kept in member.otherFields; `place` follows
//                                    the place of the object it is in
//
// The messages follow from the type and the place ("第 2 根桩的字段 precision 应为整数").
// A new field is one line here; a field that older files lack also gets an upgrade step
// (kUpgrades in projectfile.cpp) or is a flag().

#include <QLatin1StringView>
#include <QString>

#include "project/projectfile.h"

namespace ormolan::fields {

using namespace Qt::Literals::StringLiterals;

inline QString ScreenPlace() {
    return u"主界面"_s;
}
inline QString BooksPlace() {
    return u"计算书"_s;
}
inline QString OptimizationPlace() {
    return u"优化设置"_s;
}
inline QString InfoPlace() {
    return u"项目信息"_s;
}
inline QString FilePlace() {
    return u"文件"_s;
}
inline QString PilePlace(qsizetype index) {
    return u"第 "_s + QString::number(index + 1) + u" 根桩"_s;
}
inline QString DesignPlace() {
    return u"的按荷载设计"_s;
}
inline QString ChecksPlace() {
    return u"的土层与验算"_s;
}
inline QString SoilPlace(qsizetype index) {
    return u"土层与验算的第 "_s + QString::number(index + 1) + u" 层土"_s;
}

inline QString GroundPlace() {
    return u"地层与钻孔"_s;
}
inline QString StratumPlace(qsizetype index) {
    return u"地层与钻孔的第 "_s + QString::number(index + 1) + u" 个地层"_s;
}
inline QString BoreholePlace(qsizetype index) {
    return u"地层与钻孔的第 "_s + QString::number(index + 1) + u" 个钻孔"_s;
}
inline QString PlacementPlace() {
    return u"的布置"_s;
}

// The strata and the boreholes (地层与钻孔), as their grids hold them.
template <typename F, typename Ground>
void GroundFields(F& f, Ground& g) {
    f.objects(
        "strata"_L1, g.strata, StratumPlace,
        [](auto& h, auto& s) {
            h.text("id"_L1, s.id);
            h.text("name"_L1, s.name);
            h.choice("kind"_L1, s.kind, 1);
            h.optionalText("qsik"_L1, s.qsik);
            h.optionalText("weathering"_L1, s.weathering);
            h.optionalText("integrity"_L1, s.integrity);
            h.optionalText("kv"_L1, s.kv);
            h.optionalText("frk"_L1, s.frk);
            h.optionalText("qpr"_L1, s.qpr);
            h.optionalText("qsir"_L1, s.qsir);
        },
        -1);
    f.objects(
        "boreholes"_L1, g.boreholes, BoreholePlace,
        [](auto& h, auto& b) {
            h.text("name"_L1, b.name);
            h.text("groundLevel"_L1, b.groundLevel);
            h.optionalText("x"_L1, b.x);
            h.optionalText("y"_L1, b.y);
            h.depthRows("strata"_L1, b.layers);
        },
        -1);
}

// Where a placed pile stands: its boreholes, its top level, and the bearing stratum with the
// socket into it or the tip level.
template <typename F, typename Placement>
void PlacementFields(F& f, Placement& p) {
    f.textList("boreholes"_L1, p.boreholes);
    f.text("top"_L1, p.topLevel);
    f.optionalText("bearing"_L1, p.bearing);
    f.optionalText("socket"_L1, p.socket);
    f.optionalText("tip"_L1, p.tipLevel);
}

// The soil layers, the load and the pile body of a pile ("验算"), as their fields hold them.
template <typename F, typename Checks>
void ChecksFields(F& f, Checks& c) {
    f.boolean("soilOn"_L1, c.soilOn);
    f.objects(
        "soil"_L1, c.soil, SoilPlace,
        [](auto& g, auto& row) {
            g.text("name"_L1, row.name);
            g.text("li"_L1, row.thickness);
            g.text("qsis"_L1, row.qsis);
        },
        kMaxSoilLayers);
    f.text("Nk"_L1, c.nk);
    f.text("NkMax"_L1, c.nkMax);
    f.text("N"_L1, c.n);
    f.choice("concrete"_L1, c.concrete, kConcreteGradeCount - 1);
    f.choice("pileKind"_L1, c.pileKind, kPileKindCount - 1);
    f.text("psiC"_L1, c.psiC);
    f.boolean("spiral"_L1, c.spiral);
    f.text("As"_L1, c.as);
    f.choice("steel"_L1, c.steel, kSteelGradeCount - 1);
    f.flag("buckling"_L1, c.buckling);
    f.flag("inclinedRock"_L1, c.inclinedRock);                                  // 岩面倾斜
    f.optionalChoice("method"_L1, c.method.adopted, kCapacityMethodCount - 1);  // 采用
    f.optionalChoice("process"_L1, c.method.process, kPileProcessCount - 1);    // 成桩工艺
}

// What the compute action reads, but the layers (written last, after the fields of the
// screen or of the pile).
template <typename F, typename Request>
void RequestFields(F& f, Request& r) {
    f.choice("section"_L1, r.section, 2);
    f.text("size1"_L1, r.sizeText1);
    f.text("size2"_L1, r.sizeText2);
    f.choice("mode"_L1, r.mode, 3);
    f.choice("basis"_L1, r.basis, 2);
    f.boolean("coefficientOn"_L1, r.coefficientOn);
    f.text("coefficient"_L1, r.coefficientText);
    f.choice("precision"_L1, r.precision, 4);
    f.optional("checks"_L1, ChecksPlace(), r.checks, [&](auto& g) { ChecksFields(g, r.checks); });
    f.texts("layerNames"_L1, r.layerNames, kMaxLayers);
}

template <typename F, typename Screen>
void ScreenFields(F& f, Screen& s) {
    RequestFields(f, s.request);
    f.boolean("expanded"_L1, s.expanded);
    f.flag("basisUnlocked"_L1, s.basisUnlocked);
    f.layerRows("layers"_L1, s.request.layers);
}

template <typename F, typename Pile>
void PileFields(F& f, Pile& p) {
    f.pileName("name"_L1, p.name);  // version 2
    RequestFields(f, p.request);
    f.maybe("placement"_L1, PlacementPlace(), p.placement, [](auto& g, auto& v) { PlacementFields(g, v); });
    f.text("time"_L1, p.timeText);
    f.flag("designed"_L1, p.designed);  // its size and socket are a design for its load (采用)
    f.layerRows("layers"_L1, p.request.layers);
}

// The fields of "books" but its piles (the journal records them apart).
template <typename F, typename Document>
void BooksStateFields(F& f, Document& d) {
    f.text("footerTime"_L1, d.footerTime);
    f.integer("unsaved"_L1, d.unsavedBooks, 0, 3);
    f.pileIndex("editing"_L1, d.editingPile);  // version 2
}

template <typename F, typename Document>
void BooksFields(F& f, Document& d) {
    BooksStateFields(f, d);
    f.objects(
        "piles"_L1, d.piles, PilePlace, [](auto& g, auto& pile) { PileFields(g, pile); }, -1);
}

template <typename F, typename Optimization>
void OptimizationFields(F& f, Optimization& o) {
    f.textRows("ranges"_L1, o.ranges);
    f.text("raMin"_L1, o.raMinText);
    f.text("raMax"_L1, o.raMaxText);
}

// The project information's fields, from their one table (book/projectinfo.h).
template <typename F, typename Info>
void InfoFields(F& f, Info& i) {
    for (const ProjectInfoField& field : ProjectInfoFields()) {
        auto& value = i.*field.member;
        if (field.group == ProjectInfoGroup::Overview)
            f.optionalLines(field.key, value);
        else if (field.optional)
            f.optionalText(field.key, value);
        else
            f.text(field.key, value);
    }
}

// The settings of the design for the load.
template <typename F, typename Design>
void DesignFields(F& f, Design& d) {
    f.flag("keepSize"_L1, d.texts.keepSize);
    f.text("diameters"_L1, d.texts.diameters);
    f.text("step"_L1, d.texts.step);
    f.text("maximum"_L1, d.texts.maximum);
    f.text("costConcrete"_L1, d.texts.costConcrete);
    f.text("costRock"_L1, d.texts.costRock);
}

// The top level after "format" and "version".
template <typename F, typename Document>
void DocumentFields(F& f, Document& d) {
    f.object("screen"_L1, ScreenPlace(), d.screen.otherFields, true,
             [&](auto& g) { ScreenFields(g, d.screen); });
    f.object("books"_L1, BooksPlace(), d.otherBooks, false, [&](auto& g) { BooksFields(g, d); });
    f.section("ground"_L1, GroundPlace(), d.ground, [&](auto& g) { GroundFields(g, d.ground); });
    f.object("optimization"_L1, OptimizationPlace(), d.optimization.otherFields, true,
             [&](auto& g) { OptimizationFields(g, d.optimization); });
    f.object("projectInfo"_L1, InfoPlace(), d.otherInfo, true, [&](auto& g) { InfoFields(g, d.info); });
    f.optional("design"_L1, DesignPlace(), d.design, [&](auto& g) { DesignFields(g, d.design); });
}

}  // namespace ormolan::fields
