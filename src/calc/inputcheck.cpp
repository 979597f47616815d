/*
 * Turns one typed text into a number or into a Refusal whose message names the input.
 * ReadInputNumber runs CheckInputCharacters first and parses with ReadNumberText only if that
 * passes, so a text with both faults is refused for its character. Both kinds of refusal carry the
 * design field and layer number, and the two with an input name take it from InputFieldName.
 * Nothing is kept between calls.
 */
#include "inputcheck.h"

#include <QStringEncoder>

#include "numbertext.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

const QString kOutOfRange = u"计算结果超出数值范围，请检查输入数据"_s;

QString OutOfRange(const QString& stage) {
    return stage + kOutOfRange;
}

QString InputFieldName(InputField field, int layerNumber) {
    const auto layer = [layerNumber](QStringView column) {
        return u'第' + QString::number(layerNumber) + u'层' + column.toString();
    };
    switch (field) {
        case InputField::Diameter:
            return u"桩身直径"_s;
        case InputField::LongSide:
            return u"矩形长边尺寸"_s;
        case InputField::StraightLength:
            return u"椭圆直段长度"_s;
        case InputField::ShortSide:
            return u"矩形短边尺寸"_s;
        case InputField::Coefficient:
            return u"极限端阻力调整系数"_s;
        case InputField::SocketLength:
            return layer(u"嵌岩长度lr");
        case InputField::IntegrityIndex:
            return layer(u"岩体完整性指数Kv");
        case InputField::RockStrength:
            return layer(u"岩石强度frk");
        case InputField::SpecifiedQpr:
            return layer(u"指定端阻qpr");
        case InputField::SpecifiedQsir:
            return layer(u"指定侧阻qsir");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new enumerator lacks a case.
    return {};
}

// Works in two passes. The first looks at the raw text and returns an ASCII control character at
// once, even if a character GBK lacks stands before it. The second looks at the normalized text
// and tests its non-ASCII characters one by one.
std::optional<char32_t> UnsavableCharacter(QStringView text) {
    bool ascii = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F) return char32_t(u);
        if (u >= 0x80) ascii = false;
    }
    if (ascii) return std::nullopt;
    const QString shown = NormalizeNumberText(text.toString());
    QStringEncoder gbk("GBK");
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c.unicode() < 0x80) continue;
        // A surrogate pair is judged as one code point and encoded as two units, and the index
        // then skips its second half. A lone surrogate goes through as a single unit.
        const bool pair = c.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, shown[i + 1]) : c.unicode();
        if (QChar::category(code) == QChar::Other_Control) return code;
        // Encoding one character at a time ties a failure to that character, whose code is then
        // returned.
        const QByteArray bytes = gbk.encode(QStringView(shown).sliced(i, pair ? 2 : 1));
        if (gbk.hasError() || bytes.isEmpty()) return code;
        if (pair) ++i;
    }
    return std::nullopt;
}

// Diameter and LongSide share Size1, and StraightLength and ShortSide share Size2, so only the
// message tells those inputs apart.
DesignField DesignFieldOf(InputField field) {
    switch (field) {
        case InputField::Diameter:
        case InputField::LongSide:
            return DesignField::Size1;
        case InputField::StraightLength:
        case InputField::ShortSide:
            return DesignField::Size2;
        case InputField::Coefficient:
            return DesignField::EndCoefficient;
        case InputField::SocketLength:
            return DesignField::SocketLength;
        case InputField::IntegrityIndex:
            return DesignField::IntegrityIndex;
        case InputField::RockStrength:
            return DesignField::Frk;
        case InputField::SpecifiedQpr:
            return DesignField::SpecifiedQpr;
        case InputField::SpecifiedQsir:
            return DesignField::SpecifiedQsir;
    }
    return DesignField::Size1;
}

std::optional<Refusal> CheckInputCharacters(QStringView text, InputField field, int layerNumber) {
    const std::optional<char32_t> bad = UnsavableCharacter(text);
    if (!bad) return std::nullopt;
    // Padded to at least four hex digits: 0x9 gives "0009", while 0x1F600 keeps its five.
    const QString code = QString::number(uint(*bad), 16).toUpper().rightJustified(4, u'0');
    return Refusal{DesignFieldOf(field), layerNumber,
                   InputFieldName(field, layerNumber) + u"含有无法保存的字符U+"_s + code};
}

InputNumber ReadInputNumber(QStringView text, InputField field, int layerNumber) {
    InputNumber out;
    out.refusal = CheckInputCharacters(text, field, layerNumber);
    if (out.refusal) return out;
    const NumberReading reading = ReadNumberText(text);
    switch (reading.kind) {
        case NumberTextKind::Number:
            out.value = reading.value;
            out.given = true;
            break;
        case NumberTextKind::NoNumber:
            break;
        case NumberTextKind::OtherCharacters:
            out.refusal = Refusal{DesignFieldOf(field), layerNumber,
                                  InputFieldName(field, layerNumber) + u"“"_s + text.trimmed().toString() +
                                      u"”不是有效的数值"_s};
            break;
        case NumberTextKind::OutOfRange:
            // This message does not name the input; the refusal's field and layer number identify
            // it.
            out.refusal = Refusal{DesignFieldOf(field), layerNumber, kOutOfRange};
            break;
    }
    return out;
}

}  // namespace ormolan
