#pragma once
// A pile list's CSV file read as ReadPileList reads it, without the list held as texts: the
// file's text kept as UTF-8 bytes with the place of each pile's rows, its records checked, its
// header read and every pile's name checked once. Any pile is then read from its rows when it
// is wanted, on any thread, into the reusable room of that thread (PileScratch): its cells are
// views of the room's decoded text, not texts of their own. A million piles of one row take
// their bytes and 16 bytes a pile.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "book/csv.h"
#include "book/pilebatch.h"

namespace ormolan {

// The room one thread reads piles into. The texts of the pile it read last are views of it
// (QString::fromRawData), valid until it reads the next one: a text kept longer is copied.
class PileScratch {
  public:
    PileScratch() = default;
    PileScratch(const PileScratch&) = delete;
    PileScratch& operator=(const PileScratch&) = delete;

  private:
    friend class PileListIndex;
    std::vector<char16_t> text_;  // the pile's rows decoded, quoted fields unquoted in place
    std::vector<CsvRecord> records_;
    PileInput pile_;
};

class PileListIndex {
  public:
    qsizetype size() const { return qsizetype(piles_.size()); }
    const PileListHeader& header() const { return header_; }
    // The encoding the file was read in.
    TextEncoding encoding() const { return encoding_; }
    // The line of the pile's first row.
    int line(qsizetype k) const { return piles_[std::size_t(k)].line; }

    // The pile at `k` as ReadPileList reads it, its texts views of `scratch` until the scratch
    // reads another pile. Safe on any thread, each with its own scratch.
    const PileInput& read(qsizetype k, PileScratch& scratch) const;
    // The same pile with texts of its own.
    PileInput pile(qsizetype k) const;
    // How many piles their reading refuses (a name, a row), read on `workers` threads.
    qsizetype refusedReadings(int workers) const;

    // The implementation's.
    struct Place {
        qint64 begin = 0;     // the offset of the pile's first row in the text
        int line = 0;         // its line
        int earlierLine = 0;  // the line of an earlier pile of the same name; -1: the unnamed first pile
    };
    PileListIndex(QByteArray text, qsizetype offset, TextEncoding encoding, PileListHeader header,
                  std::vector<Place> piles);

  private:
    // The records of the pile at `k` into `records`, views of `text` or, with `views` false,
    // texts of their own.
    qsizetype records(qsizetype k, std::vector<char16_t>& text, std::vector<CsvRecord>& records,
                      bool views) const;
    void readInto(qsizetype k, PileInput& pile, const std::vector<CsvRecord>& records, qsizetype count) const;

    QByteArray text_;       // UTF-8
    qsizetype offset_ = 0;  // where the text starts in text_ (after a byte-order mark)
    TextEncoding encoding_ = TextEncoding::Utf8;
    PileListHeader header_;
    std::vector<Place> piles_;
};

struct PileListIndexReading {
    std::optional<PileListIndex> index;
    // The file's fault as ParseCsv gives it (its encoding, a quote), or the list's as
    // ReadPileList gives it (no header, a column twice or missing); the line is 0 for the whole file.
    QString error;
    int errorLine = 0;
    bool ok() const { return index.has_value(); }
};

// Reads a pile list's CSV as the command line reads it, ReadCsvAs over ParseCsv and
// ReadPileList: decoded as `encoding` says or as its bytes show (a text that reads both as
// UTF-8 and as GBK is taken as the one whose piles are refused less), every record checked,
// the header read, each pile's rows found and its name checked, on `workers` threads: the file
// in stretches (`stretch` bytes each, a share of the file for 0; a file with quotes, whose line
// ends may be inside a cell, on the calling thread alone).
PileListIndexReading IndexPileList(QByteArray bytes, InputEncoding encoding, int workers,
                                   qsizetype stretch = 0);

}  // namespace ormolan
