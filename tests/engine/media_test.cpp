/*
 * Generates small media files with ffmpeg, opens them through CMedia::open and compares the facts
 * it reports with ffprobe, with numbers known from the ffmpeg options, or with bytes that the
 * tests patch in themselves. The helpers at the top build and open a clip; MemoryPeak and
 * probeBounded further down add time, memory and bytes read, so that a test can tell a probe that
 * stops early from one that reads everything. CMedia keeps the facts of files it has opened, so
 * tests that measure or repeat a probe of one path either use a fresh path or call CMedia::forget
 * first.
 */
#include "support/media.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include <sched.h>
#include <sys/stat.h>

#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/platform/property_list.h>

#include "support/movie_boxes.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using namespace ustrel;
using namespace ustrel::CVideoUtilities;
using namespace std::string_literals;

CMediaRef openFile(const std::string& path) {
  return CMedia::open(URL::fileURL(path));
}

// At 25 pictures a second the 0.2 seconds make 5 pictures, which keeps encoding short for tests
// that only look at the description of the video.
std::string picture(const std::string& name, const std::string& video) {
  return makeClip(name, {.seconds = 0.2, .video = video, .audio = ""});
}

// Prints bare values, one on each line, without section names or keys. Counting frames makes
// ffprobe decode the whole file, so nb_read_frames is a count of what is there and not a number
// copied from the header.
std::string ffprobe(const std::string& path, const std::string& entries) {
  const std::string output = run("ffprobe -v error -count_frames -of default=nw=1:nk=1 " + entries +
                                 " " + shellQuoted(path));
  // A query can match several sections, such as a stream and the format, and then prints a line
  // for each; the first is enough. Without a line break find gives npos, and substr then returns
  // the whole output.
  return output.substr(0, output.find('\n'));
}

TEST(Media, AgreesWithFFprobe) {
  // Each row names the file, whose extension picks the container, and the options that differ from
  // the defaults of Clip. The expectations below are taken from the same row, so a new row needs
  // no numbers of its own.
  const std::pair<const char*, Clip> clips[] = {
      {"a.mov", {.rate = "30000/1001", .video = "-c:v prores_ks -timecode '01:00:00;02'"}},
      {"a.mp4",
       {.rate = "24000/1001", .video = "-c:v libx264 -timecode 00:59:58:00", .audio = "-c:a aac"}},
      {"a.mxf", {.size = "720x576", .video = "-c:v mpeg2video -timecode 10:00:00:00"}},
      {"b.mxf", {.rate = "24000/1001", .video = "-c:v mpeg2video -bf 2", .audio = ""}},
      {"c.mxf", {.rate = "30000/1001", .video = "-c:v mpeg2video -flags +ildct+ilme -top 1"}},
      {"a.ts", {.rate = "60000/1001", .video = "-c:v libx264", .audio = "-c:a aac"}},
      {"b.ts", {.video = "-c:v mpeg2video -bf 2", .audio = "-c:a mp2"}},
      {"a.mpg", {.seconds = 2, .video = "-c:v mpeg2video -bf 2", .audio = "-c:a mp2"}},
      {"long.mpg",
       {.size = "720x576",
        .seconds = 10,
        .video = "-c:v mpeg2video -q:v 1 -g 3",
        .audio = "-c:a mp2"}},
      {"a.mkv", {.rate = "30000/1001", .video = "-c:v libx264", .audio = "-c:a aac"}},
      {"a.m2v", {.video = "-c:v mpeg2video", .audio = ""}},
      {"a.avi", {.video = "-c:v mjpeg"}},
  };
  for (const auto& [name, clip] : clips) {
    SCOPED_TRACE(name);
    const std::string path = makeClip(name, clip);
    const auto video = [&](const std::string& entry) {
      return ffprobe(path, "-select_streams v -show_entries stream=" + entry);
    };
    const CMediaRef media = openFile(path);
    EXPECT_EQ(std::to_string(media->duration().frameNumber()), video("nb_read_frames"));
    // Compared as a fraction, not as a rounded decimal: 30000/1001 must come back as exactly that.
    EXPECT_EQ(media->duration().rate(), CRealNumber::fromArchiveString(clip.rate));
    EXPECT_EQ(formatString("%dx%d", media->width(), media->height()), clip.size);
    EXPECT_EQ(media->hasAudio(), !clip.audio.empty());
    // No stream is selected here, unlike in the lambda above, because containers keep the timecode
    // in different places: on the video, on a track of its own or on the file as a whole.
    const std::string start =
        ffprobe(path, "-show_entries stream_tags=timecode:format_tags=timecode");
    EXPECT_EQ(media->startTimeCode().toString(), start.empty() ? "00:00:00:00" : start);
  }
}

TEST(Media, SoundRunsAtItsSampleRate) {
  for (const char* name : {"a.wav", "a.aiff", "a.caf", "a.flac", "a.m4a"}) {
    const CMediaRef media = openFile(makeSound(name, 1.5));
    // Sound without video counts its duration in samples: 1.5 seconds at 48000 a second are 72000
    // frames of a rate of 48000/1.
    EXPECT_EQ(media->duration(), CTimeCode({48000, 1}, false, 72000)) << name;
    EXPECT_FALSE(media->hasVideo());
  }
  const CMediaRef broadcast =
      openFile(makeMedia("b.wav",
                         "-f lavfi -i sine=r=48000:d=1 -ac 6 -c:a pcm_s24le -write_bext 1 "
                         "-metadata time_reference=96000"));
  // The time reference of a broadcast wave counts samples since midnight, so 96000 at 48000 a
  // second is a start of 2 seconds.
  EXPECT_EQ(broadcast->startTimeCode().seconds(), 2);
  EXPECT_EQ(broadcast->mixedAudio()->layout, kLayout_L_R_C_LFE_Ls_Rs);
  EXPECT_EQ(broadcast->mixedAudio()->sampleSize, 24);
}

TEST(Media, DescribesThePicture) {
  for (const auto& [name, codec, code] : {std::tuple("a.mov", "prores_ks -profile:v 3", "apch"),
                                          {"a.mp4", "libx264", "avc1"},
                                          {"a.ts", "libx264", "avc1"}}) {
    SCOPED_TRACE(name);
    const CMediaRef media = openFile(picture(
        name,
        formatString("-c:v %@ -vf setsar=4/3,setfield=tff -flags +ildct -color_primaries bt2020 "
                     "-color_trc arib-std-b67 -colorspace bt2020nc",
                     codec)));
    EXPECT_EQ(media->videoCodec(), fourCharCode(code));
    // FFmpeg states the sample aspect as width over height, while pixelAspect is the inverse, so
    // 4/3 becomes 0.75. The display width follows from it: 320 / 0.75 = 426.67, rounded to 427.
    EXPECT_DOUBLE_EQ(media->pixelAspect(), 0.75);
    EXPECT_EQ(media->displayWidth(), 427);
    EXPECT_EQ(media->video()->fieldOrder, FieldOrder::TopFirst);
    // The code points for primaries, transfer and matrix, in this order: bt2020 is 9, arib-std-b67
    // is 18 and bt2020nc is 9. Tagged means that the file says so itself; the plain clip below,
    // which has no color options, must give Assumed.
    EXPECT_EQ(media->rawColor().color, (ColorInfo{9, 18, 9}));
    EXPECT_EQ(media->rawColor().type, ColorInfoType::Tagged);
  }

  const std::string plain =
      picture("plain.mov", "-c:v prores_ks -profile:v 4 -pix_fmt yuva444p10le");
  EXPECT_EQ(openFile(plain)->rawColor().type, ColorInfoType::Assumed);
  EXPECT_TRUE(openFile(plain)->video()->hasAlpha);
  // The streams are copied, so only the rotation differs from the plain clip. The tag and the
  // reported rotation count in opposite directions, which makes 270 come back as 360 - 270 = 90.
  const std::string turned =
      makeMedia("turned.mov", "-i " + shellQuoted(plain) + " -c copy -metadata:s:v rotate=270");
  EXPECT_EQ(openFile(turned)->video()->rotation, 90);
}

