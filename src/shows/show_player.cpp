/*
 * Turns a show file into a playable show and drives its three track loops from the main thread.
 * LoadShowToPlay builds a ShowLine per read entry, sharing one ShowContent among lines that point
 * at the same content. Begin resets each track's link and makes a ShowTrackLoop over that track's
 * lines, and Start hands the loops to the host once earlier tracks have stopped. Afterwards the
 * main thread reaches the loops only through each link's atomics and preview exchange.
 */
#include "shows/show_player.h"

#include <QPainter>
#include <algorithm>
#include <map>
#include <optional>

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}  // namespace

Status LoadShowToPlay(const std::filesystem::path& path,
                      const std::filesystem::path& programFolder, LoadedShow& show) {
  ShowForPlay read;
  const Status status = LoadShowForPlay(path, programFolder, read);
  // Only a failure that read nothing at all (nothing reached, no music, every track empty) leaves
  // the show as it was; a partial read still replaces it.
  if (!status.ok() && status.reached == 0 && read.music.empty() &&
      std::all_of(read.tracks.begin(), read.tracks.end(), [](auto& t) { return t.empty(); })) {
    return status;  // nothing read: the loaded show stays as it was
  }
  LoadedShow loaded;
  loaded.file_name = path.filename().string();
  loaded.music = read.music;
  // One play form per distinct file, as the content itself.
  std::map<const EntryContent*, std::shared_ptr<const ShowContent>> made;
  for (std::size_t t = 0; t < read.tracks.size(); ++t) {
    for (PlayEntry& entry : read.tracks[t]) {
      // A pause line keeps null content but its time still counts.
      ShowLine line{entry.time, nullptr};
      if (entry.content) {
        // try_emplace adds an empty slot on first sight only, so MakeShowContent runs once however
        // many lines share that content.
        auto [at, fresh] = made.try_emplace(entry.content.get());
        if (fresh) at->second = MakeShowContent(entry.content);
        line.content = at->second;
      }
      loaded.tracks[t].push_back(std::move(line));
    }
  }
  // Filled in a local and moved at the end, so the caller's show is never left half built.
  show = std::move(loaded);
  return status;
}

ShowPlayer::ShowPlayer(OutputSettings& settings, OutputFlags& flags, ControllerBus& bus)
    : settings_(settings), flags_(flags), bus_(bus) {}

ShowPlayer::~ShowPlayer() = default;

std::array<std::unique_ptr<PlayerLoop>, kTracksPerShow> ShowPlayer::Begin() {
  std::array<std::unique_ptr<PlayerLoop>, kTracksPerShow> loops;
  for (int t = 0; t < kTracksPerShow; ++t) {
    ShowTrackLink& link = links_[t];
    // Dropping leftover ticks and clearing the preview makes the new play start at its first line
    // with no stale pass on show.
    link.ticks.store(0, kRelaxed);
    link.ended_by_itself.store(false, kRelaxed);
    link.preview.Reset();
    latest_[t].clear();
    // Running from before the thread starts, so a first look can never find the show over.
    link.running.store(true, std::memory_order_release);
    // The loop gets track numbers 1..3; the frame list pass mirrors only the loop numbered 3.
    loops[t] = std::make_unique<ShowTrackLoop>(
        OutputContext{settings_, flags_, link.targets, bus_}, t + 1, show_.tracks[t], states_[t],
        link, hold);
  }
  return loops;
}

void ShowPlayer::Start(PlayerHost& host) {
  // The tracks of an earlier play share the links: they end before the new ones are made.
  host.StopAndWait();
  host.PlayShow(Begin());
}

void ShowPlayer::AddTicks(int64_t ticks) {
  // Zero and negative counts are ignored; every track gets the same ticks and takes them on its
  // own thread.
  if (ticks <= 0) return;
  for (ShowTrackLink& link : links_) link.ticks.fetch_add(ticks, kRelaxed);
}

bool ShowPlayer::AnyTrackRunning() const {
  return std::any_of(links_.begin(), links_.end(), [](const ShowTrackLink& link) {
    return link.running.load(std::memory_order_acquire);
  });
}

bool ShowPlayer::EndedByItself() const {
  return std::all_of(links_.begin(), links_.end(), [](const ShowTrackLink& link) {
    // The acquire load of running comes first, so the relaxed read of ended_by_itself sees the
    // value stored before the release in finish.
    return !link.running.load(std::memory_order_acquire) &&
           link.ended_by_itself.load(kRelaxed);
  });
}

void ShowPlayer::SetTrackDevice(int track, int index, const std::vector<std::string>& found) {
  if (track < 0 || track >= kTracksPerShow) return;
  devices_[track] = index;
  // Index 2 names ezusb-2; when found lacks that name the controller is set empty, while devices_
  // still records the index.
  const std::string device = "ezusb-" + std::to_string(index);
  const bool present = std::find(found.begin(), found.end(), device) != found.end();
  links_[track].targets.SetCurrentController(present ? device : std::string());
}

bool ShowPlayer::TakePreview(std::array<Drawing, kTracksPerShow>& tracks, PreviewBoard* board) {
  bool fresh = false;
  for (int t = 0; t < kTracksPerShow; ++t) {
    // Take swaps in only a newer pass, so latest_ keeps the last one taken on rounds with nothing
    // new.
    if (links_[t].preview.Take(latest_[t])) fresh = true;
    const bool running = links_[t].running.load(std::memory_order_acquire);
    tracks[t] = running ? latest_[t] : Drawing{};
  }
  if (fresh && board != nullptr) {
    PreviewFrame frame;
    frame.file_name = show_.file_name;
    for (const Drawing& pass : tracks) {
      for (const Object& object : pass) {
        frame.point_count += object.size();
        frame.drawing.push_back(object);
      }
    }
    board->Post(std::move(frame));
  }
  return fresh;
}

QImage RenderTrackPicture(const Drawing& pass, const ColourScale& scale) {
  constexpr int kSide = 64;
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setBrush(Qt::NoBrush);
  std::optional<QPoint> pen;
  for (const Object& object : pass) {
    for (const Point& p : object) {
      const QPoint here(std::clamp(p.x, 0, 255) / 4, std::clamp(p.y, 0, 255) / 4);
      const Rgb level = ScaleColour(scale, p.colour);
      painter.setPen(QPen(QColor(level.r, level.g, level.b), 0));
      // Blank points become small dots; lit points draw a line from the previous point, even
      // across objects, because pen carries over.
      if (p.blank) {
        painter.drawEllipse(here, 1, 1);
      } else if (pen) {
        painter.drawLine(*pen, here);
      }
      pen = here;
    }
  }
  return image;
}

}  // namespace daved
