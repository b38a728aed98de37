#!/usr/bin/env bash
# Drives biomemap's bash completion as bash-completion loads it, against the built program:
#   check-completion.sh COMPLETION_FILE BIOMEMAP
# Each case is a command line with the cursor at its end and the words it must complete to.
set -uo pipefail

completion_file=$1
biomemap=$2

source /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion" >&2; exit 1; }
source "$completion_file"

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir "$fixture/maps" "$fixture/maps/more"
touch "$fixture/maps/world.ini" "$fixture/maps/notes.txt" "$fixture/maps/map.png"
cd "$fixture" || exit 1

# Prints the completions of LINE (the words after the program), sorted, one per line.
complete_line()
{
    local line=$1
    COMP_LINE="$biomemap $line"
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    if [[ $line == *" " || -z $line ]]; then
        COMP_WORDS+=("")
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _biomemap biomemap "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

failures=0
check()
{
    local line=$1
    local expected
    expected=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | sort)
    local actual
    actual=$(complete_line "$line" | sed '/^$/d')
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: 'biomemap $line' completes to [$(echo $actual)], expected [$(echo $expected)]" >&2
        failures=$((failures + 1))
    fi
}

check_contains()
{
    local line=$1 word
    local actual
    actual=$(complete_line "$line")
    for word in $2; do
        if ! grep -qx -- "$word" <<<"$actual"; then
            echo "FAIL: 'biomemap $line' does not offer $word: [$(echo $actual)]" >&2
            failures=$((failures + 1))
        fi
    done
}

# Commands and the program's own options.
check_contains "" "render dump biomes serve tiles"
check "re" "render"
check "-" "-h --help --version"
# Each command's options, from its help.
check "render -" "-h --help -o --output --size --center --blocks-per-pixel --palette --threads"
check "dump -" "-h --help --chunks --format -o --output"
check "biomes -" "-h --help --palette"
check "serve -" "-h --help --port --bind --palette --threads --cache-mb --allowed-host"
check "tiles -" "-h --help -o --output --area --zoom --shard --palette --threads"
check "render maps/world.ini --b" "--blocks-per-pixel"
# Option values.
check "dump maps/world.ini --format " "text csv json"
check "dump maps/world.ini --format=c" "csv"
check "serve maps/world.ini --bind " "127.0.0.1 ::1"
check "render maps/world.ini --palette " "classic natural"
check "biomes --palette=n" "natural"
check "serve maps/world.ini --port " ""
check "render maps/world.ini --size " ""
check "tiles maps/world.ini -o maps/" "maps/more"
check "render maps/world.ini -o maps/" "maps/map.png maps/more"
check "dump maps/world.ini --output maps/" "maps/map.png maps/more maps/notes.txt maps/world.ini"
# The world file: .ini files and folders, for the commands that read one.
check "render maps/" "maps/more maps/world.ini"
check "serve maps/w" "maps/world.ini"
check "tiles --zoom 0:1 maps/" "maps/more maps/world.ini"
check "biomes maps/" ""

if ((failures > 0)); then
    echo "$failures case(s) failed" >&2
    exit 1
fi
echo "every case completes as expected"