// The parameter sets of H.264 and HEVC in a movie say what decoding would, unless its pictures may
// say more; those are decoded.
TEST(Media, TakesWhatPicturesAreFromTheirParameterSets) {
  // Both end in a space because further options are appended to them. As they are arrays of char,
  // the other operand of + has to be a std::string, hence the s suffix on the literals below.
  constexpr char kH264[] = "-c:v libx264 ";
  constexpr char kHEVC[] = "-c:v libx265 -x265-params log-level=none ";
  // The defaults describe an ordinary 8-bit progressive clip of 320x180, so a row states only what
  // its options change. The fields are filled by position: a row that sets a late one has to spell
  // out those before it.
  struct Case {
    const char* name;
    std::string video;
    int bitDepth = 8;
    std::string size = "320x180";
    double pixelAspect = 1;
    // Without a value the color is not checked at all for that row.
    std::optional<ColorInfo> color;
    FieldOrder fieldOrder = FieldOrder::Progressive;
  };
  // In the retagged row the encoder and the container say bt709, and the bitstream filter then
  // rewrites the sequence parameter set to 5, 6, 6; expecting the latter shows which source wins.
  // The cropped rows need the cropping of the set too: H.264 codes whole blocks of 16, so 318x178
  // is stored as 320x192. A sample aspect of 16/11 is expected as its inverse, 11/16.
  const Case cases[] = {
      {"high10.mov", kH264 + "-pix_fmt yuv420p10le"s, 10},
      {"422.mp4", kH264 + "-pix_fmt yuv422p10le"s, 10},
      {"444.mov", kH264 + "-pix_fmt yuv444p"s},
      {"full.mp4", kH264 + "-pix_fmt yuvj420p"s},
      {"gray.mp4", kH264 + "-pix_fmt gray"s},
      {"cropped.mp4", kH264, 8, "318x178"},
      {"anamorphic.mp4", kH264 + "-vf setsar=16/11"s, 8, "320x180", 11.0 / 16},
      {"retagged.mov",
       kH264 + "-color_primaries bt709 -color_trc bt709 -colorspace bt709 "s
               "-bsf:v h264_metadata=colour_primaries=5:transfer_characteristics=6:"
               "matrix_coefficients=6",
       8, "320x180", 1, ColorInfo{5, 6, 6}},
      {"timed.mp4", kH264 + "-x264-params nal-hrd=vbr:vbv-maxrate=1000:vbv-bufsize=2000"s},
      {"interlaced.mov", kH264 + "-flags +ildct+ilme -top 1"s, 8, "320x180", 1, std::nullopt,
       FieldOrder::TopFirst},
      {"rgb.mp4", "-c:v libx264rgb"},
      {"main10.mp4", kHEVC + "-pix_fmt yuv420p10le"s, 10},
      {"main12.mov", kHEVC + "-pix_fmt yuv422p12le"s, 12},
      {"gray.mov", kHEVC + "-pix_fmt gray"s},
      {"anamorphic.mov", kHEVC + "-vf setsar=16/11"s, 8, "320x180", 11.0 / 16},
      {"cropped.mov", kHEVC, 8, "318x178"},
      {"tagged.mp4", kHEVC + "-color_primaries bt470bg -color_trc gamma28 -colorspace bt470bg"s, 8,
       "320x180", 1, ColorInfo{5, 5, 5}},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.name);
    const CMediaRef media = openFile(makeClip(
        expected.name,
        {.size = expected.size, .seconds = 0.2, .video = expected.video, .audio = "-c:a aac"}));
    EXPECT_EQ(media->video()->bitDepth, expected.bitDepth);
    EXPECT_EQ(formatString("%dx%d", media->width(), media->height()), expected.size);
    EXPECT_DOUBLE_EQ(media->pixelAspect(), expected.pixelAspect);
    EXPECT_EQ(media->video()->fieldOrder, expected.fieldOrder);
    if (expected.color) {
      EXPECT_EQ(media->rawColor().color, *expected.color);
    }
  }

  // The movie's colors stand where an H.264 set gives none; an HEVC decoder takes none for them.
  for (const auto& [name, video, type] : {std::tuple("colr.mp4", kH264, ColorInfoType::Tagged),
                                          {"colr.mov", kHEVC, ColorInfoType::Assumed}}) {
    SCOPED_TRACE(name);
    // Made under another name, since ffmpeg cannot read and write the same file. The second pass
    // copies the stream, so the color options reach the container's box but leave the parameter
    // sets as they were encoded.
    const std::string plain = picture(formatString("plain-%@", name), video);
    const CMediaRef media = openFile(
        makeMedia(name, "-i " + shellQuoted(plain) +
                            " -c copy -color_primaries bt709 -color_trc bt709 -colorspace bt709 "
                            "-movflags +write_colr"));
    EXPECT_EQ(media->rawColor().type, type);
  }
}

// The decoder takes the set that the first picture repeats, whatever the movie's header says.
TEST(Media, TakesTheParameterSetThatTheFirstPictureRepeats) {
  // With repeated headers x264 also writes the parameter sets in front of the key frames, inside
  // the media data, and not just in the movie's header. The primaries are the one thing that
  // differs between two encodes.
  const auto encode = [](const std::string& name, const char* primaries) {
    return picture(name, formatString("-c:v libx264 -x264-params repeat-headers=1 "
                                      "-color_primaries %@ -color_trc bt709 -colorspace bt709",
                                      primaries));
  };
  // The first of the header's sequence parameter sets.
  const auto sequenceSet = [](const std::string& movie) {
    // Counted from the start of the name avcC: 4 bytes of name, then version, profile,
    // compatibility, level, length size and number of sets, 6 bytes together. At 10 stands the
    // 16-bit length of the first set, and the set itself starts 2 bytes later.
    const size_t length = movie.find("avcC") + 10;
    // The casts keep a byte of 0x80 or more from turning negative where char is signed, which
    // would set all the high bits of the length. The bytes 0x00 0x19, for example, give 0 << 8 |
    // 25 = 25.
    return movie.substr(length + 2, static_cast<uint8_t>(movie[length]) << 8 |
                                        static_cast<uint8_t>(movie[length + 1]));
  };
  const std::string path = encode("repeated.mp4", "bt709");
  std::string movie = readFile(path).value();
  const std::string stated = sequenceSet(movie);
  const std::string repeated = sequenceSet(readFile(encode("other.mp4", "bt470bg")).value());
  // The replacement is made in place, so both sets must have the same length. Otherwise everything
  // after it would shift, and the unit's length field and the offsets in the movie's index would
  // no longer match.
  ASSERT_EQ(stated.size(), repeated.size());
  // Searching from mdat onwards finds the copy in front of the first picture. The header's copy
  // must stay as it is, because the test depends on the two disagreeing: bt709 in the header,
  // bt470bg in the stream.
  const size_t first = movie.find(stated, movie.find("mdat"));
  ASSERT_NE(first, std::string::npos);
  ASSERT_TRUE(writeFile(path, movie.replace(first, stated.size(), repeated)));
  EXPECT_EQ(openFile(path)->rawColor().color.primaries, 5);  // BT.470 System B, G
}

// Decoders copy these numbers from the stream as they stand.
TEST(Media, TakesColorCodePointsThatNoStandardListsAsUnspecified) {
  for (const auto& [name, codec] :
       {std::pair("a.mp4", "mpeg2video"), {"a.mov", "prores_ks"}, {"b.mp4", "libx264"}}) {
    SCOPED_TRACE(name);
    // What the same codec and container give without any color options serves as the expected
    // value, so the test does not depend on which colors are assumed for a picture of this size.
    const CMedia::ColorDescription plain =
        openFile(picture(name, formatString("-c:v %@", codec)))->rawColor();
    const std::string tagged =
        picture(formatString("unlisted-%@", name),
                formatString("-c:v %@ -color_primaries 205 -color_trc 206 -colorspace 207", codec));
    // 205, 206 and 207 must have no effect at all: not passed on as numbers, and not counted as a
    // tag either.
    EXPECT_EQ(openFile(tagged)->rawColor().color, plain.color);
    EXPECT_EQ(openFile(tagged)->rawColor().type, ColorInfoType::Assumed);
  }
}

