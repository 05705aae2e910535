#!/usr/bin/env python3
"""quillmox-cli against a hostile folder and bad input: the program folder must be the user's own,
no input aborts the interactive calculator, costs stay linear, messages follow the language."""
import os
import pwd
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import cli_support

CLI = sys.argv[1]
OTHER_USER = "qmxother"
report = cli_support.report


def run(args, stdin=b"", env=None, timeout=60):
    full = dict(os.environ, LC_ALL="C")
    full.pop("QUILLMOX_HOME", None)
    full.update(env or {})
    p = subprocess.run([CLI] + args, input=stdin, capture_output=True, env=full, timeout=timeout)
    return p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace"), p.returncode


def terminal(args, env, keys, wait_for=None):
    """Runs the interactive calculator on a pseudo-terminal, types keys, returns (output, status)."""
    return cli_support.terminal(CLI, args, env, keys, wait_for)


def base_env(**extra):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C", "TERM": "dumb"}
    env.update(extra)
    return env


def check_planted_folder():
    """Another user makes the program folder first (HOME=/tmp style) and plants Proc.prg and a link."""
    if os.geteuid() != 0:
        print("skip planted folder: needs root to act as a second user")
        return
    try:
        pwd.getpwnam(OTHER_USER)
    except KeyError:
        if subprocess.run(["useradd", "-M", "-r", "-s", "/usr/sbin/nologin", OTHER_USER]).returncode != 0:
            print("skip planted folder: cannot add a second user")
            return
    shared = tempfile.mkdtemp(prefix="qmx-shared-")
    os.chmod(shared, 0o1777)  # a shared folder such as /tmp
    secret_dir = tempfile.mkdtemp(prefix="qmx-victim-")
    secret = os.path.join(secret_dir, "secret")
    with open(secret, "w") as f:
        f.write("private\n")
    os.chmod(secret, 0o600)
    as_other = ["runuser", "-u", OTHER_USER, "--"]
    planted = os.path.join(shared, "quillmox")
    subprocess.run(as_other + ["mkdir", "-m", "777", planted], check=True)
    subprocess.run(as_other + ["sh", "-c", f"printf 'PROCEDURE Evil\\r\\nRETURN 666\\r\\n' > {planted}/Proc.prg && "
                                           f"chmod 666 {planted}/Proc.prg && ln -s {secret} {planted}/cli_history"],
                   check=True)
    out, err, status = run(["-e", "EVIL()"], env={"XDG_CONFIG_HOME": shared, "HOME": secret_dir})
    report("planted folder: its procedures are not run", "666" not in out and status == 1, (out, err, status))
    report("planted folder: the refusal names the folder", planted in err and "another user" in err, err)
    text, _ = terminal([], base_env(XDG_CONFIG_HOME=shared, HOME=secret_dir), [b"1+1\r", b"quit\r"])
    with open(secret) as f:
        kept = f.read()
    report("planted folder: quit does not write through the planted link", kept == "private\n", kept)
    shutil.rmtree(shared, ignore_errors=True)

    # The user's own folder left writable by others, and an own Proc.prg writable by others.
    own = tempfile.mkdtemp()
    with open(os.path.join(own, "Proc.prg"), "w") as f:
        f.write("PROCEDURE Mine\r\nRETURN 7\r\n")
    os.chmod(own, 0o777)
    out, err, status = run(["-e", "1+1"], env={"QUILLMOX_HOME": own})
    report("own folder writable by others is refused with the fix", f"chmod go-w {own}" in err and out == "2\n",
           (out, err))
    os.chmod(own, 0o700)
    os.chmod(os.path.join(own, "Proc.prg"), 0o666)
    out, err, status = run(["-e", "MINE()"], env={"QUILLMOX_HOME": own})
    report("Proc.prg writable by others is refused", "chmod go-w" in err and "7" not in out, (out, err))
    os.chmod(os.path.join(own, "Proc.prg"), 0o644)
    out, err, status = run(["-e", "MINE()"], env={"QUILLMOX_HOME": own})
    report("Proc.prg of one's own is used", out == "7\n", (out, err))
    # A history file is replaced by a new one, never written through a link.
    os.symlink(secret, os.path.join(own, "cli_history"))
    os.chmod(secret, 0o600)
    terminal([], base_env(QUILLMOX_HOME=own), [b"2+2\r", b"quit\r"])
    with open(secret) as f:
        kept = f.read()
    report("history written beside a link replaces the link", kept == "private\n" and
           not os.path.islink(os.path.join(own, "cli_history")), kept)
    # A folder the program makes is private.
    home = tempfile.mkdtemp()
    terminal([], base_env(HOME=home), [b"3+3\r", b"quit\r"])
    made = os.path.join(home, ".config", "quillmox")
    mode = oct(os.stat(made).st_mode & 0o777) if os.path.isdir(made) else "missing"
    report("the program folder is made 0700", mode == "0o700", mode)


def check_colon_commands_on_bad_files():
    """Every command that takes a name, given a folder, a FIFO, a missing file and /proc/self/mem."""
    work = tempfile.mkdtemp()
    fifo = os.path.join(work, "fifo")
    os.mkfifo(fifo)
    names = [work, fifo, os.path.join(work, "missing"), "/proc/self/mem", "/dev/zero"]
    keys = [b"x = 41\r"]
    for name in names:
        for command in (":load", ":help", ":lang", ":decimals", ":base"):
            keys.append(f"{command} {name}\r".encode())
    keys += [b":reload\r", b"x + 1\r", b"quit\r"]
    text, status = terminal([], base_env(QUILLMOX_HOME=work), keys, wait_for="42")
    report("colon commands on bad files: the session goes on", "42\n" in text and "Abort" not in text,
           text[-400:])
    report("colon commands on bad files: a FIFO is refused", "is not a regular file" in text, text[-400:])


