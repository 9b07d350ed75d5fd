#!/bin/sh
# Makes the title sound data/redavaz.v8: "Vemo's Dinosaurs!" spoken by espeak-ng, as 10500 raw
# signed 8-bit samples at 8000 a second (1.31 s), no header.
#
#   sh tools/make_sound.sh [OUTPUT]        (default data/redavaz.v8; needs espeak-ng and sox)
#
# The speaker plays one bit per sample, pushed one way while the signal rises and the other
# while it falls, so the voice is shaped for that: the low rumble and the hiss above 3 kHz are
# cut, the level is evened out, and the samples are rounded to steps of 8: one bit per sample
# turns every tiny wobble into a full swing of the speaker, so the rounding keeps the quiet
# parts (and the silence before and after the words) still and lets the loud ones through.
set -e
output=${1:-data/redavaz.v8}
samples=10500
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

espeak-ng -v en-us -s 140 -p 60 -a 180 -w "$work/voice.wav" "Vemo's Dinosaurs!"
# Trim the silence at both ends, then fit the words into 1.25 s and leave a short rest.
sox -R "$work/voice.wav" "$work/trimmed.wav" silence 1 0.01 1% reverse silence 1 0.01 1% reverse
length=$(soxi -D "$work/trimmed.wav")
tempo=$(awk -v l="$length" 'BEGIN { t = l / 1.25; if (t < 1) t = 1; printf "%.3f", t }')
sox -R "$work/trimmed.wav" -r 8000 -c 1 "$work/shaped.wav" \
    tempo -s "$tempo" highpass 150 lowpass 3000 compand 0.005,0.08 -60,-60,-40,-14,0,-3 -6 \
    norm -1 pad 0.03
# 8-bit signed raw in steps of 8 (an eighth of the level, then eight times that), no dither
# (silence must stay exactly 0), cut or padded to the length.
raw="-t raw -r 8000 -c 1 -b 8 -e signed-integer"
sox -R "$work/shaped.wav" -D $raw "$work/eighths.raw" vol 0.125
sox -R $raw "$work/eighths.raw" -D $raw "$work/voice.raw" vol 8
head -c "$samples" "$work/voice.raw" > "$work/cut.raw"
size=$(wc -c < "$work/cut.raw")
if [ "$size" -lt "$samples" ]; then
    head -c $((samples - size)) /dev/zero >> "$work/cut.raw"
fi
mv "$work/cut.raw" "$output"
echo "$output: $samples samples, words $(printf '%.2f' "$length") s played in 1.25 s"
