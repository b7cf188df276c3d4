#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server, started for it and
# stopped after it.
#
# The server picks its own free display number (-displayfd), so several runs
# at once never share or steal a display, and it never resets (-noreset):
# a server that resets when its last client leaves refuses the connections
# that arrive during the reset, which parallel GUI tests hit now and then.
#
# With --window-manager, openbox also runs on the server, and the command
# starts only once openbox has taken the screen: windows are then reparented,
# placed and configured by a window manager as on a desktop, and its replies
# arrive while the program is already laying the window out.
set -euo pipefail

wm=
if [ "${1:-}" = "--window-manager" ]; then
  wm=1
  shift
fi

tmp=$(mktemp -d -t velk-xvfb.XXXXXX)
pid=
wmpid=
cleanup() {
  # The window manager first: it would only complain of the server it lost.
  for p in $wmpid $pid; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
# A run stopped by a signal still stops what it started.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -maxclients 512 \
  3>"$tmp/display" 2>"$tmp/log" &
pid=$!

number=
if ! read -r -t 30 number <"$tmp/display" || [ -z "$number" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$tmp/log" >&2 || true
  exit 1
fi

if [ -n "$wm" ]; then
  # Openbox's own defaults: no user's configuration, autostart or session,
  # and nothing written outside the server's scratch folder.
  mkdir "$tmp/home"
  DISPLAY=":$number" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home" XDG_CACHE_HOME="$tmp/home" \
    XDG_DATA_HOME="$tmp/home" openbox --sm-disable </dev/null >"$tmp/wm.log" 2>&1 &
  wmpid=$!
  # A window manager names its check window on the root once it manages the
  # screen.
  taken=
  for _ in $(seq 600); do
    if DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      taken=1
      break
    fi
    if ! kill -0 "$wmpid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if [ -z "$taken" ]; then
    echo "with-xvfb: openbox did not take the screen" >&2
    cat "$tmp/wm.log" >&2 || true
    exit 1
  fi
fi

set +e
DISPLAY=":$number" "$@"
rc=$?
set -e
exit $rc
