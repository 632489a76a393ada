#!/usr/bin/env bash
# Builds the Debian package from an already built tree into a temporary folder and checks what a
# user would get from it: the program, the desktop entry that starts it, the icons that entry
# names, the file type of .orv files that it opens, the manual page, the licence and changelog,
# and the control fields, Depends above all. Where lintian is installed, it judges the package
# too, and any error it finds fails the check.
#
# Usage: check-package.sh BUILD_DIR/CPackConfig.cmake VERSION MAINTAINER SOURCE_LICENSE
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 CPackConfig.cmake VERSION MAINTAINER SOURCE_LICENSE" >&2
  exit 2
fi
config="$1"
version="$2"
maintainer="$3"
source_license="$4"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check DESCRIPTION COMMAND...
  local what="$1"
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# -B keeps cpack's staging tree and the package out of the build folder, so a `make package`
# at the same time meets nothing of ours.
if ! cpack --config "$config" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack did not build the package"
  exit 1
fi

arch="$(dpkg --print-architecture)"
deb="$tmp/out/orvallo_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  cat "$tmp/cpack.log"
  echo "FAIL: no $(basename "$deb"); cpack wrote: $(ls "$tmp/out" 2>/dev/null || true)"
  exit 1
fi
pass "built $(basename "$deb")"

# --- control fields ---------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  local name="$1" want="$2" got
  got="$(field "$name")"
  if [ "$got" = "$want" ]; then pass "$name: $got"; else fail "$name is '$got', not '$want'"; fi
}
expect_field Package orvallo
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section hamradio
expect_field Maintainer "$maintainer"
check "the maintainer's address is a mail address on a named host, not localhost" \
  grep -Eq '^[^<>]+ <[^@<> ]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+>$' <<<"$maintainer"
description="$(field Description)"
check "Description has a summary line and a long text" \
  test "$(printf '%s\n' "$description" | wc -l)" -ge 2

# Depends is "name (>= v), name | other, ..."; every alternative counts as a name.
depends="$(field Depends)"
echo "Depends: $depends"
dependency_names="$(printf '%s\n' "$depends" | sed -E 's/[,|]/\n/g' | sed -E 's/^ *//; s/[ (].*$//' | sort -u)"
for name in libqt6widgets6 libqt6serialport6 qt6-qpa-plugins fonts-liberation2; do
  check "Depends names $name" grep -qx -- "$name" <<<"$dependency_names"
done

# --- contents ---------------------------------------------------------------------------------
paths="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')"
for path in /usr/bin/orvallo \
            /usr/bin/orvallo-cli \
            /usr/share/man/man1/orvallo-cli.1.gz \
            /usr/share/applications/orvallo.desktop \
            /usr/share/icons/hicolor/32x32/apps/orvallo.png \
            /usr/share/icons/hicolor/128x128/apps/orvallo.png \
            /usr/share/icons/hicolor/scalable/apps/orvallo.svg \
            /usr/share/man/man1/orvallo.1.gz \
            /usr/share/mime/packages/orvallo.xml \
            /usr/share/icons/hicolor/32x32/mimetypes/application-x-orvallo-configuration.png \
            /usr/share/icons/hicolor/128x128/mimetypes/application-x-orvallo-configuration.png \
            /usr/share/icons/hicolor/scalable/mimetypes/application-x-orvallo-configuration.svg \
            /usr/share/doc/orvallo/copyright \
            /usr/share/doc/orvallo/changelog.gz; do
  check "contains $path" grep -qx -- "$path" <<<"$paths"
done
check "installs nothing outside /usr" \
  test -z "$(grep -v -e '^/$' -e '^/usr/' -e '^/usr$' <<<"$paths" || true)"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"

check "/usr/bin/orvallo is an executable" test -x "$root/usr/bin/orvallo"
is_stripped() { ! LC_ALL=C file -b "$1" | grep -q "not stripped"; }
if command -v file >/dev/null; then
  check "/usr/bin/orvallo is stripped" is_stripped "$root/usr/bin/orvallo"
else
  echo "skipped: file is not installed, whether /usr/bin/orvallo is stripped is not checked"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20 of its IHDR chunk.
png_size() {
  local bytes
  bytes="$(od -An -tu1 -j16 -N8 -v "$1" | tr -s ' \n' ' ')"
  # shellcheck disable=SC2086  # the eight numbers are meant to split
  set -- $bytes
  echo "$(($1 << 24 | $2 << 16 | $3 << 8 | $4))x$(($5 << 24 | $6 << 16 | $7 << 8 | $8))"
}
icons="$root/usr/share/icons/hicolor"
for size in 32 128; do
  png="$icons/${size}x${size}/apps/orvallo.png"
  [ -f "$png" ] || continue
  check "the ${size}x${size} icon is a PNG" \
    test "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a"
  got="$(png_size "$png")"
  check "the ${size}x${size} icon is ${size}x${size} pixels (it is $got)" test "$got" = "${size}x${size}"
done
svg="$icons/scalable/apps/orvallo.svg"
[ -f "$svg" ] && check "the scalable icon is an SVG" grep -q '<svg' "$svg"

manual="$root/usr/share/man/man1/orvallo.1.gz"
if [ -f "$manual" ]; then
  has_no_token() { ! grep -q '@[A-Z_]*@' <<<"$1"; }
  page="$(gzip -dc "$manual")"
  check "the manual page is headed ORVALLO 1" grep -q '^\.TH ORVALLO 1 ' <<<"$page"
  check "the manual page carries version $version" grep -q "orvallo $version" <<<"$page"
  check "the manual page has no unfilled @NAME@ token" has_no_token "$page"
  if command -v groff >/dev/null; then
    warnings="$(groff -man -ww -z <<<"$page" 2>&1)"
    check "groff formats the manual page without warnings${warnings:+: $warnings}" test -z "$warnings"
  else
    echo "skipped: groff is not installed, the manual page's formatting is not checked"
  fi
