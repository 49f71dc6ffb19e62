#!/usr/bin/env bash
# Synthesizes every game sound with sox into <out>/Sounds/{Master,Music,SFX}/*.ogg.
# Effects are short, soft and tuned (plucks, chimes, airy whooshes, never bare beeps);
# the music is a loop for each screen (home, level, decorate) that joins without a seam.
#   sounds.sh <generated assets root> <scratch dir>
set -euo pipefail
out=$1/Sounds
tmp=$2
mkdir -p "$out/Master" "$out/Music" "$out/SFX" "$tmp"
S="sox -q -n -r 44100 -c 1 -b 16"

ogg() { sox -q "$1" -C 4 "$2"; }

effects() {
  # button: a soft plucked G with a breath of air under it
  $S "$tmp/button_p.wav" synth 0.18 pluck G5 fade q 0.002 0.18 0.14 gain -n -16
  $S "$tmp/button_a.wav" synth 0.08 pinknoise band 2500 1500 fade q 0.005 0.08 0.06 gain -n -30
  sox -q -m "$tmp/button_p.wav" "$tmp/button_a.wav" "$tmp/button.wav" gain -n -13
  ogg "$tmp/button.wav" "$out/Master/button_sound.ogg"

  # tile tap: a short wooden pluck (a muted E, a touch of body below it)
  $S "$tmp/click.wav" synth 0.12 pluck E5 synth 0.12 pluck mix E4 lowpass 3500 fade q 0.001 0.12 0.1 gain -n -13
  ogg "$tmp/click.wav" "$out/SFX/item_click.ogg"

  # three tiles matched: a rising three-note bell chime with a little room
  $S "$tmp/take.wav" synth 0.7 pluck C6 pluck E6 pluck G6 delay 0 0.07 0.14 remix - \
    fade q 0.002 0.7 0.5 reverb 25 gain -n -14
  ogg "$tmp/take.wav" "$out/SFX/item_take.ogg"

  # level won: a bright arpeggio landing on a held chord
  $S "$tmp/win_a.wav" synth 0.45 pluck C5 pluck E5 pluck G5 pluck C6 delay 0 0.12 0.24 0.36 remix - gain -n -16
  $S "$tmp/win_b.wav" synth 1.2 sine C5 synth 1.2 sine mix E5 synth 1.2 sine mix G5 synth 1.2 sine mix C6 \
    fade q 0.05 1.2 0.9 gain -n -20 pad 0.48
  sox -q -m "$tmp/win_a.wav" "$tmp/win_b.wav" "$tmp/win.wav" reverb 30 gain -n -12
  ogg "$tmp/win.wav" "$out/SFX/game_win.ogg"

  # chest opens: an airy swish up, then sparkles
  $S "$tmp/swish.wav" synth 0.5 pinknoise band 1800 1200 fade q 0.2 0.5 0.25 gain -n -22
  $S "$tmp/spark.wav" synth 0.5 sine 1760 sine 2093 sine 2637 delay 0.25 0.32 0.39 remix - fade q 0.004 0.85 0.5 gain -n -20
  sox -q -m "$tmp/swish.wav" "$tmp/spark.wav" "$tmp/chest.wav" gain -n -12
  ogg "$tmp/chest.wav" "$out/SFX/open_chest.ogg"

  # decorate map done: a soft thump and a crackle of sparks
  $S "$tmp/boom.wav" synth 0.35 brownnoise lowpass 300 fade q 0.005 0.35 0.3 gain -n -16
  $S "$tmp/crackle.wav" synth 0.9 whitenoise gain -6 highpass 3000 tremolo 23 90 fade q 0.2 0.9 0.5 gain -n -26 pad 0.15
  $S "$tmp/twinkle.wav" synth 0.6 sine 2349 sine 2794 delay 0.3 0.45 remix - fade q 0.004 1.0 0.5 gain -n -24
  sox -q -m "$tmp/boom.wav" "$tmp/crackle.wav" "$tmp/twinkle.wav" "$tmp/firework.wav" gain -n -12
  ogg "$tmp/firework.wav" "$out/SFX/dh_firework.ogg"

  # decorate item upgraded: an upward glide with a chime on top
  $S "$tmp/glide.wav" synth 0.35 sine 500:1200 fade q 0.01 0.35 0.1 gain -n -20
  $S "$tmp/ding.wav" synth 0.6 sine 1568 synth 0.6 sine mix 2093 fade q 0.004 0.6 0.5 gain -n -20 pad 0.3
  sox -q -m "$tmp/glide.wav" "$tmp/ding.wav" "$tmp/upgrade.wav" gain -n -12
  ogg "$tmp/upgrade.wav" "$out/SFX/dh_item_upgrade.ogg"

  # lucky board roll: a run of soft plucked ticks that slows down
  $S "$tmp/tick.wav" synth 0.05 pluck A5 fade q 0.001 0.05 0.04 gain -n -16
  local parts=()
  for gap in 0.05 0.05 0.05 0.06 0.06 0.07 0.08 0.09 0.11 0.13 0.16 0.2; do
    sox -q "$tmp/tick.wav" "$tmp/tick_$gap.wav" pad 0 "$gap"
    parts+=("$tmp/tick_$gap.wav")
  done
  sox -q "${parts[@]}" "$tmp/roll.wav"
  ogg "$tmp/roll.wav" "$out/SFX/lucky_board_roll.ogg"

  # level lost: a gentle falling pair of plucks into a soft low chord
  $S "$tmp/lose_a.wav" synth 0.5 pluck E4 pluck C4 delay 0 0.22 remix - gain -n -16
  $S "$tmp/lose_b.wav" synth 1.0 sine A3 synth 1.0 sine mix C4 synth 1.0 sine mix E4 \
    fade q 0.08 1.0 0.7 gain -n -22 pad 0.4
  sox -q -m "$tmp/lose_a.wav" "$tmp/lose_b.wav" "$tmp/lose.wav" reverb 30 gain -n -13
  ogg "$tmp/lose.wav" "$out/SFX/game_lose.ogg"

  # one holder slot left: two soft low plucks, a heartbeat, not an alarm
  $S "$tmp/warn.wav" synth 0.3 pluck A3 pluck A3 delay 0 0.14 remix - lowpass 1800 fade q 0.002 0.3 0.12 gain -n -15
  ogg "$tmp/warn.wav" "$out/SFX/holder_warning.ogg"

  # a reward lands in its counter: a bright little coin chime over an airy whoosh
  $S "$tmp/land_c.wav" synth 0.3 pluck B6 synth 0.3 pluck mix E7 fade q 0.001 0.3 0.25 gain -n -18
  $S "$tmp/land_w.wav" synth 0.12 pinknoise band 3000 2000 fade q 0.04 0.12 0.08 gain -n -30
  sox -q -m "$tmp/land_c.wav" "$tmp/land_w.wav" "$tmp/land.wav" gain -n -15
  ogg "$tmp/land.wav" "$out/SFX/reward_land.ogg"
}

