"""deploy/slurm's scripts without a cluster: the shard each array task takes, the arguments it
passes on, the merge of the seed lists, what the submit scripts ask sbatch for, and the shards of
the real biomemap run one after another as the array's tasks would run them."""

import json
import os
import shutil
import subprocess
import textwrap
import unittest

import clustertest
from clustertest import DEPLOY_DIR, example_world, folder_differences

SLURM_DIR = os.path.join(DEPLOY_DIR, "slurm")
SEEDS_TASK = os.path.join(SLURM_DIR, "biomemap-seeds.sbatch")
TILES_TASK = os.path.join(SLURM_DIR, "biomemap-tiles.sbatch")
MERGE = os.path.join(SLURM_DIR, "biomemap-seeds-merge.sbatch")
SUBMIT_SEEDS = os.path.join(SLURM_DIR, "submit-seeds")
SUBMIT_TILES = os.path.join(SLURM_DIR, "submit-tiles")

# Arguments that a careless script would split, expand or run.
AWKWARD_ARGUMENTS = ["two words", "$(touch injected)", "`touch injected`", "*", "a\nb", "-", "--", "'\""]


def array_task(index, first, last, count=None):
    """The variables that Slurm gives task a_Index of the array a_First-a_Last."""
    return {"SLURM_ARRAY_TASK_ID": str(index), "SLURM_ARRAY_TASK_MIN": str(first),
            "SLURM_ARRAY_TASK_MAX": str(last),
            "SLURM_ARRAY_TASK_COUNT": str(count if count is not None else last - first + 1)}


def clean_environment(**variables):
    environment = {name: value for name, value in os.environ.items() if not name.startswith("SLURM_")}
    environment.update(variables)
    return environment


class ScriptTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = clustertest.temporary_folder("biomemap slurm scripts")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def write(self, name, text, mode=0o644):
        path = self.path(name)
        with open(path, "w") as file:
            file.write(text)
        os.chmod(path, mode)
        return path

    def run_script(self, command, environment=None, **options):
        return subprocess.run(command, env=environment or clean_environment(), cwd=self.folder,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120, **options)


