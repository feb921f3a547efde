// Plotter files into the editor: sections, the coordinate dialect, placing, thinning, errors.

#include "editor/plotter_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace daved {
namespace {

using testing::TempFolder;
using XY = std::vector<std::pair<int, int>>;  // point positions

// Builds a normal kLinePoint of colour 4; only the position and the blank flag vary.
Point At(int x, int y, uint8_t blank = 0) { return {x, y, kLinePoint, 4, kStateNormal, blank}; }

// Keeps only x and y, so tests compare shapes without kind, colour or state.
XY Positions(const Object& object) {
  XY positions;
  for (const Point& p : object) positions.emplace_back(p.x, p.y);
  return positions;
}

TEST(PlotterParse, EachLtLineStartsASectionAndSp0EndsTheLast) {
  const char* text =
      "IN;\n"
      "PD7 7;\n"       // before the first LT: not read
      "LT;\n"
      "PU1200 3400;\n"
      "  PD 1300 3500; \r\n"
      "SP1;\n"         // other commands are skipped
      "LT;\n"
      "PD5 6;\n"
      "SP0;\n"
      "PD9 9;\n";      // after SP0;: not read
  Drawing objects;
  // The colour argument, 9, goes into the points read, as the first point shows.
  ASSERT_TRUE(ParsePlotter(text, 9, objects).ok());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(Positions(objects[0]), (XY{{1200, 3400}, {1300, 3500}}));
  // Parsing keeps raw plotter units and leaves blank at 0; placing on the canvas is
  // ImportPlotter's step.
  EXPECT_EQ(objects[0][0], (Point{1200, 3400, kLinePoint, 9, kStateNormal, 0}));
  EXPECT_EQ(Positions(objects[1]), (XY{{5, 6}}));
}

TEST(PlotterParse, ALastSectionWithoutSp0IsAnEmptyObject) {
  Drawing objects;
  // The first section's point is kept when the next LT starts; the last section has no SP0, so it
  // keeps none.
  ASSERT_TRUE(ParsePlotter("LT;\nPD1 2;\nLT;\nPD3 4;\n", 4, objects).ok());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].size(), 1u);
  EXPECT_TRUE(objects[1].empty());
}

TEST(PlotterParse, AcceptsBlanksCommasAndSeveralPairsOnALine) {
  const struct {
    const char* line;
    XY points;
  } cases[] = {
      {"PD1200 3400;", {{1200, 3400}}},
      {"PD1200,3400;", {{1200, 3400}}},
      {"PD100,200,300,400;", {{100, 200}, {300, 400}}},
      {"PU 10, -20 ;", {{10, -20}}},
      {"PD1 2 3 4", {{1, 2}, {3, 4}}},  // no ";": the last digit stays
      {"PU;", {}},
  };
  for (const auto& c : cases) {
    Drawing objects;
    // Wraps each line in one LT..SP0 section so its points land in object 0.
    const std::string text = std::string("LT;\n") + c.line + "\nSP0;\n";
    ASSERT_TRUE(ParsePlotter(text, 4, objects).ok()) << c.line;
    EXPECT_EQ(Positions(objects.at(0)), c.points) << c.line;
  }
}

TEST(PlotterParse, CommandsOnOneLineReadAsCommandsOnTheirOwnLines) {
  const char* cases[] = {
      "IN;LT;SP1;PU100,200;PD300,400;SP0;",
      "IN;LT;PU1200 3400;PD1300 3500;LT;PD5 6;SP0;PD9 9;",
      "IN;\nLT;PU1,2;\nPD3,4;LT;PD5,6;\nSP0;",
      "LT;PD1 2;LT;PD3 4;",  // no "SP0;": the last section stays empty
  };
  for (const char* oneLine : cases) {
    std::string perLine;
    // Builds the same commands with each ';' ending a line and the original line breaks dropped.
    for (const char c : std::string_view(oneLine)) {
      if (c != '\n') perLine += c;
      if (c == ';') perLine += '\n';
    }
    Drawing joined, split;
    ASSERT_TRUE(ParsePlotter(oneLine, 4, joined).ok()) << oneLine;
    ASSERT_TRUE(ParsePlotter(perLine, 4, split).ok()) << perLine;
    EXPECT_EQ(joined, split) << oneLine;
    EXPECT_FALSE(joined.empty());
  }
  Drawing objects;
  ASSERT_TRUE(ParsePlotter(cases[0], 4, objects).ok());
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(Positions(objects[0]), (XY{{100, 200}, {300, 400}}));
  // Messages still name the line of the file.
  EXPECT_EQ(ParsePlotter("IN;\nLT;PD1,2;PD1,x;SP0;", 4, objects).error,
            "riga 2: 'x' non è un valore intero valido");
}

