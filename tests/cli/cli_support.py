"""What the end-to-end tests of quillmox-cli share: the interactive calculator on a pseudo-terminal."""
import os
import pty
import select
import time


def terminal(cli, args, env, keys, wait_for=None):
    """Runs the interactive calculator on a pseudo-terminal with exactly env as its environment, types
    keys, and returns (everything it showed, exit status) once it has ended (and shown wait_for)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.clear()
        os.environ.update(env)
        os.execv(cli, [cli] + args)
    output = b""
    for key in keys:
        os.write(fd, key)
        time.sleep(0.05)
    end = time.time() + 20
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            if wait_for is None or wait_for.encode() in output:
                pid_done, _ = os.waitpid(pid, os.WNOHANG)
                if pid_done:
                    break
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    return output.decode("utf-8", "replace").replace("\r", ""), os.WEXITSTATUS(status)


results = []


def report(name, ok, detail=""):
    """One check's outcome, printed at once; detail is shown when it failed."""
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"))
    results.append(ok)


def run_checks(checks):
    """Runs the checks in order and returns the exit status: 0 when every report was ok."""
    for check in checks:
        check()
    failed = results.count(False)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 0 if failed == 0 else 1
