/*
 * Checks the ILDA reader and writer against byte sequences built by hand and against sample files.
 * IldaBytes lays down sections in file order with big-endian words, so a test can state exactly
 * which bytes the reader sees, how far it should get and which error it should give. Writer tests
 * pin down the byte layout, the clamping of coordinates into the high byte, and that SaveIlda
 * leaves the old file alone when it refuses. Reader tests cover formats 0, 1, 2, 4 and 5, the
 * rules for stopping, the Status.reached offset and what is kept from cut data. Fingerprint hashes
 * whole reads of the sample files, so that any change in what the reader returns for them shows
 * up.
 */
#include "formats/ilda_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/file_io.h"
#include "model/palette.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::TempFolder;
using testing::TestData;

// ILDA bytes built inline: big-endian words, records in file order.
class IldaBytes {
 public:
  // Lays down one 32-byte section header: the signature, three zero bytes and the format byte, 16
  // name bytes, then the count, number and total words and two single bytes. names is cut to 16
  // bytes but never padded, so a shorter string gives a shorter header.
  IldaBytes& Header(uint8_t format, uint16_t count, std::string_view names = "FrameOneCompany1",
                    uint16_t number = 0, uint16_t total = 0, uint8_t head = 0, uint8_t future = 0) {
    Text("ILDA");
    Bytes({0, 0, 0, format});
    Text(names.substr(0, 16));
    Word(count).Word(number).Word(total);
    return Bytes({head, future});
  }
  // The 26-byte form that ends a file: a format 0 header that stops right after its zero count,
  // with no number, total, head or future bytes.
  IldaBytes& EndMarker() {
    return Text("ILDA").Bytes({0, 0, 0, 0}).Text("IIIIIIIIIIIIIIII").Word(0);
  }
  // Format 0 record of 8 bytes: X, Y and Z words, then status and palette index. In these tests
  // status bit 0x80 marks the last point and 0x40 blanking.
  IldaBytes& Point0(int x, int y, int z, uint8_t status, uint8_t colour) {
    return Word(x).Word(y).Word(z).Bytes({status, colour});
  }
  IldaBytes& Point1(int x, int y, uint8_t status, uint8_t colour) {
    return Word(x).Word(y).Bytes({status, colour});
  }
  // Format 4 record of 10 bytes. It takes red, green and blue but stores them as blue, green, red,
  // the order the file uses.
  IldaBytes& Point4(int x, int y, int z, uint8_t status, uint8_t r, uint8_t g, uint8_t b) {
    return Word(x).Word(y).Word(z).Bytes({status, b, g, r});
  }
  // Format 5 record of 8 bytes: no Z word, colour again as blue, green, red.
  IldaBytes& Point5(int x, int y, uint8_t status, uint8_t r, uint8_t g, uint8_t b) {
    return Word(x).Word(y).Bytes({status, b, g, r});
  }
  // Writes the low 16 bits high byte first; negatives come out in two's complement, so -256 gives
  // FF 00 and -0x8000 gives 80 00.
  IldaBytes& Word(int value) { return Bytes({uint8_t(value >> 8 & 0xFF), uint8_t(value & 0xFF)}); }
  IldaBytes& Bytes(std::initializer_list<uint8_t> more) {
    bytes_.insert(bytes_.end(), more);
    return *this;
  }
  IldaBytes& Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // Drops the last n bytes to mimic a file that ends early; n must not exceed size().
  IldaBytes& Cut(std::size_t n) {
    bytes_.resize(bytes_.size() - n);
    return *this;
  }

  std::size_t size() const { return bytes_.size(); }
  std::span<const uint8_t> span() const { return bytes_; }
  // Byte-for-byte copy as a string, for writing to disk.
  std::string str() const { return {bytes_.begin(), bytes_.end()}; }

 private:
  std::vector<uint8_t> bytes_;
};

// A format 0 frame of two points: 48 bytes.
IldaBytes& TwoPointFrame(IldaBytes& b) {
  // The reader keeps each word's high byte, so this frame reads back as Dark(1, 2, 3) and Lit(-1,
  // -2, 4): 256 is 01 00 and -512 is FE 00.
  return b.Header(0, 2).Point0(256, 512, 0, 0x40, 3).Point0(-256, -512, 0, 0x80, 4);
}

// Expected points in the order x, y, kind, colour, state, blank; Lit has blank 0 and Dark has
// blank 1, both in the normal state.
Point Lit(int32_t x, int32_t y, uint8_t colour, int32_t kind = 0) {
  return {x, y, kind, colour, kStateNormal, 0};
}
Point Dark(int32_t x, int32_t y, uint8_t colour, int32_t kind = 0) {
  return {x, y, kind, colour, kStateNormal, 1};
}

TILDAframe FrameOf(std::vector<Point> points) {
  TILDAframe frame;
  frame.points = std::move(points);
  return frame;
}

// Turns pairs of hex digits into bytes and skips spaces, so expected output can be grouped by
// field; digits must come in pairs between the spaces.
std::string Hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    i += 2;
  }
  return out;
}

