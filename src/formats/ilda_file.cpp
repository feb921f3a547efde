#include "formats/ilda_file.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "formats/file_io.h"
#include "formats/ilda_sections.h"
#include "formats/text_encoding.h"
#include "model/palette.h"

namespace daved {
namespace {

constexpr std::size_t kHeaderSize = 32;
// Our end marker stops right after the record count, so a count of 0 is an end header as soon
// as these bytes are there.
constexpr std::size_t kEndMarkerSize = 26;
constexpr std::size_t kPointSize = 8;     // the format 0 record we write
constexpr std::size_t kMaxWord = 0xFFFF;  // record counts and frame numbers are 16-bit
constexpr uint8_t kLastPointBit = 0x80;
constexpr uint8_t kBlankBit = 0x40;

uint16_t Word(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }

// We keep 8 bits per coordinate: the high byte as a signed byte, floor(value / 256).
int32_t HighByte(const uint8_t* at) { return int8_t(at[0]); }

// Header names are 8 bytes of text as their maker's system wrote it; kept as UTF-8.
std::string NameAt(const uint8_t* at) {
  return DecodeLine(std::string_view(reinterpret_cast<const char*>(at), 8));
}

uint8_t BlankOf(uint8_t status) { return (status & kBlankBit) ? 1 : 0; }

// The nearest table entry (least squared distance, lowest index on a tie, as
// NearestPaletteIndex gives it) found among a few candidates instead of all 256. The colour cube
// is cut into 8 x 8 x 8 cells of 32 levels. No colour of a cell is farther from its nearest
// entry than `bound`, the least over the entries of their farthest distance to the cell, so
// only the entries that come within `bound` of the cell can be nearest to one of its colours.
// Each cell keeps those entries in table order, which keeps the tie rule.
class CellSearch {
 public:
  static const CellSearch& Get() {
    static const CellSearch search;  // built once, safely even by threads reading at once
    return search;
  }

  uint8_t Nearest(uint32_t rgb) const {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    const std::size_t cell = CellOf(r, g, b);
    uint8_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (uint32_t k = first_[cell]; k < first_[cell + 1]; ++k) {
      const Candidate& c = candidates_[k];
      const int dr = c.r - r, dg = c.g - g, db = c.b - b;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = c.index;
      }
    }
    return best;
  }

 private:
  struct Candidate {
    uint8_t index, r, g, b;
  };
  static constexpr int kCellBits = 5;  // 32 levels a cell
  static constexpr int kCells = 1 << 3 * (8 - kCellBits);

  static std::size_t CellOf(int r, int g, int b) {
    constexpr int kSide = 8 - kCellBits;
    return std::size_t((r >> kCellBits) << 2 * kSide | (g >> kCellBits) << kSide | b >> kCellBits);
  }

  CellSearch() {
    const auto& table = ColourTable();
    constexpr int kSpan = (1 << kCellBits) - 1;
    // How far an entry's channel value is from the nearest and the farthest level of the
    // cell's range lo..lo + kSpan on that channel.
    const auto nearest = [](int v, int lo) {
      return v < lo ? lo - v : v > lo + kSpan ? v - lo - kSpan : 0;
    };
    const auto farthest = [](int v, int lo) {
      return std::max(std::abs(v - lo), std::abs(v - lo - kSpan));
    };
    const auto square = [](int d) { return d * d; };
    for (int r = 0; r < 256; r += kSpan + 1) {
      for (int g = 0; g < 256; g += kSpan + 1) {
        for (int b = 0; b < 256; b += kSpan + 1) {
          int bound = std::numeric_limits<int>::max();
          for (const Rgb& e : table) {
            bound = std::min(bound, square(farthest(e.r, r)) + square(farthest(e.g, g)) +
                                        square(farthest(e.b, b)));
          }
          const std::size_t cell = CellOf(r, g, b);
          first_[cell] = uint32_t(candidates_.size());
          for (std::size_t i = 0; i < table.size(); ++i) {
            const Rgb& e = table[i];
            const int least =
                square(nearest(e.r, r)) + square(nearest(e.g, g)) + square(nearest(e.b, b));
            if (least <= bound) {
              candidates_.push_back({uint8_t(i), e.r, e.g, e.b});
            }
          }
        }
      }
    }
    first_[kCells] = uint32_t(candidates_.size());
  }

