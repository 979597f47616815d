/*
 * Turns bytes into CSV records, and rows back into bytes. ParseCsv settles the encoding first,
 * decodes the whole text at once and then walks it with a single pointer; a failure comes back as
 * a reading that holds an error and no records. The writers give WriteFileSafely a callback that
 * fills one block a call and returns whether more follow, so their position in the rows lives in
 * captured variables between the calls. The parallel writer makes a batch of blocks on workers but
 * hands them over in row order, so the file and its error message do not depend on which worker
 * finishes first.
 */
#include "csv.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

#include "book/readfile.h"
#include "work/workers.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Starts from a fresh reading, so records parsed before the failure do not reach the caller.
CsvReading Failure(QString error, int line = 0) {
    CsvReading r;
    r.error = std::move(error);
    r.errorLine = line;
    return r;
}

// front() and back() need at least one character, hence the early return: an empty field is
// written as nothing between its commas.
bool NeedsQuotes(QStringView text) {
    if (text.isEmpty()) return false;
    if (text.front().isSpace() || text.back().isSpace()) return true;
    for (QChar c : text)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') return true;
    return false;
}

// Whether the bytes have the form of GBK text: single bytes 0x00..0x80, or a lead byte
// 0x81..0xFE with a trail byte 0x40..0x7E or 0x80..0xFE. (The system's GBK decoder maps
// malformed bytes without reporting them.)
bool IsGbkForm(QByteArrayView bytes) {
    // Steps by whole characters, so that a trail byte is not tested as a lead byte: in D4 B2 D7 AE
    // the lead bytes are D4 and D7. A lead byte that ends the data has no trail byte and fails.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b <= 0x80) continue;
        if (b == 0xFF || i + 1 == bytes.size()) return false;
        const auto t = static_cast<unsigned char>(bytes[++i]);
        if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
    }
    return true;
}

// The first character (a whole surrogate pair) of `text` that GBK cannot hold.
QString FirstUnencodable(const QString& text) {
    // Each character gets its own encoder, because an encoder's error stays set and would not tell
    // which character raised it. That is slow, so the writers call this only for a line that has
    // already failed.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QString character = text.mid(i, length);
        QStringEncoder encoder("GBK");
        static_cast<void>(QByteArray(encoder.encode(character)));  // it converts only when taken
        if (encoder.hasError()) return character;
        // The loop's own ++i covers one unit; only the second half of a surrogate pair is added
        // here.
        i += length - 1;
    }
    return {};
}

}  // namespace

bool HasGbkForm(QByteArrayView bytes) {
    return IsGbkForm(bytes);
}

// Pure ASCII gives the same text both ways, so there is nothing to choose between and the answer
// is false.
bool ReadsAsUtf8AndGbk(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Bom) || !IsGbkForm(bytes)) return false;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    static_cast<void>(QString(utf8.decode(bytes)));  // it converts only when taken
    return !utf8.hasError();
}

