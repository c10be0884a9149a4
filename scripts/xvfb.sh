# A private X display for the window tests. Sourced: xvfb_start sets DISPLAY and display_pid,
# xvfb_stop PID ends it.

xvfb_start() {
  local number
  for number in $(seq 90 190); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
      Xvfb ":$number" -screen 0 2400x2400x24 -nolisten tcp >/dev/null 2>&1 &
      display_pid=$!
      local waited
      for waited in $(seq 1 50); do
        if [ -e "/tmp/.X11-unix/X$number" ]; then
          export DISPLAY=":$number"
          return 0
        fi
        if ! kill -0 "$display_pid" 2>/dev/null; then
          break
        fi
        sleep 0.1
      done
      kill "$display_pid" 2>/dev/null || true
      display_pid=""
    fi
  done
  echo "Could not start Xvfb for the window tests" >&2
  return 1
}

xvfb_stop() {
  local pid=$1
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
}