# One loop of a piece: pad chords (one per `chord` seconds), a plucked melody (one note
# per `step` seconds) and a low pluck on each chord's root. It is played twice through the
# reverb and the second pass kept, so the loop's first bars already carry the tail of its
# last ones and the join has no seam.
#   piece <name> <chord s> <step s> <gain dB> "<chords>" "<roots>" "<melody>"
piece() {
  local name=$1 chord=$2 step=$3 level=$4
  local -a chords roots line
  IFS='|' read -r -a chords <<< "$5"
  read -r -a roots <<< "$6"
  read -r -a line <<< "$7"
  local d="$tmp/$name"
  mkdir -p "$d"
  local pads=() i=0
  for c in "${chords[@]}"; do
    local args=() first=1
    for n in $c; do
      if [ $first = 1 ]; then args+=(synth "$chord" sine "$n"); first=0; else args+=(synth "$chord" sine mix "$n"); fi
    done
    $S "$d/pad_$i.wav" "${args[@]}" tremolo 0.5 15 fade h 0.4 "$chord" 0.5 gain -n -20
    $S "$d/bass_$i.wav" synth "$chord" pluck "${roots[$i]}" lowpass 900 fade q 0.005 "$chord" 1 gain -n -24
    sox -q -m "$d/pad_$i.wav" "$d/bass_$i.wav" "$d/chord_$i.wav"
    pads+=("$d/chord_$i.wav")
    i=$((i + 1))
  done
  local notes=() j=0
  for n in "${line[@]}"; do
    j=$((j + 1))
    if [ "$n" = "-" ]; then
      $S "$d/n_$j.wav" trim 0 "$step"
    else
      $S "$d/n_$j.wav" synth "$step" pluck "$n" fade q 0.005 "$step" "$(awk "BEGIN{print $step * 0.8}")" gain -n -24
    fi
    notes+=("$d/n_$j.wav")
  done
  sox -q "${pads[@]}" "$d/pads1.wav"
  sox -q "${notes[@]}" "$d/melody1.wav"
  local length
  length=$(soxi -D "$d/pads1.wav")
  # The melody is as long as the chords or a whole fraction of them.
  local reps
  reps=$(awk "BEGIN{printf \"%d\", $length / $(soxi -D "$d/melody1.wav") + 0.5}")
  sox -q "$d/pads1.wav" "$d/pads.wav" repeat 1
  sox -q "$d/melody1.wav" "$d/melody.wav" repeat $((2 * reps - 1))
  sox -V1 -q -m "$d/pads.wav" "$d/melody.wav" "$d/two.wav" reverb 45 50 80
  sox -q "$d/two.wav" "$d/loop.wav" trim "$length" "$length" gain -n "$level"
  ogg "$d/loop.wav" "$out/Music/$name.ogg"
}

