/*
 * Hashes bytes with libavutil and returns the digest as hexadecimal text, or throws when no
 * context can be made for the algorithm.
 */
#include <tramoui/engine/ustrel/digest.h>

extern "C" {
#include <libavutil/hash.h>
}

#include <tramoui/engine/ustrel/exception.h>

namespace ustrel {

std::string hexDigest(std::string_view bytes, const char* algorithm) {
  AVHashContext* hash = nullptr;
  if (av_hash_alloc(&hash, algorithm) < 0) throw CException("the digest is not available");
  // Two digits per byte and a closing zero: SHA256 uses 65 of these.
  uint8_t text[2 * AV_HASH_MAX_SIZE + 1];
  av_hash_init(hash);
  if (!bytes.empty()) {
    av_hash_update(hash, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  av_hash_final_hex(hash, text, sizeof text);
  av_hash_freep(&hash);
  return reinterpret_cast<const char*>(text);
}

}  // namespace ustrel
