/*
 * Describes sound-only files: a plain AIFF format, and a general one whose file type is picked by
 * a four-character code. A static table holds what each type can take, and nearly every answer
 * starts with a lookup there. The code itself lives in the audio stream, and the container reads
 * and sets it through stream(), so the two cannot disagree. An unknown code can be stored: the
 * lists of choices are then empty and validation reports it.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using ustrel::fourCharCode;

struct FileType {
  uint32_t code;
  const char* name;
  const char* extension;
  int32_t largestSampleSize;
  bool isBigEndian;
  /// Whether its chunks give their size in 32 bits.
  bool endsAtFourGigabytes;
  bool isCompressed = false;
};

// The order is the one in which SupportedFileTypes() hands them out. RF64 and WAVE share the
// extension "wav", but only WAVE has the four-gigabyte limit, so the extension alone does not
// identify a type.
constexpr FileType kFileTypes[] = {
    {fourCharCode("AIFF"), "AIFF", "aiff", 32, true, true},
    {fourCharCode("caff"), "CAF", "caf", 32, false, false},
    {fourCharCode("flac"), "FLAC", "flac", 24, false, false, true},
    {fourCharCode("RF64"), "RF64", "wav", 32, false, false},
    {fourCharCode("WAVE"), "WAVE", "wav", 32, false, true},
};

const FileType* findType(uint32_t code) {
  const auto found = std::ranges::find(kFileTypes, code, &FileType::code);
  return found == std::end(kFileTypes) ? nullptr : found;
}

void checkFourGigabytes(const CEncoderSettings& settings, Errors& findings) {
  // Takes the duration after retiming, since that is what gets written. At 1,536,000 bit/s, which
  // is 192,000 bytes a second, the limit is passed after about 22,370 seconds, or a little over
  // six hours. Computing in double keeps the product from wrapping.
  const double seconds = settings.timeRemap_computedDuration().seconds();
  if (seconds * static_cast<double>(settings.bitsPerSecond()) / 8 > UINT32_MAX) {
    findings.push_back(finding(Finding::AudioFileTooLarge, "AudioFileTooLargeMsg"));
  }
}

// Prepares the stream before the base constructor receives it. Linear PCM is the only codec
// offered, with the big-endian samples that AIFF stores.
CSharedObjectRef<CAudioMediaEncoderSettings> makeAIFFStream() {
  auto stream = makeRef<CQTAudioMediaEncoderSettings>(std::vector{kCodecLinearPCM});
  stream->setSampleInfo({.isBigEndian = true});
  return stream;
}

}  // namespace

const CFieldTable& CAIFFEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

CAIFFEncoderSettings::CAIFFEncoderSettings() : CEncoderSettings(nullptr, makeAIFFStream()) {}

void CAIFFEncoderSettings::validateContainer(const CSourceDescription&, Errors& findings) const {
  checkFourGigabytes(*this, findings);
}

const CFieldTable& CCoreAudioMediaEncoderSettings::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CAudioMediaEncoderSettings>().field("fileType", &Self::fileType);
  return table;
}

bool CCoreAudioMediaEncoderSettings::isPCM() const {
  const FileType* type = findType(fileType);
  // An unknown type counts as PCM. codecType() depends on this, because it uses the looked-up type
  // without a null check when the sound is not PCM.
  return !type || !type->isCompressed;
}

std::vector<ustrel::LayoutTag> CCoreAudioMediaEncoderSettings::supportedLayouts() const {
  using namespace ustrel;
  if (!findType(fileType)) return {};
  return {kLayoutMono,
          kLayoutStereo,
          kLayout_L_R_C,
          kLayout_L_R_Ls_Rs,
          kLayout_L_R_C_Ls_Rs,
          kLayout_L_R_C_LFE_Ls_Rs,
          kLayout_L_R_C_LFE_Ls_Rs_Cs,
          kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs};
}

std::vector<int32_t> CCoreAudioMediaEncoderSettings::supportedSampleRates() const {
  if (!findType(fileType)) return {};
  return {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
}

std::vector<int32_t> CCoreAudioMediaEncoderSettings::supportedSampleSizes() const {
  const FileType* type = findType(fileType);
  std::vector<int32_t> sizes;
  // Whole bytes up to the type's limit: FLAC gives 8, 16 and 24. For an unknown type the loop ends
  // before its first pass, leaving the list empty.
  for (int32_t size = 8; type && size <= type->largestSampleSize; size += 8) sizes.push_back(size);
  return sizes;
}

std::string CCoreAudioMediaEncoderSettings::codecType() const {
  return isPCM() ? CAudioMediaEncoderSettings::codecType() : findType(fileType)->name;
}

uint64_t CCoreAudioMediaEncoderSettings::bitsPerSecond() const {
  const uint64_t uncompressed = CAudioMediaEncoderSettings::bitsPerSecond();
  // What lossless compression leaves of typical programme sound.
  return isPCM() ? uncompressed : uncompressed / 5 * 3;
}

const CFieldTable& CCoreAudioEncoderSettings::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CEncoderSettings>().field("quality", &Self::quality_);
  return table;
}

std::vector<uint32_t> CCoreAudioEncoderSettings::SupportedFileTypes() {
  std::vector<uint32_t> codes;
  for (const FileType& type : kFileTypes) codes.push_back(type.code);
  return codes;
}

CStringRef CCoreAudioEncoderSettings::NameOfFileType(uint32_t code) {
  const FileType* type = findType(code);
  return type ? CStringRef(type->name) : std::nullopt;
}

CCoreAudioEncoderSettings::CCoreAudioEncoderSettings()
    : CEncoderSettings(nullptr, makeRef<CCoreAudioMediaEncoderSettings>()) {}

CSharedObjectRef<CCoreAudioMediaEncoderSettings> CCoreAudioEncoderSettings::stream() const {
  return audio().as<CCoreAudioMediaEncoderSettings>();
}

void CCoreAudioEncoderSettings::setFileType(uint32_t code) {
  stream()->fileType = code;
  // Drops an extension set earlier, so that the new type's default applies. This and the code take
  // effect even for an unknown type, while the sound is then left alone.
  setFilenameExtension(std::nullopt);
  const FileType* type = findType(code);
  if (!type) return;
  ustrel::CAudioSampleInfo info = stream()->sampleInfo();
  // Only size, byte order and number format need fitting, as all types in the table share the same
  // layouts and sample rates. A smaller size is not raised again when a roomier type is chosen
  // later.
  info.sampleSize = std::min(info.sampleSize, type->largestSampleSize);
  info.isBigEndian = type->isBigEndian;
  // Must follow the size limit: 32-bit floating point moved to FLAC becomes 24 bits first and
  // therefore integer.
  info.isFloatingPoint = info.isFloatingPoint && info.sampleSize == 32;
  stream()->setSampleInfo(info);
}

std::vector<int32_t> CCoreAudioEncoderSettings::copyAvailableQualityLevels() const {
  // Without compression there is no effort to choose, so the list is empty, as it is for an
  // unknown type.
  if (stream()->isPCM()) return {};
  return {0, 32, 64, 96, 127};
}

CStringRef CCoreAudioEncoderSettings::defaultExtension() const {
  const FileType* type = findType(fileType());
  return type ? CStringRef(type->extension) : std::nullopt;
}

void CCoreAudioEncoderSettings::validateContainer(const CSourceDescription&,
                                                  Errors& findings) const {
  const FileType* type = findType(fileType());
  if (!type) {
    findings.push_back(finding(Finding::UnknownAudioFileType, "UnknownAudioFileTypeMsg"));
  } else if (type->endsAtFourGigabytes) {
    checkFourGigabytes(*this, findings);
  }
}

}  // namespace tramo