def check_repl_polish():
    work = tempfile.mkdtemp()
    env = base_env(QUILLMOX_HOME=work)
    text, _ = terminal([], env, [b"6*7\r", b"@\r", b"@ + 1\r", b":bogus\r", b":reload\r",
                                 "жук = 5\r".encode(), "жук\r".encode(), b"quit\r"])
    report("@ alone shows the last result", text.count("42\n") >= 2, text)
    report("@ alone keeps the last result", "43\n" in text, text)
    report("an unknown command says so", "unknown command :bogus" in text and ":help" in text, text)
    report(":reload without Proc.prg says so", "no Proc.prg" in text, text)
    report("a lower-case Cyrillic variable shows its value", text.count("5\n") >= 2, text)
    text, _ = terminal(["-p"], env, [b"? \"IF you see this\"\r", b"i = 0\r", b"DO WHIL i < 2\r", b"i = i + 1\r",
                                     b"? 'ENDDO in a text', i\r", b"ENDDO\r", b"quit\r"])
    report("block words in texts do not open blocks", "IF you see this\n" in text, text)
    report("DO WHIL opens a block that ENDDO closes", "ENDDO in a text 2" in text, text)


def check_language():
    cases = [
        (["-l", "eng", "-e", "1/0"], {}, "error: String 1, Division by zero", ""),
        (["-l", "RUS", "-e", "1/0"], {}, "error: Строка 1, Деление на ноль", ""),
        (["-e", "1/0"], {"LC_ALL": "", "LANG": "ru_RU.UTF-8"}, "error: Строка 1, Деление на ноль", ""),
        (["-e", "2", "-e", "SIN()"], {}, "String 2, Function \"SIN\": fewer parameters than 1", ""),
        (["-l", "rus", "-e", "2", "-e", "SIN()"], {}, "Строка 2, Функция \"SIN\" количество параметров меньше 1",
         ""),
        (["-e", "1 < 2", "-e", "1 > 2"], {}, "", "True\nFalse\n"),
        (["-l", "rus", "-e", "1 < 2"], {}, "", "Да\n"),
        (["-l", "eng", "-p", "-e", "? 1 = 1"], {}, "", " True\n"),
    ]
    for args, env, want_err, want_out in cases:
        out, err, _ = run(args, env=env)
        ok = want_err in err and (not want_out or out == want_out) and "EZeroDivide" not in err
        report("language: " + " ".join(args) + " " + str(env), ok, (out, err))


def check_options():
    home = tempfile.mkdtemp()
    env = {"QUILLMOX_HOME": home}
    cases = [
        (["--encoding", "UTF-8", "-e", "1"], env, 0, ""),
        (["--encoding", "utf8", "-e", "1"], env, 0, ""),
        (["-l", "ENG", "-e", "1"], env, 0, ""),
        (["-d", "2.5", "-e", "1"], env, 2, "whole number from 0 to 255"),
        (["--home", "", "-e", "1"], {}, 2, "--home"),
        (["-e", "1"], {"QUILLMOX_HOME": "/nonexistent"}, 2, "QUILLMOX_HOME /nonexistent is not a folder"),
        (["-e", "1"], {"QUILLMOX_HOME": ""}, 2, "QUILLMOX_HOME"),
        (["--timeout", "9.3e9", "-e", "1"], env, 2, "at most a year"),
        (["--timeout", "31536000", "-e", "1"], env, 0, ""),
    ]
    for args, env_extra, want_status, want_err in cases:
        out, err, status = run(args, env=env_extra)
        report("option: " + " ".join(repr(a) for a in args), status == want_status and want_err in err,
               (out, err, status))
    for flag in ("--help", "--version"):
        with open("/dev/full", "wb") as full:
            p = subprocess.run([CLI, flag], stdout=full, stderr=subprocess.PIPE)
        report(f"{flag} into a full device fails", p.returncode == 2, p.stderr)


def check_costs():
    line = 'LEN(""' + ' + "bbbbbbbbbb"' * 100000 + ')\n'
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    out, err, status = run([], line.encode(), env={"QUILLMOX_HOME": tempfile.mkdtemp()})
    peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
    report("a sum of 100,000 texts stays small in memory", out == "1,000,000\n" and
           (peak_mb < 400 or before // 1024 >= 400), (out, err, peak_mb))
    folder = tempfile.mkdtemp()
    with open(os.path.join(folder, "Proc.prg"), "w") as f:
        for i in range(100000):
            f.write(f"PROCEDURE P{i}\r\nRETURN {i}\r\n")
    # The bound tells linear from quadratic (hours here) even in a sanitizer build on a busy
    # machine; the load time itself is measured in bench/program_memory.py.
    out, err, status = run(["--timeout", "180", "-e", "P99999() + P0()"], env={"QUILLMOX_HOME": folder},
                           timeout=400)
    report("100,000 procedures load in linear time", out == "99,999\n" and status == 0, (out, err, status))


def check_long_builtins_stop():
    start = time.time()
    out, err, status = run(["--timeout", "0.3", "-e", "LEN(REPLICATE('ab', 400000000))"],
                           env={"QUILLMOX_HOME": tempfile.mkdtemp()})
    took = time.time() - start
    report("--timeout stops a long REPLICATE", status == 3 and "Evaluation stopped" in err and took < 5,
           (err, status, took))


def main():
    return cli_support.run_checks((check_planted_folder, check_colon_commands_on_bad_files, check_repl_polish,
                                   check_language, check_options, check_costs, check_long_builtins_stop))


if __name__ == "__main__":
    sys.exit(main())