TEST(Media, ReadsTracksTagsAndChapters) {
  // With a time base of 1/10 the second chapter starts at 4/10 of a second, which the last check
  // expects as MediaTime(4, 10).
  const std::string tags =
      scratchFile("tags.txt",
                  ";FFMETADATA1\ntitle=Été\n[CHAPTER]\nTIMEBASE=1/10\nSTART=0\nEND=4\ntitle=One\n"
                  "[CHAPTER]\nTIMEBASE=1/10\nSTART=4\nEND=10\ntitle=Two\n");
  const std::string cover = picture("cover.png", "-frames:v 1");
  // Input 0 is the sine, 1 the tags and 2 the cover. Mapping input 0 three times gives three sound
  // tracks, of which the first two get a language, and the tags come from input 1 alone.
  const CMediaRef media = openFile(makeMedia(
      "a.m4a",
      formatString("-f lavfi -i sine=d=1 -i %@ -i %@ -map 0 -map 0 -map 0 -map 2 -map_metadata 1 "
                   "-metadata:s:a:0 language=eng -metadata:s:a:1 language=ger -c:v copy "
                   "-disposition:v attached_pic",
                   shellQuoted(tags), shellQuoted(cover))));
  const CMediaFacts& facts = media->facts();
  // The cover is stored as a video stream marked as an attached picture, and it must not make the
  // sound file count as having video.
  EXPECT_THAT(facts.video, IsEmpty());
  EXPECT_TRUE(facts.hasHiddenAnnotations);
  EXPECT_EQ(facts.annotations.at("title"), "Été");
  // The container's own bookkeeping shows up among FFmpeg's tags too; only what describes the
  // content may reach the annotations.
  EXPECT_FALSE(facts.annotations.contains("major_brand"));

  std::vector<std::pair<std::string, bool>> tracks;
  // The three-letter codes of the file are expected as two-letter ones, eng as en and ger as de.
  // Just the first track is enabled.
  for (const CAudioFacts& track : facts.audio) tracks.emplace_back(track.localeID, track.isEnabled);
  EXPECT_EQ(tracks, (decltype(tracks){{"en", true}, {"de", false}, {"", false}}));
  ASSERT_EQ(facts.chapters.size(), 2u);
  EXPECT_EQ(facts.chapters[1].name, "Two");
  EXPECT_EQ(facts.chapters[1].time, MediaTime(4, 10));
}

TEST(Media, FindsHDR10ValuesInTheFirstFrame) {
  const std::string path = picture("hdr.mp4",
                                   "-c:v libx265 -pix_fmt yuv420p10le -color_primaries bt2020 "
                                   "-color_trc smpte2084 -colorspace bt2020nc "
                                   "-x265-params "
                                   "'log-level=none:max-cll=900,300:master-display=G(13250,34500)B("
                                   "7500,3000)R(34000,16000)WP(15635,16450)L(10000000,50)'");
  extendSampleEntry(path, box("amve", "ambience"));
  const CMediaRef media = openFile(path);
  const CHDR10Metadata hdr = media->video()->hdr10.value();
  // The master display option counts chromaticities in steps of 0.00002 and luminances in steps of
  // 0.0001: red x is 34000 * 0.00002 = 0.68, green y 34500 * 0.00002 = 0.69, and the luminances 50
  // and 10000000 become 0.005 and 1000. In the light levels 900,300 the second number is the frame
  // average.
  EXPECT_EQ(std::tuple(hdr.redX, hdr.greenY, hdr.minLuminance, hdr.maxLuminance),
            std::tuple(0.68, 0.69, 0.005, 1000));
  EXPECT_EQ(hdr.maxFrameAverageLightLevel, 300u);
  EXPECT_EQ(media->video()->bitDepth, 10);
  // The payload of the box is passed on byte for byte, so any text will do to recognize it.
  EXPECT_EQ(media->copyHDRDictionary()->at(kAmbientViewingEnvironmentKey), toData("ambience"));
}

TEST(Media, ReadsSphericalAndStereoscopicVideo) {
  // One byte of version and three of flags, with which these boxes begin.
  const std::string version(4, '\0');
  const std::string sphere = picture("sphere.mp4", "-c:v libx264");
  // The angles are 16.16 fixed point: 0x2D8000 is 45 + 0x8000 / 65536 = 45.5 degrees of yaw. The
  // bounds are fractions of 2^32 in the order top, bottom, left, right, so 2^30 cuts a quarter
  // from the left and from the right: 320 / 4 = 80 pixels each, which leaves 160, while the height
  // stays 180.
  const std::string projection =
      box("prhd", version + bigEndian32(0x2D8000) + bigEndian32(0) + bigEndian32(0)) +
      box("equi", version + std::string(8, '\0') + bigEndian32(1u << 30) + bigEndian32(1u << 30));
  // The zero that ends the tool's name is added as a char. Inside the literal it would be lost,
  // because appending a C string stops at the first zero.
  extendSampleEntry(
      sphere, box("st3d", version + '\1') +
                  box("sv3d", box("svhd", version + "Stitcher" + '\0') + box("proj", projection)));
  const CSphericalMetadata found = openFile(sphere)->video()->spherical.value();
  EXPECT_EQ(found.sourceTool, "Stitcher");
  EXPECT_EQ(found.stereoMode, found.kTopBottom);
  EXPECT_EQ(found.yaw, 45.5);
  EXPECT_EQ(std::tuple(found.croppingLeft, found.croppingWidth, found.croppingHeight),
            std::tuple(80, 160, 180));

  for (const auto& [boxes, purpose] :
       {std::pair(box("lhvC", "x"), trackPurpose::MultiView),
        {box("vexu", box("eyes", box("stri", version + '\2'))), trackPurpose::RightEye}}) {
    // Encoded anew for each turn, because extendSampleEntry changes the file itself and the boxes
    // of the turn before would still be in it.
    const std::string path = picture("eyes.mp4", "-c:v libx264");
    extendSampleEntry(path, boxes);
    EXPECT_EQ(openFile(path)->video()->purpose, purpose);
    EXPECT_TRUE(openFile(path)->hasStereoscopicVideo());
  }
}

TEST(Media, RefusesWhatIsDamagedOrNoMedia) {
  // The constant seed gives the same bytes in every run, so a format that happens to recognize
  // them does so each time and not now and then.
  std::string noise(100'000, '\0');
  std::ranges::generate(noise, std::mt19937(1));
  Strings paths{scratchFile("empty.mov"), scratch("missing.mov"), scratch("pipe.mov"),
                scratchFolder("folder.mov")};
  // Nobody ever writes to this pipe. An ordinary open for reading would wait for a writer for
  // ever, so the probe has to notice what kind of file it is.
  mkfifo(scratch("pipe.mov").c_str(), 0600);
  for (const std::string extension : {"mov", "mp3", "ac3", "ts", "m2v", "png", "tga", "txt", "dv"})
    paths.push_back(scratchFile("noise." + extension, noise));
  for (const std::string& whole :
       {makeClip("a.mov"), makeClip("b.mov", {.video = "-c:v prores_ks -movflags faststart"}),
        makeClip("a.mxf", {.video = "-c:v mpeg2video"}), makeClip("a.mkv"), makeSound("a.wav"),
        makeSound("a.aiff"), makeSound("a.w64"), makeSound("a.caf"),
        makeMedia("rf64.wav", "-f lavfi -i sine=d=1 -rf64 always"), picture("a.png", "-frames 1"),
        picture("a.dpx", "-frames 1")}) {
    // Opening the file whole first shows that its later refusal is due to the cut. It also means
    // that the path is already known when the shortened file takes its place, so facts kept from
    // before would show up as a file that opens.
    EXPECT_NO_THROW(openFile(whole)) << whole;
    const std::string bytes = readFile(whole).value();
    writeFile(whole, bytes.substr(0, bytes.size() / 2));
    paths.push_back(whole);
  }
  // Movies whose index, written last, lost its end.
  for (const std::string& whole : {makeClip("c.mov"), makeSound("c.m4a")}) {
    const std::string bytes = readFile(whole).value();
    writeFile(whole, bytes.substr(0, bytes.size() - 16));
    paths.push_back(whole);
  }
  // The script names a movie that exists and lies beside it. The refusal must therefore come from
  // the script being no media, not from a file that cannot be found.
  makeClip("other.mov");
  paths.push_back(scratchFile("script.mov", "ffconcat version 1.0\nfile other.mov\n"));

  // The reason is the file's, not the status of some step that read it.
  for (const std::string& path : paths) {
    try {
      openFile(path);
      ADD_FAILURE() << path << " opened";
    } catch (const CException& failure) {
      // These are the generic texts of error codes. They would tell a user which call failed but
      // not what is the matter with the file.
      for (const char* status : {"Input/output error", "Invalid argument", "Unknown error"})
        EXPECT_THAT(failure.what(), Not(HasSubstr(status)));
    }
  }
  // The path behind the address is that of the whole movie made above, so it is the scheme that
  // has to be refused.
  EXPECT_THROW(CMedia::open(CURL("http://localhost" + scratch("other.mov"))), CException);
}

// AddressSanitizer keeps what is freed for a while, and ThreadSanitizer shadows each byte in use
// with more bytes of its own: either makes any peak large.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kMaxProbeMegabytes = std::numeric_limits<double>::infinity();
#else
// In units of 2^20 bytes, as MemoryPeak gives them. The infinity used with the sanitizers lets the
// same comparisons stand in every build.
constexpr double kMaxProbeMegabytes = 64;
#endif

// The peak of the resident memory since its construction, above what it was then.
class MemoryPeak {
 public:
  // Writing 5 to clear_refs sets the process's high-water mark back to what is resident now. The
  // stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // starting value is read; in the other order an earlier peak could still be counted.
  MemoryPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = kilobytes("VmRSS:");
  }

  // Counts the whole process, so memory used by helper threads is included, and so is anything the
  // test itself allocates while the object lives.
  double megabytes() const { return static_cast<double>(kilobytes("VmHWM:") - start_) / 1024; }
  /// Of what the process has read since, from files or the page cache.
  double megabytesRead() const {
    // The counter rises with what read calls return, whether it came from the disk or from memory.
    // Pages reached through a mapping do not show in it.
    return static_cast<double>(number("/proc/self/io", "rchar: ") - startRead_) / (1 << 20);
  }

 private:
  // Finds the line that begins with the field and parses what follows. The colon has to be part of
  // the field; stoll skips the blanks before the number and stops at a unit such as kB. A file or
  // field that is absent gives 0.
  static int64_t number(const char* file, std::string_view field) {
    std::ifstream status(file);
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with(field)) return std::stoll(line.substr(field.size()));
    }
    return 0;
  }
  static int64_t kilobytes(std::string_view field) { return number("/proc/self/status", field); }

  int64_t start_ = 0;
  // Initialized before the constructor's body runs, so the few bytes read there from the status
  // file count as read as well; against bounds in megabytes they do not matter.
  int64_t startRead_ = number("/proc/self/io", "rchar: ");
};

