#!/usr/bin/env python3
"""End-to-end cases for quillmox-cli: arguments, input, expected output, errors and exit status."""
import os
import subprocess
import sys
import tempfile

import cli_support

CLI = sys.argv[1]

# (name, arguments, stdin, expected stdout, text expected in stderr, exit status)
CASES = [
    ("calculator lines", ["-e", "2+3*4", "-e", "x = 5", "-e", "x * 2", "-e", "'ab' + 'cd'"], None,
     "14\n5\n10\nabcd\n", "", 0),
    ("blank line gives empty result", ["-e", "1", "-e", "", "-e", "2"], None, "1\n\n2\n", "", 0),
    # Expressions as people type them: a refusal names the bracketed form; nothing changes silently.
    ("comparison next to arithmetic", ["-e", "5 > -3", "-e", "2 * 3 = 6"], None, "True\n",
     "error: String 2, Put brackets around the arithmetic: (2 * 3) = 6.", 1),
    ("grouped digits refused", ["-e", "1 000 + 5"], None, "",
     "error: String 1, An operator is missing between 1 and 000.", 1),
    ("character outside cp1251 refused", ["-"], "1+1\n\u2713 1\n3\n", "2\n",
     "error: String 2, The character \u2713 (U+2713) at position 1 is not in code page 1251", 1),
    ("byte-order mark skipped", ["-p", "-"], "\ufeff? 1 + 2\n", " 3\n", "", 0),
    ("styles", ["--styles", "-e", "1", "-e", "", "-e", "'a'", "-e", "{01.02.2024}", "-e", ".T. = .T."], None,
     "9\t1\n0\t\n7\ta\n8\t01.02.2024\n13\tTrue\n", "", 0),
    ("decimals", ["-d", "4", "-e", "1/3", "-e", "2"], None, "0.3333\n2\n", "", 0),
    ("hexadecimal", ["-b", "16", "-e", "255", "-e", "-1", "-e", "2.9"], None, "FF\nFFFFFFFFFFFFFFFF\n02\n", "", 0),
    ("octal", ["-b", "8", "-e", "8", "-e", "7", "-e", "64", "-e", "-1"], None, "10\n07\n100\n1777777777777777777777\n", "", 0),
    ("binary", ["-b", "2", "-e", "5", "-e", "16", "-e", "256", "-e", "2^24", "-e", "0"], None,
     "0101\n00010000\n000100000000\n16777216 (dec)\n0\n", "", 0),
    ("thousands", ["-e", "1234567.891"], None, "1,234,567.89\n", "", 0),
    ("program mode", ["-p", "-e", "s = 0", "-e", "FOR i = 1 TO 4", "-e", "s = s + i", "-e", "ENDFOR", "-e", "? s"],
     None, " 10\n", "", 0),
    ("program from stdin", ["-p", "-"], "? 'a', 1\n? .F.\n", " a 1\n False\n", "", 0),
    ("calculator from stdin", [], "1+1\n2*3\n", "2\n6\n", "", 0),
    ("compile error keeps earlier lines", ["-e", "1", "-e", "2 +* 3", "-e", "4"], None, "1\n",
     "error: String 2, Error in expression.", 1),
    ("run error goes on", ["-e", "7", "-e", "1/0", "-e", "8"], None, "7\n\n8\n",
     "error: String 2, Division by zero", 3),
    ("unknown function", ["-e", "FOO(1)"], None, "", "error: Function \"FOO\" is not defined.", 1),
    ("usage error", ["--base", "7", "-e", "1"], None, "", "", 2),
    ("unreadable file", ["/nonexistent/file.prg"], None, "", "cannot read", 2),
    ("timeout stops endless loop", ["-p", "--timeout", "0.2", "-e", "DO WHILE .T.", "-e", "ENDDO"], None, "",
     "error: String 2, Evaluation stopped", 3),
    ("cp1251 encoding", ["--encoding", "cp1251", "-e", "'\u0416'"], None, "\u0416\n", "", 0),
    ("english month seven", ["-l", "eng", "-e", "CMONTH({04.07.2024})", "-e", "DMY({04.07.2024})"], None,
     "July\n04 July 2024\n", "", 0),
    ("large values in other bases", ["-b", "8", "-e", "10^10", "-e", "10^19"], None, "112402762000\n1E19 (dec)\n", "",
     0),
    ("decimal marked in hexadecimal", ["-b", "16", "-e", "10^30"], None, "1E30 (dec)\n", "", 0),
    ("many decimals", ["-d", "19", "-e", "0.1+0.2", "-e", "SET DECIMALS TO 20", "-e", "0.1+0.2"], None,
     "0.3\n\n0.3\n", "", 0),
    ("no grouping feeds results back", ["--no-grouping", "-d", "3", "-e", "1234567.891", "-e", "2^60",
                                        "-e", "6.674*10^(-11)", "-e", "VAL(STR(2^70, 24, 1))"], None,
     "1234567.891\n1152921504606850000\n6.674E-11\n1.18059162071741E21\n", "", 0),
    ("numbers shown and rounded as written", ["-d", "10", "-e", "4931039 - 644047.0551", "-e", "749332765 / 17",
                                      "-e", "ROUND(2.675, 2)", "-e", "ROUND(1.005, 2)", "-e", "ROUND(3.14159, 256)",
                                      "-e", "MOD(7, 0.1)", "-e", "MOD(2147483648, 8.22)", "-e", "STR(123456, 3)",
                                      "-e", "STRZERO(-100000, 6)", "-e", "STR(1.5*10^20, 25)"], None,
     "4,286,991.9449\n44,078,397.9411765\n2.68\n1.01\n3.14159\n0\n0.56\n***\n  -1E5\n"
     "                   1.5E20\n", "", 0),
    ("numbers to text", ["-e", "STR(-100000,6)", "-e", "STRZERO(-10,5)", "-e", "TRANSFORM(-123456.78,'999,999,999.99')",
                         "-e", "VAL('5000000000')", "-e", "ROUND(1234.5678,-1)"], None,
     "  -1E5\n-0010\n-123,456.78\n5,000,000,000\n1,230\n", "", 0),
    ("omitted arguments", ["-e", "PADL('ab',5)", "-e", "STRTRAN('AA','A')+'|'", "-e", "SUBSTR('abcdef',2,0)+'|'"], None,
     "   ab\n|\n|\n", "", 0),
    ("date beyond the calendar", ["-e", "{31.12.9999}", "-e", "{31.12.9999}+1"], None, "31.12.9999\n\n",
     "error: String 2, Range check error", 3),
    ("failed line shows no value", ["-b", "2", "-e", "2^30", "-e", "{31.12.9999}+1"], None,
     "1073741824 (dec)\n\n", "String 2, Range check error", 3),
    ("failed line with styles", ["--styles", "-e", "5", "-e", "1/0"], None, "9\t5\n0\t\n", "String 2, Division by zero", 3),
    ("tab before the first line", ["-e", "\t1+1", "-e", "3"], None, "2\n3\n", "", 0),
    ("version", ["--version"], None, "quillmox-cli 1.0.7\n", "", 0),
    ("-e lines then the file", ["-e", "2", "@FILE"], None, "2\n7\n", "", 0),
    ("-e lines then standard input", ["-e", "2", "-"], "3*3\n", "2\n9\n", "", 0),
    ("-e text with a line break", ["-e", "1\n2"], None, "1\n2\n", "", 0),
    ("blank lines at the end give nothing", [], "\n1\n\n\n", "\n1\n", "", 0),
    ("lines across the growing reads", [], "'" + "x" * 9000 + "'\n" + "1+1\n" * 3000 + "LEN('" + "y" * 5000 + "')\n",
     "x" * 9000 + "\n" + "2\n" * 3000 + "5,000\n", "", 0),
    ("program output streams to the end of a timeout", ["-p", "--timeout", "0.5", "-e", "i = 0",
     "-e", "DO WHILE i < 3", "-e", "i = i + 1", "-e", "? i", "-e", "ENDDO", "-e", "DO WHILE .T.", "-e", "ENDDO"],
     None, " 1\n 2\n 3\n", "error: String 7, Evaluation stopped", 3),
    ("no files", ["--no-files", "-e", "FILE('@FILE')", "-e", "FCREATE('@DIR/made.txt')"], None, "False\n-1\n",
     "", 0),
    ("files without --no-files", ["-e", "FILE('@FILE')"], None, "True\n", "", 0),
    ("units and constants", ["-d", "4", "-e", 'CONVERT(100, "km/h", "m/s")', "-e", 'CONVERT(37, "°C", "degF")',
                             "-e", 'CONVERT(1, "миля", "км")', "-e", 'conv(-40, "degF", "degC")', "-e", 'CONST("atm")',
                             "-e", "CONVERT(2, 'kWh', 'MJ') * CONST('pi')", "-e", 'CONVERT(36, "km/ч", "m/s")'], None,
     "27.7778\n98.6\n1.6093\n-40\n101,325\n22.6195\n10\n", "", 0),
    ("unit errors name the unit", ["-l", "eng", "-e", 'CONVERT(1, "km", "kg")', "-e", 'CONVERT(1, "km", "парсек")',
                                   "-e", 'CONST("hbarr")', "-e", "1"], None, "\n\n\n1\n",
     'error: String 1, Units "km" and "kg" are incompatible', 3),
    ("unknown unit named as written", ["-l", "rus", "-e", 'CONVERT(1, "км/чяс", "м/с")'], None, "\n",
     'error: Строка 1, Неизвестная единица измерения "чяс"', 3),
    ("unknown constant lists the nearest", ["-l", "eng", "-e", 'CONST("hbarr")'], None, "\n",
     'error: String 1, Unknown constant "hbarr"; nearest: hbar, h, a_0', 3),
]

