#pragma once
// Text read from files is bytes: UTF-8 when it is valid UTF-8, otherwise GB18030, the code page
// of files made on the system these files come from. Everything kept in memory, written or
// shown is UTF-8, so no window or command ever meets bytes it cannot show.

#include <string>
#include <string_view>
#include <vector>

namespace daved {

bool IsValidUtf8(std::string_view bytes);

// The line as UTF-8: unchanged when it already is valid UTF-8, else decoded from GB18030 (bytes
// that are not GB18030 either become U+FFFD).
std::string DecodeLine(std::string_view bytes);

// DecodeLine for every line, in place; cheap when the lines are UTF-8 already.
void DecodeLines(std::vector<std::string>& lines);

// Names in files against names on disk: both decoded, letter case ignored (in any script).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace daved
