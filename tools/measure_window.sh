#!/bin/sh
# Measures the real program in a real window under Xvfb: the time from its start to the first
# interactive frame (the toolbar on the screen) less the length of the title sound, the CPU it
# uses while it waits for a click, and its peak memory after a session of colouring, printing
# and saving.
# Usage: tools/measure_window.sh [build-folder]   (default: build; the program as `make run`
#                                                 starts it, in a folder with the data)
#        tools/measure_window.sh --package DEB    (the packaged program, unpacked, started by
#                                                 its start-up with a fresh home)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
display=":$((150 + $$ % 100))"
if [ "${1:-}" = --package ]; then
    dpkg-deb -x "$2" "$work/root"
    mkdir "$work/home"
    export HOME="$work/home"
    unset XDG_DATA_HOME
    program=$(ls "$work"/root/usr/games/*)
else
    program="$(cd "${1:-$source_dir/build}" && pwd)/dinosaurs"
    cp "$source_dir"/data/*.dot "$source_dir"/data/*.v8 "$work/"
fi
cd "$work"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display"

# The STOP sign's red at (22, 445) tells that the toolbar is up.
toolbar_shown() {
    xwd -silent -id "$1" | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
header, colours, line = struct.unpack(">I", d[0:4])[0], struct.unpack(">I", d[76:80])[0], struct.unpack(">I", d[48:52])[0]
at = header + colours * 12 + 445 * line + 22 * 4
sys.exit(0 if d[at:at + 3] == bytes([0, 0, 0xD2]) else 1)'
}

start=$(date +%s%N)
"$program" &
pid=$!
window=$(xdotool search --sync --name "Vemo's Dinosaurs" | head -1)
until toolbar_shown "$window"; do sleep 0.005; done
shown=$(date +%s%N)
sound_ms=1310
echo "start-up to the toolbar: $(( (shown - start) / 1000000 )) ms, of which the title sound takes $sound_ms ms"

sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
echo "waiting for a click: $((after - before)) clock ticks of CPU in 10 s ($(getconf CLK_TCK) a second)"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
click 40 36; click 250 180; click 190 200; click 500 350
xdotool mousemove --window "$window" 300 200 mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove --window "$window" $((300 + step * 10)) $((200 + step * 16)); done
xdotool mouseup 1; sleep 0.3
click 40 94; click 241 165; click 300 240
click 40 326; click 300 190; sleep 1
click 40 268; click 280 180; sleep 0.5
echo "peak memory: $(grep VmHWM "/proc/$pid/status" | tr -s ' ')"
click 40 442
wait "$pid"
