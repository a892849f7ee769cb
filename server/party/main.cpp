// torvanel-party: serves the game's web site and relays its rooms.
#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "server/party/options.h"
#include "server/party/server.h"

namespace {

// The site installed with the program, found from its own place.
std::string InstalledSite() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::filesystem::path site = exe.parent_path().parent_path() / TORVANEL_DATA_PATH / "site";
  return std::filesystem::is_directory(site, ec) ? site.string() : std::string();
}

// Every connection is an open file: a server of thousands of rooms needs
// more than the usual soft limit of 1024, and may take up to the hard one.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  party_server::Parsed parsed = party_server::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "torvanel-party: " << parsed.error << '\n';
    return 2;
  }
  if (parsed.help) {
    std::cout << party_server::HelpText();
    return 0;
  }
  if (parsed.version) {
    std::cout << "torvanel-party " << TORVANEL_VERSION << '\n';
    return 0;
  }
  std::string site = parsed.options.site;
  if (site.empty()) site = InstalledSite();
  std::error_code ec;
  if (site.empty() || !std::filesystem::is_directory(site, ec)) {
    std::cerr << "torvanel-party: no site to serve: give --site DIR, the web build's site"
                 " (scripts/build_web.sh makes build-web/site)\n";
    return 2;
  }
  RaiseOpenFileLimit();
  return party_server::Serve(parsed.options, site);
}
