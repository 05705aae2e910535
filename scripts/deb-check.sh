#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get and checks the installed calculator.
#   scripts/deb-check.sh [--keep] [BUILD-DIR]     (default build-pkg)
# Needs root or sudo for apt-get. Without --keep the package is removed again afterwards (unless
# it was installed before). On a fresh Debian 12 system (a container) this also shows that the
# package's dependencies are complete.
set -uo pipefail
cd "$(dirname "$0")/.."
keep=0
if [ "${1:-}" = "--keep" ]; then keep=1; shift; fi
build=${1:-build-pkg}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

deb=$(scripts/build-deb.sh "$build") || exit 1
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Depends Installed-Size

was_installed=0
dpkg-query -W -f='${Status}' quillmox 2>/dev/null | grep -q "install ok installed" && was_installed=1
$SUDO apt-get install -y -qq "./$deb" >/dev/null || { echo "apt-get install failed" >&2; exit 1; }

status=0
got=$(quillmox-cli -e "2+3*4" 2>&1)
if [ "$got" = "14" ]; then echo "installed quillmox-cli -e \"2+3*4\": 14"; else
  echo "installed quillmox-cli -e \"2+3*4\" printed '$got', expected 14" >&2
  status=1
fi
for f in /usr/bin/quillmox /usr/share/applications/quillmox.desktop /usr/share/metainfo/org.example.quillmox.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/quillmox.svg /usr/share/mime/packages/quillmox.xml \
  /usr/share/man/man1/quillmox-cli.1.gz; do
  [ -e "$f" ] || { echo "missing $f" >&2; status=1; }
done
# The system's MIME database knows program files once the package's triggers ran.
grep -q '^text/x-quillmox-program:\*\.prg$' /usr/share/mime/globs 2>/dev/null || { echo "*.prg is not in the MIME database" >&2; status=1; }

if [ $keep -eq 0 ] && [ $was_installed -eq 0 ]; then
  $SUDO apt-get remove -y -qq quillmox >/dev/null
fi
[ $status -eq 0 ] && echo "deb check passed"
exit $status
