/*
 * Makes test clips and sounds with ffmpeg and keeps the results in a cache shared between tests.
 * The helpers for clips and sounds only compose arguments; makeMedia() looks them up, encodes when
 * needed and returns a path in the scratch folder.
 */
#include "support/media.h"

#include <tramoui/engine/ustrel/digest.h>
#include <tramoui/platform/path.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

std::string tone(double seconds) {
  return formatString("-f lavfi -i sine=sample_rate=48000:duration=%@", seconds);
}

}  // namespace

std::string makeMedia(const std::string& name, const std::string& arguments) {
  // The key is the arguments and the extension, not the name: "a.mov" and "b.mov" with equal
  // arguments share one cached file.
  const std::string kept = appendingPathExtension(
      TRAMO_MEDIA_CACHE "/" + ustrel::hexDigest(arguments, "MD5"), pathExtension(name));
  if (const auto bytes = readFile(kept)) return scratchFile(name, *bytes);

  const std::string path = scratch(name);
  createDirectory(deletingLastPathComponent(path));
  // Only the path is quoted, so arguments must already be fit for the command line.
  run("ffmpeg -nostdin -y -v error " + arguments + " " + shellQuoted(path));
  const auto bytes = readFile(path);
  // Arguments that mention the scratch folder depend on a test's own files, which the key does not
  // reflect, so their result is not kept. Nor is one made after a failure.
  if (bytes && arguments.find(scratch()) == std::string::npos && !testing::Test::HasFailure()) {
    createDirectory(TRAMO_MEDIA_CACHE);
    writeFile(kept, *bytes);
  }
  return path;
}

std::string makeClip(const std::string& name, const Clip& clip) {
  // Without audio options the tone is left out too, so the clip has no second input.
  return makeMedia(
      name, formatString("-f lavfi -i testsrc2=size=%@:rate=%@:duration=%@ %@ %@ %@", clip.size,
                         clip.rate, clip.seconds, clip.audio.empty() ? "" : tone(clip.seconds),
                         clip.video, clip.audio));
}

std::string makeSound(const std::string& name, double seconds, int channels) {
  return makeMedia(name, formatString("%@ -ac %d", tone(seconds), channels));
}

}  // namespace tramoui::test
