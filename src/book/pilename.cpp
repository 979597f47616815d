#include "pilename.h"

#include <QStringEncoder>
#include <algorithm>
#include <optional>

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
    // GBK holds every ASCII character the rule lets through; the others are looked at one by one
    // by an encoder of the thread's, kept while it has met no fault (GBK has no state between
    // characters, so it reads each as a new one would): a list of a million names makes one.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; })) return {};
    thread_local std::optional<QStringEncoder> kept;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // GBK holds every printable ASCII character as itself: no encoder is asked (an
        // encoder made for each character is what costs, a long list's names checked).
        if (name[i].unicode() < 0x7F) continue;
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const QStringView character = QStringView(name).sliced(i, pair ? 2 : 1);
        if (!kept) kept.emplace("GBK");
        const QByteArray bytes = kept->encode(character);
        if (kept->hasError() || name[i].isSurrogate() || bytes.isEmpty()) {
            kept.reset();
            return u"桩名中的“"_s + character.toString() + u"”无法写入计算书（GBK 编码）"_s;
        }
        if (pair) ++i;
    }
    return {};
}

// Index 0 gives "ZH1".
QString NumberedPileName(qsizetype index) {
    return u"ZH"_s + QString::number(index + 1);
}

}  // namespace ormolan
