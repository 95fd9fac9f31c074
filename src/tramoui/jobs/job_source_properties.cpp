/*
 * Answers how a source presents itself: its name, picture size, frame rate and color spaces. Sizes
 * and source colors are read from the media, with 0 or null as the fallback. Color choices are not
 * kept in the job but written into the source URL, so the color setters edit a local URL and pass
 * it to setVariantOfSource. That keeps a chained job chained while the source is opened again
 * under the changed URL.
 */
#include <algorithm>

#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;
using dulvar::FileSupport;

// Opens the document to learn its name. An empty name is replaced by a fixed text that is not
// localized.
std::string documentName(const CURL& url) {
  const std::string name = CMediaExtended::New(url)->facts().displayName;
  return name.empty() ? "ERROR GETTING ANIVO DISPLAY NAME" : name;
}

KRColorSpace::Ref colorSpace(const ustrel::ColorInfo& color, KRColorSpaceType type) {
  return KRColorSpace::initWithPrimaries(color.primaries, color.transfer, color.matrix, type);
}

KRColorSpace::Ref colorSpace(const CMedia::ColorDescription& description) {
  return colorSpace(description.color, KRColorSpaceTypeFromType(underlying(description.type)));
}

// Two spaces are compared by content. If either is null the references themselves are compared, so
// null equals null and differs from any real space.
bool areEqual(const KRColorSpace::Ref& a, const KRColorSpace::Ref& b) {
  return a && b ? a->isEqualToColorSpace(*b) : a == b;
}

}  // namespace

// The setter of sourceColorSpace opens no change of its own and relies on the entry that ties it
// to sourceURL, which replaceSource announces. The entry for workingColorSpace is absent because
// its setter announces the key itself.
void TramoJob::describeSourceProperties(ClassBuilder<TramoJob>& table) {
  table.property("displayName", &Self::displayName)
      .property("encodedWidth", &Self::encodedWidth)
      .property("encodedHeight", &Self::encodedHeight)
      .property("displayWidth", &Self::displayWidth)
      .property("displayHeight", &Self::displayHeight)
      .property("sourceFrameRate", &Self::sourceFrameRate, &Self::setSourceFrameRate)
      .property("sourceRawColorSpace", &Self::sourceRawColorSpace)
      .property("sourceColorSpace", &Self::sourceColorSpace, &Self::setSourceColorSpace)
      .property("workingColorSpace", &Self::workingColorSpace, &Self::setWorkingColorSpace)
      .property("supportedColorSpaces", &Self::supportedColorSpaces)
      .affectedBy("displayName", {"sourceURL", "jobIsReference"})
      .affectedBy({"encodedWidth", "encodedHeight", "displayWidth", "displayHeight"}, {"sourceURL"})
      .affectedBy({"sourceRawColorSpace", "sourceColorSpace", "supportedColorSpaces"},
                  {"sourceURL", "validationErrors"});
}

std::optional<std::string> TramoJob::displayName() const {
  const auto name = [this]() -> std::optional<std::string> {
    const CURL url = jobRef()->sourceURL;
    switch (CVideoUtilities::getFileMediaType(url)) {
      case MediaKind::None: return std::nullopt;
      case MediaKind::Empty: return localizedString("NoSourceMedia");
      case MediaKind::AnivoDocument: return documentName(url);
      case MediaKind::ServedItem: return CVideoUtilities::PalloxURLDisplayName(url);
      // Names the movie beneath the track edits, so the user sees the file's own name rather than
      // that of the edited movie.
      case MediaKind::MutableTrackMovie:
        return FileSupport::displayNameForPath(
            CMedia::UnderlyingMovieURLForMutableTrackQTMovie(url).path());
      case MediaKind::SurroundGroup:
      case MediaKind::ImageSequence: return CVideoUtilities::MetaFileURLDisplayName(url);
      default:
        const std::string file = FileSupport::displayNameForPath(url.path());
        if (!isJobIsReference()) return file;
        // For a reference job clip.mov loses its extension and becomes clip, followed by the
        // localized word in parentheses.
        return formatString("%@ (%@)", replaceAll(file, ".mov", ""), localizedString("Reference"));
    }
  };
  return guarded(this, localizedString("InvalidURL"), name);
}

