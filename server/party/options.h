// torvanel-party's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace party_server {

inline constexpr unsigned short kDefaultPort = 8095;
inline constexpr int kGraceSeconds = 30;

struct Options {
  std::string listen = "127.0.0.1";
  unsigned short port = kDefaultPort;
  std::string site;       // empty: the installed site
  std::string publicUrl;  // without a slash at its end; empty: from the Host header
  std::vector<std::string> allowOrigins;
  bool showJoin = false;
  int graceSeconds = kGraceSeconds;
  int joinLimit = 10;  // joins per address in 10 seconds; 0 none
  int maxRooms = 20000;
};

// The options, or an error to print (with "torvanel-party: " before it).
// `help` and `version` are set for --help and --version.
struct Parsed {
  Options options;
  std::string error;
  bool help = false, version = false;
};
Parsed ParseOptions(const std::vector<std::string>& args);

std::string HelpText();

}  // namespace party_server
