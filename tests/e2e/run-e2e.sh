#!/usr/bin/env bash
# Drives the real program on a private X server (no window manager): where the
# window opens, a whole entry drawn and faded in, the next entry drawn onto a
# wiped stage, the menu bar hidden, full screen on and off, and Alt+F4. Pixels
# are read back from screenshots.
#
# Usage: run-e2e.sh path/to/tessaran
# Set TESSARAN_E2E_KEEP=1 to keep the work folder (screenshots) after a pass.
set -uo pipefail

app=$(readlink -f "${1:?usage: run-e2e.sh path/to/tessaran}")
[[ -x $app ]] || { echo "FAIL: no program at $1" >&2; exit 1; }

missing=()
for tool in Xvfb xdpyinfo xwininfo xdotool import convert; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "FAIL: missing tools: ${missing[*]} (./test installs them: xvfb xdotool imagemagick x11-utils)" >&2
    exit 1
fi

# Window and screen as the program is meant to place them.
readonly WIN_X=192 WIN_Y=107 WIN_W=654 WIN_H=565
readonly SCREEN_W=1280 SCREEN_H=1024

failures=0
finished=0
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaran-e2e.XXXXXX")
xvfb_pid=
app_pid=

pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A failure after which the later steps would only report noise.
fatal() { fail "$*"; exit 1; }

cleanup() {
    ((finished)) || ((failures)) || fail "stopped before the last check"
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if ((failures)) || [[ ${TESSARAN_E2E_KEEP:-} == 1 ]]; then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
    if ((failures)); then
        echo "e2e: $failures check(s) FAILED"
        exit 1
    fi
    echo "e2e: all checks passed"
}
trap cleanup EXIT
trap 'fail "interrupted"; exit 1' INT TERM HUP

# --- X server -------------------------------------------------------------

start_xvfb() {
    local n
    for n in $(seq 90 130); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        # -noreset: the server restarts itself whenever its last client
        # leaves, so the program could find it down just after xdpyinfo.
        Xvfb ":$n" -nolisten tcp -noreset -screen 0 "${SCREEN_W}x${SCREEN_H}x24" >"$work/xvfb-$n.log" 2>&1 &
        xvfb_pid=$!
        local tries
        for tries in $(seq 100); do
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            # Lost the display number to someone else: try the next one.
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    done
    return 1
}
start_xvfb || fatal "could not start Xvfb on any of :90..:130"
pass "Xvfb running on $DISPLAY"

# --- helpers ----------------------------------------------------------------

# Prints the id of the program's visible window, if there is one.
find_window() {
    xdotool search --onlyvisible --name '^Tessaran$' 2>/dev/null | head -n 1
}

