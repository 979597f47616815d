#pragma once
// The checks the compute action makes on each input text where it reads it: a text the
// calculation books could not save is refused, and so is a number followed by other
// characters or one too large for a double.

#include <QString>
#include <QStringView>
#include <optional>

#include "capacity.h"

namespace ormolan {

// The inputs the compute action reads from a text, as its messages name them.
enum class InputField : quint8 {
    Diameter,        // cbe_dd of a round or elliptical pile: "桩身直径"
    LongSide,        // cbe_dd of a rectangle: "矩形长边尺寸"
    StraightLength,  // cbe_tyzd of a round or elliptical pile: "椭圆直段长度"
    ShortSide,       // cbe_tyzd of a rectangle: "矩形短边尺寸"
    Coefficient,     // cbe_duanzhuxishu: "极限端阻力调整系数"
    SocketLength,    // grid column 1: "第i层嵌岩长度lr"
    IntegrityIndex,  // column 4: "第i层岩体完整性指数Kv"
    RockStrength,    // column 5: "第i层岩石强度frk"
    SpecifiedQpr,    // column 6: "第i层指定端阻qpr"
    SpecifiedQsir,   // column 7: "第i层指定侧阻qsir"
};

// The name of an input in messages; layerNumber (1..n) is used by the grid columns only.
QString InputFieldName(InputField field, int layerNumber = 0);

// The first character of a text (as NormalizeNumberText shows it) that the saved files cannot
// hold: a control character or one that GBK has no code for. Nothing for a savable text.
std::optional<char32_t> UnsavableCharacter(QStringView text);

// One input text of the compute action: the stop that refuses it, if any.
//   "桩身直径含有无法保存的字符U+200B"   a control or non-GBK character (UnsavableCharacter)
//   "桩身直径“1,000”不是有效的数值"      a digit, but not a number alone
//   kOutOfRange                          a number too large for a double
// A text without any digit, and the empty text, read as 0 and pass. `input` is the screen
// input marked red with the stop (none for the grid cells).
struct InputNumber {
    double value = 0;
    std::optional<CapacityStop> stop;
};
InputNumber ReadInputNumber(QStringView text, InputField field, int layerNumber = 0,
                            ScreenInput input = ScreenInput::None);
// Only the character check, for a text that is printed but not read.
std::optional<CapacityStop> CheckInputCharacters(QStringView text, InputField field, int layerNumber = 0,
                                                 ScreenInput input = ScreenInput::None);

extern const QString kOutOfRange;  // "计算结果超出数值范围，请检查输入数据"

}  // namespace ormolan
