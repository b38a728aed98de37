#!/usr/bin/env bash
#SBATCH --job-name=biomemap-tiles
#
# One task of a tile pyramid run as a Slurm job array: task I of N writes share I/N of the tiles
# into the output folder, which all tasks share (it must be on a file system that every node
# sees). The shares are disjoint and every one writes the same page, so once all tasks have ended
# the folder is the whole map: there is nothing to merge. submit-tiles submits the array; by hand:
#
#   sbatch --array=0-15 biomemap-tiles.sbatch WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX
#
# Every argument goes to `biomemap tiles` unchanged, apart from --shard, which this script adds.
# Without --threads the tiles are drawn on the CPUs that Slurm gave the task (--cpus-per-task,
# default 1). BIOMEMAP names the program (default: biomemap on the PATH).
set -euo pipefail

fail()
{
    echo "biomemap-tiles.sbatch: $*" >&2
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

if [ $# -lt 1 ]; then
    fail "usage: sbatch --array=0-N biomemap-tiles.sbatch WORLD_INI -o DIR --area X0,Z0:X1,Z1 --zoom MIN:MAX [options]"
fi

# The task's CPUs, unless the command line names a thread count itself.
threads=(--threads "${SLURM_CPUS_PER_TASK:-1}")
for argument in "$@"; do
    case $argument in
    --shard | --shard=*) fail "the array task chooses the shard; leave --shard out" ;;
    --threads | --threads=*) threads=() ;;
    esac
done

shard=$(array_task_shard)
exec "${BIOMEMAP:-biomemap}" tiles "$@" "${threads[@]}" --shard "$shard"
