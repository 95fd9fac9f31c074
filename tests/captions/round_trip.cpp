/*
 * Writes captions to a scratch file, reads the file again and looks for each written caption among
 * those read. Captions the writer warned about are left out, and the rest are compared by frame
 * numbers and then by whatever text the format keeps.
 */
#include "captions/round_trip.h"

#include <tramoui/captions/caption_readers.h>
#include <tramoui/captions/caption_writers.h>

namespace tramoui::test {
namespace {

// The end is rounded by itself, not derived from a rounded duration. With `kNTSCFrame`, 1 s to 2 s
// is 29.97 to 59.94 frames and gives {30, 60}.
std::pair<int64_t, int64_t> framesOf(const BZCaption& caption, MediaTime frame) {
  const TimeRange range = caption.timeRange();
  return {range.start.countOf(frame, Rounding::Nearest),
          range.end().countOf(frame, Rounding::Nearest)};
}

std::string describe(const BZCaption& caption, MediaTime frame) {
  const auto [start, end] = framesOf(caption, frame);
  return formatString("%d-%d %@", start, end, caption.text());
}

// Closed captions that share a row come back as one; those of other formats are broken into rows,
// and their characters replaced.
bool showsText(const BZCaption& back, const BZCaption& written, CaptionSetFormat format) {
  if (format == kITT) return back.text() == written.text();
  if (written.format() != CaptionFormat::CEA608) return true;
  const std::u32string text = codePoints(back.text());
  // Finds the written text inside a merged row: "two" written at column 5 of a row that starts at
  // column 1 must begin at index 4. Code points are counted, not UTF-8 bytes. Both bounds are
  // checked first because `substr` throws beyond the end.
  const int32_t offset = written.cellX() - back.cellX();
  return back.cellY() == written.cellY() && offset >= 0 &&
         std::cmp_less_equal(offset, text.size()) &&
         std::u32string_view(text).substr(offset).starts_with(codePoints(written.text()));
}

// The channel of closed captions runs at one rate, whatever the frames of the time codes.
void expectBack(const BZCaption::List& written, CaptionSetFormat format, MediaTime frame) {
  // The reader gets nothing but this URL, so the extension has to suit the format.
  const URL url = URL::fileURL(scratch(format == kSCC ? "round-trip.scc" : "round-trip.itt"));
  const auto writer = KRCaptionFileWriter::initWithURL(url, format);
  writer->writeCaptions(written, "en", frame, false);
  // Holds addresses, so a warning must name the very objects in `written` to excuse them.
  std::set<const BZCaption*> moved;
  for (const Error& warning : writer->warnings()) {
    EXPECT_EQ(warning.code(), 1060);
    for (const auto& caption : captionsAtFault(warning)) moved.insert(caption.get());
  }
  const auto read = KRCaptionFileReader::initWithURL(url)->captionsWithError();
  ASSERT_TRUE(read);
  const MediaTime grid = format == kSCC ? kNTSCFrame : frame;
  Strings lines;
  for (const auto& caption : *read) lines.push_back(describe(*caption, grid));

  for (const auto& caption : written) {
    if (moved.contains(caption.get())) continue;
    // Merged captions mean that one read caption may answer for several written ones, so the
    // counts are not compared.
    const bool isBack = std::ranges::any_of(*read, [&](const BZCaption::Ref& back) {
      return framesOf(*back, grid) == framesOf(*caption, grid) &&
             showsText(*back, *caption, format);
    });
    EXPECT_TRUE(isBack) << describe(*caption, grid) << " is not among\n" << join(lines, "\n");
  }
}

}  // namespace

void expectRoundTrip(const BZCaption::List& captions) {
  expectBack(captions, kSCC, kNTSCFrame);
  for (const MediaTime frame : {kNTSCFrame, MediaTime(1, 25)}) {
    SCOPED_TRACE(frame.timescale());
    expectBack(captions, kITT, frame);
  }
}

}  // namespace tramoui::test
