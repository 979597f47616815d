#include "pilename.h"

#include <QStringEncoder>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

QString PileNameFault(const QString& name) {
    if (name.isEmpty()) return u"桩名不能为空"_s;
    // The length first: the characters of a name of any size are never looked at one by one.
    if (name.size() > kMaxPileNameLength)
        return u"桩名最多 "_s + QString::number(kMaxPileNameLength) + u" 个字符"_s;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return u"桩名不能含控制字符"_s;
        if (c.isSpace()) return u"桩名不能含空格"_s;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        // GBK holds every printable ASCII character as itself: no encoder is asked (an
        // encoder made for each character is what costs, a long list's names checked).
        if (name[i].unicode() < 0x7F) continue;
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const QString character = name.mid(i, pair ? 2 : 1);
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk.encode(character);
        if (gbk.hasError() || name[i].isSurrogate() || bytes.isEmpty())
            return u"桩名中的“"_s + character + u"”无法写入计算书（GBK 编码）"_s;
        if (pair) ++i;
    }
    return {};
}

QString NumberedPileName(qsizetype index) {
    return u"ZH"_s + QString::number(index + 1);
}

}  // namespace ormolan
