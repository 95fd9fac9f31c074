/*
 * Turns markers from text files, XML files or an opened media into CMarker objects timed on the
 * source. The file readers first reduce their input to Entry values; append then checks each of
 * those before it adds the first marker, so that a refused file adds nothing. Media markers take a
 * shorter way, since they come with real times and need no parsing. The text and XML readers
 * differ just in how they find the time, name and kind.
 */
#include <algorithm>

#include <tramoui/engine/tramo/marker_list_import.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/format.h>

namespace tramo {
namespace {

using platform::Rounding;
using platform::trimmed;
using platform::Wide;
using Offset = MarkerListImport::Offset;

// The kinds that a file may name. append compares them exactly, case included, and refuses others.
constexpr const char* kKinds[] = {GenericMarkerKind,    ChapterMarkerKind, PodCastMarkerKind,
                                  TransitionMarkerKind, CutMarkerKind,     GapMarkerKind};

// A marker as a file has it.
struct Entry {
  std::string place;
  std::string time;
  std::string name;
  std::string kind = ChapterMarkerKind;
};

struct Position {
  int64_t frame = 0;
  // False for a clock time, which can't be a label in the source's own time code.
  bool isTimeCode = false;
};

[[noreturn]] void refuse(const CURL& file, const std::string& problem) {
  throw CException(file.path() + ": " + problem, CException::Type::BadInput);
}

std::string readText(const CURL& file) {
  platform::Error error;
  auto text = platform::readTextFile(file.path(), &error);
  if (!text) throw CException(error, CException::Type::File);
  return std::move(*text);
}

// "1:02:03.5" or "02:03".
std::optional<double> parseClockTime(std::string_view text) {
  const auto fields = platform::split(text, ':');
  // One field or four is no clock time and goes on to the time code parser, as "01:00:00:00" does.
  if (fields.size() < 2 || fields.size() > 3) return std::nullopt;
  double seconds = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool isLast = i + 1 == fields.size();
    const auto number = platform::parseReal(fields[i]);
    // The characters are checked as well as the number, which keeps out signs and exponents and
    // allows a fraction in the last field alone.
    if (!number || fields[i].find_first_not_of(isLast ? "0123456789." : "0123456789") != text.npos)
      return std::nullopt;
    // The first field has no upper limit: "90:00" is 5400 seconds, while "1:75" is refused.
    if (i > 0 && *number >= 60) return std::nullopt;
    // "1:02:03.5" goes 1, then 62, then 3723.5.
    seconds = seconds * 60 + *number;
  }
  return seconds;
}

std::optional<Position> parsePosition(std::string_view text, CTimeCode like, std::string& problem) {
  // Clock time is tried first, so "01:30" is ninety seconds and not seconds and frames. `like` is
  // a copy that supplies the rate and serves as scratch space.
  if (const auto seconds = parseClockTime(text)) {
    like.setFromTime(*seconds, true);
    return Position{like.frameNumber(), false};
  }
  const auto label = CTimeCode::fromString(text, like.rate(), &problem);
  if (label && label->isNegative()) problem = "it is negative";
  if (!label || label->isNegative()) return std::nullopt;
  // People write colons for a source that drops frames, too.
  like.setFromHMSF(label->hmsf());
  // A label that is drop-frame itself keeps its own count. Others are counted as the source
  // counts: at 29.97 with dropped frames, 00:01:00:02 is frame 1800, not 1802.
  return Position{(label->isDropFrame() ? *label : like).frameNumber(), true};
}

void append(const CURL& file, const std::vector<Entry>& entries, const Offset& offset,
            CMarkerList& list) {
  if (entries.empty()) refuse(file, "there are no markers");
  // The origin also supplies the rate by which the entries are parsed, so this has to come before
  // the loop.
  if (!offset.origin.isValid()) refuse(file, "the source has no frames to mark");

  const int64_t start = offset.mediaStart.frameNumber();
  // With a start of zero, labels in the source's time code look the same as counted ones, so times
  // then count from the origin.
  bool isInSourceTimeCode = start > 0;
  std::vector<Position> positions;
  for (const Entry& entry : entries) {
    std::string problem;
    const auto position = parsePosition(entry.time, offset.origin, problem);
    if (!position) refuse(file, entry.place + ": \"" + entry.time + "\" is no time: " + problem);
    if (std::ranges::count(kKinds, entry.kind) == 0) {
      refuse(file, entry.place + ": \"" + entry.kind + "\" is no kind of marker");
    }
    // One clock time, or one label before the source's start, makes the whole file count from the
    // origin. Deciding entry by entry would mix two zero points and change the distances between
    // markers.
    isInSourceTimeCode &= position->isTimeCode && position->frame >= start;
    positions.push_back(*position);
  }

  // The result counts from the media's first frame. With a start of 01:00:00:00 at 25 frames a
  // second, frame 90000, the label 01:00:10:00 is 90250 and becomes 250. The clock time "0:10" is
  // 250 already and stays so when the origin equals the start.
  const Wide shift = (isInSourceTimeCode ? 0 : offset.origin.frameNumber()) - Wide{start};
  for (size_t i = 0; i < entries.size(); ++i) {
    const CTimeCode time = offset.origin.atFrame(saturate<int64_t>(positions[i].frame + shift));
    list.push_back(makeRef<CMarker>(entries[i].kind, time, entries[i].name));
  }
}

void collect(const XMLElement& element, std::string_view name,
             std::vector<const XMLElement*>& found) {
  // A match is not searched further, so an element inside another of the same name is not found
  // separately. Matches come in document order.
  if (element.localName() == name) return found.push_back(&element);
  for (const XMLElement& child : element.children()) collect(child, name, found);
}

// At any depth, the root included.
std::vector<const XMLElement*> elementsNamed(const XMLElement& root, std::string_view name) {
  std::vector<const XMLElement*> found;
  collect(root, name, found);
  return found;
}

// An attribute, or the text of a child.
std::optional<std::string> valueOf(const XMLElement& element, std::string_view name) {
  // An attribute wins over a child, even when it is empty, and is taken untrimmed.
  if (const std::string* attribute = element.attribute(name)) return *attribute;
  // Returns in its first turn: the first holder in document order counts, however deep it lies.
  for (const XMLElement* holder : elementsNamed(element, name)) {
    return std::string(trimmed(holder->text()));
  }
  return std::nullopt;
}

std::vector<Entry> entriesOf(const XMLElement& root, std::string_view elementName,
                             std::string_view timeName, std::string_view titleName) {
  std::vector<Entry> entries;
  for (const XMLElement* element : elementsNamed(root, elementName)) {
    // A missing time becomes empty text, leaving it to append to judge the entry and name its
    // place. The size before the push makes the places count from 1.
    entries.push_back({platform::formatString("%@ %d", elementName, entries.size() + 1),
                       valueOf(*element, timeName).value_or(""),
                       valueOf(*element, titleName).value_or(""),
                       valueOf(*element, "kind").value_or(ChapterMarkerKind)});
  }
  return entries;
}

}  // namespace