# Exit statuses: (name, arguments, stdin, text expected in stderr, exit status).
EXIT_CASES = [
    ("folder as input", ["@DIR"], None, "is a folder", 2),
    ("missing input file", ["@DIR/missing.prg"], None, "cannot read", 2),
    ("write error on stdout", ["-e", "1", ">/dev/full"], None, "cannot write standard output", 2),
    ("missing --home", ["--home", "@DIR/missing", "-e", "1"], None, "is not a folder", 2),
    ("Proc.prg is a folder", ["--home", "@PROCDIR", "-e", "1"], None, "Proc.prg", 1),
    ("timeout must be positive", ["--timeout", "0", "-e", "1"], None, "positive number of seconds", 2),
    ("timeout refuses nan", ["--timeout", "nan", "-e", "1"], None, "positive number of seconds", 2),
    ("timeout refuses inf", ["--timeout", "inf", "-e", "1"], None, "positive number of seconds", 2),
    ("timeout refuses a negative", ["--timeout=-1", "-e", "1"], None, "positive number of seconds", 2),
    ("invalid UTF-8 names line and byte", [], b"1\n2\n'ab\xff'\n", "line 3, byte 4: not valid UTF-8", 1),
    ("auto encoding reads cp1251", ["--encoding", "auto"], b"'\xc6'\n", "", 0),
    ("timeout while reading a FIFO", ["--timeout", "0.3", "@FIFO"], None, "timed out reading", 3),
    ("a FIFO as Proc.prg is refused", ["--home", "@FIFODIR", "-e", "1"], None, "Proc.prg is not a regular file", 1),
    ("endless input line is refused", ["/dev/zero"], None, "line 1 is longer than 64 MiB", 2),
    ("out of memory is a run-time error", ["-p", "-e", "s = REPLICATE('x',2^16)", "-e", "FOR i = 1 TO 40",
     "-e", "s = s + s", "-e", "ENDFOR"], None, "error: Out of memory", 3),
    ("out of memory in calculator lines", ["-e", "s = REPLICATE('x',2^16)"] + ["-e", "s = s + s"] * 14 +
     [">/dev/null"], None, "String 13, Out of memory", 3),
    ("run-time error", ["-e", "1/0"], None, "error: String 1, Division by zero", 3),
    ("compile error", ["-e", "1 +* 2"], None, "error:", 1),
]


