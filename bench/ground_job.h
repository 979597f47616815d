#pragma once
// A large job on the ground for the benchmarks: six strata, 400 boreholes whose levels vary a
// little, and 10,000 round piles placed by the socket rule, every other one between two
// boreholes; as CSV files (the command line's three files) and as the ground's texts.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ormolan::bench {

inline constexpr int kGroundBoreholes = 400;
inline constexpr int kGroundPiles = 10000;

inline QByteArray GroundStrataCsv() {
    return "stratum,name,kind,qsik,weathering,integrity,kv,frk,qpr,qsir\n"
           "①,杂填土,土,,,,,,,\n"
           "②,粉质黏土,土,50,,,,,,\n"
           "③,中砂,土,60,,,,,,\n"
           "④,强风化砂岩,土,120,,,,,,\n"
           "⑤,中风化砂岩,岩,,中风化,较完整,0.60,20,,\n"
           "⑥,微风化砂岩,岩,,微风化,较完整,0.70,45,,\n";
}

inline QByteArray GroundBoreholesCsv(int boreholes = kGroundBoreholes) {
    QByteArray out = "borehole,ground_level,x,y,stratum,bottom_depth\n";
    const auto number = [](double v) { return QByteArray::number(v, 'f', 2); };
    for (int k = 0; k < boreholes; ++k) {
        const QByteArray name = "ZK" + QByteArray::number(k + 1);
        const int row = k / 20, column = k % 20;  // a grid of 20 boreholes a row
        out += name + ',' + number(12.5 - 0.01 * (k % 50)) + ',' + number(20.0 * column) + ',' +
               number(20.0 * row) + ",①," + number(1.5 + 0.01 * (k % 30)) + '\n';
        out += ",,,,②," + number(8.5 + 0.02 * (k % 20)) + '\n';
        out += ",,,,③," + number(12.0 + 0.01 * (k % 40)) + '\n';
        out += ",,,,④," + number(15.0 + 0.02 * (k % 25)) + '\n';
        out += ",,,,⑤," + number(18.0 + 0.03 * (k % 10)) + '\n';
        out += ",,,,⑥,30.00\n";
    }
    return out;
}

inline QByteArray GroundPilesCsv(int piles = kGroundPiles, int boreholes = kGroundBoreholes) {
    QByteArray out =
        "pile,section,d,c,mode,basis,coefficient,precision,layer,lr,weathering,integrity,kv,frk,qpr,qsir,"
        "borehole,top_level,bearing,socket,tip_level\n";
    for (int i = 0; i < piles; ++i) {
        QByteArray holes = "ZK" + QByteArray::number(i % boreholes + 1);
        if (i % 2 == 1) holes += ";ZK" + QByteArray::number((i + 1) % boreholes + 1);
        out += "P" + QByteArray::number(i + 1) + ",圆桩," + QByteArray::number(800 + 100 * (i % 5)) +
               ",,,,,,,,,,,,,," + holes + ',' + QByteArray::number(10.5 - 0.01 * (i % 5), 'f', 2) +
               ",⑥,2.0,\n";
    }
    return out;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace ormolan::bench