struct Bounded {
  CTimeCode duration;
  double seconds = 0;
  double megabytes = 0;
  double megabytesRead = 0;
};

// Measures one probe. The peak is set up before the clock starts, and the values in the braces are
// evaluated from left to right, so the time is taken before the memory files are read. A path that
// was opened before may be answered from what is kept, and then the numbers say nothing about a
// probe.
Bounded probeBounded(const std::string& path) {
  const MemoryPeak peak;
  const auto start = std::chrono::steady_clock::now();
  // Held until the return, so that the memory of the opened media is part of the peak.
  const CMediaRef media = openFile(path);
  return {media->duration(),
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          peak.megabytes(), peak.megabytesRead()};
}

// A sparse file takes no disk, and its zeros come at the speed of memory.
TEST(Media, ProbesStreamsThatNeverEndWithinItsBounds) {
  const std::string sound = "-f lavfi -i sine=r=48000:d=0.2 -c:a ";
  // Options that start with -c:v get the test picture as their input below; the others bring an
  // input of their own. That makes b.avi a file with sound only, although its container is one for
  // movies.
  const std::pair<const char*, std::string> streams[] = {
      {"a.h264", "-c:v libx264"},
      {"a.hevc", "-c:v libx265 -x265-params log-level=none"},
      {"a.m2v", "-c:v mpeg2video"},
      {"a.m4v", "-c:v mpeg4"},
      {"a.mp3", sound + "libmp3lame -id3v2_version 3 -metadata title=a"},
      {"a.ac3", sound + "ac3"},
      {"a.eac3", sound + "eac3"},
      {"a.aac", sound + "aac"},
      {"a.dts", sound + "dca -strict -2"},
      {"a.flac", sound + "flac"},
      {"a.caf", sound + "pcm_s16le"},
      {"b.caf", sound + "alac"},
      {"a.wav", sound + "pcm_s24le"},
      {"a.w64", sound + "pcm_s16le"},
      {"a.aiff", sound + "pcm_s16be"},
      {"a.ogg", sound + "libvorbis"},
      {"a.ts", "-c:v libx264"},
      {"a.mpg", "-c:v mpeg2video"},
      {"a.mov", "-c:v libx264"},
      {"a.mkv", "-c:v libx264"},
      {"a.avi", "-c:v mjpeg"},
      {"b.avi", "-f lavfi -i sine=r=48000:d=0.2 -c:v mpeg4 -c:a pcm_s16le"},
      {"a.mxf", "-c:v mpeg2video"},
      {"a.flv", "-c:v flv"},
      {"a.dv", "-c:v dvvideo -s 720x576 -pix_fmt yuv420p"},
      {"b.dv", "-c:v dvvideo -s 720x480 -r 30000/1001 -pix_fmt yuv411p"},
      {"a.y4m", "-c:v wrapped_avframe -pix_fmt yuv420p"},
      {"a.gif", "-c:v gif"},
      {"a.png", "-c:v png -frames 1"},
      {"a.apng", "-c:v apng -f apng"},
      {"a.tif", "-c:v tiff -frames 1"},
      {"a.bmp", "-c:v bmp -frames 1"},
      {"a.dpx", "-c:v dpx -frames 1"},
  };
  for (const auto& [name, codec] : streams) {
    SCOPED_TRACE(name);
    const bool isVideo = codec.starts_with("-c:v");
    const std::string content =
        isVideo ? makeMedia(name, "-f lavfi -i testsrc2=s=320x180:r=25:d=0.2 " + codec)
                : makeMedia(name, codec);
    // Zeros complete a frame that the content may leave short, but they hold no frame of their own.
    const std::string padded = scratch(std::string("padded-") + name);
    const std::string endless = scratch(std::string("endless-") + name);
    // The short tail is 64 KiB and the long one 1 GiB. If both give the same duration, it does not
    // depend on how many zeros follow.
    for (const auto& [path, size] : {std::pair(padded, 1 << 16), {endless, 1 << 30}}) {
      std::filesystem::copy_file(content, path);
      // Growing a file this way leaves a hole that reads as zeros, so the gigabyte is never
      // written.
      std::filesystem::resize_file(path, std::filesystem::file_size(content) + size);
    }
    // The endless file is probed before anything else has opened it, so that the time and the
    // bytes are those of a first reading.
    const Bounded probe = probeBounded(endless);
    EXPECT_EQ(probe.duration, openFile(content)->duration());
    EXPECT_EQ(openFile(padded)->duration(), probe.duration);
    EXPECT_LT(probe.seconds, 2);
    EXPECT_LT(probe.megabytes, kMaxProbeMegabytes);
    // Libavformat looks for the last times of some formats backwards from the end, a few megabytes
    // at a time.
    EXPECT_LT(probe.megabytesRead, 64);
  }
}

// A header followed by zeros: they hold no chunk, but they are the silence of data that has no
// size.
TEST(Media, EndsTheContentAtTheFirstChunkThatCannotBe) {
  const std::string sound =
      readFile(makeMedia("a.caf", "-f lavfi -i sine=r=48000:d=0.2 -c:a pcm_s16le")).value();
  // A CAF chunk starts with 4 bytes of type and 8 of size, which makes 12, and the description
  // that follows has 32 bytes. The cut leaves a header that is complete but has no data chunk.
  const std::string described = sound.substr(0, sound.find("desc") + 12 + 32);
  // Eight bytes of 0xFF are the size -1, which CAF allows for data that runs to the end of the
  // file. The 1 after it is the edit count that precedes the samples.
  const std::string withoutSize = described + "data" + std::string(8, '\xFF') + bigEndian32(1);
  const auto headOf = [](const std::string& path) { return readFile(path).value().substr(0, 64); };
  const std::string wave = headOf(makeMedia("a.wav", "-f lavfi -i sine=r=48000:d=0.2"));
  const std::string movie = headOf(makeClip("a.avi", {.video = "-c:v mjpeg", .audio = ""}));
  const std::string matroska = headOf(makeClip("a.mkv", {.video = "-c:v libx264", .audio = ""}));
  // Frames of 16-bit mono sound where the data runs to the end.
  const std::tuple<const char*, std::string, std::optional<int64_t>> files[] = {
      {"described.caf", described, std::nullopt},
      {"without-size.caf", withoutSize, int64_t{1} << 29},
      {"zero-chunks.caf", described + "free" + std::string(8, '\0'), std::nullopt},
      {"a.wav", wave, std::nullopt},
      {"a.avi", movie, std::nullopt},
      {"a.mkv", matroska, std::nullopt},
  };
  for (const auto& [name, head, frames] : files) {
    SCOPED_TRACE(name);
    const std::string path = scratchFile(name, head);
    std::filesystem::resize_file(path, std::ssize(head) + (int64_t{1} << 30));
    const MemoryPeak peak;
    const auto start = std::chrono::steady_clock::now();
    // Stays without a value if opening throws, so that a refusal can be compared with nullopt in
    // the table just like a count.
    std::optional<int64_t> counted;
    try {
      counted = openFile(path)->duration().frameNumber();
    } catch (const CException&) {
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2);
    EXPECT_LT(peak.megabytes(), kMaxProbeMegabytes);
    EXPECT_EQ(counted, frames);
  }
}

std::string countedPackets(const std::string& path) {
  return ffprobe(path, "-count_packets -select_streams v -show_entries stream=nb_read_packets");
}