  std::array<uint32_t, kCells + 1> first_{};  // the cell's candidates start here
  std::vector<Candidate> candidates_;
};

// True-colour points take the nearest table entry. Neighbouring points mostly share a colour,
// so the reading loop keeps its last answer (see TrueColour); other colours are looked up here
// among those met before, so the table is searched once per distinct colour of the file, not
// once per change of colour.
class NearestColour {
 public:
  // `key` is kFilled and the colour as 0xRRGGBB. Kept out of line so that the record loops stay
  // small.
  [[gnu::noinline]] uint8_t Lookup(uint32_t key) {
    if (2 * used_ >= slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(key) & mask;
    while (slots_[i].key != key && slots_[i].key != 0) i = (i + 1) & mask;
    if (slots_[i].key == 0) {
      slots_[i] = {key, CellSearch::Get().Nearest(key)};
      ++used_;
    }
    return slots_[i].index;
  }

  static constexpr uint32_t kFilled = 1u << 24;

 private:
  struct Slot {
    uint32_t key = 0;  // 0 for an empty slot
    uint8_t index = 0;
  };
  static constexpr std::size_t kFirstSlots = 1024;
  // A file of more distinct colours than this starts the memory over instead of growing it.
  static constexpr std::size_t kMostColours = std::size_t(1) << 16;

  // Open addressing with linear probing, at most half full, and Fibonacci hashing: the high
  // bits of the product, as many as the table needs.
  std::size_t Hash(uint32_t key) const { return std::size_t(key * 2654435761u >> shift_); }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    used_ = 0;
    const bool startOver = old.empty() || old.size() >= 2 * kMostColours;
    slots_.resize(startOver ? kFirstSlots : 2 * old.size());
    shift_ = 32 - std::countr_zero(slots_.size());
    if (startOver) return;
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.key == 0) continue;
      std::size_t i = Hash(slot.key) & mask;
      while (slots_[i].key != 0) i = (i + 1) & mask;
      slots_[i] = slot;
      ++used_;
    }
  }

  std::vector<Slot> slots_;  // made at the first lookup
  std::size_t used_ = 0;
  int shift_ = 32;
};

// The colour of true-colour records as the loop over a frame's records goes: the last answer
// stays beside the loop, in registers, and only a change of colour asks the memory.
class TrueColour {
 public:
  explicit TrueColour(NearestColour& memory) : memory_(&memory) {}

  // `status` points at a record's status byte, which blue, green and red follow.
  uint8_t operator()(const uint8_t* status) {
    // One load for all four bytes; the status byte falls out at the shift: 0xRRGGBB.
    uint32_t bytes;
    std::memcpy(&bytes, status, 4);
    const uint32_t key = NearestColour::kFilled | le32toh(bytes) >> 8;
    if (key != key_) [[unlikely]] {
      key_ = key;
      index_ = memory_->Lookup(key);
    }
    return index_;
  }

 private:
  NearestColour* memory_;
  uint32_t key_ = 0;  // no colour yet
  uint8_t index_ = 0;
};

// Record layouts of the frame formats: X, Y, [Z,] status, then a colour index (0, 1) or
// blue, green, red (4, 5).
struct Format0 {
  static constexpr std::size_t kSize = 8;
  Point operator()(const uint8_t* r) const {
    return {HighByte(r), HighByte(r + 2), HighByte(r + 4), r[7], kStateNormal, BlankOf(r[6])};
  }
};
struct Format1 {
  static constexpr std::size_t kSize = 6;
  Point operator()(const uint8_t* r) const {
    return {HighByte(r), HighByte(r + 2), 0, r[5], kStateNormal, BlankOf(r[4])};
  }
};
struct Format4 {
  static constexpr std::size_t kSize = 10;
  TrueColour colour;
  Point operator()(const uint8_t* r) {
    const uint8_t index = colour(r + 6);
    return {HighByte(r), HighByte(r + 2), HighByte(r + 4), index, kStateNormal, BlankOf(r[6])};
  }
};
struct Format5 {
  static constexpr std::size_t kSize = 8;
  TrueColour colour;
  Point operator()(const uint8_t* r) {
    return {HighByte(r), HighByte(r + 2), 0, colour(r + 4), kStateNormal, BlankOf(r[4])};
  }
};

