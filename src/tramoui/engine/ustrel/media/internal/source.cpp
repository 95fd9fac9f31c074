/*
 * Reads a media file through one descriptor, with small reads served from a few cached blocks and
 * long runs of zeros skipped cheaply. Source::open checks what the path leads to before it opens
 * it for reading, and the size and status kept are those of the descriptor that is then read.
 * Reads go through readAt, which takes a cached block from blockFor or else falls back to
 * readFile. nextData searches on top of readAt and keeps what it found for later calls. Even the
 * const reads change the cache.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/engine/ustrel/media/internal/source.h>
#include <tramoui/platform/numeric.h>

namespace ustrel::probing {
namespace {

constexpr size_t kScanBytes = 1 << 16;
// How often a long search through zeros looks at the clock.
constexpr int64_t kScanBytesPerCheck = 16 << 20;

[[noreturn]] void refuse(const std::string& path, const std::string& reason, int error) {
  throw CException("cannot open " + path + ": " + reason, CException::Type::File, -error)
      .concerning(path, reason);
}

// Without /proc the path is opened again, without waiting for a writer or taking a terminal, and
// what it then leads to must be what was checked.
platform::Descriptor reopen(const platform::Descriptor& handle, const std::string& path,
                            const struct stat& checked) {
  constexpr int kReading = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  platform::Descriptor file(
      ::open(("/proc/self/fd/" + std::to_string(handle.get())).c_str(), kReading));
  // Only ENOENT, which a missing /proc gives, leads to the second attempt. Another failure goes
  // back to the caller as an empty descriptor.
  if (file || errno != ENOENT) return file;
  file = platform::Descriptor(::open(path.c_str(), kReading | O_NONBLOCK));
  struct stat status {};
  if (file && (fstat(file.get(), &status) != 0 || status.st_dev != checked.st_dev ||
               status.st_ino != checked.st_ino)) {
    refuse(path, "it was replaced while it was opened", EAGAIN);
  }
  // O_NONBLOCK served the opening alone; clearing it leaves the same kind of descriptor as the way
  // through /proc.
  if (file) fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return file;
}

}  // namespace

int64_t threadCPUNanoseconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

int64_t trailingZeros(std::span<const unsigned char> bytes) {
  // Data that does not end in a zero costs one comparison. Otherwise whole blocks are taken off
  // the end first and single bytes after: of 10000 bytes with 5000 zeros at the end, one block
  // brings `end` to 5904, and the byte loop brings it to 5000.
  if (bytes.empty() || bytes.back() != 0) return 0;
  static constexpr unsigned char kZeros[4096] = {};
  size_t end = bytes.size();
  while (end >= sizeof kZeros &&
         std::memcmp(bytes.data() + end - sizeof kZeros, kZeros, sizeof kZeros) == 0) {
    end -= sizeof kZeros;
  }
  while (end > 0 && bytes.data()[end - 1] == 0) --end;
  return std::ssize(bytes) - static_cast<int64_t>(end);
}

std::shared_ptr<Source> Source::open(const std::string& path) {
  // A handle that only names the file: taking it opens no pipe and no device.
  const platform::Descriptor handle(::open(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (!handle || fstat(handle.get(), &status) != 0) refuse(path, std::strerror(errno), errno);
  if (!S_ISREG(status.st_mode)) refuse(path, "it is no regular file", ENOENT);
  platform::Descriptor file = reopen(handle, path, status);
  const auto opened = file ? platform::fileStatus(file) : std::nullopt;
  if (!opened) refuse(path, std::strerror(errno), errno);
  return std::make_shared<Source>(std::move(file), *opened);
}

Source::Source(platform::Descriptor file, const platform::FileStatus& status)
    : file_(std::move(file)), status_(status), size_(platform::saturate<int64_t>(status.size)) {}

int64_t Source::readAt(int64_t offset, std::span<unsigned char> bytes) const {
  const Block* block = blockFor(offset, bytes.size());
  if (!block) return readFile(offset, bytes);
  // A block from 1000 with 500 bytes gives a read of 200 bytes at 1400 only 100. That happens only
  // at the end of the file, since blockFor otherwise returns blocks that hold the whole read. An
  // offset past the end gives 0.
  const int64_t count = std::clamp<int64_t>(block->offset + block->size - offset, 0,
                                            static_cast<int64_t>(bytes.size()));
  std::copy_n(block->bytes.get() + (offset - block->offset), count, bytes.data());
  return count;
}

// One that holds all of the bytes, or all up to the end of the file; else a new one where the read
// is small, and none where it is as large as a block.
const Source::Block* Source::blockFor(int64_t offset, size_t count) const {
  // The offset is held against kBlockBytes and not the block's size, so that a block that ends the
  // file also answers reads just past the end, with no bytes.
  const auto holds = [&](const Block& block) {
    return block.offset >= 0 && offset >= block.offset && offset < block.offset + kBlockBytes &&
           (block.endsFile || offset + static_cast<int64_t>(count) <= block.offset + block.size);
  };
  if (const auto found = std::ranges::find_if(blocks_, holds); found != blocks_.end()) {
    found->used = ++reads_;
    return &*found;
  }
  if (offset < 0 || static_cast<int64_t>(count) >= kBlockBytes) return nullptr;
  // Blocks never filled have `used` 0 and so are taken before one in use gives way.
  Block& block = *std::ranges::min_element(blocks_, {}, &Block::used);
  if (!block.bytes) block.bytes = std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes);
  const int64_t read = readFile(offset, {block.bytes.get(), kBlockBytes});
  if (read < 0) {
    // The failed read may have spoiled the old bytes, so the block is marked empty. The caller
    // then reads directly and reports the error of that read.
    block.offset = -1;
    return nullptr;
  }
  block.offset = offset;
  block.size = read;
  // A short read alone does not prove the end of the file; it must also reach the known size.
  block.endsFile = read < kBlockBytes && offset + read >= size_;
  block.used = ++reads_;
  return holds(block) ? &block : nullptr;
}

int64_t Source::readFile(int64_t offset, std::span<unsigned char> bytes) const {
  ssize_t count = 0;
  do {
    // pread takes its own offset, so the lseek in nextData, which moves the descriptor's position,
    // disturbs no read.
    count = pread(file_.get(), bytes.data(), bytes.size(), offset);
  } while (count < 0 && errno == EINTR);
  return count < 0 ? -errno : count;
}

std::string Source::bytesAt(int64_t offset, size_t count) const {
  if (offset < 0 || offset >= size_) return "";
  // Limited to what the file still holds before anything is allocated, however large `count` is.
  std::string bytes(std::min<uint64_t>(count, size_ - offset), '\0');
  const int64_t read =
      readAt(offset, {reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()});
  bytes.resize(std::max<int64_t>(read, 0));
  return bytes;
}

std::optional<int64_t> Source::nextData(int64_t offset, int64_t cpuDeadline) {
  if (offset >= zerosToEnd_) return INT64_MAX;
  // After a search from 100 found data at 5000, a call from 3000 is answered here, while one from
  // 6000 searches anew.
  if (offset >= zerosFrom_ && offset <= dataAt_) return dataAt_;
  if (!scan_) scan_ = std::make_unique_for_overwrite<unsigned char[]>(kScanBytes);
  for (int64_t at = offset, checked = 0;; checked += kScanBytes) {
    if (checked >= kScanBytesPerCheck) {
      if (threadCPUNanoseconds() >= cpuDeadline) return std::nullopt;
      checked = 0;
    }
    // A hole holds zeros that no one wrote; the file system tells where the next data begins.
    const off_t data = lseek(file_.get(), at, SEEK_DATA);
    // ENXIO means that no data follows `at`. After another error `data` is negative, `at` stays,
    // and the zeros are read instead.
    if (data < 0 && errno == ENXIO) break;
    if (data > at) at = data;
    // A read this large never fills a cached block, so a long search does not push out the headers
    // kept there.
    const int64_t count = readAt(at, {scan_.get(), kScanBytes});
    if (count < 0) return offset;
    if (count == 0) break;
    const std::span read(scan_.get(), static_cast<size_t>(count));
    if (trailingZeros(read) < count) {
      const auto first = std::ranges::find_if(read, [](unsigned char byte) { return byte != 0; });
      zerosFrom_ = offset;
      dataAt_ = at + (first - read.begin());
      return dataAt_;
    }
    at += count;
  }
  zerosToEnd_ = std::min(zerosToEnd_, offset);
  return INT64_MAX;
}

}  // namespace ustrel::probing
