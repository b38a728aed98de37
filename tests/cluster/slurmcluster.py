"""A real single-node Slurm cluster for a test: its own MUNGE daemon, controller and node daemon,
with their key, configuration, state, logs and sockets in one temporary folder and their ports
chosen free, so that it touches nothing of the machine's own Slurm or MUNGE and several can run at
once. It needs root, as the daemons do."""

import os
import shutil
import socket
import subprocess
import time

from clustertest import Processes, free_port, wait_for

PROGRAMS = ("munged", "mungekey", "slurmctld", "slurmd", "sbatch", "scontrol", "sinfo", "squeue", "scancel")

# How long the daemons may take to come up; each takes about a second.
START_TIMEOUT_S = 20

SLURM_CONF = """\
ClusterName=biomemaptest
SlurmctldHost={host}(127.0.0.1)
SlurmctldPort={controller_port}
SlurmdPort={node_port}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket={folder}/munge/socket
StateSaveLocation={folder}/state
SlurmdSpoolDir={folder}/spool
SlurmctldPidFile={folder}/slurmctld.pid
SlurmdPidFile={folder}/slurmd.pid
SlurmctldLogFile={folder}/log/slurmctld.log
SlurmdLogFile={folder}/log/slurmd.log
# No cgroups, accounting or MPI: the node daemon runs jobs as plain processes.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
# Several tasks share the node, one per CPU.
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdParameters=config_overrides
NodeName={node} NodeHostname={host} NodeAddr=127.0.0.1 CPUs={cpus} State=UNKNOWN
PartitionName=test Nodes={node} Default=YES MaxTime=10 State=UP
"""


def missing_programs():
    return [name for name in PROGRAMS if shutil.which(name) is None]


class SlurmCluster:
    """Starts the daemons on entry and stops them, with any job left, on exit."""

    def __init__(self, folder, cpus=4):
        """a_Folder: an empty folder without spaces (Slurm's configuration cannot quote paths)."""
        self.folder = folder
        self.cpus = cpus
        self.node = "biomemaptest"
        self.environment = dict(os.environ, SLURM_CONF=os.path.join(folder, "slurm.conf"))
        self._processes = Processes()

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        try:
            if os.path.exists(self.environment["SLURM_CONF"]):
                self._cancel_jobs()
        finally:
            self._processes.stop_all()
        return False

    def run(self, command, timeout, variables=None, **options):
        """Runs a client command (sbatch, a submit script) against this cluster; a_Variables are
        added to its environment, which the jobs inherit."""
        return subprocess.run(command, env=dict(self.environment, **(variables or {})), timeout=timeout, **options)

    def logs(self):
        """The daemons' logs, for a failure message."""
        text = []
        log_folder = os.path.join(self.folder, "log")
        for name in sorted(os.listdir(log_folder)):
            with open(os.path.join(log_folder, name), errors="replace") as log:
                text.append("---- %s\n%s" % (name, "".join(log.readlines()[-40:])))
        return "\n".join(text)

    def _start(self):
        folder = self.folder
        # MUNGE insists that the folders on the way to its socket are not writable by others and
        # can be entered by all.
        os.chmod(folder, 0o755)
        for name in ("munge", "state", "spool", "log"):
            os.mkdir(os.path.join(folder, name), 0o755)
        munge = os.path.join(folder, "munge")
        subprocess.run(["mungekey", "--create", "--keyfile", os.path.join(munge, "key")], check=True)
        host = socket.gethostname().split(".")[0]
        with open(self.environment["SLURM_CONF"], "w") as conf:
            conf.write(SLURM_CONF.format(folder=folder, host=host, node=self.node, cpus=self.cpus,
                                         controller_port=free_port(), node_port=free_port()))

        log = os.path.join(folder, "log")
        self._processes.start("munged", [
            "munged", "--foreground", "--socket", os.path.join(munge, "socket"),
            "--key-file", os.path.join(munge, "key"), "--pid-file", os.path.join(munge, "pid"),
            "--seed-file", os.path.join(munge, "seed"), "--log-file", os.path.join(log, "munged.log")],
            os.path.join(log, "munged.out"))
        wait_for(lambda: self._processes.check_running() or os.path.exists(os.path.join(munge, "socket")),
                 START_TIMEOUT_S, "munged's socket")
        # -D: in the foreground, so that the test owns the processes; -c: no state from before.
        self._processes.start("slurmctld", ["slurmctld", "-D", "-c"], os.path.join(log, "slurmctld.out"),
                              env=self.environment)
        self._processes.start("slurmd", ["slurmd", "-D", "-N", self.node], os.path.join(log, "slurmd.out"),
                              env=self.environment)
        wait_for(self._node_is_idle, START_TIMEOUT_S, "the node to be idle in sinfo", interval=0.2)

    def _node_is_idle(self):
        self._processes.check_running()
        state = subprocess.run(["sinfo", "--noheader", "--format=%t"], env=self.environment,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
        return state == ["idle"]

    def _cancel_jobs(self):
        subprocess.run(["scancel", "--full", "--partition=test"], env=self.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            listing = subprocess.run(["squeue", "--noheader", "--states=all", "--format=%T"], env=self.environment,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=20)
            if listing.returncode != 0 or not ({"RUNNING", "COMPLETING", "PENDING"} & set(listing.stdout.split())):
                return
            time.sleep(0.2)
