// A stand-in entry until the game lands: shows a screen and echoes keys.
#include "game/startup.h"

#include <string>

#include "console/cursor.h"
#include "console/keyboard.h"
#include "console/program.h"
#include "console/screen.h"

void StartUp() {
  using namespace console;
  SetColours(7, 0);
  ClearScreen();
  PaintRect(8, 20, 14, 60, 30);
  FrameBox(8, 20, 14, 60, 2, 30);
  PutText("TORVANEL", 10, 36, 31);
  PutText("Press keys; Esc ends.", 12, 30, 30);
  for (;;) {
    int k = GetKey();
    if (k == 27) EndProgram(0);
    std::string shown = "Key " + std::to_string(k) + "    ";
    PutText(shown, 16, 36, 15);
  }
}
