#pragma once
// Reading a fuzz input as small numbers and UTF-16 texts.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace ormolan::fuzz {

// Bytes first, then texts split at 0xFFFF code units.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ + 1 >= size_; }
    int Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    QString Text() {
        QString out;
        while (pos_ + 1 < size_) {
            char16_t unit;
            std::memcpy(&unit, data_ + pos_, 2);
            pos_ += 2;
            if (unit == 0xFFFF) break;
            out += QChar(unit);
        }
        return out;
    }
    // The next text, or `fallback` once the input is used up.
    QString TextOr(const QString& fallback) { return AtEnd() ? fallback : Text(); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace ormolan::fuzz
