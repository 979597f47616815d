#pragma once
// Comma-separated files: reading a spreadsheet's export (UTF-8 with or without a byte-order
// mark, or GBK; CR LF or LF line ends; quoted fields holding commas, quotes and line
// breaks) and writing one that a spreadsheet opens as it is (UTF-8 with a byte-order mark,
// or GBK), atomically.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "book/bookfile.h"

namespace ormolan {

enum class TextEncoding { Utf8, Gbk };
// How a file read is decoded: found from its bytes, or as the user says it is.
enum class InputEncoding { Detect, Utf8, Gbk };

// One record: its fields and the line of the file where it starts (from 1).
struct CsvRecord {
    QStringList fields;
    int line = 0;
};

struct CsvReading {
    std::vector<CsvRecord> records;
    TextEncoding encoding = TextEncoding::Utf8;
    QString error;      // empty on success
    int errorLine = 0;  // the line the error is on, 0 for the whole file
    bool ok() const { return error.isEmpty(); }
};

// Decodes the bytes (the file's byte-order mark is dropped, and only that one: a U+FEFF
// after it is the text's own; with Detect, bytes that are not UTF-8 but are GBK are read as
// GBK) and splits them into records. A line end right before the end of the file does not
// start a record.
CsvReading ParseCsv(const QByteArray& bytes, InputEncoding encoding = InputEncoding::Detect);
// Whether Detect's choice is a guess: the bytes have no byte-order mark, hold bytes above
// 0x7F, and read both as UTF-8 and as GBK ("圆桩" in GBK, D4 B2 D7 AE, is also the UTF-8
// "Բ׮"). The caller then reads them both ways and keeps the reading whose header and item
// names it recognises.
bool ReadsAsUtf8AndGbk(const QByteArray& bytes);
// Whether the bytes have the form of GBK text (single bytes up to 0x80, or a lead byte 0x81..0xFE
// and a trail byte 0x40..0x7E or 0x80..0xFE), which ParseCsv asks of a GBK reading besides the
// system's decoder (that maps malformed bytes without reporting them).
bool HasGbkForm(QByteArrayView bytes);
// The most of a CSV file that is read, far above any real pile list (a million rock-layer rows
// take about 60 MB).
inline constexpr qint64 kMaxCsvFileBytes = 128LL * 1024 * 1024;
// The same for a file, read bounded (book/readfile.h): an unreadable file, one that is not a
// regular file (a FIFO, a device) or one above kMaxCsvFileBytes is an error naming the reason.
CsvReading ReadCsvFile(const QString& path);

// One field as written: quoted when it holds a comma, a quote, a line break, or blanks at
// either end, with its quotes doubled.
QString CsvField(const QString& text);
// Fields joined by commas, without a line end.
QString CsvLine(const QStringList& fields);

// Writes `count` rows made one at a time by `rowAt`, each followed by CR LF, replacing the
// file atomically. UTF-8 starts with a byte-order mark; GBK has none and fails, leaving the
// old file as it was, at the first character it cannot hold, naming the row (from 1) and
// the character. `goOn` (may be empty), asked with the number of rows written before each
// block of about a megabyte, ends the write when it returns false: the reason "已停止", the
// old file as it was.
WriteResult WriteCsvFile(const QString& path, qsizetype count,
                         const std::function<QStringList(qsizetype)>& rowAt,
                         TextEncoding encoding = TextEncoding::Utf8,
                         const std::function<bool(qsizetype)>& goOn = {});

// WriteCsvFile with the rows made and encoded on `workers` threads, a batch of blocks at a
// time (`rowAt` is called from several threads at once): the same bytes, the same refusal.
WriteResult WriteCsvFileInParallel(const QString& path, qsizetype count,
                                   const std::function<QStringList(qsizetype)>& rowAt, TextEncoding encoding,
                                   int workers);

// The same with the bytes of each block made by `appendRows(out, begin, end, error)`: rows
// [begin, end) appended to `out` in `encoding`, each followed by CR LF (a UTF-8 file's mark is
// written before them); a row that cannot be written sets `error` (GbkRefusalMessage of the
// first such row of the block) and returns false. Called on several threads at once.
// `goOn` (may be empty) is asked as WriteCsvFile asks it, before each block is written.
using CsvRowsAppender = std::function<bool(QByteArray& out, qsizetype begin, qsizetype end, QString& error)>;
WriteResult WriteCsvRowsInParallel(const QString& path, qsizetype count, TextEncoding encoding, int workers,
                                   const CsvRowsAppender& appendRows,
                                   const std::function<bool(qsizetype)>& goOn = {});
// The first character (a whole surrogate pair) of `text` that GBK cannot hold, or empty.
QString FirstCharacterGbkCannotHold(const QString& text);

// The message for a character that GBK cannot hold: "第 3 行的“…”无法用 GBK 编码写出".
QString GbkRefusalMessage(qsizetype row, const QString& character);

}  // namespace ormolan
