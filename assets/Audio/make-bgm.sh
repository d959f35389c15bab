#!/usr/bin/env bash
# Synthesises the background music with sox: an 8-bar loop at 100 bpm (19.2 s), a plucked
# pentatonic melody over a soft pad, a round bass and a faint shaker. Notes and the reverb
# ring past the loop's end; that tail is folded back onto its start, so the loop has no seam.
# Usage: make-bgm.sh OUT.ogg   (sox from $SOX, else from PATH)
set -euo pipefail
out=${1:?usage: make-bgm.sh OUT.ogg}
sox=${SOX:-sox}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
eighth=0.3    # seconds at 100 bpm
bars=8
loop=$(awk -v e="$eighth" -v b="$bars" 'BEGIN { printf "%.4f", e * 8 * b }')
tail=3        # seconds rendered past the end, folded back

# Note name (C4, A#3, ...) to hertz, A4 = 440.
hz() {
    awk -v n="$1" 'BEGIN {
        split("C C# D D# E F F# G G# A A# B", names, " ")
        name = substr(n, 1, length(n) - 1); octave = substr(n, length(n)) + 0
        for (i = 1; i <= 12; i++) if (names[i] == name) semis = i - 10
        printf "%.3f", 440 * 2 ^ ((semis + 12 * (octave - 4)) / 12)
    }'
}
at() { awk -v s="$1" -v e="$eighth" 'BEGIN { printf "%.4f", s * e }'; }

# A voice is a list of "NOTE:EIGHTHS" ("R" rests); each note becomes one file, padded to its start.
count=0
note() {  # note VOICE START_SECONDS FILE_ARGS...
    local voice=$1 start=$2; shift 2
    count=$((count + 1))
    "$sox" -n -r "$rate" -c 1 -b 16 "$work/$voice-$(printf %04d "$count").wav" "$@" pad "$start"
}
mixvoice() {  # mixvoice VOICE: every note of the voice, at full level each
    local inputs=()
    for file in "$work/$1"-*.wav; do inputs+=(-v 1 "$file"); done
    if [[ ${#inputs[@]} -eq 2 ]]; then cp "$file" "$work/$1.wav"; return; fi
    "$sox" -m "${inputs[@]}" -e floating-point -b 32 "$work/$1.wav"
}

# Chords, one a bar: C, Am, F, G, twice.
chords=("C4 E4 G4" "A3 C4 E4" "F3 A3 C4" "G3 B3 D4" "C4 E4 G4" "A3 C4 E4" "F3 A3 C4" "G3 B3 D4")
bass=("C3:4 G2:4" "A2:4 E3:4" "F2:4 C3:4" "G2:4 D3:4" "C3:4 G2:4" "A2:4 E3:4" "F2:4 C3:4" "G2:4 D3:2 B2:2")
melody=(
    "E5:2 G5:2 A5:1 G5:1 E5:2"
    "C5:2 D5:1 E5:1 A4:4"
    "A4:1 C5:1 D5:2 C5:1 A4:1 G4:2"
    "G4:2 A4:1 C5:1 D5:4"
    "E5:2 G5:2 A5:1 C6:1 A5:2"
    "G5:2 E5:1 D5:1 E5:4"
    "C5:1 D5:1 E5:1 G5:1 A5:2 G5:2"
    "D5:2 E5:1 D5:1 G4:2 R:2"
)

bar_length=$(at 8)
for ((bar = 0; bar < bars; bar++)); do
    bar_start=$(at $((bar * 8)))
    # Pad: each tone swells in and fades under the next chord.
    for tone in ${chords[$bar]}; do
        note pad "$bar_start" synth "$(awk -v l="$bar_length" 'BEGIN { print l + 0.6 }')" sine "$(hz "$tone")" \
            fade h 0.5 -0 0.9 vol 0.05
        note pad "$bar_start" synth "$(awk -v l="$bar_length" 'BEGIN { print l + 0.6 }')" triangle "$(hz "$tone")" \
            fade h 0.6 -0 1.0 vol 0.016
    done
    position=$((bar * 8))
    for item in ${bass[$bar]}; do
        tone=${item%%:*} length=${item##*:}
        note bass "$(at "$position")" synth "$(at "$length")" sine "$(hz "$tone")" fade l 0.01 -0 0.5 vol 0.16
        position=$((position + length))
    done
    position=$((bar * 8))
    for item in ${melody[$bar]}; do
        tone=${item%%:*} length=${item##*:}
        if [[ $tone != R ]]; then
            # A plucked string, and a quiet bell an octave up for sparkle.
            note lead "$(at "$position")" synth "$(awk -v l="$(at "$length")" 'BEGIN { print l + 0.8 }')" \
                pluck "$(hz "$tone")" fade l 0.004 -0 0.6 vol 0.22
            note bell "$(at "$position")" synth 0.9 sine "$(awk -v f="$(hz "$tone")" 'BEGIN { print f * 2 }')" \
                fade l 0.004 -0 0.85 vol 0.025
        fi
        position=$((position + length))
    done
    # Shaker on the off-beats, from the second bar on.
    if ((bar > 0)); then
        for beat in 1 3 5 7; do
            note shaker "$(at $((bar * 8 + beat)))" synth 0.06 whitenoise vol 0.05 highpass 5000 fade l 0.002 -0 0.05
        done
    fi
done

for voice in pad bass lead bell shaker; do mixvoice "$voice"; done
# Silence as long as the loop and its tail sets the length of the mix, whatever rings longest.
total=$(awk -v l="$loop" -v t="$tail" 'BEGIN { print l + t }')
"$sox" -n -r "$rate" -c 1 -b 16 "$work/length.wav" trim 0 "$total"
"$sox" -m -v 1 "$work/length.wav" -v 1 "$work/pad.wav" -v 1 "$work/bass.wav" -v 1 "$work/lead.wav" \
    -v 1 "$work/bell.wav" -v 1 "$work/shaker.wav" -e floating-point -b 32 "$work/dry.wav" trim 0 "$total"
# Room and a gentle top cut.
"$sox" "$work/dry.wav" -e floating-point -b 32 "$work/wet.wav" lowpass 7000 reverb 45 50 70 100 8
"$sox" "$work/wet.wav" "$work/head.wav" trim 0 "$loop"
"$sox" "$work/wet.wav" "$work/tail.wav" trim "$loop"
# The tail overlaps the start: what rings past the end sounds again as the loop restarts.
"$sox" -m -v 1 "$work/head.wav" -v 1 "$work/tail.wav" -e floating-point -b 32 "$work/folded.wav"
mkdir -p "$(dirname "$out")"
case "$out" in
    *.ogg) "$sox" "$work/folded.wav" -C 4 "$out" trim 0 "$loop" gain -n -9 ;;
    *) "$sox" "$work/folded.wav" -b 16 "$out" trim 0 "$loop" gain -n -9 ;;
esac
