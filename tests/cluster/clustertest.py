"""What the tests of the deployment files share: the programs under test, temporary folders,
processes that are always stopped, and the comparison of the outputs with one-machine runs.

Settings come from the environment (CTest sets them):
  BIOMEMAP_EXECUTABLE      the biomemap tool to test
  BIOMEVIEWER_SOURCE_DIR   the repository (for deploy/ and the example worlds)
"""

import ctypes
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

BIOMEMAP = os.environ.get("BIOMEMAP_EXECUTABLE", "biomemap")
if os.sep in BIOMEMAP:
    BIOMEMAP = os.path.abspath(BIOMEMAP)
SOURCE_DIR = os.environ.get("BIOMEVIEWER_SOURCE_DIR",
                            os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
DEPLOY_DIR = os.path.join(SOURCE_DIR, "deploy")

# CTest's SKIP_RETURN_CODE for these tests: a test that cannot run here says why and exits so.
SKIP_STATUS = 77

# The world and the work that every test shares: small enough for seconds, large enough that
# every shard has tiles of several zoom levels and seeds of both signs and of 1 to 4 digits.
WORLD_NAME = "multistepmap"
TILE_ARGUMENTS = ["--area", "-700,-500:600,650", "--zoom", "-4:1"]
SEED_ARGUMENTS = ["--seeds", "-2000:2000", "--where", "Ocean within 128", "--step", "16"]


def example_world(name=WORLD_NAME):
    return os.path.join(SOURCE_DIR, "examples", name, "world.ini")


def skip(reason):
    """Ends a test that cannot run on this machine, as CTest's SKIP_RETURN_CODE expects."""
    print("SKIPPED: " + reason, flush=True)
    raise SystemExit(SKIP_STATUS)


def stop_on_sigterm():
    """Turns SIGTERM (a CTest time-out, say) into SystemExit, so that every finally block runs."""
    def handler(number, frame):
        raise SystemExit("stopped by signal %d" % number)
    signal.signal(signal.SIGTERM, handler)


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on at the moment."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def temporary_folder(prefix):
    """A fresh folder whose name holds a space, so that every path in the scripts must be quoted."""
    return tempfile.mkdtemp(prefix=prefix + " ")


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A daemon started by a test ends when the test does, even if the test is killed outright.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


class Processes:
    """Processes started in the foreground that are stopped, newest first, when the block ends."""

    def __init__(self):
        self._started = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop_all()
        return False

    def start(self, name, command, log_path, **options):
        log = open(log_path, "ab")
        process = subprocess.Popen(command, stdout=options.pop("stdout", log), stderr=log,
                                   stdin=subprocess.DEVNULL, preexec_fn=_die_with_parent, **options)
        self._started.append((name, process, log))
        return process

    def stop_all(self):
        while self._started:
            name, process, log = self._started.pop()
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            log.close()

    def check_running(self):
        """Raises if a started process has ended, naming it and its status."""
        for name, process, _ in self._started:
            if process.poll() is not None:
                raise AssertionError("%s ended with status %s" % (name, process.returncode))


def wait_for(condition, timeout, what, interval=0.1):
    """Calls a_Condition until it returns something true, at most a_Timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %g s waiting for %s" % (timeout, what))
        time.sleep(interval)


def folder_differences(left, right):
    """`diff -r -q` of two folders: empty when they hold the same files, byte for byte."""
    result = subprocess.run(["diff", "-r", "-q", "--no-dereference", left, right],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode not in (0, 1):
        raise AssertionError("diff failed: " + result.stdout)
    return result.stdout


def run_biomemap(arguments, **options):
    return subprocess.run([BIOMEMAP] + arguments, check=True, **options)


def unsharded_tiles(folder):
    """The tile folder that one biomemap tiles run without --shard writes."""
    run_biomemap(["tiles", example_world(), "-o", folder] + TILE_ARGUMENTS + ["--threads", "4"],
                 stdout=subprocess.DEVNULL)
    return folder


def unsharded_seeds(extra=(), program=None):
    """The matches of one biomemap seeds run over the whole range, as bytes."""
    return subprocess.run([program or BIOMEMAP, "seeds", example_world()] + SEED_ARGUMENTS + list(extra) +
                          ["--threads", "4"], check=True, stdout=subprocess.PIPE).stdout


SEEDS_STAND_IN = """\
#!/usr/bin/python3
# Stands in for biomemap seeds with an output that is easy to predict: prints the seeds A..B of
# --seeds that are multiples of 7, of the shard I/N of --shard (seeds A + I, A + I + N, ...), in
# ascending order, at most --limit of them.
import json, sys
arguments = sys.argv[1:]
if arguments[:1] != ["seeds"]:
    sys.exit(2)
if "--help" in arguments:
    sys.exit(0)
def value(option, default):
    return arguments[arguments.index(option) + 1] if option in arguments else default
first, last = (int(text) for text in value("--seeds", "").split(":"))
index, count = (int(text) for text in value("--shard", "0/1").split("/"))
matches = [seed for seed in range(first + index, last + 1, count) if seed % 7 == 0]
for seed in matches[:int(value("--limit", len(matches)))]:
    if value("--format", "text") == "jsonl":
        print(json.dumps({"seed": seed, "biome": 0, "x": seed % 100, "z": 0}))
    else:
        print("seed %d: Ocean (0) at X %d, Z 0 (%d blocks)" % (seed, seed % 100, abs(seed % 100)))
"""


def seeds_stand_in(folder):
    """A program at a_Folder/biomemap that answers `seeds` as described in SEEDS_STAND_IN."""
    path = os.path.join(folder, "biomemap")
    with open(path, "w") as file:
        file.write(SEEDS_STAND_IN)
    os.chmod(path, 0o755)
    return path


def remove_folder(folder):
    shutil.rmtree(folder, ignore_errors=True)
