/*
 * Writes a zip front to back, placing checksums and sizes after the data they describe. Deflate
 * and PieceDeflater make byte-aligned deflate pieces without touching the container; ZipStream
 * joins them. An entry takes beginEntry, its pieces in data order, then endEntry, and finish comes
 * last because the directory is built from the entries recorded on the way. The running count in
 * written_ gives the offsets that the directory points to.
 */
#include "zipstream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace ormolan::report {
using namespace Qt::Literals::StringLiterals;
namespace {

void Put16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}
// The low half goes first, so with Put16 the bytes are little-endian: 0x04034b50 is written as 50
// 4b 03 04.
void Put32(QByteArray& out, quint32 value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

constexpr quint32 kFlags = 0x0808;  // sizes in a data descriptor; names in UTF-8
constexpr quint32 kDeflated = 8;
constexpr quint32 kVersion = 20;

}  // namespace

DeflatedPiece Deflate(QByteArrayView data) {
    DeflatedPiece piece;
    piece.size = data.size();
    piece.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), z_size_t(data.size())));
    z_stream stream{};
    // A small piece needs no large window or hash (and their room costs more than its data).
    const bool small = data.size() < 4096;
    // Negative window bits give raw deflate, without the zlib header and checksum that have no
    // place in a zip entry. PieceDeflater repeats the 4096 limit and the large settings; changed
    // in one place alone, the two would give different bytes.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, small ? -10 : -15, small ? 2 : 8,
                 Z_DEFAULT_STRATEGY);
    // Compressed into a buffer the thread keeps, then copied at its size: the pieces a window
    // holds take only their own room.
    thread_local std::vector<char> scratch;
    // The single deflate call below has no loop for leftover output, so the buffer must hold the
    // whole result: zlib's bound for this stream, with 16 bytes over.
    scratch.resize(size_t(deflateBound(&stream, uLong(data.size())) + 16));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(scratch.data());
    stream.avail_out = uInt(scratch.size());
    // A sync flush ends the piece on a byte boundary without a final block.
    deflate(&stream, Z_SYNC_FLUSH);
    piece.bytes = QByteArray(scratch.data(), qsizetype(stream.total_out));
    deflateEnd(&stream);
    return piece;
}

// zlib's state points back at its z_stream, so the struct must stay at one address after
// deflateInit2; the unique_ptr keeps it on the heap.
struct PieceDeflater::Stream {
    z_stream z{};
};

PieceDeflater::PieceDeflater() = default;

PieceDeflater::~PieceDeflater() {
    if (stream_) deflateEnd(&stream_->z);
}

void PieceDeflater::add(QByteArrayView data) {
    piece_.size += data.size();
    piece_.crc =
        quint32(crc32_z(piece_.crc, reinterpret_cast<const Bytef*>(data.data()), z_size_t(data.size())));
    if (stream_) {
        put(data, false);
        return;
    }
    held_.append(data);
    // Parts of 3000 and 1000 bytes are still held at 4000; 96 more make 4096 and open the stream,
    // the size at which Deflate too leaves its small settings.
    if (held_.size() < 4096) return;  // small so far: as Deflate would take it
    stream_ = std::make_unique<Stream>();
    deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    put(held_, false);
    held_ = QByteArray();
}

void PieceDeflater::put(QByteArrayView data, bool last) {
    // Deflate gives the same bytes however its input is cut, up to the flush that ends it.
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    do {
        const qsizetype used = piece_.bytes.size();
        // The room grows with the input left: 1,000,000 bytes get 250,000, short parts 65,536. The
        // resize after deflate trims what stayed unused, and a completely filled buffer means more
        // output may be waiting, hence another round.
        const qsizetype room = std::max<qsizetype>(65536, qsizetype(z.avail_in / 4));
        piece_.bytes.resize(used + room);
        z.next_out = reinterpret_cast<Bytef*>(piece_.bytes.data() + used);
        z.avail_out = uInt(room);
        deflate(&z, last ? Z_SYNC_FLUSH : Z_NO_FLUSH);
        piece_.bytes.resize(used + room - qsizetype(z.avail_out));
    } while (z.avail_out == 0 || z.avail_in > 0);
}

DeflatedPiece PieceDeflater::finish() {
    if (!stream_) {
        DeflatedPiece whole = Deflate(held_);
        held_ = QByteArray();
        piece_ = {};
        return whole;
    }
    put({}, true);
    deflateEnd(&stream_->z);
    stream_.reset();
    piece_.bytes.squeeze();
    DeflatedPiece whole = std::move(piece_);
    // A move leaves the plain crc and size in piece_; without the reset they would run on into the
    // next piece.
    piece_ = {};
    return whole;
}

