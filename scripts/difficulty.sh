#!/usr/bin/env bash
# How hard the shipped levels play, against the range of their difficulty label: both bots on
# every level of the library, PLAYS seeded plays each from FIRST_SEED (play i is seeded
# FIRST_SEED + i, so a run is the same every time), in a Release build, JOBS runs side by side.
#   scripts/difficulty.sh [PLAYS] [FIRST_SEED]        (defaults 300 and 1)
#   LEVELS="3 14" scripts/difficulty.sh 100            (only these library entries)
#   PROGRAM=/path/to/glimvale scripts/difficulty.sh    (plays that program, builds nothing)
#   RANGES=off scripts/difficulty.sh 2                 (figures only; the smoke test's form)
# Prints a table, one row a level: its label, the greedy bot's win rate and average moves left
# on a win, the random bot's win rate, the plays lost short of a task's items (a task that
# generation no longer made while the board held fewer of its items than it still asked), and
# whether the level is inside its label's range. A bonus level always ends won when its moves
# run out, so it has no range. Exits 1 when a level is outside its range, when a play was lost
# short of a task's items, or when a play failed; each run's printout is kept in $OUT (default
# $BUILD/difficulty/<bot>-level-<n>-<chunk>.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

# The ranges, low and high, each inclusive: the greedy bot's win rate (%) and moves left on a
# win, the random bot's win rate (%). docs/GUIDE.md ("How hard the levels are") says why.
ranges_table='
Easy      97 100  3.0 10.0  25 100
Medium    80  97  1.5  8.0   0  40
Hard      50  80  1.0  6.0   0  10
Nightmare 20  50  0.5  4.0   0   3
'