def run(args, stdin, env_extra=None, encoding_out="utf-8", limit_memory=False, small_stack=False):
    env = dict(os.environ, LC_ALL="C")
    env.update(env_extra or {})
    stdout = subprocess.PIPE
    for redirect in [a for a in args if a.startswith(">")]:
        args = [a for a in args if a != redirect]
        stdout = open(redirect[1:], "wb")
    data = stdin if isinstance(stdin, bytes) else (stdin or "").encode("utf-8")
    proc = subprocess.run([CLI] + args, input=data, stdout=stdout, stderr=subprocess.PIPE, env=env, timeout=60,
                          preexec_fn=limit_address_space if limit_memory else limit_stack if small_stack else None)
    if stdout is not subprocess.PIPE:
        stdout.close()
    out = proc.stdout.decode(encoding_out, "replace") if proc.stdout is not None else ""
    return out, proc.stderr.decode("utf-8", "replace"), proc.returncode


def limit_address_space():
    """Half a gigabyte of address space, so running out comes soon."""
    import resource
    resource.setrlimit(resource.RLIMIT_AS, (500 << 20, 500 << 20))


def limit_stack():
    """A 256 KB stack, soft and hard, as `ulimit -s 256` gives."""
    import resource
    resource.setrlimit(resource.RLIMIT_STACK, (256 << 10, 256 << 10))