# Prints "x y width height" of the program's window.
geometry() {
    local id
    id=$(find_window)
    [[ -n $id ]] || { echo "none"; return; }
    xwininfo -id "$id" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Waits up to $2 seconds for the window geometry to become $1.
wait_geometry() {
    local want=$1 deadline=$((SECONDS + $2)) seen
    while :; do
        seen=$(geometry)
        [[ $seen == "$want" ]] && return 0
        ((SECONDS < deadline)) || { echo "$seen"; return 1; }
        sleep 0.1
    done
}

alive() { kill -0 "$app_pid" 2>/dev/null; }

# Keys go to the window under the pointer (no window manager sets the focus),
# so the pointer is parked inside the window first.
press() {
    xdotool mousemove "$((WIN_X + WIN_W / 2))" "$((WIN_Y + WIN_H - 40))" 2>/dev/null
    xdotool key "$@" 2>>"$work/xdotool.log"
}

# Screenshot of the screen ($1.png), and its part [x,y,w,h] = $2..$5 (the
# window by default) as one line per pixel "x y r g b" in screen coordinates
# ($1.txt), for the region queries below.
shot() {
    local x=${2:-$WIN_X} y=${3:-$WIN_Y} w=${4:-$WIN_W} h=${5:-$WIN_H}
    import -window root "$work/$1.png" 2>>"$work/import.log" || return 1
    convert "$work/$1.png" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[,:() ]+' -v dx="$x" -v dy="$y" 'NR > 1 { print $1 + dx, $2 + dy, $3, $4, $5 }' >"$work/$1.txt"
}

# Pixels of a kind in a screen rectangle [x0,x1) × [y0,y1) of screenshot $1.
# Prints "count minx miny maxx maxy" (the box is -1s when count is 0).
# Kinds: dark (all channels < 40), blue (R,G < 40, B > 200), purple (the
# backdrop's 128,0,128), white, other (neither white nor purple).
query() {
    awk -v x0="$3" -v y0="$4" -v x1="$5" -v y1="$6" -v kind="$2" '
        $1 < x0 || $1 >= x1 || $2 < y0 || $2 >= y1 { next }
        {
            r = $3; g = $4; b = $5
            if (kind == "dark") hit = r < 40 && g < 40 && b < 40
            else if (kind == "blue") hit = r < 40 && g < 40 && b > 200
            else if (kind == "purple") hit = r == 128 && g == 0 && b == 128
            else if (kind == "white") hit = r == 255 && g == 255 && b == 255
            else hit = !(r == 255 && g == 255 && b == 255) && !(r == 128 && g == 0 && b == 128)
            if (!hit) next
            if (n == 0 || $1 < minx) minx = $1
            if (n == 0 || $1 > maxx) maxx = $1
            if (n == 0 || $2 < miny) miny = $2
            if (n == 0 || $2 > maxy) maxy = $2
            n++
        }
        END { if (n) print n, minx, miny, maxx, maxy; else print 0, -1, -1, -1, -1 }' "$work/$1.txt"
}

count() { query "$@" | cut -d' ' -f1; }

# --- start ------------------------------------------------------------------

# Two entries of four fields each: whichever is drawn first, the band checks
# below hold, and the fifth Enter draws the other one onto a wiped stage.
mkdir -p "$work/run" "$work/xdg"
chmod 700 "$work/xdg"
printf 'A001,開発部,佐藤花子,特別賞\r\nB002,営業部,鈴木一郎,一等賞\r\n' >"$work/run/data.csv"

(cd "$work/run" && exec env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/xdg" \
    "$app" >"$work/app.log" 2>&1) &
app_pid=$!

deadline=$((SECONDS + 20))
until [[ -n $(find_window) ]]; do
    alive || fatal "the program exited before showing its window (log: $(tr '\n' ' ' <"$work/app.log"))"
    ((SECONDS < deadline)) || fatal "no visible window named Tessaran after 20 s"
    sleep 0.1
done
pass "window mapped"

want="$WIN_X $WIN_Y $WIN_W $WIN_H"
if seen=$(wait_geometry "$want" 3); then
    pass "window at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"
else
    fail "window geometry: expected '$want' (x y w h), seen '$seen'"
fi

# The backdrop is painted once the window shows: wait for the fan.
deadline=$((SECONDS + 10))
while :; do
    shot start || fatal "screenshot failed"
    (($(count start purple $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2)) $((WIN_X + WIN_W)) $((WIN_Y + WIN_H))) > 100)) && break
    ((SECONDS < deadline)) || fatal "no purple fan in the lower right of the window after 10 s"
    sleep 0.2
done
pass "backdrop fan drawn in the lower right"

# The stage starts below the menu bar's bottom edge: the last non-white row
# near the top, in a strip right of the menu titles and left of the fan.
read -r n _ _ _ menu_edge < <(query start other $((WIN_X + WIN_W / 2)) "$WIN_Y" $((WIN_X + 3 * WIN_W / 4)) $((WIN_Y + 80)))
if ((n == 0)); then
    # No visible edge: the menu bar ends just below its lowest lettering.
    read -r n _ _ _ menu_edge < <(query start dark "$WIN_X" "$WIN_Y" $((WIN_X + WIN_W / 2)) $((WIN_Y + 60)))
    ((n)) || fatal "no menu bar found at the top of the window"
    menu_edge=$((menu_edge + 3))
