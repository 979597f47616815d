#pragma once
// The checks the compute action makes on each input text where it reads it: a text the
// calculation books could not save is refused, and so is a number followed by other
// characters or one too large for a double.

#include <QString>
#include <QStringView>
#include <optional>

#include "calc/evaluate.h"

namespace ormolan {

// The inputs the compute action reads from a text, as its messages name them.
enum class InputField : quint8 {
    Diameter,        // d of a round or elliptical pile: "桩身直径"
    LongSide,        // the long side of a rectangle: "矩形长边尺寸"
    StraightLength,  // c of a round or elliptical pile: "椭圆直段长度"
    ShortSide,       // the short side of a rectangle: "矩形短边尺寸"
    Coefficient,     // the end-resistance coefficient: "极限端阻力调整系数"
    SocketLength,    // a layer's lr: "第i层嵌岩长度lr"
    IntegrityIndex,  // a layer's Kv: "第i层岩体完整性指数Kv"
    RockStrength,    // a layer's frk: "第i层岩石强度frk"
    SpecifiedQpr,    // a layer's hand-given qpr: "第i层指定端阻qpr"
    SpecifiedQsir,   // a layer's hand-given qsir: "第i层指定侧阻qsir"
};

// The name of an input in messages; layerNumber (1..n) is used by the grid columns only.
QString InputFieldName(InputField field, int layerNumber = 0);

// The first character of a text (as NormalizeNumberText shows it) that the saved files cannot
// hold: a control character or one that GBK has no code for. Nothing for a savable text.
std::optional<char32_t> UnsavableCharacter(QStringView text);

// The field of the design an input text gives.
DesignField DesignFieldOf(InputField field);

// One input text of the compute action: the refusal of it, if any.
//   "桩身直径含有无法保存的字符U+200B"   a control or non-GBK character (UnsavableCharacter)
//   "桩身直径“1,000”不是有效的数值"      a digit, but not a number alone
//   kOutOfRange                          a number too large for a double
// A text without any digit, and the empty text, read as 0 and pass (`given` false).
struct InputNumber {
    double value = 0;
    bool given = false;  // the text is a number
    std::optional<Refusal> refusal;
};
InputNumber ReadInputNumber(QStringView text, InputField field, int layerNumber = 0);
// Only the character check, for a text that is printed but not read.
std::optional<Refusal> CheckInputCharacters(QStringView text, InputField field, int layerNumber = 0);

extern const QString kOutOfRange;  // "计算结果超出数值范围，请检查输入数据"
// A value of a stage of the evaluation that is no finite number, the stage named:
// "土层侧阻力Qss计算结果超出数值范围，请检查输入数据".
QString OutOfRange(const QString& stage);

}  // namespace ormolan
