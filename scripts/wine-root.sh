# shellcheck shell=bash
# Shared by scripts/build-wine-root and scripts/test-windows, which source it: where the Wine 10
# root lives, how it is entered, and how everything mounted or started in it goes away again.
# Uses scripts/chroot-common.sh for the mirror and the mount bookkeeping; the root itself is this
# one's own (a Debian 13 root with Wine), not the bare roots that script makes.
#
# The root gets /proc, a small /dev of its own and this machine's /dev/pts. The small /dev holds
# null, zero, full, random, urandom, tty and ptmx bound from this machine and nothing else: Wine
# maps a COM port to every /dev/ttyS* it finds, and inside the root there is none, so no test can
# reach a real serial port. /dev/pts is this machine's, so a tracker emulator started out here
# hands Wine a pseudo-terminal path that is the same inside.
#
# Environment: ORVALLO_WINE_ROOT (default ~/.cache/orvallo/wine10-trixie).

# shellcheck source=scripts/chroot-common.sh
. "$(dirname "${BASH_SOURCE[0]}")/chroot-common.sh"

wine_suite=trixie
wine_root="${ORVALLO_WINE_ROOT:-$cache_dir/wine10-$wine_suite}"
wine_root_stamp="$wine_root/orvallo-root-complete"
# Debian 13 comes from the mirror this machine uses for Debian 12.
wine_mirror="${MIRROR:-$(host_mirror_for bookworm)}"
wine_mirror="${wine_mirror:-http://deb.debian.org/debian}"
wine_security_mirror="$(host_mirror_for bookworm-security)"
wine_security_mirror="${wine_security_mirror:-http://deb.debian.org/debian-security}"

# The processes whose root is the Wine root (wineserver, Wine's programs, Xvfb), by their ids.
wine_root_processes() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$wine_root" ] && echo "${p#/proc/}"
  done
  return 0
}

# Ends what still runs inside the root, then unmounts what wine_root_mount mounted. Safe to call
# twice and from a trap.
wine_root_release() {
  local pid i
  for pid in $(wine_root_processes); do kill "$pid" 2>/dev/null || true; done
  for ((i = 0; i < 50; i++)); do
    [ -z "$(wine_root_processes)" ] && break
    sleep 0.1
  done
  for pid in $(wine_root_processes); do kill -9 "$pid" 2>/dev/null || true; done
  chroot_cleanup
}

# wine_root_mount: /proc, the small /dev, /dev/pts and /dev/shm inside the root, each noted for
# wine_root_release.
wine_root_mount() {
  local r="$wine_root" node
  mount -t proc proc "$r/proc"
  mounted+=("$r/proc")
  mount -t tmpfs -o mode=0755,size=64k dev "$r/dev"
  mounted+=("$r/dev")
  for node in null zero full random urandom tty ptmx; do
    touch "$r/dev/$node"
    mount --bind "/dev/$node" "$r/dev/$node"
    mounted+=("$r/dev/$node")
  done
  mkdir -p "$r/dev/pts" "$r/dev/shm"
  mount --bind /dev/pts "$r/dev/pts"
  mounted+=("$r/dev/pts")
  mount -t tmpfs -o mode=1777 shm "$r/dev/shm"
  mounted+=("$r/dev/shm")
  ln -s /proc/self/fd "$r/dev/fd"
  ln -s /proc/self/fd/0 "$r/dev/stdin"
  ln -s /proc/self/fd/1 "$r/dev/stdout"
  ln -s /proc/self/fd/2 "$r/dev/stderr"
  if ls "$r"/dev/ttyS* >/dev/null 2>&1; then
    echo "a serial device is visible inside $r/dev; refusing to go on" >&2
    return 1
  fi
}

# in_wine_root COMMAND...: COMMAND as root inside the Wine root with a clean environment; extra
# VAR=value words before COMMAND pass through env.
in_wine_root() {
  chroot "$wine_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
