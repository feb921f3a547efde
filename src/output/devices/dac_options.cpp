/*
 * Builds the DAC finders: discovery of Helios, Ether Dream and IDN DACs, or one DAC parsed from
 * command-line text into a finder that always reports it. Also reads each DAC's maximum point rate
 * from the rates file. Errors come back as Italian messages for the user.
 */
#include "output/devices/dac_options.h"

#include <charconv>

#include "formats/file_io.h"
#include "output/devices/ether_dream.h"
#include "output/devices/helios_dac.h"
#include "output/devices/idn_dac.h"

namespace daved {
namespace {

// The Nth Helios plugged in, when there is one.
class NthHelios : public DacFinder {
 public:
  explicit NthHelios(std::size_t index) : index_(index) {}
  std::vector<FoundDac> Find() override {
    std::vector<FoundDac> found = helios_.Find();
    // An index beyond the Helios DACs seen now gives no DAC rather than an error; a later Find may
    // see it.
    if (index_ >= found.size()) return {};
    return {std::move(found[index_])};
  }

 private:
  HeliosFinder helios_;
  std::size_t index_;
};

bool ParseNumber(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12x" or empty text fails, since end must reach the text's
  // end.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::unique_ptr<DacFinder>> DiscoveryFinders() {
  std::vector<std::unique_ptr<DacFinder>> finders;
  finders.push_back(std::make_unique<HeliosFinder>());
  finders.push_back(std::make_unique<EtherDreamFinder>());
  finders.push_back(std::make_unique<IdnFinder>());
  return finders;
}

std::unique_ptr<DacFinder> NamedDac(const std::string& text, std::string& error) {
  const std::size_t colon = text.find(':');
  // Without a colon, kind is the whole text and rest is empty, so a bare "helios" fails the number
  // check.
  const std::string kind = text.substr(0, colon);
  std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (kind == "helios") {
    int index = -1;
    if (!ParseNumber(rest, index) || index < 0) {
      error = "--dac helios:N vuole il numero di un DAC Helios (0 per il primo): " + text;
      return nullptr;
    }
    return std::make_unique<NthHelios>(std::size_t(index));
  }
  if (kind != "etherdream" && kind != "idn") {
    error = "--dac accetta etherdream:HOST[:PORTA], idn:HOST[:PORTA] o helios:N, non " + text;
    return nullptr;
  }
  int port = kind == "idn" ? kIdnPort : kEtherDreamPort;
  // The last colon splits off the port, so "etherdream:HOST:7765" gives HOST and 7765; without a
  // colon the kind's default port stays.
  if (const std::size_t at = rest.rfind(':'); at != std::string::npos) {
    if (!ParseNumber(std::string_view(rest).substr(at + 1), port) || port <= 0 || port > 65535) {
      error = "--dac " + text + ": la porta non è un numero da 1 a 65535";
      return nullptr;
    }
    rest.resize(at);
  }
  const std::optional<sockaddr_in> address = ResolveIpv4(rest, uint16_t(port));
  // An empty host is refused even when resolution succeeds.
  if (rest.empty() || !address) {
    error = "--dac " + text + ": host sconosciuto";
    return nullptr;
  }
  const sockaddr_in a = *address;
  if (kind == "idn") {
    // The key uses the resolved address and port; the readable name keeps the host as typed.
    return std::make_unique<FixedDac>(FoundDac{"idn:" + AddressText(a) + ":" + std::to_string(port),
                                               "IDN-" + rest,
                                               [a] { return std::make_unique<IdnLink>(a); }});
  }
  return std::make_unique<FixedDac>(
      FoundDac{"etherdream:" + AddressText(a) + ":" + std::to_string(port), "EtherDream-" + rest,
               [a] { return std::make_unique<EtherDreamLink>(a); }});
}

Status LoadDacMaxRates(const std::filesystem::path& folder, std::map<std::string, int>& rates) {
  const std::filesystem::path file = folder / kDacRatesFile;
  // Cleared first, so a failed load still leaves the entries from lines before the bad one.
  rates.clear();
  if (!std::filesystem::exists(file)) return {};
  std::vector<std::string> lines;
  if (Status s = LoadLines(file, lines); !s.ok()) return s;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    // The last '=' splits, so "A=B=25000" maps "A=B" to 25000. A missing '=', an empty name or a
    // rate below 1 fails the load, reported with a 1-based line number.
    const std::size_t equals = line.rfind('=');
    int rate = 0;
    if (equals == std::string::npos || equals == 0 ||
        !ParseNumber(std::string_view(line).substr(equals + 1), rate) || rate < 1) {
      return Status::Failed(file.string() + " riga " + std::to_string(i + 1) +
                            ": atteso NOME=PUNTI_AL_SECONDO");
    }
    // A repeated name takes the rate of its later line.
    rates[line.substr(0, equals)] = rate;
  }
  return {};
}

}  // namespace daved