fi
menu_h=$((menu_edge + 1 - WIN_Y))
((menu_h >= 10 && menu_h <= 60)) || fatal "menu bar height $menu_h px is implausible"
pass "menu bar shown, $menu_h px high"

# Stage geometry on screen and the layout's unit: base = stage height / 20.
sx=$WIN_X sy=$((WIN_Y + menu_h)) sw=$WIN_W sh=$((WIN_H - menu_h))
base=$((sh / 20))
echo "stage at $sx,$sy size ${sw}x${sh}, base $base px"

n=$(count start other "$sx" "$sy" $((sx + sw)) $((sy + sh)))
((n == 0)) && pass "stage holds only the backdrop before the first draw" ||
    fail "stage shows $n pixels other than white and purple before any key"

# --- one whole entry ----------------------------------------------------------

press Return
sleep 0.3
press Return
sleep 0.3
press Return
sleep 0.3
started=$(date +%s%N)
press Return

# Field 3 reaches its full blue (0,0,255) only at the last of its ten 250 ms
# steps; anything earlier is an unfinished fade.
deadline=$((SECONDS + 10))
band="${sw}x$((sh - 12 * base))+${sx}+$((sy + 12 * base))"
full_blue() {
    import -window root "$work/fade.png" 2>>"$work/import.log" || return 1
    local colours
    colours=$(convert "$work/fade.png" -crop "$band" -depth 8 -format %c histogram:info: 2>/dev/null)
    [[ $colours == *"(0,0,255)"* ]]
}
until full_blue; do
    ((SECONDS < deadline)) || break
    sleep 0.05
done
faded_ms=$((($(date +%s%N) - started) / 1000000))
if ! full_blue; then
    fail "field 3 never reached its full blue (0,0,255) within 10 s"
elif ((faded_ms < 2000)); then
    fail "field 3 reached full blue after only ${faded_ms} ms; its fade should take 2.5 s"
else
    pass "field 3 faded in over ${faded_ms} ms (ten 250 ms steps)"
fi
# Let the last step land everywhere before reading the picture.
sleep 0.5
shot drawn || fatal "screenshot failed"

n=$(count drawn purple $((sx + sw / 2)) $((sy + sh / 2)) $((sx + sw)) $((sy + sh)))
((n > 100)) && pass "fan still drawn in the lower right ($n purple pixels)" ||
    fail "only $n purple pixels in the lower right quarter of the stage"

n=$(count drawn white "$sx" "$sy" $((sx + sw / 2)) $((sy + base - 1)))
total=$(((sw / 2) * (base - 1)))
((n == total)) && pass "top left of the stage above field 0 is white" ||
    fail "top left of the stage above field 0: $n of $total pixels white"

# Field 0: small, black, its right end at a quarter of the stage width.
read -r n x0 y0 x1 y1 < <(query drawn dark "$sx" $((sy + base - 1)) $((sx + sw)) $((sy + 3 * base)))
quarter=$((sx + sw / 4))
if ((n < 20)); then
    fail "field 0: no black text in the band below y=base (found $n dark pixels)"
elif ((x1 > quarter || x1 < quarter - base / 2 || x0 < sx)); then
    fail "field 0: text spans x $((x0 - sx))..$((x1 - sx)), should end at the quarter width $((sw / 4))"
elif ((y0 < sy + base - 1)); then
    fail "field 0: text starts at y $((y0 - sy)), above its top $base"
else
    pass "field 0 black, top left, ends at x $((x1 - sx)) (quarter $((sw / 4)))"
fi