// Zeros that data follows are stuffing, padding or a hole, never the end of the content.
TEST(Media, CountsTheFramesOfStreamsThatHoldLongRunsOfZeros) {
  // An encoder fills each frame of a constant rate with a megabyte of zeros.
  const std::string stuffed =
      makeMedia("stuffed.m2v",
                "-f lavfi -i testsrc2=s=1920x1080:r=25:d=0.2 -c:v mpeg2video -pix_fmt yuv422p -g 1 "
                "-b:v 250M -minrate 250M -maxrate 250M -bufsize 20M");
  // Zeros may follow any unit before the next start code, and in a sparse file they take no disk.
  const std::string units =
      readFile(makeMedia("a.h264", "-f lavfi -i testsrc2=s=320x180:r=25:d=0.4 -c:v libx264"))
          .value();
  // Finds the first four-byte start code in the second half, so that the zeros go between two
  // units and not into one. The length is given because the literal begins with a zero and would
  // otherwise count as empty.
  const size_t middle = units.find(std::string("\0\0\0\1", 4), units.size() / 2);
  const std::string spaced = scratchFile(
      "spaced.h264", units.substr(0, middle) + std::string(1'200'000, '\0') + units.substr(middle));
  const std::string holed = scratchFile("holed.h264", units.substr(0, middle));
  // The hole is 64 MiB long, and the second half of the stream goes behind it. A probe that took
  // so long a run for the end of the content would count just the pictures before it.
  std::filesystem::resize_file(holed, middle + (int64_t{64} << 20));
  writeFile(holed, readFile(holed).value() + units.substr(middle));
  for (const std::string& path : {stuffed, spaced, holed}) {
    SCOPED_TRACE(path);
    ASSERT_NE(countedPackets(path), "");
    EXPECT_EQ(std::to_string(openFile(path)->duration().frameNumber()), countedPackets(path));
  }
}

// An all-black picture in an uncompressed format is a megabyte of zeros inside the header.
TEST(Media, OpensFilesWhosePicturesAreAllZeros) {
  // 800 * 600 pixels of 3 bytes are 1,440,000 zeros. Both files below carry the picture ahead of
  // or beside their content, where a search for the end of the content must not stop.
  const std::string black =
      makeMedia("black.bmp", "-f lavfi -i color=black:s=800x600 -frames 1 -pix_fmt bgr24");
  const std::string sound =
      makeMedia("covered.flac", "-f lavfi -i sine=r=48000:d=1 -i " + shellQuoted(black) +
                                    " -map 0 -map 1 -c:v copy -disposition:v attached_pic");
  EXPECT_EQ(openFile(sound)->duration(), CTimeCode({48000, 1}, false, 48000));
  const std::string movie =
      makeMedia("attached.mkv", "-f lavfi -i testsrc2=s=320x180:r=25:d=0.4 -c:v libx264 -attach " +
                                    shellQuoted(black) + " -metadata:s:t mimetype=image/bmp");
  EXPECT_EQ(openFile(movie)->duration().frameNumber(), 10);
}

// Written to a pipe, the file states no duration, and each of its frames is larger than a step.
TEST(Media, RefusesWhatItCannotReadToTheEndAndSaysWhy) {
  // The options end in a redirection, so the shell sends ffmpeg's output to the path that follows
  // them. One picture of v210 takes 20480 bytes a line, and 4320 lines make about 84 MiB, which is
  // why the size can be checked against 64 MiB.
  const std::string path = makeMedia(
      "streamed.mkv", "-f lavfi -i testsrc2=s=7680x4320:r=25:d=0.04 -c:v v210 -f matroska pipe: >");
  ASSERT_GT(std::filesystem::file_size(path), 64u << 20);
  ASSERT_EQ(countedPackets(path), "1");
  // The second turn repeats the first without calling forget. It has to fail with the same message
  // and read its 30 MB again, which shows that the failure was not kept as an answer.
  for (int probe = 0; probe < 2; ++probe) {
    const MemoryPeak peak;
    try {
      openFile(path);
      ADD_FAILURE() << "opened";
    } catch (const CException& failure) {
      EXPECT_THAT(failure.what(), HasSubstr(path));
      EXPECT_THAT(failure.what(), HasSubstr("32 MB"));
    }
    // A bound that was reached is no answer to keep: the next probe reads again.
    EXPECT_GT(peak.megabytesRead(), 30);
    EXPECT_LT(peak.megabytes(), kMaxProbeMegabytes);
  }
}

// The thread's own CPU time, which loops on the same core stretch on the clock but not in itself.
TEST(Media, BoundsTheProbesOwnWorkNotTheClock) {
  const std::string path = makeMedia(
      "a.mxf",
      "-f lavfi -i testsrc2=s=3840x2160:r=25:d=0.16 -c:v libopenjpeg -pix_fmt yuv444p -f mxf");
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  // Binds this thread to the core it is running on. Threads started afterwards inherit the mask,
  // so the loops below compete with the probe for that core, and so would any thread the probe
  // starts.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  std::atomic<bool> isBusy = true;
  std::vector<std::thread> loops;
  // With three loops the probe gets about a quarter of the core.
  for (int loop = 0; loop < 3; ++loop) {
    loops.emplace_back([&] {
      while (isBusy) {
      }
    });
  }
  std::optional<Bounded> loaded;
  // An exception must not leave the function here: the loops would go on running, and destroying a
  // thread that has not been joined ends the process. It is recorded, and the test stops at the
  // assertion after the join.
  try {
    loaded = probeBounded(path);
  } catch (const CException& failure) {
    ADD_FAILURE() << failure.what();
  }
  isBusy = false;
  for (std::thread& loop : loops) loop.join();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(openFile(path)->duration(), loaded->duration);
  // The probe under load left its facts behind. Without this the second measurement would time a
  // lookup and not a probe.
  CMedia::forget(URL::fileURL(path));
  const Bounded alone = probeBounded(path);
  EXPECT_EQ(loaded->duration, alone.duration);
  // 0.16 seconds at 25 pictures a second.
  EXPECT_EQ(alone.duration.frameNumber(), 4);
  // Shared four ways, the probe took far longer than alone.
  EXPECT_GT(loaded->seconds, 2 * alone.seconds);
}

// A file is renamed over the source again and again while it is probed, and a pipe now and then:
// each probe gives the facts of one file or an error, in a bounded time.
TEST(Media, AProbeReadsOneFileWhateverReplacesIt) {
  const auto clip = [](const std::string& name, const std::string& size, const std::string& codec) {
    return makeMedia(name, formatString("-f lavfi -i testsrc2=s=%@:r=25:d=%@ %@", size,
                                        name.ends_with(".png") ? 0.04 : 0.4, codec));
  };
  // The two files of a pair differ in width, so the width alone tells which of them was read. The
  // H.264 files also differ in how often a key frame comes.
  const std::pair<std::string, std::string> kinds[] = {
      {clip("a.h264", "320x180", "-c:v libx264"), clip("b.h264", "640x360", "-c:v libx264 -g 3")},
      {clip("a.png", "320x180", "-frames 1"), clip("b.png", "640x360", "-frames 1")},
  };
  for (const auto& [first, second] : kinds) {
    SCOPED_TRACE(first);
    // Filled before the swapping starts, with the facts of each file under the ID it has. If a
    // probe mixed two files, its ID would be unknown, and the lookup would then insert zeros that
    // match no picture, or its facts would belong to the other file.
    std::map<std::string, std::pair<int64_t, int32_t>> factsOf;
    for (const std::string& path : {first, second}) {
      const CMediaRef media = openFile(path);
      factsOf[media->facts().uniqueID] = {media->duration().frameNumber(), media->width()};
    }
    const std::string source = scratch("swapped" + first.substr(first.rfind('.')));
    // Lies in the same folder as the source, because rename replaces a file in one step only
    // within a file system. The rename also uses the name up, so that each turn can create it
    // again.
    const std::string next = scratch("next");
    std::filesystem::copy_file(first, source, std::filesystem::copy_options::overwrite_existing);
    std::atomic<bool> isSwapping = true;
    std::thread swapper([&] {
      std::mt19937 random(1);
      for (int turn = 0; isSwapping; ++turn) {
        // The turns go round in threes: 0 copies the first file, 1 the second, and 2 puts a pipe
        // without a writer in place of the source.
        if (turn % 3 == 2) {
          mkfifo(next.c_str(), 0600);
        } else {
          std::filesystem::copy_file(turn % 3 ? second : first, next);
        }
        std::filesystem::rename(next, source);
        // Between 100 and 4099 microseconds, so that a swap can fall into any phase of a probe.
        std::this_thread::sleep_for(std::chrono::microseconds(100 + random() % 4000));
      }
    });
    int opened = 0;
    for (int probe = 0; probe < 40; ++probe) {
      // Each of the 40 turns has to read the file again and not return what an earlier turn found.
      CMedia::forget(URL::fileURL(source));
      const auto start = std::chrono::steady_clock::now();
      try {
        const CMediaRef media = openFile(source);
        ++opened;
        EXPECT_EQ(std::pair(media->duration().frameNumber(), media->width()),
                  factsOf[media->facts().uniqueID]);
      } catch (const CException&) {
      }
      // The source may have been swapped again since it was opened, so either width is right here,
      // and so is no answer where a pipe has taken its place.
      const auto size = pictureSize(URL::fileURL(source));
      EXPECT_TRUE(!size || size->width == 320 || size->width == 640);
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2);
    }
    isSwapping = false;
    swapper.join();
    // Refusals are accepted above, so without this check a probe that always failed would pass.
    EXPECT_GT(opened, 0);
  }
}

