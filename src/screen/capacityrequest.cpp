/*
 * Builds four fixed lists of selector texts, each on its first call, and hands them out by
 * reference for the rest of the run, so that callers share one copy.
 */
#include "capacityrequest.h"

namespace ormolan {

const QStringList& SectionItems() {
    static const QStringList items{QStringLiteral("圆桩"), QStringLiteral("椭圆桩"),
                                   QStringLiteral("矩形桩")};
    return items;
}

const QStringList& ModeItems() {
    static const QStringList items{QStringLiteral("人工指定"), QStringLiteral("程序自动插值"),
                                   QStringLiteral("自动插值与人工指定取大值"),
                                   QStringLiteral("自动插值与人工指定取小值")};
    return items;
}

const QStringList& BasisItems() {
    static const QStringList items{QStringLiteral("岩石单轴极限抗压强度"),
                                   QStringLiteral("岩石风化程度+岩体完整程度(超规)"),
                                   QStringLiteral("岩石风化程度+岩体完整性指数(超规)")};
    return items;
}

const QStringList& PrecisionItems() {
    // Runs from finest to coarsest, two decimals at index 0 to hundreds at index 4; a new item in
    // between would shift the later indices.
    static const QStringList items{QStringLiteral("两位小数"), QStringLiteral("一位小数"),
                                   QStringLiteral("个位取整"), QStringLiteral("十位取整"),
                                   QStringLiteral("百位取整")};
    return items;
}

}  // namespace ormolan