int64_t TramoJob::encodedWidth() const {
  return readMedia(*this, 0, [](const CMedia& media) { return media.width(); });
}

int64_t TramoJob::encodedHeight() const {
  return readMedia(*this, 0, [](const CMedia& media) { return media.height(); });
}

int64_t TramoJob::displayWidth() const {
  return readMedia(*this, 0, [](const CMedia& media) { return media.displayWidth(); });
}

// Taken from the in point and not from the media, so it is the rate in which the job's range is
// counted. The fallback is 0/1.
CTimeCode::CRate TramoJob::sourceFrameRate() const {
  return read(CTimeCode::CRate(0, 1), [](const CJob& job) { return job.inPoint().rate(); });
}

void TramoJob::setSourceFrameRate(CTimeCode::CRate rate) {
  const auto change = changing("sourceFrameRate");
  if (isSourceImageSequence() && rate != sourceFrameRate()) {
    setInFrameOutFrame(inFrame(), outFrame());
  }
}

// The color that the media itself declares, whereas sourceColorSpace gives the effective one. Both
// are null for media without video.
KRColorSpace::Ref TramoJob::sourceRawColorSpace() const {
  return readMedia(*this, nullptr, [](const CMedia& media) {
    return media.hasVideo() ? colorSpace(media.rawColor()) : nullptr;
  });
}

KRColorSpace::Ref TramoJob::sourceColorSpace() const {
  return readMedia(*this, nullptr, [](const CMedia& media) {
    return media.hasVideo() ? colorSpace(media.effectiveColor()) : nullptr;
  });
}

void TramoJob::setSourceColorSpace(const KRColorSpace::Ref& space) {
  CURL url = engineURL(*this);
  if (!url || areEqual(space, sourceColorSpace())) return;
  // Asking for the media's own color, or for null, is no override. With a raw space of Rec. 709,
  // choosing Rec. 709 passes a default ColorInfo and choosing Rec. 2020 passes that space's
  // values.
  const bool overrides = space && !areEqual(space, sourceRawColorSpace());
  CVideoUtilities::SetMediaURLColorspace(url, overrides ? space->colorInfo() : ustrel::ColorInfo());
  // The job's URL must still be the old one at this point, because setSourceWithURL opens the
  // source again only if the two URLs differ.
  setVariantOfSource(url);
}

// Null unless the URL carries a working space and the job has video.
KRColorSpace::Ref TramoJob::workingColorSpace() const {
  const auto color = CVideoUtilities::GetMediaURLWorkingColorspace(engineURL(*this));
  return color && hasVideo() ? colorSpace(*color, KRColorSpaceType::Plain) : nullptr;
}

void TramoJob::setWorkingColorSpace(const KRColorSpace::Ref& space) {
  const auto change = changing("workingColorSpace");
  CURL url = engineURL(*this);
  if (!url || areEqual(space, workingColorSpace())) return;
  CVideoUtilities::SetMediaURLWorkingColorspace(
      url, space ? space->colorInfo() : ustrel::ColorInfo{0, 0, 0});
  setVariantOfSource(url);
}

KRColorSpace::List TramoJob::supportedColorSpaces() const {
  KRColorSpace::List spaces{
      KRColorSpace::ITUR601NTSCColorSpace(), KRColorSpace::ITUR601PALColorSpace(),
      KRColorSpace::ITUR709ColorSpace(),     KRColorSpace::ITUR2020ColorSpace(),
      KRColorSpace::ITUR2020PQColorSpace(),  KRColorSpace::ITUR2020HLGColorSpace(),
      KRColorSpace::P3D65PQColorSpace(),     KRColorSpace::SRGBColorSpace()};
  // The list offers eight standard spaces. A raw space equal to one of them takes its place, so
  // the list stays at eight and holds the source's own object; a different one is appended as the
  // ninth.
  if (const auto raw = sourceRawColorSpace()) {
    const auto same =
        std::ranges::find_if(spaces, [&](auto& space) { return areEqual(space, raw); });
    (same == spaces.end() ? spaces.emplace_back() : *same) = raw;
  }
  return spaces;
}

}  // namespace tramoui
