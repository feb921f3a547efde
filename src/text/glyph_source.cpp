#include "text/glyph_source.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace daved {
namespace {

bool OnCurve(uint8_t tag) { return (tag & 1) != 0; }

// Hands the walked points to records: consecutive on-curve points share one line record, a run
// of off-curve points waits for the on-curve point that ends it.
class RecordBuilder {
 public:
  explicit RecordBuilder(OutlineContour& contour) : contour_(contour) {}

  void OnPoint(GlyphPoint p) {
    if (!pending_.empty()) {
      pending_.push_back(p);
      contour_.records.push_back({kSplineRecord, std::move(pending_)});
      pending_.clear();
      return;
    }
    if (contour_.records.empty() || contour_.records.back().type != kLineRecord)
      contour_.records.push_back({kLineRecord, {}});
    contour_.records.back().points.push_back(p);
  }
  void OffPoint(GlyphPoint p) { pending_.push_back(p); }
  // The contour closes at its start; a curve still open ends there.
  void Close() {
    if (!pending_.empty()) OnPoint(contour_.start);
  }

 private:
  OutlineContour& contour_;
  std::vector<GlyphPoint> pending_;
};

}  // namespace

GlyphOutline WalkOutline(std::span<const GlyphPoint> points, std::span<const uint8_t> tags,
                         std::span<const int32_t> contourEnds) {
  GlyphOutline outline;
  const auto count = static_cast<int32_t>(std::min(points.size(), tags.size()));
  int32_t first = 0;
  for (const int32_t last : contourEnds) {
    if (last < first || last >= count) break;
    OutlineContour& contour = outline.emplace_back();
    int32_t from = first, to = last;  // the points walked after the start
    if (OnCurve(tags[first])) {
      contour.start = points[first];
      from = first + 1;
    } else if (OnCurve(tags[last])) {
      contour.start = points[last];
      to = last - 1;
    } else {
      // Both ends off-curve: the start is made up between them, in integers as the engine does.
      contour.start = {(points[first].x + points[last].x) / 2,
                       (points[first].y + points[last].y) / 2};
    }
    RecordBuilder records(contour);
    for (int32_t i = from; i <= to; ++i) {
      if (OnCurve(tags[i]))
        records.OnPoint(points[i]);
      else
        records.OffPoint(points[i]);
    }
    records.Close();
    first = last + 1;
  }
  return outline;
}

int PixelEmOfPoints(double points) {
  return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

// A font file and face index that fontconfig picked.
struct FontFile {
  std::string path;
  int index = 0;
};

// The families asked of fontconfig for a family name: the Chinese book face of the other
// platform maps to the Chinese faces installed here.
std::vector<std::string> FamiliesFor(const std::string& family) {
  if (family == "宋体" || family == "SimSun" || family == "NSimSun")
    return {"AR PL UMing CN", "WenQuanYi Zen Hei"};
  return {family};
}

FcPattern* PatternFor(const FontChoice& font) {
  FcPattern* pattern = FcPatternCreate();
  for (const std::string& family : FamiliesFor(font.family))
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!font.style.empty())
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(font.style.c_str()));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, font.pixelEm);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

std::optional<FontFile> FileOf(FcPattern* match) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
    return std::nullopt;
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  return FontFile{reinterpret_cast<const char*>(file), index};
}

class FreetypeGlyphSource final : public GlyphSource {
 public:
  ~FreetypeGlyphSource() override {
    if (fallbacks_) FcFontSetDestroy(fallbacks_);
    for (auto& [key, face] : faces_)
      if (face) FT_Done_Face(face);
    if (library_) FT_Done_FreeType(library_);
  }

  Status Open(const FontChoice& font) {
    font_ = font;
    if (font.pixelEm < 1 || font.pixelEm > 2000)
      return Status::Failed("Dimensione del carattere non valida: " + std::to_string(font.pixelEm));
    if (FT_Init_FreeType(&library_) != 0) return Status::Failed("Impossibile avviare i caratteri");
    if (!FcInit()) return Status::Failed("Impossibile leggere l'elenco dei caratteri installati");
    FcPattern* pattern = PatternFor(font);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::optional<FontFile> file = match ? FileOf(match) : std::nullopt;
    if (match) FcPatternDestroy(match);
    if (!file) return Status::Failed("Carattere non trovato: " + font.family);
    main_ = FaceOf(*file);
    if (!main_) return Status::Failed("Carattere non leggibile: " + file->path);
    reference_ = MeasureReference();
    return {};
  }

  ReferenceMetrics Reference() const override { return reference_; }

