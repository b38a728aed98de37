"""deploy/kubernetes without a cluster: the manifests parse and agree with each other and with
the container recipe, and every pod of the Indexed Jobs, run here as Kubernetes would run it
(its command expanded with its environment, its volumes as folders), gives together with the
others what one unsharded biomemap run gives. Only the size of the work is made small."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import yaml

import clustertest
from clustertest import DEPLOY_DIR, SOURCE_DIR, example_world, folder_differences

KUBERNETES_DIR = os.path.join(DEPLOY_DIR, "kubernetes")
CONTAINERFILE = os.path.join(KUBERNETES_DIR, "Containerfile")
# The PATH of the image: Debian's default.
IMAGE_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"


def manifests():
    """{(kind, name): document} of every manifest file."""
    found = {}
    for path in sorted(glob.glob(os.path.join(KUBERNETES_DIR, "*.yaml"))):
        with open(path) as file:
            for document in yaml.safe_load_all(file):
                key = (document["kind"], document["metadata"]["name"])
                assert key not in found, key
                found[key] = document
    return found


def desired_state(document):
    """The desired state of a Kubernetes object or pod template, the section the API names so."""
    return document["spec"]


def expand(text, variables):
    """$(NAME) references expanded as Kubernetes expands a container's command: a defined NAME is
    replaced, an undefined one kept as written, and $$ gives a single $."""
    out = []
    cursor = 0
    while cursor < len(text):
        if text[cursor] == "$" and cursor + 1 < len(text):
            following = text[cursor + 1]
            if following == "$":
                out.append("$")
                cursor += 2
                continue
            if following == "(":
                end = text.find(")", cursor + 2)
                if end != -1:
                    name = text[cursor + 2:end]
                    out.append(variables[name] if name in variables else text[cursor:end + 1])
                    cursor = end + 1
                    continue
            out.append(text[cursor:cursor + 2])
            cursor += 2
            continue
        out.append(text[cursor])
        cursor += 1
    return "".join(out)


def replace_options(arguments, replacements):
    """a_Arguments without the options named in a_Replacements (each with its value), followed by
    the replacements' options and values."""
    kept = []
    skip_value = False
    for argument in arguments:
        if skip_value:
            skip_value = False
        elif argument in replacements:
            skip_value = True
        else:
            kept.append(argument)
    for option, values in replacements.items():
        for value in values:
            kept += [option, value]
    return kept


def option_values(arguments):
    """{option: [values]} of the --name value pairs in a list."""
    values = {}
    for option, value in zip(arguments, arguments[1:]):
        if option.startswith("--"):
            values.setdefault(option, []).append(value)
    return values


class ManifestTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.manifests = manifests()
        cls.jobs = {name: doc for (kind, name), doc in cls.manifests.items() if kind == "Job"}

    def desired(self, job):
        """The Job's desired state."""
        return desired_state(self.jobs[job])

    def pod(self, job):
        """The desired state of the Job's pods."""
        return desired_state(self.desired(job)["template"])

    def container(self, job):
        containers = self.pod(job)["containers"]
        self.assertEqual(len(containers), 1)
        return containers[0]

    def test_the_files_hold_the_expected_objects(self):
        self.assertEqual(sorted(self.manifests), [
            ("Job", "biomemap-seeds"), ("Job", "biomemap-seeds-merge"), ("Job", "biomemap-tiles"),
            ("PersistentVolumeClaim", "biomemap-results")])
        for (kind, name), document in self.manifests.items():
            with self.subTest(name=name):
                self.assertEqual(document["apiVersion"], "batch/v1" if kind == "Job" else "v1")

    def test_indexed_jobs_give_each_pod_its_shard_of_all(self):
        for job in ("biomemap-tiles", "biomemap-seeds"):
            with self.subTest(job=job):
                desired = self.desired(job)
                self.assertEqual(desired["completionMode"], "Indexed")
                completions = desired["completions"]
                self.assertIsInstance(completions, int)
                self.assertGreaterEqual(completions, 1)
                self.assertTrue(1 <= desired["parallelism"] <= completions)
                self.assertIn(self.pod(job)["restartPolicy"], ("Never", "OnFailure"))
                container = self.container(job)
                environment = {item["name"]: item["value"] for item in container["env"]}
                # The count that the shard argument names is the Job's own.
                self.assertEqual(environment["SHARD_COUNT"], str(completions))
                command = "\n".join(container["command"])
                self.assertRegex(command, r'--shard\n\$\(JOB_COMPLETION_INDEX\)/\$\(SHARD_COUNT\)|'
                                          r'--shard "\$JOB_COMPLETION_INDEX/\$SHARD_COUNT"')

    def test_the_merge_takes_every_part_of_the_search(self):
        merge = self.container("biomemap-seeds-merge")["command"]
        self.assertEqual(option_values(merge)["--count"], [str(self.desired("biomemap-seeds")["completions"])])
        self.assertNotIn("completionMode", self.desired("biomemap-seeds-merge"))

    def test_every_job_uses_the_image_the_volume_and_the_world(self):
        claim = self.manifests[("PersistentVolumeClaim", "biomemap-results")]
        self.assertEqual(desired_state(claim)["accessModes"], ["ReadWriteMany"])
        for job in self.jobs:
            with self.subTest(job=job):
                pod = self.pod(job)
                self.assertEqual(self.container(job)["image"], "biomemap:latest")
                volumes = {volume["name"]: volume for volume in pod["volumes"]}
                self.assertEqual(volumes["results"]["persistentVolumeClaim"]["claimName"], "biomemap-results")
                if "world" in volumes:
                    self.assertEqual(volumes["world"]["configMap"]["name"], "biomemap-world")
                mounts = {mount["name"] for mount in self.container(job)["volumeMounts"]}
                self.assertEqual(mounts, set(volumes))
                self.assertTrue(pod["securityContext"]["runAsNonRoot"])

    def image_programs(self, recipe):
        """The programs in /usr/bin of the image: those that the recipe installs itself, and those of
        the packages that it installs, built here as the recipe builds them."""
        programs = {}
        for source, name in re.findall(r"install -D -m 0755 (\S+) /staging/usr/bin/(\S+)", recipe):
            self.assertTrue(source.startswith("/source/"), source)
            self.assertTrue(os.path.exists(os.path.join(SOURCE_DIR, source[len("/source/"):])), source)
            programs[name] = source
        build = os.environ.get("BIOMEVIEWER_BINARY_DIR", "")
        if not os.path.exists(os.path.join(build, "CPackConfig.cmake")):
            self.skipTest("no configured build tree with packaging in BIOMEVIEWER_BINARY_DIR")
        packages = re.search(r"cpack --config /build/CPackConfig.cmake -G DEB -B (\S+)", recipe).group(1)
        copied = re.search(r"(?m)^COPY --from=build %s/(\S+) /tmp/$" % re.escape(packages), recipe).group(1)
        self.assertIn("apt-get install -y --no-install-recommends /tmp/%s" % copied, recipe)
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", out],
                           check=True, stdout=subprocess.DEVNULL)
            debs = glob.glob(os.path.join(out, copied))
            self.assertEqual(len(debs), 1, os.listdir(out))
            listing = subprocess.run(["dpkg-deb", "--contents", debs[0]], check=True, stdout=subprocess.PIPE,
                                     text=True).stdout
        for name in re.findall(r"(?m) \./usr/bin/([^/\s]+)$", listing):
            self.assertNotIn(name, programs, "the package and the recipe both install " + name)
            programs[name] = debs[0]
        return programs

    def test_the_image_holds_every_program_that_the_jobs_run(self):
        with open(CONTAINERFILE) as file:
            recipe = file.read()
        self.assertRegex(recipe, r"(?m)^FROM debian:bookworm-slim$")
        programs = self.image_programs(recipe)
        self.assertIn("biomemap", programs)
        # The numeric user of the image is the one that the pods run as.
        user = re.search(r"(?m)^USER (\d+):(\d+)$", recipe)
        self.assertIsNotNone(user)
        for job in self.jobs:
            with self.subTest(job=job):
                command = self.container(job)["command"]
                if command[0] == "/bin/sh":
                    self.assertIn("biomemap seeds", command[2])
                else:
                    self.assertIn(command[0], programs)
                context = self.pod(job)["securityContext"]
                self.assertEqual((str(context["runAsUser"]), str(context["runAsGroup"])), user.groups())

    def test_the_pod_script_passes_shellcheck(self):
        shellcheck = shutil.which("shellcheck")
        if shellcheck is None:
            self.skipTest("shellcheck is not installed (scripts/common.sh lists it)")
        command = self.container("biomemap-seeds")["command"]
        self.assertEqual(command[:2], ["/bin/sh", "-c"])
        result = subprocess.run([shellcheck, "--shell=sh", "--severity=style", "-"], input=command[2],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        # Kubernetes expands $(NAME) and $$ in commands itself; the script must mean what it says.
        self.assertEqual(expand(command[2], {"JOB_COMPLETION_INDEX": "0", "SHARD_COUNT": "1"}), command[2])


class PodsRunHereTest(unittest.TestCase):
    """Every pod of a Job run here one after the other, as the Job would run them at once."""

    def setUp(self):
        # No space in this folder: the mount paths in the pods' commands have none.
        self.folder = tempfile.mkdtemp(prefix="biomemap-pods-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.results = os.path.join(self.folder, "results")
        os.mkdir(self.results)
        self.world = os.path.join(self.folder, "world-configmap")
        os.mkdir(self.world)
        shutil.copyfile(example_world(), os.path.join(self.world, "world.ini"))
        # The image's programs, under the names that the recipe installs them as.
        self.bin = os.path.join(self.folder, "bin")
        os.mkdir(self.bin)
        os.symlink(clustertest.BIOMEMAP if os.path.isabs(clustertest.BIOMEMAP) else shutil.which(clustertest.BIOMEMAP),
                   os.path.join(self.bin, "biomemap"))
        os.symlink(os.path.join(DEPLOY_DIR, "slurm", "biomemap-seeds-merge.sbatch"),
                   os.path.join(self.bin, "biomemap-seeds-merge"))
        self.jobs = {name: doc for (kind, name), doc in manifests().items() if kind == "Job"}

    def run_pod(self, job, index, replacements):
        """Runs pod a_Index of a_Job with the work options of a_Replacements; returns its status."""
        desired = desired_state(self.jobs[job])
        pod = desired_state(desired["template"])
        container = pod["containers"][0]
        variables = {item["name"]: item["value"] for item in container.get("env", [])}
        if desired.get("completionMode") == "Indexed":
            variables["JOB_COMPLETION_INDEX"] = str(index)
        variables["HOSTNAME"] = "%s-%d-pod" % (job, index)
        mounts = {}
        for volume in pod["volumes"]:
            if "configMap" in volume:
                mounts[volume["name"]] = self.world
            elif "persistentVolumeClaim" in volume:
                mounts[volume["name"]] = self.results
            else:
                mounts[volume["name"]] = tempfile.mkdtemp(dir=self.folder)
        paths = {mount["mountPath"]: mounts[mount["name"]] for mount in container["volumeMounts"]}

        # One pass over all mount paths, longest first, so that no local folder is mapped again.
        mount_pattern = re.compile(r"(?<![\w/])(%s)(?=/|\b|$)" % "|".join(
            re.escape(path) for path in sorted(paths, key=len, reverse=True)))

        def localised(argument):
            return mount_pattern.sub(lambda found: paths[found.group(1)], argument)

        command = [localised(expand(argument, variables)) for argument in container["command"]]
        if command[0] == "/bin/sh":
            command = command[:4] + replace_options(command[4:], replacements)
        else:
            command = command[:1] + replace_options(command[1:], replacements)
        result = subprocess.run(command, env=dict(variables, PATH=self.bin + os.pathsep + IMAGE_PATH),
                                cwd=self.folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, "%s pod %d: %s\n%s" % (job, index, command, result.stdout))

    def test_the_tile_pods_write_the_whole_map(self):
        expected = clustertest.unsharded_tiles(os.path.join(self.folder, "one machine"))
        area, zoom = clustertest.TILE_ARGUMENTS[1], clustertest.TILE_ARGUMENTS[3]
        for index in range(desired_state(self.jobs["biomemap-tiles"])["completions"]):
            self.run_pod("biomemap-tiles", index, {"--area": [area], "--zoom": [zoom]})
        self.assertEqual(folder_differences(expected, os.path.join(self.results, "map")), "")

    def check_seed_pods(self, program):
        os.replace(program, os.path.join(self.bin, "biomemap"))
        work = option_values(clustertest.SEED_ARGUMENTS)
        for index in range(desired_state(self.jobs["biomemap-seeds"])["completions"]):
            self.run_pod("biomemap-seeds", index, work)
        self.run_pod("biomemap-seeds-merge", 0, {})
        with open(os.path.join(self.results, "seeds.txt"), "rb") as merged:
            self.assertEqual(merged.read(), clustertest.unsharded_seeds(program=os.path.join(self.bin, "biomemap")))

    def test_the_seed_pods_and_the_merge_give_the_whole_list(self):
        link = os.path.join(self.folder, "real")
        os.symlink(os.path.realpath(os.path.join(self.bin, "biomemap")), link)
        self.check_seed_pods(link)

    def test_the_seed_pods_and_the_merge_give_the_whole_list_of_a_stand_in(self):
        # The pods' script, the part names and the merge, on a search whose output is known.
        os.mkdir(os.path.join(self.folder, "stand-in"))
        self.check_seed_pods(clustertest.seeds_stand_in(os.path.join(self.folder, "stand-in")))


class ExpansionTest(unittest.TestCase):
    """The stand-in for Kubernetes's expansion, on the cases that its documentation gives."""

    def test_expansion(self):
        variables = {"A": "1", "B": "two words"}
        for text, expected in [("$(A)/$(B)", "1/two words"), ("$(C)", "$(C)"), ("$$(A)", "$(A)"), ("$$", "$"),
                               ("$A ${A} $", "$A ${A} $"), ("$(A", "$(A")]:
            with self.subTest(text=text):
                self.assertEqual(expand(text, variables), expected)


if __name__ == "__main__":
    unittest.main()