TEST(IldaWriter, WritesFormat0SectionsNamedIAndThe26ByteEndMarker) {
  TILDAimage image;
  image.frames.push_back(FrameOf({Dark(200, -300, 5), Lit(-1, 127, 255, 2)}));
  image.frames.push_back(FrameOf({Lit(0, -128, 0)}));
  image.frames[0].frameName = "Original";  // names in memory are not written
  const std::string names = "IIIIIIIIIIIIIIII";
  // Each header holds the record count, a frame number from 0 and the frame total. Coordinates are
  // clamped to -128..127 and written as the high byte, so 200 becomes 7F00 and -300 becomes 8000;
  // only a frame's last record gets status bit 80.
  const std::string expected =
      "ILDA" + Hex("00000000") + names + Hex("0002 0000 0002 0000") +
      Hex("7f00 8000 0000 40 05") +  // x 200 and y -300 clamped, blank
      Hex("ff00 7f00 0000 80 ff") +  // last point; the kind is not written (Z 0)
      "ILDA" + Hex("00000000") + names + Hex("0001 0001 0002 0000") + Hex("0000 8000 0000 80 00") +
      "ILDA" + Hex("00000000") + names + Hex("0000");
  EXPECT_EQ(EncodeIlda(image), expected);
  // With no frames, only the end marker is written.
  EXPECT_EQ(EncodeIlda(TILDAimage{}).size(), 26u);
}

TEST(IldaWriter, TwoFramesOf10And5PointsMake210BytesAndReadBack) {
  TILDAimage image;
  for (int n : {10, 5}) {
    std::vector<Point> points;
    // x runs from -128 to 97 and y from 127 down to -53, all inside one signed byte, so nothing is
    // clamped and positions come back equal.
    for (int i = 0; i < n; ++i) {
      points.push_back(
          {i * 25 - 128, 127 - i * 20, 3, uint8_t(i * 17), kStateSelected, uint8_t(i % 2)});
    }
    image.frames.push_back(FrameOf(points));
  }
  TempFolder folder;
  const auto path = folder / "two.ild";
  ASSERT_TRUE(SaveIlda(path, image).ok());
  // Two 32-byte headers, 15 records of 8 bytes and the 26-byte end marker: 64 + 120 + 26 = 210.
  EXPECT_EQ(std::filesystem::file_size(path), 210u);

  TILDAimage back;
  const Status status = LoadIlda(path, back);
  EXPECT_TRUE(status.ok()) << status.error;
  EXPECT_EQ(status.reached, 210u);
  ASSERT_EQ(back.frames.size(), 2u);
  for (std::size_t f = 0; f < 2; ++f) {
    // Only the first 8 of the 16 written name bytes become the frame name.
    EXPECT_EQ(back.frames[f].frameName, "IIIIIIII");
    EXPECT_EQ(back.frames[f].frameNumber, int32_t(f));
    EXPECT_EQ(back.frames[f].totalFrames, 2);
    ASSERT_EQ(back.frames[f].points.size(), image.frames[f].points.size());
    for (std::size_t i = 0; i < back.frames[f].points.size(); ++i) {
      const Point& p = image.frames[f].points[i];
      // Kind comes back 0 (Z is written 0) and state 0 (readers make normal points).
      EXPECT_EQ(back.frames[f].points[i], (Point{p.x, p.y, 0, p.colour, kStateNormal, p.blank}));
    }
  }
}

