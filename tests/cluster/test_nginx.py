"""nginx with deploy/nginx/biomemap.conf in front of two `biomemap serve` instances of one world
file, all on loopback ports, nginx run as the current user with its files in a temporary folder.

ProxyTest: the page, its API and its tiles through nginx, tiles from nginx's cache the second
time, requests spread over both instances. EventStreamTest: the event stream passes unbuffered.
SharedGenerationTest: the two instances agree on the generation, so that a tile address that one
gives is served by the other too.
"""

import http.client
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

import clustertest
from clustertest import BIOMEMAP, DEPLOY_DIR, Processes, example_world, free_port, wait_for

CONFIG = os.path.join(DEPLOY_DIR, "nginx", "biomemap.conf")
START_TIMEOUT_S = 30
REQUEST_TIMEOUT_S = 30

# The settings of the whole nginx process, around the file under test; every path is this test's.
MAIN_CONFIG = """\
daemon off;
worker_processes 2;
pid "{folder}/nginx.pid";
error_log "{folder}/error.log" info;
{user}
events {{
    worker_connections 256;
}}
http {{
    client_body_temp_path "{folder}/temp/body";
    proxy_temp_path "{folder}/temp/proxy";
    fastcgi_temp_path "{folder}/temp/fastcgi";
    uwsgi_temp_path "{folder}/temp/uwsgi";
    scgi_temp_path "{folder}/temp/scgi";
    access_log "{folder}/access.log";
    # Compression on, for text too, as many sites have it: it must not hold back event streams.
    gzip on;
    gzip_types text/event-stream text/javascript application/json;
    include "{folder}/biomemap.conf";
}}
"""

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def replace_once(text, pattern, replacement, count=1):
    """a_Text with a_Pattern replaced; fails unless the pattern occurs exactly a_Count times."""
    found = len(re.findall(pattern, text, flags=re.M))
    if found != count:
        raise AssertionError("%r occurs %d times in %s, not %d" % (pattern, found, CONFIG, count))
    return re.sub(pattern, replacement, text, flags=re.M)


# The name the users reach nginx by, which nginx passes on to the instances.
PUBLIC_NAME = "maps.example.org"


