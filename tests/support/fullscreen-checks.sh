# The fullscreen checks the Linux and Windows games share, on a 1920 x 1080
# screen: where the window is, and whether a fullscreen picture is the
# window's enlarged 3 x 3 and centred on black. Source it after
# e2e-lib.sh; GAME_WINDOW names the game's window.

# The window's size and place on the screen: WxH+X+Y.
geometry() {
  xwininfo -id "$GAME_WINDOW" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
         END {print w "x" h "+" x "+" y}'
}

# Waits up to 5 s for the window to take geometry $1.
await_geometry() {
  for _ in $(seq 50); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is $(geometry), not $1"
}

# Counts the pixels of a picture's region (WxH+X+Y) that are not black.
lit_pixels() {
  convert "$1" -crop "$2" +repage -fx 'r+g+b>0' -format '%[fx:round(mean*w*h)]' info:
}

# The fullscreen picture $1 (the whole screen) against the window's picture
# $2 enlarged 3 x 3.
check_fullscreen_shot() {
  local shot=$1 window_shot=$2 diff region
  [ "$(identify -format %wx%h "$shot")" = "1920x1080" ] || fail "fullscreen screenshot is not 1920x1080"
  # 400 x 297 at 3 is 1200 x 891, centred: 360 columns either side, 94 rows
  # above and 95 below.
  for region in 360x1080+0+0 360x1080+1560+0 1200x94+360+0 1200x95+360+985; do
    [ "$(lit_pixels "$shot" "$region")" = "0" ] || fail "the border $region is not black"
  done
  convert "$window_shot" -sample 300% "$E2E_TMP/enlarged.png"
  convert "$shot" -crop 1200x891+360+94 +repage "$E2E_TMP/centre.png"
  diff=$(compare -metric AE "$E2E_TMP/enlarged.png" "$E2E_TMP/centre.png" null: 2>&1 || true)
  [ "$diff" = "0" ] || fail "the fullscreen frame is not the window's in 3 x 3 blocks ($diff pixels differ)"
}