music() {
  # Home: calm, C - Am - F - G, two seconds each, four times round (32 s).
  piece music_home 2 0.5 -9 \
    "C3 C4 E4 G4|A2 A3 C4 E4|F2 F3 A3 C4|G2 G3 B3 D4|C3 C4 E4 G4|A2 A3 C4 E4|F2 F3 A3 C4|G2 G3 B3 D4|C3 C4 E4 G4|A2 A3 C4 E4|F2 F3 A3 C4|G2 G3 B3 D4|C3 C4 E4 G4|A2 A3 C4 E4|F2 F3 A3 C4|G2 G3 B3 D4" \
    "C2 A1 F1 G1 C2 A1 F1 G1 C2 A1 F1 G1 C2 A1 F1 G1" \
    "E5 G5 A5 G5 E5 D5 C5 D5 C5 E5 A5 G5 E5 D5 E5 C5 A4 C5 E5 D5 C5 D5 E5 G5 G4 B4 D5 G5 D5 B4 A4 G4 E5 G5 A5 G5 E5 D5 C5 D5 C5 E5 A5 G5 E5 D5 E5 C5 A4 C5 E5 D5 C5 D5 E5 G5 G4 B4 D5 G5 D5 B4 C5 -"
  # Level: lighter and a little quicker, for thinking over the board; G - Em - C - D,
  # 1.6 s each, four times round (25.6 s), with rests so the taps stay in front.
  piece music_level 1.6 0.4 -11 \
    "G2 D4 G4 B4|E2 E4 G4 B4|C3 E4 G4 C5|D3 D4 F#4 A4|G2 D4 G4 B4|E2 E4 G4 B4|C3 E4 G4 C5|D3 D4 F#4 A4|G2 D4 G4 B4|E2 E4 G4 B4|C3 E4 G4 C5|D3 D4 F#4 A4|G2 D4 G4 B4|E2 E4 G4 B4|A2 E4 A4 C5|D3 D4 F#4 A4" \
    "G1 E1 C2 D2 G1 E1 C2 D2 G1 E1 C2 D2 G1 E1 A1 D2" \
    "B5 - D6 B5 A5 - G5 - E5 - G5 B5 G5 - E5 - C6 - B5 G5 E5 - G5 - A5 F#5 D5 - A5 - - - B5 - D6 B5 A5 - G5 - E5 - G5 B5 D6 - B5 - E6 - D6 C6 A5 - E5 - D6 - C6 A5 F#5 - D5 -"
  # Decorate: slow and warm, for looking over the scene; F - Dm - Bb - C, 2.4 s each, four
  # times round (38.4 s), a note every 0.6 s.
  piece music_decorate 2.4 0.6 -10 \
    "F2 F3 A3 C4|D2 D3 F3 A3|A#1 A#2 D3 F3|C2 C3 E3 G3|F2 F3 A3 C4|D2 D3 F3 A3|A#1 A#2 D3 F3|C2 C3 E3 G3|F2 F3 A3 C4|D2 D3 F3 A3|A#1 A#2 D3 F3|C2 C3 E3 G3|F2 F3 A3 C4|D2 D3 F3 A3|A#1 A#2 D3 F3|C2 C3 E3 G3" \
    "F1 D1 A#0 C1 F1 D1 A#0 C1 F1 D1 A#0 C1 F1 D1 A#0 C1" \
    "C5 A4 F4 A4 D5 - A4 F4 D5 F5 - D5 C5 - G4 - A4 C5 F5 - D5 C5 A4 - F5 - D5 A#4 C5 - E5 G5 F5 - C5 A4 G4 A4 D5 - F5 D5 A4 - A#4 D5 F5 - E5 C5 G4 - A4 - C5 - D5 C5 A4 F4 D5 - C5 A4 G4 - F4 -"
}

effects &
e=$!
music &
m=$!
wait $e
wait $m