def built_with_sanitizers():
    with open(CLI, "rb") as f:
        return b"__asan_init" in f.read()


def check(name, got, want_out, want_err, want_status):
    out, err, status = got
    problems = []
    if want_out is not None and out != want_out:
        problems.append(f"stdout {out!r}, expected {want_out!r}")
    if want_err and want_err not in err:
        problems.append(f"stderr {err!r} lacks {want_err!r}")
    if status != want_status:
        problems.append(f"exit status {status}, expected {want_status} (stderr {err!r})")
    if problems:
        print(f"FAIL {name}: " + "; ".join(problems))
        return False
    print(f"ok   {name}")
    return True


def check_interactive():
    """The interactive calculator on a terminal: variables carry from line to line."""
    env = dict(os.environ, LC_ALL="C", QUILLMOX_HOME=tempfile.mkdtemp())
    text, code = cli_support.terminal(CLI, [], env, [b"x = 6\r:decimals 3\rx / 4\r:base 16\rx * 5\r1 +* 2\r:quit\r"])
    want = ["6\n", "1.5\n", "1E\n", "error: String 4, Error in expression."]
    missing = [w for w in want if w not in text]
    if missing or code != 1:
        print(f"FAIL interactive: missing {missing!r}, status {code}, output {text!r}")
        return False
    print("ok   interactive")
    return True


def substitute(args, places):
    out = []
    for a in args:
        for key, value in places.items():
            a = a.replace(key, value)
        out.append(a)
    return out


def make_places(folder):
    """@DIR a folder, @FILE a file holding "7", @PROCDIR a program folder whose Proc.prg is a folder,
    @FIFO a FIFO nobody writes, @FIFODIR a program folder whose Proc.prg is such a FIFO."""
    with open(os.path.join(folder, "seven.txt"), "w") as f:
        f.write("7\n")
    os.makedirs(os.path.join(folder, "procdir", "Proc.prg"))
    os.mkfifo(os.path.join(folder, "fifo"))
    os.makedirs(os.path.join(folder, "fifodir"))
    os.mkfifo(os.path.join(folder, "fifodir", "Proc.prg"))
    return {"@FILE": os.path.join(folder, "seven.txt"), "@DIR": folder,
            "@PROCDIR": os.path.join(folder, "procdir"), "@FIFODIR": os.path.join(folder, "fifodir"),
            "@FIFO": os.path.join(folder, "fifo")}