// Walks records as points, so a frame's list is built in one pass: no zeroing first and no
// capacity check per point. The iterator carries its own decoder, whose state (the last colour)
// the compiler can then keep in registers.
template <typename Decode>
class RecordIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Point;
  using difference_type = std::ptrdiff_t;
  using pointer = const Point*;
  using reference = Point;

  RecordIterator() = default;
  RecordIterator(const uint8_t* at, const Decode& decode) : at_(at), decode_(decode) {}
  Point operator*() const { return decode_(at_); }
  RecordIterator& operator++() {
    at_ += Decode::kSize;
    return *this;
  }
  RecordIterator operator++(int) {
    RecordIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const RecordIterator& a, const RecordIterator& b) { return a.at_ == b.at_; }

 private:
  const uint8_t* at_ = nullptr;
  mutable Decode decode_;
};

// Each format's record loop is a function of its own that starts on a cache line: the same loop
// placed differently among the code around it ran up to 10 % slower.
template <typename Decode>
[[gnu::noinline, gnu::aligned(64)]] void ReadPoints(const uint8_t* records, std::size_t count,
                                                    const Decode& decode,
                                                    std::vector<Point>& points) {
  points.assign(RecordIterator<Decode>(records, decode),
                RecordIterator<Decode>(records + count * Decode::kSize, decode));
}

// Where the sections come from: bytes already in memory, or a file read in large blocks into
// one buffer that is used over and over, so a file is never copied whole before it is parsed.
class ByteSource {
 public:
  explicit ByteSource(std::span<const uint8_t> data) : data_(data) {}
  explicit ByteSource(int fd) : fd_(fd), buffer_(kBlock), data_(buffer_.data(), 0) {}

  // Makes at least `n` bytes from the current position available, or all that is left when
  // the data ends first. False when reading the file failed; error() says why.
  bool Want(std::size_t n) {
    if (fd_ < 0 || data_.size() >= n || ended_) return true;
    // What is left of the data moves to the front and the rest of the buffer is filled.
    std::size_t have = data_.size();
    std::memmove(buffer_.data(), data_.data(), have);
    while (have < n && !ended_) {
      const ssize_t got = read(fd_, buffer_.data() + have, buffer_.size() - have);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error_ = std::strerror(errno);
        return false;
      }
      ended_ = got == 0;
      have += std::size_t(got);
    }
    data_ = {buffer_.data(), have};
    return true;
  }
  const uint8_t* data() const { return data_.data(); }
  std::size_t size() const { return data_.size(); }  // available from the current position
  void Skip(std::size_t n) { data_ = data_.subspan(n); }
  const std::string& error() const { return error_; }

 private:
  // Holds the largest section (32 bytes and 65,535 records of 10), and a file takes few reads.
  static constexpr std::size_t kBlock = std::size_t(1) << 20;
  static_assert(kBlock >= kHeaderSize + 65535 * 10);

  int fd_ = -1;
  bool ended_ = false;
  std::vector<uint8_t> buffer_;
  std::span<const uint8_t> data_;
  std::string error_;
};

// Walks the sections of one file. `at` is always the offset of the first byte not yet
// consumed, so it is also where reading stopped when it stops.
class SectionReader {
 public:
  SectionReader(ByteSource& bytes, TILDAimage& image) : bytes_(bytes), image_(image) {}

  std::size_t at() const { return at_; }