ZipStream::ZipStream(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    dosDate_ = quint16(((std::max(1980, d.year()) - 1980) << 9) | (d.month() << 5) | d.day());
    // Seconds are stored in twos to fit five bits: 14:30:07 becomes 14<<11 | 30<<5 | 3 = 29635 and
    // reads back as 14:30:06.
    dosTime_ = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

// Container bytes go through here so that written_ stays the position in the whole file, even when
// the caller empties `out` between calls.
void ZipStream::put(QByteArray& out, QByteArrayView bytes) {
    out.append(bytes);
    written_ += bytes.size();
}

void ZipStream::beginEntry(const QByteArray& name, QByteArray& out) {
    entries_.push_back({name, written_, 0, 0, 0});
    QByteArray header;
    Put32(header, 0x04034b50);
    Put16(header, kVersion);
    Put16(header, kFlags);
    Put16(header, kDeflated);
    Put16(header, dosTime_);
    Put16(header, dosDate_);
    Put32(header, 0);  // crc and sizes: in the data descriptor
    Put32(header, 0);
    Put32(header, 0);
    Put16(header, quint32(name.size()));
    Put16(header, 0);
    header += name;
    put(out, header);
}

void ZipStream::addPiece(const DeflatedPiece& piece, QByteArray& out) {
    Entry& entry = entries_.back();
    // Gives the checksum of the joined data without reading it again. It needs the later piece's
    // length before compression, and pieces added out of order would give a wrong result.
    entry.crc = quint32(crc32_combine(entry.crc, piece.crc, z_off_t(piece.size)));
    entry.size += piece.size;
    entry.compressed += piece.bytes.size();
    put(out, piece.bytes);
}

void ZipStream::endEntry(QByteArray& out) {
    Entry& entry = entries_.back();
    static const char kFinalBlock[] = {0x03, 0x00};  // an empty final block of fixed codes
    // Pieces end without a final block, so the stream is closed here; the two bytes count as
    // compressed data.
    put(out, QByteArrayView(kFinalBlock, 2));
    entry.compressed += 2;
    QByteArray descriptor;
    Put32(descriptor, 0x08074b50);
    Put32(descriptor, entry.crc);
    Put32(descriptor, quint32(entry.compressed));
    Put32(descriptor, quint32(entry.size));
    put(out, descriptor);
}

void ZipStream::addEntry(const QByteArray& name, QByteArrayView data, QByteArray& out) {
    beginEntry(name, out);
    addPiece(Deflate(data), out);
    endEntry(out);
}

bool ZipStream::finish(QByteArray& out) {
    constexpr qint64 kLimit = std::numeric_limits<quint32>::max();
    const qint64 start = written_;
    QByteArray directory;
    for (const Entry& e : entries_) {
        // The 32-bit casts below and in the descriptor would cut larger values. On failure `out`
        // gets nothing more, as the directory is still local.
        if (e.offset > kLimit || e.compressed > kLimit || e.size > kLimit) {
            error_ = u"Word 文件超过 4 GB"_s;
            return false;
        }
        Put32(directory, 0x02014b50);
        Put16(directory, kVersion);
        Put16(directory, kVersion);
        Put16(directory, kFlags);
        Put16(directory, kDeflated);
        Put16(directory, dosTime_);
        Put16(directory, dosDate_);
        Put32(directory, e.crc);
        Put32(directory, quint32(e.compressed));
        Put32(directory, quint32(e.size));
        Put16(directory, quint32(e.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, quint32(e.offset));
        directory += e.name;
    }
    if (start > kLimit) {
        error_ = u"Word 文件超过 4 GB"_s;
        return false;
    }
    const qint64 size = directory.size();
    const quint64 count = entries_.size();
    if (count > 0xffff) {  // more entries than a zip counts: the counts in a Zip64 record
        const qint64 record = start + size;
        Put32(directory, 0x06064b50);
        // Bytes of the record after this 64-bit field: two versions 4, two disk numbers 8, four
        // 64-bit values 32.
        Put32(directory, 44);
        Put32(directory, 0);
        Put16(directory, 45);
        Put16(directory, 45);
        Put32(directory, 0);
        Put32(directory, 0);
        for (const quint64 v : {count, count, quint64(size), quint64(start)}) {
            Put32(directory, quint32(v & 0xffffffff));
            Put32(directory, quint32(v >> 32));
        }
        Put32(directory, 0x07064b50);
        Put32(directory, 0);
        Put32(directory, quint32(record));
        Put32(directory, 0);
        Put32(directory, 1);
    }
    Put32(directory, 0x06054b50);
    Put16(directory, 0);
    Put16(directory, 0);
    // 65,536 entries or more are written as 0xffff, which sends a reader to the Zip64 counts.
    Put16(directory, quint32(std::min<quint64>(count, 0xffff)));
    Put16(directory, quint32(std::min<quint64>(count, 0xffff)));
    Put32(directory, quint32(size));
    Put32(directory, quint32(start));
    Put16(directory, 0);
    put(out, directory);
    return true;
}

}  // namespace ormolan::report
