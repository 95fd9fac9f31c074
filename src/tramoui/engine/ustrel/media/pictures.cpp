extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

#include <tramoui/engine/ustrel/media/internal/container.h>
#include <tramoui/engine/ustrel/media/internal/probe.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/platform/files.h>

namespace ustrel {
namespace {

using platform::Image;
using probing::Container;

// The limit is on the product, 134,217,728 pixels or 512 MiB of RGBA, so 32768 by 4096 still
// passes.
constexpr int64_t kMaxPixels = int64_t{16384} * 8192;

// Opening a pipe or a device could stall for ever.
template <class Read>
std::shared_ptr<Image> fromFile(const CURL& file, const Read& read) {
  const std::string path = file.getFileSystemPath().value_or("");
  if (!platform::isRegularFile(path)) return nullptr;
  try {
    Container container(path);
    container.examineStreams();
    for (const AVStream* stream : container.streams()) {
      const bool isCoverArt = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
      // Cover art in a sound file is a video stream too; without this test a song would answer
      // with its cover.
      if (probing::plain(stream->codecpar->codec_type) == AVMEDIA_TYPE_VIDEO && !isCoverArt) {
        // `container` closes on return, so what `read` gives back must not refer to it or to the
        // stream.
        return read(container, *stream, path);
      }
    }
    return nullptr;
  } catch (const CException&) {
    return nullptr;
  }
}

std::shared_ptr<Image> imageOf(const AVFrame* frame, double pixelAspectRatio = 1) {
  if (!frame) return nullptr;
  // Only the width is stretched: 720 by 576 with a ratio of 16/15 becomes 768 by 576. An enormous
  // ratio saturates instead of overflowing, and the limit below then refuses it.
  const int width = platform::saturate<int>(std::round(frame->width * pixelAspectRatio));
  const int height = frame->height;
  if (width < 1 || height < 1 || int64_t{width} * height > kMaxPixels) return nullptr;

  const std::unique_ptr<SwsContext, decltype(&sws_freeContext)> scaler(
      sws_getContext(frame->width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                     AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr),
      &sws_freeContext);
  // The scaler writes past the ends of rows, which a frame of the library's own allows for.
  const probing::Frame rgba(av_frame_alloc());
  if (!scaler || !rgba) return nullptr;
  const int* matrix = sws_getCoefficients(probing::plain(frame->colorspace));
  // The same matrix serves both sides. The source's range follows the frame and the output is full
  // range; 0 and the two values of 1 << 16 leave brightness, contrast and saturation as they are.
  sws_setColorspaceDetails(scaler.get(), matrix,
                           probing::plain(frame->color_range) == AVCOL_RANGE_JPEG, matrix, true, 0,
                           1 << 16, 1 << 16);
  // `rgba` has no buffers yet, so the scaler allocates them and sets its size and format.
  if (sws_scale_frame(scaler.get(), rgba.get(), frame) < 0) return nullptr;

  std::vector<Image::Pixel> pixels(size_t(width) * size_t(height));
  const int rowBytes = width * int{sizeof(Image::Pixel)};
  // Rows of `rgba` may be padded up to its line size, while those of `pixels` are packed, hence a
  // copy by rows.
  av_image_copy_plane(reinterpret_cast<uint8_t*>(pixels.data()), rowBytes, rgba->data[0],
                      rgba->linesize[0], rowBytes, height);
  return Image::initWithPixels(width, height, std::move(pixels));
}

}  // namespace

std::shared_ptr<Image> readPicture(const CURL& file) {
  return fromFile(file, [](Container& container, const AVStream& stream, const std::string&) {
    const std::string_view format = container.formatName();
    const bool isPicture = container.isStillImage() || format == "gif" || format == "apng";
    // No pixel aspect ratio is passed, so a picture keeps its stored width, unlike a movie's
    // still.
    return isPicture ? imageOf(container.decodeFirstFrame(stream).get()) : nullptr;
  });
}

std::shared_ptr<Image> stillOfMovie(const CURL& file, platform::MediaTime time) {
  return fromFile(file, [&](Container& container, const AVStream& stream, const std::string& path) {
    const auto facts = probing::factsOfFile(path);
    if (facts->video.empty()) return std::shared_ptr<Image>();
    const CVideoUtilities::CVideoFacts& video = facts->video.front();
    // In ticks of the stream: with a time base of 1/90000, two seconds are 180000.
    const int64_t offset =
        time.countOf({stream.time_base.num, stream.time_base.den}, platform::Rounding::Nearest);
    auto image = imageOf(container.decodeFrameAt(stream, offset).get(), video.pixelAspectRatio);
    // Turning comes after the stretch, because the ratio belongs to the frame as stored. A
    // rotation of 270 gives three turns.
    for (auto turns = std::lround(video.rotation / 90); image && turns > 0; --turns) {
      image = image->turnedClockwise();
    }
    return image;
  });
}

}  // namespace ustrel
