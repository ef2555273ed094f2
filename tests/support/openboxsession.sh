#!/usr/bin/env bash
# Runs a command ("$@") on an X server of its own (Xvfb) under the openbox
# window manager, and stops both when the command ends, whether it passed,
# failed or was stopped. Exits with the command's status.
set -uo pipefail

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "openboxsession.sh: $tool is missing; bash .ci/install-deps installs it" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
command_pid=""
stop() {
  local pid
  for pid in $command_pid $wm_pid $xvfb_pid; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to a minute (a loaded machine starts slowly) until the test
# ("$@") passes; gives up early when the process it waits for has ended.
wait_for() {
  local pid=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  "$@"
}

# The server picks a free display itself and names it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_for "$xvfb_pid" grep -q . "$work/display"; then
  echo "openboxsession.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

# openbox with its default configuration, whatever the user's own says.
XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ! wait_for "$wm_pid" managing; then
  echo "openboxsession.sh: openbox did not start managing $DISPLAY:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

# In the background, so that a signal to this script stops it at once.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit $status
