#!/usr/bin/env bash
# The long network game: a host and three clients on loopback play TURNS turns (20000) through the game
# driver, with lost, doubled and reordered packets, lives enough for every player, every machine sending troops and building towers and
# each camera looking at another part of the map. Every SAMPLE seconds it notes each machine's turn,
# resident memory and CPU time. At the end it checks that the machines' worlds agree on every turn and that
# memory and CPU per turn stay flat from the first tenth of the game to the last.
#
#   tools/long-game.sh [BUILD] [TURNS]        (BUILD: build, TURNS: 20000; the work folder is long-game/)
#
# Run it in a network namespace of its own and under a display, as the tests run:
#   unshare -rn sh -c 'ip link set lo up && tools/with-display.sh tools/long-game.sh build 20000'
set -euo pipefail

BUILD=$(realpath "${1:-build}")
TURNS=${2:-20000}
WORK=$(realpath -m "${LONG_GAME_DIR:-long-game}")
FAULTS=${LONG_GAME_FAULTS:-drop:0.3,dup:0.05,reorder:0.1}
SAMPLE=${LONG_GAME_SAMPLE:-10}
FIRST_PORT=58100
CLIENTS=3
# What counts as flat: the last tenth of the game against the first.
MAX_MEMORY_GROWTH_PERCENT=20
MAX_CPU_GROWTH_PERCENT=50

DRIVER=$BUILD/tests/vnh_net_driver
RUN=$BUILD/run
[ -x "$DRIVER" ] || { echo "no driver at $DRIVER: build first" >&2; exit 2; }
rm -rf "$WORK"
mkdir -p "$WORK"

# The game's archive with lives enough for every player that no game ends before its last turn (each values
# entry ends with ";" and CR LF).
cp -r "$BUILD/assets/archive" "$WORK/archive"
{
    for colour in Red Blue Green Yellow; do printf '%s Lives: 1000000;\r\n' "$colour"; done
    cat "$BUILD/assets/archive/defaultvalues.vnv"
} >"$WORK/archive/defaultvalues.vnv"
"$BUILD/tools/vnhpack" "$WORK/vnh.dll" "$WORK/archive" >/dev/null

