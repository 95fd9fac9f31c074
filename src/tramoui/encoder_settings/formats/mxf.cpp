/*
 * Connects the MXF container, video and audio settings to their engine objects. Most values are
 * read from and written to the engine, but the menu index, the state of the drop-frame control and
 * the codec name given to the audio are kept in the objects themselves. Choosing a start time code
 * by index ends in setStartTimeCode(), so both ways of setting it share one path. The audio stream
 * learns the video's codec through setCodecForAudio(), and its layouts, sample sizes and packaging
 * are declared dependent on that name.
 */
#include <tramoui/encoder_settings/formats/mxf.h>
#include <tramoui/engine/tramo/encoders/formats/mxf.h>

namespace tramoui {

using namespace platform;

using Stream = KRMXFVideoMediaEncoderSettings;
using AudioStream = KRMXFAudioMediaEncoderSettings;
using Video = tramo::CMXFVideoMediaEncoderSettings;
using Audio = tramo::CMXFAudioMediaEncoderSettings;

const Class& KRMXFEncoderSettings::classInfo() {
  static const Class info = describe<Self, KRMasteringEncoderSettings>("KRMXFEncoderSettings");
  return info;
}

void KRMXFEncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(AudioStream::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
}

// startTimeCodeAutovalueHidden lists both the index and the text, because the time code can be set
// through either. automaticStartTimeCode has no setter and is reported again when the frame rate
// changes.
const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRMasteringVideoMediaEncoderSettings>("KRMXFVideoMediaEncoderSettings")
          .property("startTimeCode", &Self::startTimeCode, &Self::setStartTimeCode)
          .property("startTimeCodeList", &Self::startTimeCodeList)
          .property("selectedStartTimeCode", &Self::selectedStartTimeCode,
                    &Self::setSelectedStartTimeCode)
          .property("automaticStartTimeCode", &Self::automaticStartTimeCode)
          .property("startTimeCodeAutovalueHidden", &Self::startTimeCodeAutovalueHidden)
          .property("dropframeList", &Self::dropframeList)
          .property("dropFrameNumber", &Self::dropFrameNumber, &Self::setDropFrameNumber)
          .property("dropFrameEnabled", &Self::dropFrameEnabled, &Self::setDropFrameEnabled)
          .property("dropFrameHidden", &Self::dropFrameHidden, &Self::setDropFrameHidden)
          .affectedOnlyBy("fieldDominance", {"codec", "frameRate"})
          .affectedBy("automaticStartTimeCode", {"frameRate"})
          .affectedBy("startTimeCodeAutovalueHidden", {"selectedStartTimeCode", "startTimeCode"})
          .affectedBy("isDropFrame", {"startTimeCode", "dropFrameNumber"});
  return info;
}

// Starts from a new engine object instead of wrapping one that the caller has. The indexes are
// assigned directly, without change notices, as nothing can observe the stream before it is
// returned.
std::shared_ptr<Stream> Stream::init() {
  auto stream = initWithMediaEncoderSettingsRef(ustrel::makeRef<Video>());
  stream->selectedCodec_ = 0;
  stream->selectedStartTimeCode_ = 0;
  return stream;
}

CSharedObjectRef<Video> Stream::MXFVideoMediaEncoderSettingsRef() const {
  return engineRef<Video>();
}

bool Stream::fieldDominanceMenuItemSaSEnabled() const {
  return read(false, [](const Video& video) { return video.allowsFieldOrder(FieldOrder::Source); });
}

std::string Stream::startTimeCode() const {
  return stored<Video>(&Video::startTimeCode);
}

void Stream::setStartTimeCode(const std::string& text) {
  // Empty text and the present value are dropped before store(). The text is not checked as a time
  // code here.
  if (text.empty() || text == startTimeCode()) return;
  store<Video>("startTimeCode", &Video::startTimeCode, text);
}

Strings Stream::startTimeCodeList() const {
  return read({}, [](const Video& video) { return video.startTimeCodeChoices(); });
}

void Stream::setSelectedStartTimeCode(std::optional<int64_t> index) {
  const Strings choices = startTimeCodeList();
  // With three choices, indexes 0 to 2 pass; -1, 3 and an empty optional leave both the index and
  // the time code as they were. The list is fetched once, so the index is checked against the same
  // list that it is used on.
  if (!index || *index < 0 || *index >= std::ssize(choices)) return;
  // Stays open until the function returns, so the change of index is not finished before the time
  // code has been set too.
  const auto change = changing("selectedStartTimeCode");
  selectedStartTimeCode_ = index;
  // Does nothing if the choice is already the time code, but the index has been recorded by then.
  setStartTimeCode(choices[*index]);
}