void MarkerListImport::MarkersFromMediaRef(const CMedia& media, const CTimeCode& origin,
                                           CMarkerList& list, uint32_t selection) {
  const auto& facts = media.facts();
  const CTimeCode like = media.duration();
  // Zero when the origin is the media's own start. An origin one second after it moves the markers
  // one second later.
  const platform::MediaTime shift = origin.getCMTime() - media.startTimeCode().getCMTime();
  const auto frames = [&](platform::MediaTime time) {
    // At 25 frames a second, 1.03 seconds is 25.75 frames and gives 26.
    return time.countOf(like.frameDuration(), Rounding::Nearest);
  };
  // A selection other than kEditingMarkers reads the chapters.
  for (const auto& found : selection == kEditingMarkers ? facts.editingMarkers : facts.chapters) {
    // A marker that the shift would put before the first frame lands on frame 0 instead of being
    // dropped.
    const auto marker = makeRef<CMarker>(
        found.kind.empty() ? ChapterMarkerKind : found.kind,
        like.atFrame(std::max<int64_t>(frames(found.time + shift), 0)), found.name);
    // Rounded apart from the time, so a duration under half a frame becomes 0.
    marker->duration = saturate<uint32_t>(frames(found.duration));
    list.push_back(marker);
  }
}

void MarkerListImport::MarkersFromOzvtxtFile(const CURL& file, const Offset& offset,
                                             CMarkerList& list) {
  // The pairs have to go first. Replacing lone returns before them would make two line ends of
  // each pair and put the line numbers in messages out.
  const std::string text =
      platform::replaceAll(platform::replaceAll(readText(file), "\r\n", "\n"), "\r", "\n");
  std::vector<Entry> entries;
  size_t number = 0;
  for (std::string_view line : platform::split(text, '\n')) {
    // Counts blank lines and # lines too, so that messages give the number an editor shows.
    ++number;
    line = trimmed(line);
    if (line.empty() || line.starts_with('#')) continue;
    // "10:00, Intro" gives "10:00" and "Intro". A line without a separator is all time, and
    // std::min then keeps the second substr from starting past the end, which would throw.
    const std::string_view time = line.substr(0, line.find_first_of(" \t,"));
    const std::string_view name = line.substr(std::min(time.size() + 1, line.size()));
    entries.push_back(
        {"line " + std::to_string(number), std::string(time), std::string(trimmed(name))});
  }
  append(file, entries, offset, list);
}

void MarkerListImport::MarkersFromSonvex(const CURL& file, const Offset& offset,
                                         CMarkerList& list) {
  const ustrel::CXMLService document(readText(file));
  append(file, entriesOf(document, "chapter", "start_time", "title"), offset, list);
}

void MarkerListImport::MarkersFromMedia(const CURL& file, const Offset& offset, CMarkerList& list) {
  const ustrel::CXMLService document(readText(file));
  append(file, entriesOf(document, "marker", "time", "name"), offset, list);
}

bool MarkerListImport::holdsChapters(const CURL& file) {
  // Reads and parses the whole file, so it can throw as the readers do. A `chapters` element with
  // nothing in it still counts.
  const ustrel::CXMLService document(readText(file));
  return !elementsNamed(document, "chapters").empty();
}

}  // namespace tramo