TEST(PlotterParse, WithoutLtEachPenUpMoveStartsAnObject) {
  const struct {
    const char* text;
    std::vector<XY> objects;
  } cases[] = {
      {"IN;SP1;PU0,0;PD100,0,100,50;PU200,200;PD300,300;SP0;",
       {{{0, 0}, {100, 0}, {100, 50}}, {{200, 200}, {300, 300}}}},
      // Moves that draw nothing make no object; "PU;" lifts the pen where it stands.
      {"IN;\nPU0,0;\nPU5,5,7,7;\nPD8,8;\nPU;\nPD9,9;\nPU1,1;\n",
       {{{7, 7}, {8, 8}}, {{8, 8}, {9, 9}}}},
      // Absolute moves go with the pen as it is.
      {"IN;PU;PA10,10;PD;PA20,10,20,20;PU;PA0,0;PD0,5;", {{{10, 10}, {20, 10}, {20, 20}}, {{0, 0}, {0, 5}}}},
  };
  // Without LT lines, an object starts at the last pen-up point before pen-down moves; in the
  // second case (5, 5) is passed over for (7, 7).
  for (const auto& c : cases) {
    Drawing objects;
    const Status status = ParsePlotter(c.text, 4, objects);
    ASSERT_TRUE(status.ok()) << c.text << ": " << status.error;
    std::vector<XY> got;
    for (const Object& object : objects) got.push_back(Positions(object));
    EXPECT_EQ(got, c.objects) << c.text;
  }
}

TEST(PlotterParse, ABadCoordinateOrNoLtLineGivesAMessageAndNoObjects) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"LT;\nPD1 2;\nPD1.5 3;\nSP0;\n", "riga 3: '1.5' non è un valore intero valido"},
      {"LT;\nPDx,3;\nSP0;\n", "riga 2: 'x' non è un valore intero valido"},
      {"LT;\nPD1,,3;\nSP0;\n", "riga 2: manca una coordinata"},
      {"LT;\nPD1 2 3;\nSP0;\n", "riga 2: l'ultima x non ha la sua y"},
      {"IN;\nPD1 2;\nSP0;\n", kNoPenSectionMessage},  // a pen-down move from nowhere
      {"IN;PU1,2;PU3,4;SP0;", kNoPenSectionMessage},
      {"", kNoPenSectionMessage},
  };
  for (const auto& c : cases) {
    // Starts non-empty so the test shows that a failure empties the output.
    Drawing objects{{At(1, 1)}};
    // ImportPlotter parses and places in one call; a failure's message comes back in status.error.
    const Status status = ImportPlotter(c.text, {}, objects);
    EXPECT_EQ(status.error, c.message) << c.text;
    EXPECT_TRUE(objects.empty()) << c.text;
  }
}

TEST(PlotterPlace, ShrinksLargeFiguresToTheCanvasAndTurnsYDown) {
  // x from 1000 to 9000, y from 500 to 2500: d = 8000 div 512 = 15.
  const char* text = "LT;\nPU1000 500;\nPD9000 2500;\nPD5000 1500;\nSP0;\n";
  Drawing objects;
  // Size 20 keeps the divisor of 15; x counts from the smallest x and y turns down from 510, so
  // (9000, 2500) becomes (8000 / 15, 510 - 2000 / 15) = (533, 377), and the first point is blank.
  ASSERT_TRUE(ImportPlotter(text, {.size = 20, .fine = 0}, objects).ok());
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0], (Object{At(0, 510, 1), At(533, 377), At(266, 444)}));

  // Size 0 divides by 21 more.
  ASSERT_TRUE(ImportPlotter(text, {.size = 0, .fine = 0}, objects).ok());
  // The divisor is 15 * 21 = 315: 8000 / 315 = 25 and 510 - 2000 / 315 = 504.
  EXPECT_EQ(Positions(objects[0]), (XY{{0, 510}, {25, 504}, {12, 507}}));
}

