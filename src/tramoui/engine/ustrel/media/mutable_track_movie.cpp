/*
 * Keeps movies whose tracks can be changed: an XML descriptor names an underlying movie,
 * additional files for each side and the edits made to single tracks. Changes go through
 * `Descriptor::edit`, which rewrites the whole descriptor. Opening goes the other way: the
 * underlying file's facts are copied, the additional files' tracks are appended and the edits are
 * applied on top. An edit finds its track by file and by place within that file, so `editOf` has
 * to translate a place in the composed list back into this pair.
 */
#include <algorithm>
#include <span>

#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/media/internal/composite_media.h>
#include <tramoui/engine/ustrel/media/internal/probe.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/platform/files.h>

namespace ustrel::CVideoUtilities {
namespace {

// What was changed about a track, which is known by its file and its place in that.
struct TrackEdit {
  static const CFieldTable& fields() {
    static const CFieldTable table = fieldsOf<TrackEdit>("track")
                                         .field("file", &TrackEdit::file)
                                         .field("index", &TrackEdit::index)
                                         .field("enabled", &TrackEdit::isEnabled)
                                         .field("purpose", &TrackEdit::purpose)
                                         .field("locale", &TrackEdit::localeID)
                                         .field("layout", &TrackEdit::layout);
    return table;
  }

  CURL file;  // Empty for the underlying movie.
  // Counted among the tracks of the same kind in `file`, not in the composed movie. Adding or
  // removing another file therefore does not shift it.
  uint64_t index = 0;
  bool isEnabled = true;
  trackPurpose purpose = trackPurpose::General;
  // This and the layout are filled in for audio tracks only.
  std::optional<std::string> localeID;
  std::optional<LayoutTag> layout;
};

// The video or the audio side of a movie.
struct Tracks {
  static const CFieldTable& fields() {
    static const CFieldTable table =
        fieldsOf<Tracks>("tracks").field("file", &Tracks::files).field("track", &Tracks::edits);
    return table;
  }

  // Any index past the end appends exactly one place: with 2 files, index 7 sets the third.
  void setFile(size_t index, const CURL& file) {
    (index < files.size() ? files[index] : files.emplace_back()) = file;
    dropStaleEdits();
  }

  void removeFile(size_t index) {
    if (index >= files.size()) throw CException("the movie has no such additional file");
    // Later files move down by one place, which does not disturb the edits, as they name their
    // file by URL.
    files.erase(files.begin() + static_cast<ptrdiff_t>(index));
    dropStaleEdits();
  }

  // Replaces an earlier edit of the same track, so that a track has at most one.
  void store(TrackEdit edit) {
    std::erase_if(edits, [&](const TrackEdit& other) {
      return other.file == edit.file && other.index == edit.index;
    });
    edits.push_back(std::move(edit));
  }

  // An edit goes once no place names its file any more; a file listed twice keeps its edits until
  // both are gone. Edits of the underlying movie have an empty file and stay.
  void dropStaleEdits() {
    std::erase_if(edits, [this](const TrackEdit& edit) {
      return edit.file && std::ranges::count(files, edit.file) == 0;
    });
  }

  std::vector<CURL> files;
  std::vector<TrackEdit> edits;
};

class Descriptor : public IXMLObject {
  TRAMO_XML_OBJECT(Descriptor)

 public:
  static CSharedObjectRef<Descriptor> read(const CURL& movie) {
    // Checked before reading, so that a plain media file is never parsed as a descriptor.
    if (getFileMediaType(movie) != MediaKind::MutableTrackMovie) {
      throw CException(movie.description() + " is no movie with mutable tracks",
                       CException::Type::NotAllowed);
    }
    platform::Error error;
    const auto document = platform::readFile(movie.path(), &error);
    if (!document) throw CException(error, CException::Type::File);
    return newFromXMLString<Descriptor>(*document);
  }

  // Reads, changes and writes back.
  template <class Change>
  static void edit(const CURL& movie, const Change& change) {
    const auto descriptor = read(movie);
    // If `change` throws, as `removeFile` does for a bad index, nothing has been written yet.
    change(*descriptor);
    probing::writeDescriptor(movie.path(), descriptor->toXMLString());
  }