def get(port, path, headers=None):
    """(status, headers, body) of GET a_Path on 127.0.0.1:a_Port."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=REQUEST_TIMEOUT_S)
    try:
        connection.request("GET", path, headers=headers or {})
        reply = connection.getresponse()
        return reply.status, reply.headers, reply.read()
    finally:
        connection.close()


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


class MapBehindNginx:
    """Two instances of one world file and nginx before them, all stopped on close()."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="biomemap-nginx-")
        self.processes = Processes()
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        folder = self.folder
        self.world = os.path.join(folder, "world.ini")
        shutil.copyfile(example_world(), self.world)
        self.instances = []
        for number in range(2):
            port = free_port()
            self.processes.start("instance %d" % number, [BIOMEMAP, "serve", self.world, "--port", str(port),
                                                          "--threads", "2", "--allowed-host", PUBLIC_NAME],
                                 os.path.join(folder, "instance-%d.log" % number))
            self.instances.append(port)
            # One after the other, as instances on several machines start: nothing may depend on
            # their starting at the same moment.
            wait_for(lambda: self.processes.check_running() or answers(port), START_TIMEOUT_S,
                     "instance %d to listen" % number)
            time.sleep(0.01)
        self.port = free_port()

        with open(CONFIG) as file:
            site = file.read()
        # The instances' and nginx's ports, and paths of this test instead of the system's.
        site = replace_once(site, r"^(\s*)server 127\.0\.0\.1:8081;$", r"\g<1>server 127.0.0.1:%d;" % self.instances[0])
        site = replace_once(site, r"^(\s*)server 127\.0\.0\.1:8082;$", r"\g<1>server 127.0.0.1:%d;" % self.instances[1])
        site = replace_once(site, r"^(\s*)listen 80;$", r"\g<1>listen 127.0.0.1:%d;" % self.port)
        site = replace_once(site, r"proxy_cache_path /var/cache/nginx/biomemap ",
                            'proxy_cache_path "%s/cache" ' % folder)
        site = replace_once(site, r"access_log /var/log/nginx/biomemap\.access\.log biomemap;",
                            'access_log "%s/biomemap.access.log" biomemap;' % folder)
        with open(os.path.join(folder, "biomemap.conf"), "w") as file:
            file.write(site)
        os.mkdir(os.path.join(folder, "temp"))
        # Run as root, nginx's workers would switch to nobody, who cannot write this test's folder.
        user = "user root root;" if os.geteuid() == 0 else ""
        main_config = os.path.join(folder, "nginx.conf")
        with open(main_config, "w") as file:
            file.write(MAIN_CONFIG.format(folder=folder, user=user))

        nginx = shutil.which("nginx") or "/usr/sbin/nginx"
        arguments = [nginx, "-p", folder + "/", "-c", main_config, "-e", os.path.join(folder, "error.log")]
        checked = subprocess.run(arguments + ["-t"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if checked.returncode != 0:
            raise AssertionError("nginx -t rejects the configuration:\n" + checked.stdout)
        self.processes.start("nginx", arguments, os.path.join(folder, "nginx.out"))

        def ready():
            self.processes.check_running()
            return all(answers(port) for port in self.instances + [self.port])
        wait_for(ready, START_TIMEOUT_S, "the instances and nginx to listen")

    def world_of(self, port):
        status, _, body = get(port, "/api/world")
        assert status == 200, (status, body)
        return json.loads(body)

    def access_log(self):
        with open(os.path.join(self.folder, "biomemap.access.log")) as log:
            return log.read()

    def close(self):
        self.processes.stop_all()
        shutil.rmtree(self.folder, ignore_errors=True)


class NginxTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("nginx") is None and not os.path.exists("/usr/sbin/nginx"):
            raise unittest.SkipTest("nginx is not installed (scripts/common.sh lists it)")
        cls.map = MapBehindNginx()

    @classmethod
    def tearDownClass(cls):
        cls.map.close()


class ProxyTest(NginxTestCase):
    def test_the_page_and_its_api_come_through(self):
        for path in ["/", "/config.js", "/leaflet/leaflet.js", "/assets/main.js", "/api/world",
                     "/api/biome?x=100&z=-50", "/api/render?x=0&z=0&width=64&height=32&bpp=4",
                     "/api/biome?x=1", "/no/such/file"]:
            with self.subTest(path=path):
                status, headers, body = get(self.map.port, path)
                # Either instance may answer; until the instances agree on the generation, the
                # world's description differs between them.
                direct = [get(port, path) for port in self.map.instances]
                self.assertIn((status, body), [(s, b) for s, _, b in direct])
                self.assertEqual(headers["Content-Type"], direct[0][1]["Content-Type"])
                self.assertIn(status, (200, 400, 404))

    def test_the_public_name_is_passed_on_and_other_names_are_refused(self):
        for host, status in [(PUBLIC_NAME, 200), ("attacker.example", 421)]:
            with self.subTest(host=host):
                self.assertEqual(get(self.map.port, "/api/world", {"Host": host})[0], status)

    def tile_path(self, zoom, x, y, query=""):
        generation = self.map.world_of(self.map.port)["generation"]
        return "/tiles/%s/%d/%d/%d.png%s" % (generation, zoom, x, y, query)

    def test_a_tile_comes_from_the_cache_the_second_time(self):
        for path in [self.tile_path(0, 0, 0), self.tile_path(-3, -1, 2), self.tile_path(0, 0, 0, "?seed=5")]:
            with self.subTest(path=path):
                first = get(self.map.port, path)
                second = get(self.map.port, path)
                self.assertEqual((first[0], second[0]), (200, 200), first[2][:200])
                self.assertEqual(first[1]["X-Cache-Status"], "MISS")
                self.assertEqual(second[1]["X-Cache-Status"], "HIT", self.map.access_log())
                self.assertEqual(first[2], second[2])
                self.assertTrue(first[2].startswith(PNG_SIGNATURE))
                self.assertEqual(second[1]["Content-Type"], "image/png")
        # The seed is part of the address: the other seed's tile is its own entry.
        self.assertNotEqual(get(self.map.port, self.tile_path(0, 0, 0))[2],
                            get(self.map.port, self.tile_path(0, 0, 0, "?seed=5"))[2])

    def test_a_tile_through_nginx_is_the_instance_tile(self):
        path = self.tile_path(-1, 0, -1)
        generation = path.split("/")[2]
        through = get(self.map.port, path)
        owners = [port for port in self.map.instances if str(self.map.world_of(port)["generation"]) == generation]
        self.assertTrue(owners)
        self.assertEqual(get(owners[0], path)[2], through[2])

    def test_errors_are_not_cached(self):
        for path in ["/tiles/1/0/0/0.png", "/tiles/x/0/0/0.png", self.tile_path(0, 0, 0, "?seed=x")]:
            with self.subTest(path=path):
                for _ in range(2):
                    status, headers, body = get(self.map.port, path)
                    self.assertIn(status, (400, 404))
                    self.assertNotEqual(headers["X-Cache-Status"], "HIT")
                    self.assertIn(b"error", body)

    def test_requests_are_spread_over_both_instances(self):
        for _ in range(12):
            self.assertEqual(get(self.map.port, "/api/biome?x=3&z=4")[0], 200)
        used = set(re.findall(r'"GET /api/biome\?x=3&z=4 [^"]*" 200 \d+ upstream=127\.0\.0\.1:(\d+)',
                              self.map.access_log()))
        self.assertEqual(used, {str(port) for port in self.map.instances})


class EventStreamTest(NginxTestCase):
    def read_event(self, connection, reply, timeout):
        """The next event's name and data from a stream, waiting at most a_Timeout seconds."""
        connection.sock.settimeout(timeout)
        deadline = time.monotonic() + timeout
        name = data = None
        while time.monotonic() < deadline:
            line = reply.readline().decode()
            if line.startswith("event: "):
                name = line[len("event: "):].strip()
            elif line.startswith("data: "):
                data = line[len("data: "):].strip()
            elif line == "\n" and name:
                return name, data
        self.fail("no event within %g s" % timeout)

    def test_events_arrive_as_they_are_written(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.map.port, timeout=REQUEST_TIMEOUT_S)
        self.addCleanup(connection.close)
        # As a browser asks for it.
        connection.request("GET", "/api/events", headers={"Accept": "text/event-stream",
                                                           "Accept-Encoding": "gzip, deflate, br"})
        reply = connection.getresponse()
        self.assertEqual(reply.status, 200)
        self.assertTrue(reply.headers["Content-Type"].startswith("text/event-stream"))
        # The stream starts with the current world; nothing else follows for seconds, so a
        # buffering proxy would hold it back.
        name, data = self.read_event(connection, reply, 10)
        self.assertEqual(name, "generation")
        first = json.loads(data)

        # Another seed: both instances read the file again, and the stream tells at once.
        with open(self.map.world) as file:
            text = file.read()
        with open(self.map.world + ".new", "w") as file:
            file.write(re.sub(r"(?m)^Seed=.*$", "Seed=777", text))
        os.replace(self.map.world + ".new", self.map.world)
        name, data = self.read_event(connection, reply, 10)
        self.assertEqual(name, "generation")
        self.assertEqual(json.loads(data)["seed"], 777)
        self.assertNotEqual(json.loads(data)["generation"], first["generation"])


class SharedGenerationTest(NginxTestCase):
    """Needs generation ids derived from the world's content rather than from the clock."""

    def test_instances_of_one_file_agree_on_the_generation(self):
        worlds = [self.map.world_of(port) for port in self.map.instances]
        self.assertEqual(worlds[0]["generation"], worlds[1]["generation"])

    def test_a_tile_address_of_one_instance_is_served_by_either(self):
        generation = self.map.world_of(self.map.instances[0])["generation"]
        for path in ["/tiles/%s/0/0/0.png" % generation, "/tiles/%s/-2/1/-1.png?seed=3" % generation]:
            with self.subTest(path=path):
                replies = [get(port, path) for port in self.map.instances]
                self.assertEqual([status for status, _, _ in replies], [200, 200], replies[1][2][:200])
                self.assertEqual(replies[0][2], replies[1][2])
                # Through nginx, whichever instance answers.
                self.assertEqual(get(self.map.port, path)[2], replies[0][2])


if __name__ == "__main__":
    unittest.main()