plays=${1:-300}
first_seed=${2:-1}
jobs=${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
build=${BUILD:-build/release}
out=${OUT:-$build/difficulty}
check_ranges=${RANGES:-on}
# Plays per run: runs of one level spread over the jobs.
chunk=${CHUNK:-50}

program=${PROGRAM:-$build/app/glimvale}
if [ -z "${PROGRAM:-}" ]; then
  bash scripts/install-deps.sh >&2
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --parallel "${BUILD_JOBS:-8}" --target glimvale >&2
fi

library="assets/Level Library.json"
mapfile -t level_names < <(sed -n '/"levelList"/,/\]/s/^ *"Levels\/\([^"]*\)".*/\1/p' "$library")
if [ -n "${LEVELS:-}" ]; then
  read -r -a levels <<<"$LEVELS"
else
  levels=("${!level_names[@]}")
fi
mkdir -p "$out"
rm -f "$out"/*.txt

export GLIMVALE_ASSETS="$PWD/assets" program out
started=$(date +%s)
for bot in greedy random; do
  for level in "${levels[@]}"; do
    for ((seed = first_seed; seed < first_seed + plays; seed += chunk)); do
      count=$(( first_seed + plays - seed < chunk ? first_seed + plays - seed : chunk ))
      echo "$bot $level $seed $count"
    done
  done
done | xargs -P "$jobs" -n 4 sh -c \
  'env -u GLIMVALE_CLOUD "$program" --bot "$0" --level "$1" --seed "$2" --plays "$3" --fast \
     >"$out/$0-level-$1-$2.txt" 2>&1 || true'
elapsed=$(( $(date +%s) - started ))

# One line a level for the table's awk: entry, name, label, bonus.
level_rows=""
for level in "${levels[@]}"; do
  name=${level_names[$level]:-}
  file="assets/Levels/$name.json"
  if [ -z "$name" ] || [ ! -f "$file" ]; then
    echo "The library has no entry $level with a level file" >&2
    exit 1
  fi
  label=$(tr -d '\n' <"$file" | sed -n 's/.*"levelDifficulty" *: *"\([A-Za-z]*\)".*/\1/p')
  bonus=$(tr -d '\n' <"$file" | grep -q '"isBonusLevel" *: *true' && echo yes || echo no)
  level_rows+="$level	$name	${label:-?}	$bonus"$'\n'
done

echo "$plays plays a level and bot from seed $first_seed, in ${elapsed} s"
status=0
awk -F'\t' -v ranges="$ranges_table" -v plays="$plays" -v check="$check_ranges" -v out="$out" '
  function fixed(x) { return sprintf("%.1f", x) }
  function within(x, low, high) { return x >= low - 1e-9 && x <= high + 1e-9 }
  BEGIN {
    n = split(ranges, lines, "\n")
    for (i = 1; i <= n; ++i) {
      if (split(lines[i], f, " ") == 7) {
        gwlo[f[1]] = f[2]; gwhi[f[1]] = f[3]; gmlo[f[1]] = f[4]; gmhi[f[1]] = f[5]
        rwlo[f[1]] = f[6]; rwhi[f[1]] = f[7]
      }
    }
  }
  # The plays, from every run'"'"'s printout.
  FILENAME != "-" && /^play / {
    split(FILENAME, parts, "/"); file = parts[length(parts)]
    split(file, words, "-"); bot = words[1]; level = words[3]
    key = bot SUBSEP level
    ++played[key]
    if ($0 ~ /: [0-9]+ moves, won with /) {
      ++won[key]; left = $0; sub(/.*won with /, "", left); sub(/ moves left.*/, "", left)
      movesLeft[key] += left
    } else if ($0 ~ /: [0-9]+ moves, lost with /) {
      if ($0 ~ /, short of /) { ++short[level]; shortPlays = shortPlays "\n  " $0 }
    } else {
      ++failed[level]; failedPlays = failedPlays "\n  " $0
    }
    next
  }
  FILENAME == "-" {
    entry[++levels] = $1; name[$1] = $2; label[$1] = $3; bonus[$1] = $4
    next
  }
  END {
    print "| entry | level | label | greedy bot: win rate | moves left on a win | random bot: win rate | lost short of items | verdict |"
    print "|---|---|---|---|---|---|---|---|"
    bad = 0
    for (i = 1; i <= levels; ++i) {
      l = entry[i]; g = "greedy" SUBSEP l; r = "random" SUBSEP l; lab = label[l]
      gw = played[g] ? 100 * won[g] / played[g] : 0
      gm = won[g] ? movesLeft[g] / won[g] : 0
      rw = played[r] ? 100 * won[r] / played[r] : 0
      verdict = "inside"
      problems = ""
      if (played[g] + played[r] < 2 * plays) problems = problems ", plays missing"
      if (failed[l]) problems = problems ", " failed[l] " failed"
      if (short[l]) problems = problems ", " short[l] " short of items"
      if (bonus[l] == "yes") {
        rangeText = "bonus: no range"
        if (gw < 100 || rw < 100) problems = problems ", a bonus play not won"
        gwText = fixed(gw) " %"; gmText = fixed(gm); rwText = fixed(rw) " %"
      } else if (!(lab in gwlo)) {
        problems = problems ", no range for the label " lab
        gwText = fixed(gw) " %"; gmText = fixed(gm); rwText = fixed(rw) " %"
      } else {
        gwText = fixed(gw) " % (" gwlo[lab] "-" gwhi[lab] ")"
        gmText = fixed(gm) " (" gmlo[lab] "-" gmhi[lab] ")"
        rwText = fixed(rw) " % (" rwlo[lab] "-" rwhi[lab] ")"
        if (check == "on") {
          if (!within(gw, gwlo[lab], gwhi[lab])) problems = problems ", greedy win rate"
          if (!within(gm, gmlo[lab], gmhi[lab])) problems = problems ", greedy moves left"
          if (!within(rw, rwlo[lab], rwhi[lab])) problems = problems ", random win rate"
        }
      }
      if (problems != "") { verdict = "OUTSIDE: " substr(problems, 3); bad = 1 }
      else if (bonus[l] == "yes") verdict = "bonus level, every play won"
      else if (check != "on") verdict = "not checked"
      printf "| %s | %s | %s | %s | %s | %s | %d | %s |\n", l, name[l], lab, gwText, gmText, rwText, short[l] + 0, verdict
    }
    if (shortPlays != "") print "Plays lost short of a task'"'"'s items:" shortPlays
    if (failedPlays != "") print "Failed plays:" failedPlays
    if (bad) { print "Some level is outside its range; the printouts are in " out; exit 1 }
    print check == "on" ? "Every level is inside its range" : "No play failed or fell short; ranges not checked"
  }
' - "$out"/*.txt <<<"${level_rows%$'\n'}" || status=1
exit $status
