/*
 * Converts spherical and HDR10 metadata to dictionaries and back. One table per type pairs each
 * key with a member, and both directions walk the same table, so they cannot disagree about a key.
 * `std::visit` recovers the member's type from its entry.
 */
#include <variant>

#include <tramoui/engine/ustrel/media/picture_metadata.h>

namespace ustrel {
namespace {

using platform::Dictionary;
using platform::Value;

template <class T>
struct Entry {
  const char* key;
  // A member of another type needs its pointer type added here, and a dictionary value that can
  // hold it.
  std::variant<int32_t T::*, uint32_t T::*, double T::*, std::string T::*> member;
};

using Sphere = CSphericalMetadata;
using HDR10 = CHDR10Metadata;

constexpr Entry<Sphere> kSphericalEntries[] = {
    {"stereo-mode", &Sphere::stereoMode},
    {"projection-type", &Sphere::projectionType},
    {"source-tool", &Sphere::sourceTool},
    {"yaw", &Sphere::yaw},
    {"pitch", &Sphere::pitch},
    {"roll", &Sphere::roll},
    {"cropping-left", &Sphere::croppingLeft},
    {"cropping-top", &Sphere::croppingTop},
    {"cropping-width", &Sphere::croppingWidth},
    {"cropping-height", &Sphere::croppingHeight},
    {"cubic-layout", &Sphere::cubicLayout},
    {"cubic-padding", &Sphere::cubicPadding},
};

constexpr Entry<HDR10> kHDR10Entries[] = {
    {"red-x", &HDR10::redX},
    {"red-y", &HDR10::redY},
    {"green-x", &HDR10::greenX},
    {"green-y", &HDR10::greenY},
    {"blue-x", &HDR10::blueX},
    {"blue-y", &HDR10::blueY},
    {"white-x", &HDR10::whiteX},
    {"white-y", &HDR10::whiteY},
    {"min-luminance", &HDR10::minLuminance},
    {"max-luminance", &HDR10::maxLuminance},
    {"max-content-light-level", &HDR10::maxContentLightLevel},
    {"max-frame-average-light-level", &HDR10::maxFrameAverageLightLevel},
};

// Writes every entry of the table, including members that still have their defaults.
template <class T, size_t Count>
Dictionary toDictionary(const T& object, const Entry<T> (&entries)[Count]) {
  Dictionary dictionary;
  for (const Entry<T>& entry : entries) {
    std::visit([&](auto member) { dictionary.emplace(entry.key, object.*member); }, entry.member);
  }
  return dictionary;
}

// Merges rather than replaces: a member keeps its value unless the dictionary has one of the
// member's own type under its key. Keys that the table lacks are ignored.
template <class T, size_t Count>
void fill(T& object, const Entry<T> (&entries)[Count], const Dictionary& dictionary) {
  for (const Entry<T>& entry : entries) {
    const Value& value = platform::lookUp(dictionary, entry.key);
    // The pointer held by the variant determines `Type`, which then serves both for the check and
    // for the conversion.
    const auto store = [&]<class Type>(Type T::*member) {
      if (value.holds<Type>()) object.*member = value.as<Type>();
    };
    std::visit(store, entry.member);
  }
}

}  // namespace

Dictionary CSphericalMetadata::copyToDictionary() const {
  return toDictionary(*this, kSphericalEntries);
}

void CSphericalMetadata::setFromDictionary(const Dictionary& dictionary) {
  fill(*this, kSphericalEntries, dictionary);
}

// Assigns a whole new object, so earlier angles, modes and the cropping origin return to their
// defaults. For 3840 by 1920 the cropping size becomes just that.
void CSphericalMetadata::setDefaultsForEquirect(int32_t width, int32_t height) {
  *this = {.croppingWidth = width, .croppingHeight = height};
}

Dictionary CHDR10Metadata::copyToDictionary() const {
  return toDictionary(*this, kHDR10Entries);
}

// Values that the dictionary does not give stay as they were, so start from a fresh object to read
// one on its own.
void CHDR10Metadata::setFromDictionary(const Dictionary& dictionary) {
  fill(*this, kHDR10Entries, dictionary);
}

}  // namespace ustrel
