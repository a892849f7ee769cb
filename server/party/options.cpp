/*
 * Turns the program's arguments into a Parsed: settings that start from the defaults in Options,
 * or the message for the first argument found wrong. ParseOptions walks the arguments once, splits
 * off a value written with =, and picks a branch by name; the branches share three lambdas that
 * fetch or check the value and set p.error on failure. Options read before a failure stay filled
 * in, so a caller must look at error first. The checks are of form alone: whether the site exists
 * is not looked at here.
 */
#include "server/party/options.h"

#include <charconv>

namespace party_server {

namespace {

// The whole text must be a decimal number from low to high, both included. from_chars skips no
// spaces and takes no plus sign, so "+5" and an empty string give nothing.
std::optional<long> Number(const std::string& text, long low, long high) {
  long n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end check refuses 80x: from_chars reads the 80, reports success and leaves end at the x. A
  // number too big for long is reported in ec.
  if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) {
    return std::nullopt;
  }
  return n;
}

// An http:// or https:// address with a host, and no query or fragment.
bool GoodPublicUrl(const std::string& url) {
  std::string rest;
  if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else
    return false;
  if (rest.empty() || rest[0] == '/') return false;
  for (char c : rest) {
    // Bytes above ASCII are refused on either kind of char: signed, they are negative and fall
    // under the first test; unsigned, they are at least 127.
    if (c <= ' ' || c >= 127 || c == '?' || c == '#' || c == '"' || c == '<' || c == '>' ||
        c == '\\') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string HelpText() {
  return "usage: torvanel-party [OPTION]...\n"
         "Serves the game's web site and relays its rooms: one shared screen and the\n"
         "phones and laptops that join it as keys of its keyboard.\n"
         "\n"
         "  --listen ADDRESS      the address to listen on (default 127.0.0.1;\n"
         "                        0.0.0.0 or :: for every address of this machine)\n"
         "  --port N              the port (default 8095; 0 any free one)\n"
         "  --site DIR            the web build's site (default the installed one)\n"
         "  --public-url URL      the address devices join by (e.g. https://quiz.example.org);\n"
         "                        default the Host of each request\n"
         "  --allow-origin ORIGIN a page origin allowed besides the server's own (repeatable)\n"
         "  --show-join           print the shared screen's address and the join address\n"
         "                        with its QR code\n"
         "  --join-limit N        joins, and rooms opened, per address in any 10 seconds\n"
         "                        (default 10; 0 none)\n"
         "  --max-rooms N         rooms at once (default 20000)\n"
         "  --grace-seconds N     for tests: how long a room waits for its shared screen\n"
         "                        (default 30)\n"
         "  --help                print this and exit\n"
         "  --version             print the version and exit\n";
}

// A repeated option replaces the earlier value, except --allow-origin, which adds to a list.
// --help does not end the loop, so a wrong argument after it still gives an error.
Parsed ParseOptions(const std::vector<std::string>& args) {
  Parsed p;
  Options& o = p.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // The split is at the first =, so --site=/srv/a=b has the value /srv/a=b.
    if (std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    auto flag = [&]() {
      if (inlineValue) p.error = name + " takes no value";
      return !inlineValue;
    };
    // A value after = is used even if empty. Otherwise the next argument is consumed by moving i,
    // whatever it looks like: --site --help names a site called --help.
    auto take = [&]() {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        p.error = name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // An empty result means p.error is already set, so callers need only skip the assignment.
    auto number = [&](long low, long high) -> std::optional<long> {
      if (!take()) return std::nullopt;
      std::optional<long> n = Number(value, low, high);
      if (!n) {
        p.error = name + " takes a number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not " + value;
      }
      return n;
    };
    if (name == "--help") {
      if (flag()) p.help = true;
    } else if (name == "--version") {
      if (flag()) p.version = true;
    } else if (name == "--show-join") {
      if (flag()) o.showJoin = true;
    } else if (name == "--listen") {
      if (take()) o.listen = value;
    } else if (name == "--site") {
      if (take()) o.site = value;
    } else if (name == "--port") {
      // The range given to number is what keeps the narrowing casts here and below from losing
      // digits.
      if (auto n = number(0, 65535)) o.port = static_cast<unsigned short>(*n);
    } else if (name == "--grace-seconds") {
      if (auto n = number(0, 3600)) o.graceSeconds = static_cast<int>(*n);
    } else if (name == "--join-limit") {
      if (auto n = number(0, 1000000)) o.joinLimit = static_cast<int>(*n);
    } else if (name == "--max-rooms") {
      if (auto n = number(1, 1000000)) o.maxRooms = static_cast<int>(*n);
    } else if (name == "--public-url") {
      if (take()) {
        while (!value.empty() && value.back() == '/') value.pop_back();
        if (!GoodPublicUrl(value)) p.error = "--public-url takes an http:// or https:// address";
        o.publicUrl = value;
      }
    } else if (name == "--allow-origin") {
      if (take()) {
        while (!value.empty() && value.back() == '/') value.pop_back();
        if (!GoodPublicUrl(value) || value.find('/', value.find("//") + 2) != std::string::npos) {
          p.error = "--allow-origin takes an origin such as https://quiz.example.org";
        }
        o.allowOrigins.push_back(value);
      }
    } else {
      // args[i] rather than name, so that the message shows the argument as typed, with any
      // =value.
      p.error = "unknown option " + args[i] + " (see --help)";
    }
    if (!p.error.empty()) return p;
  }
  return p;
}

}  // namespace party_server
