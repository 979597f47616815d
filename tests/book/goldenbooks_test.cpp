// Both books of a few piles, saved as the viewer saves them, byte for byte against the files
// kept in tests/book/golden (GBK, CR LF). The piles cover the three sections, an exchanged
// rectangle and a square, the four modes, the three bases, the coefficient and every
// precision. ORMOLAN_WRITE_GOLDEN=1 writes the files afresh (to be read before committing).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <utility>

#include "book/bookfile.h"
#include "book/books.h"
#include "book/pilerecord.h"
#include "screen/screentranscript.h"

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

namespace {

// The piles are calculated one after another and their records added to a single shared pair of
// line lists, so the order of the piles is part of the expected bytes. Each finished list is then
// written to a temporary folder, read back raw and either compared with its kept file or stored as
// the new one. The time line is a fixed text instead of the clock, since a changing one would
// alter the books on every run.
const QString kTime = u"计算时间：2026/12/25 18:00:00"_s;

// All eight values are strings in the field order of LayerTexts, so two swapped arguments still
// compile and only show up in the books. qpr and qsir come last and default to empty, for layers
// that are interpolated.
LayerTexts Layer(QString number, QString lr, QString weathering, QString integrity, QString kv, QString frk,
                 QString qpr = {}, QString qsir = {}) {
    return LayerTexts{std::move(number), std::move(lr),  std::move(weathering), std::move(integrity),
                      std::move(kv),     std::move(frk), std::move(qpr),        std::move(qsir)};
}

// A pile that leaves the coefficient off still carries the text 1.1 in its request.
CapacityRequest Pile(SectionType section, QString size1, QString size2, ResistanceMode mode,
                     InterpolationBasis basis, ResultPrecision precision, std::vector<LayerTexts> layers,
                     bool coefficient = false, QString k = u"1.1"_s) {
    CapacityRequest r;
    r.section = section;
    r.sizeText1 = std::move(size1);
    r.sizeText2 = std::move(size2);
    r.mode = mode;
    r.basis = basis;
    r.precision = precision;
    r.coefficientOn = coefficient;
    r.coefficientText = std::move(k);
    r.layers = std::move(layers);
    return r;
}

// Adding, removing or reordering a pile changes both books, so the golden files must then be
// written again.
std::vector<CapacityRequest> Piles() {
    using M = ResistanceMode;
    using B = InterpolationBasis;
    using P = ResultPrecision;
    const QString mid = u"中风化"_s, slight = u"微风化"_s;
    return {
        Pile(SectionType::Round, u"1000"_s, u"0"_s, M::Interpolated, B::RockStrength, P::Units,
             {Layer(u"1"_s, u"1.00"_s, mid, u"较完整"_s, u"0.65"_s, u"25.00"_s)}),
        Pile(SectionType::Round, u"1200"_s, u"0"_s, M::Interpolated, B::RockStrength, P::TwoDecimals,
             {Layer(u"1"_s, u"2.5"_s, {}, {}, {}, u"12"_s), Layer(u"2"_s, u"1.5"_s, {}, {}, {}, u"75"_s)},
             true, u"1.15"_s),
        Pile(SectionType::Elliptical, u"800"_s, u"400"_s, M::Specified, B::RockStrength, P::OneDecimal,
             {Layer(u"1"_s, u"1"_s, {}, {}, {}, {}, u"9000"_s, u"800"_s),
              Layer(u"2"_s, u"2"_s, {}, {}, {}, {}, u"16000"_s, u"1200.5"_s)}),
        // b above a: the sides are exchanged, and the books print them so.
        Pile(SectionType::Rectangular, u"1000"_s, u"1500"_s, M::LargerOfBoth, B::RockStrength, P::Tens,
             {Layer(u"1"_s, u"3.00"_s, {}, {}, {}, u"35.00"_s, u"20000"_s, u"800"_s)}),
        Pile(SectionType::Rectangular, u"1500"_s, u"1500"_s, M::SmallerOfBoth, B::WeatheringAndDegree,
             P::Hundreds,
             {Layer(u"1"_s, u"1"_s, mid, u"较破碎"_s, {}, {}, u"8000"_s, u"900"_s),
              Layer(u"2"_s, u"1"_s, slight, u"完整"_s, {}, {}, u"40000"_s, u""_s),
              Layer(u"3"_s, u"0.5"_s, slight, u"较完整"_s, {}, {}, u"16000"_s, u"1200"_s)}),
        Pile(SectionType::Round, u"1500"_s, u"0"_s, M::Interpolated, B::WeatheringAndIndex, P::Units,
             {Layer(u"1"_s, u"2"_s, mid, {}, u"0.45"_s, {}),
              Layer(u"2"_s, u"1"_s, slight, {}, u"0.76"_s, {})}),
    };
}

// The file is opened without text mode, so the CR LF ends come back untouched. Failures are
// recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
QByteArray Saved(const QStringList& lines, const QString& folder, const QString& name) {
    const QString path = folder + u'/' + name;
    EXPECT_TRUE(WriteLinesFile(path, lines).ok());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

}  // namespace

TEST(GoldenBooks, BothBooksOfSixPilesAsSaved) {
    CalculationBookLines state;
    // These must stay references: AddPileToBooks appends to the lists inside state.
    QStringList &table = state.table, &text = state.text;
    for (const CapacityRequest& request : Piles()) {
        const CapacityOutcome outcome = ComputeCapacity(request);
        // The streamed message is evaluated only when the check fails, so stop is not dereferenced
        // for a good outcome.
        ASSERT_TRUE(outcome.ok()) << outcome.stop->message.toStdString();
        AddPileToBooks(state, MakePileRecord(request, outcome.result, outcome.rows), kTime);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString golden = QStringLiteral(ORMOLAN_GOLDEN_DIR);
    // One name serves for the temporary file, the kept file and the failure trace.
    const std::pair<const QStringList*, const char*> books[] = {{&table, "table.txt"}, {&text, "text.txt"}};
    for (const auto& [lines, name] : books) {
        SCOPED_TRACE(name);
        const QByteArray bytes = Saved(*lines, dir.path(), QString::fromLatin1(name));
        QFile kept(golden + u'/' + QString::fromLatin1(name));
        // An unset or non-numeric variable reads as 0, which leads to the comparison. When
        // writing, nothing is compared, and continue goes on to the other book.
        if (qEnvironmentVariableIntValue("ORMOLAN_WRITE_GOLDEN") == 1) {
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
            kept.write(bytes);
            continue;
        }
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
        const QByteArray expected = kept.readAll();
        // The first differing line, to read the fault.
        const QList<QByteArray> got = bytes.split('\n'), want = expected.split('\n');
        // Only the shared length is walked: with 12 lines against 10, ten are compared and the
        // size check below reports the rest. The pieces keep their CR, so a lost one fails here as
        // a differing line. ASSERT ends the whole test, so a fault in the table leaves the text
        // book unchecked.
        for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
            ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
        EXPECT_EQ(got.size(), want.size());
        EXPECT_EQ(bytes, expected);
    }
}
