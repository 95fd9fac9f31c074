#pragma once

#include <tramoui/platform/geometry.h>
#include <tramoui/platform/object.h>

namespace tramoui::platform {

/// A picture in memory, for the host to draw. It never changes.
class Image : public Object {
  TRAMO_OBJECT(Image)

 public:
  /// The colors are not multiplied by the alpha.
  struct Pixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    bool operator==(const Pixel&) const = default;
  };

  /// A black shadow, moved down by `drop` pixels.
  struct Shadow {
    double alpha = 0;
    int32_t blurRadius = 0;
    int32_t drop = 0;
  };

  struct Margins {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
  };

  /// `pixels` run row by row from the top left.
  static std::shared_ptr<Image> initWithPixels(int32_t width, int32_t height,
                                               std::vector<Pixel> pixels);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  Size size() const { return {static_cast<double>(width_), static_cast<double>(height_)}; }
  const std::vector<Pixel>& pixels() const { return pixels_; }
  /// Transparent outside the picture.
  Pixel pixelAt(int32_t x, int32_t y) const;

  std::shared_ptr<Image> turnedClockwise() const;
  /// On a transparent ground that is larger by `margins`.
  std::shared_ptr<Image> withShadow(const Shadow& shadow, const Margins& margins) const;

 private:
  Image(int32_t width, int32_t height, std::vector<Pixel> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}

  int32_t width_;
  int32_t height_;
  std::vector<Pixel> pixels_;
};

}  // namespace tramoui::platform