std::string Stream::automaticStartTimeCode() const {
  return read({}, [](const Video& video) { return video.automaticStartTimeCode().toString(); });
}

bool Stream::startTimeCodeAutovalueHidden() const {
  // The automatic value is shown just when there is a job and the time code is set to automatic.
  return !hasJob() || startTimeCode() != Video::kAutomaticTimeCode;
}

Strings Stream::dropframeList() const {
  return read({}, [](const Video& video) { return video.dropFrameChoices(); });
}

int32_t Stream::dropFrameNumber() const {
  return read(0, [](const Video& video) { return video.isDropFrame() ? 1 : 0; });
}

void Stream::setDropFrameNumber(int32_t number) {
  // Lets through just the opposite of the present state: at 0 the test is against 1 - 0 = 1, at 1
  // against 0. A repeated value or one such as 2 is ignored, so no change is reported for it.
  if (number != 1 - dropFrameNumber()) return;
  edit("dropFrameNumber", [&](Video& video) { video.setDropFrame(number != 0); });
}

// packagingStr is computed from packaging and has to follow it. The supported sample sizes depend
// on both the codec name and the channel layout, hence their two entries.
const Class& AudioStream::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRMXFAudioMediaEncoderSettings")
          .property("audioLayoutIsEnabled", &Self::audioLayoutIsEnabled)
          .property("packaging", &Self::packaging, &Self::setPackaging)
          .property("availablePackaging", &Self::availablePackaging)
          .property("codecForAudio", &Self::codecForAudio, &Self::setCodecForAudio)
          .affectedBy("packagingStr", {"packaging"})
          .affectedBy({"packaging", "availablePackaging", "channelLayout", "sampleSize",
                       "supportedChannelLayouts", "supportedSampleSizes"},
                      {"codecForAudio"})
          .affectedBy("supportedSampleSizes", {"channelLayout"});
  return info;
}

CSharedObjectRef<Audio> AudioStream::MXFAudioMediaEncoderSettingsRef() const {
  return engineRef<Audio>();
}

KRAudioChannelLayout::List AudioStream::supportedChannelLayouts() const {
  return read({}, [](const Audio& audio) {
    return KRAudioChannelLayout::layoutsWithLayoutTags(audio.supportedLayouts());
  });
}

std::vector<int32_t> AudioStream::supportedSampleRates() const {
  return stored(&Audio::supportedSampleRates);
}

std::vector<int32_t> AudioStream::supportedSampleSizes() const {
  return stored(&Audio::supportedSampleSizes);
}

void AudioStream::setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout) {
  // The null test must come first, since the comparison dereferences layout. An equal layout
  // returns here and so leaves the present sample size alone.
  if (!layout || layout->isEqualToAudioChannelLayout(*channelLayout())) return;
  // The layout is stored before the sample size is set, because the supported sizes depend on the
  // layout.
  KRAudioMediaEncoderSettings::setChannelLayout(layout);
  edit([&](Audio& audio) {
    // The engine picks the size from the number of channels in the layout's tag; a stereo tag asks
    // for the size that goes with 2.
    setSampleSize(audio.sampleSizeForChannelCount(ustrel::channelCount(layout->layoutTag())));
  });
}

bool AudioStream::audioLayoutIsEnabled() const {
  return read(false,
              [](const Audio& audio) { return audio.isEnabled && !audio.automaticChannelLayout; });
}

MXFPackaging AudioStream::packaging() const {
  return stored(&Audio::packaging);
}

void AudioStream::setPackaging(MXFPackaging packaging) {
  // Opened before the comparison, so the change is announced even for the present value, though
  // the engine is then not edited.
  const auto change = changing("packaging");
  if (packaging != this->packaging()) edit([&](Audio& audio) { audio.packaging = packaging; });
}

MXFPackaging AudioStream::availablePackaging() const {
  return stored(&Audio::availablePackaging);
}

std::string AudioStream::packagingStr() const {
  switch (packaging()) {
    case MXFPackaging::MonoTracks: return localizedString("MonoTracks");
    case MXFPackaging::Multitrack: return localizedString("Multitrack");
    // Covers each packaging value without a name of its own; this text is not localized.
    default: return "--";
  }
}

void AudioStream::setCodecForAudio(const std::optional<std::string>& name) {
  // As in setPackaging(), the announcement comes before the test for an equal name.
  const auto change = changing("codecForAudio");
  if (name == codecForAudio_) return;
  // Kept here because the getter returns this copy and does not ask the engine.
  codecForAudio_ = name;
  // Uses write() where the other setters use edit(): the container is not to be told of this
  // change.
  write([&](Audio& audio) { audio.setVideoCodec(name.value_or("")); });
}

}  // namespace tramoui
