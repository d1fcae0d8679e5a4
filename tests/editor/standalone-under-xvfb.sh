#!/bin/sh
# Opens the Standalone on a private X server, checks that its window appears at least
# as large as the face's design size, and closes it again.
#   standalone-under-xvfb.sh <Standalone binary>
set -u
app="$1"

exec timeout 90 xvfb-run -a -s "-screen 0 1920x1200x24" sh -c '
    app="$1"
    # A scratch home keeps the Standalone'"'"'s settings file out of the real one.
    home=$(mktemp -d)
    HOME="$home" "$app" >/dev/null 2>&1 &
    pid=$!
    found=0
    for attempt in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
        sleep 0.5
        if xwininfo -root -tree 2>/dev/null | grep -q "\"Quillhaven\""; then found=1; break; fi
    done
    sleep 1
    size=$(xwininfo -root -tree 2>/dev/null | grep "\"Quillhaven\"" | head -1 | sed -E "s/.* ([0-9]+)x([0-9]+)\+.*/\1 \2/")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$home"
    [ "$found" = 1 ] || { echo "the Standalone window did not appear"; exit 1; }
    set -- $size
    echo "Standalone window seen, $1 x $2"
    [ "$1" -ge 1280 ] && [ "$2" -ge 840 ] || { echo "the window is smaller than the face"; exit 1; }
' sh "$app"
