#pragma once
// The converter's small rules: the size text of a file, the names it makes and refuses, and the
// animated preview picture of an ILDA frame.

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>

#include "formats/status.h"
#include "model/ilda.h"

namespace daved {

// "N Byte" below 1024; "K KB(N Byte)" while N div 1024 is at most 1024; else "M MB(N Byte)".
// K and M are N/1024 and N/1048576 in single precision, printed to 15 significant digits and cut
// (not rounded) after two decimals.
std::string SizeText(std::uintmax_t bytes);
// What a label shows of it: the part before "(".
std::string SizeLabelText(std::uintmax_t bytes);

// The name before its last "." (".ild" has an empty stem).
std::string NameStem(const std::string& name);

// A name typed for a new file, trimmed and with `extension` added unless it already ends in it
// ignoring case. Blank text gives an empty name; a name that would leave its folder or name no
// file ("a/b", "a\b", ".", "..") gives kInvalidNameMessage as the error.
struct NewFileName {
  std::string name;
  std::string error;
};
inline constexpr const char* kInvalidNameMessage = "Nome file non valido";
NewFileName MakeNewFileName(const std::string& typed, const std::string& extension);

// The find boxes' rule: `extension` appended unless the name already ends in it, letter case
// counting.
std::string WithExactExtension(const std::string& name, const std::string& extension);

// One frame of the ILDA preview: 128 x 128 black, each point at ((x + 128) / 2, (128 - y) / 2)
// in its colour, lines between lit points, and a circle of radius 1 on every blank point.
QImage IldaPreviewPicture(const TILDAframe& frame);

// A reader's error, naming the file and, for text files, the line: "<file>, riga N: <why>".
std::string FileErrorText(const std::filesystem::path& path, const Status& status, bool lines);

}  // namespace daved
