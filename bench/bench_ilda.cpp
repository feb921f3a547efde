// ILDA reading and writing on 40 MB files: 5,000 frames of 1,000 points. Writing is timed by
// the wall clock: the disk is part of what a user waits for. Reading is timed in CPU time, page
// faults included, so that it compares with the peer reader's CPU time on a shared machine.
//
// The reading benchmarks run on two files of the same frames, one in format 0 (colour indices)
// and one in format 5 (true colour), whose colour changes every 50 points. With
// DAVED_ILDA_PEER naming the ilda_peer program (bench/ilda_peer), the public reader it wraps
// reads the same two files in the same run (BM_Peer*), for a side-by-side figure.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/file_io.h"
#include "formats/ilda_file.h"

namespace daved {
namespace {

constexpr int kFrames = 5000;
constexpr int kPointsPerFrame = 1000;
constexpr int kPointsPerColour = 50;
constexpr int64_t kPoints = int64_t(kFrames) * kPointsPerFrame;

TILDAimage MakeImage() {
  TILDAimage image;
  image.frames.resize(kFrames);
  for (int f = 0; f < kFrames; ++f) {
    auto& points = image.frames[f].points;
    points.reserve(kPointsPerFrame);
    for (int i = 0; i < kPointsPerFrame; ++i) {
      points.push_back({(i * 7 + f) % 256 - 128, (i * 13 + f * 3) % 256 - 128, 0, uint8_t(i + f),
                        kStateNormal, uint8_t(i % 10 == 0)});
    }
  }
  return image;
}

const TILDAimage& Image() {
  static const TILDAimage image = MakeImage();
  return image;
}

void PutWord(std::string& out, int value) {
  out += char(value >> 8 & 0xFF);
  out += char(value & 0xFF);
}

// The reading benchmarks' file: format 0 or 5, every frame ending on a point with the last bit,
// then the end header. Colours change every 50 points; a true-colour file runs through 4,096
// colours spread over the whole cube, as many as a rich show file holds.
std::string MakeFile(int format) {
  std::string out;
  out.reserve(std::size_t(kFrames) * (32 + 8 * kPointsPerFrame) + 32);
  for (int f = 0; f < kFrames; ++f) {
    out += "ILDA";
    out += std::string(3, '\0');
    out += char(format);
    out += "Frame   Company ";
    PutWord(out, kPointsPerFrame);
    PutWord(out, f);
    PutWord(out, kFrames);
    out += std::string(2, '\0');
    for (int i = 0; i < kPointsPerFrame; ++i) {
      PutWord(out, ((i * 7 + f) % 256 - 128) * 256 + i % 256);
      PutWord(out, ((i * 13 + f * 3) % 256 - 128) * 256);
      if (format == 0) PutWord(out, 0);
      out += char((i % 10 == 0 ? 0x40 : 0) | (i + 1 == kPointsPerFrame ? 0x80 : 0));
      const unsigned change = unsigned(f * (kPointsPerFrame / kPointsPerColour) + i / kPointsPerColour);
      if (format == 0) {
        out += char(change % 256);
      } else {
        const unsigned colour = (change % 4096) * 2654435761u >> 8;  // blue, green, red
        out += char(colour & 0xFF);
        out += char(colour >> 8 & 0xFF);
        out += char(colour >> 16 & 0xFF);
      }
    }
  }
  out += "ILDA";
  out += std::string(28, '\0');
  return out;
}

// One file of each format, written once and removed at exit.
struct BenchFile {
  explicit BenchFile(int format) : bytes(MakeFile(format)) {
    path = std::filesystem::temp_directory_path() /
           ("daved-bench-" + std::to_string(getpid()) + "-format" + std::to_string(format) + ".ild");
    WriteFileAtomically(path, bytes);
  }
  ~BenchFile() { std::filesystem::remove(path); }
  std::filesystem::path path;
  std::string bytes;
};

const BenchFile& File(int format) {
  static const BenchFile format0(0), format5(5);
  return format == 0 ? format0 : format5;
}

std::span<const uint8_t> Bytes(int format) {
  const std::string& bytes = File(format).bytes;
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void Count(benchmark::State& state, int64_t bytes) {
  state.counters["points_per_s"] =
      benchmark::Counter(double(kPoints), benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(state.iterations() * bytes);
}

bool Check(benchmark::State& state, const Status& status) {
  if (status.ok()) return true;
  state.SkipWithError(status.error.c_str());
  return false;
}

// The whole load as a window does it: read the file (from the page cache) into a new image.
void BM_LoadIlda(benchmark::State& state) {
  const auto& file = File(int(state.range(0)));
  for (auto _ : state) {
    TILDAimage image;
    if (!Check(state, LoadIlda(file.path, image))) break;
    benchmark::DoNotOptimize(image.frames.data());
  }
  Count(state, int64_t(file.bytes.size()));
}
BENCHMARK(BM_LoadIlda)->ArgName("format")->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// Only the parsing, from bytes already in memory into a new image. The heap it takes is
// measured once, before the timed reads.
void BM_ParseIlda(benchmark::State& state) {
  const auto bytes = Bytes(int(state.range(0)));
  std::size_t heap = 0;
  {
    const std::size_t before = HeapInUse();
    TILDAimage image;
    if (!Check(state, ParseIlda(bytes, image))) return;
    heap = HeapInUse() - before;
  }
  for (auto _ : state) {
    TILDAimage image;
    if (!Check(state, ParseIlda(bytes, image))) break;
    benchmark::DoNotOptimize(image.frames.data());
  }
  Count(state, int64_t(bytes.size()));
  state.counters["heap_bytes_per_point"] = double(heap) / double(kPoints);
}
BENCHMARK(BM_ParseIlda)->ArgName("format")->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// Parsing again into the same image: the memory it frees is mostly handed out again, so this
// is the loop itself with little first-touch cost. Both formats, in CPU time like the reads
// above: the difference between them is what true colour costs.
void BM_ParseIldaIntoSameImage(benchmark::State& state) {
  const auto bytes = Bytes(int(state.range(0)));
  TILDAimage image;
  for (auto _ : state) {
    if (!Check(state, ParseIlda(bytes, image))) break;
    benchmark::DoNotOptimize(image.frames.data());
  }
  Count(state, int64_t(bytes.size()));
}
BENCHMARK(BM_ParseIldaIntoSameImage)->ArgName("format")->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_EncodeIlda(benchmark::State& state) {
  const TILDAimage& image = Image();
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = EncodeIlda(image);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  Count(state, int64_t(size));
}
BENCHMARK(BM_EncodeIlda)->Unit(benchmark::kMillisecond)->UseRealTime();

// Encoding plus the safe write (temporary file, sync, rename) to the disk.
void BM_SaveIlda(benchmark::State& state) {
  const TILDAimage& image = Image();
  const auto path = File(0).path.string() + ".saved";
  for (auto _ : state) {
    if (!Check(state, SaveIlda(path, image))) break;
  }
  Count(state, int64_t(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveIlda)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer reader on the same file: `ilda_peer load|parse FILE` reads it ten times after a
// first read and prints the median CPU seconds of one read and the points it read. Run with
// --benchmark_repetitions=5 and compare the medians: the machine may be shared, so both sides
// are CPU time.
void BM_PeerIlda(benchmark::State& state, const char* way) {
  const char* peer = std::getenv("DAVED_ILDA_PEER");
  if (peer == nullptr) {
    state.SkipWithError("DAVED_ILDA_PEER does not name the ilda_peer program");
    return;
  }
  const auto& file = File(int(state.range(0)));
  const std::string command =
      std::string(peer) + " " + way + " '" + file.path.string() + "'";
  for (auto _ : state) {
    std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command.c_str(), "r"), pclose);
    double seconds = 0;
    long long points = 0;
    if (!out || std::fscanf(out.get(), "%lf %lld", &seconds, &points) != 2 || seconds <= 0) {
      state.SkipWithError(("no time from: " + command).c_str());
      return;
    }
    if (points != kPoints) {
      state.SkipWithError(("the peer read " + std::to_string(points) + " points").c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
  Count(state, int64_t(file.bytes.size()));
}
BENCHMARK_CAPTURE(BM_PeerIlda, Load, "load")
    ->ArgName("format")->Arg(0)->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeerIlda, Parse, "parse")
    ->ArgName("format")->Arg(0)->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daved
