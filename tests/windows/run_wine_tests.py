#!/usr/bin/env python3
"""Runs the Wine tests of orva_pos_sdk.dll (scripts/windows-test calls it).

    run_wine_tests.py --dll DLL --exe TEST_EXE --orva-pos LINUX_ORVA_POS \
                      --examples DIR --objdump OBJDUMP [--prefix WINEPREFIX]

First, without Wine, the DLL's tables (OBJDUMP -p): exactly the nine exports
by name, in their ordinal order from 1, and no import of a compiler runtime
DLL (libgcc, libstdc++, winpthreads are linked in).

Around the test program (tests/windows/wine_test.cpp) it sets up what it
needs, all on this machine:
- the cases: each example record (with its "Time" elements left out, as the
  time of printing would differ between two renderings) and its data, and the
  bytes the Linux build's orva-pos renders for them;
- the test template service (tests/support/fake_service.py), HTTPS on
  127.0.0.1 with its own CA, which the DLL trusts through ORVA_POS_CA_BUNDLE;
- a private CUPS scheduler with a raw queue whose printer is a socket on
  127.0.0.1 kept by this script: Wine's spooler hands the DLL's raw job to it,
  and the bytes received must be the Linux build's receipt bytes exactly.
The program runs in the locale zh_CN.UTF-8 (which must exist: Wine then
names files in UTF-8), whose ANSI code page is GBK (936), the code page the
Linux build renders in by default, in a Wine prefix
of its own (a fresh temporary one unless --prefix names one to keep).

Fails on any failed check, on a missing summary, and on "Unhandled" in Wine's
output (Wine exits with status 0 even after an unhandled exception).
"""

import argparse
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FAKE_SERVICE = os.path.join(HERE, "..", "support", "fake_service.py")
WINE = shutil.which("wine") or "/usr/lib/wine/wine"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"

CASES = ["receipt_58mm", "receipt_80mm", "kitchen_ticket", "label_60x40"]
PRINTED_CASE = "receipt_58mm"
QUEUE = "orva_wine_raw"
# The bounds of each wait: reached only when something is broken.
START_DEADLINE = 60
WINE_DEADLINE = 600
JOB_DEADLINE = 60

SCENARIO = {
    "key": "OrvaWineTestKey1",
    "iv": "OrvaWineTestIv01",
    "app_id": "wine-app",
    "app_secret": "wine-secret",
    "grand_type": "client_credentials",
    "token": "WINE",
}

results = {"passed": 0, "failed": 0}


def check(ok, name, why=""):
    results["passed" if ok else "failed"] += 1
    print(("ok - " if ok else "not ok - ") + name + ("" if ok or not why else ": " + why), flush=True)


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wait_for(condition, deadline, what):
    until = time.monotonic() + deadline
    while not condition():
        if time.monotonic() > until:
            raise RuntimeError(what + " did not happen within %d s" % deadline)
        time.sleep(0.05)


class SocketPrinter:
    """A printer on a TCP port of 127.0.0.1: each connection is one job,
    kept whole once the sender has closed its side."""

    def __init__(self):
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(4)
        self.server.settimeout(0.2)
        self.port = self.server.getsockname()[1]
        self.jobs = []
        self.stopping = False
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.stopping:
            try:
                connection, _ = self.server.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            with connection:
                connection.settimeout(None)
                data = bytearray()
                while True:
                    chunk = connection.recv(65536)
                    if not chunk:
                        break
                    data += chunk
            self.jobs.append(bytes(data))

    def stop(self):
        self.stopping = True
        self.thread.join()
        self.server.close()