TEST(IldaWriter, AnEmptyFrameIsOneBlankCentrePointSoNoFrameAfterItIsLost) {
  TILDAimage image;
  image.frames.push_back(FrameOf({Lit(10, 20, 3)}));
  image.frames.push_back(FrameOf({}));
  image.frames.push_back(FrameOf({Lit(-5, 7, 9), Dark(1, 2, 4)}));
  const std::string bytes = EncodeIlda(image);
  const std::string names = "IIIIIIIIIIIIIIII";
  // The empty frame counts one record: X 0, Y 0, Z 0, blank and last, colour 0.
  EXPECT_EQ(bytes.substr(40, 40),
            "ILDA" + Hex("00000000") + names + Hex("0001 0001 0003 0000") +
                Hex("0000 0000 0000 c0 00"));
  // Three headers, four 8-byte records (one, the blank centre point, two) and the end marker: 96 +
  // 32 + 26 = 154.
  EXPECT_EQ(bytes.size(), 3 * 32 + 4 * 8 + 26u);
  EXPECT_EQ(bytes.substr(bytes.size() - 26), "ILDA" + Hex("00000000") + names + Hex("0000"));

  TILDAimage back;
  const Status status =
      ParseIlda({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, back);
  ASSERT_TRUE(status.ok()) << status.error;
  ASSERT_EQ(back.frames.size(), 3u);
  EXPECT_EQ(back.frames[1].points, std::vector<Point>{Dark(0, 0, 0)});
  EXPECT_EQ(back.frames[2].points, (std::vector<Point>{Lit(-5, 7, 9), Dark(1, 2, 4)}));
}

TEST(IldaWriter, SaveReplacesTheOldFileAndRefusesWhatItCannotWrite) {
  TempFolder folder;
  const auto path = folder / "show.ild";
  TILDAimage image;
  image.frames.push_back(FrameOf({Lit(1, 2, 3)}));
  ASSERT_TRUE(SaveIlda(path, image).ok());
  const std::string before = EncodeIlda(image);

  // A header counts at most 65535 records: a bigger frame is refused, not cut or wrapped.
  TILDAimage huge;
  // 65,536 default points, one more than a 16-bit count can hold.
  huge.frames.push_back(FrameOf(std::vector<Point>(65536)));
  const Status tooBig = SaveIlda(path, huge);
  EXPECT_NE(tooBig.error.find("more than 65535 points"), std::string::npos) << tooBig.error;
  std::string onDisk;
  ASSERT_TRUE(ReadWholeFile(path, onDisk).ok());
  // The refused save leaves the earlier file exactly as it was.
  EXPECT_EQ(onDisk, before);

  EXPECT_FALSE(SaveIlda(folder / "missing" / "x.ild", image).ok());
  // A save into a folder that does not exist fails without creating the folder.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

  image.frames[0].points[0].x = -5;
  // A changed point and a second save replace the file with the new encoding.
  ASSERT_TRUE(SaveIlda(path, image).ok());
  ASSERT_TRUE(ReadWholeFile(path, onDisk).ok());
  EXPECT_EQ(onDisk, EncodeIlda(image));
}

TEST(IldaReader, KeepsTheHighByteOfEachCoordinate) {
  // The reader takes each coordinate word's high byte as a signed value, which is the word divided
  // by 256 and rounded down: FF FF gives -1, 01 FF gives 1 and FE FF gives -2. In format 0 the Z
  // word goes into kind the same way, so 255 gives 0; 0x12FF gives 0x12, and -0x1201 is ED FF,
  // which gives -0x13.
  const IldaBytes bytes = IldaBytes()
                              .Header(0, 4)
                              .Point0(-32768, -1, 255, 0, 1)
                              .Point0(32767, 256, -256, 0, 2)
                              .Point0(-257, 511, 32767, 0, 3)
                              .Point0(0x12FF, -0x1201, -32768, 0x80, 4);
  TILDAimage image;
  ASSERT_TRUE(ParseIlda(bytes.span(), image).ok());
  ASSERT_EQ(image.frames.size(), 1u);
  const std::vector<Point> expected = {Lit(-128, -1, 1, 0), Lit(127, 1, 2, -1), Lit(-2, 1, 3, 127),
                                       Lit(0x12, -0x13, 4, -128)};
  EXPECT_EQ(image.frames[0].points, expected);
}

TEST(IldaReader, ReadsHeaderFieldsAnd2DFrames) {
  const IldaBytes bytes = IldaBytes()
                              .Header(1, 2, std::string_view("Frame\0\0\0Maker 12", 16), 7, 9, 3, 4)
                              .Point1(0x7F00, -0x8000, 0x40, 10)
                              .Point1(0x0100, 0x0200, 0x3F, 11);  // only bit 6 means blank
  TILDAimage image;
  const Status status = ParseIlda(bytes.span(), image);
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(status.reached, 44u);
  ASSERT_EQ(image.frames.size(), 1u);
  const TILDAframe& frame = image.frames[0];
  EXPECT_EQ(frame.frameName, std::string("Frame\0\0\0", 8));
  EXPECT_EQ(frame.companyName, "Maker 12");
  EXPECT_EQ(frame.recordCount, 2);
  EXPECT_EQ(frame.frameNumber, 7);
  EXPECT_EQ(frame.totalFrames, 9);
  EXPECT_EQ(frame.scannerHead, 3);
  EXPECT_EQ(frame.future, 4);
  EXPECT_EQ(frame.points, (std::vector<Point>{Dark(127, -128, 10), Lit(1, 2, 11)}));
}

TEST(IldaReader, AFrameHoldsExactlyTheRecordsItsHeaderCounts) {
  // The last-point bit set early in one frame and never in the next changes nothing.
  const IldaBytes bytes = IldaBytes()
                              .Header(0, 3)
                              .Point0(0x100, 0, 0, 0x80, 1)
                              .Point0(0x200, 0, 0, 0x80, 2)
                              .Point0(0x300, 0, 0, 0, 3)
                              .Header(1, 2)
                              .Point1(0x400, 0, 0, 4)
                              .Point1(0x500, 0, 0, 5);
  TILDAimage image;
  const Status status = ParseIlda(bytes.span(), image);
  EXPECT_TRUE(status.ok()) << status.error;
  // reached is the whole input: the second frame is read even though the first set its last-point
  // bits early and the second never does.
  EXPECT_EQ(status.reached, bytes.size());
  ASSERT_EQ(image.frames.size(), 2u);
  EXPECT_EQ(image.frames[0].points.size(), 3u);
  EXPECT_EQ(image.frames[1].points, (std::vector<Point>{Lit(4, 0, 4), Lit(5, 0, 5)}));
}

TEST(IldaReader, AnEmptyFrameHeaderEndsTheReading) {
  // As other programs write a frame without points: a header counting 0 records.
  IldaBytes bytes;
  // The third header counts 0, so the one-point frame after it is never parsed.
  bytes.Header(0, 1).Point0(256, 256, 0, 0x80, 1).Header(0, 0);
  bytes.Header(0, 1).Point0(512, 512, 0, 0x80, 2);

  TILDAimage back;
  const Status status = ParseIlda(bytes.span(), back);
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(status.reached, 32 + 8 + 32u);  // stopped after the empty frame's header
  ASSERT_EQ(back.frames.size(), 1u);
  EXPECT_EQ(back.frames[0].points, std::vector<Point>{Lit(1, 1, 1)});
}

TEST(IldaReader, StoresAPaletteFirstAndTakesNoColourFromIt) {
  const IldaBytes bytes = IldaBytes()
                              .Header(2, 2, "Palette1Company1", 5, 6, 7, 8)
                              .Bytes({255, 0, 0, 0, 0, 255})
                              .Header(2, 0)  // an empty palette does not end the reading
                              .Header(0, 1)
                              .Point0(0, 0, 0, 0x80, 1);
  TILDAimage image;
  EXPECT_TRUE(ParseIlda(bytes.span(), image).ok());
  ASSERT_EQ(image.palettes.size(), 2u);
  const TILDAcolorplatte& palette = image.palettes[0];
  EXPECT_EQ(palette.paletteName, "Palette1");
  EXPECT_EQ(palette.companyName, "Company1");
  EXPECT_EQ(palette.entryCount, 2);
  EXPECT_EQ(palette.paletteNumber, 5);
  EXPECT_EQ(palette.thirdWord, 6);
  EXPECT_EQ(palette.scannerHead, 7);
  EXPECT_EQ(palette.future, 8);
  EXPECT_EQ(palette.entries, (std::vector<std::array<uint8_t, 3>>{{255, 0, 0}, {0, 0, 255}}));
  EXPECT_TRUE(image.palettes[1].entries.empty());
  ASSERT_EQ(image.frames.size(), 1u);
  // The frame keeps the index 1 it was written with, whatever the palette before it holds.
  EXPECT_EQ(image.frames[0].points, std::vector<Point>{Lit(0, 0, 1)});
}

TEST(IldaReader, TrueColourTakesTheNearestTableEntry) {
  // Records hold blue, green, red: colours that differ only by channel order tell a swap.
  const IldaBytes bytes = IldaBytes()
                              .Header(4, 4)
                              .Point4(0x100, 0x200, 0x300, 0x40, 0, 0, 192)
                              .Point4(0, 0, -0x100, 0, 192, 0, 0)
                              .Point4(0, 0, 0, 0x80, 15, 0, 240)
                              .Point4(0, 0, 0, 0, 0, 15, 240)
                              .Header(5, 5)
                              .Point5(0x100, 0x200, 0x40, 255, 255, 255)
                              .Point5(0, 0, 0, 0, 0, 0)
                              .Point5(0, 0, 0, 250, 100, 90)
                              .Point5(0, 0, 0, 250, 100, 90)
                              .Point5(0, 0, 0xBF, 238, 255, 255);
  // Format 4 keeps Z as kind, as format 0 does (0x300 gives 3 and -0x100 gives -1); format 5 has
  // no Z and gives kind 0. Status 0xBF has bit 6 clear, so that last point is lit.
  TILDAimage image;
  ASSERT_TRUE(ParseIlda(bytes.span(), image).ok());
  ASSERT_EQ(image.frames.size(), 2u);
  EXPECT_EQ(image.frames[0].points, (std::vector<Point>{Dark(1, 2, 224, 3), Lit(0, 0, 208, -1),
                                                        Lit(0, 0, 119), Lit(0, 0, 117)}));
  EXPECT_EQ(image.frames[1].points, (std::vector<Point>{Dark(1, 2, 1), Lit(0, 0, 0), Lit(0, 0, 230),
                                                        Lit(0, 0, 230), Lit(0, 0, 232)}));
}

TEST(IldaReader, TrueColourStaysTheNearestEntryForEveryColourSeenAgainOrNot) {
  // More distinct colours than the reader remembers, each met twice: first in a run of its
  // own, later between other colours, and the last ones in both formats.
  constexpr uint32_t kColours = 70'000;
  // The product wraps modulo 2^32 and the shift keeps its top 24 bits, one byte for each channel.
  const auto colourOf = [](uint32_t k) { return k * 2654435761u >> 8; };  // spread over the cube
  std::vector<uint32_t> order;
  // Each colour twice in a row, then every seventh colour again from the top down: 140,000 +
  // 10,000 = 150,000 points.
  for (uint32_t k = 0; k < kColours; ++k) order.insert(order.end(), {k, k});
  for (uint32_t k = 0; k < kColours; k += 7) order.push_back(kColours - 1 - k);
  IldaBytes bytes;
  // Sections of at most 60,000 points fit the 16-bit count. Those starting at 0 and 120,000 are
  // format 5 and the one at 60,000 is format 4, giving 60,000, 60,000 and 30,000 points.
  for (std::size_t start = 0; start < order.size(); start += 60'000) {
    const std::size_t n = std::min<std::size_t>(60'000, order.size() - start);
    const uint8_t format = start % 120'000 == 0 ? 5 : 4;
    bytes.Header(format, uint16_t(n));
    for (std::size_t i = start; i < start + n; ++i) {
      const uint32_t rgb = colourOf(order[i]);
      const uint8_t r = uint8_t(rgb >> 16), g = uint8_t(rgb >> 8), b = uint8_t(rgb);
      if (format == 5) bytes.Point5(0, 0, 0, r, g, b);
      else bytes.Point4(0, 0, 0, 0, r, g, b);
    }
  }
  TILDAimage image;
  ASSERT_TRUE(ParseIlda(bytes.span(), image).ok());
  std::size_t i = 0;
  for (const TILDAframe& frame : image.frames) {
    for (const Point& p : frame.points) {
      const uint32_t rgb = colourOf(order[i]);
      // Each point must carry the index that a direct NearestPaletteIndex call gives, whatever the
      // reader kept from earlier colours.
      ASSERT_EQ(p.colour, NearestPaletteIndex({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)}))
          << "point " << i;
      ++i;
    }
  }
  // Every point was read, with none lost between sections.
  EXPECT_EQ(i, order.size());
}

TEST(IldaReader, TrueColourIsTheNearestEntryOnAndBesideEveryThirtySecondLevel) {
  // The reader narrows its search by ranges of 32 levels a channel: colours on their edges and
  // one level inside or outside them take the same entry as a search of the whole table.
  std::vector<uint8_t> levels;
  // Levels 0, 1, 31, 32, 33 and so on up to 223, 224, 225 and 255: 24 levels, so 24^3 = 13,824
  // colours, which still fit one section's count.
  for (int edge = 0; edge <= 256; edge += 32) {
    for (const int level : {edge - 1, edge, edge + 1}) {
      if (level >= 0 && level <= 255) levels.push_back(uint8_t(level));
    }
  }
  std::vector<Rgb> colours;
  for (const uint8_t r : levels) {
    for (const uint8_t g : levels) {
      for (const uint8_t b : levels) colours.push_back({r, g, b});
    }
  }
  IldaBytes bytes;
  bytes.Header(5, uint16_t(colours.size()));
  for (const Rgb& c : colours) bytes.Point5(0, 0, 0, c.r, c.g, c.b);
  TILDAimage image;
  ASSERT_TRUE(ParseIlda(bytes.span(), image).ok());
  ASSERT_EQ(image.frames.size(), 1u);
  ASSERT_EQ(image.frames[0].points.size(), colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = colours[i];
    ASSERT_EQ(image.frames[0].points[i].colour, NearestPaletteIndex(c))
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// One case of bad or cut input: a label, the bytes, the expected error text (empty when reading
// ends well), the expected reached offset and the point count of each frame kept.
struct BadInput {
  const char* what;
  IldaBytes bytes;
  std::string error;
  std::size_t reached;
  std::vector<std::size_t> pointsPerFrame;
};

TEST(IldaReader, StopsAtBadAndCutDataKeepingEveryWholePoint) {
  IldaBytes frame;
  TwoPointFrame(frame);
  // Returns a fresh copy of the 48-byte two-point frame, so appending to it leaves frame
  // untouched.
  const auto aFrameThen = [&frame] { return frame; };  // a copy to add to
  // clang-format off
  const std::vector<BadInput> cases = {
      {"no data", IldaBytes(), "", 0, {}},
      {"not ILDA", IldaBytes().Text("ILDB").Bytes({0, 0, 0, 0}), "Read Error!", 0, {}},
      {"junk after a frame", aFrameThen().Text("junk"), "Read Error!", 48, {2}},
      {"a stray byte that is no header", aFrameThen().Bytes({0}), "Read Error!", 48, {2}},
      {"unknown format 3", aFrameThen().Header(3, 1).Bytes({1, 2, 3, 4}), "Read Error!", 48, {2}},
      {"unknown format 3 even with no records", aFrameThen().Header(3, 0), "Read Error!", 48, {2}},
      {"data ends inside a header's first word", aFrameThen().Text("ILD"),
       "file ends inside a section header at byte 48", 48, {2}},
      {"data ends inside a header", aFrameThen().Header(0, 1).Cut(12),
       "file ends inside a section header at byte 48", 48, {2}},
      {"data ends inside a palette header", IldaBytes().Header(2, 0).Cut(1),
       "file ends inside a section header at byte 0", 0, {}},
      {"fewer records than counted",
       aFrameThen().Header(0, 200).Point0(0, 0, 0, 0, 0).Point0(0, 0, 0, 0, 0),
       "file ends inside frame 2 (kept 2 of 200 points)", 48 + 32 + 16, {2, 2}},
      {"half a record", aFrameThen().Header(1, 3).Point1(0, 0, 0, 0).Point1(0, 0, 0, 0).Cut(3),
       "file ends inside frame 2 (kept 1 of 3 points)", 48 + 32 + 6, {2, 1}},
      {"the largest count and no records", IldaBytes().Header(5, 65535),
       "file ends inside frame 1 (kept 0 of 65535 points)", 32, {0}},
      {"a cut palette", IldaBytes().Header(2, 4).Bytes({1, 2, 3, 4, 5, 6, 7}),
       "file ends inside palette 1 (kept 2 of 4 colours)", 38, {}},
      {"our 26-byte end marker", aFrameThen().EndMarker(), "", 48 + 26, {2}},
      {"nothing after an end header is read", aFrameThen().Header(4, 0).Text("junk"), "", 80, {2}},
  };
  // clang-format on
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    TILDAimage image;
    image.frames.resize(3);  // whatever was there before goes
    // Input that does not begin like an ILDA header gives Read Error!, but a true prefix of one,
    // such as ILD, is reported as a cut header at the offset where the section began. Whole
    // records before a cut are kept, and a frame header counting 0 ends the reading without error,
    // as the 26-byte marker does. A palette header needs all 32 bytes.
    const Status status = ParseIlda(c.bytes.span(), image);
    EXPECT_EQ(status.error, c.error);
    EXPECT_EQ(status.reached, c.reached);
    std::vector<std::size_t> counts;
    for (const TILDAframe& f : image.frames) counts.push_back(f.points.size());
    EXPECT_EQ(counts, c.pointsPerFrame);
  }
  // After a cut, the frame's recordCount stays at the header's 200 while its points hold only what
  // arrived.
  const IldaBytes cut = aFrameThen().Header(0, 200).Point0(0, 0, 0, 0, 0);
  TILDAimage image;
  ParseIlda(cut.span(), image);
  ASSERT_EQ(image.frames.size(), 2u);
  EXPECT_EQ(image.frames[1].recordCount, 200);  // the header's count, not what was there
  // The first frame reads back as traced in TwoPointFrame: blank, then the last point.
  EXPECT_EQ(image.frames[0].points, (std::vector<Point>{Dark(1, 2, 3), Lit(-1, -2, 4)}));
}

TEST(IldaReader, AFileThatCannotBeReadLeavesTheImageAsItWas) {
  TILDAimage image;
  image.frames.push_back(FrameOf({Lit(1, 2, 3)}));
  TempFolder folder;
  // ParseIlda empties the image first, but a failed LoadIlda leaves it as it was, both for a
  // missing path and for a folder.
  EXPECT_FALSE(LoadIlda(folder / "none.ild", image).ok());
  EXPECT_FALSE(LoadIlda(folder.path(), image).ok());
  ASSERT_EQ(image.frames.size(), 1u);
  EXPECT_EQ(image.frames[0].points.size(), 1u);
}

TEST(IldaReader, AFileReadsAsItsBytesParseAcrossBlocksAndCuts) {
  // 2.3 MB in sections of up to 65,535 points, so some straddle the reader's 1 MB blocks.
  IldaBytes whole;
  for (int f = 0; f < 10; ++f) {
    // Sections 0, 3, 6 and 9 hold 65,535 points and the others hold 1 + f * 997. Even sections are
    // format 0 and odd ones format 5, both 8 bytes a record: 289,065 points plus 320 header bytes,
    // about 2.3 MB.
    const int n = f % 3 == 0 ? 65535 : 1 + f * 997;
    whole.Header(f % 2 == 0 ? 0 : 5, uint16_t(n), "FrameOneCompany1", uint16_t(f));
    for (int i = 0; i < n; ++i) {
      // Every fifth point is blank and the final point of a section has the last-point bit.
      const uint8_t status = uint8_t((i % 5 == 0 ? 0x40 : 0) | (i + 1 == n ? 0x80 : 0));
      if (f % 2 == 0) whole.Point0(i * 37, -i * 11, i, status, uint8_t(i + f));
      else whole.Point5(i * 37, -i * 11, status, uint8_t(i), uint8_t(i / 50), uint8_t(f));
    }
  }
  TempFolder folder;
  // Cuts of 0, 1 and 3000 bytes and of half the file end at different places in the data; loading
  // from disk must match parsing the same bytes in memory in error, reached and points.
  for (const std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(3000), whole.size() / 2}) {
    SCOPED_TRACE(cut);
    IldaBytes bytes = whole;
    bytes.Cut(cut);
    const auto path = folder / "big.ild";
    ASSERT_TRUE(WriteFileAtomically(path, bytes.str()).ok());
    TILDAimage loaded, parsed;
    const Status load = LoadIlda(path, loaded);
    const Status parse = ParseIlda(bytes.span(), parsed);
    EXPECT_EQ(load.error, parse.error);
    EXPECT_EQ(load.reached, parse.reached);
    ASSERT_EQ(loaded.frames.size(), parsed.frames.size());
    for (std::size_t f = 0; f < parsed.frames.size(); ++f) {
      ASSERT_EQ(loaded.frames[f].points, parsed.frames[f].points) << "frame " << f;
    }
  }
}

TEST(IldaReader, APipeNamedLikeAFileIsRefusedAtOnce) {
  TempFolder folder;
  const auto path = folder / "endless.ild";
  // A FIFO under a file name; LoadIlda must answer with the type error and leave the image
  // untouched.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  TILDAimage image;
  image.frames.push_back(FrameOf({Lit(1, 2, 3)}));
  EXPECT_EQ(LoadIlda(path, image).error, "is not a regular file");
  EXPECT_EQ(image.frames.size(), 1u);
  EXPECT_EQ(LoadIlda(folder.path(), image).error, "is a folder, not a file");
}

struct RealFile {
  const char* name;
  std::size_t frames;
  std::size_t points;
};

// Sample files from the test data folder, with the number of frames and the total points each must
// load to.
const RealFile kRealFiles[] = {
    {"ildatest.ild", 1, 1191}, {"ildatstb.ild", 1, 1353},         {"30k.ild", 1, 1415},
    {"biker.ild", 1, 1100},    {"barney.ild", 19, 16517},         {"255.ild", 1, 2670},
    {"ILDA12K.ild", 1, 1191},  {"rainbowcircle.ild", 360, 98100},
};

TEST(IldaRealFiles, LoadWithTheirFrameAndPointCounts) {
  for (const RealFile& file : kRealFiles) {
    SCOPED_TRACE(file.name);
    const auto path = TestData(std::string("ilda/") + file.name);
    TILDAimage image;
    const Status status = LoadIlda(path, image);
    EXPECT_TRUE(status.ok()) << status.error;
    // A load that ends well reaches exactly the file size, leaving no trailing bytes unread.
    EXPECT_EQ(status.reached, std::filesystem::file_size(path));
    ASSERT_EQ(image.frames.size(), file.frames);
    std::size_t points = 0;
    for (const TILDAframe& frame : image.frames) {
      // Every frame holds as many points as its header counts.
      EXPECT_EQ(frame.points.size(), std::size_t(frame.recordCount));
      points += frame.points.size();
    }
    EXPECT_EQ(points, file.points);
  }
}

TEST(IldaRealFiles, TheFourFormatsOfOneFileDrawTheSameCircles) {
  // rainbowcircle.ild holds the same 90 frames as formats 0, 1, 4 and 5, never setting the
  // last-point bit; its true-colour frames start in blue.
  TILDAimage image;
  ASSERT_TRUE(LoadIlda(TestData("ilda/rainbowcircle.ild"), image).ok());
  ASSERT_EQ(image.frames.size(), 360u);
  // Frames i, i + 90, i + 180 and i + 270 are the same circle in formats 0, 1, 4 and 5. Positions
  // and blanking agree, and the two true-colour copies map to the same indices.
  for (std::size_t i = 0; i < 90; ++i) {
    const auto& p0 = image.frames[i].points;
    for (std::size_t k = 1; k < 4; ++k) {
      const auto& p = image.frames[i + 90 * k].points;
      ASSERT_EQ(p.size(), p0.size()) << "frame " << i + 90 * k;
      for (std::size_t j = 0; j < p.size(); ++j) {
        ASSERT_EQ(p[j].x, p0[j].x);
        ASSERT_EQ(p[j].y, p0[j].y);
        ASSERT_EQ(p[j].blank, p0[j].blank);
      }
    }
    for (std::size_t j = 0; j < p0.size(); ++j) {
      ASSERT_EQ(image.frames[i + 180].points[j].colour, image.frames[i + 270].points[j].colour);
    }
  }
  EXPECT_EQ(image.frames[180].points[0].colour, 6);
  EXPECT_EQ(image.frames[0].points[0], Lit(0, 117, 0x28));

  TILDAimage trueColour;
  ASSERT_TRUE(LoadIlda(TestData("ilda/255.ild"), trueColour).ok());
  EXPECT_EQ(trueColour.frames[0].points[0], Dark(0, 0, 0));
  EXPECT_EQ(trueColour.frames[0].points[71], Lit(-128, 127, 232));  // blue 255, green 255, red 238
}

TEST(IldaRealFiles, RoundTripThroughOurWriterKeepsEveryPoint) {
  TempFolder folder;
  for (const RealFile& file : kRealFiles) {
    SCOPED_TRACE(file.name);
    TILDAimage image;
    ASSERT_TRUE(LoadIlda(TestData(std::string("ilda/") + file.name), image).ok());
    const auto path = folder / file.name;
    ASSERT_TRUE(SaveIlda(path, image).ok());
    TILDAimage back;
    ASSERT_TRUE(LoadIlda(path, back).ok());
    ASSERT_EQ(back.frames.size(), image.frames.size());
    for (std::size_t f = 0; f < image.frames.size(); ++f) {
      const auto& before = image.frames[f].points;
      const auto& after = back.frames[f].points;
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < before.size(); ++i) {
        const Point& p = before[i];
        // Z and state are never written, so they come back as 0 and normal; position, colour index
        // and blank survive the round trip.
        ASSERT_EQ(after[i], (Point{p.x, p.y, 0, p.colour, kStateNormal, p.blank})) << f << "/" << i;
      }
    }
  }
}

