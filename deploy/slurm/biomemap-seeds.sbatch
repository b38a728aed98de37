#!/usr/bin/env bash
#SBATCH --job-name=biomemap-seeds
#
# One task of a seed search run as a Slurm job array: task I of N searches share I/N of the seeds
# and writes its matches to PARTS_DIR/seeds-I-of-N.txt. biomemap-seeds-merge.sbatch then merges
# the N files into one list. submit-seeds submits both steps; by hand:
#
#   sbatch --array=0-15 biomemap-seeds.sbatch PARTS_DIR WORLD_INI --seeds A:B --where COND ...
#
# Every argument after PARTS_DIR goes to `biomemap seeds` unchanged, apart from --shard, which
# this script adds. Without --threads the search uses the CPUs that Slurm gave the task
# (--cpus-per-task, default 1). BIOMEMAP names the program (default: biomemap on the PATH).
set -euo pipefail

fail()
{
    echo "biomemap-seeds.sbatch: $*" >&2
    exit 2
}

# The share I/N of this array task. Slurm numbers the tasks from the array's first index, which
# need not be 0, so I is counted from SLURM_ARRAY_TASK_MIN; the indices must be one unbroken range
# so that the shares are exactly 0 to N-1.
array_task_shard()
{
    local name
    for name in SLURM_ARRAY_TASK_ID SLURM_ARRAY_TASK_COUNT SLURM_ARRAY_TASK_MIN SLURM_ARRAY_TASK_MAX; do
        if ! [[ ${!name:-} =~ ^(0|[1-9][0-9]*)$ ]]; then
            fail "not run as a task of a job array ($name is '${!name:-}'): submit with sbatch --array=0-N"
        fi
    done
    local id=$SLURM_ARRAY_TASK_ID count=$SLURM_ARRAY_TASK_COUNT
    local first=$SLURM_ARRAY_TASK_MIN last=$SLURM_ARRAY_TASK_MAX
    if ((last - first + 1 != count)); then
        fail "the array indices $first to $last are not an unbroken range of $count tasks: use --array=0-$((count - 1))"
    fi
    echo "$((id - first))/$count"
}

if [ $# -lt 2 ]; then
    fail "usage: sbatch --array=0-N biomemap-seeds.sbatch PARTS_DIR WORLD_INI [biomemap seeds options]"
fi
parts_dir=$1
shift

# The task's CPUs, unless the command line names a thread count itself.
threads=(--threads "${SLURM_CPUS_PER_TASK:-1}")
for argument in "$@"; do
    case $argument in
    --shard | --shard=*) fail "the array task chooses the shard; leave --shard out" ;;
    --threads | --threads=*) threads=() ;;
    esac
done

shard=$(array_task_shard)
index=${shard%/*}
count=${shard#*/}
part="$parts_dir/seeds-$index-of-$count.txt"

mkdir -p -- "$parts_dir"
# The matches go to a temporary name first, so that a part file is always complete: a task that
# fails or is requeued never leaves half a list for the merge.
partial="$part.${SLURM_JOB_ID:-$$}.partial"
trap 'rm -f -- "$partial"' EXIT
"${BIOMEMAP:-biomemap}" seeds "$@" "${threads[@]}" --shard "$shard" >"$partial"
mv -f -- "$partial" "$part"
trap - EXIT
