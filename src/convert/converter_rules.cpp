/*
 * Builds the converter's size texts and file names and draws the ILDA preview. Sizes show in
 * bytes, KB or MB with their decimals cut, not rounded, and typed names are trimmed and checked
 * before an extension is added.
 */
#include "convert/converter_rules.h"

#include <QPainter>
#include <charconv>

#include "convert/conversions.h"
#include "formats/text_encoding.h"
#include "model/palette.h"

namespace daved {
namespace {

// Up to 15 significant digits with a point, whatever the locale; then at most two decimals.
std::string TwoDecimalsCut(float value) {
  char digits[64];
  // Fifteen significant digits in general format, with no locale involved: 1100 bytes give
  // 1.07421875 KB, which is cut below to "1.07", while 1.5 keeps its one decimal.
  const auto end = std::to_chars(digits, digits + sizeof digits, double(value),
                                 std::chars_format::general, 15).ptr;
  std::string text(digits, end);
  if (const auto point = text.find('.'); point != std::string::npos && text.size() > point + 3) {
    text.resize(point + 3);
  }
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string SizeText(std::uintmax_t bytes) {
  const std::string exact = std::to_string(bytes) + " Byte";
  if (bytes < 1024) return exact;
  // The KB branch holds while bytes / 1024 is at most 1024, so 1048576 bytes show as "1024
  // KB(1048576 Byte)".
  if (bytes / 1024 <= 1024) return TwoDecimalsCut(float(double(bytes) / 1024)) + " KB(" + exact + ")";
  return TwoDecimalsCut(float(double(bytes) / 1048576)) + " MB(" + exact + ")";
}

std::string SizeLabelText(std::uintmax_t bytes) {
  const std::string text = SizeText(bytes);
  // Below 1024 bytes there is no "(", so find gives npos and the whole text stays.
  return text.substr(0, text.find('('));
}

std::string NameStem(const std::string& name) {
  const auto dot = name.rfind('.');
  // Only the last dot counts: "a.b.ild" gives "a.b", and a name with no dot stays whole.
  return dot == std::string::npos ? name : name.substr(0, dot);
}

NewFileName MakeNewFileName(const std::string& typed, const std::string& extension) {
  const std::string name = Trimmed(typed);
  if (name.empty()) return {};
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
    return {{}, kInvalidNameMessage};
  }
  return {WithExtension(name, extension), {}};
}

std::string WithExactExtension(const std::string& name, const std::string& extension) {
  if (name.size() >= extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
    return name;
  }
  return name + extension;
}

QImage IldaPreviewPicture(const TILDAframe& frame) {
  QImage picture(128, 128, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  QPoint pen;
  bool first = true;
  for (const Point& p : frame.points) {
    // Integer division truncates toward zero, as the preview always did.
    const QPoint at((p.x + 128) / 2, (128 - p.y) / 2);
    const Rgb c = PaletteColour(p.colour);
    painter.setPen(QColor(c.r, c.g, c.b));
    if (!first && !p.blank) painter.drawLine(pen, at);
    if (p.blank) painter.drawEllipse(at, 1, 1);
    // The pen follows blank points too, so a lit point after a blank one draws its line from that
    // blank point.
    pen = at;
    first = false;
  }
  return picture;
}

std::string FileErrorText(const std::filesystem::path& path, const Status& status, bool lines) {
  std::string text = DecodeLine(path.filename().string());
  // The line shown is reached + 1, so reached 0 reads "riga 1".
  if (lines) text += ", riga " + std::to_string(status.reached + 1);
  return text + ": " + DecodeLine(status.error);
}

}  // namespace daved