// The line before each picture may carry parameters, so that the file's size tells nothing.
TEST(Media, CountsThePicturesOfARawStreamFromTheLinesBeforeThem) {
  const std::string stream =
      readFile(makeMedia("a.y4m", "-f lavfi -i testsrc2=s=16x16:r=25:d=0.4 -pix_fmt yuv420p"))
          .value();
  // For 4:2:0 a picture has 256 bytes of luma and two planes of 64 bytes: 384 in all.
  constexpr size_t kPictureSize = 16 * 16 * 3 / 2;
  const std::string marker = "FRAME\n";
  std::string marked = stream.substr(0, stream.find(marker));
  // Starts behind the stream's header and goes from picture to picture in steps of 6 + 384 = 390
  // bytes. Each plain marker is replaced by a longer line with parameters, while the picture's
  // bytes are copied unchanged.
  for (size_t at = marked.size(); at < stream.size(); at += marker.size() + kPictureSize) {
    marked += "FRAME Ib XCOMMENT=" + std::string(50, 'x') + "\n" +
              stream.substr(at + marker.size(), kPictureSize);
  }
  // The last 100 bytes are less than a picture, so cutting them leaves 9 whole ones. A picture's
  // worth of bytes without a line before it adds nothing, and neither does one after FRAMES, which
  // merely begins like the marker.
  const std::pair<std::string, int64_t> streams[] = {
      {marked, 10},
      {marked.substr(0, marked.size() - 100), 9},
      {marked + std::string(kPictureSize, 'x'), 10},
      {marked + "FRAMES\n" + std::string(kPictureSize, 'x'), 10},
  };
  for (const auto& [bytes, pictures] : streams) {
    const std::string path = scratchFile("marked.y4m", bytes);
    // All four variants are written to the same path.
    CMedia::forget(URL::fileURL(path));
    EXPECT_EQ(openFile(path)->duration().frameNumber(), pictures) << bytes.size();
  }
}

TEST(Media, CountsTheFramesOfALongRawStreamInConstantMemory) {
  const std::string frames =
      readFile(makeMedia("a.h264", "-f lavfi -i testsrc2=s=320x180:r=25:d=0.2 -c:v libx264"))
          .value();
  const std::string path = scratch("long.h264");
  // As many whole copies as fit into 96 MiB. That is more than the memory bound, so a probe that
  // held the entire file would fail. Each copy is a complete stream of 5 pictures.
  const int64_t copies = (int64_t{96} << 20) / std::ssize(frames);
  {
    // The inner block closes the file, so that everything has been written before the probe opens
    // it.
    std::ofstream file(path, std::ios::binary);
    for (int64_t copy = 0; copy < copies; ++copy) file << frames;
  }
  const Bounded probe = probeBounded(path);
  EXPECT_EQ(probe.duration.frameNumber(), 5 * copies);
  EXPECT_LT(probe.megabytes, kMaxProbeMegabytes);
}

// The header tells all, and decoding these pixels would take a gigabyte.
TEST(Media, ProbesAStillFromItsHeader) {
  // Overwrites the size in place on a copy of the bytes. The length of the file, its pixels and
  // its checksums stay those of the small picture.
  const auto sized = [](std::string bytes, size_t at, const std::string& size) {
    return bytes.replace(at, size.size(), size);
  };
  const std::string png =
      readFile(makeMedia("a.png", "-f lavfi -i color=s=16x16 -frames 1 -pix_fmt rgba")).value();
  const std::string jpeg =
      readFile(makeMedia("a.jpg", "-f lavfi -i color=s=16x16 -frames 1 -pix_fmt yuvj444p")).value();
  const std::string large = bigEndian32(16000).substr(2);  // 16 bits in a JPEG.
  // In a PNG 8 bytes of signature, 4 of length and 4 of chunk name precede the width, hence 16. In
  // a JPEG the frame header has 2 bytes of marker, 2 of length and 1 of precision before the
  // height, hence 5. Decoded, 16000 * 16000 pixels of 4 bytes would take 1,024,000,000 bytes.
  const std::tuple<const char*, std::string, bool> stills[] = {
      {"huge.png", sized(png, 16, bigEndian32(16000) + bigEndian32(16000)), true},
      {"huge.jpg", sized(jpeg, jpeg.find("\xFF\xC0") + 5, large + large), false},
  };
  for (const auto& [name, bytes, hasAlpha] : stills) {
    SCOPED_TRACE(name);
    const std::string path = scratchFile(name, bytes);
    const Bounded probe = probeBounded(path);
    EXPECT_LT(probe.seconds, 2);
    EXPECT_LT(probe.megabytes, kMaxProbeMegabytes);
    const CMediaRef still = openFile(path);
    EXPECT_EQ(std::tuple(still->width(), still->height(), still->video()->hasAlpha,
                         still->video()->bitDepth),
              std::tuple(16000, 16000, hasAlpha, 8));
  }
}

// Decoding a still of 4K would take more than the bound, and so would the whole file as one packet.
// Its header tells all, also where zeros that it does not describe follow it.
TEST(Media, ProbesEveryKindOfStillFromItsHeader) {
  const auto bigEndian16 = [](uint16_t number) { return bigEndian32(number).substr(2); };
  // Of 16-bit color and alpha, whose pixels are what follows it.
  const std::string photoshop = "8BPS" + bigEndian16(1) + std::string(6, '\0') + bigEndian16(4) +
                                bigEndian32(2160) + bigEndian32(3840) + bigEndian16(16) +
                                bigEndian16(3) + std::string(14, '\0');
  struct Still {
    const char* name;
    std::string arguments;
    int32_t bitDepth;
    bool hasAlpha;
  };
  // The depth expected is that of a stored sample: the EXR written as half counts 16 although the
  // encoder is given 32-bit floats. The filter of the WebP row halves the alpha, so that the file
  // really holds transparency.
  const Still stills[] = {
      {"a.jpg", "-q:v 2", 8, false},
      {"a.png", "-pix_fmt rgba64be", 16, true},
      {"a.tif", "-pix_fmt rgb48le", 16, false},
      {"a.bmp", "-pix_fmt bgra", 8, true},
      {"a.dpx", "-pix_fmt gbrp10le", 10, false},
      {"b.dpx", "-pix_fmt rgb48be", 16, false},
      {"a.exr", "-pix_fmt gbrapf32le -format half -compression zip16", 16, true},
      {"b.exr", "-pix_fmt grayf32le -compression zip16", 32, false},
      {"a.tga", "-pix_fmt bgra", 8, true},
      {"a.jp2", "-c:v libopenjpeg", 8, false},
      {"a.j2k", "-c:v libopenjpeg -format j2k -pix_fmt gray16", 16, false},
      {"a.sgi", "-pix_fmt rgb48be", 16, false},
      {"a.webp", "-vf format=rgba,colorchannelmixer=aa=0.5 -c:v libwebp -pix_fmt yuva420p", 8,
       true},
      {"a.gif", "", 8, true},
      {"a.psd", "", 16, true},
  };
  for (const auto& [name, arguments, bitDepth, hasAlpha] : stills) {
    SCOPED_TRACE(name);
    const std::string real =
        std::string_view(name).ends_with(".psd")
            ? scratchFile(name, photoshop)
            : makeMedia(name, "-f lavfi -i testsrc2=s=3840x2160 -frames 1 " + arguments);
    // The same file with 1 GiB of zeros behind it has to give the same answer within the same
    // bounds. Reading up to the end of the file would exceed them.
    const std::string followed = scratch(std::string("followed-") + name);
    std::filesystem::copy_file(real, followed);
    std::filesystem::resize_file(followed, std::filesystem::file_size(real) + (int64_t{1} << 30));
    for (const std::string& path : {real, followed}) {
      const Bounded probe = probeBounded(path);
      EXPECT_LT(probe.seconds, 2);
      EXPECT_LT(probe.megabytes, kMaxProbeMegabytes);
      const CMediaRef still = openFile(path);
      EXPECT_EQ(std::tuple(still->width(), still->height(), still->video()->bitDepth,
                           still->video()->hasAlpha, probe.duration.frameNumber()),
                std::tuple(3840, 2160, bitDepth, hasAlpha, 1));
    }
  }
}

