#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what landed there:
#   scripts/install-check.sh [BUILD-DIR [PREFIX]]     (defaults: build, BUILD-DIR/install-check)
# The programs in bin/, the desktop entry, the icon, the metainfo (validated with appstreamcli when
# it is there), the MIME package and the manual page; then the installed quillmox-cli computes.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
prefix=$(realpath -m "${2:-$build/install-check}")

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed" >&2; exit 1; }

failures=0
fail() { echo "install check: $*" >&2; failures=$((failures + 1)); }

expected=(
  bin/quillmox-cli
  share/applications/quillmox.desktop
  share/icons/hicolor/scalable/apps/quillmox.svg
  share/metainfo/org.example.quillmox.metainfo.xml
  share/mime/packages/quillmox.xml
)
grep -q '^QUILLMOX_GUI:BOOL=ON' "$build/CMakeCache.txt" && expected+=(bin/quillmox)
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
ls "$prefix"/share/man/man1/quillmox-cli.1* >/dev/null 2>&1 || fail "missing share/man/man1/quillmox-cli.1"
[ -x "$prefix/bin/quillmox-cli" ] || fail "bin/quillmox-cli is not executable"

desktop=$prefix/share/applications/quillmox.desktop
grep -q '^Categories=Utility;Calculator;$' "$desktop" || fail "desktop entry lacks Categories=Utility;Calculator;"
grep -q '^Exec=quillmox %f$' "$desktop" || fail "desktop entry lacks Exec=quillmox %f"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.example.quillmox.metainfo.xml" >/dev/null ||
    fail "appstreamcli refuses the metainfo"
fi
if command -v update-mime-database >/dev/null; then
  # Build a private MIME database from the installed package and ask it about a .prg file.
  mime=$(mktemp -d)
  mkdir -p "$mime/packages" && cp "$prefix/share/mime/packages/quillmox.xml" "$mime/packages/"
  update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database refuses the MIME package"
  grep -q '^text/x-quillmox-program:\*\.prg$' "$mime/globs" 2>/dev/null || fail "*.prg is not mapped to the program type"
  rm -rf "$mime"
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/quillmox.svg" || fail "the icon is not well-formed XML"
fi

got=$(env -i PATH=/usr/bin:/bin "$prefix/bin/quillmox-cli" -e "2+3*4" 2>&1)
[ "$got" = "14" ] || fail "installed quillmox-cli -e \"2+3*4\" printed '$got', expected 14"

if [ "$failures" -eq 0 ]; then
  echo "install check: $(find "$prefix" -type f | wc -l) files in $prefix, $(du -sk "$prefix" | cut -f1) KiB"
fi
[ "$failures" -eq 0 ]