fi

# --- desktop entry ----------------------------------------------------------------------------
desktop="$root/usr/share/applications/orvallo.desktop"
if [ -f "$desktop" ]; then
  entry() { sed -n "s/^$1=//p" "$desktop"; }
  exec_line="$(entry Exec)"
  program="${exec_line%% *}"
  # %f: one local file, the one double-clicked; the program takes at most one.
  check "the desktop entry starts '$program' with the file opened (Exec=$exec_line)" \
    test "$exec_line" = "$program %f"
  check "the desktop entry opens .orv files (MimeType=$(entry MimeType))" \
    grep -qx 'MimeType=\(.*;\)\?application/x-orvallo-configuration;\(.*;\)\?' "$desktop"
  check "the desktop entry's program /usr/bin/$program is in the package" \
    grep -qx -- "/usr/bin/$program" <<<"$paths"
  icon="$(entry Icon)"
  check "the desktop entry's icon '$icon' is in the package in every size" \
    test -f "$icons/32x32/apps/$icon.png" -a -f "$icons/128x128/apps/$icon.png" \
         -a -f "$icons/scalable/apps/$icon.svg"
  check "the desktop entry is named Orvallo V3" test "$(entry Name)" = "Orvallo V3"
  check "the desktop entry does not ask for a terminal" test "$(entry Terminal)" = "false"
  check "the desktop entry is in the ham radio menu" grep -q '^Categories=.*HamRadio;' "$desktop"
  if command -v desktop-file-validate >/dev/null; then
    # The validator exits 0 on hints; errors and warnings are findings. Its one hint, that
    # HamRadio could also sit under Network or Audio, stays: the entry belongs under Utility.
    findings="$(desktop-file-validate "$desktop" 2>&1 | grep -v ': hint: ' || true)"
    check "desktop-file-validate finds nothing${findings:+: $findings}" test -z "$findings"
  else
    echo "skipped: desktop-file-validate is not installed (Debian package desktop-file-utils)"
  fi
fi

# --- the .orv file type ---------------------------------------------------------------------
mime="$root/usr/share/mime/packages/orvallo.xml"
if [ -f "$mime" ]; then
  check "the MIME type application/x-orvallo-configuration is declared" \
    grep -q '<mime-type type="application/x-orvallo-configuration">' "$mime"
  check "its glob is *.orv" grep -q '<glob pattern="\*\.orv"/>' "$mime"
  check "it has a comment in English" grep -q '<comment>[^<]\+</comment>' "$mime"
  check "it has a comment in Slovenian" grep -q '<comment xml:lang="sl">[^<]\+</comment>' "$mime"
  file_icon=application-x-orvallo-configuration
  check "its icon is in the package in every size" \
    test -f "$icons/32x32/mimetypes/$file_icon.png" -a -f "$icons/128x128/mimetypes/$file_icon.png" \
         -a -f "$icons/scalable/mimetypes/$file_icon.svg"
  for size in 32 128; do
    check "the ${size}x${size} file icon is the program's" \
      cmp -s "$icons/${size}x${size}/mimetypes/$file_icon.png" "$icons/${size}x${size}/apps/orvallo.png"
  done
  if command -v update-mime-database >/dev/null; then
    # What shared-mime-info makes of the file once the package is installed: a database built
    # from it alone must name the type for *.orv.
    mkdir -p "$tmp/mime/packages"
    cp "$mime" "$tmp/mime/packages/"
    built="$(XDG_DATA_DIRS="$tmp" XDG_DATA_HOME="$tmp" update-mime-database "$tmp/mime" 2>&1)" || true
    check "update-mime-database takes it${built:+: $built}" test -z "$built"
    check "shared-mime-info gives *.orv the type application/x-orvallo-configuration" \
      grep -q '^[0-9]*:application/x-orvallo-configuration:\*\.orv$' "$tmp/mime/globs2"
  else
    echo "skipped: update-mime-database is not installed (Debian package shared-mime-info)"
  fi
fi

# --- licence and changelog --------------------------------------------------------------------
copyright="$root/usr/share/doc/orvallo/copyright"
if [ -f "$copyright" ]; then
  check "the copyright file is in Debian's machine-readable form" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
  check "the copyright file gives the licence GPL-3.0-or-later for every file" \
    grep -qx 'License: GPL-3.0-or-later' "$copyright"
  check "the copyright file points to Debian's copy of the GPL 3" \
    grep -q '/usr/share/common-licenses/GPL-3' "$copyright"
fi
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  check "the sources' LICENSE is the GPL 3 as Debian ships it, byte for byte" \
    cmp -s "$source_license" /usr/share/common-licenses/GPL-3
fi
changelog="$root/usr/share/doc/orvallo/changelog.gz"
if [ -f "$changelog" ]; then
  check "the changelog's newest entry is version $version" \
    grep -q "^orvallo ($version) " <<<"$(gzip -dc "$changelog")"
fi

# --- Debian's own judgement -------------------------------------------------------------------
if command -v lintian >/dev/null; then
  # Warnings and notes are shown; an error fails the check.
  findings="$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)"
  [ -z "$findings" ] || printf '%s\n' "$findings" | sed 's/^/   lintian: /'
  errors="$(grep '^E: ' <<<"$findings" || true)"
  check "lintian finds no error${errors:+: $errors}" test -z "$errors"
else
  echo "skipped: lintian is not installed, Debian's checks of the package are not run"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $(basename "$deb") is complete"