// The lowest byte comes first, and what does not fit is dropped: 258 in 2 bytes becomes 02 01. In
// the shift the product binds first and the mask last. More than 4 bytes must not be asked for,
// since a 32-bit number cannot be shifted by 32.
std::string littleEndian(uint32_t number, int bytes = 4) {
  std::string text;
  for (int byte = 0; byte < bytes; ++byte) text += static_cast<char>(number >> 8 * byte & 0xFF);
  return text;
}

// Of 4x4 pixels of 32 bits, with masks for red, green, blue and alpha after the first 40 bytes of
// a header of `infoSize`.
std::string bitmap(uint32_t infoSize, uint32_t compression, uint32_t alphaMask) {
  std::string info = littleEndian(infoSize) + littleEndian(4) + littleEndian(4) +
                     littleEndian(1, 2) + littleEndian(32, 2) + littleEndian(compression) +
                     littleEndian(64) + littleEndian(2835) + littleEndian(2835) + littleEndian(0) +
                     littleEndian(0) + littleEndian(0xFF0000) + littleEndian(0xFF00) +
                     littleEndian(0xFF) + littleEndian(alphaMask);
  // The fields above are 40 bytes and the four masks 16, 56 together. For an infoSize of 40
  // nothing is added and the masks follow the header; for 124 the rest of the larger header is
  // filled with zeros and the masks lie inside it.
  info.resize(std::max<size_t>(infoSize, info.size()), '\0');
  // The file header is 14 bytes long, so the pixels start at 14 + 56 = 70 or at 14 + 124 = 138.
  // Behind them come 4 * 4 * 4 = 64 bytes of pixels, which the file size includes.
  const auto offset = static_cast<uint32_t>(14 + info.size());
  return "BM" + littleEndian(offset + 64) + littleEndian(0) + littleEndian(offset) + info +
         std::string(64, '\x40');
}

// Of 4x4 pixels of three samples.
std::string tiff(uint16_t bitsPerSample, uint16_t sampleFormat, uint16_t compression) {
  const auto entry = [](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    return littleEndian(tag, 2) + littleEndian(type, 2) + littleEndian(count) + littleEndian(value);
  };
  // Where the lists behind the directory begin: 8 bytes of file header, 2 for the number of
  // entries, 11 entries of 12 bytes and 4 for the next directory, 146 in all. An entry added below
  // changes the 11 here and the one in the return statement.
  constexpr uint32_t kShort = 3, kLong = 4, kLists = 8 + 2 + 11 * 12 + 4;
  const uint32_t pixels = 4 * 4 * 3 * bitsPerSample / 8;
  // TIFF wants the entries in ascending order of their tags. Three 16-bit values do not fit into
  // the 4 bytes of an entry, so the bits per sample and the sample formats are offsets: 146 and
  // 152, with the pixels after both at 158.
  const std::string entries =
      entry(256, kShort, 1, 4) + entry(257, kShort, 1, 4) + entry(258, kShort, 3, kLists) +
      entry(259, kShort, 1, compression) + entry(262, kShort, 1, 2) +
      entry(273, kLong, 1, kLists + 12) + entry(277, kShort, 1, 3) + entry(278, kShort, 1, 4) +
      entry(279, kLong, 1, pixels) + entry(284, kShort, 1, 1) + entry(339, kShort, 3, kLists + 6);
  std::string lists;
  for (const uint16_t value :
       {bitsPerSample, bitsPerSample, bitsPerSample, sampleFormat, sampleFormat, sampleFormat}) {
    lists += littleEndian(value, 2);
  }
  return std::string("II*\0", 4) + littleEndian(8) + littleEndian(11, 2) + entries +
         littleEndian(0) + lists + std::string(pixels, '\0');
}

// Each variant is checked against what FFmpeg makes of its pixels, not only of its header.
TEST(Media, TakesWhatAStillsHeaderSaysAsADecoderDoes) {
  // The final true hides ffprobe's exit status, because for some of the files below failing is the
  // expected result and just the printed format is compared.
  const auto decoded = [](const std::string& path) {
    return run("ffprobe -v quiet -show_entries frame=pix_fmt -of csv=p=0 " + shellQuoted(path) +
               " || true");
  };
  const std::string gray = "-f lavfi -i testsrc2=s=64x36 -frames 1 -c:v jpegls -pix_fmt gray16";
  std::string jpeg = readFile(picture("a.jpg", "-frames 1")).value();
  // The second byte of the frame marker tells the coding: C0 is baseline Huffman, C9 is
  // arithmetic. The data stay as they were, so only the header claims the other coding.
  jpeg[jpeg.find("\xFF\xC0") + 1] = '\xC9';
  const std::string arithmetic = scratchFile("arithmetic.jpg", jpeg);
  // The table holds FFmpeg's pixel format beside the facts expected of the probe, so a
  // disagreement shows which side changed. With equal headers of 124 bytes the alpha mask alone
  // decides between bgr0 and bgra.
  const std::tuple<std::string, const char*, int32_t, bool> stills[] = {
      {scratchFile("half.tif", tiff(16, 3, 1)), "rgb48le\n", 16, false},
      {scratchFile("plain.tif", tiff(8, 1, 1)), "rgb24\n", 8, false},
      {scratchFile("opaque.bmp", bitmap(124, 3, 0)), "bgr0\n", 8, false},
      {scratchFile("alpha.bmp", bitmap(124, 3, 0xFF000000)), "bgra\n", 8, true},
      {scratchFile("plain.bmp", bitmap(40, 0, 0)), "bgra\n", 8, true},
      {scratchFile("masked.bmp", bitmap(40, 3, 0)), "bgr0\n", 8, false},
      {picture("a.jls", "-frames 1 -c:v jpegls"), "rgb24\n", 8, false},
      {makeMedia("b.jls", gray), "gray16le\n", 16, false},
  };
  for (const auto& [path, format, bitDepth, hasAlpha] : stills) {
    SCOPED_TRACE(path);
    EXPECT_EQ(decoded(path), format);
    const CMediaRef still = openFile(path);
    EXPECT_EQ(std::tuple(still->video()->bitDepth, still->video()->hasAlpha),
              std::tuple(bitDepth, hasAlpha));
  }

  // The text beside each file is a part of the message that has to name what is in the way.
  // Refusing alone would not be enough.
  const std::pair<std::string, const char*> undecodable[] = {
      {scratchFile("float.tif", tiff(32, 3, 1)), "floating-point"},
      {scratchFile("whole.tif", tiff(32, 1, 1)), "16 bits"},
      {scratchFile("packed.tif", tiff(8, 1, 50000)), "compression"},
      {arithmetic, "coded"},
      {scratchFile("masks.bmp", bitmap(40, 6, 0xFF000000)), "compressed"},
      {makeMedia("animated.webp",
                 "-f lavfi -i testsrc2=s=64x36:r=25:d=0.2 -c:v libwebp_anim -loop 0"),
       "animated"},
  };
  for (const auto& [path, reason] : undecodable) {
    SCOPED_TRACE(path);
    EXPECT_EQ(decoded(path), "");
    try {
      openFile(path);
      ADD_FAILURE() << "opened";
    } catch (const CException& failure) {
      EXPECT_THAT(failure.what(), HasSubstr(reason));
    }
  }

  const std::string nut = makeMedia("a.nut", "-f lavfi -i testsrc2=s=64x36:r=25:d=0.4 -c:v ffv1");
  EXPECT_EQ(openFile(nut)->duration().frameNumber(), 10);
}

// As decoders take them: the densities of PNG and JPEG across over down, the resolutions of TIFF
// down over across.
TEST(Media, TakesAStillsPixelAspectAndTransferFromItsHeader) {
  for (const auto& [name, format] : {std::pair("a.png", ""),
                                     {"a.jpg", ""},
                                     {"a.tif", ""},
                                     {"a.dpx", ""},
                                     {"a.exr", " -pix_fmt gbrpf32le"}}) {
    SCOPED_TRACE(name);
    const CMediaRef still =
        openFile(picture(name, std::string("-frames 1 -vf setsar=4/3") + format));
    EXPECT_DOUBLE_EQ(still->pixelAspect(), 0.75);
    EXPECT_EQ(still->displayWidth(), 427);
  }
  const CMediaRef linear = openFile(picture("linear.dpx", "-frames 1"));
  // Transfer 8 is linear light. No color option was given, so the value and the Tagged type come
  // from what the DPX header itself states.
  EXPECT_EQ(linear->rawColor().color.transfer, 8);
  EXPECT_EQ(linear->rawColor().type, ColorInfoType::Tagged);
}

