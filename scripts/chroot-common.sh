# shellcheck shell=bash
# Shared by scripts/try-deb-in-chroot, scripts/try-fresh-debian and scripts/debian-root, which
# source it: a minimal Debian root as `debootstrap --variant=minbase` leaves it, made once and kept
# as a tarball, the few mounts that programs in such a root need, an X display inside it, and
# cleanup.
# The sourcing script runs as root under `set -euo pipefail` and sets `trap chroot_cleanup EXIT`.
#
# Environment:
#   ORVALLO_CACHE  where the bare root ($suite-minbase.tar) and the packages that apt downloaded
#                  into the roots are kept; default ~/.cache/orvallo. FRESH=1 empties both first,
#                  so the bare root is made anew with debootstrap and every package downloaded.
#   DEBIAN         the release, 12 (bookworm, the default) or 13 (trixie).
#   MIRROR         the Debian mirror; default the one that this machine's apt uses for that release,
#                  or else for any Debian release (one archive holds them all).

# debian_suite NUMBER: the suite name of a Debian release this project is tried on.
debian_suite() {
  case "$1" in
    12) echo bookworm ;;
    13) echo trixie ;;
    *) echo "unknown Debian release '$1' (12 or 13)" >&2; return 1 ;;
  esac
}

debian_release="${DEBIAN:-12}"
suite="$(debian_suite "$debian_release")"
cache_dir="${ORVALLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvallo}"
base_tar="$cache_dir/$suite-minbase.tar"
apt_archives="$cache_dir/$suite-apt-archives"

say() { echo "== $*"; }

# The URI of the first apt source of this machine whose suites include $1, from the deb822
# files and from the one-line lists.
host_mirror_for() {
  local wanted="$1"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v s="$wanted" '
        /^[[:space:]]*$/ { uri = ""; suites = ""; next }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { suites = $0 }
        uri != "" && suites != "" {
          n = split(suites, parts, /[[:space:]]+/)
          for (i = 2; i <= n; i++) if (parts[i] == s) { print uri; exit }
        }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      awk -v s="$wanted" '$1 == "deb" && $0 !~ /\[/ && $3 == s { print $2 }
                          $1 == "deb" && $0 ~ /\]/ { sub(/.*\] */, ""); if ($2 == s) print $1 }' "$f"
    done
  } | sed -n 1p
}

# This machine's apt may know only its own release; the same archive serves the others.
mirror="${MIRROR:-$(host_mirror_for "$suite")}"
mirror="${mirror:-$(host_mirror_for bookworm)}"
mirror="${mirror:-http://deb.debian.org/debian}"
security_mirror="$(host_mirror_for "$suite-security")"
security_mirror="${security_mirror:-$(host_mirror_for bookworm-security)}"

mounted=()
started=()
chroot_cleanup() {
  local pid i
  if [ "${KEEP_UP:-0}" = 1 ]; then
    echo "left running: pids ${started[*]}; mounted: ${mounted[*]}"
    return
  fi
  for pid in "${started[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  started=()
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}

# in_root ROOT COMMAND...: COMMAND as root inside ROOT, with a clean environment.
in_root() {
  local root="$1"
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"
}

# Every mount point at or below ROOT, deepest first.
mounts_below() {
  awk -v r="$1" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# remove_root ROOT: unmounts whatever is mounted inside ROOT and deletes it. A bind mount of a
# folder of the same file system would not stop `rm --one-file-system`, so nothing is deleted
# while anything is still mounted there.
remove_root() {
  local root="$1" m
  [ -e "$root" ] || return 0
  for m in $(mounts_below "$root"); do umount "$m" 2>/dev/null || umount -l "$m" || true; done
  if [ -n "$(mounts_below "$root")" ]; then
    echo "still mounted below $root, not deleting it:" >&2
    mounts_below "$root" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}

# make_root ROOT: ROOT anew as a bare minbase root. The first call runs debootstrap and keeps the
# result in $base_tar; later calls unpack that, so each begins clean without another download.
make_root() {
  local root="$1"
  [ "${FRESH:-0}" != 1 ] || { rm -rf "$base_tar" "$apt_archives"; FRESH=0; }
  remove_root "$root"
  mkdir -p "$cache_dir" "$apt_archives/partial"
  if [ -f "$base_tar" ]; then
    say "restoring the bare $suite root $root from $base_tar"
    mkdir -p "$root"
    tar -C "$root" -xf "$base_tar"
    return
  fi
  if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap on this machine"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
  fi
  say "debootstrap --variant=minbase $suite $root $mirror"
  local started_at=$SECONDS
  if ! debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1; then
    tail -20 "$root.debootstrap.log"
    return 1
  fi
  tar -C "$root" -cf "$base_tar.part" . && mv "$base_tar.part" "$base_tar"
  echo "   made in $((SECONDS - started_at)) s, kept in $base_tar ($(du -h "$base_tar" | cut -f1))"
}

# prepare_root ROOT: the apt sources of this machine, no service starts, name resolution, and
# /proc, a private /dev/pts (programs and tests open pseudo-terminals) and /dev/shm. The
# machine's own /dev is not bound in: nothing inside reaches its serial ports. apt's downloads
# go to $apt_archives, so a second run fetches no package again.
prepare_root() {
  local root="$1"
  {
    echo "deb $mirror $suite main"
    echo "deb $mirror $suite-updates main"
    [ -z "$security_mirror" ] || echo "deb $security_mirror $suite-security main"
  } >"$root/etc/apt/sources.list"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(hostname)" >"$root/etc/hosts"

  mkdir -p "$root/dev/pts" "$root/dev/shm"
  mount -t proc proc "$root/proc"
  mounted+=("$root/proc")
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mounted+=("$root/dev/pts")
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
  mounted+=("$root/dev/shm")
  mount --bind "$apt_archives" "$root/var/cache/apt/archives"
  mounted+=("$root/var/cache/apt/archives")
}

# release_root ROOT: unmounts what prepare_root mounted there.
release_root() {
  local root="$1" i kept=()
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    case "${mounted[i]}" in
      "$root"/*) umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true ;;
      *) kept=("${mounted[i]}" "${kept[@]}") ;;
    esac
  done
  mounted=("${kept[@]}")
}

# start_xvfb ROOT: an X server inside ROOT (its xvfb package must be installed), which picks a
# free display itself (-displayfd): the abstract X sockets are shared with this machine, so a
# fixed number could meet another X server here. Sets display_number.
start_xvfb() {
  local root="$1"
  # A display file left by an earlier run would name its display until the new one is opened.
  rm -f "$root.display"
  # setsid, so that cleanup can end it by its process group; chroot and env exec.
  setsid chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin \
    Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$root.display" 2>"$root.xvfb.log" &
  started+=($!)
  display_number=""
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    # The shell behind & creates the file when it gets to run, maybe after this first look.
    [ -f "$root.display" ] && display_number="$(sed -n 1p "$root.display")"
    [ -n "$display_number" ] && return 0
    sleep 0.1
  done
  cat "$root.xvfb.log"
  echo "FAIL: Xvfb did not start"
  return 1
}

# wait_for_window ROOT DISPLAY_NUMBER TITLE PID [SECONDS]: waits up to SECONDS (30) for a visible
# window named TITLE on that display while PID lives (xdotool must be installed in ROOT). Sets
# window.
wait_for_window() {
  local root="$1" display="$2" title="$3" pid="$4"
  local deadline=$((SECONDS + ${5:-30}))
  window=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    window="$(in_root "$root" env DISPLAY=":$display" xdotool search --onlyvisible --name "^$title\$" 2>/dev/null \
      | sed -n 1p || true)"
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
