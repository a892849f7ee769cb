#!/bin/sh
# Fails when console/, game/, data/ or help/ include a curses, SDL or terminal header.
top=${1:-.}
bad=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(n?curses[^>"]*|term\.h|termios\.h|termcap\.h|SDL[^>"]*|sys/ioctl\.h)[>"]' \
  "$top/console" "$top/game" "$top/data" "$top/help" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "host headers in the game's layers:"
  echo "$bad"
  exit 1
fi
echo "layers clean"