# A machine's folder laid out as the run folder, with "Recorded Games" of its own.
make_folder() {
    local folder=$1
    mkdir -p "$folder/Assets/Recorded Games"
    ln -s "$WORK/vnh.dll" "$folder/vnh.dll"
    for entry in "$RUN"/Assets/*; do
        [ "$(basename "$entry")" = "Recorded Games" ] || ln -s "$entry" "$folder/Assets/$(basename "$entry")"
    done
}

# What machine i does: towers by its base at the start, then a troop of a kind in turn every 40 turns
# (each waits for the money), and a camera jump to another quarter of the map every 500 turns.
commands() {
    local i=$1 turn kinds=(33 37 41) quarters=(32 32 96 32 32 96 96 96)
    for turn in 10 30 50; do
        echo "--command $turn:tower:13:$((2 + turn / 10)):$((i / 2))"
    done
    for ((turn = 60 + 10 * i; turn < TURNS; turn += 40)); do
        echo "--command $turn:troop:${kinds[$(((turn / 40) % 3))]}"
    done
    for ((turn = 100 + 50 * i; turn < TURNS; turn += 500)); do
        local q=$((((turn / 500) + i) % 4))
        echo "--command $turn:camera:${quarters[$((2 * q))]}:${quarters[$((2 * q + 1))]}"
    done
}

pids=()
for ((i = 0; i <= CLIENTS; ++i)); do
    folder=$WORK/machine$i
    make_folder "$folder"
    if [ "$i" = 0 ]; then side=(--host $CLIENTS); else side=(--join 127.0.0.1); fi
    # shellcheck disable=SC2046
    (cd "$folder" && VNH_HOSTNAME=machine$i VNH_BROADCAST_ADDR=127.255.255.255 VNH_MESSAGE_BOX=stderr \
        ALSOFT_DRIVERS=null LP_NUM_THREADS=1 VNH_NET_FAULTS=$FAULTS \
        exec "$DRIVER" "${side[@]}" --turns "$TURNS" --ports $FIRST_PORT --timeout $((TURNS + 600)) \
        --digest digest.txt --state state.txt $(commands "$i") >output.txt 2>&1) &
    pids+=($!)
done

# One line per sample and machine: seconds, machine, turn, resident kB, CPU seconds.
ticks=$(getconf CLK_TCK)
start=$SECONDS
echo "seconds machine turn rss_kb cpu_s" >"$WORK/samples.txt"
while :; do
    alive=0
    for ((i = 0; i <= CLIENTS; ++i)); do
        pid=${pids[$i]}
        [ -r "/proc/$pid/stat" ] || continue
        alive=1
        turn=$(tail -n 1 "$WORK/machine$i/digest.txt" 2>/dev/null | cut -d' ' -f1 || true)
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        cpu=$(awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / t }' "/proc/$pid/stat" 2>/dev/null || true)
        [ -n "$turn" ] && [ -n "$rss" ] && echo "$((SECONDS - start)) $i $turn $rss $cpu" >>"$WORK/samples.txt"
    done
    [ "$alive" = 1 ] || break
    sleep "$SAMPLE"
done
failed=0
for ((i = 0; i <= CLIENTS; ++i)); do
    wait "${pids[$i]}" || { echo "machine $i ended with $?: $(grep driver: "$WORK/machine$i/output.txt" | tail -n 2)"; failed=1; }
done

# Worlds: every turn that all machines ran holds the same digest on all of them.
awk '{ hash[$1] = hash[$1] " " $2; count[$1]++ }
     END {
         for (turn in count) {
             if (count[turn] < 4) continue;
             ++turns; split(hash[turn], h, " ");
             if (h[1] != h[2] || h[1] != h[3] || h[1] != h[4]) if (!first || turn + 0 < first) first = turn + 0;
         }
         if (first) { printf "worlds split from turn %d\n", first; exit 1 }
         printf "worlds: %d turns, equal on every machine\n", turns;
     }' "$WORK"/machine{0,1,2,3}/digest.txt || failed=1

# Memory and CPU per turn: the second tenth of the game against the last tenth (the first tenth is the
# game filling up with towers and troops).
awk -v turns="$TURNS" -v maxMem=$MAX_MEMORY_GROWTH_PERCENT -v maxCpu=$MAX_CPU_GROWTH_PERCENT '
    NR > 1 {
        m = $2; tenth = int(10 * $3 / turns);
        if (tenth == 1) {
            early[m] += $4; earlyN[m]++;
            if (!(m in t0)) { t0[m] = $3; c0[m] = $5 }
            t1[m] = $3; c1[m] = $5;
        }
        if (tenth >= 9) {
            late[m] += $4; lateN[m]++;
            if (!(m in t2)) { t2[m] = $3; c2[m] = $5 }
            t3[m] = $3; c3[m] = $5;
        }
    }
    END {
        bad = 0;
        for (m = 0; m < 4; ++m) {
            if (t1[m] <= t0[m] || t3[m] <= t2[m]) { printf "machine %d: too few samples\n", m; bad = 1; continue }
            memEarly = early[m] / earlyN[m] / 1024; memLate = late[m] / lateN[m] / 1024;
            cpuEarly = 1000 * (c1[m] - c0[m]) / (t1[m] - t0[m]); cpuLate = 1000 * (c3[m] - c2[m]) / (t3[m] - t2[m]);
            memGrowth = 100 * (memLate - memEarly) / memEarly; cpuGrowth = 100 * (cpuLate - cpuEarly) / cpuEarly;
            printf "machine %d: resident %.0f MB -> %.0f MB (%+.0f%%), CPU %.2f s -> %.2f s per 1000 turns (%+.0f%%)\n",
                   m, memEarly, memLate, memGrowth, cpuEarly, cpuLate, cpuGrowth;
            if (memGrowth > maxMem || cpuGrowth > maxCpu) bad = 1;
        }
        exit bad;
    }' "$WORK/samples.txt" || failed=1
echo "the host's players at its last turn (id money income lives radius towers troops walls, bought counts):"
sed 's/^/  /' "$WORK/machine0/state.txt"
echo "$((SECONDS - start)) s for $TURNS turns; samples in $WORK/samples.txt"
exit $failed
