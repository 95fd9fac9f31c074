/*
 * Exposes the engine's IMF settings: a container that can refer to existing material, a video
 * stream with start time code handling, and an audio stream with MCA labels. Most getters read the
 * engine object on each call, and bit rates are worked out there, so their setters store nothing.
 * The start time code is one text field from which several other properties are derived. Audio
 * labels pass through setLabel, which remembers what was last set under each key so that repeats
 * can be skipped.
 */
#include <tramoui/delivery/multichannel_audio.h>
#include <tramoui/encoder_settings/formats/imf.h>
#include <tramoui/engine/tramo/encoders/formats/imf.h>

namespace tramoui {

using namespace platform;

namespace {

using Container = KRIMFEncoderSettings;
using Stream = KRIMFVideoMediaEncoderSettings;
using AudioStream = KRIMFAudioMediaEncoderSettings;
using Label = AudioStream::Label;
using IMF = tramo::CIMFEncoderSettings;
using Video = tramo::CIMFVideoMediaEncoderSettings;
using Audio = tramo::CIMFAudioMediaEncoderSettings;

Dictionary kindEntry(std::string_view code, std::string_view titleKey) {
  // The code stays as it is for storage and lookup, and only the title is localized.
  return {{"key", code}, {"title", localizedString(titleKey)}};
}

std::vector<Dictionary> kindEntries(std::span<const std::string_view> codes,
                                    std::string_view titlePrefix) {
  std::vector<Dictionary> entries;
  for (const auto code : codes) {
    // The title's key is the prefix followed by the code: a code "abc" with the prefix
    // "MCAAudioElementKind_" looks up "MCAAudioElementKind_abc". A code added to one of the lists
    // thus needs a matching localized string.
    entries.push_back(kindEntry(code, std::string(titlePrefix).append(code)));
  }
  return entries;
}

}  // namespace

const Class& Container::classInfo() {
  static const Class info =
      describe<Self, KRMasteringEncoderSettings>("KRIMFEncoderSettings")
          .property("isReference", &Self::isReference, &Self::setIsReference)
          .property("useByReference", &Self::useByReference, &Self::setUseByReference)
          .property("CPLURL", &Self::getCPLURL, &Self::setCPLURL)
          .setter("trackId", &Self::setTrackId)
          .affectedBy("useByReference", {"isReference"});
  return info;
}

void Container::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(AudioStream::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
}

bool Container::isReference() const {
  return stored(&IMF::isReference, false);
}

void Container::setIsReference(bool isReference) {
  // One edit sets both flags, so switching isReference overwrites an earlier choice of
  // useByReference. The reverse does not hold: after setIsReference(true),
  // setUseByReference(false) leaves isReference true.
  edit("isReference", [&](IMF& imf) { imf.isReference = imf.useByReference = isReference; });
}

bool Container::useByReference() const {
  return stored(&IMF::useByReference, false);
}

void Container::setUseByReference(bool uses) {
  store("useByReference", &IMF::useByReference, uses);
}

void Container::setTrackId(const std::optional<std::string>& identifier) {
  store("trackId", &IMF::trackId, identifier);
}

std::optional<URL> Container::getCPLURL() const {
  // The engine keeps a plain path while hosts deal in file URLs; the setter makes the opposite
  // conversion.
  const auto path = stored(&IMF::compositionPlaylistPath, std::nullopt);
  return path ? std::optional(URL::fileURL(*path)) : std::nullopt;
}

void Container::setCPLURL(const std::optional<URL>& url) {
  // A missing URL and one that tests false both clear the stored path.
  store("CPLURL", &IMF::compositionPlaylistPath,
        url && *url ? std::optional(url->path()) : std::nullopt);
}

const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRMasteringVideoMediaEncoderSettings>("KRIMFVideoMediaEncoderSettings")
          .property("bitsPerSecond", &Self::bitsPerSecond, &Self::setBitsPerSecond)
          .property("isStartTimeCodeAutomatic", &Self::isStartTimeCodeAutomatic)
          .property("isStartTimeCodeNone", &Self::isStartTimeCodeNone)
          .property("mainJobStartTimecodeFrame", &Self::mainJobStartTimecodeFrame)
          .property("mainJobTimeCodeIsDropFrame", &Self::mainJobTimeCodeIsDropFrame)
          .property("startTimeCodeStr", &Self::getStartTimeCodeStr, &Self::setStartTimeCodeStr)
          .property("autovalueStartTimeCode", &Self::getAutovalueStartTimeCode)
          .property("sourceDropFrame", &Self::getSourceDropFrame)
          .setter("isDropFrame", &Self::setDropsFrames)
          .affectedOnlyBy("fieldDominance", {"codec", "framerate"})
          .affectedBy({"isStartTimeCodeAutomatic", "isStartTimeCodeNone", "isDropFrame",
                       "mainJobStartTimecodeFrame", "mainJobTimeCodeIsDropFrame"},
                      {"startTimeCodeStr"})
          .affectedBy({"mainJobStartTimecodeFrame", "mainJobTimeCodeIsDropFrame"}, {"isDropFrame"})
          .affectedBy({"isDropFrame", "mainJobStartTimecodeFrame", "autovalueStartTimeCode"},
                      {"frameRate"})
          .affectedBy("bitsPerSecond", {"codec", "videoDimensions", "frameRate"});
  return info;
}