# Fields 1 and 2: black and centred, below their tops 3×base and 6×base.
check_centred() {
    local name=$1 kind=$2 top=$3 bottom=$4 n x0 y0 x1 y1
    read -r n x0 y0 x1 y1 < <(query drawn "$kind" "$sx" $((sy + top - 1)) $((sx + sw)) $((sy + bottom)))
    local mid=$(((x0 + x1) / 2 - sx))
    if ((n < 20)); then
        fail "$name: no $kind text between y $top and $bottom (found $n pixels)"
    elif ((mid < sw / 2 - base / 2 || mid > sw / 2 + base / 2)); then
        fail "$name: text spans x $((x0 - sx))..$((x1 - sx)), not centred on $((sw / 2))"
    elif ((y1 - y0 < base / 2)); then
        fail "$name: text only $((y1 - y0 + 1)) px high, smaller than expected"
    else
        pass "$name $kind and centred (x $((x0 - sx))..$((x1 - sx)), y $((y0 - sy))..$((y1 - sy)))"
    fi
}
check_centred "field 1" dark $((3 * base)) $((6 * base))
check_centred "field 2" dark $((6 * base)) $((12 * base))
check_centred "field 3" blue $((12 * base)) "$sh"

n=$(count drawn blue "$sx" "$sy" $((sx + sw)) $((sy + 12 * base - 1)))
((n == 0)) && pass "no blue above field 3" || fail "$n blue pixels above field 3's top"
n=$(count drawn dark "$sx" $((sy + 12 * base - 1)) $((sx + sw)) $((sy + sh)))
((n == 0)) && pass "no black in field 3's band" || fail "$n black pixels in field 3's band (it should be blue only)"

# --- the next entry: a wiped stage ------------------------------------------------

# Enter after a whole entry draws the other entry onto a cleared stage. The
# window must show that cleared stage with the new field 0, not the new field 0
# painted over the old entry's fields 1 to 3.
press Return
sleep 1.5
shot next || fatal "screenshot failed"

n=$(count next dark "$sx" $((sy + base - 1)) $((sx + sw)) $((sy + 3 * base)))
((n >= 20)) && pass "next entry: field 0 drawn in black ($n dark pixels)" ||
    fail "next entry: no black text in field 0's band (found $n dark pixels)"
for band in "1 $((3 * base)) $((6 * base))" "2 $((6 * base)) $((12 * base))" "3 $((12 * base)) $sh"; do
    read -r field top bottom <<<"$band"
    dark=$(count next dark "$sx" $((sy + top - 1)) $((sx + sw)) $((sy + bottom)))
    blue=$(count next blue "$sx" $((sy + top - 1)) $((sx + sw)) $((sy + bottom)))
    other=$(count next other "$sx" $((sy + top - 1)) $((sx + sw)) $((sy + bottom)))
    if ((dark || blue)); then
        fail "next entry: field $field's band still shows the previous entry ($dark dark, $blue blue pixels)"
    elif ((other)); then
        fail "next entry: field $field's band holds $other pixels other than white and purple"
    else
        pass "next entry: field $field's band is bare backdrop"
    fi
done
n=$(count next purple $((sx + sw / 2)) $((sy + sh / 2)) $((sx + sw)) $((sy + sh)))
((n > 100)) && pass "next entry: fan shown on the cleared stage" ||
    fail "next entry: only $n purple pixels in the lower right quarter of the stage"

# --- Esc: menu bar off --------------------------------------------------------

press Escape
# With only field 0 shown the picture is kept: the stage grows into the menu
# bar's place and the window shows the old picture from its top edge, so the
# only text left is field 0, top left.
field0_box() {
    read -r n x0 y0 x1 y1 < <(query nomenu other "$WIN_X" "$WIN_Y" $((WIN_X + WIN_W)) $((WIN_Y + WIN_H)))
    ((n > 0 && x1 <= WIN_X + sw / 4 + 2 && y0 >= WIN_Y + base - 2 && y1 < WIN_Y + menu_h + 3 * base))
}
deadline=$((SECONDS + 5))
while :; do
    shot nomenu || fatal "screenshot failed"
    field0_box && break
    ((SECONDS < deadline)) || break
    sleep 0.1
done
if field0_box; then
    pass "Esc: menu bar gone, field 0 kept (x $((x0 - WIN_X))..$((x1 - WIN_X)), y $((y0 - WIN_Y))..$((y1 - WIN_Y)))"
else
    fail "Esc: $n pixels other than white and purple span x $((x0 - WIN_X))..$((x1 - WIN_X)), y $((y0 - WIN_Y))..$((y1 - WIN_Y)) of the window; only field 0 should be left"
