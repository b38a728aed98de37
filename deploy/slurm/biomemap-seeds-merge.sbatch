#!/usr/bin/env bash
#SBATCH --job-name=biomemap-seeds-merge
#
# The last step of a seed search run as a job array: merges the N part files that the tasks of
# biomemap-seeds.sbatch wrote into one list in ascending seed order, as one `biomemap seeds` run
# over the whole range prints it. Submit it to run once every task has succeeded:
#
#   sbatch --dependency=afterok:ARRAY_JOB --kill-on-invalid-dep=yes biomemap-seeds-merge.sbatch \
#       --parts PARTS_DIR --count N --output FILE [--limit K] [--format text|jsonl]
#
# --limit and --format must be those that the search was given: each task keeps its own K
# smallest matches, so the merged list is cut to the K smallest again. The script needs nothing
# from Slurm, so it also merges by hand: bash biomemap-seeds-merge.sbatch --parts ...
set -euo pipefail

usage="usage: biomemap-seeds-merge.sbatch --parts DIR --count N --output FILE [--limit K] [--format text|jsonl]"

fail()
{
    echo "biomemap-seeds-merge.sbatch: $*" >&2
    exit 2
}

parts_dir='' count='' output='' limit='' format=text
while [ $# -gt 0 ]; do
    case $1 in
    --parts | --count | --output | --limit | --format)
        [ $# -ge 2 ] || fail "$1 needs a value; $usage"
        case $1 in
        --parts) parts_dir=$2 ;;
        --count) count=$2 ;;
        --output) output=$2 ;;
        --limit) limit=$2 ;;
        --format) format=$2 ;;
        esac
        shift 2
        ;;
    *) fail "unknown argument '$1'; $usage" ;;
    esac
done
if [ -z "$parts_dir" ] || [ -z "$output" ]; then
    fail "$usage"
fi
[[ $count =~ ^[1-9][0-9]{0,6}$ ]] || fail "--count must be the number of tasks, 1 or more, not '$count'"
[ -z "$limit" ] || [[ $limit =~ ^[1-9][0-9]{0,9}$ ]] || fail "--limit must be a count of 1 or more, not '$limit'"

# The sort key is the seed: in text the second blank-separated field ("seed -123: ..."), in jsonl
# the value of the first member ({"seed": -123, ...}). A plain `sort -n` of whole lines would
# compare the lines as text, because they do not start with a number, and put seed 100 before 99.
case $format in
text) key=("-k2,2n") ;;
jsonl) key=(-t: "-k2,2n") ;;
*) fail "--format is text or jsonl, not '$format'" ;;
esac

parts=()
missing=0
for ((index = 0; index < count; ++index)); do
    part="$parts_dir/seeds-$index-of-$count.txt"
    if [ -f "$part" ]; then
        parts+=("$part")
    else
        echo "biomemap-seeds-merge.sbatch: $part is missing: task $index did not finish" >&2
        missing=$((missing + 1))
    fi
done
if [ "$missing" -gt 0 ]; then
    exit 1
fi

# Written next to the output and renamed into place, so that the list is never seen half written.
partial="$output.${SLURM_JOB_ID:-$$}.partial"
trap 'rm -f -- "$partial"' EXIT
# -s keeps the order of lines with equal keys, so nothing depends on the locale's collation.
LC_ALL=C sort -s "${key[@]}" -- "${parts[@]}" | awk -v limit="${limit:-0}" 'limit == 0 || NR <= limit' >"$partial"
mv -f -- "$partial" "$output"
trap - EXIT