TEST(PlotterPlace, SmallFiguresKeepTheirSizeAndEveryObjectStartsBlank) {
  const char* text = "LT;\nPU10 10;\nPD300 200;\nLT;\nPU20 30;\nSP0;\n";
  Drawing objects;
  // Both objects shift by the smallest x and y over all objects, 10 and 10, without shrinking:
  // (300, 200) goes to (290, 510 - 190) = (290, 320), and each object's first point is blank.
  ASSERT_TRUE(ImportPlotter(text, {.size = 20, .fine = 0}, objects).ok());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0], (Object{At(0, 510, 1), At(290, 320)}));
  EXPECT_EQ(objects[1], (Object{At(10, 490, 1)}));
}

TEST(PlotterPlace, ThinningDropsNearPointsOffTheReferencesRowAndColumn) {
  Object object{At(100, 100, 1), At(103, 103), At(103, 100), At(106, 104), At(108, 106)};
  Object unchanged = object;
  // A distance of 0 keeps every point.
  ThinObject(unchanged, 0);
  EXPECT_EQ(unchanged, object);

  // (103, 103) is 3 away diagonally: dropped. (103, 100) shares the row: kept and becomes the
  // reference, so (106, 104) (distance 5) stays and (108, 106) goes.
  ThinObject(object, 5);
  EXPECT_EQ(Positions(object), (XY{{100, 100}, {103, 100}, {106, 104}}));
}

TEST(PlotterPlace, ExtremeCoordinatesDoNotOverflow) {
  // The two ends of the int32 range, whose difference does not fit in an int32.
  const char* text = "LT;\nPU-2147483648 -2147483648;\nPD2147483647 2147483647;\nSP0;\n";
  Drawing objects;
  ASSERT_TRUE(ImportPlotter(text, {.size = 20, .fine = 0}, objects).ok());
  EXPECT_EQ(Positions(objects[0]), (XY{{0, 510}, {512, -2}}));
}

TEST(PlotterImport, ReadsAFileAndReportsAMissingOne) {
  TempFolder folder;
  // Default options place (0, 0) and (100, 50) at (0, 510) and (100, 460); CRLF line ends read
  // like LF.
  std::ofstream(folder / "a.plt") << "IN;\r\nLT;\r\nPU0 0;\r\nPD100 50;\r\nSP0;\r\n";
  Drawing objects;
  ASSERT_TRUE(ImportPlotterFile(folder / "a.plt", {}, objects).ok());
  EXPECT_EQ(Positions(objects.at(0)), (XY{{0, 510}, {100, 460}}));
  // A file that cannot be read fails and leaves the output empty.
  EXPECT_FALSE(ImportPlotterFile(folder / "none.plt", {}, objects).ok());
  EXPECT_TRUE(objects.empty());
}

TEST(PlotterImport, PreviewDrawsAtHalfScaleWithoutDarkMoves) {
  // At half scale the lit segment runs from (0, 0) to (0, 100); (100, 150) lies on the line from
  // (0, 100) to the second object's blank start at (200, 200), which must stay undrawn.
  const QImage image = PlotterPreview({{At(0, 0, 1), At(0, 200)}, {At(400, 400, 1)}});
  EXPECT_EQ(image.size(), QSize(256, 256));
  EXPECT_NE(image.pixel(0, 50), qRgb(0, 0, 0));     // the lit segment down x = 0
  EXPECT_EQ(image.pixel(100, 150), qRgb(0, 0, 0));  // no dark move towards (200, 200)
}

TEST(PlotterImport, AppendsAsTheOnlySelectionWithOneUndoStep) {
  EditorDocument document;
  document.drawing = {{At(1, 1), At(2, 2)}};
  document.Select({0, 1});
  // The earlier selection is cleared and every appended point becomes selected; the empty object
  // is appended too, and all of it is one undo step.
  AppendImportedObjects(document, {{At(5, 5, 1), At(6, 6)}, {}});
  ASSERT_EQ(document.drawing.size(), 3u);
  EXPECT_EQ(document.drawing[0][1].state, kStateNormal);
  EXPECT_EQ(document.selection, (std::vector<PointRef>{{1, 0}, {1, 1}}));
  EXPECT_EQ(document.drawing[1][1].state, kStateSelected);
  EXPECT_EQ(document.history().size(), 1u);
  EXPECT_TRUE(document.modified);

  // Nothing appended: no undo step.
  AppendImportedObjects(document, {});
  EXPECT_EQ(document.history().size(), 1u);
  // Even with nothing appended, the previous selection is cleared.
  EXPECT_TRUE(document.selection.empty());
}

}  // namespace
}  // namespace daved
