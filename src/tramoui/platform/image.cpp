#include <cmath>

#include <tramoui/platform/image.h>

namespace tramoui::platform {
namespace {

constexpr double kOpaque = 255;

template <class PixelAt>
std::shared_ptr<Image> draw(int32_t width, int32_t height, const PixelAt& pixelAt) {
  std::vector<Image::Pixel> pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) pixels.push_back(pixelAt(x, y));
  }
  return Image::initWithPixels(width, height, std::move(pixels));
}

// From 0 to 1: the alpha around a point, of which nearer pixels count for more.
double blurredCoverage(const Image& image, int32_t x, int32_t y, int32_t radius) {
  double covered = 0;
  double total = 0;
  for (int32_t down = -radius; down <= radius; ++down) {
    for (int32_t across = -radius; across <= radius; ++across) {
      const double weight = (radius + 1 - std::abs(across)) * (radius + 1 - std::abs(down));
      covered += weight * image.pixelAt(x + across, y + down).alpha;
      total += weight * kOpaque;
    }
  }
  return covered / total;
}

Image::Pixel overBlack(Image::Pixel pixel, double blackAlpha) {
  const double own = pixel.alpha / kOpaque;
  const double alpha = own + blackAlpha * (1 - own);
  if (alpha <= 0) return {};
  const auto scaled = [](double value, double by) {
    return saturate<uint8_t>(std::round(value * by));
  };
  return {scaled(pixel.red, own / alpha), scaled(pixel.green, own / alpha),
          scaled(pixel.blue, own / alpha), scaled(kOpaque, alpha)};
}

}  // namespace

const Class& Image::classInfo() {
  static const Class info = describe<Self, Object>("Image").property("size", &Self::size);
  return info;
}

std::shared_ptr<Image> Image::initWithPixels(int32_t width, int32_t height,
                                             std::vector<Pixel> pixels) {
  requireParameter(width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height),
                   "the pixels fill the picture");
  return construct<Image>(width, height, std::move(pixels));
}

Image::Pixel Image::pixelAt(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

std::shared_ptr<Image> Image::turnedClockwise() const {
  return draw(height_, width_, [&](int32_t x, int32_t y) { return pixelAt(y, height_ - 1 - x); });
}

std::shared_ptr<Image> Image::withShadow(const Shadow& shadow, const Margins& margins) const {
  const auto shadowed = [&](int32_t x, int32_t y) {
    x -= margins.left;
    y -= margins.top;
    const Pixel pixel = pixelAt(x, y);
    if (pixel.alpha == kOpaque) return pixel;
    return overBlack(pixel,
                     shadow.alpha * blurredCoverage(*this, x, y - shadow.drop, shadow.blurRadius));
  };
  return draw(margins.left + width_ + margins.right, margins.top + height_ + margins.bottom,
              shadowed);
}

}  // namespace tramoui::platform