def check_units_database_read_on_first_use(places):
    """The units database is read at the first CONVERT, never at start: with a FIFO nobody writes
    as the database a text without CONVERT ends at once; a missing database is a run-time error."""
    fifo = {"UDUNITS2_XML_PATH": places["@FIFO"], "QUILLMOX_HOME": tempfile.mkdtemp()}
    results = [check("units database unread without CONVERT",
                     run(["-e", "2+3", "-e", "CONST('c')", "-e", "SIN(0)"], None, fifo),
                     "5\n299,792,458\n0\n", "", 0)]
    missing = {"UDUNITS2_XML_PATH": places["@DIR"] + "/missing.xml", "QUILLMOX_HOME": tempfile.mkdtemp()}
    results.append(check("missing units database",
                         run(["-l", "eng", "-e", "CONVERT(1, 'km', 'm')", "-e", "1"], None, missing), "\n1\n",
                         "error: String 1, The units database could not be read", 3))
    return results


def check_help():
    out, _, status = run(["--help"], None)
    want = ["Exit status", "QUILLMOX_HOME", "~/.config/quillmox", "Interactive calculator", ":functions",
            "-d and -b apply", "--no-files"]
    missing = [w for w in want if w not in out]
    return check("help names what it must", ("", "", status if not missing else f"missing {missing}"), "", "", 0)


def check_streaming():
    """A result appears while standard input is still open."""
    import select
    proc = subprocess.Popen([CLI], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=dict(os.environ, LC_ALL="C", QUILLMOX_HOME=tempfile.mkdtemp()))
    proc.stdin.write(b"1+1\n")
    proc.stdin.flush()
    ready, _, _ = select.select([proc.stdout], [], [], 10)
    first = proc.stdout.readline() if ready else b""
    proc.stdin.write(b"2+2\n")
    proc.stdin.close()
    rest = proc.stdout.read()
    proc.wait(timeout=10)
    return check("results stream", (first.decode() + "|" + rest.decode(), "", proc.returncode), "2\n|4\n", "", 0)


def check_fcreate_replaces_link(work):
    """FCREATE on a symbolic link replaces the link and leaves its target alone."""
    target = os.path.join(work, "target.txt")
    link = os.path.join(work, "link.txt")
    with open(target, "w") as f:
        f.write("keep")
    os.symlink(target, link)
    got = run(["-e", f"h = FCREATE('{link}')", "-e", "FPUTS(h, 'new')", "-e", "FCLOSE(h)"], None,
              {"QUILLMOX_HOME": work})
    with open(target) as f:
        kept = f.read()
    with open(link) as f:
        written = f.read()
    state = f"{kept}|{written}|{os.path.islink(link)}"
    return check("FCREATE refuses a link", (state, got[1], got[2]), "keep|keep|True", "", 0)