  CURL writeNew(const std::string& path, const CURL& queryOf) const {
    probing::writeDescriptor(path, toXMLString());
    // The path gets the form of URL by which `read` knows such a movie; the query comes from the
    // other URL.
    auto parts = platform::URL::withPath(kMutableTrackQTMovieURL, path).components();
    parts.query = queryOf.query();
    return platform::URL(parts);
  }

  CURL underlying;
  Tracks video;
  Tracks audio;
};

const CFieldTable& Descriptor::fields() {
  static const CFieldTable table = fieldsOf<Self>("mutableTrackMovie")
                                       .field("underlying", &Self::underlying)
                                       .field("video", &Self::video)
                                       .field("audio", &Self::audio);
  return table;
}

void applyEdit(const TrackEdit& edit, CTrackFacts& track) {
  track.isEnabled = edit.isEnabled;
  track.purpose = edit.purpose;
}

void applyEdit(const TrackEdit& edit, CAudioFacts& track) {
  // Without the cast this overload would call itself for ever.
  applyEdit(edit, static_cast<CTrackFacts&>(track));
  // An edit without a language keeps the file's own.
  track.localeID = edit.localeID.value_or(track.localeID);
  // A label cannot change how many channels there are.
  LayoutTag& layout = track.sampleInfo.layout;
  // A 5.1 layout stored for a track that is now stereo has 6 channels against 2 and is ignored.
  if (edit.layout && channelCount(*edit.layout) == channelCount(layout)) layout = *edit.layout;
}

template <class Facts>
std::vector<Facts> edited(std::vector<Facts> tracks, const CURL& file, const Tracks& side) {
  // Remembers where each track came from, which `editOf` needs later. It is empty for the
  // underlying movie.
  for (Facts& track : tracks) track.backingFile = file;
  for (const TrackEdit& edit : side.edits) {
    // The file may have been replaced by one with fewer tracks; an edit beyond its last track then
    // has no effect.
    if (edit.file == file && edit.index < tracks.size()) applyEdit(edit, tracks[edit.index]);
  }
  return tracks;
}

// Extends one side of `movie`, whose list holds the underlying movie's tracks on entry. Start and
// duration remain those of the underlying movie.
template <class Facts>
void compose(CMediaFacts& movie, std::vector<Facts> CMediaFacts::*list, const Tracks& side) {
  std::vector<Facts>& tracks = movie.*list;
  // Edited before the other files' tracks join, while places in the list are still places in the
  // underlying file.
  tracks = edited(std::move(tracks), CURL(), side);
  for (const CURL& file : side.files) {
    // An empty URL holds a place without a file.
    if (!file) continue;
    const auto facts = probing::factsOfFile(file.path());
    // Only tracks of this side are taken: a file on the audio side adds none of its video.
    std::ranges::move(edited((*facts).*list, file, side), std::back_inserter(tracks));
    // One protected file makes the whole movie protected, and so withholds the permission to save.
    movie.isProtected |= facts->isProtected;
    movie.uniqueID = probing::combinedUniqueID({movie.uniqueID, facts->uniqueID});
  }
}

// Which track is meant follows from `tracks` and `index` alone; `track` gives just the new values,
// and its own backing file is not looked at.
template <class Facts>
TrackEdit editOf(const std::vector<Facts>& tracks, size_t index, const Facts& track) {
  if (index >= tracks.size()) throw CException("the movie has no such track");
  const CURL& file = tracks[index].backingFile;
  // With 2 underlying tracks followed by 3 of file A, index 3 has one track of A before it and
  // becomes place 1 in A.
  const auto place = std::ranges::count(std::span(tracks).first(index), file, &Facts::backingFile);
  return {file, static_cast<uint64_t>(place), track.isEnabled, track.purpose};
}

// A file that is no use would leave a movie that does not open.
template <class Facts>
void requireTracks(const CURL& file, std::vector<Facts> CMediaFacts::*list) {
  if (file && ((*probing::factsOfFile(file.path())).*list).empty()) {
    throw CException(file.path() + " has no track of that kind", CException::Type::BadInput);
  }
}

}  // namespace

bool CMedia::canBecomeMutableTrackMovie() const {
  constexpr MediaKind kPlainFiles[] = {MediaKind::QuickTimeMovie, MediaKind::MPEG4Movie,
                                       MediaKind::MPEG4Audio, MediaKind::OtherFile};
  // A movie that already has mutable tracks is not among these kinds; `CopyMutableTrackQTMovie`
  // duplicates one.
  return hasSavePermission() && std::ranges::count(kPlainFiles, kind()) > 0;
}

CURL CMedia::writeMutableTrackMovie(const std::string& path) const {
  if (!canBecomeMutableTrackMovie()) {
    throw CException("the tracks of this media cannot be changed", CException::Type::NotAllowed);
  }
  Descriptor descriptor;
  // The query is left off here because the new movie's URL carries it.
  descriptor.underlying = platform::URL::fileURL(url_.path());
  return descriptor.writeNew(path, url_);
}

void CMedia::setVideoTrackAt(size_t index, const CMediaVideoTrack& track) const {
  const TrackEdit edit = editOf(facts_->video, index, track.facts);
  Descriptor::edit(url_, [&](Descriptor& movie) { movie.video.store(edit); });
}

void CMedia::setAudioTrackAt(size_t index, const CMediaAudioTrack& track) const {
  // Language and layout are stored along with the rest even if the caller changed neither.
  TrackEdit edit = editOf(facts_->audio, index, track.facts);
  edit.localeID = track.facts.localeID;
  edit.layout = track.facts.sampleInfo.layout;
  Descriptor::edit(url_, [&](Descriptor& movie) { movie.audio.store(edit); });
}

CURL CMedia::CopyMutableTrackQTMovie(const CURL& movie, const std::string& path) {
  // The copy has the same underlying movie, files and edits, and later changes to either leave the
  // other alone.
  return Descriptor::read(movie)->writeNew(path, movie);
}

CURL CMedia::UnderlyingMovieURLForMutableTrackQTMovie(const CURL& movie) {
  return Descriptor::read(movie)->underlying;
}

void CMedia::ReplaceURLOfUnderlyingAssetInMutableTrackQTMovie(const CURL& movie,
                                                              const CURL& asset) {
  // Edits of the underlying movie are kept and apply to the new asset's tracks at the same places.
  Descriptor::edit(movie, [&](Descriptor& descriptor) { descriptor.underlying = asset; });
}

std::vector<CURL> CMedia::AdditionalTrackURLsForMutbleTrackQTMovie(const CURL& movie) {
  const auto descriptor = Descriptor::read(movie);
  std::vector<CURL> files = descriptor->audio.files;
  std::ranges::copy(descriptor->video.files, std::back_inserter(files));
  // Because empty places are dropped and both sides are joined, a position in the result is no
  // index for the calls that set or remove a file.
  std::erase(files, CURL());
  return files;
}

void CMedia::AdditionalVideoTrackURLSetForIndexInMutbleTrackQTMovie(const CURL& movie, size_t index,
                                                                    const CURL& file) {
  // Comes before the edit, so that a refused file leaves the descriptor as it was.
  requireTracks(file, &CMediaFacts::video);
  Descriptor::edit(movie, [&](Descriptor& descriptor) { descriptor.video.setFile(index, file); });
}

void CMedia::AdditionalAudioTrackURLSetForIndexInMutbleTrackQTMovie(const CURL& movie, size_t index,
                                                                    const CURL& file) {
  requireTracks(file, &CMediaFacts::audio);
  Descriptor::edit(movie, [&](Descriptor& descriptor) { descriptor.audio.setFile(index, file); });
}

void CMedia::AdditionalVideoTrackURLRemoveInMutbleTrackQTMovie(const CURL& movie, size_t index) {
  // Closes the gap, whereas setting an empty URL keeps the place and the indexes after it.
  Descriptor::edit(movie, [&](Descriptor& descriptor) { descriptor.video.removeFile(index); });
}

void CMedia::AdditionalAudioTrackURLRemoveInMutbleTrackQTMovie(const CURL& movie, size_t index) {
  Descriptor::edit(movie, [&](Descriptor& descriptor) { descriptor.audio.removeFile(index); });
}

}  // namespace ustrel::CVideoUtilities

namespace ustrel::probing {

using namespace CVideoUtilities;

CMediaFacts factsOfMutableTrackMovie(const CURL& url) {
  const auto descriptor = Descriptor::read(url);
  // A copy, since composing changes it and the probed facts may be shared.
  CMediaFacts movie = *factsOfFile(descriptor->underlying.path());
  compose(movie, &CMediaFacts::video, descriptor->video);
  compose(movie, &CMediaFacts::audio, descriptor->audio);
  return movie;
}

}  // namespace ustrel::probing
