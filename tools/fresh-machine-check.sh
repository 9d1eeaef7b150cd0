#!/usr/bin/env bash
# Does the README hold on a fresh Debian 12? Builds a minimal bookworm root with debootstrap from this
# machine's own Debian package sources, installs only git, make and ca-certificates in it, clones the
# committed HEAD of the work tree this script is run from, and runs the README's commands there: `make test`,
# then the game for a few frames under Xvfb. The tests and the game run in a network namespace of their own
# with only loopback up. Prints each step's result and exits non-zero when one failed. Needs root; slow
# (packages, a full build, the whole suite); not part of CI.
#
# Settings: JOBS (passed to make; default: make's own), FRAMES (frames the game runs, default 120),
# KEEP_ROOT=1 (leave the root folder for a look afterwards), FRESH_ROOT_PARENT (where the root is made,
# default /var/tmp).
set -uo pipefail

readonly suite=bookworm
readonly frames="${FRAMES:-120}"
readonly source_tree="$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
readonly project=/root/vornhollow
failures=()
root=""
bundle=""  # the committed HEAD, taken at the start: later commits to the work tree do not change the check
head=""
mounted=()

say() { printf '== %s\n' "$*"; }

cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" 2>/dev/null
    done
    mounted=()
    [ -n "$bundle" ] && rm -f "$bundle"
    if [ -n "$root" ] && [ -d "$root" ]; then
        if [ "${KEEP_ROOT:-0}" = 1 ]; then
            say "root kept in $root"
        elif ! findmnt -rn -o TARGET | grep -q "^$root"; then
            rm -rf --one-file-system "$root"
        else
            say "a mount under $root is still there: the root is left in place"
        fi
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs one step, remembering its name when it fails.
step() {
    local name="$1"
    shift
    say "$name"
    if "$@"; then
        say "$name: ok"
        return 0
    fi
    say "$name: FAILED"
    failures+=("$name")
    return 1
}

report() {
    if [ ${#failures[@]} -eq 0 ]; then
        say "fresh machine check passed (commit $head)"
        exit 0
    fi
    say "fresh machine check FAILED at: ${failures[*]} (commit $head)"
    exit 1
}

# Debian's sources of this machine as "URI SUITE COMPONENTS" lines, from one-line and deb822 files alike.
debian_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -e 's/#.*//' "$file" | awk '$1 == "deb" {
            i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            uri = $i; suite = $(i + 1); comps = ""
            for (j = i + 2; j <= NF; j++) comps = comps " " $j
            print uri, suite comps }'
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # Stanzas are separated by blank lines; each may list several URIs and suites.
        awk 'function flush() {
                 if (types ~ /(^| )deb( |$)/) {
                     n = split(uris, u, " "); m = split(suites, s, " ")
                     for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b], comps
                 }
                 types = uris = suites = comps = ""
             }
             /^[[:space:]]*#/ { next }
             /^[[:space:]]*$/ { flush(); next }
             { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
             key == "types" { types = $0 } key == "uris" { uris = $0 }
             key == "suites" { suites = $0 } key == "components" { comps = $0 }
             END { flush() }' "$file"
    done | awk -v suite="$suite" '$2 == suite || index($2, suite "-") == 1'
}

make_root() {
    if ! command -v debootstrap >/dev/null; then
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap || return 1
    fi
    local mirror
    mirror="$(debian_sources | awk -v suite="$suite" '$2 == suite { print $1; exit }')"
    if [ -z "$mirror" ]; then
        echo "no source for Debian $suite in /etc/apt" >&2
        return 1
    fi
    echo "mirror: $mirror"
    debootstrap --variant=minbase "$suite" "$root" "$mirror" || return 1

    debian_sources | awk '{ print "deb", $0 }' > "$root/etc/apt/sources.list"
    # The machine's own settings for reaching those sources (proxies, date checks of snapshot mirrors).
    local conf
    for conf in /etc/apt/apt.conf.d/*; do
        grep -qs '^[[:space:]]*Acquire' "$conf" && cp "$conf" "$root/etc/apt/apt.conf.d/"
    done
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    echo "sources in the root:"
    cat "$root/etc/apt/sources.list"
}

mount_root() {
    mount -t proc proc "$root/proc" && mounted+=("$root/proc") || return 1
    mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys") || return 1
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev") || return 1
}

# Runs a shell command in the root as a fresh login would: root's home, a plain path, no inherited settings.
in_root() {
    env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
        chroot "$root" /bin/sh -c "$1"
}

# The same in a network namespace of its own, with only loopback up.
in_root_offline() {
    unshare -n sh -c 'ip link set lo up && exec "$@"' sh env -i HOME=/root \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb chroot "$root" /bin/sh -c "$1"
}

install_base() {
    in_root 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git make ca-certificates'
}

clone_project() {
    cp "$bundle" "$root/tmp/project.bundle" || return 1
    in_root "git clone -q /tmp/project.bundle $project && cd $project && git log -1 --oneline"
}

jobs_setting() { [ -n "${JOBS:-}" ] && echo "JOBS=$JOBS"; }

# The README's set-up reaches the package sources; everything after it stays on loopback.
install_packages() { in_root "cd $project && make deps"; }
run_tests() { in_root_offline "cd $project && make test $(jobs_setting)"; }

run_game() {
    in_root_offline "cd $project/build/run && VNH_BROADCAST_ADDR=127.255.255.255 VNH_MESSAGE_BOX=stderr \
        ALSOFT_DRIVERS=null timeout 300 xvfb-run -a -s '-screen 0 1280x1024x24' ./vornhollow -quitafterframe:$frames"
}

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-machine-check.sh needs root (debootstrap, chroot, mounts)" >&2
    exit 2
fi
root="$(mktemp -d "${FRESH_ROOT_PARENT:-/var/tmp}/vnh-fresh.XXXXXX")"
bundle="$(mktemp "${FRESH_ROOT_PARENT:-/var/tmp}/vnh-fresh-bundle.XXXXXX")"
head="$(git -C "$source_tree" rev-parse --short HEAD)"
git -C "$source_tree" bundle create "$bundle" HEAD 2>/dev/null || { echo "cannot bundle $source_tree" >&2; exit 2; }
say "root: $root; commit $head"

step "debootstrap $suite" make_root || report
step "mounts" mount_root || report
step "git, make and ca-certificates" install_base || report
step "clone" clone_project || report
step "make deps" install_packages || report
step "make test" run_tests
step "game under Xvfb for $frames frames" run_game
report