def check_program_folder():
    """Which folder Proc.prg comes from: portable marker, XDG_CONFIG_HOME, ~/.config, or none."""
    import shutil
    results = []
    with tempfile.TemporaryDirectory() as root:
        bindir = os.path.join(root, "bin")
        os.makedirs(bindir)
        exe = os.path.join(bindir, "quillmox-cli")
        shutil.copy(CLI, exe)
        userhome = os.path.join(root, "home")

        def proc_in(folder, value):
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "Proc.prg"), "w") as f:
                f.write(f"PROCEDURE Where\r\nRETURN {value}\r\n")

        proc_in(os.path.join(userhome, ".config", "quillmox"), 1)
        proc_in(os.path.join(root, "xdg", "quillmox"), 2)
        proc_in(bindir, 3)
        base = {k: v for k, v in os.environ.items() if k not in ("QUILLMOX_HOME", "XDG_CONFIG_HOME", "HOME")}
        base["LC_ALL"] = "C"
        cases = [
            ("folder: ~/.config/quillmox, not a writable executable folder", {"HOME": userhome}, False, "1\n", ""),
            ("folder: XDG_CONFIG_HOME", {"HOME": userhome, "XDG_CONFIG_HOME": os.path.join(root, "xdg")}, False,
             "2\n", ""),
            ("folder: portable marker", {"HOME": userhome}, True, "3\n", ""),
            ("folder: none without a usable home", {"HOME": os.path.join(root, "missing")}, False, "",
             "no usable home folder"),
        ]
        for name, env, portable, want_out, want_err in cases:
            marker = os.path.join(bindir, "portable")
            if portable:
                open(marker, "w").close()
            elif os.path.exists(marker):
                os.remove(marker)
            expr = "WHERE()" if want_out else "1"
            proc = subprocess.run([exe, "-e", expr], capture_output=True, env=dict(base, **env), timeout=30)
            out = proc.stdout.decode()
            if not want_out:
                out = "" if out == "1\n" else out
            results.append(check(name, (out, proc.stderr.decode(), proc.returncode), want_out, want_err, 0))
    return results


class Terminal:
    """quillmox-cli on a pseudo-terminal, driven like a user would."""

    def __init__(self, args, home):
        import pty
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["LC_ALL"] = "C"
            os.environ["QUILLMOX_HOME"] = home
            os.environ["TERM"] = "dumb"
            os.execv(CLI, [CLI] + args)
        self.output = b""

    def send(self, data):
        os.write(self.fd, data)

    def expect(self, text, timeout=10):
        """Reads until text appears after what was already matched; True when it did."""
        import select
        import time
        want = text.encode()
        end = time.time() + timeout
        while want not in self.output:
            left = end - time.time()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return False
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                return False
            if not chunk:
                return False
            self.output += chunk
        self.output = self.output[self.output.index(want) + len(want):]
        return True

    def finish(self, timeout=20):
        """Waits for the program to end; a program still running then is killed (status -1)."""
        import time
        self.expect("\0", timeout=5)  # drain to the end
        end = time.time() + timeout
        while time.time() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.WEXITSTATUS(status)
            time.sleep(0.05)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        return -1