  Status Run() {
    while (true) {
      if (!bytes_.Want(kHeaderSize)) return ReadFailed();
      std::size_t left = bytes_.size();
      if (left == 0) return Done();
      const uint8_t* header = bytes_.data();
      if (std::memcmp(header, "ILDA", std::min<std::size_t>(left, 4)) != 0) return ReadError();
      if (left < 8) return HeaderCut();
      const uint8_t format = header[7];
      const std::size_t recordSize = IldaRecordSize(format);
      if (recordSize == 0) return ReadError();
      if (left < kEndMarkerSize) return HeaderCut();
      const uint16_t count = Word(header + 24);
      if (count == 0 && format != 2) {
        at_ += std::min(left, kHeaderSize);
        return Done();
      }
      if (left < kHeaderSize) return HeaderCut();
      if (!bytes_.Want(kHeaderSize + count * recordSize)) return ReadFailed();
      header = bytes_.data();
      left = bytes_.size();

      // Only whole records that are really there are read, whatever the count says.
      const std::size_t whole = std::min<std::size_t>(count, (left - kHeaderSize) / recordSize);
      const uint8_t* records = header + kHeaderSize;
      if (format == 2) {
        ReadPalette(header, count, records, whole);
      } else {
        ReadFrame(header, format, count, records, whole);
      }
      bytes_.Skip(kHeaderSize + whole * recordSize);
      at_ += kHeaderSize + whole * recordSize;
      if (whole < count) return RecordsCut(format == 2, count, whole);
    }
  }

 private:
  void ReadFrame(const uint8_t* header, uint8_t format, uint16_t count, const uint8_t* records,
                 std::size_t whole) {
    TILDAframe& frame = image_.frames.emplace_back();
    frame.frameName = NameAt(header + 8);
    frame.companyName = NameAt(header + 16);
    frame.recordCount = count;
    frame.frameNumber = Word(header + 26);
    frame.totalFrames = Word(header + 28);
    frame.scannerHead = header[30];
    frame.future = header[31];
    switch (format) {
      case 0: ReadPoints(records, whole, Format0{}, frame.points); break;
      case 1: ReadPoints(records, whole, Format1{}, frame.points); break;
      case 4: ReadPoints(records, whole, Format4{TrueColour(nearest_)}, frame.points); break;
      case 5: ReadPoints(records, whole, Format5{TrueColour(nearest_)}, frame.points); break;
    }
  }

  void ReadPalette(const uint8_t* header, uint16_t count, const uint8_t* records,
                   std::size_t whole) {
    TILDAcolorplatte& palette = image_.palettes.emplace_back();
    palette.paletteName = NameAt(header + 8);
    palette.companyName = NameAt(header + 16);
    palette.entryCount = count;
    palette.paletteNumber = Word(header + 26);
    palette.thirdWord = Word(header + 28);
    palette.scannerHead = header[30];
    palette.future = header[31];
    palette.entries.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i, records += 3) {
      palette.entries.push_back({records[0], records[1], records[2]});
    }
  }

  Status Done() const { return {{}, at_}; }

  Status ReadError() const { return Status::Failed("Read Error!", at_); }

  Status ReadFailed() const { return Status::Failed(bytes_.error(), at_); }

  Status HeaderCut() const {
    return Status::Failed("file ends inside a section header at byte " + std::to_string(at_), at_);
  }

  Status RecordsCut(bool palette, uint16_t count, std::size_t whole) const {
    const std::size_t number = palette ? image_.palettes.size() : image_.frames.size();
    const std::string kept = std::to_string(whole) + " of " + std::to_string(count);
    return Status::Failed(std::string("file ends inside ") + (palette ? "palette " : "frame ") +
                              std::to_string(number) + " (kept " + kept +
                              (palette ? " colours)" : " points)"),
                          at_);
  }

  ByteSource& bytes_;
  TILDAimage& image_;
  std::size_t at_ = 0;
  NearestColour nearest_;
};

Status Parse(ByteSource& bytes, TILDAimage& image) {
  image.frames.clear();
  image.palettes.clear();
  SectionReader reader(bytes, image);
  try {
    return reader.Run();
  } catch (const std::bad_alloc&) {
    return Status::Failed("not enough memory to read the whole file", reader.at());
  }
}