class ArrayTaskTest(ScriptTestCase):
    """The task scripts run with a stand-in for biomemap that reports the arguments it was given."""

    def setUp(self):
        super().setUp()
        self.fake = self.write("fake biomemap", textwrap.dedent("""\
            #!/usr/bin/python3
            import json, sys
            print(json.dumps(sys.argv[1:]))
            sys.exit(int(__import__("os").environ.get("FAKE_STATUS", "0")))
            """), 0o755)

    def task(self, script, arguments, variables, status=0):
        """Runs one task; returns (status, the arguments biomemap got or None, standard error)."""
        environment = clean_environment(BIOMEMAP=self.fake, FAKE_STATUS=str(status), **variables)
        parts = self.path("parts dir")
        shutil.rmtree(parts, ignore_errors=True)
        command = [script] + ([parts] if script == SEEDS_TASK else []) + arguments
        result = self.run_script(command, environment)
        output = result.stdout
        if script == SEEDS_TASK and os.path.isdir(parts):
            written = os.listdir(parts)
            self.assertLessEqual(len(written), 1, written)
            output = ""
            if written:
                with open(os.path.join(parts, written[0])) as part:
                    output = part.read()
                self.written = written[0]
        return result.returncode, json.loads(output) if output else None, result.stderr

    def test_each_task_takes_its_share_counted_from_the_first_index(self):
        # (task, first index, last index) -> the shard of biomemap's --shard I/N
        for index, first, last, shard in [(0, 0, 3, "0/4"), (3, 0, 3, "3/4"), (1, 1, 4, "0/4"), (4, 1, 4, "3/4"),
                                          (7, 7, 7, "0/1"), (1000, 0, 1000, "1000/1001")]:
            for script in (SEEDS_TASK, TILES_TASK):
                with self.subTest(script=os.path.basename(script), index=index, first=first, last=last):
                    status, arguments, error = self.task(script, ["w.ini"], array_task(index, first, last))
                    self.assertEqual(status, 0, error)
                    self.assertEqual(arguments[arguments.index("--shard") + 1], shard)
                    if script == SEEDS_TASK:
                        count = shard.split("/")[1]
                        self.assertEqual(self.written, "seeds-%s-of-%s.txt" % (shard.split("/")[0], count))

    def test_an_array_that_is_not_one_range_is_refused(self):
        # A step (0-6:2 gives 0, 2, 4, 6), a list with gaps, and no array at all.
        for variables in [array_task(2, 0, 6, count=4), array_task(5, 1, 5, count=3), {},
                          dict(array_task(1, 0, 3), SLURM_ARRAY_TASK_ID="01"),
                          dict(array_task(1, 0, 3), SLURM_ARRAY_TASK_COUNT="4; touch injected")]:
            for script in (SEEDS_TASK, TILES_TASK):
                with self.subTest(script=os.path.basename(script), variables=variables):
                    status, arguments, error = self.task(script, ["w.ini"], variables)
                    self.assertEqual(status, 2)
                    self.assertIsNone(arguments)
                    self.assertIn("array", error)
        self.assertFalse(os.path.exists(self.path("injected")))

    def test_a_shard_on_the_command_line_is_refused(self):
        for script in (SEEDS_TASK, TILES_TASK):
            for shard in (["--shard", "1/2"], ["--shard=1/2"]):
                with self.subTest(script=os.path.basename(script), shard=shard):
                    status, arguments, error = self.task(script, ["w.ini"] + shard, array_task(0, 0, 1))
                    self.assertEqual((status, arguments), (2, None))
                    self.assertIn("--shard", error)

    def test_the_threads_are_the_task_cpus_unless_given(self):
        for variables, given, threads in [({}, [], ["--threads", "1"]),
                                          ({"SLURM_CPUS_PER_TASK": "6"}, [], ["--threads", "6"]),
                                          ({"SLURM_CPUS_PER_TASK": "6"}, ["--threads", "2"], ["--threads", "2"]),
                                          ({"SLURM_CPUS_PER_TASK": "6"}, ["--threads=3"], ["--threads=3"])]:
            for script in (SEEDS_TASK, TILES_TASK):
                with self.subTest(script=os.path.basename(script), variables=variables, given=given):
                    status, arguments, error = self.task(script, ["w.ini"] + given,
                                                         dict(array_task(0, 0, 0), **variables))
                    self.assertEqual(status, 0, error)
                    self.assertEqual([a for a in arguments if a.startswith("--threads")], threads[:1])
                    if len(threads) == 2:
                        self.assertEqual(arguments[arguments.index("--threads") + 1], threads[1])

    def test_arguments_reach_biomemap_unchanged(self):
        for script, command in ((SEEDS_TASK, "seeds"), (TILES_TASK, "tiles")):
            with self.subTest(script=os.path.basename(script)):
                status, arguments, error = self.task(script, AWKWARD_ARGUMENTS, array_task(1, 0, 1))
                self.assertEqual(status, 0, error)
                self.assertEqual(arguments, [command] + AWKWARD_ARGUMENTS + ["--threads", "1", "--shard", "1/2"])
        self.assertFalse(os.path.exists(self.path("injected")))

    def test_a_failed_search_leaves_no_part(self):
        status, arguments, error = self.task(SEEDS_TASK, ["w.ini"], array_task(0, 0, 1), status=1)
        self.assertEqual(status, 1)
        self.assertEqual(os.listdir(self.path("parts dir")), [])