class Cups:
    """A private cupsd on a Unix socket in DIR, as tests/support/cups_server.h
    sets one up: anyone may do anything, the only way in is the socket."""

    def __init__(self, directory):
        self.dir = directory
        os.chmod(directory, 0o755)
        for sub in ("spool", "spool/tmp", "cache", "state", "log"):
            os.makedirs(os.path.join(directory, sub), exist_ok=True)
        self.socket = os.path.join(directory, "cups.sock")
        with open(os.path.join(directory, "cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel info\nMaxLogSize 0\nBrowsing No\nWebInterface No\n"
                    "DefaultAuthType None\nErrorPolicy abort-job\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                    "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                    "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n" % self.socket)
        if os.geteuid() == 0:
            user, group, system_group = "lp", "lp", "root"
        else:
            import grp
            import pwd
            user = pwd.getpwuid(os.geteuid()).pw_name
            group = system_group = grp.getgrgid(os.getegid()).gr_name
        with open(os.path.join(directory, "cups-files.conf"), "w") as f:
            d = directory
            f.write("ServerRoot {d}\nRequestRoot {d}/spool\nTempDir {d}/spool/tmp\nCacheDir {d}/cache\n"
                    "StateDir {d}/state\nErrorLog {d}/log/error_log\nAccessLog {d}/log/access_log\n"
                    "PageLog {d}/log/page_log\nPrintcap {d}/printcap\nUser {u}\nGroup {g}\n"
                    "SystemGroup {s}\n".format(d=d, u=user, g=group, s=system_group))
        self.env = dict(os.environ, CUPS_SERVER=self.socket, LC_ALL="C")
        cupsd = shutil.which("cupsd") or "/usr/sbin/cupsd"
        self.out = open(os.path.join(directory, "cupsd.out"), "w")
        self.process = subprocess.Popen(
            [cupsd, "-f", "-c", os.path.join(directory, "cupsd.conf"), "-s",
             os.path.join(directory, "cups-files.conf")],
            stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.STDOUT, env=self.env)
        wait_for(self.running, START_DEADLINE, "cupsd start")

    def tool(self, *argv):
        return subprocess.run(list(argv), env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)

    def running(self):
        if self.process.poll() is not None:
            raise RuntimeError("cupsd exited at start:\n" + self.log())
        return os.path.exists(self.socket) and "scheduler is running" in self.tool("lpstat", "-r").stdout

    def add_raw_queue(self, name, port):
        result = self.tool("lpadmin", "-p", name, "-E", "-v", "socket://127.0.0.1:%d" % port)
        if result.returncode != 0:
            raise RuntimeError("lpadmin failed: " + result.stdout)

    def log(self):
        text = ""
        for name in ("log/error_log", "cupsd.out"):
            try:
                with open(os.path.join(self.dir, name), errors="replace") as f:
                    text += f.read()
            except OSError:
                pass
        return text

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.out.close()


class Service:
    """tests/support/fake_service.py in DIR."""

    def __init__(self, directory):
        self.dir = directory
        with open(os.path.join(directory, "scenario.json"), "w", encoding="utf-8") as f:
            json.dump(SCENARIO, f)
        self.process = subprocess.Popen([sys.executable, FAKE_SERVICE, directory], stdin=subprocess.DEVNULL)
        port_file = os.path.join(directory, "port")
        wait_for(lambda: os.path.exists(port_file) or self.process.poll() is not None, START_DEADLINE,
                 "template service start")
        if self.process.poll() is not None:
            raise RuntimeError("the template service exited at start")
        with open(port_file) as f:
            self.port = int(f.read())

    def stop(self):
        self.process.terminate()
        self.process.wait()


EXPORTS = ["get_command", "get_error_msg", "get_pos_sdk_version", "get_template_by_condition",
           "get_template_type", "get_token", "print_to_driver", "set_app_infos", "set_token"]
RUNTIME_DLLS = ("libgcc", "libstdc++", "libwinpthread")


def check_tables(objdump, dll):
    tables = subprocess.run([objdump, "-p", dll], check=True, stdout=subprocess.PIPE, text=True).stdout
    base = re.search(r"^Ordinal Base\s+(\d+)", tables, re.M)
    ordinals = re.findall(r"^\s*\[\s*\d+\] \+base\[\s*(\d+)\]", tables, re.M)
    names = {}
    block = tables.split("[Ordinal/Name Pointer] Table", 1)[-1].split("\n\n", 1)[0]
    for index, name in re.findall(r"^\s*\[\s*(\d+)\] (\S+)$", block, re.M):
        names[int(index)] = name
    by_ordinal = [names[i] for i in sorted(names)]
    check(base is not None and base.group(1) == "1" and ordinals == [str(i) for i in range(1, 10)],
          "the DLL has nine export ordinals, 1 to 9", "ordinals %s" % ordinals)
    check(by_ordinal == EXPORTS, "the DLL exports exactly the nine names in ordinal order", str(by_ordinal))
    imports = re.findall(r"DLL Name: (\S+)", tables)
    runtime = [name for name in imports if name.lower().startswith(RUNTIME_DLLS)]
    check(not runtime, "the DLL imports no compiler runtime DLL", str(runtime))


def without_time(record_text):
    """The record with its "Time" elements left out of the layout."""
    record = json.loads(record_text)
    layout = json.loads(record["innerJson"])
    record["innerJson"] = json.dumps([e for e in layout if e.get("type") != "Time"], ensure_ascii=False)
    return json.dumps(record, ensure_ascii=False, indent="\t")


def make_cases(examples, cases_dir, orva_pos):
    os.makedirs(cases_dir)
    for name in CASES:
        with open(os.path.join(examples, name + ".record.json"), encoding="utf-8") as f:
            record = without_time(f.read())
        record_file = os.path.join(cases_dir, name + ".record.json")
        with open(record_file, "w", encoding="utf-8") as f:
            f.write(record)
        shutil.copyfile(os.path.join(examples, name + ".data.json"), os.path.join(cases_dir, name + ".data.json"))
        env = {k: v for k, v in os.environ.items() if not k.startswith("ORVA_POS_")}
        subprocess.run([orva_pos, "render", record_file, os.path.join(cases_dir, name + ".data.json"), "-o",
                        os.path.join(cases_dir, name + ".expected")], check=True, env=env, cwd=cases_dir)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--dll", "--exe", "--orva-pos", "--examples", "--objdump"):
        parser.add_argument(option, required=True)
    parser.add_argument("--prefix")
    args = parser.parse_args()
    check_tables(args.objdump, args.dll)

    top = tempfile.mkdtemp(prefix="orva-wine-", dir="/tmp")
    # The backends run as user lp and open the spool files by path.
    os.chmod(top, 0o755)
    prefix = os.path.abspath(args.prefix) if args.prefix else os.path.join(top, "wine-prefix")
    service = cups = printer = None
    try:
        cases_dir = os.path.join(top, "cases")
        make_cases(args.examples, cases_dir, os.path.abspath(args.orva_pos))
        service_dir = os.path.join(top, "service")
        os.makedirs(service_dir)
        service = Service(service_dir)
        printer = SocketPrinter()
        cups_dir = os.path.join(top, "cups")
        os.makedirs(cups_dir)
        cups = Cups(cups_dir)
        cups.add_raw_queue(QUEUE, printer.port)

        run_dir = os.path.join(top, "run")
        os.makedirs(run_dir)
        env = dict(os.environ,
                   WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                   LC_ALL="zh_CN.UTF-8", CUPS_SERVER=cups.socket,
                   ORVA_POS_SERVICE_URL="https://127.0.0.1:%d" % service.port,
                   ORVA_POS_SIGN_KEY=SCENARIO["key"], ORVA_POS_SIGN_IV=SCENARIO["iv"],
                   ORVA_POS_CA_BUNDLE=windows_path(os.path.join(service_dir, "ca.pem")))
        env.pop("ORVA_POS_CODEPAGE", None)
        started = time.monotonic()
        wine = subprocess.run(
            [WINE, os.path.abspath(args.exe), windows_path(args.dll), windows_path(cases_dir),
             windows_path(service_dir), QUEUE],
            cwd=run_dir, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            timeout=WINE_DEADLINE)
        output = wine.stdout.decode("utf-8", "replace").replace("\r", "")
        sys.stdout.write(output)
        print("(the test program ran %.1f s under Wine)" % (time.monotonic() - started))
        # The program's own checks count with these; its last line sums them up.
        summary = re.search(r"^(\d+) passed, (\d+) failed$", output, re.M)
        if summary:
            results["passed"] += int(summary.group(1))
            results["failed"] += int(summary.group(2))
        check(wine.returncode == 0 and summary is not None, "the test program ran to its end and exited with 0",
              "status %d, %s" % (wine.returncode, "summary found" if summary else "no summary line"))
        check("Unhandled" not in output, "no unhandled exception in Wine's output")

        with open(os.path.join(cases_dir, PRINTED_CASE + ".expected"), "rb") as f:
            expected = f.read()
        try:
            wait_for(lambda: len(printer.jobs) >= 1, JOB_DEADLINE, "the printer's job")
        except RuntimeError as e:
            print(cups.log())
            check(False, "the printer received the receipt", str(e))
        else:
            got = printer.jobs[0]
            check(got == expected and len(printer.jobs) == 1,
                  "the printer received the Linux build's receipt bytes exactly, as one job",
                  "%d jobs; first %d bytes, expected %d" % (len(printer.jobs), len(got), len(expected)))
    finally:
        if cups:
            cups.stop()
        if printer:
            printer.stop()
        if service:
            service.stop()
        # This prefix's wineserver only (it lingers after the last program).
        subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(top, ignore_errors=True)

    print("wine: %d passed, %d failed" % (results["passed"], results["failed"]))
    return 0 if results["failed"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