struct FileCloser {
  void operator()(const int* fd) const { close(*fd); }
};

void PutWord(char* at, std::size_t value) {
  at[0] = char(value >> 8 & 0xFF);
  at[1] = char(value & 0xFF);
}

// "ILDA", three reserved bytes, format 0, names of eight 'I', then the record count.
char* PutHeaderStart(char* at, std::size_t count) {
  std::memcpy(at, "ILDA\0\0\0\0IIIIIIIIIIIIIIII", 24);
  PutWord(at + 24, count);
  return at + kEndMarkerSize;
}

// A record count of 0 is the end header to every reader, so an empty frame is written as one
// blank point at the centre that is also its last, and the frames after it are still read.
std::size_t RecordsOf(const std::vector<Point>& points) {
  return points.empty() ? 1 : std::min(points.size(), kMaxWord);
}

char HighByteOf(int32_t value) { return char(int8_t(std::clamp(value, -128, 127))); }

}  // namespace

Status ParseIlda(std::span<const uint8_t> data, TILDAimage& image) {
  ByteSource bytes(data);
  return Parse(bytes, image);
}

Status LoadIlda(const std::filesystem::path& path, TILDAimage& image) {
  // Opened without waiting, so a pipe named like a file is refused instead of read forever. A
  // file that cannot be opened leaves the image as it was.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::Failed(std::strerror(errno));
  const std::unique_ptr<const int, FileCloser> closer(&fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) return Status::Failed(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Status::Failed("is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return Status::Failed("is not a regular file");
  try {
    ByteSource bytes(fd);
    return Parse(bytes, image);
  } catch (const std::bad_alloc&) {
    return Status::Failed("not enough memory to read the file");
  }
}

std::string EncodeIlda(const TILDAimage& image) {
  std::size_t total = kEndMarkerSize;
  for (const TILDAframe& frame : image.frames) {
    total += kHeaderSize + kPointSize * RecordsOf(frame.points);
  }
  std::string out;
  out.reserve(total);
  AdviseHugePages(out.data(), total);
  out.resize(total);
  char* w = out.data();
  const std::size_t frames = image.frames.size();
  for (std::size_t i = 0; i < frames; ++i) {
    // Points past the 65535 a header can count are left out; SaveIlda refuses such frames.
    const std::vector<Point>& points = image.frames[i].points;
    const std::size_t count = RecordsOf(points);
    w = PutHeaderStart(w, count);
    PutWord(w, std::min(i, kMaxWord));
    PutWord(w + 2, std::min(frames, kMaxWord));
    w += kHeaderSize - kEndMarkerSize;  // scanner head and future stay 0
    if (points.empty()) {
      w[6] = char(kBlankBit | kLastPointBit);  // X, Y, Z and colour stay 0
      w += kPointSize;
      continue;
    }
    // X, Y, Z, status, colour; the low bytes and Z keep the buffer's zeros.
    for (std::size_t k = 0; k < count; ++k, w += kPointSize) {
      const Point& p = points[k];
      w[0] = HighByteOf(p.x);
      w[2] = HighByteOf(p.y);
      w[6] = char((p.blank ? kBlankBit : 0) | (k + 1 == count ? kLastPointBit : 0));
      w[7] = char(p.colour);
    }
  }
  PutHeaderStart(w, 0);
  return out;
}

Status SaveIlda(const std::filesystem::path& path, const TILDAimage& image) {
  for (std::size_t i = 0; i < image.frames.size(); ++i) {
    if (image.frames[i].points.size() > kMaxWord) {
      return Status::Failed("frame " + std::to_string(i + 1) + " has more than " +
                            std::to_string(kMaxWord) + " points, more than an ILDA frame holds");
    }
  }
  try {
    return WriteFileAtomically(path, EncodeIlda(image));
  } catch (const std::bad_alloc&) {
    return Status::Failed("not enough memory to write the file");
  }
}

}  // namespace daved
