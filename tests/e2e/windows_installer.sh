#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine on a private X display,
# in a fresh Wine prefix of its own: a silent install (the same folder as the
# portable .zip beside the installer) over an earlier install for the user
# alone, which it removes first, the Start-menu entry's working folder,
# kelvarro.exe's icon and version, both programs' manifests, the installed
# kelvarro-batch.exe on the samples, the installed kelvarro.exe (splash with
# "Hide this at next startup" ticked and read back from the registry, Load
# Sample/Example Files, Start Saving, the copies byte for byte), a second
# start from the Start menu without the splash and a long run into the
# user's Documents folder shot while under way; an update and the
# uninstaller, each stopped by a kelvarro-batch run under way, an install
# into a folder of the user's choice that an update keeps, then a silent
# uninstall that leaves nothing of the program behind but the user's own
# setting.
# Usage: windows_installer.sh INSTALLER ARTIFACT-DIR
# Exit 77: tools missing, skipped.
set -euo pipefail

installer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
artifacts=$2
mkdir -p "$artifacts"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in "$wine" wrestool icotool unzip; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
done

. "$(dirname "$0")/x-session.sh"
e2e_run_in_x "$0" "$@"

scratch=$(mktemp -d)
program_pid= program_is_child=
finish() {
    status=$?
    # The Wine server and every Windows process of this prefix go with it.
    [ -d "$scratch/prefix" ] && WINEPREFIX=$scratch/prefix "$wineserver" -k 2>/dev/null || true
    [ -n "$program_is_child" ] && wait "$program_pid" 2>/dev/null || true
    if [ "$status" -ne 0 ] && [ -s "$scratch/wine.stderr" ]; then
        echo "--- Wine's standard error:" >&2
        cat "$scratch/wine.stderr" >&2
    fi
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
trap 'exit 143' TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

# A home of its own: Wine links the prefix's shell folders to the home's,
# and its menu builder (off here) would write desktop entries into it. Wine
# hands web pages (the home page, at about one start in a hundred) to the
# host's xdg-open: a stand-in that only writes down what it was asked.
mkdir -p "$scratch/home" "$scratch/work" "$scratch/batch" "$scratch/fakebin"
printf '#!/bin/sh\necho "$*" >>"%s/opened.log"\n' "$scratch" >"$scratch/fakebin/xdg-open"
chmod +x "$scratch/fakebin/xdg-open"
export PATH="$scratch/fakebin:$PATH"
export HOME=$scratch/home WINEPREFIX=$scratch/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
run_wine() { "$wine" "$@" 2>>"$scratch/wine.stderr"; }
settle() { "$wineserver" -w; } # every process ended, the registry written out

run_wine wineboot --init >/dev/null
# A fresh prefix has no Arial; Windows' metric twin keeps the layout true.
run_wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ \
    /d 'Liberation Sans' /f >/dev/null
settle
drive_c=$WINEPREFIX/drive_c
inventory() { # every file and folder of drive C:, every registry key
    {
        (cd "$drive_c" && find .)
        sed -n 's/^\[\(.*\)\] [0-9]*$/\1/p' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"
    } | sort
}
unix_path() { local p=${1//\\//}; echo "$drive_c/${p#C:/}"; }
windows_folder() { run_wine cmd /c "echo %$1%" | tr -d '\r'; }
user_install=$(unix_path "$(windows_folder LOCALAPPDATA)")/Programs/Kelvarro
# The user's programs folder and uninstall key, which Windows has and a fresh
# prefix has not.
mkdir -p "${user_install%/*}"
run_wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /f >/dev/null
mkdir -p "$drive_c/Tools"
settle
inventory >"$scratch/before"

# An earlier install for this user alone, as a user without administrator
# rights has it (the user's programs folder, HKCU, the user's Start menu),
# which the install for all users below removes first. Wine's user is always
# an administrator: the machine's install is moved there.
run_wine "$installer" /S "/D=$(windows_folder LOCALAPPDATA)\\Programs\\Kelvarro"
settle
for key in 'Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvarro' 'Software\Quintrel'; do
    run_wine reg copy "HKLM\\$key" "HKCU\\$key" /s /f >/dev/null
    run_wine reg delete "HKLM\\$key" /f >/dev/null
done
menu=Microsoft/Windows/Start\ Menu/Programs
mv "$drive_c/ProgramData/$menu/Kelvarro" "$(unix_path "$(windows_folder APPDATA)")/$menu/"
settle
[ -f "$user_install/Uninstall.exe" ] || fail "no install for the user alone to replace"

run_wine "$installer" /S
settle
[ ! -e "$user_install" ] && [ ! -e "$(unix_path "$(windows_folder APPDATA)")/$menu/Kelvarro" ] &&
    ! run_wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvarro' >/dev/null ||
    fail "the install for the user alone was not removed first"
program_dir='C:\Program Files\Kelvarro'
installed=$drive_c/Program\ Files/Kelvarro
for file in kelvarro.exe kelvarro-batch.exe Uninstall.exe HAND-M.CUR x/o.cjs Splash/splash.png \
    Samples/sample.txt Samples/filelist.txt Qt6Core.dll platforms/qwindows.dll; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
# The portable .zip beside the installer holds the same folder, byte for byte.
mkdir -p "$scratch/zip"
(cd "$scratch/zip" && unzip -q "${installer%.exe}.zip")
diff -r -x Uninstall.exe "$scratch/zip/$(basename "${installer%.exe}")" "$installed" >&2 ||
    fail "the .zip and the installed folder differ"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvarro/Kelvarro.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry"
# The entry starts the program in the user's Documents folder, where the
# first run's bare names may be written: not in Program Files. (The working
# folder as a shell link stores it, after its ID list and link information.)
start_in=$(python3 - "$shortcut" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # an ID list of the target
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 0x02:  # link information
    at += struct.unpack_from("<I", data, at)[0]
wide = 2 if flags & 0x80 else 1
for bit in (0x04, 0x08, 0x10):  # description, relative path, working folder
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        text = data[at + 2:at + 2 + count * wide]
        at += 2 + count * wide
        if bit == 0x10:
            print(text.decode("utf-16-le" if wide == 2 else "cp1252").rstrip("\0"))
PY
)
[ "$start_in" = '%USERPROFILE%\Documents' ] ||
    fail "the Start-menu entry starts in '$start_in', not the user's Documents folder"
registry_value() { # key value: the value's data, or nothing
    run_wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvarro'
version=$(basename "$installer" | sed -n 's/^Kelvarro-\(.*\)-win64\.exe$/\1/p')
[ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] ||
    fail "Add/Remove Programs shows version '$(registry_value "$uninstall_key" DisplayVersion)', not $version"
[ "$(registry_value "$uninstall_key" DisplayIcon)" = "$program_dir\\kelvarro.exe" ] ||
    fail "Add/Remove Programs shows no icon from kelvarro.exe"

# kelvarro.exe carries the icon, all its images, and the version.
mkdir -p "$scratch/icon/exe" "$scratch/icon/ico"
wrestool -x -t14 "$installed/kelvarro.exe" -o "$scratch/icon/exe.ico" || fail "kelvarro.exe has no icon"
icotool -x -o "$scratch/icon/exe" "$scratch/icon/exe.ico"
icotool -x -o "$scratch/icon/ico" "$installed/kelvarro.ico"
images() { (cd "$1" && md5sum -- * | cut -c1-32); }
[ "$(images "$scratch/icon/exe")" = "$(images "$scratch/icon/ico")" ] &&
    [ "$(images "$scratch/icon/ico" | wc -l)" -eq 4 ] ||
    fail "kelvarro.exe's icon is not kelvarro.ico's four images"
resource_version=$(wrestool -x --raw -t16 "$installed/kelvarro.exe" | iconv -f UTF-16LE -t UTF-8 -c |
    tr -c '[:print:]' '\n' | grep -A1 -x ProductVersion | tail -n1)
[ "$resource_version" = "$version" ] || fail "kelvarro.exe's version resource says '$resource_version'"
# Both programs' manifests: paths past 260 characters, the window scaled
# per monitor, the ANSI code page left the system's.
for program in kelvarro kelvarro-batch; do
    manifest=$(wrestool -x --raw -t24 -n1 "$installed/$program.exe" | tr -d '\n')
    grep -q '<longPathAware[^>]*>true</longPathAware>' <<<"$manifest" &&
        ! grep -q '<activeCodePage' <<<"$manifest" || fail "$program.exe's manifest: '$manifest'"
done
grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' <<<"$(wrestool -x --raw -t24 -n1 "$installed/kelvarro.exe")" ||
    fail "kelvarro.exe is not aware of each monitor's resolution"

# The installed kelvarro-batch.exe makes three true copies of the sample.
out=$(cd "$scratch/batch" && run_wine "$program_dir\\kelvarro-batch.exe" \
    "$program_dir\\Samples\\sample.txt" "$program_dir\\Samples\\filelist.txt" | tr -d '\r')
[ "$out" = "Done. 3 copied, 0 failed." ] || fail "kelvarro-batch.exe said: $out"
check_copies() { # folder: every name of the sample list holds the sample
    local name names=0
    while IFS= read -r name || [ -n "$name" ]; do
        name=${name%$'\r'}
        [ -n "${name// /}" ] || continue
        names=$((names + 1))
        cmp -s "$installed/Samples/sample.txt" "$1/$name" || fail "$1/$name is not the sample"
    done <"$installed/Samples/filelist.txt"
    [ "$names" -eq 3 ] && [ "$(find "$1" -type f | wc -l)" -eq 3 ] ||
        fail "$(find "$1" -type f | wc -l) files in $1, expected 3"
}
check_copies "$scratch/batch"

. "$(dirname "$0")/x-windows.sh"
start_program() {
    cd "$scratch/work"
    run_wine "$program_dir\\kelvarro.exe" &
    program_pid=$! program_is_child=1
}
# As a user starts it, by the Start-menu entry, which Wine's `start` opens
# and leaves: the program is found as the kelvarro.exe running in FOLDER.
start_from_menu() { # folder
    local folder process
    folder=$(realpath "$1")
    run_wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Kelvarro\Kelvarro.lnk'
    program_pid= program_is_child=
    for _ in $(seq 1 100); do
        for process in $(pgrep -f 'Program Files.Kelvarro.kelvarro\.exe'); do
            [ "$(readlink "/proc/$process/cwd")" = "$folder" ] && program_pid=$process
        done
        [ -n "$program_pid" ] && return
        sleep 0.1
    done
    fail "the Start-menu entry started no kelvarro.exe in $folder"
}
stop_program() { # Alt+F4 on the main window, as a user closes it
    timeout 10 xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers alt+F4
    await 100 eval '! kill -0 "$program_pid" 2>/dev/null' || fail "kelvarro.exe did not close on Alt+F4"
    if [ -n "$program_is_child" ]; then
        wait "$program_pid" || fail "kelvarro.exe ended with status $?"
    fi
    program_pid=
}
settings_key='HKCU\Software\VB and VBA Program Settings\Quintrel\Kelvarro'
picture_size=$(identify -format '%w %h' "$installed/Splash/splash.png")
read -r picture_width picture_height <<<"$picture_size"
splash_size="${picture_width}x$((picture_height + 20))"
main_size=536x192

# First start: the splash. Ticking its box stores ShowAgain at once.
start_program
splash=$(wait_for_window "$splash_size" 300) || fail "no $splash_size splash at the first start"
sleep 0.2 # let it paint and take input
timeout 10 xdotool mousemove --sync --window "$splash" 40 $((picture_height + 7)) click 1
await 20 eval '[ "$(registry_value "$settings_key" ShowAgain)" = 1 ]' || true
shown=$(run_wine reg query "$settings_key" /v ShowAgain 2>&1 | tr -d '\r')
grep -Eq '^ *ShowAgain +REG_SZ +1$' <<<"$shown" || fail "ticking stored: $shown"
visible_window "$splash_size" >/dev/null && import -window "$splash" "$artifacts/splash.png"

main=$(wait_for_window "$main_size" 300) || fail "no main window after the splash"
visible_window "$splash_size" >/dev/null && fail "the splash stayed on screen"
sleep 0.3
import -window "$main" "$artifacts/main-window.png"

click_at 400 21 # Load Sample/Example Files
box=$(wait_for_box) || fail "no question after Load Sample/Example Files"
timeout 10 xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Tab Return # No: the shell is not asked to open anything
wait_until_gone "$box" || fail "the question did not close"
click_at 268 171 # Start Saving
box=$(wait_for_box) || fail "no message after Start Saving"
import -window "$box" "$artifacts/done-box.png"
close_box "$box"
import -window "$main" "$artifacts/main-window-after-run.png"
check_copies "$scratch/work"
stop_program

# Second start, from the Start menu: straight to the main window, and a long
# run into the user's Documents folder: the installed sample list gives way
# to 600 names (the uninstaller removes the file whatever it holds). The
# window is shot while the run is under way; the task bar button is told how
# far it is (ITaskbarList3).
long_names=600
seq -f 'long-copy-%03g.txt' 0 $((long_names - 1)) >"$installed/Samples/filelist.txt"
documents=$(unix_path "$(windows_folder USERPROFILE)")/Documents/
start_from_menu "$documents"
main=
for _ in $(seq 1 300); do
    visible_window "$splash_size" >/dev/null && fail "the splash showed again after ticking"
    main=$(visible_window "$main_size") && break
    sleep 0.1
done
[ -n "$main" ] || fail "no main window at the second start"
click_at 400 21 # Load Sample/Example Files
box=$(wait_for_box) || fail "no question after Load Sample/Example Files"
timeout 10 xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Tab Return # No
wait_until_gone "$box" || fail "the question did not close"
click_at 268 171 # Start Saving
# Under way once its first copies are there.
await 150 eval '[ -n "$(find "$documents" -name "long-copy-*" -print -quit)" ]' || fail "the long run from the Start menu made no copy in the Documents folder"
import -window "$main" "$artifacts/run-in-progress.png"
box=$(wait_for_run_end_box) || fail "the long run did not end with Done."
import -window "$box" "$artifacts/long-run-done-box.png"
close_box "$box"
[ "$(find "$documents" -name 'long-copy-*' | wc -l)" -eq "$long_names" ] ||
    fail "the long run made $(find "$documents" -name 'long-copy-*' | wc -l) copies, not $long_names"
for copy in "$documents"long-copy-*; do
    cmp -s "$installed/Samples/sample.txt" "$copy" || fail "$copy is not the sample"
done
stop_program

# Installed into a folder of the user's choice (/D), an update without /D
# goes there again, not into Program Files. (C:\Tools is the user's: it
# stays after the uninstall.)
tools_dir='C:\Tools\Kelvarro'
tools=$drive_c/Tools/Kelvarro
run_wine "$installer" /S "/D=$tools_dir"
settle
[ -f "$tools/kelvarro.exe" ] && [ ! -e "$installed" ] || fail "not moved to $tools_dir by /D"
run_wine "$installer" /S
settle
[ -f "$tools/kelvarro.exe" ] && [ ! -e "$installed" ] ||
    fail "an update without /D left $tools_dir"
[ "$(registry_value "$uninstall_key" UninstallString)" = "\"$tools_dir\\Uninstall.exe\"" ] ||
    fail "Add/Remove Programs names $(registry_value "$uninstall_key" UninstallString)"

# A kelvarro-batch run under way: neither an update nor the uninstaller
# touches a file of the install; each stops with status 2. (The uninstaller
# in place, _?= last, tells how it ended; started plainly, it hands over to
# a copy of itself and ends at once.)
manifest() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }
manifest "$tools" >"$scratch/installed"
seq -f 'busy-%05g.txt' 0 19999 >"$scratch/batch/busy.txt"
(cd "$scratch/batch" && exec "$wine" "$tools_dir\\kelvarro-batch.exe" --quiet \
    "$tools_dir\\Samples\\sample.txt" busy.txt >/dev/null 2>>"$scratch/wine.stderr") &
batch_pid=$!
await 150 eval '[ -n "$(find "$scratch/batch" -name "busy-*" -print -quit)" ]' || fail "the busy run made no copy"
status=0
run_wine "$installer" /S || status=$?
[ "$status" -eq 2 ] || fail "an update over a running kelvarro-batch ended with $status, not 2"
status=0
run_wine "$tools/Uninstall.exe" /S "_?=$tools_dir" || status=$?
[ "$status" -eq 2 ] || fail "uninstalling under a running kelvarro-batch ended with $status, not 2"
manifest "$tools" | cmp -s - "$scratch/installed" ||
    fail "the install changed under a running kelvarro-batch"
[ -n "$(registry_value "$uninstall_key" UninstallString)" ] ||
    fail "the Add/Remove Programs entry went under a running kelvarro-batch"
kill "$batch_pid"
wait "$batch_pid" || true
settle

run_wine "$tools/Uninstall.exe" /S
settle
# The uninstaller runs from a copy in a folder of its own in Temp, both of
# which it leaves for Windows to delete at the next restart: restart, as
# Wine does it.
run_wine wineboot --restart
settle
inventory >"$scratch/after"
# Allowed to stay: what the program itself wrote, the user's setting, as on
# Windows.
left=$(comm -13 "$scratch/before" "$scratch/after" |
    grep -v -e '^Software\\\\VB and VBA Program Settings' || true)
[ -z "$left" ] || fail "left behind after uninstalling: $left"
if grep -rqil -e kelvarro -e quintrel "$WINEPREFIX/system.reg" "$drive_c"; then
    fail "Kelvarro is still named in: $(grep -ril -e kelvarro -e quintrel "$WINEPREFIX/system.reg" "$drive_c")"
fi
echo "PASS: installed, 3 + 3 true copies, a long run, ShowAgain read back, uninstalled; screenshots in $artifacts"