std::shared_ptr<Stream> Stream::init() {
  auto stream = initWithMediaEncoderSettingsRef(ustrel::makeRef<Video>());
  // Set after the wrapper has been made, so it replaces whatever value the initializer left.
  stream->selectedCodec_ = 0;
  return stream;
}

CSharedObjectRef<Video> Stream::IMFVideoMediaEncoderSettingsRef() const {
  return engineRef<Video>();
}

int64_t Stream::bitsPerSecond() const {
  // A rate too large for int64_t is held at the limit instead of wrapping round.
  return read(0, [](const Video& video) { return saturate<int64_t>(video.bitsPerSecond()); });
}

void Stream::setBitsPerSecond(int64_t) {
  // The value is ignored, since the rate follows from codec, size and frame rate. Only a change on
  // the key is opened and closed.
  const auto change = changing("bitsPerSecond");
}

std::string Stream::getStartTimeCodeStr() const {
  return stored<Video>(&Video::startTimeCode);
}

void Stream::setStartTimeCodeStr(const std::string& text) {
  const auto change = changing("startTimeCodeStr");
  // The text is stored as given, without parsing. It may be one of the two marker texts that the
  // engine defines for automatic and none, or a time code.
  write([&](Video& video) { video.startTimeCode = text; });
}

std::string Stream::getAutovalueStartTimeCode() const {
  return read({}, [](const Video& video) { return video.automaticStartTimeCode().toString(); });
}

bool Stream::isStartTimeCodeAutomatic() const {
  // There is no separate flag: the mode is recognized by comparing the stored text with the
  // marker. An explicit time code makes both this and isStartTimeCodeNone false.
  return getStartTimeCodeStr() == Video::kAutomaticTimeCode;
}

bool Stream::isStartTimeCodeNone() const {
  return getStartTimeCodeStr() == Video::kNoTimeCode;
}

int64_t Stream::mainJobStartTimecodeFrame() const {
  return read(0, [](const Video& video) {
    // When no start time code can be resolved, the frame number is that of a default-constructed
    // time code.
    return video.resolvedStartTimeCode().value_or(ustrel::CTimeCode()).frameNumber();
  });
}

bool Stream::getIsDropFrame() const {
  return stored<Video>(&Video::isDropFrame, false);
}

bool Stream::getSourceDropFrame() const {
  return stored<Video>(&Video::isSourceDropFrame, false);
}

void Stream::setDropsFrames(bool dropsFrames) {
  const auto change = changing("isDropFrame");
  // This goes through the engine's own setter, while getIsDropFrame reads the field directly.
  write([&](Video& video) { video.setDropFrame(dropsFrames); });
}

const Class& AudioStream::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRIMFAudioMediaEncoderSettings")
          .property("bitsPerSecond", &Self::bitsPerSecond, &Self::setBitsPerSecond)
          .property("audioJobDisabled", &Self::audioJobDisabled, &Self::setAudioJobDisabled)
          .affectedBy("bitsPerSecond", {"channelLayout", "sampleRate", "sampleSize"})
          .property("supportedMCAContentKinds", &Self::supportedMCAContentKinds)
          .property("supportedMCAElementKinds", &Self::supportedMCAElementKinds)
          .property("mcaTitle", &Self::mcaTitle, &Self::setMcaTitle)
          .property("mcaTitleVersion", &Self::mcaTitleVersion, &Self::setMcaTitleVersion)
          .property("mcaElementKind", &Self::mcaElementKind, &Self::setMcaElementKind)
          .property("mcaContentKind", &Self::mcaContentKind, &Self::setMcaContentKind)
          .property("mcaContentKindSelectedObject", &Self::mcaContentKindSelectedObject,
                    &Self::setMcaContentKindSelectedObject);
  return info;
}

CSharedObjectRef<Audio> AudioStream::IMFAudioMediaEncoderSettingsRef() const {
  return engineRef<Audio>();
}

KRAudioChannelLayout::List AudioStream::supportedChannelLayouts() const {
  return read({}, [](const Audio& audio) {
    // The engine supplies layout tags, which are turned into layout objects on each call.
    return KRAudioChannelLayout::layoutsWithLayoutTags(audio.supportedLayouts());
  });
}

