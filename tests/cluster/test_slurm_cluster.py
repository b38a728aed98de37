"""Submits deploy/slurm's job arrays to a real single-node Slurm cluster and checks that they give
what one machine gives: `tiles` the folder of a run without --shard, `seeds` the list of a run
over the whole range, byte for byte.

Usage: test_slurm_cluster.py tiles|seeds
Needs root for the daemons; exits with status 77 (skipped) when not root or when a program is
missing.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import clustertest
from clustertest import DEPLOY_DIR, example_world, folder_differences, remove_folder, skip
from slurmcluster import SlurmCluster, missing_programs

# Four tasks on a node of four CPUs, so that they run at once and all write the page together.
TASKS = 4
# The jobs themselves take a few seconds; the rest is Slurm's scheduling.
JOB_TIMEOUT_S = 60


def submit_and_wait(cluster, command, program):
    """Submits with a submit script and waits for the jobs, which run a_Program as biomemap."""
    started = time.monotonic()
    result = cluster.run(command, JOB_TIMEOUT_S, variables={"BIOMEMAP": program}, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True)
    print("%s: status %d after %.1f s\n%s" % (os.path.basename(command[0]), result.returncode,
                                             time.monotonic() - started, result.stdout), flush=True)
    return result.returncode == 0


def check_tiles(cluster, work, program):
    expected = clustertest.unsharded_tiles(os.path.join(work, "one machine"))
    output = os.path.join(work, "map from the cluster")
    succeeded = submit_and_wait(cluster, [
        os.path.join(DEPLOY_DIR, "slurm", "submit-tiles"), "--tasks", str(TASKS), "--logs",
        os.path.join(work, "logs"), "--wait", "--", example_world(), "-o", output] + clustertest.TILE_ARGUMENTS,
        program)
    if not succeeded:
        return "the tile array did not succeed"
    difference = folder_differences(expected, output)
    if difference:
        return "the cluster's folder differs from the one-machine run:\n" + difference
    # Tasks that fail: the submission says so. Their logs go to the test's folder too, not to the
    # current one, which is the source tree.
    if submit_and_wait(cluster, [os.path.join(DEPLOY_DIR, "slurm", "submit-tiles"), "--tasks", "2", "--logs",
                                 os.path.join(work, "failed logs"), "--wait", "--", example_world(), "-o",
                                 os.path.join(work, "failed map")], "/bin/false"):
        return "submit-tiles --wait succeeded although every task failed"
    return None


def check_seeds(cluster, work, program):
    expected = clustertest.unsharded_seeds(program=program)
    seeds = [int(found.group(1)) for found in re.finditer(rb"(?m)^seed (-?[0-9]+):", expected)]
    if len(seeds) < 2 * TASKS or min(seeds) >= 0 or max(seeds) < 1000:
        return "the search should find seeds of both signs and of one to four digits, so that the " \
            "merge is tested; it found:\n" + expected.decode()[:2000]
    output = os.path.join(work, "matching seeds.txt")
    succeeded = submit_and_wait(cluster, [
        os.path.join(DEPLOY_DIR, "slurm", "submit-seeds"), "--tasks", str(TASKS), "--output", output,
        "--wait", "--", example_world()] + clustertest.SEED_ARGUMENTS, program)
    if not succeeded:
        return "the search array or its merge did not succeed"
    with open(output, "rb") as merged:
        found = merged.read()
    if found != expected:
        return "the merged list differs from the one-machine run:\n%s\n---- one machine:\n%s" % (
            found.decode()[:2000], expected.decode()[:2000])
    # Tasks that fail: the merge never runs, and the submission says so.
    failed = os.path.join(work, "failed search.txt")
    if submit_and_wait(cluster, [os.path.join(DEPLOY_DIR, "slurm", "submit-seeds"), "--tasks", "2", "--output",
                                 failed, "--wait", "--", example_world()] + clustertest.SEED_ARGUMENTS, "/bin/false"):
        return "submit-seeds --wait succeeded although every task failed"
    if os.path.exists(failed):
        return "the merge wrote a list although the tasks failed"
    return None


def main():
    part = sys.argv[1] if len(sys.argv) == 2 else None
    checks = {"tiles": check_tiles, "seeds": check_seeds}
    if part not in checks:
        print(__doc__)
        return 2
    if os.geteuid() != 0:
        skip("the Slurm and MUNGE daemons need root; run the suite as root to test the job arrays")
    missing = missing_programs()
    if missing:
        skip("not installed: %s (scripts/common.sh lists their packages)" % ", ".join(missing))
    clustertest.stop_on_sigterm()

    started = time.monotonic()
    # The daemons' folder has no space (Slurm's configuration cannot quote one); the jobs' has.
    daemons = tempfile.mkdtemp(prefix="biomemap-slurm-")
    work = clustertest.temporary_folder("biomemap slurm work")
    program = clustertest.BIOMEMAP
    try:
        with SlurmCluster(daemons, cpus=TASKS) as cluster:
            print("cluster up after %.1f s" % (time.monotonic() - started), flush=True)
            problem = checks[part](cluster, work, program)
            if problem:
                print("FAILED: " + problem)
                print(cluster.logs())
                for root, _, files in os.walk(work):
                    for name in files:
                        if name.endswith(".log"):
                            with open(os.path.join(root, name), errors="replace") as log:
                                print("---- %s\n%s" % (name, log.read()[-3000:]))
                return 1
    finally:
        remove_folder(daemons)
        remove_folder(work)
    print("passed in %.1f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