CsvReading ParseCsv(const QByteArray& bytes, InputEncoding encoding) {
    // Looked for in the raw bytes, before any decoding. UTF-16 text with ASCII characters in it
    // holds zero bytes too, and is refused here.
    if (bytes.contains('\0')) return Failure(u"不是 CSV 文本文件（含有二进制数据）"_s);
    CsvReading out;
    QString text;
    // Only the file's own mark is dropped; the decoder keeps a U+FEFF that follows it.
    const auto gbkText = [&] {
        // Overwrites what a failed UTF-8 attempt left in `text`. The reading is marked as GBK only
        // when the decoder and the form of the bytes both agree.
        QStringDecoder gbk("GBK");
        text = gbk.decode(bytes);
        if (!gbk.isValid() || gbk.hasError() || !IsGbkForm(bytes)) return false;
        out.encoding = TextEncoding::Gbk;
        return true;
    };
    // The mark outranks the caller's choice: a file that starts with it is read as UTF-8 even when
    // `encoding` is Gbk.
    if (bytes.startsWith(kUtf8Bom)) {
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        text = utf8.decode(QByteArrayView(bytes).sliced(3));
        if (utf8.hasError()) return Failure(u"不是有效的 UTF-8 文本"_s);
    } else if (encoding == InputEncoding::Gbk) {
        if (!gbkText()) return Failure(u"不是有效的 GBK 文本"_s);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        text = utf8.decode(bytes);
        // With Detect, GBK is tried only after UTF-8 has failed, so bytes that are valid both ways
        // come out as UTF-8.
        if (utf8.hasError()) {
            if (encoding == InputEncoding::Utf8) return Failure(u"不是有效的 UTF-8 文本"_s);
            if (!gbkText()) return Failure(u"不是 UTF-8 或 GBK 编码的文本"_s);
        }
    }

    // Both pointers look into `text`, which must stay unchanged from here on.
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    int line = 1;
    qsizetype fieldsBefore = 0;
    while (p < end) {
        CsvRecord record;
        record.line = line;
        record.fields.reserve(fieldsBefore);
        QString field;
        bool recordDone = false;
        while (!recordDone) {
            // After a comma the loop comes back here even at the end of the text, so "a," gives
            // two fields, the second one empty. A blank line gives a record with one empty field.
            field.clear();
            // Only a quote that is the field's first character opens a quoted field; one further
            // in is kept as plain text.
            if (p < end && *p == u'"') {
                // `line` moves on with the breaks inside the quotes, so the opening line is kept
                // apart: an unclosed quote is reported where it starts, not at the end of the
                // file.
                const int quoteLine = line;
                ++p;
                for (;;) {
                    if (p == end) return Failure(u"引号没有闭合"_s, quoteLine);
                    if (*p == u'"') {
                        if (p + 1 < end && p[1] == u'"') {
                            field += u'"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    // A line ends at LF, or at a CR without an LF after it.
                    if (*p == u'\n' || (*p == u'\r' && !(p + 1 < end && p[1] == u'\n'))) ++line;
                    field += *p++;
                }
                if (p < end && *p != u',' && *p != u'\n' && *p != u'\r')
                    return Failure(u"引号之后应是逗号或行尾"_s, line);
                record.fields.append(field);
            } else {
                const QChar* start = p;
                while (p < end && *p != u',' && *p != u'\n' && *p != u'\r') ++p;
                record.fields.append(p > start ? QString(start, p - start) : QString());
            }
            if (p == end) {
                recordDone = true;
            } else if (*p == u',') {
                ++p;
            } else {
                // CR LF is stepped over as one line end, so that the line number rises by one and
                // no empty record appears between the two.
                if (*p == u'\r' && p + 1 < end && p[1] == u'\n') ++p;
                ++p;
                ++line;
                recordDone = true;
            }
        }
        fieldsBefore = record.fields.size();
        out.records.push_back(std::move(record));
    }
    return out;
}

CsvReading ReadCsvFile(const QString& path) {
    const FileBytes file = ReadFileBounded(path, kMaxCsvFileBytes);
    if (!file.ok())
        return Failure(u"无法读取文件："_s + file.error +
                       (file.tooLarge ? u"，超过本程序读入的上限"_s : QString()));
    return ParseCsv(file.bytes);
}

QString CsvField(const QString& text) {
    if (!NeedsQuotes(text)) return text;
    QString quoted = text;
    // Doubling comes before wrapping: a"b becomes "a""b", which ParseCsv reads back as a"b. The
    // other way round the outer quotes would be doubled too.
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString CsvLine(const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += u',';
        line += CsvField(fields[i]);
    }
    return line;
}

QString GbkRefusalMessage(qsizetype row, const QString& character) {
    return u"第 "_s + QString::number(row) + u" 行的“"_s + character + u"”无法用 GBK 编码写出"_s;
}

WriteResult WriteCsvFile(const QString& path, qsizetype count,
                         const std::function<QStringList(qsizetype)>& rowAt, TextEncoding encoding,
                         const std::function<bool(qsizetype)>& goOn) {
    QStringEncoder gbk("GBK");
    if (encoding == TextEncoding::Gbk && !gbk.isValid()) return SaveFailure(path, u"系统不支持 GBK 编码"_s);
    constexpr qsizetype kBlock = 1 << 20;
    qsizetype i = 0;
    bool started = false;
    return WriteFileSafely(path, [&](QByteArray& block, QString& error) {
        if (goOn && !goOn(i)) {
            error = u"已停止"_s;
            return false;
        }
        if (!started && encoding == TextEncoding::Utf8) block += kUtf8Bom;
        started = true;
        // The size is tested before a row is added, so a block may pass the limit by the length of
        // one row. With no rows a UTF-8 block holds the mark alone.
        for (; i < count && block.size() < kBlock; ++i) {
            const QString line = CsvLine(rowAt(i));
            if (encoding == TextEncoding::Utf8) {
                block += line.toUtf8();
            } else {
                block += gbk.encode(line);
                // One encoder serves the whole file and its error stays set, so it is asked after
                // each line, while `i` still names the row to report.
                if (gbk.hasError()) {
                    error = GbkRefusalMessage(i + 1, FirstUnencodable(line));
                    return false;
                }
            }
            block += "\r\n";
        }
        return i < count;
    });
}

QString FirstCharacterGbkCannotHold(const QString& text) {
    return FirstUnencodable(text);
}

WriteResult WriteCsvRowsInParallel(const QString& path, qsizetype count, TextEncoding encoding, int workers,
                                   const CsvRowsAppender& appendRows,
                                   const std::function<bool(qsizetype)>& goOn) {
    if (encoding == TextEncoding::Gbk && !QStringEncoder("GBK").isValid())
        return SaveFailure(path, u"系统不支持 GBK 编码"_s);
    // Each block's bytes are made on a worker; a batch of blocks (two a worker) is made at
    // once and then handed to the writer block by block (no copy), so at most a batch is held.
    constexpr qsizetype kRowsABlock = 4096;
    // With 4 workers a batch is 4096 * 4 * 2 = 32768 rows in 8 blocks; 100000 rows take three full
    // batches and a last one of 1696 rows in a single block.
    const qsizetype batchRows = kRowsABlock * qsizetype(std::max(1, workers)) * 2;
    struct Block {
        QByteArray bytes;
        QString error;
    };
    std::vector<Block> batch;
    std::size_t handed = 0;
    qsizetype next = 0, first = 0;
    bool started = false;
    return WriteFileSafely(path, [&](QByteArray& out, QString& error) {
        // The number of rows already handed over: `next` when the batch is used up, otherwise the
        // batch's first row plus its whole blocks, for example 32768 + 3 * 4096 = 45056.
        if (goOn && !goOn(handed == batch.size() ? next : first + qsizetype(handed) * kRowsABlock)) {
            error = u"已停止"_s;
            return false;
        }
        if (handed == batch.size()) {
            first = next;
            const qsizetype rows = std::min(batchRows, count - first);
            // `begin` and `end` count from the start of the batch, so `first` is added to get rows
            // of the file. An error is stored in its block and looked at only when that block's
            // turn comes, so the earliest failing block is the one reported.
            batch = MapBlocks<Block>(rows, kRowsABlock, workers, [&](qint64 begin, qint64 end) {
                Block block;
                if (!appendRows(block.bytes, first + begin, first + end, block.error) &&
                    block.error.isEmpty())
                    block.error = u"写入失败"_s;
                return block;
            });
            handed = 0;
            next = first + rows;
        }
        if (handed < batch.size()) {
            Block& block = batch[handed++];
            if (!block.error.isEmpty()) {
                error = block.error;
                return false;
            }
            out.swap(block.bytes);
            // After the swap the block holds the writer's former buffer, which is let go here
            // instead of staying until the batch is replaced.
            block.bytes = QByteArray();
        }
        if (!started && encoding == TextEncoding::Utf8) out.prepend(kUtf8Bom);
        started = true;
        return handed < batch.size() || next < count;
    });
}

WriteResult WriteCsvFileInParallel(const QString& path, qsizetype count,
                                   const std::function<QStringList(qsizetype)>& rowAt, TextEncoding encoding,
                                   int workers) {
    if (workers <= 1) return WriteCsvFile(path, count, rowAt, encoding);
    return WriteCsvRowsInParallel(path, count, encoding, workers,
                                  [&](QByteArray& out, qsizetype begin, qsizetype end, QString& error) {
                                      // An encoder carries state, so each call makes its own
                                      // instead of sharing one between threads. `i` counts rows of
                                      // the whole file, so a refusal names the same row as
                                      // WriteCsvFile does.
                                      QStringEncoder gbk("GBK");
                                      for (qsizetype i = begin; i < end; ++i) {
                                          const QString line = CsvLine(rowAt(i));
                                          if (encoding == TextEncoding::Utf8) {
                                              out += line.toUtf8();
                                          } else {
                                              out += gbk.encode(line);
                                              if (gbk.hasError()) {
                                                  error = GbkRefusalMessage(i + 1, FirstUnencodable(line));
                                                  return false;
                                              }
                                          }
                                          out += "\r\n";
                                      }
                                      return true;
                                  });
}

}  // namespace ormolan
