#!/usr/bin/env bash
# Builds the two Debian packages, kelvarro-batch (QtCore alone) and kelvarro
# (the window, which depends on it), checks both with lintian, installs them
# with dpkg into a scratch root whose package database is this machine's,
# kelvarro-batch alone first, and uses the programs from there as an
# installed user would: kelvarro-batch on its own and on the samples, and
# the window through its link in /usr/bin.
# Also checks the desktop files with their validators, that `cmake
# --install` into another prefix lays out the same files, that the packaged
# program is a release build (its splash waits its full time) and that a
# development build refuses to install.
# Usage: package.sh BUILD-DIR APP-ID ARTIFACT-DIR
set -euo pipefail

build=$(cd "$1" && pwd)
app_id=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

step "cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
one_deb() { # the one package file of that name
    local found=("$scratch"/pkg/"$1"_*.deb)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "expected one $1_*.deb, found: ${found[*]}"
    echo "${found[0]}"
}
deb=$(one_deb kelvarro)
batch_deb=$(one_deb kelvarro-batch)
for package in "$deb" "$batch_deb"; do
    cp "$package" "$artifacts/"
    dpkg-deb --info "$package" >"$artifacts/$(dpkg-deb --field "$package" Package)-info.txt"
done

step "run-time dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
batch_depends=$(dpkg-deb --field "$batch_deb" Depends)
echo "kelvarro Depends: $depends"
echo "kelvarro-batch Depends: $batch_depends"
has() { [[ ",$1," =~ [,\ ]$2[\ ,] ]]; }
for needed in libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation2; do
    has "$depends" "$needed" || fail "kelvarro's Depends lacks $needed"
done
[[ ",$depends," == *[,\ ]"kelvarro-batch (= $(dpkg-deb --field "$batch_deb" Version))"[\ ,]* ]] ||
    fail "kelvarro does not depend on this very kelvarro-batch"
has "$batch_depends" libqt6core6 || fail "kelvarro-batch's Depends lacks libqt6core6"
for gui in libqt6gui6 libqt6widgets6 libqt6dbus6 libxcb1 fonts-liberation2; do
    ! has "$batch_depends" "$gui" || fail "kelvarro-batch depends on $gui, which a server need not have"
done
# Every other package they name is one this machine has, which ran the tests.
IFS=',' read -ra clauses <<<"$depends,$batch_depends"
for clause in "${clauses[@]}"; do
    name=$(echo "$clause" | sed 's/^ *//; s/[ (].*//')
    [ "$name" = kelvarro-batch ] && continue
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
        fail "Depends names $name, which is not an installed Debian package here"
done

step "lintian"
lintian_options=()
[ "$(id -u)" -ne 0 ] || lintian_options=(--allow-root)
lint=$(lintian "${lintian_options[@]}" "$deb" "$batch_deb" 2>&1) || fail "lintian failed: $lint"
[ -z "$lint" ] || fail "lintian: $lint"

step "install with dpkg into a scratch root"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status" # what the scratch root has
install_deb() { dpkg --root="$root" --force-not-root -i "$1" >"$scratch/dpkg.log" 2>&1; }
if install_deb "$deb"; then
    fail "kelvarro installed without kelvarro-batch"
fi
grep -q "depends on kelvarro-batch" "$scratch/dpkg.log" || fail "dpkg: $(cat "$scratch/dpkg.log")"
install_deb "$batch_deb" || fail "dpkg could not install kelvarro-batch: $(cat "$scratch/dpkg.log")"
usr=$root/usr
printf 'source\n' >"$scratch/source"
printf 'one\0two\0' | (cd "$scratch" && "$usr/bin/kelvarro-batch" -q -0 source -) ||
    fail "kelvarro-batch alone could not copy"
[ "$(cat "$scratch/one" "$scratch/two")" = "$(printf 'source\nsource')" ] ||
    fail "kelvarro-batch alone made no true copies"
[ -f "$usr/share/bash-completion/completions/kelvarro-batch" ] || fail "no bash completion"
install_deb "$deb" || fail "dpkg could not install kelvarro: $(cat "$scratch/dpkg.log")"
programs=$usr/lib/kelvarro
for program in kelvarro kelvarro-batch; do
    [ -x "$programs/$program" ] || fail "$programs/$program missing or not executable"
    [ -L "$usr/bin/$program" ] || fail "/usr/bin/$program is not a link"
    [ "$(readlink -f "$usr/bin/$program")" = "$(readlink -f "$programs/$program")" ] ||
        fail "/usr/bin/$program points to $(readlink "$usr/bin/$program")"
