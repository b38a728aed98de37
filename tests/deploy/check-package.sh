#!/usr/bin/env bash
# Builds the Debian packages of a build tree into a temporary folder and checks them:
#   check-package.sh BUILD_DIR BUILT_BIOMEMAP APP_ID
# - each package holds exactly the files it should, the programs executable and stripped;
# - its Depends field is what dpkg-shlibdeps finds for its program, and biomemap's names no Qt library;
# - the desktop entry, the AppStream metadata, the service unit and the man pages pass their
#   validators, and the installed biomemap runs.
set -euo pipefail

build_dir=$1
built_biomemap=$2
app_id=$3

failures=0
fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }

version=$("$built_biomemap" --version | awk '{ print $2 }')
arch=$(dpkg --print-architecture)
declare -A deb=(
    [biomemap]="$work/out/biomemap_${version}-1_${arch}.deb"
    [biomeviewer]="$work/out/biomeviewer_${version}-1_${arch}.deb"
)
for package in "${!deb[@]}"; do
    [[ -f ${deb[$package]} ]] || { ls "$work/out" >&2; echo "FAIL: no ${deb[$package]}" >&2; exit 1; }
done

# Contents: exactly these files, no more (directories aside). Every command that the built
# biomemap lists has its man page.
commands=$("$built_biomemap" --help |
    awk '/^Commands:/ { listing = 1; next } listing && !NF { exit } listing { print $1 }')
expected_biomemap="./usr/bin/biomemap
./usr/lib/systemd/system/biomemap-serve@.service
./usr/share/bash-completion/completions/biomemap
./usr/share/doc/biomemap/changelog.Debian.gz
./usr/share/doc/biomemap/copyright
./usr/share/man/man1/biomemap.1.gz"
for command in $commands; do
    expected_biomemap+=$'\n'"./usr/share/man/man1/biomemap-$command.1.gz"
done
expected_biomeviewer="./usr/bin/biomeviewer
./usr/share/applications/$app_id.desktop
./usr/share/doc/biomeviewer/changelog.Debian.gz
./usr/share/doc/biomeviewer/copyright
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/biomeviewer.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
    expected_biomeviewer+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
done
for package in biomemap biomeviewer; do
    expected_name=expected_$package
    actual=$(dpkg-deb -c "${deb[$package]}" | awk '$1 !~ /^d/ { print $6 }' | sort)
    expected=$(sort <<<"${!expected_name}")
    if [[ $actual != "$expected" ]]; then
        fail "$package holds other files than expected:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
    fi
    program_mode=$(dpkg-deb -c "${deb[$package]}" | awk -v p="./usr/bin/$package" '$6 == p { print $1 }')
    [[ $program_mode == -rwxr-xr-x ]] || fail "$package: /usr/bin/$package has mode '$program_mode'"
    [[ $(dpkg-deb -f "${deb[$package]}" Package) == "$package" ]] || fail "$package: Package field"
    [[ $(dpkg-deb -f "${deb[$package]}" Section) == graphics ]] || fail "$package: Section field"
    [[ -z $(dpkg-deb -f "${deb[$package]}" Homepage) ]] || fail "$package: has a Homepage field"
    [[ $(dpkg-deb -f "${deb[$package]}" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
        fail "$package: Maintainer is not 'Name <address>'"
    dpkg-deb -x "${deb[$package]}" "$work/root"
    changelog=$work/root/usr/share/doc/$package/changelog.Debian.gz
    if [[ -f $changelog ]]; then
        zcat "$changelog" >"$work/changelog"
        [[ $(dpkg-parsechangelog -l "$work/changelog" -S Version) == "$(dpkg-deb -f "${deb[$package]}" Version)" &&
           $(dpkg-parsechangelog -l "$work/changelog" -S Source) == "$package" ]] ||
            fail "$package: the changelog's latest entry is not this package and version"
    fi
done

# Dependencies: what dpkg-shlibdeps finds for the program, as a packager would run it.
mkdir -p "$work/shlibdeps/debian"
touch "$work/shlibdeps/debian/control"
for package in biomemap biomeviewer; do
    found=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "$work/root/usr/bin/$package" 2>/dev/null |
        sed -n 's/^shlibs:Depends=//p')
    depends=$(dpkg-deb -f "${deb[$package]}" Depends)
    [[ -n $found && $depends == "$found" ]] ||
        fail "$package: Depends is '$depends', dpkg-shlibdeps finds '$found'"
    [[ $depends == *"libc6 (>= "* ]] || fail "$package: Depends lacks the C library: '$depends'"
done
# The split: the server package does without Qt altogether, the viewer needs its widgets.
[[ $(dpkg-deb -f "${deb[biomemap]}" Depends) != *libqt5* ]] ||
    fail "biomemap depends on Qt: '$(dpkg-deb -f "${deb[biomemap]}" Depends)'"
[[ $(dpkg-deb -f "${deb[biomeviewer]}" Depends) == *libqt5widgets5* ]] ||
    fail "biomeviewer does not depend on Qt Widgets"

for package in biomemap biomeviewer; do
    file "$work/root/usr/bin/$package" | grep -q ', stripped' || fail "$package is not stripped"
done
[[ $("$work/root/usr/bin/biomemap" --version) == "biomemap $version" ]] ||
    fail "the installed biomemap does not run"

# The desktop entry and the AppStream metadata, each alone and together with the icons.
desktop=$work/root/usr/share/applications/$app_id.desktop
output=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $output ]] ||
    fail "desktop-file-validate: $output"
