#!/usr/bin/env bash
# Configures a clean build folder with the Makefiles generator, which (unlike Ninja) does not make
# the folders of a custom command's outputs, and builds the targets whose custom commands write
# generated files: the packages' icons, man page and documents, and the map page's embedded files.
#   check-makefiles-build.sh SOURCE_DIR CXX_COMPILER LEAFLET_DIR APP_ID JOBS
set -euo pipefail

source_dir=$1
compiler=$2
leaflet_dir=$3
app_id=$4
jobs=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/build"

# A debug build without tests or benchmarks: the custom commands are the same, the compiling less.
cmake -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER="$compiler" -DBIOMEMAP_LEAFLET_DIR="$leaflet_dir" \
    -DBIOMEVIEWER_BUILD_TESTS=OFF -DBIOMEVIEWER_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; echo "FAIL: configuring with Unix Makefiles" >&2; exit 1; }
cmake --build "$build" --target package_assets biomemapweb --parallel "$jobs" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; echo "FAIL: building with Unix Makefiles" >&2; exit 1; }

failures=0
icons=("$build"/deploy/package/icons/*/"$app_id".png)
if [[ ! -f ${icons[0]} ]]; then
    echo "FAIL: no icon written under $build/deploy/package/icons" >&2
    failures=$((failures + 1))
fi
for file in deploy/package/biomeviewer.1.gz deploy/package/doc/biomemap/changelog.Debian.gz \
    src/web/EmbeddedWebFileTable.cpp; do
    if [[ ! -s $build/$file ]]; then
        echo "FAIL: $file not written" >&2
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