fi
n=$(count nomenu other "$WIN_X" "$WIN_Y" $((WIN_X + WIN_W)) $((WIN_Y + menu_h)))
((n == 0)) || fail "Esc: $n pixels other than white and purple in the menu bar's former rows"
n=$(count nomenu dark "$WIN_X" "$WIN_Y" $((WIN_X + WIN_W)) $((WIN_Y + WIN_H)))
((n >= 20)) || fail "Esc: field 0 was wiped ($n dark pixels left); with one field shown the picture stays"
n=$(count nomenu blue "$WIN_X" "$WIN_Y" $((WIN_X + WIN_W)) $((WIN_Y + WIN_H)))
((n == 0)) || fail "Esc: $n blue pixels in the window; no field 3 is shown"
n=$(count nomenu purple $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2)) $((WIN_X + WIN_W)) $((WIN_Y + WIN_H)))
((n > 100)) || fail "Esc: the fan is missing ($n purple pixels)"
# The fan's top line ends at the stage's top right corner, which is now the
# window's own top: purple within the menu bar's former rows.
n=$(count nomenu purple $((WIN_X + WIN_W - 20)) "$WIN_Y" $((WIN_X + WIN_W)) $((WIN_Y + menu_h)))
((n > 0)) && pass "Esc: stage now reaches the window's top edge" ||
    fail "Esc: no fan in the menu bar's former rows; the stage did not grow"
if seen=$(wait_geometry "$want" 2); then
    pass "Esc: window keeps its outer geometry"
else
    fail "Esc: window geometry changed to '$seen'"
fi

# --- Alt+Enter: full screen on and off ------------------------------------------

press alt+Return
if seen=$(wait_geometry "0 0 $SCREEN_W $SCREEN_H" 5); then
    pass "Alt+Enter: window covers the screen (0,0 ${SCREEN_W}x${SCREEN_H})"
else
    fail "Alt+Enter: expected '0 0 $SCREEN_W $SCREEN_H', seen '$seen'"
fi
# Field 0 alone is still shown, so the picture is kept rather than wiped: it
# stays in the top left corner and the rest of the screen is plain white. Any
# other colour there (the bare root window is black) is an unpainted area.
unpainted() {
    echo $(($(count full other "$WIN_W" 0 "$SCREEN_W" "$SCREEN_H") +
        $(count full other 0 "$WIN_H" "$WIN_W" "$SCREEN_H")))
}
deadline=$((SECONDS + 5))
while :; do
    shot full 0 0 "$SCREEN_W" "$SCREEN_H" || fatal "screenshot failed"
    n=$(unpainted)
    ((n == 0)) && break
    ((SECONDS < deadline)) || break
    sleep 0.1
done
((n == 0)) && pass "Alt+Enter: the whole screen is painted, white beyond the kept picture" ||
    fail "Alt+Enter: $n pixels beyond the kept picture are neither white nor purple"
n=$(count full purple $((WIN_W / 2)) $((sh / 2)) "$WIN_W" "$sh")
((n > 100)) || fail "Alt+Enter: the kept picture lost its fan ($n purple pixels)"
n=$(count full dark 0 0 $((WIN_W / 4 + 2)) $((menu_h + 3 * base)))
((n >= 20)) && pass "Alt+Enter: field 0 still shown in the top left" ||
    fail "Alt+Enter: field 0 gone from the top left ($n dark pixels)"

press alt+Return
if seen=$(wait_geometry "$want" 5); then
    pass "Alt+Enter again: window back at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"
else
    fail "Alt+Enter again: expected '$want', seen '$seen'"
fi

# --- Alt+F4: quit ---------------------------------------------------------------

press alt+F4
deadline=$((SECONDS + 5))
while alive && ((SECONDS < deadline)); do sleep 0.1; done
if alive; then
    fail "Alt+F4: the program is still running after 5 s"
else
    wait "$app_pid"
    rc=$?
    app_pid=
    ((rc == 0)) && pass "Alt+F4: program quit with exit code 0" || fail "Alt+F4: exit code $rc"
fi

finished=1