  std::shared_ptr<const GlyphOutline> Outline(char32_t code) const override {
    std::lock_guard lock(mutex_);
    auto& slot = outlines_[code];
    if (!slot) slot = std::make_shared<const GlyphOutline>(Load(code));
    return slot;
  }

 private:
  FT_Face FaceOf(const FontFile& file) const {
    const std::string key = file.path + '\n' + std::to_string(file.index);
    auto [it, added] = faces_.try_emplace(key, nullptr);
    if (added) {
      FT_Face face = nullptr;
      if (FT_New_Face(library_, file.path.c_str(), file.index, &face) == 0 &&
          FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font_.pixelEm)) == 0) {
        it->second = face;
      } else if (face) {
        FT_Done_Face(face);
      }
    }
    return it->second;
  }

  // The installed font fontconfig ranks first for this choice among those holding `code`.
  // The fonts are ranked once: a character's coverage does not change the order of the fonts
  // that hold it, and ranking every installed font for each missing character costs far more
  // than loading the glyph.
  FT_Face FallbackFor(char32_t code) const {
    if (!fallbacksRanked_) {
      fallbacksRanked_ = true;
      FcPattern* pattern = PatternFor(font_);
      FcResult result = FcResultNoMatch;
      fallbacks_ = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
      FcPatternDestroy(pattern);
    }
    for (int i = 0; fallbacks_ && i < fallbacks_->nfont; ++i) {
      FcCharSet* charset = nullptr;
      if (FcPatternGetCharSet(fallbacks_->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
          !FcCharSetHasChar(charset, code))
        continue;
      if (const auto file = FileOf(fallbacks_->fonts[i])) {
        FT_Face face = FaceOf(*file);
        if (face && FT_Get_Char_Index(face, code) != 0) return face;
      }
    }
    return nullptr;
  }

  // The loaded outline of `code` in `face`, or null when the face has none (never .notdef).
  static FT_Outline* LoadedOutline(FT_Face face, char32_t code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, kLoadFlags) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return nullptr;
    return &face->glyph->outline;
  }

  GlyphOutline Load(char32_t code) const {
    FT_Face face = main_;
    if (FT_Get_Char_Index(face, code) == 0) face = FallbackFor(code);
    FT_Outline* outline = face ? LoadedOutline(face, code) : nullptr;
    if (!outline || outline->n_points <= 0) return {};
    points_.resize(static_cast<std::size_t>(outline->n_points));
    for (std::size_t i = 0; i < points_.size(); ++i)
      points_[i] = {static_cast<int32_t>(outline->points[i].x),
                    static_cast<int32_t>(outline->points[i].y)};
    ends_.assign(outline->contours, outline->contours + outline->n_contours);
    return WalkOutline(points_, {reinterpret_cast<const uint8_t*>(outline->tags), points_.size()},
                       ends_);
  }

  ReferenceMetrics MeasureReference() const {
    FT_Outline* outline = LoadedOutline(main_, U'\u554A');
    FT_BBox box{};
    if (!outline || outline->n_points <= 0 || FT_Outline_Get_BBox(outline, &box) != 0)
      return EmReference(font_.pixelEm);
    const auto floorPx = [](FT_Pos v) { return static_cast<int32_t>(std::floor(static_cast<double>(v) / 64.0)); };
    const auto ceilPx = [](FT_Pos v) { return static_cast<int32_t>(std::ceil(static_cast<double>(v) / 64.0)); };
    ReferenceMetrics metrics;
    metrics.ox = floorPx(box.xMin);
    metrics.bw = ceilPx(box.xMax) - metrics.ox;
    metrics.bh = ceilPx(box.yMax) - floorPx(box.yMin);
    if (metrics.bw + metrics.ox <= 0 || metrics.bh <= 0) return EmReference(font_.pixelEm);
    return metrics;
  }

  FontChoice font_;
  FT_Library library_ = nullptr;
  FT_Face main_ = nullptr;
  ReferenceMetrics reference_;
  // FreeType faces are not thread-safe: everything below is used under the lock.
  mutable std::mutex mutex_;
  mutable std::unordered_map<std::string, FT_Face> faces_;
  mutable bool fallbacksRanked_ = false;
  mutable FcFontSet* fallbacks_ = nullptr;  // every installed font, best first
  mutable std::unordered_map<char32_t, std::shared_ptr<const GlyphOutline>> outlines_;
  mutable std::vector<GlyphPoint> points_;
  mutable std::vector<int32_t> ends_;
};

}  // namespace

Status OpenGlyphSource(const FontChoice& font, std::shared_ptr<const GlyphSource>& source) {
  auto opened = std::make_shared<FreetypeGlyphSource>();
  Status status = opened->Open(font);
  if (status.ok()) source = std::move(opened);
  return status;
}

}  // namespace daved