def check_repl():
    results = []
    home = tempfile.mkdtemp()

    def report(name, ok, term):
        if not ok:
            print(f"FAIL repl: {name}; output left {term.output!r}")
        else:
            print(f"ok   repl: {name}")
        results.append(ok)

    # Program mode: continuation prompt, Ctrl-C stops a loop and keeps the session.
    t = Terminal(["-p"], home)
    t.send(b"x = 41\r")
    t.send(b"i = 0\r")
    t.send(b"DO WHILE .T.\r")
    report("continuation prompt", t.expect("... "), t)
    # The loop says when it has started (a text the echo of the typed lines does not hold), so
    # Ctrl-C reaches it while it runs however busy the machine is.
    t.send(b"i = i + 1\r")
    t.send(b"IF i = 1\r")
    t.send(b"? 'sta' + 'rted'\r")
    t.send(b"ENDIF\r")
    t.send(b"ENDDO\r")
    t.expect("started", timeout=30)
    t.send(b"\x03")
    report("Ctrl-C stops the run", t.expect("Evaluation stopped"), t)
    t.send(b"? x + 1\r")
    report("the session stays", t.expect(" 42"), t)
    t.send(b"x\r")
    report("a variable's name shows its value", t.expect("41"), t)
    # Line editing puts the terminal into its own mode only after the prompt is out; a key typed
    # before that may be dropped when the mode changes, so Ctrl-D waits a moment after the prompt.
    import time
    t.expect("> ")
    time.sleep(0.5)
    t.send(b"\x04")
    report("Ctrl-D quits with status 0", t.finish() == 0, t)

    import time
    # Calculator mode: last result, colon commands, Ctrl-C at the prompt, completion, history.
    t = Terminal([], home)
    t.send(b"6*7\r")
    t.expect("42")
    t.send(b"@ + 1\r")
    report("@ is the last result", t.expect("43"), t)
    t.send("w = 'Жук' + 'ов'\r".encode())
    t.send("w\r".encode())
    report("Cyrillic typed under the C locale", t.expect("Жуков\r\n> ") and t.expect("Жуков"), t)
    t.send(b":DECIMALS\r")
    report(":decimals shows the value", t.expect("decimals 2"), t)
    t.send(b":Decimals 3\r")
    report(":decimals confirms a change", t.expect("decimals 3"), t)
    t.expect("> ")
    t.send(b"12345")
    time.sleep(0.3)
    t.send(b"\x03")
    t.expect("> ")
    t.send(b"1/4\r")
    report("Ctrl-C at the prompt clears the line", t.expect("0.25") and b"12345" not in t.output, t)
    t.send(b"REPLI\t('ab', 2)\r")
    report("Tab completes a function name", t.expect("abab"), t)
    t.send(b":lang eng\r")
    t.send(b":help len\r")
    report(":help shows syntax and description", t.expect("LEN(x1)") and t.expect("number of characters"), t)
    t.send(b":vars\r")
    t.send(b"1 +* 2\r")
    t.send(b"quit\r")
    report("status 1 when the last line failed", t.finish() == 1, t)
    history = os.path.join(home, "cli_history")
    ok = os.path.exists(history) and "REPLICATE" in open(history, encoding="utf-8", errors="replace").read()
    print(("ok  " if ok else "FAIL") + " repl: history kept in the program folder")
    results.append(ok)
    return results


