#!/usr/bin/python3
"""The window as a screen reader sees it: under a private X server, session bus and
accessibility bus, types 2+3 and Enter as a user would and reads the result through AT-SPI;
every button and field the window shows must have a name.

    atspi_results_test.py QUILLMOX_BINARY

Exit 0: passed; 1: failed; 77: skipped (said why) when Xvfb, the session bus, the AT-SPI bus or
pyatspi cannot be had on this machine.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def fail(reason):
    print(f"FAILED: {reason}")
    sys.exit(1)


def wait_for(what, predicate, seconds=30.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")


class Session:
    """The processes the test starts, ended in reverse order by their ids."""

    def __init__(self):
        self.processes = []
        self.home = tempfile.TemporaryDirectory(prefix="quillmox-atspi-")
        self.env = dict(os.environ)

    def start(self, args, **kwargs):
        p = subprocess.Popen(args, env=self.env, **kwargs)
        self.processes.append(p)
        return p

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.home.cleanup()

    def start_x(self):
        if not shutil.which("Xvfb"):
            skip("Xvfb is not installed")
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                   pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            skip("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display

    def start_buses(self):
        if not shutil.which("dbus-daemon"):
            skip("dbus-daemon is not installed")
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            skip("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = next((p for p in LAUNCHERS if os.access(p, os.X_OK)), None)
        if not launcher:
            skip("at-spi-bus-launcher (at-spi2-core) is not installed")
        self.start([launcher, "--launch-immediately"], stderr=subprocess.DEVNULL)
        # The accessibility bus is up once the launcher answers with its address.
        def a11y_address():
            r = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                               env=self.env, capture_output=True, text=True)
            return r.stdout.strip() if r.returncode == 0 and r.stdout.strip() else None
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and not a11y_address():
            time.sleep(0.1)
        if not a11y_address():
            skip("the AT-SPI bus did not come up")


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    binary = sys.argv[1]
    session = Session()
    try:
        session.start_x()
        session.start_buses()
        os.environ.update(session.env)
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            import pyatspi
        except (ImportError, ValueError) as error:
            skip(f"pyatspi cannot be loaded ({error})")

        home = session.home.name
        session.env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QUILLMOX_HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "LC_ALL": "C.UTF-8",
        })
        app_process = session.start([binary], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == app_process.pid:
                    return app
            return None

        app = wait_for("the window on the accessibility bus", application)

        # The names in either interface language.
        def find(role, names):
            for node in walk(app):
                if node.getRole() == role and node.name in names:
                    return node
            return None

        results = wait_for("the results list", lambda: find(pyatspi.ROLE_LIST, ("Результаты", "Results")))
        editor = wait_for("the editor", lambda: find(pyatspi.ROLE_TEXT, ("Редактор", "Editor")))

        # Typed as a user types it, into the window that has the focus.
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(app_process.pid)],
                                env=session.env, capture_output=True, text=True, timeout=20).stdout.split()
        if not window:
            fail("no window of the calculator on the X server")

        def area(wid):
            out = subprocess.run(["xdotool", "getwindowgeometry", wid], env=session.env,
                                 capture_output=True, text=True, timeout=10).stdout
            for line in out.splitlines():
                if "Geometry:" in line:
                    w, h = line.split(":")[1].strip().split("x")
                    return int(w) * int(h)
            return 0

        # The main window is the largest (the floating window is small).
        main_window = max(window, key=area)
        # Without a window manager the window takes the X focus itself; the editor already has
        # the window's focus (asked again through AT-SPI, as a screen reader's user may).
        subprocess.run(["xdotool", "mousemove", "--window", main_window, "40", "60"], env=session.env, timeout=10)
        subprocess.run(["xdotool", "windowfocus", "--sync", main_window], env=session.env, timeout=10)
        try:
            editor.queryComponent().grabFocus()
        except NotImplementedError:
            pass
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not editor.getState().contains(pyatspi.STATE_FOCUSED):
            time.sleep(0.1)
        time.sleep(1.0)  # the first activation's evaluation and focus settle
        subprocess.run(["xdotool", "type", "--delay", "30", "2+3"], env=session.env, timeout=10)
        subprocess.run(["xdotool", "key", "Return"], env=session.env, timeout=10)

        def first_result():
            if results.childCount < 1:
                return None
            item = results.getChildAtIndex(0)
            return item if item is not None and item.name == "5" else None

        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not first_result():
            time.sleep(0.1)
        if not first_result():
            text = editor.queryText()
            fail('"5" is not the first item of the results; the editor holds '
                 f'{text.getText(0, text.characterCount)!r}, the results '
                 f'{[results.getChildAtIndex(i).name for i in range(results.childCount)]!r}, '
                 f'the editor is {"" if editor.getState().contains(pyatspi.STATE_FOCUSED) else "not "}focused')
        item = first_result()
        problems = []
        if item.getRole() != pyatspi.ROLE_LIST_ITEM:
            problems.append(f"the first result is a {item.getRoleName()}, not a list item")
        if "Число" not in item.description and "Number" not in item.description:
            problems.append(f"the first result's description says no kind: {item.description!r}")
        said = wait_for("the announcement on the editor", lambda: editor.description if "5" in editor.description else None)
        print(f"editor says: {said}")
        print(f"first result: {item.name!r}, {item.description!r}")

        named_roles = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                       pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
                       pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_PASSWORD_TEXT,
                       pyatspi.ROLE_LIST}
        checked = 0
        for node in walk(app):
            if node.getRole() not in named_roles or not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            checked += 1
            if not node.name.strip():
                parent = node.parent
                problems.append(f"a {node.getRoleName()} without a name (in {parent.getRoleName() if parent else '?'})")
        print(f"{checked} buttons and fields checked for a name")
        if checked < 20:
            problems.append(f"only {checked} buttons and fields found: the tree is incomplete")
        if problems:
            fail("; ".join(problems))
        print("passed")
        return 0
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