// In a process of its own, where the library preloaded refuses every thread.
TEST(Media, ProbesOnTheCallersThreadWhereNoThreadCanStart) {
  // The test has two roles. Started normally, it skips this block and runs its own executable
  // again with the variable set; that second process does the probing.
  if (std::getenv("TRAMO_WITHOUT_THREADS")) {
    unsetenv("LD_PRELOAD");  // For ffmpeg.
    // Makes sure that the preloaded library is at work. If threads could start after all, the
    // checks below would pass without testing anything.
    EXPECT_THROW(std::thread([] {}).join(), std::system_error);
    const std::string clip = makeClip("a.mov", {.seconds = 0.4});
    EXPECT_EQ(openFile(clip)->duration().frameNumber(), 10);
    const std::string endless = scratch("endless.h264");
    std::filesystem::copy_file(
        makeMedia("a.h264", "-f lavfi -i testsrc2=s=320x180:r=25:d=0.2 -c:v libx264"), endless);
    std::filesystem::resize_file(endless, int64_t{1} << 30);
    const Bounded probe = probeBounded(endless);
    EXPECT_EQ(probe.duration.frameNumber(), 5);
    EXPECT_LT(probe.megabytes, kMaxProbeMegabytes);
    return;
  }
  const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  const char* sanitizing = std::getenv("ASAN_OPTIONS");
  // The process ID is written out because /proc/self would mean whichever process looks it up,
  // such as the shell. The name of the running test goes into the filter, so the child runs this
  // test alone. The link order check is turned off because AddressSanitizer otherwise objects to a
  // library loaded ahead of it, and options already set are kept in front.
  run(formatString(
      "LD_PRELOAD=%@ TRAMO_WITHOUT_THREADS=1 ASAN_OPTIONS=%@ /proc/%d/exe "
      "--gtest_filter=Media.%@ >&2",
      shellQuoted(TRAMO_REFUSE_THREADS),
      shellQuoted(std::string(sanitizing ? sanitizing : "") + ":verify_asan_link_order=0"),
      getpid(), name));
}

TEST(Media, ProbesOnceAndKeepsQueriesOutOfTheCache) {
  const std::string path = makeClip("a.mov");
  CURL url = URL::fileURL(path);
  const CMediaRef plain = CMedia::open(url);
  url.setQueryParameterValue(kStartTCTag, "02:00:00:00@25");
  SetMediaURLColorspace(url, {9, 16, 9});
  const CMediaRef overridden = CMedia::open(url);
  // Compares addresses, not contents: both media share one set of facts, so the second open did
  // not probe again. The start and the color from the query must therefore stay with the media
  // object, which the open without a query confirms below.
  EXPECT_EQ(&overridden->facts(), &plain->facts());
  EXPECT_EQ(overridden->startTimeCode().toString(), "02:00:00:00");
  EXPECT_EQ(overridden->effectiveColor().color, (ColorInfo{9, 16, 9}));
  EXPECT_EQ(openFile(path)->startTimeCode().frameNumber(), 0);

  // A second file with the same content under another name has the same ID, so the ID follows from
  // the content and not from the path.
  EXPECT_EQ(openFile(makeClip("twin.mov"))->facts().uniqueID, plain->facts().uniqueID);
  // Overwrites the file without calling forget. The change has to be noticed by itself: 2 seconds
  // at 25 a second are 50 frames, and the ID differs.
  makeClip("a.mov", {.seconds = 2});
  EXPECT_EQ(openFile(path)->duration().frameNumber(), 50);
  EXPECT_NE(openFile(path)->facts().uniqueID, plain->facts().uniqueID);
}

TEST(Media, KindComesFromTheURL) {
  // Scheme, extension, query and a trailing slash all play a part, and the case of the extension
  // does not matter: a.mov/ is 19 where a.MOV is 1. The numbers are written out, so reordering the
  // enumeration would be noticed.
  const std::pair<const char*, int> kinds[] = {
      {"", 0},
      {"file:///no/a.MOV", 1},
      {"pallox:///no/a.mov", 2},
      {"krvmf:///no/a", 3},
      {"file:///no/a.anvn", 10},
      {"file:///no/a.mp4?startTC=", 17},
      {"file:///no/a.mov/", 19},
      {"krpromise:///no/a.mov", 20},
      {"file:///no/a.wav?spatialAudio", 21},
  };
  for (const auto& [url, kind] : kinds) {
    EXPECT_EQ(underlying(getFileMediaType(CURL(url))), kind) << url;
  }
  // None of these names a media file, yet opening them must give a media without video and must
  // not throw.
  for (const CURL& url : {CreateEmptyMediaURL(), CURL("file:///no/"), CURL("krpromise:///a"),
                          CURL("krproxy:///a#%3C")})
    EXPECT_FALSE(CMedia::open(url)->hasVideo());
}

TEST(Media, ProxyTellsTheFutureOutput) {
  const CMediaRef source = openFile(
      makeClip("a.mov", {.rate = "30000/1001", .video = "-c:v prores_ks -timecode '01:00:00;00'"}));
  // The name holds a space, # and ?, which would end the path of a URL if they were not escaped.
  // Passing through the string shows that the path survives being written and parsed, and that the
  // facts travel in the text.
  const CURL url(CreateProxyMediaURL(URL::fileURL("/out/a #1?.mov"), source->facts()).string());
  EXPECT_EQ(getFileMediaType(url), MediaKind::Proxy);
  EXPECT_EQ(url.path(), "/out/a #1?.mov");
  const CMediaRef proxy = CMedia::open(url);
  EXPECT_EQ(proxy->duration(), source->duration());
  EXPECT_EQ(proxy->startTimeCode(), source->startTimeCode());
  EXPECT_EQ(proxy->width(), 320);
  EXPECT_EQ(proxy->mixedAudio(), source->mixedAudio());
}

TEST(Media, ImageSequenceCountsItsOwnFrames) {
  // The percent sign makes the folder's name look like a number pattern. The command changes into
  // the folder first, so that ffmpeg sees a pattern in the file name alone.
  const std::string folder = scratchFolder("100%d");
  run("cd " + shellQuoted(folder) +
      " && ffmpeg -v error -f lavfi -i testsrc2=s=64x48:d=0.48 -start_number 5 f%d.tiff");
  // A picture that does not belong to the sequence. 0.48 seconds at the source's 25 a second are
  // 12 files, numbered from 5, and the count must stay 12 with the poster beside them.
  picture("100%d/a-poster.png", "-frames:v 1 -update 1");
  CURL url = CSequentialImageMedia::create(scratch("sequence"), URL::fileURL(folder, true), {24, 1},
                                           URL::fileURL(makeSound("a.wav")));
  EXPECT_EQ(CMedia::open(url)->duration(), CTimeCode({24, 1}, false, 12));
  EXPECT_EQ(CMedia::open(url)->width(), 64);
  EXPECT_TRUE(CMedia::open(url)->hasAudio());
  EXPECT_EQ(MetaFileURLDisplayName(url), "100%d");

  // The rate in the query replaces the 24 of the sequence but resamples nothing: there are still
  // 12 frames.
  url.setQueryParameterValue(kFrameRateTag, "29.97");
  EXPECT_EQ(CMedia::open(url)->duration(), CTimeCode(CTimeCode::k_rate_NTSC, false, 12));
  EXPECT_EQ(openFile(folder + "/a-poster.png")->duration().frameNumber(), 1);
}

TEST(Media, SurroundGroupIsAsLongAsItsLongestFile) {
  Dictionary files;
  // Six mono files of one second, except for the fourth, which lasts two. The group takes the
  // longest: 2 * 48000 = 96000 samples.
  for (const std::string label : {"1", "2", "3", "4", "5", "6"})
    files[label] = makeSound(label + ".wav", label == "4" ? 2 : 1, 1);
  const CURL url = URL::withPath(kMetaFileURL, scratch("group"));
  writePropertyList(url.path(), files);
  EXPECT_EQ(CMedia::open(url)->duration().frameNumber(), 96000);
  EXPECT_EQ(CMedia::open(url)->mixedAudio()->layout, kLayout_L_R_C_LFE_Ls_Rs);

  // With a movie in the group the duration is counted in the movie's frames: two seconds at 25 a
  // second are 50. The file is rewritten under the same URL, so the new list has to be read.
  files["4294967295"] = makeClip("a.mov");
  writePropertyList(url.path(), files);
  EXPECT_EQ(CMedia::open(url)->duration(), CTimeCode({25, 1}, false, 50));
  EXPECT_EQ(CMedia::open(url)->audioTrackCount(), 1u);
}

}  // namespace
}  // namespace tramoui::test
