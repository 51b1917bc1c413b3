#pragma once
// A cursor over the bytes of one chunk for the LWO2 readers. The bulk chunks
// (points, polygons, vertex maps, tags) hold millions of values; reading each
// through an input position would count references for every number. The
// cursor takes the bytes straight from memory; when a value lacks bytes it
// asks the input to read more of the file in, and when the input ends first
// it hands over to the GetCs reader of the same kind at the same place, so
// every failure keeps that reader's text and position.

#include <cstddef>
#include <cstdint>
#include <string>

#include "importers/binary_input.h"
#include "importers/get_cs.h"

namespace mekalo::LWO2 {

class ByteCursor {
public:
    explicit ByteCursor(const InputPosition& p) : origin_(p), data_(p.bytes()), left_(p.held()) {}

    // The input position of the next byte.
    InputPosition position() const { return origin_.advanced(used_); }
    std::size_t offset() const { return origin_.offset() + used_; }
    // At most this many bytes follow (see InputPosition::bound).
    std::size_t bound() const {
        const std::size_t b = origin_.bound();
        return used_ < b ? b - used_ : 0;
    }

    std::int32_t u16() {
        if (left_ < 2 && !fetch(2)) [[unlikely]]
            return GetCs::getUWord16(position()).value;  // raises: the bytes are missing
        std::int32_t v = (data_[used_] << 8) | data_[used_ + 1];
        take(2);
        return v;
    }

    std::uint32_t u32() {
        if (left_ < 4 && !fetch(4)) [[unlikely]]
            return GetCs::getRawWord32(position()).value;  // raises
        std::uint32_t v = GetCs::detail::bigEndian32(data_ + used_);
        take(4);
        return v;
    }

    GetCs::VXIndex vx() {
        if (left_ < 4) [[unlikely]]
            fetch(4);  // an index at the very end may still have its two bytes
        const std::uint8_t* b = data_ + used_;
        if (left_ >= 2 && b[0] != 0xFF) {
            take(2);
            return {2, (b[0] << 8) | b[1]};
        }
        if (left_ >= 4) {
            take(4);
            return {4, static_cast<std::int32_t>(GetCs::detail::bigEndian32(b) & 0xFFFFFFu)};
        }
        return GetCs::getVXIndex(position()).value;  // raises
    }

    double real() {
        if (left_ < 4 && !fetch(4)) [[unlikely]]
            return GetCs::getIEEEReal(position()).value;  // raises
        double v = GetCs::detail::decodeIEEESingle(GetCs::detail::bigEndian32(data_ + used_));
        take(4);
        return v;
    }

    Point3 point() {
        if (left_ < 12 && !fetch(12)) [[unlikely]]
            return GetCs::getXYZ(position()).value;  // raises
        const std::uint8_t* b = data_ + used_;
        Point3 p{GetCs::detail::decodeIEEESingle(GetCs::detail::bigEndian32(b)),
                 GetCs::detail::decodeIEEESingle(GetCs::detail::bigEndian32(b + 4)),
                 GetCs::detail::decodeIEEESingle(GetCs::detail::bigEndian32(b + 8))};
        take(12);
        return p;
    }

    std::string id() {
        Read<std::string> r = GetCs::readChunkId(position());
        step(4);
        return std::move(r.value);
    }

    GetCs::PaddedName string() {
        Read<GetCs::PaddedName> r = GetCs::getString(position());
        step(static_cast<std::size_t>(r.value.bytesUsed));
        return std::move(r.value);
    }

    // Skips count bytes of what is left of a sub-chunk (nothing for count <= 0).
    void skipRest(std::int32_t count, const std::string& chunkId) {
        GetCs::skipBytes(count, chunkId, position());  // raises when short
        if (count > 0) step(static_cast<std::size_t>(count));
    }

private:
    // Reads the file on so that n bytes are here, if the input has them; the
    // bytes stay at the same addresses. False when the input ends first.
    [[gnu::noinline]] bool fetch(std::size_t n) {
        const InputPosition at = position();
        const bool got = at.has(n);
        left_ = at.held();
        return got;
    }

    // Past n bytes that are here.
    void take(std::size_t n) {
        used_ += n;
        left_ -= n;
    }

    // Past n bytes that a GetCs reader checked: they may reach beyond what the
    // cursor knew to be here, and the next read then asks again.
    void step(std::size_t n) {
        used_ += n;
        left_ = n <= left_ ? left_ - n : 0;
    }

    InputPosition origin_;
    const std::uint8_t* data_;
    std::size_t left_;
    std::size_t used_ = 0;
};

// Where the next chunk or sub-chunk starts after a reader of `length` bytes
// of data stopped at `stopped`: a reader that took fewer bytes than the
// length (values it does not know) leaves the rest behind, so the walk goes
// on at the end of the data and never reads the rest as a header. A reader
// that took more, or data cut short by the end of the file, leaves the walk
// where the reader stopped.
inline InputPosition endOfData(const InputPosition& data, std::int32_t length, const ByteCursor& stopped) {
    if (length > 0 && stopped.offset() < data.offset() + static_cast<std::size_t>(length) &&
        data.reaches(static_cast<std::size_t>(length)))
        return data.advanced(static_cast<std::size_t>(length));
    return stopped.position();
}

}  // namespace mekalo::LWO2