class MergeTest(ScriptTestCase):
    def write_parts(self, parts, folder="parts"):
        os.makedirs(self.path(folder), exist_ok=True)
        for index, lines in enumerate(parts):
            with open(self.path(folder, "seeds-%d-of-%d.txt" % (index, len(parts))), "w") as part:
                part.writelines(line + "\n" for line in lines)

    def merge(self, *arguments):
        return self.run_script(["bash", MERGE, "--parts", self.path("parts")] + list(arguments))

    def merged(self):
        with open(self.path("out put.txt")) as merged:
            return merged.read().splitlines()

    def test_parts_merge_in_ascending_seed_order(self):
        # Each part ascending, as a shard writes it; text compared as text would put 100 before 99.
        text = [["seed -1500: Ocean (0) at X 8, Z 0 (8 blocks)", "seed 7: Ocean (0) at X 0, Z 0 (0 blocks)",
                 "seed 100: Jungle (21) at X 40, Z -188 (193 blocks)"],
                ["seed -2147483648: Ocean (0) at X 0, Z 0 (0 blocks)", "seed -20: Ocean (0) at X 0, Z 0 (0 blocks)",
                 "seed 99: Ocean (0) at X 0, Z 0 (0 blocks)", "seed 2147483647: Ocean (0) at X 0, Z 0 (0 blocks)"],
                []]
        jsonl = [['{"seed":-1500,"x":8}', '{"seed":7,"x":0}', '{"seed":100,"x":40}'],
                 ['{"seed":-2147483648,"x":0}', '{"seed":-20,"x":0}', '{"seed":99,"x":0}',
                  '{"seed":2147483647,"x":0}'],
                 []]
        order = [-2147483648, -1500, -20, 7, 99, 100, 2147483647]
        for format, parts, seed_of in [("text", text, lambda line: int(line.split()[1].rstrip(":"))),
                                       ("jsonl", jsonl, lambda line: json.loads(line)["seed"])]:
            for limit, expected in [(None, order), ("3", order[:3]), ("100", order)]:
                with self.subTest(format=format, limit=limit):
                    self.write_parts(parts)
                    result = self.merge("--count", "3", "--output", self.path("out put.txt"), "--format", format,
                                        *(["--limit", limit] if limit else []))
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual([seed_of(line) for line in self.merged()], expected)
                    self.assertEqual(sorted(os.listdir(self.folder)), ["out put.txt", "parts"])

    def test_a_missing_part_fails_and_keeps_the_old_list(self):
        self.write_parts([["seed 1: a"], ["seed 2: b"], ["seed 3: c"]])
        os.remove(self.path("parts", "seeds-1-of-3.txt"))
        self.write("out put.txt", "old list\n")
        result = self.merge("--count", "3", "--output", self.path("out put.txt"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("seeds-1-of-3.txt is missing", result.stderr)
        self.assertEqual(self.merged(), ["old list"])

    def test_parts_of_another_split_are_not_taken(self):
        self.write_parts([["seed 1: a"], ["seed 2: b"]])
        result = self.merge("--count", "3", "--output", self.path("out put.txt"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("seeds-0-of-3.txt is missing", result.stderr)

    def test_bad_arguments_are_usage_errors(self):
        self.write_parts([["seed 1: a"]])
        out = self.path("out put.txt")
        for arguments in [[], ["--count", "1"], ["--output", out], ["--count", "0", "--output", out],
                          ["--count", "x", "--output", out], ["--count", "1", "--output", out, "--limit", "0"],
                          ["--count", "1", "--output", out, "--limit", "-1"],
                          ["--count", "1", "--output", out, "--format", "json"],
                          ["--count", "1", "--output", out, "--sort"], ["--count", "1", "--output"]]:
            with self.subTest(arguments=arguments):
                result = self.merge(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("biomemap-seeds-merge.sbatch", result.stderr)
                self.assertFalse(os.path.exists(out))


class SubmitTest(ScriptTestCase):
    """The submit scripts against stand-ins for sbatch and scontrol that record what they are asked."""

    def setUp(self):
        super().setUp()
        os.mkdir(self.path("bin"))
        self.write(os.path.join("bin", "sbatch"), textwrap.dedent("""\
            #!/usr/bin/python3
            import json, os, sys
            log = os.environ["FAKE_SBATCH_LOG"]
            with open(log, "a") as file:
                file.write(json.dumps(sys.argv[1:]) + "\\n")
            print("%d;cluster" % (41 + sum(1 for _ in open(log))))
            """), 0o755)
        self.write(os.path.join("bin", "scontrol"), "#!/bin/sh\necho \"JobId=$4 JobState=COMPLETED\"\n", 0o755)

    def submit(self, command):
        environment = clean_environment(PATH=self.path("bin") + os.pathsep + os.environ["PATH"],
                                        FAKE_SBATCH_LOG=self.path("sbatch.log"))
        result = self.run_script(command, environment)
        calls = []
        if os.path.exists(self.path("sbatch.log")):
            with open(self.path("sbatch.log")) as log:
                calls = [json.loads(line) for line in log]
        return result, calls

    def test_a_search_is_an_array_and_a_merge_after_it(self):
        parts = self.path("100% parts")
        result, calls = self.submit([SUBMIT_SEEDS, "--tasks", "5", "-c", "2", "--parts", parts, "-o", "found.txt",
                                     "--sbatch=--partition=long", "--parsable", "--wait", "--",
                                     "w.ini", "--limit", "7", "--format=jsonl"] + AWKWARD_ARGUMENTS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "42 43\n")
        self.assertEqual(len(calls), 2)
        array, merge = calls
        escaped = parts.replace("%", "%%")
        self.assertEqual(array, ["--parsable", "--array=0-4", "--cpus-per-task=2",
                                 "--output=" + escaped + "/seeds-%A_%a.log", "--partition=long", SEEDS_TASK, parts,
                                 "w.ini", "--limit", "7", "--format=jsonl"] + AWKWARD_ARGUMENTS)
        self.assertEqual(merge, ["--parsable", "--dependency=afterok:42", "--kill-on-invalid-dep=yes",
                                 "--output=" + escaped + "/merge-%j.log", "--partition=long", MERGE,
                                 "--parts", parts, "--count", "5", "--output", "found.txt",
                                 "--limit", "7", "--format", "jsonl"])
        self.assertTrue(os.path.isdir(parts))
        self.assertFalse(os.path.exists(self.path("injected")))

    def test_tiles_are_one_array(self):
        result, calls = self.submit([SUBMIT_TILES, "-n", "3", "--logs", self.path("logs"), "--", "w.ini",
                                     "-o", "out dir", "--zoom", "-2:0"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("array job 42 (3 tasks)", result.stdout)
        self.assertEqual(calls, [["--parsable", "--array=0-2", "--cpus-per-task=1",
                                  "--output=" + self.path("logs") + "/tiles-%A_%a.log", TILES_TASK,
                                  "w.ini", "-o", "out dir", "--zoom", "-2:0"]])

    def test_bad_requests_submit_nothing(self):
        for command in [[SUBMIT_SEEDS, "-o", "x", "--", "w.ini", "--shard", "0/2"],
                        [SUBMIT_SEEDS, "--", "w.ini"], [SUBMIT_SEEDS, "-o", "x"],
                        [SUBMIT_SEEDS, "-o", "x", "--tasks", "0", "--", "w.ini"],
                        [SUBMIT_SEEDS, "-o", "x", "--tasks", "4;id", "--", "w.ini"],
                        [SUBMIT_SEEDS, "-o", "x", "--parts", "a\\b", "--", "w.ini"],
                        [SUBMIT_SEEDS, "-o", "x", "w.ini"],
                        [SUBMIT_TILES, "--", "w.ini", "--shard=1/2"], [SUBMIT_TILES, "--cpus-per-task", "0", "--", "w"],
                        [SUBMIT_TILES, "--logs", "a\\b", "--", "w.ini"], [SUBMIT_TILES]]:
            with self.subTest(command=command[1:]):
                result, calls = self.submit(command)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(calls, [])
                self.assertTrue(result.stderr.startswith("submit-"), result.stderr)


class RealShardsTest(ScriptTestCase):
    """The real biomemap through the task scripts, the tasks run one after another."""

    def run_array(self, script, first, count, arguments, program=None):
        for index in range(first, first + count):
            environment = clean_environment(BIOMEMAP=program or clustertest.BIOMEMAP, SLURM_CPUS_PER_TASK="2",
                                            **array_task(index, first, first + count - 1))
            result = self.run_script([script] + arguments, environment)
            self.assertEqual(result.returncode, 0, result.stderr)

    def test_tile_shards_make_the_whole_folder(self):
        expected = clustertest.unsharded_tiles(self.path("one machine"))
        # Numbered from 1, as many sites number their arrays.
        self.run_array(TILES_TASK, 1, 3, [example_world(), "-o", self.path("shards")] + clustertest.TILE_ARGUMENTS)
        self.assertEqual(folder_differences(expected, self.path("shards")), "")

    def check_seed_shards(self, program):
        for format, limit in [("text", None), ("jsonl", None), ("text", "5"), ("jsonl", "5")]:
            with self.subTest(format=format, limit=limit):
                options = ["--format", format] + (["--limit", limit] if limit else [])
                expected = clustertest.unsharded_seeds(options, program=program)
                self.assertGreaterEqual(len(expected.splitlines()), 5)
                parts = self.path("parts " + format + str(limit))
                self.run_array(SEEDS_TASK, 0, 3, [parts, example_world()] + clustertest.SEED_ARGUMENTS + options,
                               program=program)
                result = self.run_script(["bash", MERGE, "--parts", parts, "--count", "3", "--output",
                                          self.path("merged")] + options)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(self.path("merged"), "rb") as merged:
                    self.assertEqual(merged.read(), expected)

    def test_seed_shards_merge_into_the_whole_list(self):
        self.check_seed_shards(clustertest.BIOMEMAP)

    def test_seed_shards_of_a_stand_in_merge_into_the_whole_list(self):
        os.mkdir(self.path("stand-in"))
        self.check_seed_shards(clustertest.seeds_stand_in(self.path("stand-in")))


class ShellcheckTest(unittest.TestCase):
    def test_the_scripts_pass_shellcheck(self):
        shellcheck = shutil.which("shellcheck")
        if shellcheck is None:
            self.skipTest("shellcheck is not installed (scripts/common.sh lists it)")
        scripts = [os.path.join(SLURM_DIR, name) for name in sorted(os.listdir(SLURM_DIR))]
        result = subprocess.run([shellcheck, "--external-sources", "--severity=style"] + scripts, cwd=SLURM_DIR,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