// FNV-1a over everything a read gives: its status and every field of every frame, point and
// palette, so that any change in what is read changes the fingerprint.
class Fingerprint {
 public:
  // Feeds in the status, then every frame and palette field in a fixed order. Each list's size
  // goes in before its elements, so moving an item from one list to the next changes the result.
  void Add(const Status& status, const TILDAimage& image) {
    Text(status.error);
    Mix(status.reached);
    Mix(image.frames.size());
    for (const TILDAframe& f : image.frames) {
      Text(f.frameName);
      Text(f.companyName);
      // Signed fields pass through uint64_t, so negative values are mixed as their two's
      // complement.
      for (const int64_t v : {f.recordCount, f.frameNumber, f.totalFrames}) Mix(uint64_t(v));
      Mix(f.scannerHead);
      Mix(f.future);
      Mix(f.points.size());
      for (const Point& p : f.points) {
        for (const int32_t v : {p.x, p.y, p.kind}) Mix(uint32_t(v));
        for (const uint8_t v : {p.colour, p.state, p.blank}) Mix(v);
      }
    }
    Mix(image.palettes.size());
    for (const TILDAcolorplatte& p : image.palettes) {
      Text(p.paletteName);
      Text(p.companyName);
      for (const int64_t v : {p.entryCount, p.paletteNumber, p.thirdWord}) Mix(uint64_t(v));
      Mix(p.scannerHead);
      Mix(p.future);
      Mix(p.entries.size());
      // Packs each entry into one 24-bit red, green, blue value.
      for (const auto& e : p.entries) Mix(uint64_t(e[0]) << 16 | e[1] << 8 | e[2]);
    }
  }
  uint64_t value() const { return hash_; }

