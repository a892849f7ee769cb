#include "data/screen_image.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/files.h"
#include "console/program.h"

namespace {

constexpr long kHeaderBytes = 7;

}  // namespace

void LoadScreenImage(std::string_view name, ScreenBuffer& image) {
  image.fill(0);
  if (!console::FileThere(name)) console::FileError(name, "No such file or directory");
  console::OpenFile(name, console::FileMode::kBinary);
  const long available = console::FileLength() - kHeaderBytes;
  const std::string header = console::ReadAt(1, static_cast<int>(kHeaderBytes));
  const long declared =
      static_cast<unsigned char>(header[5]) | (static_cast<unsigned char>(header[6]) << 8);
  const long length = std::min({declared, available, static_cast<long>(image.size())});
  if (length > 0) {
    const std::string cells = console::ReadAt(kHeaderBytes + 1, static_cast<int>(length));
    std::memcpy(image.data(), cells.data(),
                std::min(cells.size(), static_cast<std::size_t>(length)));
  }
  console::CloseFile();
}
