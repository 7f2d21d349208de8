#!/usr/bin/env bash
# packages.sh CPACK WINDOWS_BUILD OUT VERSION PYTHON
#
# Packs the game's Windows build (WINDOWS_BUILD) into OUT as the target
# windows-packages does, then checks what a Windows player gets:
# - the .zip holds exactly the game, its readme and licences, in one folder;
# - the installer, run silently under Wine, puts the same files into
#   Program Files with an uninstaller and a Start-menu entry, whose shortcut
#   starts the game (its window appears);
# - the uninstaller, run silently, leaves no program folder, no Start-menu
#   entry and no uninstall entry behind.
set -euo pipefail
cpack=$1 build=$2 out=$3 version=$4 python=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine.sh"
. "$here/../xserver.sh"
log=$(mktemp)
trap 'wine_stop; xserver_cleanup; rm -f "$log"' EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$log" ] && { echo "--- log"; tr -d '\r' <"$log" | tail -n 30; }
  exit 1
}

rm -rf "$out"
"$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$log" 2>&1 || fail "cpack failed"
name=petlyanka-$version-win64
zip=$out/$name.zip setup=$out/$name-setup.exe
[ -f "$zip" ] || fail "no $zip"
[ -f "$setup" ] || fail "no $setup"
echo "packed: $(du -k "$zip" | cut -f 1) KB .zip, $(du -k "$setup" | cut -f 1) KB installer"

# The files every package holds, under its folder.
files=(petlyanka.exe README.txt LICENSE.txt licenses/GPL-3.txt licenses/LGPL-3.txt
       licenses/mingw-w64-copyright.txt licenses/qt6-base-copyright.txt)
"$python" - "$zip" "$name" "$version" "${files[@]}" <<'EOF' || fail "the .zip is not as it should be"
import sys, zipfile
path, top, version, *files = sys.argv[1:]
with zipfile.ZipFile(path) as z:
    names = sorted(n for n in z.namelist() if not n.endswith("/"))
    want = sorted(f"{top}/{f}" for f in files)
    if names != want:
        sys.exit(f"the .zip holds {names}, not {want}")
    readme = z.read(f"{top}/README.txt").decode("utf-8-sig")
    licence = z.read(f"{top}/LICENSE.txt").decode("utf-8")
    game = z.read(f"{top}/petlyanka.exe")
for text in (f"Петлянка {version} для Windows", f"Petlyanka {version} for Windows",
             "apt-get source qt6-base=", "https://snapshot.debian.org/package/qt6-base/"):
    if text not in readme:
        sys.exit(f"README.txt does not say {text!r}")
if not licence.startswith("MIT License") or "GNU Lesser General Public License version 3" not in licence:
    sys.exit("LICENSE.txt is not the MIT licence with Qt's notice")
if game[:2] != b"MZ":
    sys.exit("petlyanka.exe in the .zip is no Windows program")
print(f"the .zip holds {len(names)} files in {top}/")
EOF

xserver_start
wine_start
program_files="$WINEPREFIX/drive_c/Program Files/Petlyanka"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Петлянка"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Petlyanka'
# What a failed run may have left in the prefix.
rm -rf "$program_files" "$menu"

"$WINE" "$setup" /S </dev/null >"$log" 2>&1 || fail "the installer failed"
for file in "${files[@]}" Uninstall.exe; do
  [ -f "$program_files/$file" ] || fail "the installer put no $file into Program Files\\Petlyanka"
done
[ -f "$menu/Петлянка.lnk" ] || fail "no Start-menu entry Петлянка"
"$WINE" reg query "$uninstall_key" </dev/null >"$log" 2>&1 || fail "no uninstall entry"
echo "installed into Program Files\\Petlyanka, with a Start-menu entry"

# The Start-menu entry starts the game; Alt+F4 closes it.
"$WINE" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Петлянка\Петлянка.lnk' \
  </dev/null >"$log" 2>&1 || fail "the Start-menu entry did not start"
wid=$(xserver_wait_window 'Петлянка' 30)
[ -n "$wid" ] || fail "the installed game's window never appeared"
echo "the Start-menu entry started the installed game"
xdotool windowfocus "$wid"
sleep 0.2
xdotool key alt+F4
deadline=$((SECONDS + 10))
while [ -n "$(xdotool search --onlyvisible --name 'Петлянка' 2>/dev/null)" ]; do
  ((SECONDS < deadline)) || fail "the installed game did not close"
  sleep 0.1
done

# The uninstaller copies itself elsewhere and removes the folder from there,
# after the first process has ended.
"$WINE" "C:\\Program Files\\Petlyanka\\Uninstall.exe" /S </dev/null >"$log" 2>&1 || fail "the uninstaller failed"
deadline=$((SECONDS + 30))
while [ -e "$program_files" ] || [ -e "$menu" ]; do
  ((SECONDS < deadline)) || fail "30 s after uninstalling, left: $(find "$program_files" "$menu" 2>/dev/null)"
  sleep 0.2
done
! "$WINE" reg query "$uninstall_key" </dev/null >"$log" 2>&1 || fail "the uninstall entry is still there"
echo "uninstalled: no program folder, no Start-menu entry, no uninstall entry"
echo "PASS"
