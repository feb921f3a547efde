/*
 * Reads and writes whole files and their lines. ReadWholeFile loads the bytes. WriteFileAtomically
 * replaces a file through a temporary, so a failed save leaves the old file in place. LoadLines
 * and SaveLines split and join CRLF-ended lines on top of these two. FindFileByName finds a plain
 * file name inside one folder, falling back to a case-insensitive match.
 */
#include "formats/file_io.h"

#include <QFile>
#include <QSaveFile>
#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/text_encoding.h"

namespace daved {
namespace {

struct FileCloser {
  // Lets unique_ptr close the FILE on every return path.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

QString QtPath(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

void AdviseHugePages(char* data, std::size_t size) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Only whole 2 MiB pages inside the buffer are advised. A 6 MiB buffer starting at 3 MiB rounds
  // to begin 4 MiB and end 8 MiB; a buffer that holds no aligned 2 MiB page is left alone.
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

Status ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  // Cleared first, so a caller sees empty bytes after every failure.
  bytes.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Status::Failed("is a folder, not a file");
  // A device or a pipe named like a file could be read forever.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    return Status::Failed("is not a regular file");
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Status::Failed(std::strerror(errno));
  std::string data;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > 0) {
    data.reserve(size);
    // Advised after reserve, once the buffer's address is fixed, and before resize first touches
    // its pages.
    AdviseHugePages(data.data(), size);
    data.resize(size);
    // A short read shrinks the string to the bytes actually read.
    data.resize(std::fread(data.data(), 1, size, file.get()));
  }
  // Whatever is left: a file that grew since its size was taken, or one without a size.
  char chunk[1 << 16];
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get())) {
    data.append(chunk, got);
  }
  if (std::ferror(file.get())) return Status::Failed(std::strerror(errno));
  bytes = std::move(data);
  return {};
}

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  QSaveFile file(QtPath(path));
  // Unbuffered, so every failed write is seen here: a buffered QSaveFile can lose the error of
  // its last flush and rename a cut-short file over the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return Status::Failed(file.errorString().toStdString());
  }
  while (!bytes.empty()) {
    const qint64 written = file.write(bytes.data(), qint64(bytes.size()));
    if (written <= 0) {
      // A short write sets no error; the next attempt gives the reason (disk full, too large).
      const std::string why = file.errorString().toStdString();
      // Discards the temporary file, so the old file stays as it was.
      file.cancelWriting();
      return Status::Failed(why.empty() ? "the file could not be written completely" : why);
    }
    // A write may take only part of the bytes; the loop continues from where the last one stopped.
    bytes.remove_prefix(std::size_t(written));
  }
  // commit puts the finished temporary file in place of the target.
  if (!file.commit()) return Status::Failed(file.errorString().toStdString());
  return {};
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = end;
    // Strips a carriage return before the newline, so CRLF and LF text split alike. "a\r\n\n"
    // gives "a" and one empty line, and a final newline adds no empty line after it.
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text.substr(start, stop - start));
    start = next;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  // Two bytes per line for the CRLF that follows every line, the last one included.
  for (const std::string& line : lines) total += line.size() + 2;
  std::string text;
  text.reserve(total);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

Status LoadLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
  std::string text;
  Status status = ReadWholeFile(path, text);
  // The text is split even when the read failed, which gives no lines, and the read status is
  // returned afterwards.
  lines = SplitLines(text);
  // The lines go through DecodeLines only when the whole text is not valid UTF-8.
  if (!IsValidUtf8(text)) DecodeLines(lines);
  return status;
}

Status SaveLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  return WriteFileAtomically(path, JoinLines(lines));
}

std::optional<std::filesystem::path> FindFileByName(const std::filesystem::path& folder,
                                                    std::string_view name) {
  // Names holding a slash or backslash, and "." or "..", are refused, so any result lies directly
  // inside the folder.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string_view::npos) {
    return std::nullopt;
  }
  std::error_code ec;
  const std::filesystem::path exact = folder / name;
  // The exact name is tried first; the case-insensitive scan runs only when it is not a regular
  // file.
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  // Any error opening or advancing the listing ends the search with nothing found.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (SameNameIgnoringCase(it->path().filename().native(), name) &&
        std::filesystem::is_regular_file(it->path(), ec)) {
      return it->path();
    }
  }
  return std::nullopt;
}

}  // namespace daved
