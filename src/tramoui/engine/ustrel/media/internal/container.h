#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/bswap.h>
}

#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/engine/ustrel/media/internal/source.h>

namespace ustrel::probing {

template <class T, void (*Free)(T**)>
struct Freeing {
  void operator()(T* object) const { Free(&object); }
};

template <class T, void (*Free)(T**)>
using Owned = std::unique_ptr<T, Freeing<T, Free>>;

using Frame = Owned<AVFrame, av_frame_free>;

/// A field of one of FFmpeg's enumerations, as the plain number that a file may have put there: in
/// C++, loading a number that the enumeration does not list is undefined.
template <class Enum>
int plain(const Enum& field) {
  static_assert(std::is_enum_v<Enum> && sizeof(Enum) == sizeof(int));
  int number = 0;
  std::memcpy(&number, &field, sizeof number);
  return number;
}

/// The field as its enumeration, where it holds a number from 0 up to `end`.
template <class Enum>
std::optional<Enum> listed(const Enum& field, int end) {
  const int number = plain(field);
  return number >= 0 && number < end ? std::optional(static_cast<Enum>(number)) : std::nullopt;
}

class BoundedInput;

/// A media file whose header has been read. What goes wrong throws `CException`.
///
/// Each step of reading it, be it the header, examining the streams or one packet, has a bound in
/// bytes and in the CPU time of the thread, so that no file holds a probe for long or makes a
/// parser buffer without end. A step that reaches its bound refuses the file, with a failure of
/// type `File` that another probe may not meet.
class Container {
 public:
  /// A still of more pixels is not decoded, as that could take gigabytes.
  static constexpr int64_t kMaxDecodedPixels = 4096 * 2160;

  explicit Container(const std::string& path);
  /// Reads the file that `source` has opened, named by `path`.
  Container(std::shared_ptr<Source> source, std::string path);
  Container(const Container&) = delete;
  ~Container();

  const AVFormatContext* operator->() const { return context_.get(); }
  const std::string& path() const { return path_; }
  const std::shared_ptr<Source>& source() const { return source_; }
  std::span<AVStream* const> streams() const { return {context_->streams, context_->nb_streams}; }
  /// QuickTime and the formats derived from it.
  bool isMovie() const { return formatName().starts_with("mov,"); }
  bool isStillImage() const { return formatName() == "image2" || formatName().ends_with("_pipe"); }
  std::string_view formatName() const { return context_->iformat->name; }

  int64_t size() const { return size_; }
  /// Where the file says that it ends; 0 where it says nothing.
  uint64_t statedEnd() const { return statedEnd_; }
  /// Fewer than `count` at the end of the file.
  std::string bytesAt(int64_t offset, size_t count) const;

  /// Decodes a little of every stream to learn what the header leaves out. This is the costly step.
  /// It decodes no still of more than `kMaxDecodedPixels`.
  void examineStreams();
  /// Null when there is no decoder, or when it gives no picture.
  Frame decodeFirstFrame(const AVStream& stream) { return decodeUpTo(stream, INT64_MIN); }
  /// The frame that shows `offset` after the stream's start, in its time base.
  Frame decodeFrameAt(const AVStream& stream, int64_t offset);

  struct Extent {
    int64_t packets = 0;
    /// In the stream's time base.
    int64_t duration = 0;
  };
  /// Reads the whole file, for a stream whose length is written nowhere, or only as much as it must
  /// to count the frames exactly. In the formats that mark each frame, the content ends where a run
  /// of zeros begins that no frame can hold.
  Extent measure(const AVStream& stream) const;
  /// From the first packet's decoding time to the end of the last, in the stream's time base. Only
  /// the two ends of the file are read; 0 when they do not tell.
  int64_t decodingSpan(const AVStream& stream) const;

  /// The type of the exception is `BadInput` where the content is at fault.
  [[noreturn]] void refuse(std::string_view reason, int32_t error = AVERROR_INVALIDDATA) const;

 private:
  /// The last frame from here on that starts no later than `time`, else the first.
  Frame decodeUpTo(const AVStream& stream, int64_t time);
  /// Those of a stream of sound samples of one size, from the size of the file; none where they
  /// are of many sizes.
  std::optional<Extent> countBlocks(const AVStream& stream) const;
  /// Those of a stream of raw pictures, from the line before each.
  Extent countPictures(const AVStream& stream) const;
  /// The next packet, within the bound of one packet; false at the end.
  bool readPacket(AVPacket& packet) const;
  /// Throws where a step ended at its bound rather than at the end of the file.
  void checkBounds() const;
  /// Says why the demuxer failed with `status`: the file's error, else `otherwise`.
  [[noreturn]] void refuseReading(int status, std::string_view otherwise) const;

  std::string path_;
  std::shared_ptr<Source> source_;
  // Freed in this order, the context before the input that it reads.
  std::unique_ptr<BoundedInput> input_;
  Owned<AVFormatContext, avformat_close_input> context_;
  int64_t size_ = 0;
  uint64_t statedEnd_ = 0;
};

/// Call it before any other use of the media libraries.
void silenceDefaultLog();
std::string errorText(int status);

/// Empty when absent.
std::string_view tag(const AVDictionary* tags, const char* key);

}  // namespace ustrel::probing