done
# The window looks for its companions in the folder of its real file.
folder=$(dirname "$(readlink -f "$usr/bin/kelvarro")")
for companion in Samples/sample.txt Samples/filelist.txt Splash/splash.png x/o.cjs \
    HAND-M.CUR kelvarro.ico; do
    [ -f "$folder/$companion" ] && [ -s "$folder/$companion" ] ||
        fail "companion $companion is not in the program folder $folder"
done
cmp -s "$folder/x/o.cjs" "$here/../../assets/skin/o.cjs" || fail "x/o.cjs is not our skin"

step "desktop entry, metainfo, icons, manual pages"
desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
exec_name=$(sed -n 's/^Exec=.*exec \([^ "]*\)"$/\1/p' "$desktop") # the program the command ends in
[ -L "$usr/bin/$exec_name" ] || fail "Exec=$exec_name is not in /usr/bin"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
for size in 16 24 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
        fail "no ${size}x${size} icon at $icon"
done
for page in kelvarro kelvarro-batch; do
    man_page=$usr/share/man/man1/$page.1.gz
    [ -f "$man_page" ] || fail "no manual page $page(1)"
    lint=$(zcat "$man_page" | mandoc -T lint -W warning 2>&1) || fail "mandoc: $lint"
done
grep -qF 'dry\-run' <(zcat "$usr/share/man/man1/kelvarro-batch.1.gz") ||
    fail "the kelvarro-batch manual page does not describe --dry-run"

step "kelvarro-batch from the package"
version=$("$usr/bin/kelvarro-batch" --version)
[ "$version" = "kelvarro-batch $(dpkg-deb --field "$batch_deb" Version)" ] ||
    fail "--version says '$version'"
mkdir "$scratch/work"
(cd "$scratch/work" && "$usr/bin/kelvarro-batch" \
    "$folder/Samples/sample.txt" "$folder/Samples/filelist.txt") >"$scratch/batch.out" ||
    fail "the batch run on the samples failed: $(cat "$scratch/batch.out")"
names=0
while IFS= read -r name || [ -n "$name" ]; do
    name=${name%$'\r'}
    name=$(echo "$name" | sed 's/^ *//; s/ *$//')
    [ -n "$name" ] || continue
    names=$((names + 1))
    cmp -s "$folder/Samples/sample.txt" "$scratch/work/$name" || fail "no true copy named $name"
done <"$folder/Samples/filelist.txt"
[ "$names" -ge 2 ] || fail "the sample list names only $names files"
grep -qx "Done. $names copied, 0 failed." "$scratch/batch.out" ||
    fail "summary: $(cat "$scratch/batch.out")"

step "cmake --install into another prefix"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
(cd "$root/usr" && find . ! -type d | sort) >"$scratch/deb-files"
(cd "$scratch/prefix" && find . ! -type d | sort) >"$scratch/prefix-files"
diff -u "$scratch/deb-files" "$scratch/prefix-files" || fail "the package and the prefix differ"
"$scratch/prefix/bin/kelvarro-batch" --dry-run "$scratch/prefix/lib/kelvarro/Samples/sample.txt" \
    "$scratch/prefix/lib/kelvarro/Samples/filelist.txt" >/dev/null 2>&1 ||
    fail "kelvarro-batch from the prefix cannot run"

step "the window from the package, started through /usr/bin/kelvarro"
KELVARRO_DESKTOP_FILE=$desktop "$here/../e2e/main_window.sh" "$programs" \
    "$artifacts/window" "$usr/bin/kelvarro"

step "the splash from the package waits its full time: a release build"
"$here/../e2e/splash.sh" "$programs" "$artifacts/splash" OFF

step "a development build refuses to install"
cmake -S "$here/../.." -B "$scratch/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
if cmake --install "$scratch/debug" --prefix "$scratch/debug-prefix" >"$scratch/debug.log" 2>&1; then
    fail "a Debug build installed"
fi
grep -q "development run" "$scratch/debug.log" || fail "no reason given: $(cat "$scratch/debug.log")"
[ ! -e "$scratch/debug-prefix" ] || fail "the refused install left files: $(find "$scratch/debug-prefix")"

echo "PASS: $(basename "$deb") installs and runs from its own files"
