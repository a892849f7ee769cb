// QR codes of join addresses (libqrencode), as an SVG picture and as lines
// of half-block characters for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace party_server {

// An SVG of the QR code of `text`, dark modules on white with the quiet
// zone round them; empty if the text cannot be encoded.
std::string QrSvg(std::string_view text);

// The QR code in UTF-8 half blocks, two rows of modules a line, dark on a
// light ground of blanks drawn as it is (for a terminal's default colours
// either way round, it is drawn with the light part as full blocks).
std::string QrTerminal(std::string_view text);

}  // namespace party_server
