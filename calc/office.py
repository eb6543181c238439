"""A throwaway Calc: tarnex.oxt installed with unopkg into a temporary profile, soffice headless on a pipe.

Everything lives in one temporary folder (under $TMPDIR when set): the user
profile, the shared-package folder the extension goes into (root's unopkg wants
--shared, so both it and soffice are pointed there), the offices' own TMPDIR and
a log of soffice's output. close() ends soffice's whole process group and
removes the folder, and the pipe sockets soffice made in /tmp, which it puts
there whatever TMPDIR says and leaves when it is killed.
"""
import os
import pathlib
import shutil
import signal
import stat
import subprocess
import tempfile
import time

import uno

PROGRAM = pathlib.Path("/usr/lib/libreoffice/program")
CONNECT_SECONDS = 60


class Office:
    """soffice with tarnex.oxt installed: headless, or with windows on the X display given."""

    def __init__(self, oxt, display=None):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="tarnex-calc-"))
        self.process = None
        try:
            self.profile = self.folder / "profile"
            shared = self.folder / "shared"
            shared.mkdir()
            self.options = [f"-env:UserInstallation={self.profile.as_uri()}",
                            f"-env:UNO_SHARED_PACKAGES={shared.as_uri()}",
                            f"-env:UNO_SHARED_PACKAGES_CACHE={(shared / 'cache').as_uri()}"]
            self.environment = dict(os.environ)
            # unopkg and soffice each leave an empty lu*.tmp in their TMPDIR.
            (self.folder / "tmp").mkdir()
            self.environment["TMPDIR"] = str(self.folder / "tmp")
            self.sockets = []
            self.display = display
            if display is not None:
                self.environment["DISPLAY"] = display
            self._run([str(PROGRAM / "unopkg"), "add", "--shared", "-s", *self.options, str(oxt)])
            self._start()
        except BaseException:
            self.close()
            raise

    def _run(self, command):
        done = subprocess.run(command, env=self.environment, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=120, start_new_session=True)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(command[:2])} failed ({done.returncode}): {done.stdout}{done.stderr}")

    def _start(self):
        pipe = f"tarnex{os.getpid()}x{int(time.monotonic() * 1000)}"
        self.output = open(self.folder / "soffice.log", "wb")
        mode = ["--headless", "--invisible"] if self.display is None else []
        self.process = subprocess.Popen(
            [str(PROGRAM / "soffice"), *mode, "--norestore", "--nologo", "--nodefault", "--nofirststartwizard",
             *self.options, f"--accept=pipe,name={pipe};urp;StarOffice.ComponentContext"],
            env=self.environment, stdin=subprocess.DEVNULL, stdout=self.output, stderr=subprocess.STDOUT,
            start_new_session=True)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + CONNECT_SECONDS
        while True:
            try:
                self.ctx = resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
                break
            except Exception:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"soffice did not answer on its pipe: {self.soffice_output()}")
                time.sleep(0.2)
        self.sockets = listening_sockets(group_members(self.process.pid))
        self.smgr = self.ctx.ServiceManager
        self.desktop = self.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)

    def soffice_output(self):
        try:
            return (self.folder / "soffice.log").read_text(errors="replace")
        except OSError:
            return ""

    def soffice_pid(self):
        """The office process itself: soffice.bin, its launcher's child."""
        for pid in group_members(self.process.pid):
            try:
                if pathlib.Path(f"/proc/{pid}/comm").read_text().strip() == "soffice.bin":
                    return pid
            except OSError:
                continue
        raise RuntimeError("soffice.bin is not running")

    def resident_bytes(self):
        """The resident size of soffice.bin, in bytes."""
        for line in pathlib.Path(f"/proc/{self.soffice_pid()}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
        raise RuntimeError("soffice.bin has no resident size")

    def create(self, name):
        return self.smgr.createInstanceWithContext(name, self.ctx)

    def load(self, url, read_only=False, hidden=True):
        """The document at url, in a hidden window unless asked; read-only leaves no lock file beside it."""
        document = self.desktop.loadComponentFromURL(url, "_blank", 0,
                                                     properties(Hidden=hidden, ReadOnly=read_only))
        if document is None:
            raise RuntimeError(f"Calc could not load {url}")
        return document

    def new_sheet_document(self, hidden=True):
        return self.load("private:factory/scalc", hidden=hidden)

    def close(self):
        """Ends soffice (asking first, then its whole process group) and removes the folder."""
        if self.process is not None:
            if self.process.poll() is None:
                try:
                    self.desktop.terminate()
                except Exception:
                    pass  # the bridge goes down with the process
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    pass
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
            # soffice.bin is oosplash's child: nothing may still write into the folder when it goes.
            deadline = time.monotonic() + 10
            while group_members(self.process.pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.output.close()
            self.process = None
        for path in self.sockets:
            try:
                if stat.S_ISSOCK(os.lstat(path).st_mode):
                    os.unlink(path)
            except FileNotFoundError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)


def group_members(group):
    """The live processes of a process group (zombies left out)."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == group and fields[0] != "Z":
                found.append(int(entry.name))
    return found


def listening_sockets(pids):
    """The paths of the Unix sockets the processes have bound (the abstract ones left out)."""
    inodes = set()
    for pid in pids:
        try:
            for fd in pathlib.Path(f"/proc/{pid}/fd").iterdir():
                target = os.readlink(fd)
                if target.startswith("socket:["):
                    inodes.add(target[8:-1])
        except OSError:
            continue  # gone meanwhile
    paths = []
    with open("/proc/net/unix") as table:
        next(table)
        for line in table:
            fields = line.split()
            if len(fields) >= 8 and fields[6] in inodes and fields[7].startswith("/"):
                paths.append(fields[7])
    return sorted(set(paths))


def _property(name, value):
    p = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
    p.Name, p.Value = name, value
    return p


def properties(**values):
    return tuple(_property(name, value) for name, value in values.items())
