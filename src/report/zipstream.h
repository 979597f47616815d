#pragma once
// A zip container written front to back, as the Word file needs it: an entry's data is
// deflated in pieces that any thread may compress and that are joined in their order, its
// checksum and sizes follow it in a data descriptor, and the central directory ends the file.
// A container of one thread's pieces and of many threads' is the same bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace ormolan::report {

// A piece of an entry's data, deflated on its own and ended on a byte boundary, so that
// pieces joined in order are one deflate stream.
struct DeflatedPiece {
    QByteArray bytes;
    quint32 crc = 0;
    qint64 size = 0;  // of the data before compression
};
DeflatedPiece Deflate(QByteArrayView data);

// The same piece of data given in parts (a long table's sections), deflated as they come: the
// bytes are Deflate's of the parts joined, without holding them joined.
class PieceDeflater {
  public:
    PieceDeflater();
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;
    void add(QByteArrayView data);
    DeflatedPiece finish();

  private:
    void put(QByteArrayView data, bool last);

    QByteArray held_;  // the data until it is too long for a small piece
    struct Stream;
    std::unique_ptr<Stream> stream_;
    DeflatedPiece piece_;
};

class ZipStream {
  public:
    explicit ZipStream(const QDateTime& time);

    // Each appends the container's next bytes to `out`.
    void beginEntry(const QByteArray& name, QByteArray& out);
    void addPiece(const DeflatedPiece& piece, QByteArray& out);
    void endEntry(QByteArray& out);
    // One entry of data held whole.
    void addEntry(const QByteArray& name, QByteArrayView data, QByteArray& out);
    // The central directory; false (and error()) when the container is too large for a zip.
    bool finish(QByteArray& out);
    const QString& error() const { return error_; }

  private:
    struct Entry {
        QByteArray name;
        qint64 offset = 0;
        quint32 crc = 0;
        qint64 compressed = 0, size = 0;
    };
    void put(QByteArray& out, QByteArrayView bytes);

    quint16 dosTime_ = 0, dosDate_ = 0;
    qint64 written_ = 0;
    std::vector<Entry> entries_;
    QString error_;
};

}  // namespace ormolan::report
