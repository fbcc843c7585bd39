#!/usr/bin/env bash
# How much of a core the demonstration uses while it waits: started in an 80 by 25 tmux pane, its
# CPU time (utime + stime from /proc) is sampled over a few seconds while the banner animates and
# again at the welcome prompt; then how often it wakes at that prompt (voluntary context
# switches from /proc over 30 s, nothing typed). The figures to stay under: 10% animating, 2% at
# a prompt, and no wake-up at a prompt.
#
#   bench/idle_cpu.sh path/to/panelite-demo [seconds] [wake-up seconds]
set -euo pipefail
demo=${1:?usage: bench/idle_cpu.sh path/to/panelite-demo [seconds]}
secs=${2:-5}
wake_secs=${3:-30}
command -v tmux >/dev/null || { echo "idle_cpu: tmux is not installed" >&2; exit 2; }

session=panelite-idle-$$
tmux new-session -d -s "$session" -x 80 -y 25 "$demo"
trap 'tmux kill-session -t "$session" 2>/dev/null || true' EXIT
sleep 1
pid=$(tmux list-panes -t "$session" -F '#{pane_pid}')
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# Percent of one core used over $secs seconds.
sample() {
  local before after
  before=$(cpu_ticks)
  sleep "$secs"
  after=$(cpu_ticks)
  awk -v d=$((after - before)) -v hz="$hz" -v s="$secs" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

banner=$(sample)
tmux send-keys -t "$session" x   # ends the animation: the still picture and its prompt
sleep 0.5
tmux send-keys -t "$session" x   # the welcome screen and its prompt
sleep 0.5
prompt=$(sleep 0; sample)
printf 'demo CPU use: banner animating %s%% of a core (target < 10%%), at a prompt %s%% (target < 2%%)\n' \
  "$banner" "$prompt"

switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
before=$(switches)
sleep "$wake_secs"
after=$(switches)
wakeups=$((after - before))
printf 'demo wake-ups at a prompt: %d in %d s, %s a second (target 0)\n' "$wakeups" "$wake_secs" \
  "$(awk -v w="$wakeups" -v s="$wake_secs" 'BEGIN { printf "%.2f", w / s }')"
awk -v b="$banner" -v p="$prompt" -v w="$wakeups" 'BEGIN { exit !(b < 10 && p < 2 && w == 0) }'