def main():
    passed = failed = 0
    home = tempfile.mkdtemp()
    work = tempfile.mkdtemp()
    places = make_places(work)
    for name, args, stdin, want_out, want_err, want_status in CASES:
        args = substitute(args, places)
        if "--encoding" in args:
            args = [a.encode("cp1251").decode("latin-1") if a.startswith("'") else a for a in args]
            # Pass cp1251 bytes through the argument list.
            env_args = [a.encode("latin-1") if a.startswith("'") else a.encode() for a in args]
            proc = subprocess.run([CLI.encode()] + env_args, capture_output=True,
                                  env=dict(os.environ, LC_ALL="C", QUILLMOX_HOME=home), timeout=30)
            got = (proc.stdout.decode("cp1251"), proc.stderr.decode("utf-8", "replace"), proc.returncode)
        else:
            got = run(args, stdin, {"QUILLMOX_HOME": home})
        if check(name, got, want_out, want_err, want_status):
            passed += 1
        else:
            failed += 1

    sanitized = built_with_sanitizers()
    for name, args, stdin, want_err, want_status in EXIT_CASES:
        if sanitized and "memory" in name:
            continue  # sanitizers need more address space than the limit leaves
        got = run(substitute(args, places), stdin, {"QUILLMOX_HOME": home}, limit_memory="memory" in name)
        if check("exit status: " + name, (None, got[1], got[2]), None, want_err, want_status):
            passed += 1
        else:
            failed += 1
    for ok in check_units_database_read_on_first_use(places):
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
    ok = check_help()
    passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
    ok = check_streaming()
    passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
    ok = check_fcreate_replaces_link(work)
    passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
    for ok in check_program_folder():
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)

    # Procedures from Proc.prg in the program folder, and a broken procedures file.
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write("* Doubles a number\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n".encode("cp1251"))
        ok = check("procedure call", run(["--home", folder, "-e", "TWICE(21)"], None), "42\n", "", 0)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE Bad\r\nRETURN 1 +* 2\r\n")
        ok = check("broken procedures file", run(["--home", folder, "-l", "eng", "-e", "1+1"], None), "2\n",
                   "error: Error in a procedural file Proc.prg", 1)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        # Procedures nested one below the depth limit under a small stack, line by line and as a
        # program; one deeper is refused, not a crash.
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE Deep\r\nPARAMETERS n\r\nIF n <= 0\r\nRETURN 0\r\nENDIF\r\nRETURN DEEP(n - 1) + 1\r\n")
        for name, args, want_out, want_err, want_status in [
            ("deepest calls under a small stack", ["-e", "DEEP(998)"], "998\n", "", 0),
            ("deepest calls in a program under a small stack", ["-p", "-e", "? DEEP(998)"], " 998\n", "", 0),
            ("a call too deep under a small stack", ["-l", "eng", "-e", "DEEP(1000)"], None, "1000", 3),
        ]:
            ok = check(name, run(["--home", folder] + args, None, small_stack=True), want_out, want_err, want_status)
            passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        # Names with "_", calls of later procedures and mutual recursion; a body that is one literal.
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE My_Proc\r\nPARAMETERS first_arg\r\nRETURN LATER(first_arg) + 1\r\n"
                    b"PROCEDURE Later\r\nPARAMETERS n\r\nRETURN n * 10\r\n"
                    b"PROCEDURE IsEven\r\nPARAMETERS n\r\nIF n = 0\r\nRETURN 1\r\nENDIF\r\nRETURN ISODD(n - 1)\r\n"
                    b"PROCEDURE IsOdd\r\nPARAMETERS n\r\nIF n = 0\r\nRETURN 0\r\nENDIF\r\nRETURN ISEVEN(n - 1)\r\n"
                    b"PROCEDURE Five\r\n5\r\n"
                    b"PROCEDURE Loop0\r\nFOR i = 1 TO 3 STEP 0\r\nENDFOR\r\n")
        ok = check("procedure names and order",
                   run(["--home", folder, "-e", "MY_PROC(4)", "-e", "ISEVEN(10)", "-e", "FIVE()"], None),
                   "41\n1\n5\n", "", 0)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        ok = check("for step 0 in a procedure", run(["--home", folder, "-l", "eng", "-e", "LOOP0()"], None), "\n",
                   "error: Procedure \"LOOP0\", String 22, Step 0 in For operator", 3)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        # One broken procedure: the others load, the failure names the procedure and the file line.
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE Good\r\nRETURN 1\r\n* broken\r\nPROCEDURE Bad\r\nx = 1\r\nRETURN 1 +* 2\r\n"
                    b"PROCEDURE Also_Good\r\nRETURN 2\r\n")
        ok = check("one broken procedure", run(["--home", folder, "-l", "eng", "-e", "GOOD() + ALSO_GOOD()"], None),
                   "3\n", "Procedure \"Bad\", String 6\nString 6, Error in expression !!!", 1)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        # A procedure named like a function added to the library is called instead, and said once.
        with open(os.path.join(folder, "Proc.prg"), "wb") as f:
            f.write(b"PROCEDURE Convert\r\nPARAMETERS a, b, c\r\nRETURN a * 2\r\n")
        ok = check("procedure hides an added function",
                   run(["--home", folder, "-l", "eng", "-e", 'CONVERT(21, "km", "m")', "-e", "ABS(-1)"], None),
                   "42\n1\n", 'note: Procedure "CONVERT" of Proc.prg hides the built-in function CONVERT\n', 0)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        os.remove(os.path.join(folder, "Proc.prg"))
        prog = os.path.join(folder, "prog.prg")
        with open(prog, "wb") as f:
            f.write("? 'Привет'\n".encode("cp1251"))
        ok = check("cp1251 program file", run(["-p", "--encoding", "auto", "--home", folder, prog], None),
                   " Привет\n", "", 0)
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)

    ok = check_interactive()
    passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
    for ok in check_repl():
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)

    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