output=$(appstreamcli validate --no-net "$work/root/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $output"
output=$(appstreamcli validate-tree --no-net "$work/root" 2>&1) ||
    fail "appstreamcli validate-tree: $output"

# The service unit: it starts the installed program, and it passes systemd's checks when that
# program is where the unit expects it.
unit=$work/root/usr/lib/systemd/system/biomemap-serve@.service
grep -qx 'ExecStart=/usr/bin/biomemap serve %f $BIOMEMAP_SERVE_OPTIONS' "$unit" ||
    fail "the unit does not start /usr/bin/biomemap: $(grep ExecStart "$unit")"
for setting in DynamicUser=yes Restart=on-failure ProtectSystem=strict NoNewPrivileges=yes; do
    grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
if grep -q -- '--bind' "$unit"; then
    fail "the unit chooses an address: the server's default is the loopback address"
fi
if command -v systemd-analyze >/dev/null; then
    mkdir "$work/units"
    sed "s|^ExecStart=/usr/bin/biomemap |ExecStart=$work/root/usr/bin/biomemap |" "$unit" \
        >"$work/units/biomemap-serve@.service"
    output=$(systemd-analyze verify --man=no "$work/units/biomemap-serve@srv-world.ini.service" 2>&1) &&
        [[ -z $output ]] || fail "systemd-analyze verify: $output"
else
    echo "systemd-analyze is not installed: the unit is not verified"
fi

# The man pages render without a warning; biomemap's come from the help, without the build
# machine's thread count, and the main page refers to each command's page.
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    output=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) && [[ -z $output ]] ||
        fail "$(basename "$page"): $output"
done
main_page=$(MANWIDTH=80 man -E UTF-8 -l "$work/root/usr/share/man/man1/biomemap.1.gz" 2>/dev/null)
for command in $commands; do
    grep -q "biomemap-$command(1)" <<<"$main_page" || fail "biomemap(1) does not refer to biomemap-$command(1)"
done
if zcat "$work"/root/usr/share/man/man1/biomemap*.1.gz | grep -E '[0-9]+ here\)'; then
    fail "a man page holds the build machine's thread count"
fi
render_page=$(MANWIDTH=80 man -E UTF-8 -l "$work/root/usr/share/man/man1/biomemap-render.1.gz" 2>/dev/null)
for option in --output --size --center --blocks-per-pixel --threads; do
    grep -q -- "$option" <<<"$render_page" || fail "biomemap-render(1) does not describe $option"
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "both packages pass"
