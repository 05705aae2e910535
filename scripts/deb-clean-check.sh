#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 system and checks the installed calculator.
#   scripts/deb-clean-check.sh [ROOT-DIR]      (default build-clean-root)
# The clean system is a minimal Debian 12 (bookworm) tree made with debootstrap in ROOT-DIR, so
# no container engine is needed; it has none of the build's packages, which shows that the
# package's dependencies are complete. The package is built first (scripts/build-deb.sh),
# copied into the tree and installed there with `apt-get install ./quillmox_*.deb`; then
# `quillmox-cli -e "2+3*4"` must print 14 and the window program must find all its libraries.
# Needs root (chroot, mounts) and the network path to the Debian mirror; the tree is kept between
# runs (a second run skips debootstrap) and removed with `rm -rf ROOT-DIR` after unmounting.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(realpath -m "${1:-build-clean-root}")
build=build-pkg
mirror=${QUILLMOX_MIRROR:-http://deb.debian.org/debian}
export DEBIAN_FRONTEND=noninteractive

[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null || exit 1

deb=$(scripts/build-deb.sh "$build") || exit 1
echo "package: $deb ($(stat -c %s "$deb") bytes)"

if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "making a clean Debian 12 tree in $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$build/clean-debootstrap.log" 2>&1 ||
    { echo "debootstrap failed, see $build/clean-debootstrap.log" >&2; exit 1; }
fi

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null; done
}
trap cleanup EXIT
for fs in proc sys dev; do
  mount --bind "/$fs" "$root/$fs" && mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

# A tree kept from an earlier run goes back to its clean state: the package and everything it pulled in.
in_root apt-get purge -y -qq quillmox >/dev/null 2>&1 && in_root apt-get autoremove --purge -y -qq >/dev/null 2>&1
before=$(in_root dpkg-query -W -f='.\n' | wc -l)
in_root apt-get update -qq >/dev/null || { echo "apt-get update failed in the clean tree" >&2; exit 1; }
in_root apt-get install -y -qq "./tmp/$(basename "$deb")" >"$build/clean-install.log" 2>&1 ||
  { echo "apt-get install failed in the clean tree, see $build/clean-install.log" >&2; exit 1; }
after=$(in_root dpkg-query -W -f='.\n' | wc -l)
echo "packages in the clean tree: $before before, $after after installing quillmox"

status=0
got=$(in_root quillmox-cli -e "2+3*4" 2>&1)
if [ "$got" = "14" ]; then echo "clean system: quillmox-cli -e \"2+3*4\" printed 14"; else
  echo "clean system: quillmox-cli -e \"2+3*4\" printed '$got', expected 14" >&2
  status=1
fi
missing=$(in_root ldd /usr/bin/quillmox /usr/bin/quillmox-cli | grep 'not found')
if [ -n "$missing" ]; then echo "libraries missing on the clean system:" >&2; echo "$missing" >&2; status=1; fi
# The window itself, started offscreen: it must load its Qt plugins and stay up until stopped.
if in_root /usr/bin/timeout 3 /usr/bin/env QT_QPA_PLATFORM=offscreen HOME=/tmp /usr/bin/quillmox >"$build/clean-window.log" 2>&1; [ $? -ne 124 ]; then
  echo "the window program did not stay up on the clean system, see $build/clean-window.log" >&2
  status=1
else
  echo "clean system: quillmox started offscreen and ran until stopped"
fi
grep -q '^text/x-quillmox-program:\*\.prg$' "$root/usr/share/mime/globs" 2>/dev/null ||
  { echo "*.prg is not in the clean system's MIME database" >&2; status=1; }

[ $status -eq 0 ] && echo "clean-system deb check passed"
exit $status
