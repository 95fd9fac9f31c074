#pragma once

#include <string>

namespace tramoui::test {

/// Has ffmpeg write `name` in the test's folder, from `arguments` that end before the output, and
/// answers the path. The result is kept in the build folder for other tests, unless the arguments
/// name a file of this one.
std::string makeMedia(const std::string& name, const std::string& arguments);

/// A test pattern with a stereo tone, unless `audio` is empty.
struct Clip {
  std::string size = "320x180";
  std::string rate = "25";
  double seconds = 1;
  std::string video = "-c:v prores_ks -profile:v 0";
  std::string audio = "-c:a pcm_s16le -ac 2";
};

std::string makeClip(const std::string& name, const Clip& clip = {});
/// Sound alone, in the format of the name's extension.
std::string makeSound(const std::string& name, double seconds = 1, int channels = 2);

}  // namespace tramoui::test