void AudioStream::setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout) {
  // Null and a layout equal to the current one are dropped here, so the base setter runs only for
  // a real difference.
  if (layout && !layout->isEqualToAudioChannelLayout(*channelLayout())) {
    KRAudioMediaEncoderSettings::setChannelLayout(layout);
  }
}

int64_t AudioStream::bitsPerSecond() const {
  return read(0, [](const Audio& audio) { return saturate<int64_t>(audio.bitsPerSecond()); });
}

void AudioStream::setBitsPerSecond(int64_t) {
  const auto change = changing("bitsPerSecond");
}

bool AudioStream::audioJobDisabled() const {
  return stored(&Audio::isAudioJobDisabled, false);
}

void AudioStream::setAudioJobDisabled(bool isDisabled) {
  const auto change = changing("audioJobDisabled");
  write([&](Audio& audio) { audio.isAudioJobDisabled = isDisabled; });
}

const std::vector<Dictionary>& AudioStream::supportedMCAContentKinds() const {
  // Built on the first call and then shared, so the titles keep the language in force at that
  // moment.
  static const std::vector<Dictionary> kinds = [] {
    auto entries = kindEntries(kMCAAudioContentKinds, "MCAAudioContentKind_");
    // The custom entry comes last and is added by hand because its title key is fixed and not
    // formed from its code. Its code is also what mcaContentKindSelectedObject returns for a kind
    // that is not regular.
    entries.push_back(kindEntry(kMCAAudioContentKind_CustomPreFix, "MCAAudioContentKind_Custom"));
    return entries;
  }();
  return kinds;
}

const std::vector<Dictionary>& AudioStream::supportedMCAElementKinds() const {
  static const std::vector<Dictionary> kinds =
      kindEntries(kMCAAudioElementKinds, "MCAAudioElementKind_");
  return kinds;
}

void AudioStream::setLabel(std::string_view key, Label Audio::*field, const Label& text) {
  const auto change = changing(key);
  // The first use of a key creates an empty entry. The comparison is with the text last set
  // through this method, not with the engine's field, which mcaContentKindSelectedObject also
  // writes.
  Label& last = labelsLastSet_[key];
  // Only a present text can be skipped. Setting "A" twice writes once; setting nullopt always
  // writes and also clears the memory, so a following "A" is written again.
  if (text && text == last) return;
  last = text;
  write([&](Audio& audio) { audio.*field = text; });
}

Label AudioStream::mcaTitle() const {
  return stored(&Audio::mcaTitle);
}

void AudioStream::setMcaTitle(const Label& title) {
  setLabel("mcaTitle", &Audio::mcaTitle, title);
}

Label AudioStream::mcaTitleVersion() const {
  return stored(&Audio::mcaTitleVersion);
}

void AudioStream::setMcaTitleVersion(const Label& version) {
  setLabel("mcaTitleVersion", &Audio::mcaTitleVersion, version);
}

Label AudioStream::mcaElementKind() const {
  return stored(&Audio::mcaElementKind);
}

void AudioStream::setMcaElementKind(const Label& kind) {
  setLabel("mcaElementKind", &Audio::mcaElementKind, kind);
}

Label AudioStream::mcaContentKind() const {
  return stored(&Audio::mcaContentKind);
}

void AudioStream::setMcaContentKind(const Label& kind) {
  setLabel("mcaContentKind", &Audio::mcaContentKind, kind);
}

std::string AudioStream::mcaContentKindSelectedObject() const {
  const Label kind = mcaContentKind();
  // Only the kind matters for this check, so the other arguments are left empty.
  if (KRIMFBestPracticeMCA::initWithMCAAudioElementKind({}, kind, {}, {})
          ->isMCAContentKindConformToRegular()) {
    return *kind;
  }
  std::string custom;
  // A missing kind is formatted as empty text.
  KRMCAContentKindFormatter().getObjectValue(custom, kind.value_or(""));
  // Reading this property can alter the engine: the formatted custom text replaces the stored
  // kind. The write bypasses setLabel, so labelsLastSet_ keeps its earlier text.
  write([&](Audio& audio) { audio.mcaContentKind = custom; });
  // The caller gets the code of the custom entry, not the text itself, so that a list of
  // supportedMCAContentKinds can select that row. The text is available from mcaContentKind.
  return kMCAAudioContentKind_CustomPreFix;
}

void AudioStream::setMcaContentKindSelectedObject(const Label& kind) {
  const auto change = changing("mcaContentKindSelectedObject");
  // setMcaContentKind opens its own change on mcaContentKind inside this one, so both keys are
  // covered.
  setMcaContentKind(kind);
}

}  // namespace tramoui
