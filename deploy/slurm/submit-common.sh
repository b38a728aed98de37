# What submit-seeds and submit-tiles share.
# shellcheck shell=bash

# The log file pattern DIR/NAME for sbatch, which expands %-patterns in it: the folder's own %
# signs are escaped, and a backslash, which would turn off the expansion of NAME, is refused.
log_pattern()
{
    case $1 in
    *\\*)
        echo "${0##*/}: the folder for logs must not contain a backslash: $1" >&2
        return 2
        ;;
    esac
    echo "${1//%/%%}/$2"
}

# Waits until the job, or every task of the job array, has ended; the status is 0 when all
# completed. Polled with scontrol, which reports a job for some minutes after its end.
wait_for_job()
{
    local job=$1 states state pending
    while states=$(scontrol show job -o "$job" 2>/dev/null | grep -o 'JobState=[A-Z_]*'); do
        pending=false
        for state in $states; do
            case ${state#JobState=} in
            COMPLETED | BOOT_FAIL | CANCELLED | DEADLINE | FAILED | NODE_FAIL | OUT_OF_MEMORY | PREEMPTED | TIMEOUT) ;;
            *) pending=true ;;
            esac
        done
        if ! $pending; then
            if grep -qv '^JobState=COMPLETED$' <<<"$states"; then
                echo "${0##*/}: job $job ended as: $(sort <<<"${states//JobState=/}" | uniq -c | xargs)" >&2
                return 1
            fi
            return 0
        fi
        sleep 1
    done
    echo "${0##*/}: Slurm does not know job $job (any more)" >&2
    return 1
}