 private:
  // Each value is XORed in whole, not byte by byte, and then multiplied by the 64-bit FNV prime,
  // wrapping modulo 2^64.
  void Mix(uint64_t v) { hash_ = (hash_ ^ v) * 1099511628211ull; }
  void Text(const std::string& s) {
    // Mixes each byte and then the length, so "ab" followed by "c" hashes differently from "a"
    // followed by "bc".
    for (const unsigned char c : s) Mix(c);
    Mix(s.size());
  }
  // The 64-bit FNV offset basis.
  uint64_t hash_ = 1469598103934665603ull;
};

TEST(IldaRealFiles, ReadExactlyAsTheyAlwaysHave) {
  // Fingerprints of what the reader gave for each file when these were first recorded: the
  // whole file loaded, 97 cuts of it and 97 copies with one byte spoiled, so the ends, the
  // errors and what a cut file keeps are held too. A faster reader must give the same.
  const std::pair<const char*, uint64_t> kExpected[] = {
      {"ildatest.ild", 0x81df6722ecca363full},
      {"ildatstb.ild", 0x233b4e329f1dcae9ull},
      {"30k.ild", 0xb6e58715b87f11e6ull},
      {"biker.ild", 0x195ef9e2c83c0a3eull},
      {"barney.ild", 0xc52033c0b74ba937ull},
      {"255.ild", 0xa13c69102091074bull},
      {"ILDA12K.ild", 0xad51b0b6f223aa59ull},
      {"rainbowcircle.ild", 0x6297e2bd9e653930ull},
  };
  for (const auto& [name, expected] : kExpected) {
    const auto path = TestData(std::string("ilda/") + name);
    const std::string file = testing::FileBytes(path);
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    Fingerprint print;
    TILDAimage image;
    print.Add(LoadIlda(path, image), image);
    // step = size / 96 + 1 is never 0 and gives about 97 prefixes, from the empty one up to at
    // most the whole file.
    const std::size_t step = bytes.size() / 96 + 1;
    for (std::size_t n = 0; n <= bytes.size(); n += step) {
      // Each parse empties the image before filling it (see the bad-input test), so nothing
      // carries over from one read to the next.
      print.Add(ParseIlda(std::span(bytes).first(n), image), image);
    }
    for (std::size_t i = step / 2; i < bytes.size(); i += step) {
      std::vector<uint8_t> spoiled = bytes;
      // XOR with A5 flips four of the byte's eight bits, at offsets half a step from the cut
      // points.
      spoiled[i] ^= 0xA5;
      print.Add(ParseIlda(spoiled, image), image);
    }
    EXPECT_EQ(print.value(), expected) << name;
  }
}

}  // namespace
}  // namespace daved
