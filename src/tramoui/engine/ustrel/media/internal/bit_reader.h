#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ustrel::probing {

/// The bits of a unit's payload, without its emulation prevention bytes. A read past the end gives
/// zeros, and the reader has failed.
class BitReader {
 public:
  explicit BitReader(std::string_view payload) {
    bytes_.reserve(payload.size());
    int zeros = 0;
    for (const char byte : payload) {
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      bytes_.push_back(static_cast<uint8_t>(byte));
    }
  }

  uint32_t bits(int count) {
    uint32_t value = 0;
    for (int bit = 0; bit < count; ++bit) {
      if (position_ >= bytes_.size() * 8) {
        failed_ = true;
        return 0;
      }
      value = value << 1 | (bytes_[position_ / 8] >> (7 - position_ % 8) & 1);
      ++position_;
    }
    return value;
  }
  bool flag() { return bits(1) != 0; }

  uint32_t golomb() {
    int zeros = 0;
    while (!failed_ && bits(1) == 0) {
      if (++zeros > 31) failed_ = true;
    }
    if (failed_) return 0;
    return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + bits(zeros));
  }
  int64_t signedGolomb() {
    const uint32_t code = golomb();
    return code % 2 == 1 ? (int64_t{code} + 1) / 2 : -int64_t{code} / 2;
  }
  /// A number of at most `limit`; beyond it, the reader has failed.
  uint32_t golomb(uint32_t limit) {
    const uint32_t value = golomb();
    if (value > limit) failed_ = true;
    return value;
  }

  void fail() { failed_ = true; }
  bool failed() const { return failed_; }
  /// Whether only the stop bit and the zeros after it remain, from the start of a byte.
  bool isAtTrailingBits() const {
    if (position_ % 8 != 0 || position_ / 8 >= bytes_.size() || bytes_[position_ / 8] != 0x80) {
      return false;
    }
    return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(position_ / 8 + 1),
                       bytes_.end(), [](uint8_t byte) { return byte == 0; });
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace ustrel::probing
